/* axmor: radio features (WPS, DFS, band steering, airtime fairness, MU-MIMO, beamforming, power tables,
   channel lists, the analytics agent). */
#ifndef AXMOR_WIRELESS_FEATURES_H
#define AXMOR_WIRELESS_FEATURES_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* WPS states of a radio ("<prefix>_wps_state"). */
enum {
    AX_WIFI_WPS_STATE_DISABLED = 0,     /* "disabled" */
    AX_WIFI_WPS_STATE_UNCONFIGURED = 1, /* "unconfigured" */
    AX_WIFI_WPS_STATE_CONFIGURED = 2,   /* "configured" */
    AX_WIFI_WPS_STATE_ERROR = 3         /* "error" */
};

/* WPS modes of a radio ("<prefix>_wps_mode"). */
enum {
    AX_WIFI_WPS_MODE_MANUAL = 0, /* "manual" */
    AX_WIFI_WPS_MODE_WPS = 1     /* "wps" */
};

/* Progress of the current WPS run (event "wl_wps_status"); OTHER for any other text. */
enum {
    AX_WIFI_WPS_STATUS_IDLE = 0,    /* "idle" */
    AX_WIFI_WPS_STATUS_RUNNING = 1, /* "running" */
    AX_WIFI_WPS_STATUS_SUCCESS = 2, /* "success" */
    AX_WIFI_WPS_STATUS_FAILED = 3,  /* "failed" */
    AX_WIFI_WPS_STATUS_OTHER = 4
};

/* WPS state of a radio ("<prefix>_wps_state"), state: AX_WIFI_WPS_STATE_*, -1 unknown. */
AX_API int Ax_GetWiFiWPSState(PXCTX *ctx, uint32_t radio, int *state) AX_NOEXCEPT;

/* WPS mode of a radio ("<prefix>_wps_mode"), mode: AX_WIFI_WPS_MODE_*. Posts "wifi_config_changed" on change.
   11 for another value. */
AX_API int Ax_SetWiFiWPSMode(PXCTX *ctx, uint32_t radio, int mode) AX_NOEXCEPT;

/* WPS mode of a radio ("<prefix>_wps_mode"), mode: AX_WIFI_WPS_MODE_*, -1 unknown. */
AX_API int Ax_GetWiFiWPSMode(PXCTX *ctx, uint32_t radio, int *mode) AX_NOEXCEPT;

/* WPS for the user ("wps_user_setting", stored 'enabled' for a nonzero flag, else 'disabled'). Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiWPSEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* WPS for the user ("wps_user_setting"): 0 only for 'disabled'. When it cannot be read the flag is 1 and the
   status that of the read. */
AX_API int Ax_GetWiFiWPSEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Progress of the current WPS run, the event "wl_wps_status", status: AX_WIFI_WPS_STATUS_*. 8 when the event
   cannot be read. */
AX_API int Ax_GetWiFiWPSStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* The device's WPS PIN ("device::wps_pin"). Never logged. Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiWPSPin(PXCTX *ctx, const char *pin) AX_NOEXCEPT;

