// The options the DHCPv6 client sends.
#pragma once

#include "core/instances.hpp"

namespace ax::wan {

inline constexpr RemovalStep kDHCPv6SentOptionFields[] = {drop("enabled"), drop("tag"), drop("tr_value"), drop("value")};
// Lowering the count keeps the options; each goes with clear_instance.
inline constexpr InstanceList kDHCPv6SentOptions{
    .count_key = "dhcpv6cSentOptionCount",
    .list_key = "dhcpv6cSentOption",
    .prefix = "dhcpv6cSNT_",
    .event = "dhcpv6_client-restart",
    .removal = kDHCPv6SentOptionFields,
    .shrink = Shrink::count_only,
};

static_assert(names_fit(kDHCPv6SentOptions));

}  // namespace ax::wan
