/* axmor: WAN instances by number, the HSI WAN (instance 1) and the management WAN (instance 2). */
#ifndef AXMOR_WAN_MANAGEMENT_H
#define AXMOR_WAN_MANAGEMENT_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* VLAN id of an instance that runs on its physical interface, without a VLAN. */
enum {
    AX_WAN_VLAN_NONE = -1 /* "wan_<n>::wan_virtual_ifnum" absent or empty */
};

/* ---- WAN instances by number, from 1 (0 and below give 10) ---- */

/* WAN instance n on ("wan_<n>::enabled", stored as the number). Posts "wan-restart" on change. */
AX_API int Ax_SetWanEnabledByIndex(PXCTX *ctx, int n, int enabled) AX_NOEXCEPT;

/* WAN instance n on ("wan_<n>::enabled"): off for '0' and 'false' only, on for any other text, the empty one
   too, and on (1) when it cannot be read. */
AX_API int Ax_GetWanEnabledByIndex(PXCTX *ctx, int n, bool *enabled) AX_NOEXCEPT;

/* Protocol of WAN instance n ("wan_<n>::wan_proto"), stored as given ('dhcp', 'static', 'pppoe', 'none' ...).
   Posts "wan-restart" on change. */
AX_API int Ax_SetWanProtocolByIndex(PXCTX *ctx, int n, const char *protocol) AX_NOEXCEPT;

/* Protocol of WAN instance n ("wan_<n>::wan_proto"), the stored text. */
AX_API int Ax_GetWanProtocolByIndex(PXCTX *ctx, int n, char *buf, size_t size) AX_NOEXCEPT;

/* DHCP vendor class of WAN instance n ("wan_<n>::vendorclass"). */
AX_API int Ax_GetWanVendorClassByIndex(PXCTX *ctx, int n, char *buf, size_t size) AX_NOEXCEPT;

/* MTU of WAN instance n ("wan_<n>::wan_mtu"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanMTUByIndex(PXCTX *ctx, int n, int mtu) AX_NOEXCEPT;

/* MTU of WAN instance n ("wan_<n>::wan_mtu"). */
AX_API int Ax_GetWanMTUByIndex(PXCTX *ctx, int n, int32_t *mtu) AX_NOEXCEPT;

/* 802.1Q id of WAN instance n ("wan_<n>::vlan_id"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanVLANIdByIndex(PXCTX *ctx, int n, int id) AX_NOEXCEPT;

/* 802.1Q id of WAN instance n ("wan_<n>::vlan_id"). */
AX_API int Ax_GetWanVLANIdByIndex(PXCTX *ctx, int n, int32_t *id) AX_NOEXCEPT;

/* Physical interface under WAN instance n ("wan_<n>::wan_physical_ifname"). */
AX_API int Ax_GetWanPhysicalIfnameByIndex(PXCTX *ctx, int n, char *buf, size_t size) AX_NOEXCEPT;

/* Interface of WAN instance n ("wan_<n>::ifname"). Posts "wan-restart" on change. */
AX_API int Ax_SetWanIfnameByIndex(PXCTX *ctx, int n, const char *ifname) AX_NOEXCEPT;

/* Interface of WAN instance n ("wan_<n>::ifname"). */
AX_API int Ax_GetWanIfnameByIndex(PXCTX *ctx, int n, char *buf, size_t size) AX_NOEXCEPT;

/* ---- The HSI WAN (instance 1) ---- */

/* Interface of the HSI WAN ("wan_1::ifname"). Posts "wan-restart" on change. */
AX_API int Ax_SetHSIWanIfName(PXCTX *ctx, const char *ifname) AX_NOEXCEPT;

/* Interface of the HSI WAN ("wan_1::ifname"). */
AX_API int Ax_GetHSIWanIfName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Connection name of the HSI WAN ("hsi_wan_conn_name"), stored without an event. */
AX_API int Ax_SetHSIWanConnectionName(PXCTX *ctx, const char *name) AX_NOEXCEPT;

