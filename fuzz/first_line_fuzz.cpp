// The first line of a system file: the core's line reader (read_first_line, as the uptime reader uses it)
// and the product check on "/etc/product" (is_product). Both read the file themselves, so each input is
// written once and read three times: the line's limit follows the input's length, so that inputs meet every
// cut from 0 to 256 characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "axmor/core.h"
#include "core/system.hpp"
#include "sandbox.hpp"

namespace {

// What is_product compares: at most 63 bytes up to and including the first line feed, as a text, without the
// blanks (space, carriage return, line feed) at either end.
std::string product_code(std::string_view text) {
    std::string_view line = text.substr(0, 63);
    line = line.substr(0, line.find('\n') == std::string_view::npos ? line.size() : line.find('\n') + 1);
    line = line.substr(0, line.find('\0'));
    const std::size_t start = line.find_first_not_of(" \r\n");
    if (start == std::string_view::npos) return {};
    return std::string(line.substr(start, line.find_last_not_of(" \r\n") + 1 - start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    fuzz::sandbox().write("/etc/product", text);

    const std::size_t max = size % 257;
    std::string line = "untouched";
    const int status = ax::read_first_line("/etc/product", line, max);
    if (status != (size == 0 ? AX_ERR_READ : AX_OK)) __builtin_trap();
    if (status == AX_OK && (line.size() > max || line.find('\n') != std::string::npos || !text.starts_with(line)))
        __builtin_trap();

    // The product is the file's own first line, and nothing longer; an empty file names none.
    const std::string code = product_code(text);
    if (ax::is_product(code.c_str()) != (size == 0 ? 0 : 1)) __builtin_trap();
    if (ax::is_product((code + "x").c_str()) != 0) __builtin_trap();
    return 0;
}
