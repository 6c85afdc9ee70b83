/* axmor: firewall switches, NAT, express forwarding, SIP gateway, DMZ, trusted domains, VPN pass-through blocking. */
#ifndef AXMOR_LAN_FIREWALL_H
#define AXMOR_LAN_FIREWALL_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Switches stored as decimal integers take an unsigned value up to 2147483647; a larger one is refused with
   11 and nothing is written. */

/* IPv4 firewall on ("firewall_enabled"): true when the stored integer is above 0. 2 for any failed read. */
AX_API int Ax_GetIPv4FirewallEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* IPv4 firewall on ("firewall_enabled"). Posts "firewall-restart" on change. 11 above 2147483647. */
AX_API int Ax_SetIPv4FirewallEnabled(PXCTX *ctx, uint32_t enabled) AX_NOEXCEPT;

/* IPv6 firewall on ("ipv6_firewall"): true when the stored integer is above 0. 2 for any failed read. */
AX_API int Ax_GetIPv6FirewallEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* IPv6 firewall on ("ipv6_firewall"). Posts "firewall-restart" on change. 11 above 2147483647. */
AX_API int Ax_SetIPv6FirewallEnabled(PXCTX *ctx, uint32_t enabled) AX_NOEXCEPT;

/* Anonymous requests (ping from the Internet) blocked ("block_ping"): nonzero is true. */
AX_API int Ax_GetFirewallBlockAnonymousRequests(PXCTX *ctx, bool *blocked) AX_NOEXCEPT;

/* Anonymous requests (ping from the Internet) blocked ("block_ping"). Posts "firewall-restart" on change.
   11 above 2147483647. */
AX_API int Ax_SetFirewallBlockAnonymousRequests(PXCTX *ctx, uint32_t blocked) AX_NOEXCEPT;

/* Ident requests blocked ("block_ident"): nonzero is true. */
AX_API int Ax_GetFirewallBlockIdent(PXCTX *ctx, bool *blocked) AX_NOEXCEPT;

/* Ident requests blocked ("block_ident"). Posts "firewall-restart" on change. 11 above 2147483647. */
AX_API int Ax_SetFirewallBlockIdent(PXCTX *ctx, uint32_t blocked) AX_NOEXCEPT;

/* NAT redirection (loopback) blocked ("block_nat_redirection"): nonzero is true. */
AX_API int Ax_GetFirewallBlockNATRedirection(PXCTX *ctx, bool *blocked) AX_NOEXCEPT;

/* NAT redirection (loopback) blocked ("block_nat_redirection"). Posts "firewall-restart" on change.
   11 above 2147483647. */
AX_API int Ax_SetFirewallBlockNATRedirection(PXCTX *ctx, uint32_t blocked) AX_NOEXCEPT;

/* Multicast blocked ("block_multicast"): nonzero is true. */
AX_API int Ax_GetFirewallBlockMulticast(PXCTX *ctx, bool *blocked) AX_NOEXCEPT;

/* Multicast blocked ("block_multicast"). Posts "firewall-restart" on change; posts "mcastproxy-restart" when
   the value differs from the old state read as 0 or 1 (so any value but 0 and 1 always posts it). 2 when the
   old value cannot be read (nothing written); 4 when that post fails; 11 above
   2147483647. */
AX_API int Ax_SetFirewallBlockMulticast(PXCTX *ctx, uint32_t blocked) AX_NOEXCEPT;

/* NAT on ("nat_enabled"): nonzero is true. */
AX_API int Ax_GetNATEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* NAT on: "nat_enabled", then the first WAN's "wan_1::natting" (not touched when the first write fails).
   Posts "firewall-restart" on change of either. */
AX_API int Ax_SetNATEnabled(PXCTX *ctx, int32_t enabled) AX_NOEXCEPT;

/* The software fast path is available ("fastpath_support"): nonzero is true. */
AX_API int Ax_GetExpressForwardingSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

