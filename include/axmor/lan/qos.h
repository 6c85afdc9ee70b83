/* axmor: quality of service on the WAN link. */
#ifndef AXMOR_LAN_QOS_H
#define AXMOR_LAN_QOS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Priorities of devices, application port ranges and switch ports. */
enum {
    AX_QOS_PRIORITY_NORMAL = 0, /* "$NORMAL" */
    AX_QOS_PRIORITY_LOW = 1,    /* "$LOW" */
    AX_QOS_PRIORITY_MEDIUM = 2, /* "$MEDIUM" */
    AX_QOS_PRIORITY_HIGH = 3    /* "$HIGH" */
};

/* Traffic types of devices and applications. */
enum {
    AX_QOS_TYPE_VOICE = 0, /* "voice" */
    AX_QOS_TYPE_VIDEO = 1, /* "video" */
    AX_QOS_TYPE_BK = 2,    /* "bk": background */
    AX_QOS_TYPE_BE = 3     /* "be": best effort */
};

/* Protocols of application port ranges. */
enum {
    AX_QOS_PROTOCOL_UDP = 0, /* "udp" */
    AX_QOS_PROTOCOL_TCP = 1, /* "tcp" */
    AX_QOS_PROTOCOL_BOTH = 2 /* "both" */
};

/* ---- The link and its switches ---- */

/* QoS on ("qos_enable" greater than 0). *enabled is written also when the read fails (then false). */
AX_API int Ax_GetQoSIsEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* QoS on when greater than 0 ("qos_enable"). Posts "qos-restart" on change. 11 above 2147483647. */
AX_API int Ax_SetQoSIsEnabled(PXCTX *ctx, uint32_t enabled) AX_NOEXCEPT;

/* Automatic prioritization on ("qos_auto_prioritize_enable" greater than 0). *enabled is written also when the
   read fails (then false). */
AX_API int Ax_GetQoSAutoPrioritizingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Automatic prioritization on when not 0 ("qos_auto_prioritize_enable"). Posts "qos_auto_prioritize-start"
   for a value other than 0, "qos_auto_prioritize-stop" for 0, on change. 11 above 2147483647. */
AX_API int Ax_SetQoSAutoPrioritizingEnabled(PXCTX *ctx, uint32_t enabled) AX_NOEXCEPT;

/* Time of the last automatic prioritization in seconds ("qos_auto_prioritize_timestamp"). *timestamp is
   written also when the read fails (then 0). */
AX_API int Ax_GetQoSAutoPrioritizeTimestamp(PXCTX *ctx, int32_t *timestamp) AX_NOEXCEPT;

/* Time of the last automatic prioritization in seconds ("qos_auto_prioritize_timestamp"), without an event. */
AX_API int Ax_SetQoSAutoPrioritizeTimestamp(PXCTX *ctx, int32_t timestamp) AX_NOEXCEPT;

/* Download speed of the WAN link ("wan_download_speed"). */
AX_API int Ax_GetQoSWanDownloadSpeed(PXCTX *ctx, double *speed) AX_NOEXCEPT;

/* Download speed of the WAN link ("wan_download_speed", six decimals, 0 as '0'). Posts "qos-restart" on
   change. 11 for a non-finite speed, or one whose text would be longer than the 31 characters it is read back
   with. */
AX_API int Ax_SetQoSWanDownloadSpeed(PXCTX *ctx, double speed) AX_NOEXCEPT;

/* Upload speed of the WAN link ("wan_upload_speed"). */
AX_API int Ax_GetQoSWanUploadSpeed(PXCTX *ctx, double *speed) AX_NOEXCEPT;

/* Upload speed of the WAN link ("wan_upload_speed", six decimals, 0 as '0'). Posts "qos-restart" on
   change. 11 for a non-finite speed, or one whose text would be longer than the 31 characters it is read back
   with. */
AX_API int Ax_SetQoSWanUploadSpeed(PXCTX *ctx, double speed) AX_NOEXCEPT;

/* Unit of the upload speed, 1 or 2 ("wan_upload_speed_unit"). */
AX_API int Ax_GetQoSWanUploadSpeedUnit(PXCTX *ctx, int32_t *unit) AX_NOEXCEPT;

/* Unit of the upload speed ("wan_upload_speed_unit"). Posts "qos-restart" on change. 11 for a unit other than
   1 or 2. */
AX_API int Ax_SetQoSWanUploadSpeedUnit(PXCTX *ctx, int32_t unit) AX_NOEXCEPT;

/* Priority of a switch port ("QoSEthernetPort_<port>"), priority: AX_QOS_PRIORITY_*, NORMAL when none is
   stored, all bits set for another word. 10 for a negative port. */
AX_API int Ax_GetQoSSwitchPortPriority(PXCTX *ctx, int32_t port, uint32_t *priority) AX_NOEXCEPT;

/* Priority of a switch port ("QoSEthernetPort_<port>"), priority: AX_QOS_PRIORITY_*. Posts "qos-restart" on
   change. 10 for a negative port, 11 for another value. */
AX_API int Ax_SetQoSSwitchPortPriority(PXCTX *ctx, int32_t port, int priority) AX_NOEXCEPT;

