// The QoS lists: prioritized devices and user-defined applications with their port ranges.
#pragma once

#include "core/instances.hpp"

namespace ax::lan {

inline constexpr RemovalStep kQoSDeviceFields[] = {
    drop("name"), drop("type"), drop("class"), drop("mac"), drop("auto_assigned"),
};
inline constexpr InstanceList kQoSDevices{
    .count_key = "QoSMacAddrCount",
    .list_key = "QoSMacAddr_",
    .prefix = "qos_dev_",
    .event = "qos-restart",
    .removal = kQoSDeviceFields,
    .shrink = Shrink::built,
    .list_key_first = true,
    .ensure_ignores_failed_read = true,
};

inline constexpr const char *kPortRangeItems[] = {"protocol_", "port_range_", "class_"};
inline constexpr NestedList kQoSPortRanges{.count_field = "portrange_count", .items = kPortRangeItems};

// An application's "auto_assigned" outlives it: the removal leaves it in place.
inline constexpr RemovalStep kQoSApplicationFields[] = {
    drop_items(kQoSPortRanges), drop("portrange_count"), drop("type"), drop("name"),
};
inline constexpr const char *kQoSApplicationQuietFields[] = {"name"};
inline constexpr InstanceList kQoSApplications{
    .count_key = "QoSUserDefinedPolicyCount",
    .list_key = "QoSUserDefinedPolicy_",
    .prefix = "qos_app_",
    .event = "qos-restart",
    .removal = kQoSApplicationFields,
    .shrink = Shrink::built,
    .ensure_ignores_failed_read = true,
    .quiet_fields = kQoSApplicationQuietFields,
};

static_assert(names_fit(kQoSDevices) && names_fit(kQoSApplications));

}  // namespace ax::lan