/* Express forwarding on: with the accelerator available ("ctf_support" nonzero), its state "ctf_enable" (read
   into 8 bytes) when that is not empty, else the fast path's "fastpath_enable". 2 for any failed read. */
AX_API int Ax_GetExpressForwardingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* SIP application-level gateway on ("sip_alg_enabled"): nonzero is true. */
AX_API int Ax_GetSIPAlgEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* SIP application-level gateway on ("sip_alg_enabled"). Posts "sip_alg-restart" on change. 11 above
   2147483647. */
AX_API int Ax_SetSIPAlgEnabled(PXCTX *ctx, uint32_t enabled) AX_NOEXCEPT;

/* DMZ on ("dmz_enabled"): nonzero is true. */
AX_API int Ax_GetDMZEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* DMZ on ("dmz_enabled"). Posts "dmz-restart" on change. 11 above 2147483647. */
AX_API int Ax_SetDMZEnabled(PXCTX *ctx, uint32_t enabled) AX_NOEXCEPT;

/* The DMZ host's IPv4 address ("dmz_dst_ip_addr"). */
AX_API int Ax_GetDMZDestinationIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The DMZ host's IPv4 address ("dmz_dst_ip_addr"); a null address removes it. Posts "dmz-restart" on
   change. */
AX_API int Ax_SetDMZDestinationIPAddress(PXCTX *ctx, const char *ipaddr) AX_NOEXCEPT;

/* The DMZ host's hardware address ("dmz_dst_mac_addr"). */
AX_API int Ax_GetDMZDestinationMACAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The DMZ host's hardware address ("dmz_dst_mac_addr"); a null address removes it. Posts "dmz-restart" on
   change. */
AX_API int Ax_SetDMZDestinationMACAddress(PXCTX *ctx, const char *macaddr) AX_NOEXCEPT;

