/* axmor: the router as a wireless client of another access point, bridging its LAN to it. */
#ifndef AXMOR_WIRELESS_BRIDGE_CLIENT_H
#define AXMOR_WIRELESS_BRIDGE_CLIENT_H

#include "axmor/core.h"
#include "axmor/wireless/basic.h"
#include "axmor/wireless/security.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The bridge service applies every stored change on "wifi_bridge_config_changed". Everything that touches the
   driver is done by the script "/etc/init.d/service_wifi/wifi_bridge_api.sh" with a sub-command word; a
   query whose script cannot be started returns 12, one that prints nothing 2, and leaves its out value. */

/* Bands of the upstream network ("wifi_bridge::radio"). */
enum {
    AX_WIFI_BRIDGE_BAND_2_4GHZ = 0, /* "2.4GHz" */
    AX_WIFI_BRIDGE_BAND_5GHZ = 1    /* "5GHz" */
};

/* Bands a scanned network is seen on. */
enum {
    AX_WIFI_BRIDGE_SCAN_BAND_2_4GHZ = 0, /* "2.4GHz" */
    AX_WIFI_BRIDGE_SCAN_BAND_5GHZ = 1,   /* "5GHz" */
    AX_WIFI_BRIDGE_SCAN_BAND_6GHZ = 2    /* "6GHz" */
};

/* States of the bridge connection (event "wifi_bridge_conn_status"; empty reads as idle). */
enum {
    AX_WIFI_BRIDGE_CONN_STATUS_IDLE = 0,       /* "idle" */
    AX_WIFI_BRIDGE_CONN_STATUS_CONNECTING = 1, /* "connecting" */
    AX_WIFI_BRIDGE_CONN_STATUS_SUCCESS = 2,    /* "success" */
    AX_WIFI_BRIDGE_CONN_STATUS_FAILED = 3      /* "failed" */
};

/* A network the radio sees, or the one to check a connection to. The texts are NUL-terminated within their
   fields. band: AX_WIFI_BRIDGE_SCAN_BAND_*, security: AX_WIFI_SECURITY_MODE_*, -1 for a word the scan could
   not map; third_field is the third field of the script's line as a number. */
typedef struct AxWiFiBridgeNetwork {
    char ssid[33];
    char bssid[32];
    char passphrase[67]; /* not filled by the scan: given for a connection check */
    int32_t band;
    int32_t third_field;
    int32_t security;
} AxWiFiBridgeNetwork;

/* SSID of the upstream network ("wifi_bridge::ssid"). Posts "wifi_bridge_config_changed" on change. */
AX_API int Ax_SetWiFiBridgeSSID(PXCTX *ctx, const char *ssid) AX_NOEXCEPT;

/* SSID of the upstream network ("wifi_bridge::ssid"). */
AX_API int Ax_GetWiFiBridgeSSID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* SSID of the network the bridge connects to ("wifi_bridge::ssid"). */
AX_API int Ax_GetWiFiBridgeConnSSID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* BSSID of the upstream access point ("wifi_bridge::bssid"). Posts "wifi_bridge_config_changed" on change. */
AX_API int Ax_SetWiFiBridgeBSSID(PXCTX *ctx, const char *bssid) AX_NOEXCEPT;

/* BSSID of the upstream access point ("wifi_bridge::bssid"). */
AX_API int Ax_GetWiFiBridgeBSSID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* BSSID of the access point the bridge connects to ("wifi_bridge::bssid"). */
AX_API int Ax_GetWiFiBridgeConnBSSID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Pass phrase of the upstream network ("wifi_bridge::passphrase"). Never logged. Posts
   "wifi_bridge_config_changed" on change. */
AX_API int Ax_SetWiFiBridgePassphrase(PXCTX *ctx, const char *passphrase) AX_NOEXCEPT;

