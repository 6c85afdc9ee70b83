/* axmor: advanced radio settings and parameters of the running driver. */
#ifndef AXMOR_WIRELESS_ADVANCED_H
#define AXMOR_WIRELESS_ADVANCED_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Transmission power levels ("<prefix>_transmission_power"). */
enum {
    AX_WIFI_POWER_LEVEL_HIGH = 0,   /* "high" */
    AX_WIFI_POWER_LEVEL_MEDIUM = 1, /* "medium" */
    AX_WIFI_POWER_LEVEL_LOW = 2     /* "low" */
};

/* Basic rate sets ("<prefix>_basic_rate"). */
enum {
    AX_WIFI_BASIC_RATE_DEFAULT = 0, /* "default" */
    AX_WIFI_BASIC_RATE_1_2MBS = 1,  /* "1-2mbs" */
    AX_WIFI_BASIC_RATE_ALL = 2      /* "all" */
};

/* Authentication types ("<prefix>_authentication_type"). */
enum {
    AX_WIFI_AUTHENTICATION_TYPE_AUTO = 0,        /* "auto" */
    AX_WIFI_AUTHENTICATION_TYPE_OPEN_SYSTEM = 1, /* "open_system" */
    AX_WIFI_AUTHENTICATION_TYPE_SHARED_KEY = 2   /* "shared_key" */
};

/* Room of a transmit power list. */
#define AX_WIFI_TX_POWER_LIST_MAX 32

/* The transmit power values the driver allows for a radio: power[0] ... power[count - 1]. */
typedef struct AxTxPowerList {
    int32_t power[AX_WIFI_TX_POWER_LIST_MAX];
    int32_t count;
} AxTxPowerList;

/* RTS threshold ("<prefix>_rts_threshold"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiRTSThreshold(PXCTX *ctx, uint32_t radio, int threshold) AX_NOEXCEPT;

/* RTS threshold ("<prefix>_rts_threshold"). */
AX_API int Ax_GetWiFiRTSThreshold(PXCTX *ctx, uint32_t radio, int32_t *threshold) AX_NOEXCEPT;

/* Fragmentation threshold ("<prefix>_fragmentation_threshold"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiFragmentationThreshold(PXCTX *ctx, uint32_t radio, int threshold) AX_NOEXCEPT;

/* Fragmentation threshold ("<prefix>_fragmentation_threshold"). */
AX_API int Ax_GetWiFiFragmentationThreshold(PXCTX *ctx, uint32_t radio, int32_t *threshold) AX_NOEXCEPT;

/* DTIM interval ("<prefix>_dtim_interval"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiDTimInterval(PXCTX *ctx, uint32_t radio, int interval) AX_NOEXCEPT;

/* DTIM interval ("<prefix>_dtim_interval"). */
AX_API int Ax_GetWiFiDTimInterval(PXCTX *ctx, uint32_t radio, int32_t *interval) AX_NOEXCEPT;

/* Beacon interval ("<prefix>_beacon_interval"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiBeaconInterval(PXCTX *ctx, uint32_t radio, int interval) AX_NOEXCEPT;

/* Beacon interval ("<prefix>_beacon_interval"). */
AX_API int Ax_GetWiFiBeaconInterval(PXCTX *ctx, uint32_t radio, int32_t *interval) AX_NOEXCEPT;

/* Group key renewal interval ("<prefix>_key_renewal"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiKeyRenewal(PXCTX *ctx, uint32_t radio, int interval) AX_NOEXCEPT;

/* Group key renewal interval ("<prefix>_key_renewal"). */
AX_API int Ax_GetWiFiKeyRenewal(PXCTX *ctx, uint32_t radio, int32_t *interval) AX_NOEXCEPT;

/* CTS protection ("<prefix>_cts_protection_mode"): 1 stores 'auto', any other value 'disabled'. Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiCTSProtectionMode(PXCTX *ctx, uint32_t radio, int automatic) AX_NOEXCEPT;

/* CTS protection ("<prefix>_cts_protection_mode"): 1 when it is empty or 'auto' in any case, else 0 (also on
   failure). */
AX_API int Ax_GetWiFiCTSProtectionMode(PXCTX *ctx, uint32_t radio, bool *automatic) AX_NOEXCEPT;

