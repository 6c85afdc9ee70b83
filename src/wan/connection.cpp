// Settings of the primary WAN connection: protocol, static addressing, PPP account and dialling, MTU, cloned
// MAC address and the 802.1Q tagging of the WAN port.
#include <cstring>

#include "axmor/system/preferences.h"
#include "axmor/wan/connection.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "wan/connection.hpp"

namespace ax::wan {
namespace {

// Keeps the primary WAN's configuration in the settings store, where a setter writes a key and
// names the event that applies it and a getter reads the key back. Addressing and protocol changes
// name wan-restart, the PPP account and dialling settings name ppp_configuration_change, and VLAN
// changes take their event from vlan_change_event. The DHCP domain is different: it is a system
// event value, not a setting. Enumerated settings pass through word tables that end in a null
// entry, so callers deal in constants while the store holds words.
constexpr EnumEntry kConnTypes[] = {
    {"dhcp", AX_WAN_CONN_TYPE_DHCP},
    {"static", AX_WAN_CONN_TYPE_STATIC},
    {"pppoe", AX_WAN_CONN_TYPE_PPPOE},
    {"pptp", AX_WAN_CONN_TYPE_PPTP},
    {"l2tp", AX_WAN_CONN_TYPE_L2TP},
    {"telstra", AX_WAN_CONN_TYPE_TELSTRA},
    {"bridge", AX_WAN_CONN_TYPE_BRIDGE},
    {"wirelessbridge", AX_WAN_CONN_TYPE_WIRELESSBRIDGE},
    {"wirelessrepeater", AX_WAN_CONN_TYPE_WIRELESSREPEATER},
    {nullptr, 0},
};

// Both connection method functions use this table, so a new method needs one entry here, placed
// before the null one that ends the search.
constexpr EnumEntry kPppMethods[] = {
    {"demand", AX_WAN_PPP_METHOD_DEMAND},
    {"redial", AX_WAN_PPP_METHOD_REDIAL},
    {nullptr, 0},
};

// The store holds a single letter for the WAN port's tagging; setter and getter share the table,
// so both directions stay in step.
constexpr EnumEntry kPortTagging[] = {
    {"t", AX_WAN_TAGGING_TAGGED},
    {"u", AX_WAN_TAGGING_UNTAGGED},
    {nullptr, 0},
};

// An 802.1Q VLAN id has 12 bits and 4095 is reserved, which leaves 4094 as the highest usable id.
constexpr int32_t kVlanIdHighest = 4094;
// The lowest id reported to callers is this one, or the next constant while the Smart Connect
// server is enabled; Ax_GetWanVLANLowerLimit makes the choice.
constexpr int32_t kVlanIdLowest = 3;
constexpr int32_t kVlanIdLowestWithSmartConnectServer = 5;
// The 802.1Q priority field has three bits, hence 0 to 7.
constexpr uint32_t kVlanPriorityHighest = 7;

// The stored lists and numbers are read into the buffers they always had: a longer value is cut there.
constexpr std::size_t kConnTypesSize = 256;
// The longest word in kWanProtocols, "telstra", has 7 characters, so a value long enough to be cut
// here could not have matched anyway.
constexpr std::size_t kProtocolSize = 64;
// Holds seven characters and a terminator, while a valid priority needs a single digit.
constexpr std::size_t kVlanValueSize = 8;
constexpr const char *kBlanks = " \t\r\n";

// Models that apply a WAN VLAN change by restarting the WAN; the others reprogram the switch. Tried in this
// order on every change.
constexpr const char *kWanRestartModels[] = {
    "quarn", "tembly", "vorta", "saphel", "mirk", "kestan", "skerry", "drove", "gorse15", "gorse",
};

const char *vlan_change_event() noexcept {
    // The order affects only how many models are tried, not the answer, because each match gives
    // the same event.
    for (const char *model : kWanRestartModels)
        if (ax::is_product(model)) return "wan-restart";
    return "program_switch";
}

}  // namespace
}  // namespace ax::wan

using ax::wan::dns_server_key;
using ax::wan::DnsServerKey;
using ax::wan::kWanProtocols;
using ax::wan::null_if_empty;
using ax::wan::vlan_change_event;

int Ax_GetWanProtocol(PXCTX *ctx, int *protocol) noexcept {
    // The helper's result goes straight to the caller, without the step from negative to 0 that
    // Ax_GetWanProtocolConnectionMethod adds.
    return ax::get_setting_enum(ctx, "wan_proto", kWanProtocols, protocol);
}

