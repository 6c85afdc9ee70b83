/* axmor: port forwarding, port triggering and IPv6 pinholes. */
#ifndef AXMOR_LAN_PORT_FORWARDING_H
#define AXMOR_LAN_PORT_FORWARDING_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Protocols of a forwarding, triggering or pinhole rule. */
enum {
    AX_FORWARDING_PROTOCOL_TCP = 0, /* "tcp" */
    AX_FORWARDING_PROTOCOL_UDP = 1, /* "udp" */
    AX_FORWARDING_PROTOCOL_BOTH = 2 /* "both" */
};

/* ---- Four numbered rule lists, records from 1: single port forwards ("SinglePortForwardCount",
   "SinglePortForward_<n>" names the record's namespace, "spf_<n>" when a setter creates it), port range
   forwards ("PortRangeForwardCount", "PortRangeForward_<n>", "pfr_<n>"), port range triggers
   ("PortRangeTriggerCount", "PortRangeTrigger_<n>", "prt_<n>") and IPv6 pinholes
   ("IPv6UnsolicitedConnectionAllow_count", "IPv6UnsolicitedConnectionAllow_<n>", "ifw_<n>"). A getter gives 10
   for record 0, a record above the count or a count of 0, and 2 for a record without a namespace. A setter
   does not check the count: it creates the record's namespace, and the record stays unseen until the count
   covers it. Ranges are stored as "<first> <last>". ---- */

/* Description of single port forward n ("spf_<n>::name"). */
AX_API int Ax_GetSinglePortForwardingDescription(PXCTX *ctx, uint32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* Description of single port forward n ("spf_<n>::name"). Posts "firewall-restart" on change. */
AX_API int Ax_SetSinglePortForwardingDescription(PXCTX *ctx, uint32_t n, const char *name) AX_NOEXCEPT;

/* Description of port range forward n ("pfr_<n>::name"). */
AX_API int Ax_GetPortRangeForwardingDescription(PXCTX *ctx, uint32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* Description of port range forward n ("pfr_<n>::name"). Posts "firewall-restart" on change. */
AX_API int Ax_SetPortRangeForwardingDescription(PXCTX *ctx, uint32_t n, const char *name) AX_NOEXCEPT;

/* Description of port trigger n ("prt_<n>::name"). */
AX_API int Ax_GetPortTriggerDescription(PXCTX *ctx, uint32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* Description of port trigger n ("prt_<n>::name"). Posts "firewall_trigger_monitor-restart",
   "firewall-restart" on change. */
AX_API int Ax_SetPortTriggerDescription(PXCTX *ctx, uint32_t n, const char *name) AX_NOEXCEPT;

/* Description of IPv6 pinhole n ("ifw_<n>::name"). */
AX_API int Ax_GetIPv6PortForwardDescription(PXCTX *ctx, uint32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* Description of IPv6 pinhole n ("ifw_<n>::name"). Posts "ipv6_firewall", "firewall-restart" on change. */
AX_API int Ax_SetIPv6PortForwardDescription(PXCTX *ctx, uint32_t n, const char *name) AX_NOEXCEPT;

/* Single port forward n on ("spf_<n>::enabled" above 0). */
AX_API int Ax_GetSinglePortForwardingEnabled(PXCTX *ctx, uint32_t n, bool *enabled) AX_NOEXCEPT;

/* Single port forward n on ("spf_<n>::enabled", the number as given). Posts "firewall-restart" on change. */
AX_API int Ax_SetSinglePortForwardingEnabled(PXCTX *ctx, uint32_t n, int32_t enabled) AX_NOEXCEPT;

/* Port range forward n on ("pfr_<n>::enabled" above 0). */
AX_API int Ax_GetPortRangeForwardingEnabled(PXCTX *ctx, uint32_t n, bool *enabled) AX_NOEXCEPT;

/* Port range forward n on ("pfr_<n>::enabled", the number as given). Posts "firewall-restart" on change. */
AX_API int Ax_SetPortRangeForwardingEnabled(PXCTX *ctx, uint32_t n, int32_t enabled) AX_NOEXCEPT;

/* Port trigger n on ("prt_<n>::enabled" above 0). */
AX_API int Ax_GetPortTriggerEnabled(PXCTX *ctx, uint32_t n, bool *enabled) AX_NOEXCEPT;

/* Port trigger n on ("prt_<n>::enabled", the number as given). Posts "firewall_trigger_monitor-restart",
   "firewall-restart" on change. */
AX_API int Ax_SetPortTriggerEnabled(PXCTX *ctx, uint32_t n, int32_t enabled) AX_NOEXCEPT;

/* IPv6 pinhole n on ("ifw_<n>::enabled" above 0). */
AX_API int Ax_GetIPv6PortForwardEnabled(PXCTX *ctx, uint32_t n, bool *enabled) AX_NOEXCEPT;

/* IPv6 pinhole n on ("ifw_<n>::enabled", the number as given). Posts "ipv6_firewall", "firewall-restart" on
   change. */
AX_API int Ax_SetIPv6PortForwardEnabled(PXCTX *ctx, uint32_t n, int32_t enabled) AX_NOEXCEPT;

/* Protocol of single port forward n ("spf_<n>::protocol"), protocol: AX_FORWARDING_PROTOCOL_*; all bits set
   for a stored word not in the list. */
AX_API int Ax_GetSinglePortForwardingProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) AX_NOEXCEPT;

/* Protocol of single port forward n ("spf_<n>::protocol"), protocol: AX_FORWARDING_PROTOCOL_*. Posts
   "firewall-restart" on change. 11 for another value (nothing written). */
AX_API int Ax_SetSinglePortForwardingProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) AX_NOEXCEPT;

/* Protocol of port range forward n ("pfr_<n>::protocol"), protocol: AX_FORWARDING_PROTOCOL_*; all bits set
   for a stored word not in the list. */
AX_API int Ax_GetPortRangeForwardingProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) AX_NOEXCEPT;

/* Protocol of port range forward n ("pfr_<n>::protocol"), protocol: AX_FORWARDING_PROTOCOL_*. Posts
   "firewall-restart" on change. 11 for another value (nothing written). */
AX_API int Ax_SetPortRangeForwardingProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) AX_NOEXCEPT;

