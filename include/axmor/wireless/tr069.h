/* axmor: the wireless objects of the TR-069 data model, and which mesh node a station reaches the network
   through. */
#ifndef AXMOR_WIRELESS_TR069_H
#define AXMOR_WIRELESS_TR069_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The radios that have a TR-069 alias and beacon type. */
enum {
    AX_TR069_RADIO_WL0 = 0, /* "wl0" */
    AX_TR069_RADIO_WL1 = 1  /* "wl1" */
};

/* The wireless instances of the TR-069 agent. */
enum {
    AX_WIFI_INSTANCE_WLAN0 = 0, /* "wlan0" */
    AX_WIFI_INSTANCE_WLAN1 = 1  /* "wlan1" */
};

/* TR-069 beacon types ("<wl>_beacon_type"). */
enum {
    AX_WIFI_BEACON_TYPE_NONE = 1,              /* "none" */
    AX_WIFI_BEACON_TYPE_BASIC = 2,             /* "basic" */
    AX_WIFI_BEACON_TYPE_WPA = 3,               /* "wpa" */
    AX_WIFI_BEACON_TYPE_11I = 4,               /* "11i" */
    AX_WIFI_BEACON_TYPE_BASIC_AND_WPA = 5,     /* "basic_and_wpa" */
    AX_WIFI_BEACON_TYPE_BASIC_AND_11I = 6,     /* "basic_and_11i" */
    AX_WIFI_BEACON_TYPE_WPA_11I = 7,           /* "wpa_11i" */
    AX_WIFI_BEACON_TYPE_BASIC_AND_WPA_11I = 8  /* "basic_and_wpa_11i" */
};

/* Alias of a TR-069 radio ("<wl>_alias"), radio: AX_TR069_RADIO_*. Posts "wifi_config_changed" on change. 6 for
   another radio. */
AX_API int Ax_SetWifiAlias(PXCTX *ctx, uint32_t radio, const char *alias) AX_NOEXCEPT;

/* Alias of a TR-069 radio ("<wl>_alias"), radio: AX_TR069_RADIO_*. 6 for another radio. */
AX_API int Ax_GetWifiAlias(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Instance text of a wireless instance ("<wlan>_instance"), instance: AX_WIFI_INSTANCE_*. Posts
   "wifi_config_changed" on change. 6 for another instance. */
AX_API int Ax_SetWifiInstance(PXCTX *ctx, uint32_t instance, const char *text) AX_NOEXCEPT;

/* Instance text of a wireless instance ("<wlan>_instance"), instance: AX_WIFI_INSTANCE_*. 6 for another
   instance. */
AX_API int Ax_GetWifiInstance(PXCTX *ctx, uint32_t instance, char *buf, size_t size) AX_NOEXCEPT;

/* Beacon type of a TR-069 radio ("<wl>_beacon_type"), radio: AX_TR069_RADIO_*, type: AX_WIFI_BEACON_TYPE_*.
   Posts "wifi_config_changed" on change. 6 for another radio; 11 for another type. */
AX_API int Ax_SetWifiBeaconType(PXCTX *ctx, uint32_t radio, int type) AX_NOEXCEPT;

/* Beacon type of a radio, derived from its security mode ("<prefix>_security_mode"; the stored beacon type is
   not read): wep 'basic', wpa 'wpa', wpa2 '11i', the wpa mixed modes 'wpa_11i', any other 'none'; type:
   AX_WIFI_BEACON_TYPE_*. */
AX_API int Ax_GetWifiBeaconType(PXCTX *ctx, uint32_t radio, int *type) AX_NOEXCEPT;

/* Alias of TR-069 radio instance n ("wifi_radio_<n>_alias"). */
AX_API int Ax_SetWifiRadioAlias(PXCTX *ctx, int32_t n, const char *alias) AX_NOEXCEPT;

/* Alias of TR-069 radio instance n ("wifi_radio_<n>_alias"). */
AX_API int Ax_GetWifiRadioAlias(PXCTX *ctx, int32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* Alias of TR-069 SSID instance n ("wifi_ssid_<n>_alias"). */
AX_API int Ax_SetWifiSSIDAlias(PXCTX *ctx, int32_t n, const char *alias) AX_NOEXCEPT;

/* Alias of TR-069 SSID instance n ("wifi_ssid_<n>_alias"). */
AX_API int Ax_GetWifiSSIDAlias(PXCTX *ctx, int32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* Alias of TR-069 access point instance n ("wifi_ap_<n>_alias"). */
AX_API int Ax_SetWifiAPAlias(PXCTX *ctx, int32_t n, const char *alias) AX_NOEXCEPT;

/* Alias of TR-069 access point instance n ("wifi_ap_<n>_alias"). */
AX_API int Ax_GetWifiAPAlias(PXCTX *ctx, int32_t n, char *buf, size_t size) AX_NOEXCEPT;

/* SSID instance that access point instance n uses ("wifi_ap_<n>_ssid_reference"). */
AX_API int Ax_SetWiFiAPSSIDReference(PXCTX *ctx, int32_t n, int32_t ssid) AX_NOEXCEPT;

/* SSID instance that access point instance n uses ("wifi_ap_<n>_ssid_reference"). */
AX_API int Ax_GetWiFiAPSSIDReference(PXCTX *ctx, int32_t n, int32_t *ssid) AX_NOEXCEPT;

/* Regenerates "/tmp/output_wifi", "/tmp/output_eth" and "/tmp/cache_show_devices" with tools "wlan_report",
   "eth_report" and "show_devices" when "/tmp/ts_output_wifi" or any of them is more than 29 seconds old or
   missing. Always 0. */
AX_API int Ax_PrepareFindFrontendHostname(PXCTX *ctx) AX_NOEXCEPT;

/* The mesh node a station (hardware address, any case) reaches the network through: its node in
   "/tmp/output_wifi", or else in "/tmp/output_eth" ('master' is this node), and the node's device identifier
   from "/tmp/cache_show_devices"; both empty (cut to 255 characters) when unknown. No context. 6 for a null
   argument. */
AX_API int Ax_FindFrontendHostnameAndID(const char *mac, char name[256], char id[256]) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
