/* axmor: node and client steering, pre-authorized devices and automatic onboarding of mesh nodes. */
#ifndef AXMOR_WIRELESS_ONBOARDING_H
#define AXMOR_WIRELESS_ONBOARDING_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Internet state seen by the mesh (event "icc_internet_state"; an empty value is down). */
enum {
    AX_ICC_INTERNET_STATE_UP = 0,  /* "up" */
    AX_ICC_INTERNET_STATE_DOWN = 1 /* "down" */
};

/* One device of the pre-authorized device list: its identifying text, at most 63 characters. */
typedef struct AxPreauthorizedDevice {
    char device[64];
} AxPreauthorizedDevice;

/* The pre-authorized device list is "smart_connect::preauth_device_<n>" for n from 1 to
   "smart_connect::preauth_device_count" (an empty or absent count, or one below 0, is an empty list; at most
   1000 devices are read). Its functions take a device's text, 1 to 63 characters: another one is refused with
   11 and touches nothing. A device is found by its whole text. */

/* Node steering of the mesh ("kaleth::node_steer_enabled", decimal). Posts "kaleth-restart" on change. */
AX_API int Ax_SetNodeSteeringEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Node steering of the mesh ("kaleth::node_steer_enabled"): nonzero is true. */
AX_API int Ax_GetNodeSteeringEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Client steering of the mesh ("kaleth::client_steer_enabled", decimal). Posts "kaleth-restart" on change. */
AX_API int Ax_SetClientSteeringEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Client steering of the mesh ("kaleth::client_steer_enabled"): nonzero is true. */
AX_API int Ax_GetClientSteeringEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* The pre-authorized devices in list order ("smart_connect::preauth_device_count",
   "smart_connect::preauth_device_<n>"), each cut to 63 characters. *count: the array's room in, the number
   stored out; left as it was when a read fails (the devices before it are stored). */
AX_API int Ax_GetPreauthorizedDevices(PXCTX *ctx, AxPreauthorizedDevice *devices, int32_t *count) AX_NOEXCEPT;

/* Adds a device at the end of the list ("smart_connect::preauth_device_<n>", then
   "smart_connect::preauth_device_count"); a device already in it changes nothing. Posts
   "preauth_devices_changed" once the device is counted. 10 when the list holds 1000 devices. */
AX_API int Ax_AddPreauthorizedDevice(PXCTX *ctx, const char *device) AX_NOEXCEPT;

/* Error report of the onboarding of a pre-authorized device: posts "onboard_preauth_device-errinfo_<n>" with
   the value, n the device's place in the list ("smart_connect::preauth_device_count",
   "smart_connect::preauth_device_<n>"); nothing for a device not in the list (0). 2 when the list cannot be
   read. */
AX_API int Ax_SetOnboardPreauthDeviceErrorInfo(PXCTX *ctx, const char *device, const char *value) AX_NOEXCEPT;

/* Error report of the onboarding of a pre-authorized device (event "onboard_preauth_device-errinfo_<n>", n its
   place in the list: "smart_connect::preauth_device_count", "smart_connect::preauth_device_<n>"). 10 for a
   device not in the list; 2 when the list or the event cannot be read. */
AX_API int Ax_GetOnboardPreauthDeviceErrorInfo(PXCTX *ctx, const char *device, char *buf, size_t size) AX_NOEXCEPT;

/* Error report of the wireless pre-authorization: posts "onboard_wifi_preauth-errinfo" with the value. */
AX_API int Ax_SetOnboardWiFiPreauthErrorInfo(PXCTX *ctx, const char *value) AX_NOEXCEPT;

/* Error report of the wireless pre-authorization (event "onboard_wifi_preauth-errinfo"). */
AX_API int Ax_GetOnboardWiFiPreauthErrorInfo(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Time of the last wireless pre-authorization, a text of the caller's: posts "onboard_wifi_preauth-timestamp"
   with the value. */
AX_API int Ax_SetOnboardWiFiPreauthTimestamp(PXCTX *ctx, const char *value) AX_NOEXCEPT;

/* Time of the last wireless pre-authorization (event "onboard_wifi_preauth-timestamp"). */
AX_API int Ax_GetOnboardWiFiPreauthTimestamp(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status of the wireless pre-authorization: posts "onboard_wifi_preauth-status" with the value. */
AX_API int Ax_SetOnboardWiFiPreauthStatus(PXCTX *ctx, const char *value) AX_NOEXCEPT;

/* Status of the wireless pre-authorization (event "onboard_wifi_preauth-status"). */
AX_API int Ax_GetOnboardWiFiPreauthStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Bluetooth automatic onboarding running: true when event "bt_auto_onboard::status" is 'running'. 2 when the
   event cannot be read. */
AX_API int Ax_GetBluetoothAutoOnboardingStatus(PXCTX *ctx, bool *running) AX_NOEXCEPT;

/* Starts Bluetooth automatic onboarding: posts "bt_auto_onboard::start" with no value. */
AX_API int Ax_StartBluetoothAutoOnboarding(PXCTX *ctx) AX_NOEXCEPT;

/* Bluetooth automatic onboarding allowed ("auto_onboarding::bt_enabled", decimal). */
AX_API int Ax_SetBluetoothAutoOnboardingEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Bluetooth automatic onboarding allowed ("auto_onboarding::bt_enabled"): nonzero is true. */
AX_API int Ax_GetBluetoothAutoOnboardingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Wired automatic onboarding allowed ("auto_onboarding::wired_enabled", decimal). */
AX_API int Ax_SetWiredAutoOnboardingEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Wired automatic onboarding allowed ("auto_onboarding::wired_enabled"): nonzero is true. */
AX_API int Ax_GetWiredAutoOnboardingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Last backhaul refresh error of a mesh node (event "backhaul::refresh_error_<node>"). 11 for a node
   identifier of more than 39 characters (its event name would not fit 63). */
AX_API int Ax_GetSlaveBackhaulRefreshError(PXCTX *ctx, const char *node, char *buf, size_t size) AX_NOEXCEPT;

/* Requests a site survey: posts "wifi_client_site_survey" with the value. */
AX_API int Ax_SetWiFiClientSiteSurvey(PXCTX *ctx, const char *value) AX_NOEXCEPT;

/* File name prefix of the subscriber data ("subscriber::file_prefix"). */
AX_API int Ax_GetSubscriberFilePrefix(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Internet state seen by the mesh (event "icc_internet_state"), state: AX_ICC_INTERNET_STATE_*, down for an
   empty value, -1 another word. 2 when the event cannot be read. */
AX_API int Ax_GetICCInternetState(PXCTX *ctx, int *state) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