/* Protocol of IPv6 pinhole n ("ifw_<n>::protocol"), protocol: AX_FORWARDING_PROTOCOL_*; all bits set for a
   stored word not in the list. */
AX_API int Ax_GetIPv6PortForwardProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) AX_NOEXCEPT;

/* Protocol of IPv6 pinhole n ("ifw_<n>::protocol"), protocol: AX_FORWARDING_PROTOCOL_*. Posts "ipv6_firewall",
   "firewall-restart" on change. 11 for another value (nothing written). */
AX_API int Ax_SetIPv6PortForwardProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) AX_NOEXCEPT;

/* Protocol of the outbound traffic that sets off port trigger n ("prt_<n>::trigger_protocol"), protocol:
   AX_FORWARDING_PROTOCOL_*; all bits set for a stored word not in the list. */
AX_API int Ax_GetPortTriggerProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) AX_NOEXCEPT;

/* Protocol of the outbound traffic that sets off port trigger n ("prt_<n>::trigger_protocol"), protocol:
   AX_FORWARDING_PROTOCOL_*. Posts "firewall_trigger_monitor-restart", "firewall-restart" on change. 11 for
   another value (nothing written). */
AX_API int Ax_SetPortTriggerProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) AX_NOEXCEPT;

/* Protocol of the inbound ports port trigger n opens ("prt_<n>::forward_protocol"), protocol:
   AX_FORWARDING_PROTOCOL_*; all bits set for a stored word not in the list. */
AX_API int Ax_GetPortTriggerForwardProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) AX_NOEXCEPT;

/* Protocol of the inbound ports port trigger n opens ("prt_<n>::forward_protocol"), protocol:
   AX_FORWARDING_PROTOCOL_*. Posts "firewall_trigger_monitor-restart", "firewall-restart" on change. 11 for
   another value (nothing written). */
AX_API int Ax_SetPortTriggerForwardProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) AX_NOEXCEPT;

