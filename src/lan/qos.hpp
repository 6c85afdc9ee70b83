// The QoS lists: prioritized devices and user-defined applications with their port ranges. Their records are
// read at any number, not only up to the count: clients fill a record in before they count it. Finding or
// making a record's namespace never fails a setter: a list key the store refuses still leaves the field written.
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
    .write_despite_unstored_list_key = true,
    .reads_any_index = true,
};

inline constexpr const char *kPortRangeItems[] = {"protocol_", "port_range_", "class_"};
inline constexpr NestedList kQoSPortRanges{.count_field = "portrange_count", .items = kPortRangeItems};

// "auto_assigned" goes too: a later application at the same number must not inherit the flag.
inline constexpr RemovalStep kQoSApplicationFields[] = {
    drop_items(kQoSPortRanges), drop("portrange_count"), drop("type"), drop("name"), drop("auto_assigned"),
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
    .write_despite_unstored_list_key = true,
    .quiet_fields = kQoSApplicationQuietFields,
    .reads_any_index = true,
};

static_assert(names_fit(kQoSDevices) && names_fit(kQoSApplications));

}  // namespace ax::lan