/* Wireless acknowledgements on ("wl_no_acknowledgement", stored inverted: any text but 'enabled' means on).
   *enabled is written also when the read fails (then true). */
AX_API int Ax_GetQoSWirelessAckEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Wireless acknowledgements on ("wl_no_acknowledgement", stored inverted: true stores 'disabled'). Posts
   "wifi_config_changed" on change. */
AX_API int Ax_SetQoSWirelessAckEnabled(PXCTX *ctx, bool enabled) AX_NOEXCEPT;

/* WMM support on ("wl_wmm_support": any text but 'disabled', in any case, means on). *enabled is written also
   when the read fails (then true). */
AX_API int Ax_GetQoSWMMEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* WMM support on ("wl_wmm_support", 'enabled' or 'disabled'). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetQoSWMMEnabled(PXCTX *ctx, bool enabled) AX_NOEXCEPT;

/* ---- Prioritized devices and applications ---- */

/* Device n keeps its fields under the namespace that "QoSMacAddr_<n>" names, application n under the one
   "QoSUserDefinedPolicy_<n>" names; a setter stores "qos_dev_<n>" or "qos_app_<n>" there when it is empty.
   Fields are read and written at any number, also above the count; number 0 gives 10, a getter gives 2 for a
   number that names no namespace. */

/* Number of prioritized devices ("QoSMacAddrCount"). */
AX_API int Ax_GetQoSDeviceCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of prioritized devices ("QoSMacAddrCount"). Lowering it removes, for each device above it,
   "QoSMacAddr_<n>", then "qos_dev_<n>::name", "qos_dev_<n>::type", "qos_dev_<n>::class", "qos_dev_<n>::mac"
   and "qos_dev_<n>::auto_assigned". Posts "qos-restart" on each change. 11 above 1000. */
AX_API int Ax_SetQoSDeviceCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Name of device dev ("qos_dev_<n>::name"). */
AX_API int Ax_GetQoSDeviceName(PXCTX *ctx, uint32_t dev, char *buf, size_t size) AX_NOEXCEPT;

/* Name of device dev ("qos_dev_<n>::name", "QoSMacAddr_<n>"). Posts "qos-restart" on change. */
AX_API int Ax_SetQoSDeviceName(PXCTX *ctx, uint32_t dev, const char *name) AX_NOEXCEPT;

/* Hardware address of device dev ("qos_dev_<n>::mac"). */
AX_API int Ax_GetQoSDeviceMacAddress(PXCTX *ctx, uint32_t dev, char *buf, size_t size) AX_NOEXCEPT;

/* Hardware address of device dev ("qos_dev_<n>::mac", "QoSMacAddr_<n>"). Posts "qos-restart" on change. */
AX_API int Ax_SetQoSDeviceMacAddress(PXCTX *ctx, uint32_t dev, const char *mac) AX_NOEXCEPT;

/* Traffic type of device dev ("qos_dev_<n>::type"), type: AX_QOS_TYPE_*, all bits set for another word. */
AX_API int Ax_GetQoSDeviceType(PXCTX *ctx, uint32_t dev, uint32_t *type) AX_NOEXCEPT;

/* Traffic type of device dev ("qos_dev_<n>::type", "QoSMacAddr_<n>"), type: AX_QOS_TYPE_*. Posts
   "qos-restart" on change. 11 for another value. */
AX_API int Ax_SetQoSDeviceType(PXCTX *ctx, uint32_t dev, int type) AX_NOEXCEPT;

/* Priority of device dev ("qos_dev_<n>::class"), priority: AX_QOS_PRIORITY_*, all bits set for another word. */
AX_API int Ax_GetQoSDeviceClass(PXCTX *ctx, uint32_t dev, uint32_t *priority) AX_NOEXCEPT;

/* Priority of device dev ("qos_dev_<n>::class", "QoSMacAddr_<n>"), priority: AX_QOS_PRIORITY_*. Posts
   "qos-restart" on change. 11 for another value. */
AX_API int Ax_SetQoSDeviceClass(PXCTX *ctx, uint32_t dev, int priority) AX_NOEXCEPT;

/* Device dev was prioritized automatically ("qos_dev_<n>::auto_assigned" greater than 0). */
AX_API int Ax_GetQoSDeviceAutoAssigned(PXCTX *ctx, uint32_t dev, bool *assigned) AX_NOEXCEPT;

/* Device dev was prioritized automatically when greater than 0 ("qos_dev_<n>::auto_assigned",
   "QoSMacAddr_<n>"). Posts "qos-restart" on change. */
AX_API int Ax_SetQoSDeviceAutoAssigned(PXCTX *ctx, uint32_t dev, int32_t assigned) AX_NOEXCEPT;

