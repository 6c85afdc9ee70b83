// "/proc/net/dev" as the kernel writes it, read in process for names a WAN carries: the parser alone, and
// Ax_GetWanTrafficInfo on the same text under the sandbox, which must agree with it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "axmor.h"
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
    }
    fuzz::sandbox().write("/proc/net/dev", text);
    WanTrafficInfo read = {1, 2, 3, 4};
    if (Ax_GetWanTrafficInfo("eth0", &read) != AX_OK) __builtin_trap();
    WanTrafficInfo parsed = {};
    ax::wan::parse_net_dev(text, "eth0", parsed);
    if (!same(read, parsed)) __builtin_trap();
    return 0;
}