int Ax_SetWanProtocol(PXCTX *ctx, int protocol) noexcept {
    // The word is looked up first, so a protocol outside the table is refused before the store is
    // read or written.
    const char *word = ax::enum_to_string(kWanProtocols, protocol);
    if (word == nullptr) return AX_ERR_INVALID;
    char stored[ax::wan::kProtocolSize];
    // The old protocol must be read before the write below replaces it; if that read fails,
    // nothing is changed.
    int status = ax::get_setting(ctx, "wan_proto", stored, sizeof stored);
    if (status != AX_OK) return status;
    const int32_t previous = ax::enum_from_string(kWanProtocols, stored);
    status = ax::set_setting(ctx, "wan_proto", word, "wan-restart");
    if (status != AX_OK) return status;
    // Setting the same protocol again still writes the key and names wan-restart, but ends here.
    // Going from dhcp to pppoe goes on to igd-restart as well, and only after the new word has
    // been stored.
    if (previous == protocol) return AX_OK;
    // UPnP describes the WAN by its protocol.
    return ax::set_sysevent(ctx, "igd-restart", nullptr);
}

// *count is read as well as written: the caller sets it to the room in types before the call and
// finds the number of values there afterwards. If the setting cannot be read, both stay as they
// were.
int Ax_GetWanSupportedConnTypes(PXCTX *ctx, int *types, int32_t *count) noexcept {
    if (types == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    char stored[ax::wan::kConnTypesSize];
    const int status = ax::get_setting(ctx, "wan_supported_conn_types", stored, sizeof stored);
    if (status != AX_OK) return status;
    *count = ax::words_to_values(stored, ax::wan::kBlanks, ax::wan::kConnTypes, types, *count);
    return AX_OK;
}

int Ax_GetMaxWanCount(PXCTX *ctx, int32_t *count) noexcept { return ax::get_setting_int(ctx, "max_wan_count", count); }

int Ax_SetWanStaticIPAddress(PXCTX *ctx, const char *address) noexcept {
    return ax::set_setting(ctx, "wan_ipaddr", address, "wan-restart");
}

int Ax_GetWanStaticIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_ipaddr", buf, size);
}

int Ax_SetWanStaticSubnetMask(PXCTX *ctx, const char *mask) noexcept {
    return ax::set_setting(ctx, "wan_netmask", mask, "wan-restart");
}

int Ax_GetWanStaticSubnetMask(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_netmask", buf, size);
}

int Ax_SetWanStaticDefaultGateway(PXCTX *ctx, const char *gateway) noexcept {
    return ax::set_setting(ctx, "wan_default_gateway", gateway, "wan-restart");
}

int Ax_GetWanStaticDefaultGateway(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_default_gateway", buf, size);
}

int Ax_SetWanStaticDNS(PXCTX *ctx, int index, const char *server) noexcept {
    DnsServerKey key;
    // Index 1 gives the key nameserver1; an index outside 1 to 3 returns before the store is
    // touched.
    if (!dns_server_key(key, "nameserver", index)) return AX_ERR_RANGE;
    return ax::set_or_remove_setting(ctx, key.text, server, "wan-restart");
}

int Ax_GetWanStaticDNS(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    DnsServerKey key;
    if (!dns_server_key(key, "nameserver", index)) return AX_ERR_RANGE;
    return ax::get_setting(ctx, key.text, buf, size);
}

int Ax_SetWanStaticDNSDomain(PXCTX *ctx, const char *domain) noexcept {
    // An empty domain is turned into null, so clearing the field removes the key instead of
    // storing an empty text.
    return ax::set_or_remove_setting(ctx, "router_dns_domain", null_if_empty(domain), "wan-restart");
}

int Ax_GetWanStaticDNSDomain(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "router_dns_domain", buf, size);
}

int Ax_SetWanDHCPDomain(PXCTX *ctx, const char *domain) noexcept {
    // The value is published as a system event and not stored as a setting, so there is no restart
    // event to name.
    return ax::set_sysevent(ctx, "dhcp_domain", domain);
}

int Ax_GetWanDHCPDomain(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // Clearing first means the caller finds an empty, terminated text even if the read below
    // writes nothing. The buffer check has to come before this, as memset relies on both
    // arguments.
    std::memset(buf, 0, size);
    return ax::get_sysevent(ctx, "dhcp_domain", buf, size);
}

