// "/proc/uptime" through both of its readers: the core's whole seconds (get_uptime_seconds, which reads the
// file itself) and the first line as Ax_GetUpTime reads it, in process.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "axmor/core.h"
#include "core/system.hpp"
#include "sandbox.hpp"
#include "system/identity.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    fuzz::sandbox().write("/proc/uptime", text);
    uint32_t seconds = 0;
    const int status = ax::get_uptime_seconds(&seconds);
    if (status != AX_OK && !(status == AX_ERR_READ && size == 0)) __builtin_trap();

    // The first line as the file reader hands it over: at most 63 characters, ended at a NUL.
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = line.substr(0, std::min(line.find('\0'), std::size_t{63}));
    uint32_t whole = 7;
    ax::system::uptime_from_line(line, whole);
    const std::string_view before = line.substr(0, line.find('.'));
    if (before.size() == line.size() && whole != 7) __builtin_trap();  // no period: untouched
    if (before.size() < line.size() && !before.empty() && before.size() < 10 &&
        before.find_first_not_of("0123456789") == std::string_view::npos && whole != std::stoul(std::string(before)))
        __builtin_trap();
    return 0;
}
