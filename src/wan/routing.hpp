// The static route list, and the live routing table as route -n prints it.
#pragma once

#include <cstddef>
#include <string_view>

#include "axmor/wan/routing.h"
#include "core/instances.hpp"
#include "core/text.hpp"

namespace ax::wan {

// Route n always lives in namespace "sroute_<n>".
inline constexpr RemovalStep kStaticRouteFields[] = {
    drop("name"), drop("gw"), drop("interface"), drop("dest"), drop("netmask"),
};
inline constexpr InstanceList kStaticRoutes{
    .count_key = "StaticRouteCount",
    .list_key = "StaticRoute_",
    .prefix = "sroute_",
    .event = "staticroute-restart",
    .removal = kStaticRouteFields,
    .shrink = Shrink::fixed,
    .list_key_first = true,
};

static_assert(names_fit(kStaticRoutes));

// What the routing table keeps of route -n's output: every line after the two headings except the loopback
// routes (those starting "127.0.0"), each ending in a line feed. False when memory ran out.
bool route_snapshot(std::string_view route_output, Buffer &snapshot) noexcept;

// The longest line the table reads at once; a longer line is read as several.
constexpr std::size_t kRouteLineMax = 511;

// Takes the next line of a snapshot off rest: up to and including its line feed, at most kRouteLineMax
// characters. Empty once rest is.
std::string_view next_route_line(std::string_view &rest) noexcept;

// One line of the table: Destination, Gateway and Genmask (each cut to 40 characters), Flags, Metric, Ref and
// Use, and Iface (cut to 15), which gives the interface: AX_ROUTE_VIA_WAN1 or _WAN2 when it equals that WAN's
// name (an empty name matches nothing), else AX_ROUTE_VIA_OTHER. False, the record untouched, when the line
// does not hold all of them.
bool parse_route_line(std::string_view line, std::string_view wan1, std::string_view wan2,
                      RouteRecord &route) noexcept;

}  // namespace ax::wan