/* External port of single port forward n ("spf_<n>::external_port"). */
AX_API int Ax_GetSinglePortForwardingExternalPort(PXCTX *ctx, uint32_t n, int32_t *port) AX_NOEXCEPT;

/* External port of single port forward n ("spf_<n>::external_port"). Posts "firewall-restart" on change. */
AX_API int Ax_SetSinglePortForwardingExternalPort(PXCTX *ctx, uint32_t n, int32_t port) AX_NOEXCEPT;

/* Internal port of single port forward n ("spf_<n>::internal_port"). */
AX_API int Ax_GetSinglePortForwardingInternalPort(PXCTX *ctx, uint32_t n, int32_t *port) AX_NOEXCEPT;

/* Internal port of single port forward n ("spf_<n>::internal_port"). Posts "firewall-restart" on change. */
AX_API int Ax_SetSinglePortForwardingInternalPort(PXCTX *ctx, uint32_t n, int32_t port) AX_NOEXCEPT;

/* Internal port of port range forward n ("pfr_<n>::internal_port"). */
AX_API int Ax_GetPortRangeForwardingInternalPort(PXCTX *ctx, uint32_t n, int32_t *port) AX_NOEXCEPT;

/* Internal port of port range forward n ("pfr_<n>::internal_port"). Posts "firewall-restart" on change. */
AX_API int Ax_SetPortRangeForwardingInternalPort(PXCTX *ctx, uint32_t n, int32_t port) AX_NOEXCEPT;

/* Identifier of port trigger n ("prt_<n>::trigger_id"). */
AX_API int Ax_GetPortTriggerId(PXCTX *ctx, uint32_t n, int32_t *id) AX_NOEXCEPT;

/* Identifier of port trigger n ("prt_<n>::trigger_id"). Posts "firewall_trigger_monitor-restart",
   "firewall-restart" on change. */
AX_API int Ax_SetPortTriggerId(PXCTX *ctx, uint32_t n, int32_t id) AX_NOEXCEPT;

