/* axmor: the LAN side and its DHCP server. */
#ifndef AXMOR_LAN_DHCP_H
#define AXMOR_LAN_DHCP_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* States of the LAN service (event "lan-status"). */
enum {
    AX_LAN_STATUS_UNKNOWN = 0,  /* any other text */
    AX_LAN_STATUS_STOPPED = 1,  /* "stopped" */
    AX_LAN_STATUS_STOPPING = 2, /* "stopping" */
    AX_LAN_STATUS_STARTING = 3, /* "starting" */
    AX_LAN_STATUS_STARTED = 4   /* "started" */
};

/* States of the DHCP server as Ax_GetDHCPStatus words them. */
enum {
    AX_DHCP_STATUS_DISABLED = 0,            /* "Disabled" */
    AX_DHCP_STATUS_ENABLED = 1,             /* "Enabled" */
    AX_DHCP_STATUS_ERROR_MISCONFIGURED = 2, /* "Error_Misconfigured" */
    AX_DHCP_STATUS_ERROR = 3                /* "Error" */
};

/* LAN IPv4 address ("lan_ipaddr"). */
AX_API int Ax_GetLANIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* LAN IPv4 address ("lan_ipaddr"). Posts "lan-restart", then "lan_address_changed", on change. 2 when the
   current address cannot be read (nothing written); 4 when "lan_address_changed" cannot be posted. */