/* Pass phrase of the upstream network ("wifi_bridge::passphrase"). */
AX_API int Ax_GetWiFiBridgePassphrase(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* User name of enterprise security ("wifi_bridge::username"). Posts "wifi_bridge_config_changed" on change. */
AX_API int Ax_SetWiFiBridgeUsername(PXCTX *ctx, const char *username) AX_NOEXCEPT;

/* User name of enterprise security ("wifi_bridge::username"). */
AX_API int Ax_GetWiFiBridgeUsername(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Security of the upstream network ("wifi_bridge::security_mode"), mode: AX_WIFI_SECURITY_MODE_*. Posts
   "wifi_bridge_config_changed" on change. 11 for another value (nothing written). */
AX_API int Ax_SetWiFiBridgeSecurityType(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Security of the upstream network ("wifi_bridge::security_mode"), mode: AX_WIFI_SECURITY_MODE_*, -1 unknown. */
AX_API int Ax_GetWiFiBridgeSecurityType(PXCTX *ctx, int *mode) AX_NOEXCEPT;

/* Band of the upstream network ("wifi_bridge::radio"), band: AX_WIFI_BRIDGE_BAND_*. Posts
   "wifi_bridge_config_changed" on change. 11 for another value (nothing written). */
AX_API int Ax_SetWiFiBridgeDevice(PXCTX *ctx, int band) AX_NOEXCEPT;

/* Band of the upstream network ("wifi_bridge::radio"), band: AX_WIFI_BRIDGE_BAND_*, -1 unknown. */
AX_API int Ax_GetWiFiBridgeDevice(PXCTX *ctx, int *band) AX_NOEXCEPT;

/* Band the bridge connects on ("wifi_bridge::radio"), band: AX_WIFI_BRIDGE_BAND_*, -1 unknown. */
AX_API int Ax_GetWiFiBridgeConnDevice(PXCTX *ctx, int *band) AX_NOEXCEPT;

/* Bridge mode ("wifi_bridge::mode"). Posts "wifi_bridge_config_changed" on change. */
AX_API int Ax_SetWiFiBridgeMode(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Bridge mode ("wifi_bridge::mode"), stored without any event. */
AX_API int Ax_SetWiFiBridgeMode_WO_Event(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Bridge mode ("wifi_bridge::mode"). */
AX_API int Ax_GetWiFiBridgeMode(PXCTX *ctx, int32_t *mode) AX_NOEXCEPT;

/* Security modes the bridge can use on a radio ("wifi_bridge::<prefix>_supported_sec_types", words separated
   by spaces), modes: AX_WIFI_SECURITY_MODE_*, -1 for a word that is no mode. *count: the array's room in, the
   number stored out. */
AX_API int Ax_GetWiFiBridgeSupportedSecTypes(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) AX_NOEXCEPT;

/* State of the bridge connection, from event "wifi_bridge_conn_status", state: AX_WIFI_BRIDGE_CONN_STATUS_*,
   -1 unknown. 8 when the event cannot be read. */
AX_API int Ax_GetWiFiBridgeConnStatus(PXCTX *ctx, int *state) AX_NOEXCEPT;

/* Networks the radio of a band sees (script "/etc/init.d/service_wifi/wifi_bridge_api.sh get_wireless_networks
   <band>"), band: AX_WIFI_BRIDGE_BAND_*. *count: the array's room in (all of it zeroed), the number of
   networks out, at most 100; a line the script prints malformed ends the list. 11 for another band or a
   negative count (nothing touched); 2 when the script cannot be started. */
AX_API int Ax_GetWiFiBridgeWirelessNetworks(PXCTX *ctx, int band, AxWiFiBridgeNetwork *networks,
                                            int32_t *count) AX_NOEXCEPT;

/* Starts a check of the connection to a network in the background and returns at once (script
   "/etc/init.d/service_wifi/wifi_bridge_api.sh check_connection <ssid> <security> <band> <passphrase>", the
   network's security as an AX_WIFI_SECURITY_MODE_* and its band as an AX_WIFI_BRIDGE_BAND_*); the bridge
   service reports the outcome later (Ax_GetWiFiBridgeConnStatus). 11 for a security or band outside its
   table; 12 when the script cannot be started. */
AX_API int Ax_InitWiFiBridgeConnection(PXCTX *ctx, const AxWiFiBridgeNetwork *network) AX_NOEXCEPT;

/* Signal strength of the bridge connection (script "/etc/init.d/service_wifi/wifi_bridge_api.sh
   get_conn_signal_strength"). */
AX_API int Ax_GetWiFiBridgeConnSignalStrength(PXCTX *ctx, int32_t *strength) AX_NOEXCEPT;

/* Channel of the bridge connection (script "/etc/init.d/service_wifi/wifi_bridge_api.sh get_conn_channel"). */
AX_API int Ax_GetWiFiBridgeConnChannel(PXCTX *ctx, int32_t *channel) AX_NOEXCEPT;

/* Channel width of the bridge connection (script "/etc/init.d/service_wifi/wifi_bridge_api.sh
   get_conn_channel_width"), width: AX_WIFI_CHANNEL_WIDTH_*, -1 unknown. */
AX_API int Ax_GetWiFiBridgeConnChannelWidth(PXCTX *ctx, int *width) AX_NOEXCEPT;

/* Network mode of the bridge connection (script "/etc/init.d/service_wifi/wifi_bridge_api.sh
   get_conn_network_mode"), mode: AX_WIFI_NETWORK_MODE_*, -1 unknown. */
AX_API int Ax_GetWiFiBridgeConnNetworkMode(PXCTX *ctx, int *mode) AX_NOEXCEPT;

/* Whether the bridge is connected: 1 when the answer of script "/etc/init.d/service_wifi/wifi_bridge_api.sh
   is_connected" starts with 'yes', else 0. */
AX_API int Ax_GetWiFiBridgeIsConnected(PXCTX *ctx, bool *connected) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
