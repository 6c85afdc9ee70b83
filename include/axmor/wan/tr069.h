/* axmor: the TR-069 agent's options, the ACS URL, the UDP echo responder and the options the DHCPv6 client
   sends. */
#ifndef AXMOR_WAN_TR069_H
#define AXMOR_WAN_TR069_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The buffer Ax_GetAcsUrl writes into: the longest URL its file's lines can carry, terminated. */
#define AX_ACS_URL_SIZE 1024

/* Null texts, buffers and out values give 6 everywhere. */

/* ---- The agent's options, as its configuration publishes them ---- */

/* Longest random delay before the first inform, in seconds (event "tr69::random_first_inform_delay_max_seconds");
   non-numeric text reads as 0. */
AX_API int Ax_GetRandomFirstInformDelayMaxSeconds(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Whether ICMP is answered only for the ACS (event "tr69::accept_icmp_from_acs_only"), the number as it is. */
AX_API int Ax_GetAcceptIcmpFromAcsOnly(PXCTX *ctx, int32_t *flag) AX_NOEXCEPT;

/* DSCP value of the agent's traffic (event "tr69::default_dscp_value"). */
AX_API int Ax_GetDeviceDefaultDscpValue(PXCTX *ctx, int32_t *dscp) AX_NOEXCEPT;

/* Whether the connection request URL is random (event "tr69::use_random_connection_request_url"). */
AX_API int Ax_GetDeviceUseRandomConnectionRequestUrl(PXCTX *ctx, int32_t *flag) AX_NOEXCEPT;

/* Whether the agent ignores HTTPS certificate checks (event "tr69::https_ignore_certificate_checking"). */
AX_API int Ax_GetDeviceHttpsIgnoreCertificateChecking(PXCTX *ctx, int32_t *flag) AX_NOEXCEPT;

/* Whether connection requests are taken only from the ACS (event "tr69::connection_from_acs_only"). */
AX_API int Ax_GetDeviceConnectionFromAcsOnly(PXCTX *ctx, int32_t *flag) AX_NOEXCEPT;

/* Whether the ACS is reached over IPv6 (event "tr69::acs_over_ipv6"). */
AX_API int Ax_GetDeviceACSOverIPV6(PXCTX *ctx, int32_t *flag) AX_NOEXCEPT;

/* Cookie mode of the ACS session (event "tr69::acs_cookie_mode"). */
AX_API int Ax_GetACSCookieMode(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Interface the agent uses by default (event "tr69::default_interface"). */
AX_API int Ax_GetDeviceDefaultIfName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Interface the agent uses for a purpose (event "tr69::<name>_interface"). 11 when the event's name would be
   longer than 79 characters. */
AX_API int Ax_GetDeviceIfName(PXCTX *ctx, const char *name, char *buf, size_t size) AX_NOEXCEPT;

/* ---- Device settings the agent manages ---- */

/* Port of the connection request URL ("vendor_request_url_port"). */
AX_API int Ax_GetConnectionRequestPort(PXCTX *ctx, int32_t *port) AX_NOEXCEPT;

/* Country of the device ("device::cpe_country"); a null country removes it; no event. */
AX_API int Ax_SetCPECountry(PXCTX *ctx, const char *country) AX_NOEXCEPT;

/* Country of the device ("device::cpe_country"). */
AX_API int Ax_GetCPECountry(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* UDP echo responder on or off ("udpecho_enable", the number as given). Posts "firewall-restart" on change. */
AX_API int Ax_SetUdpEchoEnable(PXCTX *ctx, int flag) AX_NOEXCEPT;

/* UDP port of the echo responder ("udpecho_port"). Posts "firewall-restart" on change. */
AX_API int Ax_SetUdpEchoPort(PXCTX *ctx, int port) AX_NOEXCEPT;

/* Address the echo responder answers ("udpecho_srcaddr"). Posts "firewall-restart" on change. */
AX_API int Ax_SetUdpEchoSrcAddr(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* ACS URL from the agent's current configuration (file "/tmp/var/config/ccsp_config/bbhm_cur_cfg.xml"): in the
   first line naming 'InternetGatewayDevice.ManagementServer.URL.Value', the text between the next '>' and the
   following '<'. Takes no context. 0 also when the file or the URL is missing: url is then as it was. */
AX_API int Ax_GetAcsUrl(char url[AX_ACS_URL_SIZE]) AX_NOEXCEPT;

/* ---- Options the DHCPv6 client sends: records 1 to the count; the setters create record n's namespace
   ("dhcpv6cSentOption<n>" = 'dhcpv6cSNT_<n>') without looking at the count, the getters and the clear give 10
   for an index below 1 or above the count, and 2 for a record without a namespace ---- */

/* Number of sent options ("dhcpv6cSentOptionCount"); lowering it keeps the options. Posts "dhcpv6_client-restart"
   on change. 11 for a count below 0 or above 1000. */
AX_API int Ax_SetWanDHCPV6CSentOptionCount(PXCTX *ctx, int count) AX_NOEXCEPT;

/* Number of sent options ("dhcpv6cSentOptionCount"). */
AX_API int Ax_GetWanDHCPV6CSentOptionCount(PXCTX *ctx, int32_t *count) AX_NOEXCEPT;

/* Whether a sent option is on ("dhcpv6cSNT_<n>::enabled", the number as given). Posts "dhcpv6_client-restart" on
   change. */
AX_API int Ax_SetWanDHCPV6CSentOptionEnabled(PXCTX *ctx, int n, int flag) AX_NOEXCEPT;

/* DHCPv6 option code of a sent option ("dhcpv6cSNT_<n>::tag"). Posts "dhcpv6_client-restart" on change. */
AX_API int Ax_SetWanDHCPV6CSentOptionTag(PXCTX *ctx, int n, int tag) AX_NOEXCEPT;

/* Value of a sent option as the TR-069 side writes it ("dhcpv6cSNT_<n>::tr_value"). Posts "dhcpv6_client-restart"
   on change. */
AX_API int Ax_SetWanDHCPV6CSentOptionTRValue(PXCTX *ctx, int n, const char *value) AX_NOEXCEPT;

/* Value of a sent option as it is sent ("dhcpv6cSNT_<n>::value"). Posts "dhcpv6_client-restart" on change. */
AX_API int Ax_SetWanDHCPV6CSentOptionRealValue(PXCTX *ctx, int n, const char *value) AX_NOEXCEPT;

/* Whether a sent option is on ("dhcpv6cSNT_<n>::enabled"): true when the stored number is above 0. */
AX_API int Ax_GetWanDHCPV6CSentOptionEnabled(PXCTX *ctx, int n, bool *enabled) AX_NOEXCEPT;

/* DHCPv6 option code of a sent option ("dhcpv6cSNT_<n>::tag"). */
AX_API int Ax_GetWanDHCPV6CSentOptionTag(PXCTX *ctx, int n, int32_t *tag) AX_NOEXCEPT;

/* Value of a sent option as the TR-069 side writes it ("dhcpv6cSNT_<n>::tr_value"). */
AX_API int Ax_GetWanDHCPV6CSentOptionTRValue(PXCTX *ctx, int n, char *buf, size_t size) AX_NOEXCEPT;

/* Value of a sent option as it is sent ("dhcpv6cSNT_<n>::value"). */
AX_API int Ax_GetWanDHCPV6CSentOptionRealValue(PXCTX *ctx, int n, char *buf, size_t size) AX_NOEXCEPT;

/* Removes a sent option ("dhcpv6cSNT_<n>::enabled", "dhcpv6cSNT_<n>::tag", "dhcpv6cSNT_<n>::tr_value",
   "dhcpv6cSNT_<n>::value", then "dhcpv6cSentOption<n>"); the count stays, so the next setter of n starts it
   afresh. Posts "dhcpv6_client-restart" for each removal that changed the store. */
AX_API int Ax_ClearWanDHCPV6CSentOption(PXCTX *ctx, int n) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
