/* axmor: Zaziv Eridevi setup of new nodes and clients. */
#ifndef AXMOR_WIRELESS_MESH_SETUP_H
#define AXMOR_WIRELESS_MESH_SETUP_H

#include "axmor/core.h"
#include "axmor/wireless/security.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The smart-connect and Bluetooth setup services do the work; these functions hold what they exchange with
   the management programs. Event getters copy the event's text cut to the buffer and return 2 when it
   cannot be read; event setters post the caller's text and return 4 when the post fails. A key or event
   made from a PIN or device identifier that does not fit its 64-byte buffer (80 for "CONFIG-ME_<pin>") is
   refused with 11 and nothing is read, written or posted: a cut name would be another device's. */

/* Bands of the per-band credentials handed out in a setup ("smart_connect::<band>_ssid"). */
enum {
    AX_SMART_CONNECT_BAND_24GHZ = 0, /* "24GHz" */
    AX_SMART_CONNECT_BAND_5GHZ = 1,  /* "5GHz" */
    AX_SMART_CONNECT_BAND_6GHZ = 2   /* "6GHz" */
};

/* ---- Credentials, setup access points and smart mode ---- */

/* SSID handed out for a band ("smart_connect::<band>_ssid"), band: AX_SMART_CONNECT_BAND_*. Posts
   "smart_connect::WiFi_Changed" on change. 11 for another band. */
AX_API int Ax_SetSmartConnectWiFiSSID(PXCTX *ctx, int band, const char *ssid) AX_NOEXCEPT;

/* SSID handed out for a band ("smart_connect::<band>_ssid"), band: AX_SMART_CONNECT_BAND_*. 11 for another
   band. */
AX_API int Ax_GetSmartConnectWiFiSSID(PXCTX *ctx, int band, char *buf, size_t size) AX_NOEXCEPT;

/* Pass phrase handed out for a band ("smart_connect::<band>_passphrase"), band: AX_SMART_CONNECT_BAND_*.
   Never logged. Posts "smart_connect::WiFi_Changed" on change. 11 for another band. */
AX_API int Ax_SetSmartConnectWiFiPassphrase(PXCTX *ctx, int band, const char *passphrase) AX_NOEXCEPT;

/* Pass phrase handed out for a band ("smart_connect::<band>_passphrase"), band: AX_SMART_CONNECT_BAND_*. 11
   for another band. */
AX_API int Ax_GetSmartConnectWiFiPassphrase(PXCTX *ctx, int band, char *buf, size_t size) AX_NOEXCEPT;

/* Security mode handed out for a band ("smart_connect::<band>_security_mode"), band: AX_SMART_CONNECT_BAND_*,
   mode: AX_WIFI_SECURITY_MODE_*. Posts "smart_connect::WiFi_Changed" on change. 11 for another band or mode
   (nothing written). */
AX_API int Ax_SetSmartConnectWiFiSecurityMode(PXCTX *ctx, int band, int mode) AX_NOEXCEPT;

/* Security mode handed out for a band ("smart_connect::<band>_security_mode"), band: AX_SMART_CONNECT_BAND_*,
   mode: AX_WIFI_SECURITY_MODE_*, -1 for another word. 11 for another band. */
AX_API int Ax_GetSmartConnectWiFiSecurityMode(PXCTX *ctx, int band, int *mode) AX_NOEXCEPT;

/* SSID of the configured setup access point ("smart_connect::configured_vap_ssid"). */
AX_API int Ax_SetSmartConnectConfiguredSSID(PXCTX *ctx, const char *ssid) AX_NOEXCEPT;

/* SSID of the configured setup access point ("smart_connect::configured_vap_ssid"). */
AX_API int Ax_GetSmartConnectConfiguredSSID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Pass phrase of the configured setup access point ("smart_connect::configured_vap_passphrase"). Never
   logged. */
AX_API int Ax_SetSmartConnectConfiguredPassphrase(PXCTX *ctx, const char *passphrase) AX_NOEXCEPT;