/* Number of prioritized applications ("QoSUserDefinedPolicyCount"). */
AX_API int Ax_GetQoSApplicationCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of prioritized applications ("QoSUserDefinedPolicyCount"). Lowering it removes, for each
   application above it, its port ranges ("qos_app_<n>::protocol_<k>", "qos_app_<n>::port_range_<k>",
   "qos_app_<n>::class_<k>" for k from 1 to "qos_app_<n>::portrange_count"), then "qos_app_<n>::portrange_count",
   "qos_app_<n>::type", "qos_app_<n>::name", "qos_app_<n>::auto_assigned" and "QoSUserDefinedPolicy_<n>".
   Posts "qos-restart" on each change. 11 above 1000. */
AX_API int Ax_SetQoSApplicationCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Name of application app ("qos_app_<n>::name"). */
AX_API int Ax_GetQoSApplicationName(PXCTX *ctx, uint32_t app, char *buf, size_t size) AX_NOEXCEPT;

/* Name of application app ("qos_app_<n>::name", "QoSUserDefinedPolicy_<n>"), without an event. */
AX_API int Ax_SetQoSApplicationName(PXCTX *ctx, uint32_t app, const char *name) AX_NOEXCEPT;

/* Traffic type of application app ("qos_app_<n>::type"), type: AX_QOS_TYPE_*, all bits set for another word. */
AX_API int Ax_GetQoSApplicationType(PXCTX *ctx, uint32_t app, uint32_t *type) AX_NOEXCEPT;

/* Traffic type of application app ("qos_app_<n>::type", "QoSUserDefinedPolicy_<n>"), type: AX_QOS_TYPE_*.
   Posts "qos-restart" on change. 11 for another value. */
AX_API int Ax_SetQoSApplicationType(PXCTX *ctx, uint32_t app, int type) AX_NOEXCEPT;

/* Application app was prioritized automatically ("qos_app_<n>::auto_assigned" greater than 0). */
AX_API int Ax_GetQoSAppAutoAssigned(PXCTX *ctx, uint32_t app, bool *assigned) AX_NOEXCEPT;

/* Application app was prioritized automatically when greater than 0 ("qos_app_<n>::auto_assigned",
   "QoSUserDefinedPolicy_<n>"). Posts "qos-restart" on change. */
AX_API int Ax_SetQoSAppAutoAssigned(PXCTX *ctx, uint32_t app, int32_t assigned) AX_NOEXCEPT;

/* Number of port ranges of application app ("qos_app_<n>::portrange_count"). */
AX_API int Ax_GetQoSPortRangeCount(PXCTX *ctx, uint32_t app, uint32_t *count) AX_NOEXCEPT;

/* Number of port ranges of application app ("qos_app_<n>::portrange_count", "QoSUserDefinedPolicy_<n>").
   Lowering it removes "qos_app_<n>::protocol_<k>", "qos_app_<n>::port_range_<k>" and "qos_app_<n>::class_<k>"
   of each range above it. Posts "qos-restart" on each change. 11 above 1000. */
AX_API int Ax_SetQoSPortRangeCount(PXCTX *ctx, uint32_t app, uint32_t count) AX_NOEXCEPT;

/* Priority of port range k of application app ("qos_app_<n>::class_<k>"), priority: AX_QOS_PRIORITY_*, all
   bits set for another word. 10 for k below 1. */
AX_API int Ax_GetQoSApplicationClass(PXCTX *ctx, uint32_t app, int32_t k, uint32_t *priority) AX_NOEXCEPT;

/* Priority of port range k of application app ("qos_app_<n>::class_<k>", "QoSUserDefinedPolicy_<n>"),
   priority: AX_QOS_PRIORITY_*. Posts "qos-restart" on change. 10 for k below 1, 11 for another value. */
AX_API int Ax_SetQoSApplicationClass(PXCTX *ctx, uint32_t app, int32_t k, int priority) AX_NOEXCEPT;

/* Protocol of port range k of application app ("qos_app_<n>::protocol_<k>"), protocol: AX_QOS_PROTOCOL_*,
   all bits set for another word. 10 for k below 1. */
AX_API int Ax_GetQoSApplicationProtocol(PXCTX *ctx, uint32_t app, int32_t k, uint32_t *protocol) AX_NOEXCEPT;

/* Protocol of port range k of application app ("qos_app_<n>::protocol_<k>", "QoSUserDefinedPolicy_<n>"),
   protocol: AX_QOS_PROTOCOL_*. Posts "qos-restart" on change. 10 for k below 1, 11 for another value. */
AX_API int Ax_SetQoSApplicationProtocol(PXCTX *ctx, uint32_t app, int32_t k, int protocol) AX_NOEXCEPT;

/* Ports of port range k of application app ("qos_app_<n>::port_range_<k>", 'first last', or one port alone:
   then last is first); both stay as they were when the text holds no number. 10 for k below 1. */
AX_API int Ax_GetQoSApplicationPortRange(PXCTX *ctx, uint32_t app, int32_t k, int32_t *first,
                                         int32_t *last) AX_NOEXCEPT;

/* Ports of port range k of application app ("qos_app_<n>::port_range_<k>", "QoSUserDefinedPolicy_<n>"; one
   port alone when first equals last). Posts "qos-restart" on change. 10 for k below 1. */
AX_API int Ax_SetQoSApplicationPortRange(PXCTX *ctx, uint32_t app, int32_t k, int32_t first,
                                         int32_t last) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