int Ax_SetWanProtocolUsername(PXCTX *ctx, const char *username) noexcept {
    return ax::set_setting(ctx, "wan_proto_username", username, "ppp_configuration_change");
}

int Ax_GetWanProtocolUsername(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_proto_username", buf, size);
}

int Ax_SetWanProtocolPassword(PXCTX *ctx, const char *password) noexcept {
    return ax::set_setting(ctx, "wan_proto_password", password, "ppp_configuration_change");
}

int Ax_GetWanProtocolPassword(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_proto_password", buf, size);
}

int Ax_SetWanPPTPServerAddress(PXCTX *ctx, const char *address) noexcept {
    // The server address names wan-restart, although the username and password kept under
    // neighbouring keys name ppp_configuration_change.
    return ax::set_setting(ctx, "wan_proto_server_address", address, "wan-restart");
}

int Ax_GetWanPPTPServerAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_proto_server_address", buf, size);
}

int Ax_SetWanTelstraServerAddress(PXCTX *ctx, const char *address) noexcept {
    return ax::set_setting(ctx, "telstra_server", address, "wan-restart");
}

int Ax_GetWanTelstraServerAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "telstra_server", buf, size);
}

int Ax_SetWanPPTPAddressStatic(PXCTX *ctx, int enabled) noexcept {
    // Written as a number but read back as a bool by the getter; the L2TP pair works the same way.
    return ax::set_setting_int(ctx, "pptp_address_static", enabled, "wan-restart");
}

int Ax_GetWanPPTPAddressStatic(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "pptp_address_static", enabled);
}

int Ax_SetWanL2TPAddressStatic(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "l2tp_address_static", enabled, "wan-restart");
}

int Ax_GetWanL2TPAddressStatic(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "l2tp_address_static", enabled);
}

int Ax_SetWanPPPoEServiceName(PXCTX *ctx, const char *name) noexcept {
    return ax::set_setting(ctx, "pppoe_service_name", name, "ppp_configuration_change");
}

int Ax_GetWanPPPoEServiceName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "pppoe_service_name", buf, size);
}

int Ax_SetWanProtocolConnectionMethod(PXCTX *ctx, int method) noexcept {
    return ax::set_setting_enum(ctx, "ppp_conn_method", ax::wan::kPppMethods, method, "ppp_configuration_change");
}

int Ax_GetWanProtocolConnectionMethod(PXCTX *ctx, int *method) noexcept {
    if (method == nullptr) return AX_ERR_NULL_ARG;
    // A local takes the value first, so *method is left alone on failure and a negative result is
    // corrected before the caller can see it.
    int32_t value = 0;
    const int status = ax::get_setting_enum(ctx, "ppp_conn_method", ax::wan::kPppMethods, &value);
    if (status == AX_OK) *method = value < 0 ? 0 : value;  // a word outside the table reads as 0 here
    return status;
}

int Ax_SetWanProtocolIdleTime(PXCTX *ctx, int idle_time) noexcept {
    return ax::set_setting_int(ctx, "ppp_idle_time", idle_time, "ppp_configuration_change");
}

int Ax_GetWanProtocolIdleTime(PXCTX *ctx, int32_t *idle_time) noexcept {
    return ax::get_setting_int(ctx, "ppp_idle_time", idle_time);
}

int Ax_SetWanProtocolReconnectInterval(PXCTX *ctx, int interval) noexcept {
    return ax::set_setting_int(ctx, "ppp_keepalive_interval", interval, "ppp_configuration_change");
}

int Ax_GetWanProtocolReconnectInterval(PXCTX *ctx, int32_t *interval) noexcept {
    return ax::get_setting_int(ctx, "ppp_keepalive_interval", interval);
}

int Ax_SetWanMTU(PXCTX *ctx, int mtu) noexcept { return ax::set_setting_int(ctx, "wan_mtu", mtu, "wan-restart"); }

int Ax_GetWanMTU(PXCTX *ctx, int32_t *mtu) noexcept { return ax::get_setting_int(ctx, "wan_mtu", mtu); }

int Ax_SetWanMACAddressClone(PXCTX *ctx, const char *mac) noexcept {
    // Null and the empty text both remove def_hwaddr, so an absent key is what stands for no
    // cloned address.
    return ax::set_or_remove_setting(ctx, "def_hwaddr", null_if_empty(mac), "wan-restart");
}

int Ax_GetWanMACAddressClone(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "def_hwaddr", buf, size);
}