/* The device's WPS PIN ("device::wps_pin"). */
AX_API int Ax_GetWiFiWPSPin(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* DFS of the 5 GHz radios ("wl1_dfs_enabled", then "wl2_dfs_enabled" when "configurable_wl_ifs" names 'wl2',
   stored '1' for a nonzero flag, else '0'). A radio whose DFS is switched off from on goes back to automatic
   channel selection ("wl1_channel", "wl2_channel" = '0'). Posts "wifi_config_changed" on change. Stops at the
   first failure, keeping what was written. */
AX_API int Ax_SetWiFiDFSEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* DFS of the 5 GHz radios: "wl1_dfs_enabled", and also "wl2_dfs_enabled" when "configurable_wl_ifs" names
   'wl2' (both must be on). */
AX_API int Ax_GetWiFiDFSEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Whether the hardware supports DFS ("wifi::dfs_supported"). */
AX_API int Ax_GetWiFiDFSSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

/* 802.11h of a radio ("<prefix>_dfs_enabled", stored '1' for a nonzero flag, else '0'). Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiIEEE80211hEnabled(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* 802.11h of a radio: on when "<prefix>_dfs_enabled" is, or when the driver runs DFS on it (event
   "<prefix>_drv_dfs_enabled" is '1'; an unreadable event counts as off). */
AX_API int Ax_GetWiFiIEEE80211hEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Certification mode: the A-MPDU setting of the 5 GHz radios ("wl1_ampdu", then "wl2_ampdu" when
   "configurable_wl_ifs" names 'wl2', stored '1' for a nonzero flag, else '0'). Posts "wifi_config_changed" on
   change. Stops at the first failure, keeping what was written. */
AX_API int Ax_SetWiFiCertificationSupportEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Certification mode: "wl1_ampdu", and also "wl2_ampdu" when "configurable_wl_ifs" names 'wl2' (both must be
   on). */
AX_API int Ax_GetWiFiCertificationSupportEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Multi-user MIMO of a radio ("wifi::<prefix>_mumimo_enabled", the number as given). Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiQualcommMUMIMOEnabled(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Multi-user MIMO of a radio ("wifi::<prefix>_mumimo_enabled", nonzero is on). */
AX_API int Ax_GetWiFiQualcommMUMIMOEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Transmit beamforming of a radio ("<prefix>_txbf_enabled", the number as given). Posts "wifi_config_changed"
   on change. */
AX_API int Ax_SetWiFiQualcommTxBFEnabled(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Transmit beamforming of a radio ("<prefix>_txbf_enabled", nonzero is on). */
AX_API int Ax_GetWiFiQualcommTxBFEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Airtime fairness ("wifi::atf_enable", the number as given). Posts "system-restart", "router_status" on
   change (a reboot). */
AX_API int Ax_SetWiFiAirtimeFairnessEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Airtime fairness ("wifi::atf_enable", nonzero is on). */
AX_API int Ax_GetWiFiAirtimeFairnessEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Whether the hardware supports airtime fairness ("wifi::atf_supported"). */
AX_API int Ax_GetWiFiAirtimeFairnessSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

/* Band steering ("wifi::band_steering_enable", the number as given). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiBandSteeringEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Band steering ("wifi::band_steering_enable", nonzero is on). */
AX_API int Ax_GetWiFiBandSteeringEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Band steering mode ("wifi::band_steering_mode"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiBandSteeringMode(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Band steering mode ("wifi::band_steering_mode"). */
AX_API int Ax_GetWiFiBandSteeringMode(PXCTX *ctx, int32_t *mode) AX_NOEXCEPT;

/* Whether band steering is supported ("wifi::band_steering_configure"). */
AX_API int Ax_GetWiFiBandSteeringSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

/* Whether band steering is configured ("wifi::band_steering_configure", the key of the support flag). */
AX_API int Ax_GetWiFiBandSteeringConfigured(PXCTX *ctx, bool *configured) AX_NOEXCEPT;

/* Band steering modes the hardware offers ("wifi::band_steering_supported_modes", decimals separated by
   commas, its first 31 characters). *count: the array's room in, the number stored out. */
AX_API int Ax_GetWiFiBandSteeringSupportedModes(PXCTX *ctx, int32_t *modes, int32_t *count) AX_NOEXCEPT;

/* Certification region code ("device::cert_region"). Posts "system-restart", "router_status" on change (a
   reboot). */
AX_API int Ax_SetRegionCode(PXCTX *ctx, const char *region) AX_NOEXCEPT;

/* Certification region code ("device::cert_region"). */
AX_API int Ax_GetRegionCode(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Whether the hardware has a multi-region power table ("wifi::multiregion_support"). */
AX_API int Ax_GetPowerTableIsSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

/* Whether the multi-region power table is in use ("wifi::multiregion_enable"). */
AX_API int Ax_GetPowerTableIsEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Countries the power table offers ("wifi::multiregion_supportedcountries"). */
AX_API int Ax_GetPowerTableSupportedCountries(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Power table country ("wifi::multiregion_selectedcountry"). Another country first returns radios 'wl0',
   'wl1' and 'wl2' to automatic width and channel ("<radio>_radio_band" = 'auto', "<radio>_channel" = '0',
   nothing posted), then posts "powertable_config_changed" on change. The same country changes nothing. */
AX_API int Ax_SetPowerTableCountry(PXCTX *ctx, const char *country) AX_NOEXCEPT;

/* Power table country ("wifi::multiregion_selectedcountry"). */
AX_API int Ax_GetPowerTableCountry(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Power table region ("wifi::multiregion_region"). Another region first returns radios 'wl0', 'wl1' and 'wl2'
   to automatic width and channel ("<radio>_radio_band" = 'auto', "<radio>_channel" = '0', nothing posted),
   then posts "powertable_config_changed" on change. The same region changes nothing. */
AX_API int Ax_SetPowerTableRegion(PXCTX *ctx, const char *region) AX_NOEXCEPT;

/* Power table region ("wifi::multiregion_region"). */
AX_API int Ax_GetPowerTableRegion(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Channels a radio may use ("<prefix>_available_channels"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiChannelsAvailable(PXCTX *ctx, uint32_t radio, const char *channels) AX_NOEXCEPT;

/* Channels a radio may use ("<prefix>_available_channels"). */
AX_API int Ax_GetWiFiChannelsAvailable(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Channels a radio allows at one channel width ("<prefix>_available_channels_<width>", width as the driver
   names it: 'wl1_available_channels_80'). 11 when the key would be longer than 125 characters. */
AX_API int Ax_GetWiFiSupportedChannelsForChannelWidth(PXCTX *ctx, uint32_t radio, const char *width, char *buf,
                                                       size_t size) AX_NOEXCEPT;

/* Channel widths a radio supports ("<prefix>_supported_channel_widths"). */
AX_API int Ax_GetWiFiSupportedChannelWidths(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Asks the wireless service to measure the signal strengths of the mesh nodes again: posts
   "wlan::user-req-refresh-subdev" with no value. 4 when the post fails. */
AX_API int Ax_SetRefreshWiFiSignalStrength(PXCTX *ctx) AX_NOEXCEPT;

/* Time of the last refresh request, a text of the caller's: posts "wlan::user-req-refresh-subdev-timestamp"
   with it as the value. 4 when the post fails. */
AX_API int Ax_SetRefreshWiFiSignalStrengthTimestamp(PXCTX *ctx, const char *timestamp) AX_NOEXCEPT;

/* Time of the last refresh request, the text of the event "wlan::user-req-refresh-subdev-timestamp". 2 when it
   cannot be read. */
AX_API int Ax_GetRefreshWiFiSignalStrengthTimestamp(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Wi-Fi analytics agent ("lifemote::enabled", stored '1' for a nonzero flag, else '0'). Posts
   "lifemote-restart" (enabled) or "lifemote-stop" (disabled) on change. */
AX_API int Ax_SetLifemoteEnable(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Wi-Fi analytics agent ("lifemote::enabled", on when above 0). */
AX_API int Ax_GetLifemoteEnable(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Server of the analytics agent ("lifemote::URL"; an empty text removes it). Posts "lifemote-restart" on
   change. */
AX_API int Ax_SetLifemoteURL(PXCTX *ctx, const char *url) AX_NOEXCEPT;

/* Server of the analytics agent ("lifemote::URL"). */
AX_API int Ax_GetLifemoteURL(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Whether the analytics agent runs: the tool "pidof lifemote_deployer.sh" finds it. Logs
   'lifemote_deployer.sh is running' or 'lifemote_deployer.sh is NOT running'. Always 0 (6 for a null flag). */
AX_API int Ax_GetLifemoteState(PXCTX *ctx, bool *running) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
