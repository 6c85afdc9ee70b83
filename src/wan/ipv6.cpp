// IPv6 on the primary WAN: the switches of each way of obtaining it, 6rd, DHCPv6 and router advertisements,
// and the live IPv6 state as its services publish it.
#include "wan/ipv6.hpp"

#include <cstdio>
#include <cstring>

#include "axmor/lan/dhcp.h"
#include "axmor/wan/ipv6.h"
#include "axmor/wan/status.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "wan/status.hpp"

namespace ax::wan {

namespace {

// Configures IPv6 on the primary WAN and reports its live state, drawing on two separate sources.
// Switches and 6rd values are settings, and their setters name the event that applies them:
// ipv6-restart, dhcpv6_client-restart, or system-restart where passthrough is done in hardware.
// Current addresses, lifetimes, leases and states come from system events instead, and the helpers
// before the word tables fetch, trim or convert that text for the public getters. The last three
// functions store nothing and only raise an event for the tunnel or the DHCPv6 client.
constexpr uint32_t kLifetimeInfinite = UINT32_MAX;
// Linux interface names hold at most 15 characters: the buffer they have always been read into.
constexpr std::size_t kInterfaceNameSize = 16;
constexpr std::size_t kLifetimeSize = 256;

bool is_space(char c) noexcept { return kWhiteSpace.find(c) != std::string_view::npos; }

}  // namespace

void drop_prefix_length(char *buf, std::size_t size) noexcept {
    // The last byte is closed off first, so the search below stays inside the buffer even when the
    // text fills it. size must be at least 1, or size - 1 would wrap around.
    buf[size - 1] = '\0';
    // strcspn gives the position of the slash, or the text's length if there is none, where
    // writing the terminator changes nothing: "abc/64" is cut at 3 and becomes "abc".
    buf[std::strcspn(buf, "/")] = '\0';
}

uint32_t parse_lifetime(std::string_view text) noexcept {
    std::size_t at = 0;
    while (at < text.size() && is_space(text[at])) ++at;
    // The sign is noted before it is stepped over. Each access is guarded by the size, because a
    // string_view has no terminator to stop at; empty or blank text falls through to 0.
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    uint64_t value = 0;
    // Reading stops at the first character that is not a digit, so "3600s" gives 3600.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10u + static_cast<uint64_t>(text[at] - '0');
        // The cap is 4294967296, one above the 32-bit range. One more digit makes it at most
        // 42949672969, far inside 64 bits, and it is capped again, so any number of digits is
        // fine.
        if (value > kLifetimeInfinite) value = uint64_t{kLifetimeInfinite} + 1;  // saturated, never overflows
    }
    // A negative lifetime counts as 0, so "-5" does not wrap to a huge value as it would with
    // strtoul.
    if (negative) return 0;
    // 4294967295 passes as it is, and a larger number becomes the same value, so both read as
    // infinite.
    return value > kLifetimeInfinite ? kLifetimeInfinite : static_cast<uint32_t>(value);
}

int get_event_address(PXCTX *ctx, const char *event, char *buf, std::size_t size) noexcept {
    // The check must come before drop_prefix_length, which writes to buf[size - 1].
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // Any failure is reported as AX_ERR_READ here, whereas get_interface_event passes on the
    // status it receives.
    if (ax::get_sysevent(ctx, event, buf, size) != AX_OK) return AX_ERR_READ;
    drop_prefix_length(buf, size);
    return AX_OK;
}

int get_slaac_lifetimes(PXCTX *ctx, const char *preferred_event, const char *valid_event, uint32_t *valid,
                        uint32_t *preferred) noexcept {
    if (valid == nullptr || preferred == nullptr) return AX_ERR_NULL_ARG;
    // Zeroed so that there is a terminator for strnlen to find even if the read writes nothing;
    // such a lifetime then parses as 0.
    char text[kLifetimeSize] = {};
    if (ax::get_sysevent(ctx, preferred_event, text, sizeof text) != AX_OK) return AX_ERR_READ;
    *preferred = parse_lifetime({text, strnlen(text, sizeof text)});
    // Without this, a second read that wrote nothing would leave the preferred lifetime to be
    // parsed again as the valid one.
    std::memset(text, 0, sizeof text);
    // If this read fails, *preferred has already been set and *valid has not, so the caller should
    // use neither unless the result is AX_OK.
    if (ax::get_sysevent(ctx, valid_event, text, sizeof text) != AX_OK) return AX_ERR_READ;
    *valid = parse_lifetime({text, strnlen(text, sizeof text)});
    return AX_OK;
}

