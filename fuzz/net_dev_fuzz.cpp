// "/proc/net/dev" as the kernel writes it, read in process as Ax_GetWanTrafficInfo reads it for names a WAN
// carries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sandbox.hpp"
#include "wan/status.hpp"

namespace {

constexpr std::string_view kNames[] = {"eth0", "veth0", "lo", "ppp0", "eth0.2"};

bool same(const WanTrafficInfo &a, const WanTrafficInfo &b) {
    return a.tx_packets == b.tx_packets && a.rx_packets == b.rx_packets && a.tx_bytes == b.tx_bytes &&
           a.rx_bytes == b.rx_bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    for (std::string_view name : kNames) {
        WanTrafficInfo info = {};
        const bool found = ax::wan::parse_net_dev(text, name, info);
        // Nothing is found for, or taken from, a name the text does not hold.
        if (text.find(name) == std::string_view::npos && (found || !same(info, WanTrafficInfo{}))) __builtin_trap();
        // The first line that holds all the counters wins: a later one changes nothing.
        if (!found) continue;
        const std::string later = std::string(text).append("\n").append(name).append(": 1 2 3 4 5 6 7 8 9 10\n");
        WanTrafficInfo first = {};
        if (!ax::wan::parse_net_dev(later, name, first) || !same(info, first)) __builtin_trap();
    }
    return 0;
}