/* The source address range the DMZ admits ("dmz_src_addr_range"). */
AX_API int Ax_GetDMZSource(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The source address range the DMZ admits ("dmz_src_addr_range"), stored as given. Posts "dmz-restart" on
   change. */
AX_API int Ax_SetDMZSource(PXCTX *ctx, const char *range) AX_NOEXCEPT;

/* Trusted IPv4 domains (source networks the firewall trusts) are records 1 to the count; record n's fields
   live in the namespace its key "trustDomainIpTRIdx<n>" names, created as "trustDomainIp_<n>" by the first
   write. */

/* Number of trusted domains ("trustDomainIpCount"). */
AX_API int Ax_GetTrustDomainIPv4Count(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of trusted domains ("trustDomainIpCount"); lowering it removes no domain (Ax_ClearTrustDomainIPv4
   does). Posts "firewall-restart" on change. 11 above 1000. */
AX_API int Ax_SetTrustDomainIPv4Count(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Trusted domain on ("<namespace>::enabled" of "trustDomainIpTRIdx<index>"): true when above 0. 10 for an
   index outside 1 to the count; 2 when the domain has no namespace. */
AX_API int Ax_GetTrustDomainIPv4Enable(PXCTX *ctx, int index, bool *enabled) AX_NOEXCEPT;

/* Trusted domain on ("<namespace>::enabled" of "trustDomainIpTRIdx<index>", created as
   "trustDomainIp_<index>"). Posts "firewall-restart" on change. 10 for an index outside 1 to the count. */
AX_API int Ax_SetTrustDomainIPv4Enable(PXCTX *ctx, int index, int32_t enabled) AX_NOEXCEPT;

/* Trusted domain's network address ("<namespace>::ipaddr" of "trustDomainIpTRIdx<index>"). 10 for an index
   outside 1 to the count; 2 when the domain has no namespace. */
AX_API int Ax_GetTrustDomainIPv4IPAddr(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Trusted domain's network address ("<namespace>::ipaddr" of "trustDomainIpTRIdx<index>", created as
   "trustDomainIp_<index>"). Posts "firewall-restart" on change. 10 for an index outside 1 to the count. */
AX_API int Ax_SetTrustDomainIPv4IPAddr(PXCTX *ctx, int index, const char *ipaddr) AX_NOEXCEPT;

/* Trusted domain's network mask ("<namespace>::subnetmask" of "trustDomainIpTRIdx<index>"). 10 for an index
   outside 1 to the count; 2 when the domain has no namespace. */
AX_API int Ax_GetTrustDomainIPv4SubnetMask(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Trusted domain's network mask ("<namespace>::subnetmask" of "trustDomainIpTRIdx<index>", created as
   "trustDomainIp_<index>"). Posts "firewall-restart" on change. 10 for an index outside 1 to the count. */
AX_API int Ax_SetTrustDomainIPv4SubnetMask(PXCTX *ctx, int index, const char *mask) AX_NOEXCEPT;

/* Removes a trusted domain: "<namespace>::enabled", "<namespace>::ipaddr", "<namespace>::subnetmask", then
   "trustDomainIpTRIdx<index>". Posts "firewall-restart" for each removal. The count stays and later domains
   keep their indexes: the caller compacts the list and sets the count. 10 for an index outside 1 to the
   count; 2 when the domain has no namespace. */
AX_API int Ax_ClearTrustDomainIPv4(PXCTX *ctx, int index) AX_NOEXCEPT;

/* Blocks VPN pass-through by the well-known rules named in rules, a comma-separated list of 'ipsec', 'pptp'
   and 'l2tp' (its first 255 characters; other words are skipped; null or empty: none). Each rule becomes
   the next entry "W2LWellKnownFirewallRule_<n>" holding its namespace 'blockipsec', 'blockpptp' or
   'blockl2tp', whose "blockipsec::name", "blockipsec::result" ('$DROP') and the like are written too;
   entries above the new number are removed, then "W2LWellKnownFirewallRuleCount" is written. Posts
   "firewall-restart" on each change. A failed read of the old count changes nothing. */
AX_API int Ax_SetFirewallBlockingRules(PXCTX *ctx, const char *rules) AX_NOEXCEPT;

/* IPsec pass-through blocked: an entry "W2LWellKnownFirewallRule_<n>" up to "W2LWellKnownFirewallRuleCount"
   whose "<namespace>::name" is 'ipsec'. A failed read ends the search with its status (false). */
AX_API int Ax_GetFirewallBlockIPSecRule(PXCTX *ctx, bool *blocked) AX_NOEXCEPT;

/* PPTP pass-through blocked: an entry "W2LWellKnownFirewallRule_<n>" up to "W2LWellKnownFirewallRuleCount"
   whose "<namespace>::name" is 'pptp'. A failed read ends the search with its status (false). */
AX_API int Ax_GetFirewallBlockPPTPRule(PXCTX *ctx, bool *blocked) AX_NOEXCEPT;

/* L2TP pass-through blocked: an entry "W2LWellKnownFirewallRule_<n>" up to "W2LWellKnownFirewallRuleCount"
   whose "<namespace>::name" is 'l2tp'. A failed read ends the search with its status (false). */
AX_API int Ax_GetFirewallBlockL2TPRule(PXCTX *ctx, bool *blocked) AX_NOEXCEPT;

/* Most access-control entries in one HTTP proxy rule ("ra_maxaclsperrule"). */
AX_API int Ax_GetMaxACLsPerHttpProxyRule(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Most HTTP proxy rules ("ra_maxproxyrules"). */
AX_API int Ax_GetMaxHttpProxyRules(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* The HTTPS proxy's port ("ra_httpsproxyport"). */
AX_API int Ax_GetHttpsProxyPort(PXCTX *ctx, uint32_t *port) AX_NOEXCEPT;

/* The HTTP proxy's port ("ra_httpproxyport"). */
AX_API int Ax_GetHttpProxyPort(PXCTX *ctx, uint32_t *port) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
