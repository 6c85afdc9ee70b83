/* axmor: settings of the primary (Internet) WAN connection. */
#ifndef AXMOR_WAN_CONNECTION_H
#define AXMOR_WAN_CONNECTION_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* WAN protocols ("wan_proto"). */
enum {
    AX_WAN_PROTOCOL_DHCP = 0,    /* "dhcp" */
    AX_WAN_PROTOCOL_STATIC = 1,  /* "static" */
    AX_WAN_PROTOCOL_PPPOE = 2,   /* "pppoe" */
    AX_WAN_PROTOCOL_PPTP = 3,    /* "pptp" */
    AX_WAN_PROTOCOL_L2TP = 4,    /* "l2tp" */
    AX_WAN_PROTOCOL_TELSTRA = 5  /* "telstra" */
};

/* Connection types the device offers ("wan_supported_conn_types"): the protocols and three non-routing modes. */
enum {
    AX_WAN_CONN_TYPE_DHCP = 0,             /* "dhcp" */
    AX_WAN_CONN_TYPE_STATIC = 1,           /* "static" */
    AX_WAN_CONN_TYPE_PPPOE = 2,            /* "pppoe" */
    AX_WAN_CONN_TYPE_PPTP = 3,             /* "pptp" */
    AX_WAN_CONN_TYPE_L2TP = 4,             /* "l2tp" */
    AX_WAN_CONN_TYPE_TELSTRA = 5,          /* "telstra" */
    AX_WAN_CONN_TYPE_BRIDGE = 6,           /* "bridge" */
    AX_WAN_CONN_TYPE_WIRELESSBRIDGE = 7,   /* "wirelessbridge" */
    AX_WAN_CONN_TYPE_WIRELESSREPEATER = 8  /* "wirelessrepeater" */
};

/* PPP connection methods ("ppp_conn_method"). */
enum {
    AX_WAN_PPP_METHOD_DEMAND = 1, /* "demand": dial on demand */
    AX_WAN_PPP_METHOD_REDIAL = 2  /* "redial": keep alive */
};

/* Tagging of the WAN switch port ("switch::router_2::port_tagging"). */
enum {
    AX_WAN_TAGGING_UNTAGGED = 0, /* "u" */
    AX_WAN_TAGGING_TAGGED = 1    /* "t" */
};

/* Protocol of the primary WAN ("wan_proto"), protocol: AX_WAN_PROTOCOL_*; -1 for a stored word not in the list. */
AX_API int Ax_GetWanProtocol(PXCTX *ctx, int *protocol) AX_NOEXCEPT;

/* Protocol of the primary WAN ("wan_proto"), protocol: AX_WAN_PROTOCOL_*. Posts "wan-restart" on change, then
   "igd-restart" when the protocol differs from the one stored before. 4 when "igd-restart" cannot be posted (the
   protocol stays stored); 11 for another value (nothing written). */
AX_API int Ax_SetWanProtocol(PXCTX *ctx, int protocol) AX_NOEXCEPT;

/* Connection types the device offers ("wan_supported_conn_types", words separated by blanks), types:
   AX_WAN_CONN_TYPE_*, -1 for a word not in the list; at most count (in) of them, count (out) the number given. */
AX_API int Ax_GetWanSupportedConnTypes(PXCTX *ctx, int *types, int32_t *count) AX_NOEXCEPT;

/* Number of WAN connections the device supports ("max_wan_count"). */
AX_API int Ax_GetMaxWanCount(PXCTX *ctx, int32_t *count) AX_NOEXCEPT;

