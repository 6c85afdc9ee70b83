// The kernel's interface counters, read in process: /proc/net/dev as Ax_GetDeviceTrafficStats reads it, and
// a sysfs counter file's first line as Ax_GetIfStatsByCounterName reads it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "sandbox.hpp"
#include "wan/ports.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    for (const char *name : {"eth0", "lo", "eth0.2", ""}) {
        DeviceTrafficStats direct;
        std::memset(&direct, 0x5a, sizeof direct);
        const DeviceTrafficStats before = direct;
        const bool read = ax::wan::traffic_stats_from(text, name, direct);
        if (read != !text.empty()) __builtin_trap();
        if (*name == '\0' && std::memcmp(&direct, &before, sizeof direct) != 0) __builtin_trap();
    }

    // The counter file's first line, as the file reader hands it over: at most 255 characters, ended at a NUL.
    const std::string line(text.substr(0, std::min(text.find_first_of(std::string_view("\n\0", 2)), std::size_t{255})));
    const uint32_t value = ax::wan::counter_value(line.c_str());
    if (!line.empty() && line.size() < 10 && line[0] != '0' &&
        line.find_first_not_of("0123456789") == std::string::npos && value != std::stoul(line))
        __builtin_trap();
    if (!line.empty() && std::string_view("0123456789+- \t\v\f\r").find(line[0]) == std::string_view::npos &&
        value != 0)
        __builtin_trap();
    return 0;
}