/* Connection name of the HSI WAN ("hsi_wan_conn_name"). */
AX_API int Ax_GetHSIWanConnectionName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* VLAN id of the HSI WAN's interface ("wan_1::wan_virtual_ifnum", at most 31 characters of it), id:
   AX_WAN_VLAN_*; AX_WAN_VLAN_NONE when it is empty. */
AX_API int Ax_GetHSIWanVlanID(PXCTX *ctx, int32_t *id) AX_NOEXCEPT;

/* Moves the HSI WAN onto VLAN id 0..4094 of its parent ("interface_2::dependency"), id: AX_WAN_VLAN_*, or with
   AX_WAN_VLAN_NONE back onto its physical interface ("wan_1::wan_physical_ifname"). Nothing is written when the
   id is the current one ("wan_1::wan_virtual_ifnum"). Onto a VLAN: stores the id in
   "interface_2::virtual_ifnum" and "wan_1::wan_virtual_ifnum", the interface '<parent>.<id>' in
   "interface_2::ifname" and "wan_1::ifname", then posts "interface-restart" with that interface (its outcome
   is not reported). Back: removes "interface_2::virtual_ifnum", "interface_2::ifname" and
   "wan_1::wan_virtual_ifnum" and stores the physical interface in "wan_1::ifname". Posts "hsi_wan-restart"
   on each change of a setting of wan_1. 11 for another id (nothing read); 2 when the parent or the physical
   interface is empty (nothing written); 11 when '<parent>.<id>' is longer than 31 characters (nothing
   written). A failed write ends the move, leaving the writes before it. */
AX_API int Ax_SetHSIWanVlanID(PXCTX *ctx, int id) AX_NOEXCEPT;

