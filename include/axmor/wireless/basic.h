/* axmor: basic radio settings. */
#ifndef AXMOR_WIRELESS_BASIC_H
#define AXMOR_WIRELESS_BASIC_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Radio states ("<prefix>_state"). */
enum {
    AX_WIFI_STATE_DOWN = 0,    /* "down" */
    AX_WIFI_STATE_UP = 1,      /* "up" */
    AX_WIFI_STATE_DISABLED = 2 /* "disabled" */
};

/* Channel widths ("<prefix>_radio_band"). */
enum {
    AX_WIFI_CHANNEL_WIDTH_AUTO = 0,     /* "auto" */
    AX_WIFI_CHANNEL_WIDTH_STANDARD = 1, /* "standard" */
    AX_WIFI_CHANNEL_WIDTH_WIDE = 2,     /* "wide" */
    AX_WIFI_CHANNEL_WIDTH_WIDE80 = 3,   /* "wide80" */
    AX_WIFI_CHANNEL_WIDTH_WIDE160C = 4, /* "wide160c" */
    AX_WIFI_CHANNEL_WIDTH_WIDE160NC = 5 /* "wide160nc" */
};

/* Sidebands ("<prefix>_sideband"). */
enum {
    AX_WIFI_SIDEBAND_LOWER = 0, /* "lower" */
    AX_WIFI_SIDEBAND_UPPER = 1, /* "upper" */
    AX_WIFI_SIDEBAND_AUTO = 2   /* "auto" */
};

/* Network modes ("<prefix>_network_mode"). */
enum {
    AX_WIFI_NETWORK_MODE_11B = 1,                /* "11b" */
    AX_WIFI_NETWORK_MODE_11G = 2,                /* "11g" */
    AX_WIFI_NETWORK_MODE_11A = 3,                /* "11a" */
    AX_WIFI_NETWORK_MODE_11N = 4,                /* "11n" */
    AX_WIFI_NETWORK_MODE_11AC = 5,               /* "11ac" */
    AX_WIFI_NETWORK_MODE_11AX = 6,               /* "11ax" */
    AX_WIFI_NETWORK_MODE_11B_11G = 7,            /* "11b 11g" */
    AX_WIFI_NETWORK_MODE_11B_11N = 8,            /* "11b 11n" */
    AX_WIFI_NETWORK_MODE_11G_11N = 9,            /* "11g 11n" */
    AX_WIFI_NETWORK_MODE_11B_11G_11N = 10,       /* "11b 11g 11n" */
    AX_WIFI_NETWORK_MODE_11A_11N = 11,           /* "11a 11n" */
    AX_WIFI_NETWORK_MODE_11A_11N_11AC = 12,      /* "11a 11n 11ac" */
    AX_WIFI_NETWORK_MODE_11A_11N_11AC_11AX = 13, /* "11a 11n 11ac 11ax" */
    AX_WIFI_NETWORK_MODE_11B_11G_11N_11AC = 14,  /* "11b 11g 11n 11ac" */
    AX_WIFI_NETWORK_MODE_11B_11G_11N_11AX = 15,  /* "11b 11g 11n 11ax" */
    AX_WIFI_NETWORK_MODE_MIXED = 16,             /* "mixed" */
    AX_WIFI_NETWORK_MODE_DISABLED = 17           /* "disabled" */
};