AX_API int Ax_SetLANIPAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* LAN subnet mask ("lan_netmask"). */
AX_API int Ax_GetLANSubnetMask(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* LAN subnet mask ("lan_netmask"). Posts "lan-restart" on change. */
AX_API int Ax_SetLANSubnetMask(PXCTX *ctx, const char *mask) AX_NOEXCEPT;

/* DNS domain of the LAN ("router_dns_domain"). */
AX_API int Ax_GetLANDomain(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* DNS domain of the LAN ("router_dns_domain"); a null domain removes the setting. Posts "lan-restart" on
   change. */
AX_API int Ax_SetLANDomain(PXCTX *ctx, const char *domain) AX_NOEXCEPT;

/* Name of the LAN interface ("lan_ifname"). */
AX_API int Ax_GetLANInterfaceName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Names of the LAN's physical Ethernet interfaces, as stored ("lan_ethernet_physical_ifnames"). */
AX_API int Ax_GetLANEthernetPhysicalIFNames(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Live hardware address of the LAN interface ("lan_ifname") as 'xx:xx:xx:xx:xx:xx' and a line feed. 0 also
   when the interface cannot be asked: the buffer is then left as it was. */
AX_API int Ax_GetLANMacAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* State of the LAN service (event "lan-status"), status: AX_LAN_STATUS_*. 8 when the event cannot be read. */
AX_API int Ax_GetLANConnectionStatus(PXCTX *ctx, uint32_t *status) AX_NOEXCEPT;

/* Restarts the LAN: posts "lan-restart". 4 when it cannot be posted. */
AX_API int Ax_LanReConnect(PXCTX *ctx) AX_NOEXCEPT;

/* Sends a Wake-on-LAN packet to a hardware address ('xx:xx:xx:xx:xx:xx') with tool "ether-wake"; the
   tool's own result is not looked at. 11 for a text that is no hardware address; 12 when the tool cannot
   be started. */
AX_API int Ax_WakeOnLAN(PXCTX *ctx, const char *mac) AX_NOEXCEPT;

/* DHCP server on ("dhcp_server_enabled" greater than 0). */
AX_API int Ax_GetDHCPEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* DHCP server on, any value above 0 ("dhcp_server_enabled", stored as the number given). Posts "lan-restart"
   on change. */
AX_API int Ax_SetDHCPEnabled(PXCTX *ctx, uint32_t enabled) AX_NOEXCEPT;

/* First address of the DHCP pool ("dhcp_start"). */
AX_API int Ax_GetDHCPStartIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* First address of the DHCP pool ("dhcp_start"). Posts "lan-restart" on change. */
AX_API int Ax_SetDHCPStartIPAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* Last address of the DHCP pool ("dhcp_end"). */
AX_API int Ax_GetDHCPEndIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Last address of the DHCP pool ("dhcp_end"). Posts "lan-restart" on change. */
AX_API int Ax_SetDHCPEndIPAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* Number of addresses in the DHCP pool ("dhcp_num"). */
AX_API int Ax_GetDHCPIPAddressRangeCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of addresses in the DHCP pool ("dhcp_num"). Posts "lan-restart" on change. */
AX_API int Ax_SetDHCPIPAddressRangeCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Lease time, as stored ("dhcp_lease_time"). */
AX_API int Ax_GetDHCPLeaseTime(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Lease time, stored as given ("dhcp_lease_time"). Posts "lan-restart" on change. */
AX_API int Ax_SetDHCPLeaseTime(PXCTX *ctx, const char *lease_time) AX_NOEXCEPT;

/* WINS server handed to DHCP clients ("dhcp_wins_server"). */
AX_API int Ax_GetDHCPWINSServer(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* WINS server handed to DHCP clients ("dhcp_wins_server"). Posts "lan-restart" on change. */
AX_API int Ax_SetDHCPWINSServer(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* Name server 1 to 3 handed to DHCP clients ("dhcp_nameserver_<index>"). 10 for another index. */
AX_API int Ax_GetDHCPNameserver(PXCTX *ctx, uint32_t index, char *buf, size_t size) AX_NOEXCEPT;

/* Name server 1 to 3 handed to DHCP clients ("dhcp_nameserver_<index>"). Posts "lan-restart", then
   "populate_etc_resolv_conf", on change; '0.0.0.0' filling an empty slot leaves the resolver alone. 10 for
   another index. */
AX_API int Ax_SetDHCPNameserver(PXCTX *ctx, uint32_t index, const char *address) AX_NOEXCEPT;

/* DUID of the DHCPv6 server ("dhcpv6s_duid"). */
AX_API int Ax_GetDHCPv6sDUID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* State of the DHCP server (event "dhcp_server-status"): 'Enabled' for 'started', 'Disabled' for 'stopped',
   'Error_Misconfigured' for anything else. 8 when the event cannot be read (the buffer is untouched). */
AX_API int Ax_GetDHCPStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Number of static hosts ("dhcp_num_static_hosts"). */
AX_API int Ax_GetDHCPStaticHostCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of static hosts ("dhcp_num_static_hosts"); lowering it removes the hosts above it
   ("dhcp_static_host_<n>"). Posts "dhcp_server-restart", "wifi_renew_clients" on change. 11 above 1000. */
AX_API int Ax_SetDHCPStaticHostCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Static host 1 to the count ("dhcp_static_host_<index>", 'mac,address,name'). Posts "dhcp_server-restart",
   "wifi_renew_clients" on change. 10 for an index of 0 or above the count ("dhcp_num_static_hosts"); 11 when a
   text holds a comma or a line break, or the whole is over 255 characters. */
AX_API int Ax_SetDHCPStaticHost(PXCTX *ctx, uint32_t index, const char *mac, const char *address,
                                const char *name) AX_NOEXCEPT;

/* Static host 1 to the count with its flag ("dhcp_static_host_<index>", 'mac,host,name,enabled': host is the
   last part of a dotted address, or the number the text starts with). Posts "dhcp_server-restart",
   "wifi_renew_clients" on change. 10 for an index of 0 or above the count ("dhcp_num_static_hosts"); 11 when a
   text holds a comma or a line break, or the whole is over 255 characters. */
AX_API int Ax_SetDHCPStaticHostWithEnable(PXCTX *ctx, uint32_t index, const char *mac, const char *address,
                                          const char *name, bool enabled) AX_NOEXCEPT;

/* Hardware address of static host 1 to the count ("dhcp_static_host_<index>", first field). The buffer is
   cleared first. 10 for an index of 0 or above the count ("dhcp_num_static_hosts"). */
AX_API int Ax_GetDHCPStaticHostMACAddress(PXCTX *ctx, uint32_t index, char *buf, size_t size) AX_NOEXCEPT;

/* Address of static host 1 to the count, as stored: whole or only the host number ("dhcp_static_host_<index>",
   second field). The buffer is cleared first. 10 for an index of 0 or above the count
   ("dhcp_num_static_hosts"). */
AX_API int Ax_GetDHCPStaticHostIPAddress(PXCTX *ctx, uint32_t index, char *buf, size_t size) AX_NOEXCEPT;

/* Device name of static host 1 to the count ("dhcp_static_host_<index>", third field). The buffer is cleared
   first. 10 for an index of 0 or above the count ("dhcp_num_static_hosts"). */
AX_API int Ax_GetDHCPStaticHostDeviceName(PXCTX *ctx, uint32_t index, char *buf, size_t size) AX_NOEXCEPT;

/* Reservation of static host 1 to the count enabled ("dhcp_static_host_<index>", fourth field '1'; true
   without a fourth field). 10 for an index of 0 or above the count ("dhcp_num_static_hosts"). */
AX_API int Ax_GetDHCPStaticAddressEnabled(PXCTX *ctx, uint32_t index, bool *enabled) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