/* Static WAN address ("wan_ipaddr"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanStaticIPAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* Static WAN address ("wan_ipaddr"). */
AX_API int Ax_GetWanStaticIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static WAN subnet mask ("wan_netmask"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanStaticSubnetMask(PXCTX *ctx, const char *mask) AX_NOEXCEPT;

/* Static WAN subnet mask ("wan_netmask"). */
AX_API int Ax_GetWanStaticSubnetMask(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static WAN default gateway ("wan_default_gateway"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanStaticDefaultGateway(PXCTX *ctx, const char *gateway) AX_NOEXCEPT;

/* Static WAN default gateway ("wan_default_gateway"). */
AX_API int Ax_GetWanStaticDefaultGateway(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static DNS server 1, 2 or 3 ("nameserver<index>"); a null server removes it. Posts "wan-restart" on change.
   10 for another index (nothing written). */
AX_API int Ax_SetWanStaticDNS(PXCTX *ctx, int index, const char *server) AX_NOEXCEPT;

/* Static DNS server 1, 2 or 3 ("nameserver<index>"). 10 for another index (the buffer untouched). */
AX_API int Ax_GetWanStaticDNS(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Static DNS domain ("router_dns_domain"); a null or empty domain removes it. Posts "wan-restart" on change. */
AX_API int Ax_SetWanStaticDNSDomain(PXCTX *ctx, const char *domain) AX_NOEXCEPT;

/* Static DNS domain ("router_dns_domain"). */
AX_API int Ax_GetWanStaticDNSDomain(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* DHCP domain: posts "dhcp_domain" with the domain as its value. 4 when the post fails. */
AX_API int Ax_SetWanDHCPDomain(PXCTX *ctx, const char *domain) AX_NOEXCEPT;

/* DHCP domain, the value of event "dhcp_domain"; the buffer is cleared first. 8 when it cannot be read. */
AX_API int Ax_GetWanDHCPDomain(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* PPP user name ("wan_proto_username"). Posts "ppp_configuration_change" on change. */
AX_API int Ax_SetWanProtocolUsername(PXCTX *ctx, const char *username) AX_NOEXCEPT;

/* PPP user name ("wan_proto_username"). */
AX_API int Ax_GetWanProtocolUsername(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* PPP password ("wan_proto_password"), never logged. Posts "ppp_configuration_change" on change. */
AX_API int Ax_SetWanProtocolPassword(PXCTX *ctx, const char *password) AX_NOEXCEPT;

/* PPP password ("wan_proto_password"). */
AX_API int Ax_GetWanProtocolPassword(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* PPTP or L2TP server address ("wan_proto_server_address"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanPPTPServerAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* PPTP or L2TP server address ("wan_proto_server_address"). */
AX_API int Ax_GetWanPPTPServerAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Telstra server address ("telstra_server"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanTelstraServerAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* Telstra server address ("telstra_server"). */
AX_API int Ax_GetWanTelstraServerAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The PPTP tunnel uses the static address settings ("pptp_address_static"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanPPTPAddressStatic(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* The PPTP tunnel uses the static address settings ("pptp_address_static"). */
AX_API int Ax_GetWanPPTPAddressStatic(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* The L2TP tunnel uses the static address settings ("l2tp_address_static"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanL2TPAddressStatic(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* The L2TP tunnel uses the static address settings ("l2tp_address_static"). */
AX_API int Ax_GetWanL2TPAddressStatic(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* PPPoE service name ("pppoe_service_name"). Posts "ppp_configuration_change" on change. */
AX_API int Ax_SetWanPPPoEServiceName(PXCTX *ctx, const char *name) AX_NOEXCEPT;

/* PPPoE service name ("pppoe_service_name"). */
AX_API int Ax_GetWanPPPoEServiceName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Dial on demand or keep alive ("ppp_conn_method"), method: AX_WAN_PPP_METHOD_*. Posts
   "ppp_configuration_change" on change. 11 for another value (nothing written). */
AX_API int Ax_SetWanProtocolConnectionMethod(PXCTX *ctx, int method) AX_NOEXCEPT;

/* Dial on demand or keep alive ("ppp_conn_method"), method: AX_WAN_PPP_METHOD_*; 0 for a stored word not in
   the list. */
AX_API int Ax_GetWanProtocolConnectionMethod(PXCTX *ctx, int *method) AX_NOEXCEPT;

/* Idle time before a demand connection hangs up ("ppp_idle_time"). Posts "ppp_configuration_change" on change. */
AX_API int Ax_SetWanProtocolIdleTime(PXCTX *ctx, int idle_time) AX_NOEXCEPT;

/* Idle time before a demand connection hangs up ("ppp_idle_time"). */
AX_API int Ax_GetWanProtocolIdleTime(PXCTX *ctx, int32_t *idle_time) AX_NOEXCEPT;

/* Keep-alive redial interval ("ppp_keepalive_interval"). Posts "ppp_configuration_change" on change. */
AX_API int Ax_SetWanProtocolReconnectInterval(PXCTX *ctx, int interval) AX_NOEXCEPT;

/* Keep-alive redial interval ("ppp_keepalive_interval"). */
AX_API int Ax_GetWanProtocolReconnectInterval(PXCTX *ctx, int32_t *interval) AX_NOEXCEPT;

/* WAN MTU ("wan_mtu"), not range-checked. Posts "wan-restart" on change. */
AX_API int Ax_SetWanMTU(PXCTX *ctx, int mtu) AX_NOEXCEPT;

/* WAN MTU ("wan_mtu"). */
AX_API int Ax_GetWanMTU(PXCTX *ctx, int32_t *mtu) AX_NOEXCEPT;

/* Cloned MAC address ("def_hwaddr"); a null or empty address removes it (cloning off). Posts "wan-restart" on
   change. */
AX_API int Ax_SetWanMACAddressClone(PXCTX *ctx, const char *mac) AX_NOEXCEPT;

/* Cloned MAC address ("def_hwaddr"); empty when cloning is off. */
AX_API int Ax_GetWanMACAddressClone(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The WAN's own MAC address ("wan_mac_addr"). */
AX_API int Ax_GetWanMACAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Automatic protocol detection on ("wan_auto_detect_enable"). */
AX_API int Ax_GetWanAutoDetectEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Highest WAN VLAN id: always 4094. */
AX_API int Ax_GetWanVLANUpperLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Lowest WAN VLAN id: 5 when the Zaziv Eridevi server is enabled ("smart_connect::server_enabled"), else 3. */
AX_API int Ax_GetWanVLANLowerLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* 802.1p priority of the WAN VLAN, 0..7 ("wan_1::prio"). Posts "wan-restart" or "program_switch" on change: the
   first on the models quarn, tembly, vorta, saphel, mirk, kestan, skerry, drove, gorse15 and gorse (the first
   line of /etc/product), the second on any other. 11 above 7 (nothing written). */
AX_API int Ax_SetWanVLANPriority(PXCTX *ctx, uint32_t priority) AX_NOEXCEPT;

/* 802.1p priority of the WAN VLAN ("wan_1::prio", at most 7 characters of it); 0 when empty. */
AX_API int Ax_GetWanVLANPriority(PXCTX *ctx, int32_t *priority) AX_NOEXCEPT;

/* 802.1Q id of the WAN VLAN ("wan_1::vlan_id"), not range-checked: the limits above are the client's. Posts
   "wan-restart" or "program_switch" on change: the first on the models quarn, tembly, vorta, saphel, mirk,
   kestan, skerry, drove, gorse15 and gorse (the first line of /etc/product), the second on any other. */
AX_API int Ax_SetWanVLANId(PXCTX *ctx, int id) AX_NOEXCEPT;

/* 802.1Q id of the WAN VLAN ("wan_1::vlan_id"). */
AX_API int Ax_GetWanVLANId(PXCTX *ctx, int32_t *id) AX_NOEXCEPT;

/* WAN switch port tagged or untagged ("switch::router_2::port_tagging"), status: AX_WAN_TAGGING_*. Posts
   "wan-restart" or "program_switch" on change: the first on the models quarn, tembly, vorta, saphel, mirk,
   kestan, skerry, drove, gorse15 and gorse (the first line of /etc/product), the second on any other. 11 for
   another value (nothing written). */
AX_API int Ax_SetWanVLANTaggingStatus(PXCTX *ctx, int status) AX_NOEXCEPT;

/* WAN switch port tagged or untagged ("switch::router_2::port_tagging"), status: AX_WAN_TAGGING_*; -1 for a
   stored word not in the list. */
AX_API int Ax_GetWanVLANTaggingStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* WAN VLAN tagging on ("vlan_tagging::enabled"). Posts "system-restart", "router_status" when it turns tagging
   off (a reboot); otherwise posts "wan-restart" or "program_switch" on change: the first on the models quarn,
   tembly, vorta, saphel, mirk, kestan, skerry, drove, gorse15 and gorse (the first line of /etc/product), the
   second on any other. */
AX_API int Ax_SetWanVLANTaggingEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* WAN VLAN tagging on ("vlan_tagging::enabled"). */
AX_API int Ax_GetWanVLANTaggingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* The device supports WAN VLAN tagging ("wan::vlan_tagging_supported"). */
AX_API int Ax_GetWanVLANTaggingSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
