/* axmor: static routes, RIP, the live routing table and a few router-wide settings. */
#ifndef AXMOR_WAN_ROUTING_H
#define AXMOR_WAN_ROUTING_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Side of a static route (RouteRecord.interface; stored 'wan' or 'lan'). */
enum {
    AX_ROUTE_SIDE_LAN = 0, /* "lan" */
    AX_ROUTE_SIDE_WAN = 1  /* "wan" */
};

/* What a route of the live routing table leaves through (RouteRecord.interface). */
enum {
    AX_ROUTE_VIA_OTHER = 0, /* any interface but the current ones of WAN 1 and WAN 2 */
    AX_ROUTE_VIA_WAN1 = 1,  /* the current interface of WAN 1 */
    AX_ROUTE_VIA_WAN2 = 2   /* the current interface of WAN 2 */
};

/* One route: a static route, or a route of the live table (without a name). Texts are terminated. */
typedef struct RouteRecord {
    char name[65];
    char destination[41];
    char subnet_mask[41];
    char gateway[41];
    int32_t interface; /* static: AX_ROUTE_SIDE_*, live table: AX_ROUTE_VIA_* */
} RouteRecord;

/* ---- Static routes, field by field: index 1 to the count, any other index gives 10 ---- */

/* Number of static routes ("StaticRouteCount"). */
AX_API int Ax_GetStaticRouteCount(PXCTX *ctx, int32_t *count) AX_NOEXCEPT;

/* Number of static routes ("StaticRouteCount"). Lowering it removes the routes above it ("StaticRoute_<n>" and
   every "sroute_<n>::name" ... field); every list key up to it is rewritten to "sroute_<n>". Posts
   "staticroute-restart" on change. 11 for a count above 1000. */
AX_API int Ax_SetStaticRouteCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Name of a static route ("sroute_<index>::name"). Posts "staticroute-restart" on change. */
AX_API int Ax_SetStaticRouteName(PXCTX *ctx, int index, const char *name) AX_NOEXCEPT;

