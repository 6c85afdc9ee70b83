// The parental-control policies, each with its blocked devices, URLs, ports and schedules.
#pragma once

#include "core/instances.hpp"

namespace ax::lan {

// Describes a parental-control policy record to the shared instance-list code, entirely as
// compile-time tables. Each nested list pairs a count field with the prefixes of its numbered
// items. The removal table refers to those nested lists, and the policy list at the end ties
// removal, quiet fields and event together. A change to the fields of a policy therefore usually
// touches more than one table.
inline constexpr const char *kBlockedDeviceItems[] = {"blocked_device_"};
inline constexpr const char *kBlockedURLItems[] = {"blocked_url_"};
inline constexpr const char *kBlockedPortItems[] = {"blocked_port_"};
inline constexpr const char *kScheduleItems[] = {"schedule_alias_", "schedule_day_", "schedule_starttime_",
                                                 "schedule_duration_"};
inline constexpr NestedList kBlockedDevices{.count_field = "blocked_device_count", .items = kBlockedDeviceItems};
inline constexpr NestedList kBlockedURLs{.count_field = "blocked_url_count", .items = kBlockedURLItems};
inline constexpr NestedList kBlockedPorts{.count_field = "blocked_port_count", .items = kBlockedPortItems};
inline constexpr NestedList kSchedules{.count_field = "schedule_added_count", .items = kScheduleItems,
                                       .posts = false};

// The items of each nested list come before the count field that its NestedList names. Keep that
// order, because the count tells how many numbered items there are.
inline constexpr RemovalStep kPolicyFields[] = {
    drop("status"),
    drop("name"),
    drop_quietly("alias"),
    drop("number"),
    drop_items(kBlockedDevices),
    drop("blocked_device_count"),
    drop_items(kBlockedURLs),
    drop("blocked_url_count"),
    drop_items(kBlockedPorts),
    drop("blocked_port_count"),
    drop("sunday_time_blocks"),
    drop("monday_time_blocks"),
    drop("tuesday_time_blocks"),
    drop("wednesday_time_blocks"),
    drop("thursday_time_blocks"),
    drop("friday_time_blocks"),
    drop("saturday_time_blocks"),
    drop_items(kSchedules),
    drop_quietly("schedule_added_count"),
};
// These are the fields removed quietly in kPolicyFields: the two drop_quietly entries and the four
// item prefixes of kSchedules, which has posts off. Change both tables together.
inline constexpr const char *kPolicyQuietFields[] = {
    "alias", "schedule_added_count", "schedule_alias_", "schedule_day_", "schedule_starttime_", "schedule_duration_",
};
inline constexpr InstanceList kParentalControlPolicies{
    .count_key = "parental_control_policy_count",
    .list_key = "parental_control_policy_",
    .prefix = "pcp_",
    .event = "guardian-configured",
    .removal = kPolicyFields,
    .shrink = Shrink::policy,
    .ensure_ignores_failed_read = true,
    .quiet_fields = kPolicyQuietFields,
    .reads_any_index = true,
};

static_assert(names_fit(kParentalControlPolicies));

}  // namespace ax::lan