int Ax_GetWanMACAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    // A separate key from def_hwaddr: the two clone functions above neither read nor write it.
    return ax::get_setting(ctx, "wan_mac_addr", buf, size);
}

int Ax_GetWanAutoDetectEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "wan_auto_detect_enable", enabled);
}

// The context is unnamed because the limit is a constant; a null context is therefore accepted
// here, unlike in a function that reads the store.
int Ax_GetWanVLANUpperLimit(PXCTX *, int32_t *limit) noexcept {
    if (limit == nullptr) return AX_ERR_NULL_ARG;
    *limit = ax::wan::kVlanIdHighest;
    return AX_OK;
}

int Ax_GetWanVLANLowerLimit(PXCTX *ctx, int32_t *limit) noexcept {
    if (limit == nullptr) return AX_ERR_NULL_ARG;
    bool server_enabled = false;
    // The limit depends on a setting, so it should be asked for again after the Smart Connect
    // server is switched: 5 while it is enabled, 3 otherwise. If the setting cannot be read, its
    // status is returned and *limit is not touched.
    const int status = Ax_GetSmartConnectServerEnabled(ctx, &server_enabled);
    if (status != AX_OK) return status;
    *limit = server_enabled ? ax::wan::kVlanIdLowestWithSmartConnectServer : ax::wan::kVlanIdLowest;
    return AX_OK;
}

int Ax_SetWanVLANPriority(PXCTX *ctx, uint32_t priority) noexcept {
    // Being unsigned, the value needs only this one comparison: a caller's -1 arrives as
    // 4294967295 and is refused. What passes is at most 7, so the cast below cannot change it.
    if (priority > ax::wan::kVlanPriorityHighest) return AX_ERR_INVALID;
    return ax::set_setting_int(ctx, "wan_1::prio", static_cast<int32_t>(priority), vlan_change_event());
}

int Ax_GetWanVLANPriority(PXCTX *ctx, int32_t *priority) noexcept {
    if (priority == nullptr) return AX_ERR_NULL_ARG;
    char stored[ax::wan::kVlanValueSize];
    const int status = ax::get_setting(ctx, "wan_1::prio", stored, sizeof stored);
    // The number is read as text and converted here, while the VLAN id goes through
    // get_setting_int; *priority is written only on success.
    if (status == AX_OK) *priority = ax::to_int32(stored);
    return status;
}

int Ax_SetWanVLANId(PXCTX *ctx, int id) noexcept {
    return ax::set_setting_int(ctx, "wan_1::vlan_id", id, vlan_change_event());
}

int Ax_GetWanVLANId(PXCTX *ctx, int32_t *id) noexcept { return ax::get_setting_int(ctx, "wan_1::vlan_id", id); }

int Ax_SetWanVLANTaggingStatus(PXCTX *ctx, int status) noexcept {
    return ax::set_setting_enum(ctx, "switch::router_2::port_tagging", ax::wan::kPortTagging, status,
                                vlan_change_event());
}

int Ax_GetWanVLANTaggingStatus(PXCTX *ctx, int *status) noexcept {
    return ax::get_setting_enum(ctx, "switch::router_2::port_tagging", ax::wan::kPortTagging, status);
}

int Ax_SetWanVLANTaggingEnabled(PXCTX *ctx, int enabled) noexcept {
    // The model's event is the default, and only switching off tagging that is now on replaces it.
    // With 0 requested and tagging stored as on, the event is system-restart; with 0 requested and
    // tagging already off, or with any other value requested, the model's event stays.
    const char *event = vlan_change_event();
    if (enabled == 0) {
        bool tagging = false;
        const int status = ax::get_setting_bool(ctx, "vlan_tagging::enabled", &tagging);
        // Without the current state the right event cannot be chosen, so the setting is left
        // unchanged.
        if (status != AX_OK) return status;
        if (tagging) event = "system-restart";  // untagging the WAN port takes a reboot
    }
    return ax::set_setting_int(ctx, "vlan_tagging::enabled", enabled, event);
}

int Ax_GetWanVLANTaggingEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "vlan_tagging::enabled", enabled);
}

int Ax_GetWanVLANTaggingSupported(PXCTX *ctx, bool *supported) noexcept {
    // This key is only read in this code, and the setters above do not consult it; a caller that
    // wants to know has to ask.
    return ax::get_setting_bool(ctx, "wan::vlan_tagging_supported", supported);
}
