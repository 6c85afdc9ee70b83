// The forwarding and triggering rule lists.
#pragma once

#include "core/instances.hpp"

namespace ax::lan {

// Describes four kinds of inbound rule to the instance-list code, each as a removal table and a
// descriptor that points to it. The descriptor supplies the key names, the prefix and the event,
// and the accessors use it to reach a record's fields. A field added to a kind of rule also
// belongs in its removal table.
inline constexpr RemovalStep kSinglePortForwardingFields[] = {
    drop("external_port"), drop("enabled"), drop("protocol"), drop("to_ip"),
    drop("from_ip"),       drop("internal_port"), drop("name"),
};
inline constexpr InstanceList kSinglePortForwarding{
    .count_key = "SinglePortForwardCount",
    .list_key = "SinglePortForward_",
    .prefix = "spf_",
    .event = "firewall-restart",
    .removal = kSinglePortForwardingFields,
};

inline constexpr RemovalStep kPortRangeForwardingFields[] = {
    drop("external_port_range"), drop("enabled"), drop("protocol"), drop("to_ip"), drop("internal_port"), drop("name"),
};
inline constexpr InstanceList kPortRangeForwarding{
    .count_key = "PortRangeForwardCount",
    .list_key = "PortRangeForward_",
    .prefix = "pfr_",
    .event = "firewall-restart",
    .removal = kPortRangeForwardingFields,
};

// Trigger and forward sides each have their own range and protocol, so all four must be listed.
inline constexpr RemovalStep kPortRangeTriggeringFields[] = {
    drop("trigger_range"),    drop("enabled"),          drop("forward_range"), drop("name"),
    drop("trigger_protocol"), drop("forward_protocol"), drop("trigger_id"),
};
// Triggers announce changes with an event of their own, not with the "firewall-restart" of the
// forwarding lists.
inline constexpr InstanceList kPortRangeTriggering{
    .count_key = "PortRangeTriggerCount",
    .list_key = "PortRangeTrigger_",
    .prefix = "prt_",
    .event = "firewall_trigger_monitor-restart",
    .removal = kPortRangeTriggeringFields,
};

inline constexpr RemovalStep kIPv6PinholeFields[] = {
    drop("name"), drop("enabled"), drop("protocol"), drop("dest_ip"), drop("port_range"),
};
inline constexpr InstanceList kIPv6Pinholes{
    .count_key = "IPv6UnsolicitedConnectionAllow_count",
    .list_key = "IPv6UnsolicitedConnectionAllow_",
    .prefix = "ifw_",
    .event = "ipv6_firewall",
    .removal = kIPv6PinholeFields,
};

// A descriptor whose names do not pass names_fit stops the build, so a longer key or field name
// cannot slip through unnoticed.
static_assert(names_fit(kSinglePortForwarding) && names_fit(kPortRangeForwarding) &&
              names_fit(kPortRangeTriggering) && names_fit(kIPv6Pinholes));

}  // namespace ax::lan
