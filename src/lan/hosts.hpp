// The report files and tool outputs the LAN host list merges, read as pure functions: the DHCP lease file,
// the detected-hosts file, the mesh device list, the neighbour table and the station lists. The wireless
// families read the lease file and the device list through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "axmor/lan/hosts.h"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace ax::lan {

// Calls visit(line) with each line of text, in order, until visit returns false: the line with its line
// feed when it has one, cut to max bytes (the rest of a longer line is dropped, not read as a line of its own).
template <typename Visit>
void for_each_line(std::string_view text, std::size_t max, Visit visit) noexcept {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
        if (!visit(text.substr(0, size < max ? size : max))) return;
        text.remove_prefix(size);
    }
}

// The line without its line end ("\n", "\r\n").
std::string_view without_line_end(std::string_view line) noexcept;
// Equal ignoring ASCII case.
bool equal_ignoring_case(std::string_view a, std::string_view b) noexcept;
// line begins with prefix, ignoring case; an empty prefix begins nothing.
bool starts_ignoring_case(std::string_view line, std::string_view prefix) noexcept;

// ---- "/tmp/dnsmasq.leases": "expiry mac address name client-id" ----

constexpr std::size_t kLeaseLineMax = 511;

// The words of a lease line, separated by white space; missing words are empty, words after the fifth are
// ignored. A line without any word is no lease.
struct LeaseFields {
    std::string_view expiry, mac, address, name, client_id;
    bool empty() const noexcept { return expiry.empty(); }
};
LeaseFields parse_lease_line(std::string_view line) noexcept;

// Seconds left until expiry (its leading decimal number) at now: never negative, at most INT32_MAX.
int32_t lease_time_remaining(std::string_view expiry, int64_t now) noexcept;

// The leased address of the first lease whose hardware address equals mac ignoring case, or empty (also for
// an empty mac).
std::string_view leased_address(std::string_view leases, std::string_view mac) noexcept;

// ---- "/tmp/detected_hosts": "unused mac address name" ----

constexpr std::size_t kDetectedLineMax = 511;

struct DetectedHost {
    char mac[19];    // cut to 18
    char address[41];  // cut to 40
    char name[132];  // cut to 131, bytes outside 0x20..0x7e made blanks, a final "local" cut off
};
// False for a line without any word (no host).
bool parse_detected_host(std::string_view line, DetectedHost &host) noexcept;

// ---- "/tmp/cache_show_devices": two heading lines, then rows of eleven fields each ended by ";" ----

constexpr std::size_t kDeviceLineMax = 511;
constexpr std::size_t kDeviceHeadingLines = 2;
constexpr std::size_t kDeviceFields = 11;
constexpr std::size_t kDeviceFieldMax = 64;
constexpr std::size_t kNodeFieldMax = 19;  // the hardware address and address of a mesh node's own rows
inline constexpr std::string_view kMeshNodeRole = "slave";

// Fields 1 to 11 are field[0] to field[10], each cut to kDeviceFieldMax; an empty field ends the row, and it
// and every later field are empty.
struct DeviceRow {
    std::string_view field[kDeviceFields];
};
DeviceRow parse_device_row(std::string_view line) noexcept;

// ---- tool output: "ip neigh", "wlanconfig <interface> list sta" ----

// A line of the neighbour table holds mac (plain text, case-sensitive) and the word "REACHABLE". An empty
// mac is never reachable.
bool neighbour_reachable(std::string_view table, std::string_view mac) noexcept;
// mac appears in a station list (plain text, case-sensitive); an empty mac never does.
bool station_listed(std::string_view stations, std::string_view mac) noexcept;

// ---- the setup network, the interfaces and the configured DHCP options ----

// address and server have the same first three octets, each converted as inet_addr converts (a text that
// is no address is 255.255.255.255, so two such texts are the same network).
bool same_setup_network(const char *address, const char *server) noexcept;
// The third dot-separated part of address is exactly "3" (an address with fewer than three dots is not).
bool on_guest_subnet(std::string_view address) noexcept;

