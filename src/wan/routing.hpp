// The static route list: route n always lives in namespace "sroute_<n>".
#pragma once

#include "core/instances.hpp"

namespace ax::wan {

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

}  // namespace ax::wan
