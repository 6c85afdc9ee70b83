// What `route -n` prints, read the way Ax_GetRoutingTable reads it: the snapshot kept of it, the lines the
// table counts, and one record per line, marked by the WAN interfaces "eth0" and "wwan0".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "sandbox.hpp"
#include "wan/routing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view output = fuzz::as_text(data, size);
    ax::Buffer snapshot;
    if (!ax::wan::route_snapshot(output, snapshot)) return 0;
    const std::string_view kept = snapshot.view();
    // Nothing is added but line feeds, and no kept line is a loopback route.
    if (kept.size() > output.size() + 1) __builtin_trap();
    if (!kept.empty() && kept.back() != '\n') __builtin_trap();
    for (std::size_t at = 0; at < kept.size(); at = kept.find('\n', at) + 1)
        if (kept.substr(at).starts_with("127.0.0")) __builtin_trap();

    std::size_t consumed = 0;
    for (std::string_view rest = kept; !rest.empty();) {
        const std::string_view line = ax::wan::next_route_line(rest);
        if (line.empty() || line.size() > ax::wan::kRouteLineMax) __builtin_trap();
        consumed += line.size();
        RouteRecord route;
        std::memset(&route, 0x5a, sizeof route);
        const RouteRecord before = route;
        if (!ax::wan::parse_route_line(line, "eth0", "wwan0", route)) {
            if (std::memcmp(&route, &before, sizeof route) != 0) __builtin_trap();
            continue;
        }
        if (!fuzz::fits(route.name) || !fuzz::fits(route.destination) || !fuzz::fits(route.subnet_mask) ||
            !fuzz::fits(route.gateway))
            __builtin_trap();
        if (route.name[0] != '\0' || route.destination[0] == '\0') __builtin_trap();
        if (route.interface < AX_ROUTE_VIA_OTHER || route.interface > AX_ROUTE_VIA_WAN2) __builtin_trap();
    }
    if (consumed != kept.size()) __builtin_trap();
    return 0;
}
