// The options the DHCPv6 client sends, and the ACS URL in the TR-069 agent's configuration.
#pragma once

#include <cstddef>
#include <string_view>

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

namespace ax::wan {

// The TR-069 agent's current configuration, which holds the ACS URL.
inline constexpr const char *kAcsConfigFile = "/tmp/var/config/ccsp_config/bbhm_cur_cfg.xml";
inline constexpr const char *kAcsUrlParameter = "InternetGatewayDevice.ManagementServer.URL.Value";
// The configuration is read in lines of at most this many characters, line feed included; a longer line
// reads as several.
constexpr std::size_t kAcsConfigLineMax = 1023;

// The ACS URL in the configuration: in the first line that names the URL parameter, the text between the
// first '>' after the name and the next '<'. Empty when that line has no such text, or no line names it.
std::string_view acs_url_in(std::string_view config) noexcept;

}  // namespace ax::wan