/* Multimedia power save ("<prefix>_wmm_ps"): 1 stores 'enabled', any other value 'disabled'. Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiMultimediaPowerSave(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Multimedia power save ("<prefix>_wmm_ps"): 1 when it is 'enabled' in any case, else 0 (also on failure). */
AX_API int Ax_GetWiFiMultimediaPowerSave(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Space-time block coding ("<prefix>_stbc"): 1 stores 'enabled', any other value 'disabled'. Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSpaceTimeBlockCode(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Space-time block coding ("<prefix>_stbc"): 1 when it is 'enabled' in any case, else 0 (also on failure). */
AX_API int Ax_GetWiFiSpaceTimeBlockCode(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* HT duplicate, MCS 32 ("<prefix>_ht_dup_mcs32"): 1 stores 'enabled', any other value 'disabled'. Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiHTDuplicate(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* HT duplicate, MCS 32 ("<prefix>_ht_dup_mcs32"): 1 when it is 'enabled' in any case, else 0 (also on
   failure). */
AX_API int Ax_GetWiFiHTDuplicate(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Green-field preamble ("<prefix>_grn_field_pre"): 1 stores 'enabled', any other value 'disabled'. Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiGreenFieldPreamble(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Green-field preamble ("<prefix>_grn_field_pre"): 1 when it is 'enabled' in any case, else 0 (also on
   failure). */
AX_API int Ax_GetWiFiGreenFieldPreamble(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Frame bursting ("<prefix>_frame_burst"): 1 stores 'enabled', any other value 'disabled'. Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiFrameBurst(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Frame bursting ("<prefix>_frame_burst"): 1 when it is 'enabled' in any case, else 0 (also on failure). */
AX_API int Ax_GetWiFiFrameBurst(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Access-point isolation ("<prefix>_ap_isolation"): 1 stores 'enabled', any other value 'disabled'. Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiAPIsolation(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Access-point isolation ("<prefix>_ap_isolation"): 1 when it is 'enabled' in any case, else 0 (also on
   failure). */
AX_API int Ax_GetWiFiAPIsolation(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Transmission power level ("<prefix>_transmission_power"), level: AX_WIFI_POWER_LEVEL_*. Posts
   "wifi_config_changed" on change. 11 for another value. */
AX_API int Ax_SetWiFiTransmissionPower(PXCTX *ctx, uint32_t radio, int level) AX_NOEXCEPT;

/* Transmission power level ("<prefix>_transmission_power"), level: AX_WIFI_POWER_LEVEL_*; a word that is no
   level reads as HIGH. */
AX_API int Ax_GetWiFiTransmissionPower(PXCTX *ctx, uint32_t radio, int *level) AX_NOEXCEPT;

/* Basic rate set ("<prefix>_basic_rate"), rate: AX_WIFI_BASIC_RATE_*. Posts "wifi_config_changed" on change.
   11 for another value. */
AX_API int Ax_SetWiFiBasicRate(PXCTX *ctx, uint32_t radio, int rate) AX_NOEXCEPT;

/* Basic rate set ("<prefix>_basic_rate"), rate: AX_WIFI_BASIC_RATE_*, -1 unknown. */
AX_API int Ax_GetWiFiBasicRate(PXCTX *ctx, uint32_t radio, int *rate) AX_NOEXCEPT;

/* Authentication type ("<prefix>_authentication_type"), type: AX_WIFI_AUTHENTICATION_TYPE_*. Posts
   "wifi_config_changed" on change. 11 for another value. */
AX_API int Ax_SetWiFiAuthenticationType(PXCTX *ctx, uint32_t radio, int type) AX_NOEXCEPT;

/* Authentication type ("<prefix>_authentication_type"), type: AX_WIFI_AUTHENTICATION_TYPE_*, -1 unknown. */
AX_API int Ax_GetWiFiAuthenticationType(PXCTX *ctx, uint32_t radio, int *type) AX_NOEXCEPT;

/* Transmission rate ("<prefix>_transmission_rate"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiTransmissionRate(PXCTX *ctx, uint32_t radio, const char *rate) AX_NOEXCEPT;

/* Transmission rate ("<prefix>_transmission_rate"). */
AX_API int Ax_GetWiFiTransmissionRate(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* 802.11n transmission rate ("<prefix>_n_transmission_rate"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiNTransmissionRate(PXCTX *ctx, uint32_t radio, const char *rate) AX_NOEXCEPT;

/* 802.11n transmission rate ("<prefix>_n_transmission_rate"). */
AX_API int Ax_GetWiFiNTransmissionRate(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Transmit power ("<prefix>_txpower"). Posts "wifi_config_changed" on change when post is nonzero. */
AX_API int Ax_SetWiFiTxPower(PXCTX *ctx, uint32_t radio, int power, int post) AX_NOEXCEPT;

/* Removes the transmit power ("<prefix>_txpower"), so that the driver's own applies. Posts
   "wifi_config_changed" when something was removed and post is nonzero. Status of the removal. */
AX_API int Ax_ClearWiFiTxPower(PXCTX *ctx, uint32_t radio, int post) AX_NOEXCEPT;

/* Transmit power ("<prefix>_txpower"): its leading decimal number. 11, with a power of 0, when it has none. */
AX_API int Ax_GetWiFiTxPower(PXCTX *ctx, uint32_t radio, int32_t *power) AX_NOEXCEPT;

/* Transmit power values the driver allows, event "<prefix>_txpower_list" (decimal numbers separated by single
   spaces, posted by the wireless service): at most the first 32, up to an empty word. 8 when it cannot be
   read (the list is untouched). */
AX_API int Ax_GetWiFiTxPowerList(PXCTX *ctx, uint32_t radio, AxTxPowerList *list) AX_NOEXCEPT;

/* Copies the advanced settings of radio 1 to radio 2 when "configurable_wl_ifs" holds 'wl2' ("wl1_<name>" to
   "wl2_<name>" for ap_isolation, frame_burst, cts_protection_mode, transmission_rate, n_transmission_rate,
   basic_rate, transmission_power, grn_field_pre, ht_dup_mcs32, stbc, wmm_ps, beacon_interval, dtim_interval,
   fragmentation_threshold, rts_threshold, authentication_type, sideband and pmf; empty ones are skipped).
   Posts "wifi_config_changed" on change. 2 or 3 at the first read or write that fails, the settings before it
   copied. */
AX_API int Ax_UpdateAdvancedWiFiConfiguration(PXCTX *ctx) AX_NOEXCEPT;

/* Short preamble of the running driver ("cfg80211tool <interface> shpreamble <value>"); nothing stored. 0
   without running anything when the radio has no interface; 12 when the tool cannot be run or fails. */
AX_API int Ax_SetPreambleType(PXCTX *ctx, uint32_t radio, int value) AX_NOEXCEPT;

/* Short preamble of the running driver ("cfg80211tool <interface> get_shpreamble"). 0 when the radio has no
   interface; 12 when the tool cannot be run, 2 when it prints nothing. */
AX_API int Ax_GetPreambleType(PXCTX *ctx, uint32_t radio, int32_t *value) AX_NOEXCEPT;

/* Short guard interval of the running driver ("cfg80211tool <interface> shortgi <value>"); nothing stored. 0
   without running anything when the radio has no interface; 12 when the tool cannot be run or fails. */
AX_API int Ax_SetGuardInterval(PXCTX *ctx, uint32_t radio, int value) AX_NOEXCEPT;

/* Short guard interval of the running driver ("cfg80211tool <interface> get_shortgi"). 0 when the radio has
   no interface; 12 when the tool cannot be run, 2 when it prints nothing. */
AX_API int Ax_GetGuardInterval(PXCTX *ctx, uint32_t radio, int32_t *value) AX_NOEXCEPT;

/* Beacon period of the running driver ("cfg80211tool <interface> bintval <value>"); nothing stored. 0 without
   running anything when the radio has no interface; 12 when the tool cannot be run or fails. */
AX_API int Ax_SetBeaconPeriod(PXCTX *ctx, uint32_t radio, int value) AX_NOEXCEPT;

/* Beacon period of the running driver ("cfg80211tool <interface> get_bintval"). 0 when the radio has no
   interface; 12 when the tool cannot be run, 2 when it prints nothing. */
AX_API int Ax_GetBeaconPeriod(PXCTX *ctx, uint32_t radio, int32_t *value) AX_NOEXCEPT;

/* DTIM period of the running driver ("cfg80211tool <interface> dtim_period <value>"); nothing stored. 0
   without running anything when the radio has no interface; 12 when the tool cannot be run or fails. */
AX_API int Ax_SetDTIMPeriod(PXCTX *ctx, uint32_t radio, int value) AX_NOEXCEPT;

/* DTIM period of the running driver ("cfg80211tool <interface> get_dtim_period"). 0 when the radio has no
   interface; 12 when the tool cannot be run, 2 when it prints nothing. */
AX_API int Ax_GetDTIMPeriod(PXCTX *ctx, uint32_t radio, int32_t *value) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