/* External address that single port forward n accepts ("spf_<n>::from_ip"). */
AX_API int Ax_GetSinglePortForwardingExternalIPAddress(PXCTX *ctx, uint32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* External address that single port forward n accepts ("spf_<n>::from_ip"). Posts "firewall-restart" on
   change. */
AX_API int Ax_SetSinglePortForwardingExternalIPAddress(PXCTX *ctx, uint32_t n, const char *address) AX_NOEXCEPT;

/* LAN address that single port forward n forwards to ("spf_<n>::to_ip"). */
AX_API int Ax_GetSinglePortForwardingInternalIPAddress(PXCTX *ctx, uint32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* LAN address that single port forward n forwards to ("spf_<n>::to_ip"). Posts "firewall-restart" on change. */
AX_API int Ax_SetSinglePortForwardingInternalIPAddress(PXCTX *ctx, uint32_t n, const char *address) AX_NOEXCEPT;

/* LAN address that port range forward n forwards to ("pfr_<n>::to_ip"). */
AX_API int Ax_GetPortRangeForwardingInternalIPAddress(PXCTX *ctx, uint32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* LAN address that port range forward n forwards to ("pfr_<n>::to_ip"). Posts "firewall-restart" on change. */
AX_API int Ax_SetPortRangeForwardingInternalIPAddress(PXCTX *ctx, uint32_t n, const char *address) AX_NOEXCEPT;

/* IPv6 address of the LAN host that pinhole n opens to ("ifw_<n>::dest_ip"). */
AX_API int Ax_GetIPv6PortForwardIPAddress(PXCTX *ctx, uint32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* IPv6 address of the LAN host that pinhole n opens to ("ifw_<n>::dest_ip"). Posts "ipv6_firewall",
   "firewall-restart" on change. */
AX_API int Ax_SetIPv6PortForwardIPAddress(PXCTX *ctx, uint32_t n, const char *address) AX_NOEXCEPT;

/* External ports of port range forward n ("pfr_<n>::external_port_range"); a missing second port reads as 0.
   Both are 0 when the record exists but its range cannot be read. 6 for a null out. */
AX_API int Ax_GetPortForwardingExternalPortRange(PXCTX *ctx, uint32_t n, int32_t *first, int32_t *last) AX_NOEXCEPT;

/* External ports of port range forward n ("pfr_<n>::external_port_range"). Posts "firewall-restart" on change. */
AX_API int Ax_SetPortForwardingExternalPortRange(PXCTX *ctx, uint32_t n, int32_t first, int32_t last) AX_NOEXCEPT;

/* Outbound ports that set off port trigger n ("prt_<n>::trigger_range"); a missing second port reads as 0.
   Both are 0 when the record exists but its range cannot be read. 6 for a null out. */
AX_API int Ax_GetPortTriggerRange(PXCTX *ctx, uint32_t n, int32_t *first, int32_t *last) AX_NOEXCEPT;

/* Outbound ports that set off port trigger n ("prt_<n>::trigger_range"). Posts
   "firewall_trigger_monitor-restart", "firewall-restart" on change. */
AX_API int Ax_SetPortTriggerRange(PXCTX *ctx, uint32_t n, int32_t first, int32_t last) AX_NOEXCEPT;

/* Inbound ports that port trigger n opens ("prt_<n>::forward_range"); a missing second port reads as 0. Both
   are 0 when the record exists but its range cannot be read. 6 for a null out. */
AX_API int Ax_GetPortTriggerForwardRange(PXCTX *ctx, uint32_t n, int32_t *first, int32_t *last) AX_NOEXCEPT;

/* Inbound ports that port trigger n opens ("prt_<n>::forward_range"). Posts "firewall_trigger_monitor-restart",
   "firewall-restart" on change. */
AX_API int Ax_SetPortTriggerForwardRange(PXCTX *ctx, uint32_t n, int32_t first, int32_t last) AX_NOEXCEPT;

/* Ports of IPv6 pinhole n ("ifw_<n>::port_range"); a missing second port reads as 0. Both are 0 when the
   record exists but its range cannot be read. 6 for a null out. */
AX_API int Ax_GetIPv6PortForwardRange(PXCTX *ctx, uint32_t n, int32_t *first, int32_t *last) AX_NOEXCEPT;

/* Ports of IPv6 pinhole n ("ifw_<n>::port_range"). Posts "ipv6_firewall", "firewall-restart" on change. */
AX_API int Ax_SetIPv6PortForwardRange(PXCTX *ctx, uint32_t n, int32_t first, int32_t last) AX_NOEXCEPT;

/* Number of single port forwards ("SinglePortForwardCount"). */
AX_API int Ax_GetSinglePortForwardingCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of port range forwards ("PortRangeForwardCount"). */
AX_API int Ax_GetPortRangeForwardingCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of port triggers ("PortRangeTriggerCount"). */
AX_API int Ax_GetPortTriggerCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of IPv6 pinholes ("IPv6UnsolicitedConnectionAllow_count"). */
AX_API int Ax_GetIPv6PortForwardCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of single port forwards ("SinglePortForwardCount"). Lowering it removes each record above it: its
   fields, then "SinglePortForward_<n>". Posts "firewall-restart" on each change, removals included. 11 above
   1000. */
AX_API int Ax_SetSinglePortForwardingCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Number of port range forwards ("PortRangeForwardCount"). Lowering it removes each record above it: its
   fields, then "PortRangeForward_<n>". Posts "firewall-restart" on each change, removals included. 11 above
   1000. */
AX_API int Ax_SetPortRangeForwardingCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Number of port triggers ("PortRangeTriggerCount"). Lowering it removes each record above it: its fields,
   then "PortRangeTrigger_<n>". Posts "firewall_trigger_monitor-restart", "firewall-restart" on each change,
   removals included. 11 above 1000. */
AX_API int Ax_SetPortTriggerCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Number of IPv6 pinholes ("IPv6UnsolicitedConnectionAllow_count"). Lowering it removes each record above
   it: its fields, then "IPv6UnsolicitedConnectionAllow_<n>". Posts "ipv6_firewall", "firewall-restart" on
   each change, removals included. 11 above 1000. */
AX_API int Ax_SetIPv6PortForwardCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