int get_interface_event(PXCTX *ctx, InterfaceGetter get_interface, const char *suffix, char *buf,
                        std::size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    char ifname[kInterfaceNameSize + 1] = {};  // one more to see a name that does not fit
    // The interface is asked for on each call, so the event follows the WAN or LAN when it moves
    // to another interface; a failure is returned unchanged.
    if (int status = get_interface(ctx, ifname, sizeof ifname)) return status;
    ifname[kInterfaceNameSize] = '\0';
    // A 16-character name fits the 17-byte buffer and is refused here; in a 16-byte buffer it
    // could be cut to 15 and pass for another interface. The terminator set just above keeps
    // strlen inside the buffer.
    if (std::strlen(ifname) >= kInterfaceNameSize) return AX_ERR_INVALID;
    char event[kInterfaceNameSize + 64];
    // "eth1" with "dhcpv6_ia_na" gives "eth1_dhcpv6_ia_na". The longest suffix used here has 20
    // characters, so with a 15-character name, the underscore and the terminator 37 of the 80
    // bytes are used.
    std::snprintf(event, sizeof event, "%s_%s", ifname, suffix);
    return ax::get_sysevent(ctx, event, buf, size);
}

namespace {

// The words of the published ipv6_connection_type event; the stored list of supported types spells
// some of the same types differently.
constexpr EnumEntry kConnectionTypes[] = {
    {"Static", AX_WAN_IPV6_TYPE_STATIC},
    {"IPv6 - Automatic", AX_WAN_IPV6_TYPE_AUTOMATIC},
    {"Bridge", AX_WAN_IPV6_TYPE_BRIDGE},
    {"6rd Tunnel", AX_WAN_IPV6_TYPE_6RD},
    {"PPPoE", AX_WAN_IPV6_TYPE_PPPOE},
    {"passthrough", AX_WAN_IPV6_TYPE_PASSTHROUGH},
    {"DHCPv6", AX_WAN_IPV6_TYPE_DHCPV6},
    {nullptr, 0},
};

// The stored list is split at white space, so no word here may contain a space. The tables are not
// interchangeable: "6rd" and "Pass-through" here are "6rd Tunnel" and "passthrough" in
// kConnectionTypes.
constexpr EnumEntry kSupportedTypes[] = {
    {"Static", AX_WAN_IPV6_TYPE_STATIC},
    {"Automatic", AX_WAN_IPV6_TYPE_AUTOMATIC},
    {"Bridge", AX_WAN_IPV6_TYPE_BRIDGE},
    {"6rd", AX_WAN_IPV6_TYPE_6RD},
    {"PPPoE", AX_WAN_IPV6_TYPE_PPPOE},
    {"Pass-through", AX_WAN_IPV6_TYPE_PASSTHROUGH},
    {"DHCPv6", AX_WAN_IPV6_TYPE_DHCPV6},
    {nullptr, 0},
};

constexpr EnumEntry kWanStates[] = {
    {"down", AX_WAN_IPV6_STATE_DOWN},
    {"up", AX_WAN_IPV6_STATE_UP},
    {nullptr, 0},
};

// The stored list and the published list are read into the buffers they always had: longer is cut there.
constexpr std::size_t kSupportedTypesSize = 256;
// Given to pick_event_word as a template argument, so it must remain a compile-time constant.
constexpr std::size_t kNameServersSize = 160;

}  // namespace
}  // namespace ax::wan

int Ax_SetWanIPV6Enabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "ipv6_enable", enabled, "ipv6-restart");
}

int Ax_SetWanIPV6Automatic(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "ipv6_automatic", enabled, "ipv6-restart");
}

int Ax_GetWanIPV6Automatic(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "ipv6_automatic", enabled);
}