/* Interface that carries the HSI WAN now (event "wan_1_current_wan_ifname"). 8 when the event cannot be read. */
AX_API int Ax_GetHSIWanCurrentIfname(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* State of the HSI WAN's connection (event "wan_1-status"), status: AX_WAN_STATUS_*. 8 when the event cannot be
   read. */
AX_API int Ax_GetHSIWanConnectionStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* Link of the HSI WAN's port (event "wan_1_phylink_wan_state"), status: AX_WAN_LINK_*. 8 when the event cannot
   be read. */
AX_API int Ax_GetHSIWanConnectionPhyLinkStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* Current address of the HSI WAN (event "wan_1_ipv4_wan_ipaddr"). 8 when the event cannot be read. */
AX_API int Ax_GetHSIWanCurrentIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Current subnet mask of the HSI WAN (event "wan_1_ipv4_wan_subnet"). 8 when the event cannot be read. */
AX_API int Ax_GetHSIWanCurrentSubnetMask(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Starts the HSI WAN: posts "hsi_wan-start". 4 when the post fails. */
AX_API int Ax_HSIWanConnect(PXCTX *ctx) AX_NOEXCEPT;

/* Stops the HSI WAN: posts "hsi_wan-stop". 4 when the post fails. */
AX_API int Ax_HSIWanTerminate(PXCTX *ctx) AX_NOEXCEPT;

/* Restarts the HSI WAN: posts "hsi_wan-restart". 4 when the post fails. */
AX_API int Ax_HSIWanReConnect(PXCTX *ctx) AX_NOEXCEPT;

/* ---- The management WAN (instance 2) ---- */

/* Management WAN on: "wan_2::enabled" as for Ax_GetWanEnabledByIndex (on when it cannot be read, whose status
   is returned), but off whatever it says while "wan_2::wan_proto" is 'none', empty or unreadable. */
AX_API int Ax_GetManagementWanEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Management WAN on ("wan_2::enabled", stored as the number); an instance without a protocol ("wan_2::wan_proto"
   'none', empty or unreadable) is given 'dhcp' first. Posts "wan-restart" once when either changed. 3 when a
   write fails (after a failed protocol write nothing else is written). */
AX_API int Ax_SetManagementWanEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Interface of the management WAN ("wan_2::ifname"). Posts "management_wan-restart" on change. */
AX_API int Ax_SetManagementWanIfname(PXCTX *ctx, const char *ifname) AX_NOEXCEPT;

/* Interface of the management WAN ("wan_2::ifname"). */
AX_API int Ax_GetManagementWanIfname(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Connection name of the management WAN ("management_wan_conn_name"), stored without an event. */
AX_API int Ax_SetManagementWanConnectionName(PXCTX *ctx, const char *name) AX_NOEXCEPT;

/* Connection name of the management WAN ("management_wan_conn_name"). */
AX_API int Ax_GetManagementWanConnectionName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Moves the management WAN onto VLAN id 0..4094 of its parent ("interface_3::dependency"), id: AX_WAN_VLAN_*,
   or with AX_WAN_VLAN_NONE back onto its physical interface ("wan_2::wan_physical_ifname"), whether the
   management WAN is on or off. Nothing is written when the id is the current one ("wan_2::wan_virtual_ifnum",
   empty: AX_WAN_VLAN_NONE). Onto a VLAN: stores the id in "interface_3::virtual_ifnum" and
   "wan_2::wan_virtual_ifnum", the interface '<parent>.<id>' in "interface_3::ifname" and "wan_2::ifname", then
   posts "interface-restart" with that interface. Back: removes "interface_3::virtual_ifnum",
   "interface_3::ifname" and "wan_2::wan_virtual_ifnum" and stores the physical interface in "wan_2::ifname".
   Posts "management_wan-restart" on each change of a setting of wan_2. 11 for another id (nothing read); 2
   when the parent or the physical interface is empty (nothing written); 11 when '<parent>.<id>' is longer than
   31 characters (nothing written); 4 when "interface-restart" cannot be posted. A failed write ends the move,
   leaving the writes before it. */
AX_API int Ax_SetManagementWanVlanID(PXCTX *ctx, int id) AX_NOEXCEPT;

/* Starts the management WAN: posts "management_wan-start". 4 when the post fails. */
AX_API int Ax_ManagementWanConnect(PXCTX *ctx) AX_NOEXCEPT;

/* Stops the management WAN: posts "management_wan-stop". 4 when the post fails. */
AX_API int Ax_ManagementWanTerminate(PXCTX *ctx) AX_NOEXCEPT;

/* Restarts the management WAN: posts "management_wan-restart". 4 when the post fails. */
AX_API int Ax_ManagementWanReConnect(PXCTX *ctx) AX_NOEXCEPT;

/* Renews the DHCP lease of the HSI WAN: posts "dhcp_client-release_renew" with 'wan_1'. 4 when the post fails. */
AX_API int Ax_NonManagementRenewWanDHCPLease(PXCTX *ctx) AX_NOEXCEPT;

/* ---- The management WAN, or the primary WAN while the management WAN is off (Ax_GetManagementWanEnabled gives
   0): then each function does what the primary WAN's function of the same name does ---- */

/* Interface that carries the management WAN now (event "wan_2_current_wan_ifname"); while it is off, the primary
   WAN's (event "current_wan_ifname"). 8 when the event cannot be read. */
AX_API int Ax_GetManagementWanCurrentIfname(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static address of the management WAN ("wan_2::wan_ipaddr"), posts "management_wan-restart" on change; while it
   is off, of the primary WAN ("wan_ipaddr"), posts "wan-restart" on change. */
AX_API int Ax_SetManagementWanStaticIPAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* Static address of the management WAN ("wan_2::wan_ipaddr"); while it is off, of the primary WAN
   ("wan_ipaddr"). */
AX_API int Ax_GetManagementWanStaticIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static subnet mask of the management WAN ("wan_2::wan_netmask"), posts "management_wan-restart" on change;
   while it is off, of the primary WAN ("wan_netmask"), posts "wan-restart" on change. */
AX_API int Ax_SetManagementWanStaticSubnetMask(PXCTX *ctx, const char *mask) AX_NOEXCEPT;

/* Static subnet mask of the management WAN ("wan_2::wan_netmask"); while it is off, of the primary WAN
   ("wan_netmask"). */
AX_API int Ax_GetManagementWanStaticSubnetMask(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static default gateway of the management WAN ("wan_2::wan_default_gateway"), posts "management_wan-restart"
   on change; while it is off, of the primary WAN ("wan_default_gateway"), posts "wan-restart" on change. */
AX_API int Ax_SetManagementWanStaticDefaultGateway(PXCTX *ctx, const char *gateway) AX_NOEXCEPT;

/* Static default gateway of the management WAN ("wan_2::wan_default_gateway"); while it is off, of the primary
   WAN ("wan_default_gateway"). */
AX_API int Ax_GetManagementWanStaticDefaultGateway(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* MTU of the management WAN ("wan_2::wan_mtu"), posts "management_wan-restart" on change; while it is off, of
   the primary WAN ("wan_mtu"), posts "wan-restart" on change. */
AX_API int Ax_SetManagementWanMTU(PXCTX *ctx, int mtu) AX_NOEXCEPT;

/* MTU of the management WAN ("wan_2::wan_mtu"); while it is off, of the primary WAN ("wan_mtu"). */
AX_API int Ax_GetManagementWanMTU(PXCTX *ctx, int32_t *mtu) AX_NOEXCEPT;

/* Protocol of the management WAN ("wan_2::wan_proto"), protocol: AX_WAN_PROTOCOL_*, posts
   "management_wan-restart" on change; while it is off, Ax_SetWanProtocol ("wan_proto", posts "wan-restart",
   "igd-restart" on a change of protocol). 11 for another value (nothing written). */
AX_API int Ax_SetManagementWanProtocol(PXCTX *ctx, int protocol) AX_NOEXCEPT;

/* Protocol of the management WAN ("wan_2::wan_proto"), protocol: AX_WAN_PROTOCOL_*, -1 for a stored word not in
   the list; while it is off, of the primary WAN ("wan_proto"). */
AX_API int Ax_GetManagementWanProtocol(PXCTX *ctx, int *protocol) AX_NOEXCEPT;

/* VLAN id of the management WAN's interface ("wan_2::wan_virtual_ifnum", at most 31 characters of it), id:
   AX_WAN_VLAN_*, AX_WAN_VLAN_NONE when it is empty; while it is off, the primary WAN's ("wan_1::vlan_id"). */
AX_API int Ax_GetManagementWanVlanID(PXCTX *ctx, int32_t *id) AX_NOEXCEPT;

/* State of the management WAN's connection (event "wan_2-status"), status: AX_WAN_STATUS_*; while it is off, the
   primary WAN's (event "wan-status"). 8 when the event cannot be read. */
AX_API int Ax_GetManagementWanConnectionStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* Link of the management WAN's port (event "wan_2_phylink_wan_state"), status: AX_WAN_LINK_*; while it is off,
   the primary WAN's (event "phylink_wan_state"). 8 when the event cannot be read. */
AX_API int Ax_GetManagementWanConnectionPhyLinkStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* Seconds the management WAN has been up: the uptime ("/proc/uptime") since event "wan_2_wan_start_time", 0 when
   that start lies ahead; while it is off, the primary WAN's (event "wan_start_time"). Nothing is written when
   the WAN is not up (an empty start) or the uptime cannot be read (still 0). 8 when the event cannot be read. */
AX_API int Ax_GetManagementWanConnectionUpTime(PXCTX *ctx, uint32_t *seconds) AX_NOEXCEPT;

/* DHCP lease time in seconds of the management WAN (event "wan_2_dhcp_lease"); while it is off, of the primary
   WAN (event "wan_dhcp_lease"). 8 when the event cannot be read. */
AX_API int Ax_GetManagementWanConnectionDHCPLeaseTime(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Seconds left of the management WAN's DHCP lease: event "wan_2_wan_start_time" plus event "wan_2_dhcp_lease"
   less the uptime ("/proc/uptime"), in 32 bits, 0 once it ran out; while it is off, of the primary WAN's (events
   "wan_start_time", "wan_dhcp_lease"). 8 when an event cannot be read; 2 when the uptime cannot. */
AX_API int Ax_GetManagementWanDHCPRemainingLeaseTime(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Address of the DHCP server of the management WAN's lease (event "wan_2_dhcp_server_id"); while it is off, of
   the primary WAN's (event "dhcp_server_id"). 8 when the event cannot be read. */
AX_API int Ax_GetManagementWanDHCPServerIP(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Current address of the management WAN (event "wan_2_ipv4_wan_ipaddr"); while it is off, of the primary WAN
   (event "ipv4_wan_ipaddr"). 8 when the event cannot be read. */
AX_API int Ax_GetManagementWanCurrentIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Current subnet mask of the management WAN (event "wan_2_ipv4_wan_subnet"); while it is off, of the primary WAN
   (event "ipv4_wan_subnet"). 8 when the event cannot be read. */
AX_API int Ax_GetManagementWanCurrentSubnetMask(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Gateway of the management WAN: "wan_2::wan_default_gateway" when its protocol ("wan_2::wan_proto") is static,
   else event "wan_2_ipv4_default_router"; while it is off, Ax_GetWanCurrentGateway. 8 when an event cannot be
   read. */
AX_API int Ax_GetManagementWanCurrentGateway(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* DNS server 1, 2 or 3 of the management WAN: for its protocol ("wan_2::wan_proto") DHCP the index-th address
   of event "wan_2_dynamic_dns" (addresses separated by blanks or line ends; empty when the list is shorter),
   for the others none (2); while it is off, Ax_GetWanCurrentDNSAddress with the same index. 10 for another
   index; 2 when the list is empty; 8 when an event cannot be read. */
AX_API int Ax_GetManagementWanCurrentDNSAddress(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Renews the DHCP lease of the management WAN: posts "dhcp_client-release_renew" with 'wan_2'; while it is off,
   of the primary WAN: posts "dhcp_client-release_renew" without a value. 4 when the post fails. */
AX_API int Ax_ManagementRenewWanDHCPLease(PXCTX *ctx) AX_NOEXCEPT;

/* DHCPv6 client of the management WAN ("wan_2_dhcpv6c_enable", the integer as stored); while it is off, the
   primary WAN's ("dhcpv6c_enable"). */
AX_API int Ax_GetManagementWanDHCPV6CEnabled(PXCTX *ctx, int32_t *enabled) AX_NOEXCEPT;

/* Current IPv6 address of the management WAN without its prefix length (event "wan_2_current_wan_ipv6address",
   cut at the first '/'); while it is off, the primary WAN's (event "current_wan_ipv6address"). 2 when the event
   cannot be read. */
AX_API int Ax_GetManagementWanCurrentIPV6Address(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* How the management WAN's IPv6 address was obtained (event "wan_2_current_wan_ipv6address_owner"), owner:
   AX_WAN_IPV6_OWNER_*; while it is off, the primary WAN's (event "current_wan_ipv6address_owner"). 8 when the
   event cannot be read. */
AX_API int Ax_GetManagementWanCurrentIPV6AutoType(PXCTX *ctx, int *owner) AX_NOEXCEPT;

/* SLAAC lifetimes of the management WAN in seconds (events "wan_2_preferred_time_slaac" and
   "wan_2_valid_time_slaac", read as the primary WAN's are); while it is off, the primary WAN's (events
   "preferred_time_slaac" and "valid_time_slaac"). 2 when an event cannot be read. */
AX_API int Ax_GetManagementWanCurrentSLAACLifetime(PXCTX *ctx, uint32_t *valid, uint32_t *preferred) AX_NOEXCEPT;

/* DHCPv6 address of the management WAN's current interface with its prefix length (its interface name, then
   event "<interface>_dhcpv6_ia_na"); while it is off, the primary WAN's. 11 when the interface name is longer
   than 15 characters; 8 when an event cannot be read. */
AX_API int Ax_GetManagementWanDHCPV6AddressAndPrefix(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
