// The firewall's lists: trusted IPv4 domains and the well-known blocking rules.
#pragma once

#include "core/instances.hpp"

namespace ax::lan {

// Describes the firewall's two lists as constant tables, so that the core's list functions can
// count, remove and look up their records without code written for each list.
inline constexpr RemovalStep kTrustedDomainFields[] = {drop("enabled"), drop("ipaddr"), drop("subnetmask")};
// Lowering the count keeps the records; each goes with clear_instance.
inline constexpr InstanceList kTrustedDomains{
    .count_key = "trustDomainIpCount",
    .list_key = "trustDomainIpTRIdx",
    .prefix = "trustDomainIp_",
    .event = "firewall-restart",
    .removal = kTrustedDomainFields,
    .shrink = Shrink::count_only,
};

inline constexpr FixedField kBlockIPSec[] = {{"name", "ipsec"}, {"result", "$DROP"}};
inline constexpr FixedField kBlockPPTP[] = {{"name", "pptp"}, {"result", "$DROP"}};
inline constexpr FixedField kBlockL2TP[] = {{"name", "l2tp"}, {"result", "$DROP"}};
// Each first word repeats the name field of its record, which the getters search for.
inline constexpr NamedRecord kWellKnownRules[] = {
    {"ipsec", "blockipsec", kBlockIPSec},
    {"pptp", "blockpptp", kBlockPPTP},
    {"l2tp", "blockl2tp", kBlockL2TP},
};
// match_field is the field that identifies a record, so each record's fixed fields must include
// it.
inline constexpr NamedRecordList kWellKnownFirewallRules{
    .count_key = "W2LWellKnownFirewallRuleCount",
    .list_key = "W2LWellKnownFirewallRule_",
    .event = "firewall-restart",
    .match_field = "name",
    .records = kWellKnownRules,
};

// Names that do not pass names_fit stop the build here.
static_assert(names_fit(kTrustedDomains));

}  // namespace ax::lan