int Ax_SetWanIPV6StaticEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "ipv6_static_enable", enabled, "ipv6-restart");
}

int Ax_GetWanIPV6StaticEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "ipv6_static_enable", enabled);
}

int Ax_SetWanIPv6Pppoe(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "ipv6_pppoe_enable", enabled, "ipv6-restart");
}

int Ax_GetWanIPv6Pppoe(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "ipv6_pppoe_enable", enabled);
}

int Ax_GetWanIPV6BridgingEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "ipv6_bridging_enable", enabled);
}

int Ax_SetWanIPv6Passthrough(PXCTX *ctx, int enabled) noexcept {
    bool in_hardware = false;
    // Where passthrough is done decides the event, so it is read first; if that fails, the switch
    // is not stored.
    if (ax::get_setting_bool(ctx, "ipv6::passthrough_done_in_hw", &in_hardware) != AX_OK) return AX_ERR_READ;
    // The hardware takes the passthrough setting only at boot.
    const char *event = in_hardware ? "system-restart" : "ipv6-restart";
    return ax::set_setting_int(ctx, "ipv6::passthrough_enable", enabled, event);
}

int Ax_GetWanIPv6Passthrough(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "ipv6::passthrough_enable", enabled);
}

int Ax_SetWan6rdEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "6rd_enable", enabled, "ipv6-restart");
}

int Ax_GetWan6rdEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "6rd_enable", enabled);
}

int Ax_SetWan6rdAutomatic(PXCTX *ctx, int enabled) noexcept {
    // A key of its own: switching automatic 6rd on or off leaves 6rd_enable as it was, and the
    // reverse.
    return ax::set_setting_int(ctx, "dhcp_option_6rd_enable", enabled, "ipv6-restart");
}

int Ax_GetWan6rdAutomatic(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "dhcp_option_6rd_enable", enabled);
}

int Ax_SetWan6rdRelay(PXCTX *ctx, const char *relay) noexcept {
    return ax::set_setting(ctx, "6rd_relay", relay, "ipv6-restart");
}

int Ax_GetWan6rdRelay(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "6rd_relay", buf, size);
}

int Ax_SetWan6rdRelayPrefixLength(PXCTX *ctx, int length) noexcept {
    return ax::set_setting_int(ctx, "6rd_common_prefix4", length, "ipv6-restart");
}

int Ax_GetWan6rdRelayPrefixLength(PXCTX *ctx, int32_t *length) noexcept {
    return ax::get_setting_int(ctx, "6rd_common_prefix4", length);
}

int Ax_SetWan6rdZone(PXCTX *ctx, const char *zone) noexcept {
    return ax::set_setting(ctx, "6rd_zone", zone, "ipv6-restart");
}

int Ax_GetWan6rdZone(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "6rd_zone", buf, size);
}

int Ax_SetWan6rdZoneLength(PXCTX *ctx, int length) noexcept {
    return ax::set_setting_int(ctx, "6rd_zone_length", length, "ipv6-restart");
}

int Ax_GetWan6rdZoneLength(PXCTX *ctx, int32_t *length) noexcept {
    return ax::get_setting_int(ctx, "6rd_zone_length", length);
}

int Ax_SetWanRouterAdvEnabled(PXCTX *ctx, int enabled) noexcept {
    // This switch and the two DHCPv6 ones name the DHCPv6 client's restart, while the provisioning
    // switch below names ipv6-restart.
    return ax::set_setting_int(ctx, "router_adv_enable", enabled, "dhcpv6_client-restart");
}

int Ax_GetWanRouterAdvEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "router_adv_enable", enabled);
}

int Ax_SetRouterAdvProvisioningEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "router_adv_provisioning_enable", enabled, "ipv6-restart");
}

int Ax_SetWanDHCPV6SEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "dhcpv6s_enable", enabled, "dhcpv6_client-restart");
}

int Ax_GetWanDHCPV6SEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "dhcpv6s_enable", enabled);
}

int Ax_SetWanDHCPV6CEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "dhcpv6c_enable", enabled, "dhcpv6_client-restart");
}

