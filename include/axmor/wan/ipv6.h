/* axmor: IPv6 on the primary WAN: how it is obtained, 6rd, DHCPv6, router advertisements, passthrough, and the
   live IPv6 state its services publish. */
#ifndef AXMOR_WAN_IPV6_H
#define AXMOR_WAN_IPV6_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* IPv6 connection types: the live type (event "ipv6_connection_type") is a phrase, the supported types
   ("wan_ipv6_supported_conn_types") are single words. */
enum {
    AX_WAN_IPV6_TYPE_STATIC = 0,      /* "Static", supported "Static" */
    AX_WAN_IPV6_TYPE_AUTOMATIC = 1,   /* "IPv6 - Automatic", supported "Automatic" */
    AX_WAN_IPV6_TYPE_BRIDGE = 2,      /* "Bridge", supported "Bridge" */
    AX_WAN_IPV6_TYPE_6RD = 3,         /* "6rd Tunnel", supported "6rd" */
    AX_WAN_IPV6_TYPE_PPPOE = 4,       /* "PPPoE", supported "PPPoE" */
    AX_WAN_IPV6_TYPE_PASSTHROUGH = 5, /* "passthrough", supported "Pass-through" */
    AX_WAN_IPV6_TYPE_DHCPV6 = 6       /* "DHCPv6", supported "DHCPv6" */
};

/* State of the IPv6 WAN (event "current_ipv6_wan_state"); -1 for another text. */
enum {
    AX_WAN_IPV6_STATE_DOWN = 0, /* "down" */
    AX_WAN_IPV6_STATE_UP = 1    /* "up" */
};

/* How the current IPv6 address was obtained (event "current_wan_ipv6address_owner"); -1 for another text. */
enum {
    AX_WAN_IPV6_OWNER_SLAAC = 1, /* "slaac" */
    AX_WAN_IPV6_OWNER_DHCP = 2   /* "dhcp" */
};

