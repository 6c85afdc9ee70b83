// Router or bridge, and the static addressing the device uses when it bridges with a fixed address.
#include "axmor/wan/bridge_mode.h"
#include "core/store.hpp"
#include "core/typed.hpp"
#include "wan/connection.hpp"

namespace ax::wan {
namespace {

// Keeps the bridge mode and the fixed addressing used while bridging in the settings store, one
// key per value, and names the event that applies each change. Setters hand key, value and event
// to the store helper in one call; Ax_SetBridgeMode_WO_Reboot is the one that names no event. Both
// mode setters refuse a mode outside the three known ones before the store is touched. Name
// servers go through dns_server_key, which builds the key from a stem and an index of 1 to 3.
bool is_known_mode(int mode) noexcept {
    return mode == AX_BRIDGE_MODE_ROUTER || mode == AX_BRIDGE_MODE_DHCP || mode == AX_BRIDGE_MODE_STATIC;
}

}  // namespace
}  // namespace ax::wan

using ax::wan::dns_server_key;
using ax::wan::DnsServerKey;
using ax::wan::is_known_mode;

int Ax_GetBridgeMode(PXCTX *ctx, int *mode) noexcept { return ax::get_setting_int(ctx, "bridge_mode", mode); }

int Ax_SetBridgeMode(PXCTX *ctx, int mode) noexcept {
    if (!is_known_mode(mode)) return AX_ERR_INVALID;
    int32_t current = 0;
    // The old mode has to be read before the write replaces it, since the event depends on both
    // modes; if the read fails, nothing is stored.
    const int status = ax::get_setting_int(ctx, "bridge_mode", &current);
    if (status != AX_OK) return status;
    // Between the two bridge modes only forwarding changes; entering or leaving router mode reboots.
    const bool stays_bridged = mode != AX_BRIDGE_MODE_ROUTER && current != AX_BRIDGE_MODE_ROUTER;
    // DHCP to static names forwarding-restart; router to static, or static to router, names
    // system-restart.
    return ax::set_setting_int(ctx, "bridge_mode", mode, stays_bridged ? "forwarding-restart" : "system-restart");
}

int Ax_SetBridgeMode_WO_Reboot(PXCTX *ctx, int mode) noexcept {
    if (!is_known_mode(mode)) return AX_ERR_INVALID;
    return ax::set_setting_int(ctx, "bridge_mode", mode, nullptr);
}

int Ax_SetBridgeStaticIPAddress(PXCTX *ctx, const char *address) noexcept {
    return ax::set_setting(ctx, "bridge_ipaddr", address, "forwarding-restart");
}

int Ax_GetBridgeStaticIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "bridge_ipaddr", buf, size);
}

int Ax_SetBridgeStaticSubnetMask(PXCTX *ctx, const char *mask) noexcept {
    return ax::set_setting(ctx, "bridge_netmask", mask, "forwarding-restart");
}

int Ax_GetBridgeStaticSubnetMask(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "bridge_netmask", buf, size);
}

int Ax_SetBridgeStaticDefaultGateway(PXCTX *ctx, const char *gateway) noexcept {
    return ax::set_setting(ctx, "bridge_default_gateway", gateway, "forwarding-restart");
}

int Ax_GetBridgeStaticDefaultGateway(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "bridge_default_gateway", buf, size);
}

int Ax_SetBridgeStaticDNS(PXCTX *ctx, int index, const char *server) noexcept {
    DnsServerKey key;
    // Index 2 gives the key bridge_nameserver2; 0 or 4 ends here, before the store is touched.
    if (!dns_server_key(key, "bridge_nameserver", index)) return AX_ERR_RANGE;
    return ax::set_or_remove_setting(ctx, key.text, server, "forwarding-restart");
}

int Ax_GetBridgeStaticDNS(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    DnsServerKey key;
    if (!dns_server_key(key, "bridge_nameserver", index)) return AX_ERR_RANGE;
    return ax::get_setting(ctx, key.text, buf, size);
}

int Ax_SetBridgeStaticDomain(PXCTX *ctx, const char *domain) noexcept {
    // The text goes on as given: an empty domain is not turned into null first, as
    // Ax_SetWanStaticDNSDomain does.
    return ax::set_or_remove_setting(ctx, "bridge_domain", domain, "forwarding-restart");
}

int Ax_GetBridgeStaticDomain(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "bridge_domain", buf, size);
}
