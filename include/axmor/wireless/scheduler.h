/* axmor: the wireless scheduler, the MAC address filter and management access. */
#ifndef AXMOR_WIRELESS_SCHEDULER_H
#define AXMOR_WIRELESS_SCHEDULER_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Which stations the MAC address filter lets in ("wl_access_restriction"). */
enum {
    AX_WIFI_ACCESS_RESTRICTION_DISABLED = 0, /* "disabled" */
    AX_WIFI_ACCESS_RESTRICTION_DENY = 1,     /* "deny": the listed stations are refused */
    AX_WIFI_ACCESS_RESTRICTION_ALLOW = 2     /* "allow": only the listed stations are let in */
};

/* Weekly schedule on ("wifi_scheduler::enabled", decimal). Posts "wifi_scheduler_changed" on change. */
AX_API int Ax_SetWiFiSchedulerEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Weekly schedule on ("wifi_scheduler::enabled"): nonzero is true. */
AX_API int Ax_GetWiFiSchedulerEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Time blocks of a day ("wifi_scheduler::<day>_time_blocks", the day's word: 'monday'), day: AX_DAY_*, stored
   as given. Posts "wifi_scheduler_changed" on change. 11 for another day (nothing written). */
AX_API int Ax_SetWiFiSchedulerTimeBlocks(PXCTX *ctx, int day, const char *blocks) AX_NOEXCEPT;

/* Time blocks of a day ("wifi_scheduler::<day>_time_blocks"), day: AX_DAY_*. 11 for another day. */
AX_API int Ax_GetWiFiSchedulerTimeBlocks(PXCTX *ctx, int day, char *buf, size_t size) AX_NOEXCEPT;

/* Whether the schedule switches a radio ("wifi_scheduler::if_enabled", the scheduled radios' prefixes separated
   by single spaces): nonzero adds the radio's prefix, zero removes it. Writes only when the list changes.
   Posts "wifi_scheduler_changed" on change. 11 when the stored list or the new one is longer than 63
   characters (nothing written). */
AX_API int Ax_SetWiFiSchedulerIFEnabled(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Whether the schedule switches a radio: its prefix is a word of "wifi_scheduler::if_enabled" (read into 64
   bytes). */
AX_API int Ax_GetWiFiSchedulerIFEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Station addresses of the MAC address filter ("wl_mac_filter"), stored as given. Posts "mac_filter_changed"
   on change. */
AX_API int Ax_SetWiFiMACFilterAddresses(PXCTX *ctx, const char *addresses) AX_NOEXCEPT;

/* Station addresses of the MAC address filter ("wl_mac_filter"). */
AX_API int Ax_GetWiFiMACFilterAddresses(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* What the MAC address filter does ("wl_access_restriction"), restriction: AX_WIFI_ACCESS_RESTRICTION_*. Posts
   "mac_filter_changed" on change. 11 for another value (nothing written). */
AX_API int Ax_SetWiFiAccessRestriction(PXCTX *ctx, int restriction) AX_NOEXCEPT;

/* What the MAC address filter does ("wl_access_restriction", read into 32 bytes), restriction:
   AX_WIFI_ACCESS_RESTRICTION_*; an empty value is DISABLED, another word -1. */
AX_API int Ax_GetWiFiAccessRestriction(PXCTX *ctx, int *restriction) AX_NOEXCEPT;

/* Management pages reachable over the wireless networks ("mgmt_wifi_access", decimal). Posts
   "firewall-restart" on change. */
AX_API int Ax_SetWiFiManagementEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Management pages reachable over the wireless networks ("mgmt_wifi_access"): true above 0. */
AX_API int Ax_GetWiFiManagementEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Management pages reachable over HTTP ("mgmt_http_enable", decimal). Posts "firewall-restart" on change. */
AX_API int Ax_SetHTTPManagementEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Management pages reachable over HTTP ("mgmt_http_enable"): true above 0. */
AX_API int Ax_GetHTTPManagementEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Management pages reachable over HTTPS ("mgmt_https_enable", decimal). Posts "firewall-restart" on change,
   then "httpd-restart" when the value differs from the old one read as 0 or 1 (so any value but 0 and 1
   always posts it). 2 when the old value cannot be read (nothing written); 4 when that post fails. */
AX_API int Ax_SetHTTPSManagementEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Management pages reachable over HTTPS ("mgmt_https_enable"): true above 0. */
AX_API int Ax_GetHTTPSManagementEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Whether the management pages can be offered over the wireless networks ("mgmt_wifi_support", read into 8
   bytes): false when it starts with '0'. True, with status 2, when it cannot be read. */
AX_API int Ax_GetWiFiManagementSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