/* IPv6 on the WAN ("ipv6_enable"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWanIPV6Enabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Automatic IPv6 configuration ("ipv6_automatic"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWanIPV6Automatic(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Automatic IPv6 configuration ("ipv6_automatic"). */
AX_API int Ax_GetWanIPV6Automatic(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Static IPv6 configuration ("ipv6_static_enable"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWanIPV6StaticEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Static IPv6 configuration ("ipv6_static_enable"). */
AX_API int Ax_GetWanIPV6StaticEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* IPv6 over the PPPoE session ("ipv6_pppoe_enable"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWanIPv6Pppoe(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* IPv6 over the PPPoE session ("ipv6_pppoe_enable"). */
AX_API int Ax_GetWanIPv6Pppoe(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* IPv6 bridging ("ipv6_bridging_enable"). */
AX_API int Ax_GetWanIPV6BridgingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* IPv6 passthrough ("ipv6::passthrough_enable"). Posts "system-restart", "router_status" on change when the
   hardware does the passthrough ("ipv6::passthrough_done_in_hw": a reboot applies it), otherwise posts
   "ipv6-restart" on change. 2 when the hardware flag cannot be read (nothing written). */
AX_API int Ax_SetWanIPv6Passthrough(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* IPv6 passthrough ("ipv6::passthrough_enable"). */
AX_API int Ax_GetWanIPv6Passthrough(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* 6rd tunnel on ("6rd_enable"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWan6rdEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* 6rd tunnel on ("6rd_enable"). */
AX_API int Ax_GetWan6rdEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* 6rd parameters from the DHCPv4 6rd option ("dhcp_option_6rd_enable"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWan6rdAutomatic(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* 6rd parameters from the DHCPv4 6rd option ("dhcp_option_6rd_enable"). */
AX_API int Ax_GetWan6rdAutomatic(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* IPv4 address of the 6rd border relay ("6rd_relay"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWan6rdRelay(PXCTX *ctx, const char *relay) AX_NOEXCEPT;

/* IPv4 address of the 6rd border relay ("6rd_relay"). */
AX_API int Ax_GetWan6rdRelay(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Leading IPv4 bits that all 6rd customer edges share ("6rd_common_prefix4"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWan6rdRelayPrefixLength(PXCTX *ctx, int length) AX_NOEXCEPT;

/* Leading IPv4 bits that all 6rd customer edges share ("6rd_common_prefix4"). */
AX_API int Ax_GetWan6rdRelayPrefixLength(PXCTX *ctx, int32_t *length) AX_NOEXCEPT;

/* 6rd IPv6 prefix ("6rd_zone"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWan6rdZone(PXCTX *ctx, const char *zone) AX_NOEXCEPT;

/* 6rd IPv6 prefix ("6rd_zone"). */
AX_API int Ax_GetWan6rdZone(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Length of the 6rd prefix ("6rd_zone_length"). Posts "ipv6-restart" on change. */
AX_API int Ax_SetWan6rdZoneLength(PXCTX *ctx, int length) AX_NOEXCEPT;

/* Length of the 6rd prefix ("6rd_zone_length"). */
AX_API int Ax_GetWan6rdZoneLength(PXCTX *ctx, int32_t *length) AX_NOEXCEPT;

/* Router advertisements ("router_adv_enable"). Posts "dhcpv6_client-restart" on change. */
AX_API int Ax_SetWanRouterAdvEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Router advertisements ("router_adv_enable"). */
AX_API int Ax_GetWanRouterAdvEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Provisioning through router advertisements ("router_adv_provisioning_enable"). Posts "ipv6-restart" on
   change. */
AX_API int Ax_SetRouterAdvProvisioningEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* DHCPv6 server on the LAN ("dhcpv6s_enable"). Posts "dhcpv6_client-restart" on change. */
AX_API int Ax_SetWanDHCPV6SEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* DHCPv6 server on the LAN ("dhcpv6s_enable"). */
AX_API int Ax_GetWanDHCPV6SEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* DHCPv6 client on the WAN ("dhcpv6c_enable"). Posts "dhcpv6_client-restart" on change. */
AX_API int Ax_SetWanDHCPV6CEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* DHCPv6 client on the WAN ("dhcpv6c_enable"), the integer as stored (not cut to 0 or 1). */
AX_API int Ax_GetWanDHCPV6CEnabled(PXCTX *ctx, int32_t *enabled) AX_NOEXCEPT;

/* DUID of the DHCPv6 client ("dhcpv6c_duid"). */
AX_API int Ax_GetWanDHCPV6DUID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static IPv6 address of the WAN ("wan_ipv6_addr"). */
AX_API int Ax_GetWanStaticIPV6Address(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static IPv6 default gateway ("wan_ipv6_default_gateway"). */
AX_API int Ax_GetWanIPV6StaticDefaultGateway(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* IPv6 connection types the device offers ("wan_ipv6_supported_conn_types", words separated by blanks), types:
   AX_WAN_IPV6_TYPE_*, -1 for a word not in the list; at most count (in) of them, count (out) the number given. */
AX_API int Ax_GetWanIPV6SupportedConnTypes(PXCTX *ctx, int *types, int32_t *count) AX_NOEXCEPT;

/* Current IPv6 connection type (event "ipv6_connection_type"), type: AX_WAN_IPV6_TYPE_*; -1 for another text.
   8 when the event cannot be read. */
AX_API int Ax_GetWanIPV6ConnectionType(PXCTX *ctx, int *type) AX_NOEXCEPT;

/* State of the IPv6 WAN (event "current_ipv6_wan_state"), state: AX_WAN_IPV6_STATE_*. 8 when the event cannot
   be read. */
AX_API int Ax_GetCurrentIPV6WanState(PXCTX *ctx, int *state) AX_NOEXCEPT;

/* How the current IPv6 address was obtained (event "current_wan_ipv6address_owner"), owner:
   AX_WAN_IPV6_OWNER_*. 8 when the event cannot be read. */
AX_API int Ax_GetWanCurrentIPV6AutoType(PXCTX *ctx, int *owner) AX_NOEXCEPT;

/* Current IPv6 address of the WAN without its prefix length (event "current_wan_ipv6address", cut at the first
   '/'). 2 when the event cannot be read. */
AX_API int Ax_GetWanCurrentIPV6Address(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* SLAAC lifetimes in seconds (events "valid_time_slaac" and "preferred_time_slaac", decimal; beyond 4294967295,
   the infinite lifetime, they read as that, and a negative text as 0). The preferred lifetime is read and
   written first. 2 when an event cannot be read. */
AX_API int Ax_GetWanCurrentSLAACLifetime(PXCTX *ctx, uint32_t *valid, uint32_t *preferred) AX_NOEXCEPT;

/* DHCPv6 lease time in seconds (event "wan_dhcpv6_lease"). 8 when the event cannot be read. */
AX_API int Ax_GetWanDHCPV6LeaseTime(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* DHCPv6 address of the current WAN interface with its prefix length (event "current_wan_ifname", then event
   "<interface>_dhcpv6_ia_na"). 11 when the interface name is longer than 15 characters; 8 when an event cannot
   be read. */
AX_API int Ax_GetWanDHCPV6AddressAndPrefix(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Address of the prefix delegated to the LAN, without its length ("lan_ifname", then event
   "<interface>_dhcpv6_ia_pd_address", cut at the first '/'). 11 when the interface name is longer than 15
   characters; 8 when the event cannot be read. */
AX_API int Ax_GetWanDHCPV6LanPrefixAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* IPv6 DNS server 1, 2 or 3 (event "ipv6_nameserver", addresses separated by blanks or line ends; empty when
   the list is shorter). 10 for another index; 2 when the list is empty; 8 when the event cannot be read. */
AX_API int Ax_GetWanCurrentIPV6DNSAddress(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Reconnects the 6rd tunnel: posts "6rd_nud-restart". 4 when the post fails. */
AX_API int Ax_ReconnectWanIPV6rdTunnel(PXCTX *ctx) AX_NOEXCEPT;

/* Renews the DHCPv6 lease: posts "dhcpv6_client-restart". 4 when the post fails. */
AX_API int Ax_RenewWanIPV6DHCPLease(PXCTX *ctx) AX_NOEXCEPT;

/* Releases the DHCPv6 lease: posts "dhcpv6_client-stop". 4 when the post fails. */
AX_API int Ax_ReleaseWanIPV6DHCPLease(PXCTX *ctx) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