int Ax_GetWanDHCPV6CEnabled(PXCTX *ctx, int32_t *enabled) noexcept {
    // Read as a number, not a bool as for the server switch, so a stored value other than 0 and 1
    // can reach the caller.
    return ax::get_setting_int(ctx, "dhcpv6c_enable", enabled);
}

int Ax_GetWanDHCPV6DUID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dhcpv6c_duid", buf, size);
}

int Ax_GetWanStaticIPV6Address(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_ipv6_addr", buf, size);
}

int Ax_GetWanIPV6StaticDefaultGateway(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_ipv6_default_gateway", buf, size);
}

int Ax_GetWanIPV6SupportedConnTypes(PXCTX *ctx, int *types, int32_t *count) noexcept {
    // *count is an input too: it carries the room in types into words_to_values and comes back as
    // the number of values.
    if (types == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    char list[ax::wan::kSupportedTypesSize];
    if (int status = ax::get_setting(ctx, "wan_ipv6_supported_conn_types", list, sizeof list)) return status;
    // Makes sure the list ends inside the buffer before it is split into words.
    list[sizeof list - 1] = '\0';
    *count = ax::words_to_values(list, ax::kWhiteSpace, ax::wan::kSupportedTypes, types, *count);
    return AX_OK;
}

int Ax_GetWanIPV6ConnectionType(PXCTX *ctx, int *type) noexcept {
    return ax::wan::get_event_word(ctx, "ipv6_connection_type", ax::wan::kConnectionTypes, -1, type);
}

int Ax_GetCurrentIPV6WanState(PXCTX *ctx, int *state) noexcept {
    return ax::wan::get_event_word(ctx, "current_ipv6_wan_state", ax::wan::kWanStates, -1, state);
}

int Ax_GetWanCurrentIPV6AutoType(PXCTX *ctx, int *owner) noexcept {
    return ax::wan::get_event_word(ctx, "current_wan_ipv6address_owner", ax::wan::kAddressOwners, -1, owner);
}

int Ax_GetWanCurrentIPV6Address(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::wan::get_event_address(ctx, "current_wan_ipv6address", buf, size);
}

int Ax_GetWanCurrentSLAACLifetime(PXCTX *ctx, uint32_t *valid, uint32_t *preferred) noexcept {
    // The events go in preferred first, but the out pointers go in valid first. All the pointers
    // of a pair have the same type, so the compiler would not notice a swap.
    return ax::wan::get_slaac_lifetimes(ctx, "preferred_time_slaac", "valid_time_slaac", valid, preferred);
}

int Ax_GetWanDHCPV6LeaseTime(PXCTX *ctx, int32_t *seconds) noexcept {
    return ax::get_sysevent_int(ctx, "wan_dhcpv6_lease", seconds);
}

int Ax_GetWanDHCPV6AddressAndPrefix(PXCTX *ctx, char *buf, size_t size) noexcept {
    // The prefix length stays on the address here; the LAN prefix getter below cuts it off.
    return ax::wan::get_interface_event(ctx, Ax_GetWanCurrentIFName, "dhcpv6_ia_na", buf, size);
}

int Ax_GetWanDHCPV6LanPrefixAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (int status = ax::wan::get_interface_event(ctx, Ax_GetLANInterfaceName, "dhcpv6_ia_pd_address", buf, size))
        return status;
    // Reached only on success, when get_interface_event has already checked buf and size and the
    // event has been read.
    ax::wan::drop_prefix_length(buf, size);
    return AX_OK;
}

int Ax_GetWanCurrentIPV6DNSAddress(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    return ax::wan::pick_event_word<ax::wan::kNameServersSize>(ctx, "ipv6_nameserver", index, buf, size);
}

int Ax_ReconnectWanIPV6rdTunnel(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "6rd_nud-restart", nullptr); }

// The same event the DHCPv6 setters name, so renewing restarts the client without changing a
// setting.
int Ax_RenewWanIPV6DHCPLease(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "dhcpv6_client-restart", nullptr); }

// Only the running client is told to stop; the stored dhcpv6c_enable switch keeps its value.
int Ax_ReleaseWanIPV6DHCPLease(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "dhcpv6_client-stop", nullptr); }