/* Name of a static route ("sroute_<index>::name"). */
AX_API int Ax_GetStaticRouteName(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Destination network of a static route ("sroute_<index>::dest"). Posts "staticroute-restart" on change. */
AX_API int Ax_SetStaticRouteLANDestination(PXCTX *ctx, int index, const char *destination) AX_NOEXCEPT;

/* Destination network of a static route ("sroute_<index>::dest"). */
AX_API int Ax_GetStaticRouteLANDestination(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Network mask of a static route ("sroute_<index>::netmask"). Posts "staticroute-restart" on change. */
AX_API int Ax_SetStaticRouteSubnetMask(PXCTX *ctx, int index, const char *mask) AX_NOEXCEPT;

/* Network mask of a static route ("sroute_<index>::netmask"). */
AX_API int Ax_GetStaticRouteSubnetMask(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Gateway of a static route ("sroute_<index>::gw"); a null gateway removes it. Posts "staticroute-restart" on
   change. */
AX_API int Ax_SetStaticRouteGateway(PXCTX *ctx, int index, const char *gateway) AX_NOEXCEPT;

/* Gateway of a static route ("sroute_<index>::gw"). */
AX_API int Ax_GetStaticRouteGateway(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Side of a static route ("sroute_<index>::interface", 'wan' or 'lan'). Posts "staticroute-restart" on
   change. */
AX_API int Ax_SetStaticRouteInterface(PXCTX *ctx, int index, const char *side) AX_NOEXCEPT;

/* Side of a static route ("sroute_<index>::interface", 'wan' or 'lan'). */
AX_API int Ax_GetStaticRouteInterface(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* ---- Static routes, whole ---- */

/* Every static route ("StaticRouteCount", "sroute_<n>::name", "sroute_<n>::dest", "sroute_<n>::netmask",
   "sroute_<n>::interface", "sroute_<n>::gw"); a slot whose "StaticRoute_<n>" is 'none' is an all-zero record,
   a route without a gateway has an empty one. *count is the stored count; with none the array pointer is left
   as it was. Release the array with free. 12 for a null argument or no memory; 11 for a stored count above
   1000. */
AX_API int Ax_GetStaticRoutes(PXCTX *ctx, int32_t *count, RouteRecord **routes) AX_NOEXCEPT;

/* Appends a static route ("StaticRouteCount", "sroute_<n>::name", "sroute_<n>::dest", "sroute_<n>::netmask",
   "sroute_<n>::gw", "sroute_<n>::interface": 'wan' for any non-zero interface). An empty gateway stores none.
   Posts "staticroute-restart" on change. -1 for a null context or route; 11 when 1000 routes are stored. */
AX_API int Ax_AddStaticRoute(PXCTX *ctx, const RouteRecord *route) AX_NOEXCEPT;

/* Overwrites static route index ("sroute_<index>::name", "sroute_<index>::dest", "sroute_<index>::netmask",
   "sroute_<index>::gw", "sroute_<index>::interface"); an empty gateway removes it. Posts "staticroute-restart"
   on change. 12 for a null context or route, or an index outside 1..count ("StaticRouteCount"). */
AX_API int Ax_EditStaticRoute(PXCTX *ctx, int index, const RouteRecord *route) AX_NOEXCEPT;

/* Removes static route index; the routes after it move down one index ("StaticRoute_<n>", "sroute_<n>::name"
   ... fields) and "StaticRouteCount" drops by one. Posts "staticroute-restart" on change. -1 for a null
   context; 10 for an index outside 1..count; 11 for a stored count above 1000. */
AX_API int Ax_DeleteStaticRoute(PXCTX *ctx, int index) AX_NOEXCEPT;

/* Removes the first static route whose name ("sroute_<n>::name") equals name ignoring case, as
   Ax_DeleteStaticRoute does. Posts "staticroute-restart" on change. -1 for a null context or name; 12 when no
   route has the name. */
AX_API int Ax_DeleteStaticRouteName(PXCTX *ctx, const char *name) AX_NOEXCEPT;

/* 1-based position of the first of count routes whose name equals name ignoring case; -1 when none does, or
   for a null array or name. No context. */
AX_API int Ax_FindStaticRoute(int count, const RouteRecord *routes, const char *name) AX_NOEXCEPT;

/* Number of static routes the routing service installed (event "static_route_installed_ct"). */
AX_API int Ax_GetStaticRouteInstalledCt(PXCTX *ctx, int32_t *count) AX_NOEXCEPT;

/* The kernel's routing table from tool "route -n", without its heading lines and loopback routes, as kept in
   file "/tmp/.route_table_tmp". interface: AX_ROUTE_VIA_WAN1 or AX_ROUTE_VIA_WAN2 when the route leaves
   through event "wan_1_current_wan_ifname" or event "wan_2_current_wan_ifname" (one never posted matches
   nothing), else AX_ROUTE_VIA_OTHER. A line that is no route gives an all-zero record. With no route the
   array pointer is left as it was. Release the array with free. 12 for a null count or array, when route
   fails or the file cannot be written, or no memory; 8 when WAN 1's interface cannot be read. */
AX_API int Ax_GetRoutingTable(PXCTX *ctx, int32_t *count, RouteRecord **routes) AX_NOEXCEPT;

/* ---- Routing and RIP ---- */

/* Routing ("routing::enabled"). */
AX_API int Ax_SetRoutingEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Routing ("routing::enabled"). */
AX_API int Ax_GetRoutingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Alias of the routing object ("routing::alias"). */
AX_API int Ax_SetRoutingAlias(PXCTX *ctx, const char *alias) AX_NOEXCEPT;

/* Alias of the routing object ("routing::alias"). */
AX_API int Ax_GetRoutingAlias(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* RIP ("rip_enabled"). Posts "firewall-restart" on change, then "ripd-restart" in any case. 4 when
   "ripd-restart" cannot be posted. */
AX_API int Ax_SetRIPEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* RIP ("rip_enabled"). */
AX_API int Ax_GetRIPEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* RIP on the LAN side ("rip_interface_lan"). Posts "firewall-restart" on change, then "ripd-restart" in any
   case. 4 when "ripd-restart" cannot be posted. */
AX_API int Ax_SetRIPLANInterfaceEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* RIP on the LAN side ("rip_interface_lan"). */
AX_API int Ax_GetRIPLANInterfaceEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* RIP on the WAN side ("rip_interface_wan"). Posts "firewall-restart" on change, then "ripd-restart" in any
   case. 4 when "ripd-restart" cannot be posted. */
AX_API int Ax_SetRIPWANInterfaceEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* RIP on the WAN side ("rip_interface_wan"). */
AX_API int Ax_GetRIPWANInterfaceEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* RIP without split horizon ("rip_no_split_horizon"). Posts "firewall-restart" on change, then "ripd-restart"
   in any case. 4 when "ripd-restart" cannot be posted. */
AX_API int Ax_SetRIPNoSplitHorizonEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* RIP without split horizon ("rip_no_split_horizon"). */
AX_API int Ax_GetRIPNoSplitHorizonEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* RIP plain-text password ("rip_text_passwd"). Never logged. Posts "firewall-restart" on change, then
   "ripd-restart" in any case (its outcome is not reported). */
AX_API int Ax_SetRIPTextPassword(PXCTX *ctx, const char *password) AX_NOEXCEPT;

/* RIP plain-text password ("rip_text_passwd"). */
AX_API int Ax_GetRIPTextPassword(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* RIP MD5 password ("rip_md5_passwd"). Never logged. Posts "firewall-restart" on change, then "ripd-restart"
   in any case (its outcome is not reported). */
AX_API int Ax_SetRIPMD5Password(PXCTX *ctx, const char *password) AX_NOEXCEPT;

/* RIP MD5 password ("rip_md5_passwd"). */
AX_API int Ax_GetRIPMD5Password(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* ---- UPnP and other router settings ---- */

/* UPnP ("upnp_igd_enabled"). Posts "igd-restart" on change. */
AX_API int Ax_SetUPnPEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* UPnP ("upnp_igd_enabled"). */
AX_API int Ax_GetUPnPEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* UPnP clients may change the configuration ("igd_allow_userconfig"). Posts "igd-restart" on change. */
AX_API int Ax_SetUserCanConfigureUPnP(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* UPnP clients may change the configuration ("igd_allow_userconfig"). */
AX_API int Ax_GetUserCanConfigureUPnP(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* UPnP clients may disable the WAN ("igd_allow_wandisable"). Posts "igd-restart" on change. */
AX_API int Ax_SetUPnPUserCanDisableWAN(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* UPnP clients may disable the WAN ("igd_allow_wandisable"). */
AX_API int Ax_GetUPnPUserCanDisableWAN(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Router-status heartbeat interval ("routerstatus::heartbeat_interval"). Posts "router_status-restart" on
   change. */
AX_API int Ax_SetRouterHeartbeatInterval(PXCTX *ctx, int interval) AX_NOEXCEPT;

/* Router-status heartbeat interval ("routerstatus::heartbeat_interval"). */
AX_API int Ax_GetRouterHeartbeatInterval(PXCTX *ctx, int32_t *interval) AX_NOEXCEPT;

/* Local domain ("dot_local_domain"). */
AX_API int Ax_GetRouterLocalDomain(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Express forwarding ("fastpath_enable"; also "ctf_enable" when "ctf_support" is set and "ctf_enable" holds a
   value). Posts "fastpath-restart" on change. */
AX_API int Ax_SetExpressForwardingEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
