// An interface's operational-state file as cat prints it, read in process as get_interface_operstate reads
// the tool's output.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/system.hpp"
#include "sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view output = fuzz::as_text(data, size);
    // The buffer's size follows the input's length, so that inputs meet both cuts, the caller's size and the
    // 254-character line. The buffer is exactly that size.
    std::vector<char> state(1 + size % 300, '\0');
    ax::operstate_from_output(output, state.data(), state.size());
    const std::size_t length = strnlen(state.data(), state.size());
    if (length == state.size() || length > 254 || std::memchr(state.data(), '\n', length) != nullptr) __builtin_trap();
    // What it holds is the start of the output.
    if (std::memcmp(state.data(), output.data(), length) != 0 && length != 0) __builtin_trap();
    return 0;
}
