/* axmor: system preferences. */
#ifndef AXMOR_SYSTEM_PREFERENCES_H
#define AXMOR_SYSTEM_PREFERENCES_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Interface languages ("locale"). */
enum {
    AX_LOCALE_EN_US = 0,   /* "en-US" */
    AX_LOCALE_AR_SA = 1,   /* "ar-SA" */
    AX_LOCALE_FR_FR = 2,   /* "fr-FR" */
    AX_LOCALE_FR_CA = 3,   /* "fr-CA" */
    AX_LOCALE_DE_DE = 4,   /* "de-DE" */
    AX_LOCALE_ES_ES = 5,   /* "es-ES" */
    AX_LOCALE_IT_IT = 6,   /* "it-IT" */
    AX_LOCALE_PL_PL = 7,   /* "pl-PL" */
    AX_LOCALE_SV_SE = 8,   /* "sv-SE" */
    AX_LOCALE_TR_TR = 9,   /* "tr-TR" */
    AX_LOCALE_PT_PT = 10,  /* "pt-PT" */
    AX_LOCALE_NL_NL = 11,  /* "nl-NL" */
    AX_LOCALE_RU_RU = 12,  /* "ru-RU" */
    AX_LOCALE_UNKNOWN = -1 /* "unknown" */
};

/* Interface language ("locale"), locale: AX_LOCALE_*, no event. 11 for another value (nothing written). */
AX_API int Ax_SetLocale(PXCTX *ctx, int locale) AX_NOEXCEPT;

/* Interface language ("locale"), locale: AX_LOCALE_*; -1 also for a stored word not in the list. */
AX_API int Ax_GetLocale(PXCTX *ctx, int *locale) AX_NOEXCEPT;

/* Time zone ("TZ"). Posts "ntpclient-restart" on change. */
AX_API int Ax_SetTimeZone(PXCTX *ctx, const char *tz) AX_NOEXCEPT;

/* Time zone ("TZ"). */
AX_API int Ax_GetTimeZone(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Automatic daylight-saving adjustment ("auto_dst"). Posts "ntpclient-restart" on change. 11 outside -99..999. */
AX_API int Ax_SetAutoAdjustDST(PXCTX *ctx, int value) AX_NOEXCEPT;

/* Automatic daylight-saving adjustment ("auto_dst"); the value is 2 when it is not set or cannot be read. */
AX_API int Ax_GetAutoAdjustDST(PXCTX *ctx, int32_t *value) AX_NOEXCEPT;

/* Rear-port LEDs on ("led_ui_rearport"). Posts "led_ethernet_on" (nonzero) or "led_ethernet_off" (0) on change. */
AX_API int Ax_SetLEDsEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Rear-port LEDs on ("led_ui_rearport"). */
AX_API int Ax_GetLEDsEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* System and firewall logging ("fw_log_level"; "log_level" 2 or 1). Posts "firewall-restart" when
   "fw_log_level" changes. Posts "syslog-restart", then "dhcp_server-restart", when "log_level" changes. */
AX_API int Ax_SetLoggingEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* True when "fw_log_level" is nonzero and "log_level" is above 1. */
AX_API int Ax_GetLoggingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Notification system ("notification_system_enabled"), no event. */
AX_API int Ax_SetNotificationSystemEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Notification system ("notification_system_enabled"). */
AX_API int Ax_GetNotificationSystemEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Device notifications ("device_notification_enabled"), no event. */
AX_API int Ax_SetDeviceNotificationEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Device notifications ("device_notification_enabled"). */
AX_API int Ax_GetDeviceNotificationEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Remote access to the web interface ("ui::remote_disabled", stored inverted: '0' enabled, '1' disabled).
   Posts "httpd-restart" on change. */
AX_API int Ax_SetRemoteUIEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Remote access to the web interface (inverse of "ui::remote_disabled"). */
AX_API int Ax_GetRemoteUIEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* The user consented to data upload ("user_consented_data_upload"). Posts "user_consented_data_upload" on change. */
AX_API int Ax_SetDataUploadUserConsent(PXCTX *ctx, int consented) AX_NOEXCEPT;

/* The user consented to data upload ("user_consented_data_upload"). */
AX_API int Ax_GetDataUploadUserConsent(PXCTX *ctx, bool *consented) AX_NOEXCEPT;

/* Cloud host name ("cloud::host"), no event. */
AX_API int Ax_SetCloudHost(PXCTX *ctx, const char *host) AX_NOEXCEPT;

/* Cloud host name ("cloud::host"). */
AX_API int Ax_GetCloudHost(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Verify the cloud tunnel's peer ("cloud::stunnel_verify"), no event. */
AX_API int Ax_SetCloudSTunnelVerify(PXCTX *ctx, int verify) AX_NOEXCEPT;

/* Verify the cloud tunnel's peer ("cloud::stunnel_verify"): true when unset or empty, else when above 0. */
AX_API int Ax_GetCloudSTunnelVerify(PXCTX *ctx, bool *verify) AX_NOEXCEPT;

/* The maker's registration token ("device::kaltrix_token"). Posts "device_registered" on change unless
   suppress_event is nonzero. */
AX_API int Ax_SetKaltrixToken(PXCTX *ctx, const char *token, int suppress_event) AX_NOEXCEPT;

/* The maker's registration token ("device::kaltrix_token"). */
AX_API int Ax_GetKaltrixToken(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Zaziv Eridevi server enabled ("smart_connect::server_enabled"). */
AX_API int Ax_GetSmartConnectServerEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* The user accepted an unsecured Wi-Fi ("User_Accepts_WiFi_Is_Unsecure"). Posts "fastpath-restart",
   "firewall-restart", "dns-restart" on change. */
AX_API int Ax_SetUserAcceptsWiFiIsUnsecure(PXCTX *ctx, int accepts) AX_NOEXCEPT;

/* The user accepted an unsecured Wi-Fi ("User_Accepts_WiFi_Is_Unsecure"). */
AX_API int Ax_GetUserAcceptsWiFiIsUnsecure(PXCTX *ctx, bool *accepts) AX_NOEXCEPT;

/* Asks for a soft SKU change: posts "soft_sku_changing" with the product text. 4 when the post fails. */
AX_API int Ax_SetSoftSKUByProduct(PXCTX *ctx, const char *product) AX_NOEXCEPT;

/* Reboots the router: posts "system-restart", then "router_status" = 'REBOOT'. 4 when a post fails. */
AX_API int Ax_SystemReboot(PXCTX *ctx) AX_NOEXCEPT;

/* OpenVPN is not supported: always false. */
AX_API int Ax_IsOpenVPNSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
