// The kernel's interface counters, read in process: /proc/net/dev as Ax_GetDeviceTrafficStats reads it (and
// the same text through the call, from the sysroot), and a sysfs counter file as Ax_GetIfStatsByCounterName
// reads it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "axmor.h"
#include "sandbox.hpp"
#include "wan/ports.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    fuzz::Sandbox &box = fuzz::sandbox();
    for (const char *name : {"eth0", "lo", "eth0.2", ""}) {
        DeviceTrafficStats direct;
        std::memset(&direct, 0x5a, sizeof direct);
        const DeviceTrafficStats before = direct;
        const bool read = ax::wan::traffic_stats_from(text, name, direct);
        if (read != !text.empty()) __builtin_trap();
        if (*name == '\0' && std::memcmp(&direct, &before, sizeof direct) != 0) __builtin_trap();
    }
    box.write("/proc/net/dev", text);
    DeviceTrafficStats direct{}, called{};
    ax::wan::traffic_stats_from(text, "eth0", direct);
    const int status = Ax_GetDeviceTrafficStats("eth0", &called);
    if (status != (text.empty() ? AX_ERR_SYSTEM : AX_OK)) __builtin_trap();
    if (std::memcmp(&direct, &called, sizeof direct) != 0) __builtin_trap();

    box.write("/sys/class/net/eth0/statistics/rx_bytes", text);
    uint32_t value = 7;
    const int counter = Ax_GetIfStatsByCounterName(AX_IF_COUNTER_RX_BYTES, "eth0", &value);
    if (counter != AX_OK && (counter != AX_ERR_READ || value != 7)) __builtin_trap();
    return 0;
}
