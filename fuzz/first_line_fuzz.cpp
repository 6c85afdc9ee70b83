// The first line of a system file: the core's line reader (read_first_line, as the uptime reader uses it,
// with several limits) and the product check on "/etc/product" (is_product).
#include <cstddef>
#include <cstdint>
#include <string>

#include "axmor/core.h"
#include "core/system.hpp"
#include "sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::sandbox().write("/etc/product", fuzz::as_text(data, size));
    for (std::size_t max : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{255}}) {
        std::string line = "untouched";
        const int status = ax::read_first_line("/etc/product", line, max);
        if (status != (size == 0 ? AX_ERR_READ : AX_OK)) __builtin_trap();
        if (status == AX_OK && (line.size() > max || line.find('\n') != std::string::npos)) __builtin_trap();
    }
    for (const char *code : {"gorse", "gorse15", "quarn", ""}) {
        const int match = ax::is_product(code);
        if (match != 0 && match != 1) __builtin_trap();
    }
    return 0;
}