/* SSID ("<prefix>_ssid"; radio 4: "guest_ssid"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSSID(PXCTX *ctx, uint32_t radio, const char *ssid) AX_NOEXCEPT;

/* SSID ("<prefix>_ssid"; radio 4: "guest_ssid"). */
AX_API int Ax_GetWiFiSSID(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Factory SSID ("wl_default_ssid"). */
AX_API int Ax_GetWiFiDefaultSSID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Factory pass phrase ("device::default_passphrase"). */
AX_API int Ax_GetWiFiDefaultPassphrase(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* SSID broadcast, 1 broadcast, 0 hidden ("<prefix>_ssid_broadcast"; radio 4: "guest_ssid_broadcast").
   Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSSIDBroadcast(PXCTX *ctx, uint32_t radio, int broadcast) AX_NOEXCEPT;

/* SSID broadcast, 1 broadcast, 0 hidden ("<prefix>_ssid_broadcast"; radio 4: "guest_ssid_broadcast"). */
AX_API int Ax_GetWiFiSSIDBroadcast(PXCTX *ctx, uint32_t radio, int32_t *broadcast) AX_NOEXCEPT;

/* Radio state ("<prefix>_state"), state: AX_WIFI_STATE_*. Posts "wifi_config_changed" on change. 11 for
   another value. */
AX_API int Ax_SetWiFiState(PXCTX *ctx, uint32_t radio, int state) AX_NOEXCEPT;

/* Radio state ("<prefix>_state"), state: AX_WIFI_STATE_*, -1 unknown. Radios 4 and 5: live, from the event
   "wl0_guest_status" / "wl1_guest_status" ('up' or 'down'); 2 when it cannot be read, 11 for any other text. */
AX_API int Ax_GetWiFiState(PXCTX *ctx, uint32_t radio, int *state) AX_NOEXCEPT;

/* Channel, 0 automatic selection ("<prefix>_channel"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiChannel(PXCTX *ctx, uint32_t radio, int channel) AX_NOEXCEPT;

/* Channel, 0 automatic selection ("<prefix>_channel"). */
AX_API int Ax_GetWiFiChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) AX_NOEXCEPT;

/* Channel width ("<prefix>_radio_band"), width: AX_WIFI_CHANNEL_WIDTH_*. Posts "wifi_config_changed" on
   change. 11 for another value. */
AX_API int Ax_SetWiFiChannelWidth(PXCTX *ctx, uint32_t radio, int width) AX_NOEXCEPT;

/* Channel width ("<prefix>_radio_band"), width: AX_WIFI_CHANNEL_WIDTH_*, -1 unknown. */
AX_API int Ax_GetWiFiChannelWidth(PXCTX *ctx, uint32_t radio, int *width) AX_NOEXCEPT;

/* Sideband ("<prefix>_sideband"), sideband: AX_WIFI_SIDEBAND_*. Posts "wifi_config_changed" on change.
   11 for another value. */
AX_API int Ax_SetWiFiSideBand(PXCTX *ctx, uint32_t radio, int sideband) AX_NOEXCEPT;

/* Sideband ("<prefix>_sideband"), sideband: AX_WIFI_SIDEBAND_*, -1 unknown. */
AX_API int Ax_GetWiFiSideBand(PXCTX *ctx, uint32_t radio, int *sideband) AX_NOEXCEPT;

/* Network mode ("<prefix>_network_mode"), mode: AX_WIFI_NETWORK_MODE_*. Posts "wifi_config_changed" on
   change. 11 for another value. */
AX_API int Ax_SetWiFiNetworkMode(PXCTX *ctx, uint32_t radio, int mode) AX_NOEXCEPT;

/* Network mode ("<prefix>_network_mode"), mode: AX_WIFI_NETWORK_MODE_*, -1 unknown. */
AX_API int Ax_GetWiFiNetworkMode(PXCTX *ctx, uint32_t radio, int *mode) AX_NOEXCEPT;

/* Network modes the radio supports ("<prefix>_network_modes", compact words such as '11bgn' separated by
   commas), modes: AX_WIFI_NETWORK_MODE_*; a word that is no mode leaves its slot as it was but uses it.
   *count: the array's room in, the number of slots used out. */
AX_API int Ax_GetWiFiNetworkModes(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) AX_NOEXCEPT;

/* Factory mixed mode ("<prefix>_default_mixed_mode"), mode: AX_WIFI_NETWORK_MODE_* from 11B_11G to MIXED;
   0 when it is missing, unreadable or a single generation, also for an index outside the radio list: returns 0
   (6 for a null mode). */
AX_API int Ax_GetWiFiDefaultMixedMode(PXCTX *ctx, uint32_t radio, int *mode) AX_NOEXCEPT;

/* Free description ("<prefix>_description"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiDescription(PXCTX *ctx, uint32_t radio, const char *description) AX_NOEXCEPT;

/* Free description ("<prefix>_description"). */
AX_API int Ax_GetWiFiDescription(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Configured channel of radios 0, 1 and 2 ("wl0_channel", "wl1_channel", "wl2_channel"); 0 for the others,
   without a read. */
AX_API int Ax_GetWiFiCurrentChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) AX_NOEXCEPT;

/* Channel the radio really uses, live from the driver ("iwlist <interface> channel", its 'Current' line);
   0 when the driver tells none or cannot be asked. */
AX_API int Ax_GetWiFiEXACTCurrentChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) AX_NOEXCEPT;

/* Automatic channel selection: enable sets "<prefix>_channel" to 0; disable fixes it on the channel the driver
   reports now. Posts "wifi_config_changed" on change. 5 when disabling and the driver reports no channel
   (also for an index outside the radio list). */
AX_API int Ax_SetWifiAutoChannelStatus(PXCTX *ctx, uint32_t radio, int enable) AX_NOEXCEPT;

/* State of automatic channel selection, the text of the event "autochannel-status". 2 when it cannot be read. */
AX_API int Ax_GetAutoChannelStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Starts automatic channel selection: posts "autochannel-start". 4 when the post fails. */
AX_API int Ax_SetAutoChannelStart(PXCTX *ctx) AX_NOEXCEPT;

/* State of the wireless service, the text of the event "wifi-status". 2 when it cannot be read. */
AX_API int Ax_GetWifiStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Maximum bit rate in Mbit/s for a chip type, chip: AX_WIFI_CHIP_TYPE_*: spatial streams, live from the
   driver ("cfg80211tool <interface> get_nss"), times the rate per stream: radio 0 287 with 11AX, else 150;
   radios 1 and 2 600 with 11AX, else 433; 0 for the other radios. 12 when the tool cannot be run, 2 when it
   prints nothing. */
AX_API int Ax_GetWiFiMaxBitRate(PXCTX *ctx, uint32_t radio, int chip, int32_t *rate) AX_NOEXCEPT;

/* Channel width in use, live from the driver ("cfg80211tool <interface> get_mode"), width:
   AX_WIFI_CHANNEL_WIDTH_*: WIDE160C for '160', WIDE80 for '80', WIDE for '40', STANDARD for '20', 0 none of
   them. 12 when the tool cannot be run, 2 when it prints nothing. */
AX_API int Ax_GetCurrentChannelBandwidth(PXCTX *ctx, uint32_t radio, int *width) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
