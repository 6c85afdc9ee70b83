// An interface's operational-state file as cat prints it, read by get_interface_operstate. One process per
// input: the reading is the tool's output through the core's pipe, nothing to call without it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "axmor/core.h"
#include "core/system.hpp"
#include "sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::sandbox().write("/sys/class/net/eth0/operstate", fuzz::as_text(data, size));
    // The buffer's size follows the input's length, so that inputs meet both cuts, the caller's size and the
    // tool's own limit, with one tool run each. The buffer is exactly that size.
    std::vector<char> state(1 + size % 300, '\0');
    if (ax::get_interface_operstate(state.data(), state.size(), "eth0") != AX_OK) __builtin_trap();
    const std::size_t length = strnlen(state.data(), state.size());
    if (length == state.size() || std::memchr(state.data(), '\n', length) != nullptr) __builtin_trap();
    return 0;
}