inline constexpr EnumEntry kDhcpOptionTable[] = {
    {"netmask", AX_DHCP_OPTION_NETMASK},
    {"time-offset", AX_DHCP_OPTION_TIME_OFFSET},
    {"router", AX_DHCP_OPTION_ROUTER},
    {"dns-server", AX_DHCP_OPTION_DNS_SERVER},
    {"log-server", AX_DHCP_OPTION_LOG_SERVER},
    {"lpr-server", AX_DHCP_OPTION_LPR_SERVER},
    {"hostname", AX_DHCP_OPTION_HOSTNAME},
    {"boot-file-size", AX_DHCP_OPTION_BOOT_FILE_SIZE},
    {"domain-name", AX_DHCP_OPTION_DOMAIN_NAME},
    {"swap-server", AX_DHCP_OPTION_SWAP_SERVER},
    {"root-path", AX_DHCP_OPTION_ROOT_PATH},
    {"extension-path", AX_DHCP_OPTION_EXTENSION_PATH},
    {"ip-forward-enable", AX_DHCP_OPTION_IP_FORWARD_ENABLE},
    {"non-local-source-routing", AX_DHCP_OPTION_NON_LOCAL_SOURCE_ROUTING},
    {"policy-filter", AX_DHCP_OPTION_POLICY_FILTER},
    {"max-datagram-reassembly", AX_DHCP_OPTION_MAX_DATAGRAM_REASSEMBLY},
    {"default-ttl", AX_DHCP_OPTION_DEFAULT_TTL},
    {"mtu", AX_DHCP_OPTION_MTU},
    {"all-subnets-local", AX_DHCP_OPTION_ALL_SUBNETS_LOCAL},
    {"broadcast", AX_DHCP_OPTION_BROADCAST},
    {"router-discovery", AX_DHCP_OPTION_ROUTER_DISCOVERY},
    {"router-solicitation", AX_DHCP_OPTION_ROUTER_SOLICITATION},
    {"static-route", AX_DHCP_OPTION_STATIC_ROUTE},
    {"trailer-encapsulation", AX_DHCP_OPTION_TRAILER_ENCAPSULATION},
    {"arp-timeout", AX_DHCP_OPTION_ARP_TIMEOUT},
    {"ethernet-encap", AX_DHCP_OPTION_ETHERNET_ENCAP},
    {"tcp-ttl", AX_DHCP_OPTION_TCP_TTL},
    {"tcp-keepalive", AX_DHCP_OPTION_TCP_KEEPALIVE},
    {"nis-domain", AX_DHCP_OPTION_NIS_DOMAIN},
    {"nis-server", AX_DHCP_OPTION_NIS_SERVER},
    {"ntp-server", AX_DHCP_OPTION_NTP_SERVER},
    {"vendor-encap", AX_DHCP_OPTION_VENDOR_ENCAP},
    {"netbios-ns", AX_DHCP_OPTION_NETBIOS_NS},
    {"netbios-dd", AX_DHCP_OPTION_NETBIOS_DD},
    {"netbios-nodetype", AX_DHCP_OPTION_NETBIOS_NODETYPE},
    {"netbios-scope", AX_DHCP_OPTION_NETBIOS_SCOPE},
    {"x-windows-fs", AX_DHCP_OPTION_X_WINDOWS_FS},
    {"x-windows-dm", AX_DHCP_OPTION_X_WINDOWS_DM},
    {"requested-address", AX_DHCP_OPTION_REQUESTED_ADDRESS},
    {"lease-time", AX_DHCP_OPTION_LEASE_TIME},
    {"option-overload", AX_DHCP_OPTION_OPTION_OVERLOAD},
    {"message-type", AX_DHCP_OPTION_MESSAGE_TYPE},
    {"server-identifier", AX_DHCP_OPTION_SERVER_IDENTIFIER},
    {"parameter-request", AX_DHCP_OPTION_PARAMETER_REQUEST},
    {"message", AX_DHCP_OPTION_MESSAGE},
    {"max-message-size", AX_DHCP_OPTION_MAX_MESSAGE_SIZE},
    {"T1", AX_DHCP_OPTION_T1},
    {"T2", AX_DHCP_OPTION_T2},
    {"vendor-class", AX_DHCP_OPTION_VENDOR_CLASS},
    {"client-id", AX_DHCP_OPTION_CLIENT_ID},
    {"nis+-domain", AX_DHCP_OPTION_NIS_PLUS_DOMAIN},
    {"nis+-server", AX_DHCP_OPTION_NIS_PLUS_SERVER},
    {"tftp-server", AX_DHCP_OPTION_TFTP_SERVER},
    {"bootfile-name", AX_DHCP_OPTION_BOOTFILE_NAME},
    {"mobile-ip-home", AX_DHCP_OPTION_MOBILE_IP_HOME},
    {"smtp-server", AX_DHCP_OPTION_SMTP_SERVER},
    {"pop3-server", AX_DHCP_OPTION_POP3_SERVER},
    {"nntp-server", AX_DHCP_OPTION_NNTP_SERVER},
    {"irc-server", AX_DHCP_OPTION_IRC_SERVER},
    {"user-class", AX_DHCP_OPTION_USER_CLASS},
    {"FQDN", AX_DHCP_OPTION_FQDN},
    {"agent-id", AX_DHCP_OPTION_AGENT_ID},
    {"client-arch", AX_DHCP_OPTION_CLIENT_ARCH},
    {"client-interface-id", AX_DHCP_OPTION_CLIENT_INTERFACE_ID},
    {"client-machine-id", AX_DHCP_OPTION_CLIENT_MACHINE_ID},
    {"subnet-select", AX_DHCP_OPTION_SUBNET_SELECT},
    {"domain-search", AX_DHCP_OPTION_DOMAIN_SEARCH},
    {"sip-server", AX_DHCP_OPTION_SIP_SERVER},
    {"classless-static-route", AX_DHCP_OPTION_CLASSLESS_STATIC_ROUTE},
    {"vendor-id-encap", AX_DHCP_OPTION_VENDOR_ID_ENCAP},
    {nullptr, 0},
};

// The option code of a name, ignoring case and comparing at most 50 characters; AX_DHCP_OPTION_UNKNOWN for
// a name not in the table.
int32_t dhcp_option_code(std::string_view name) noexcept;

// A configured option, "tag,name,value": without a comma it is empty; without a second comma it has only
// its tag. The value is cut to 255 characters.
constexpr std::size_t kDhcpOptionValueMax = 255;
struct DhcpOption {
    int32_t tag = 0;
    int32_t code = AX_DHCP_OPTION_UNKNOWN;
    std::string_view value;
};
DhcpOption parse_dhcp_option(std::string_view stored) noexcept;

}  // namespace ax::lan