/* Pass phrase of the configured setup access point ("smart_connect::configured_vap_passphrase"). */
AX_API int Ax_GetSmartConnectConfiguredPassphrase(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Login of the smart-connect service ("smart_connect::auth_login"). */
AX_API int Ax_SetSmartConnectAuthLogin(PXCTX *ctx, const char *login) AX_NOEXCEPT;

/* Login of the smart-connect service ("smart_connect::auth_login"). */
AX_API int Ax_GetSmartConnectAuthLogin(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Password of the smart-connect service ("smart_connect::auth_pass"). Never logged. */
AX_API int Ax_SetSmartConnectAuthPass(PXCTX *ctx, const char *password) AX_NOEXCEPT;

/* Password of the smart-connect service ("smart_connect::auth_pass"). */
AX_API int Ax_GetSmartConnectAuthPass(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* PIN of the device being set up ("smart_connect::client_pin"). */
AX_API int Ax_GetSmartConnectPIN(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* SSID of the setup access point ("smart_connect::setup_vap_ssid"). */
AX_API int Ax_GetSetupAP(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Smart mode of the node, 1 or 2 ("smart_mode::mode"). */
AX_API int Ax_GetSmartMode(PXCTX *ctx, int32_t *mode) AX_NOEXCEPT;

/* Smart mode limit ("smart_mode::ML"). */
AX_API int Ax_GetSmartModeLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Smart mode of the node ("smart_mode::mode", '1' or '2'). Mode 2, once stored, posts "node-mode-restart",
   "bridge-restart" or "lan-restart", "btsetup-update", "self_setup-start", whatever their outcome; a bridge
   ("bridge_mode" nonzero) restarts the bridge, others the LAN. 11 for another mode (nothing written). */
AX_API int Ax_SetSmartMode(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Handed-out credentials applied: true when event "smart_connect::WiFi_Changed_status" is empty or 'READY'. 2
   when it cannot be read. */
AX_API int Ax_IsSmartConnectWiFiReady(PXCTX *ctx, bool *ready) AX_NOEXCEPT;

/* Setup state of one device, event "smart_connect::status_<uuid>" ('setup_ready' once the server side
   accepted it). 8 when it cannot be read; 11 for an identifier too long. */
AX_API int Ax_GetSmartConnectSetupStatus(PXCTX *ctx, const char *uuid, char *buf, size_t size) AX_NOEXCEPT;

/* Last error of one device's setup, event "smart_connect::error_<uuid>". 8 when it cannot be read; 11 for an
   identifier too long. */
AX_API int Ax_GetSmartConnectSetupError(PXCTX *ctx, const char *uuid, char *buf, size_t size) AX_NOEXCEPT;

/* ---- Setup flows ---- */

/* Server side accepts a device by its PIN. With self_configure, a request waiting in event "CONFIG-ME_<pin>"
   (at most 59 characters) is handed to "/usr/sbin/pub_configure_self" as its one argument, never to a shell;
   whether it runs does not change the result. Stores "smart_connect::client_pin" (3 when refused). Posts
   "CONFIG-ME_<pin>" empty (clearing a handed-on request), "smart_connect::uuid_<pin>" = the identifier (no
   value without one), "smart_connect::status_<uuid>" = 'setup_ready' and "smart_connect::error_<uuid>" (for
   an identifier given), then "wifi_smart_connect_setup-run", "smart_connect::wifi_setupap_ready"; 4 at the
   first post that fails. 11 for a longer request (nothing run, written or posted). */
AX_API int Ax_SetSmartConnectServer(PXCTX *ctx, const char *pin, const char *uuid, int self_configure) AX_NOEXCEPT;

/* Client side starts without a readiness check: posts "smart_connect::setup_mode" ('wired' when wired is
   nonzero, else 'wireless'), stores the setup access point "smart_connect::setup_ap" when one is given,
   then posts "smartconnect_client-start". 4 or 3 at the first post or write that fails. */
AX_API int Ax_SetSmartConnectClient(PXCTX *ctx, int wired, const char *setup_ap) AX_NOEXCEPT;

/* Client side starts once event "smart_connect::setup_status" is 'READY': 2 when it cannot be read; 12 and a
   log line when it is not ready (nothing written). Posts "smart_connect::setup_mode" = 'wireless' and
   "smart_connect::setup_lasterror" empty. Stores "smart_connect::setup_ap" and "smart_connect::client_pin".
   Then posts "smartconnect_client-start". 4 or 3 at the first post or write that fails. */
AX_API int Ax_StartSmartConnectClient(PXCTX *ctx, const char *setup_ap, const char *pin) AX_NOEXCEPT;

/* Restarts the setup: posts "smart_connect::setup_status" = 'AUTH', then "forwarding-restart". 4 at the first
   post that fails. */
AX_API int Ax_SetSmartConnectSetupRestart(PXCTX *ctx) AX_NOEXCEPT;

/* ---- Setup state events ---- */

/* Overall setup state, event "smart_connect::setup_status" ('READY' when a client setup may start). 8 when it
   cannot be read. */
AX_API int Ax_GetSmartConnectStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Pre-setup on or off: posts "setup::presetup" = 'true' when presetup is nonzero, else 'false'. */
AX_API int Ax_SetSmartConnectPresetup(PXCTX *ctx, int presetup) AX_NOEXCEPT;

/* Last device seen in pre-setup, event "presetup::last_device_id". */
AX_API int Ax_GetPreSetupDeviceID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Last device seen in pre-setup: posts "presetup::last_device_id" with the text. */
AX_API int Ax_SetPreSetupDeviceID(PXCTX *ctx, const char *device) AX_NOEXCEPT;

/* Device being set up, event "smart_connect::current_device". */
AX_API int Ax_GetSmartConnectCurrentDevice(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Client to connect, event "smart_connect::connect_client". */
AX_API int Ax_GetSmartConnectConnectClient(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Client to connect: posts "smart_connect::connect_client" with the text, first with no value when the event
   already holds that text, so that its watcher sees a repeated request too. 12 when memory runs out. */
AX_API int Ax_SetSmartConnectConnectClient(PXCTX *ctx, const char *client) AX_NOEXCEPT;

/* Status of connecting the client, event "smart_connect::connect_client_status". */
AX_API int Ax_GetSmartConnectConnectClientStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of connecting the client: posts "smart_connect::connect_client_status" with the text. */
AX_API int Ax_SetSmartConnectConnectClientStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Time of connecting the client, event "smart_connect::connect_client_timestamp". */
AX_API int Ax_GetSmartConnectConnectClientTimestamp(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Time of connecting the client: posts "smart_connect::connect_client_timestamp" with the text. */
AX_API int Ax_SetSmartConnectConnectClientTimestamp(PXCTX *ctx, const char *timestamp) AX_NOEXCEPT;

/* Status of the site survey's result, event "smart_connect::get_survey_result_status". */
AX_API int Ax_GetSmartConnectGetSurveyResultStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of the site survey's result: posts "smart_connect::get_survey_result_status" with the text. */
AX_API int Ax_SetSmartConnectGetSurveyResultStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Starts a search for clients: posts "smart_connect::master_search_client" with no value. */
AX_API int Ax_SetSmartConnectSearchClient(PXCTX *ctx) AX_NOEXCEPT;

/* Status of the search for clients, event "smart_connect::master_search_client_status". */
AX_API int Ax_GetSmartConnectSearchClientStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of the search for clients: posts "smart_connect::master_search_client_status" with the text. */
AX_API int Ax_SetSmartConnectSearchClientStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Time of the search for clients, event "smart_connect::master_search_client_timestamp". */
AX_API int Ax_GetSmartConnectSearchClientTimestamp(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Time of the search for clients: posts "smart_connect::master_search_client_timestamp" with the text. */
AX_API int Ax_SetSmartConnectSearchClientTimestamp(PXCTX *ctx, const char *timestamp) AX_NOEXCEPT;

/* ---- Bluetooth setup steps ---- */

/* Status of the Bluetooth scan for a backhaul down slave, event "bt::scanbackhauldownslave_status". */
AX_API int Ax_GetBTScanBackhaulDownSlaveStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of the Bluetooth scan for a backhaul down slave: posts "bt::scanbackhauldownslave_status" with the
   text. */
AX_API int Ax_SetBTScanBackhaulDownSlaveStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Status of the Bluetooth disconnect, event "bt::disconnect_status". */
AX_API int Ax_GetBTDisconnectStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of the Bluetooth disconnect: posts "bt::disconnect_status" with the text. */
AX_API int Ax_SetBTDisconnectStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Status of the Bluetooth connect, event "bt::connect_status". */
AX_API int Ax_GetBTConnectStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of the Bluetooth connect: posts "bt::connect_status" with the text. */
AX_API int Ax_SetBTConnectStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Status of the Bluetooth scan for unconfigured devices, event "bt::scanunconfigured_status". */
AX_API int Ax_GetBTScanUnconfiguredStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of the Bluetooth scan for unconfigured devices: posts "bt::scanunconfigured_status" with the text. */
AX_API int Ax_SetBTScanUnconfiguredStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Status of asking a device's version over Bluetooth, event "btsmart_connect::getversioninfo_status". */
AX_API int Ax_GetBTGetVersionInfoStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of asking a device's version over Bluetooth: posts "btsmart_connect::getversioninfo_status" with the
   text. */
AX_API int Ax_SetBTGetVersionInfoStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Status of asking a slave's setup state over Bluetooth, event "btsmart_connect::getslavesetupstatus_status". */
AX_API int Ax_GetBTGetSlaveSetupStatusStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of asking a slave's setup state over Bluetooth: posts "btsmart_connect::getslavesetupstatus_status"
   with the text. */
AX_API int Ax_SetBTGetSlaveSetupStatusStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Status of starting the smart-connect client over Bluetooth, event
   "btsmart_connect::startsmartconnectclient_status". */
AX_API int Ax_GetBTStartSmartConnectClientStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of starting the smart-connect client over Bluetooth: posts
   "btsmart_connect::startsmartconnectclient_status" with the text. */
AX_API int Ax_SetBTStartSmartConnectClientStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Status of asking the smart-connect state over Bluetooth, event "btsmart_connect::getsmartconnectstatus_status". */
AX_API int Ax_GetBTGetSmartConnectStatusStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of asking the smart-connect state over Bluetooth: posts "btsmart_connect::getsmartconnectstatus_status"
   with the text. */
AX_API int Ax_SetBTGetSmartConnectStatusStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

/* Status of asking the smart-connect PIN over Bluetooth, event "btsmart_connect::getsmartconnectpin_status". */
AX_API int Ax_GetBTGetSmartConnectPINStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of asking the smart-connect PIN over Bluetooth: posts "btsmart_connect::getsmartconnectpin_status"
   with the text. */
AX_API int Ax_SetBTGetSmartConnectPINStatus(PXCTX *ctx, const char *status) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
