/* axmor: parental controls. */
#ifndef AXMOR_LAN_PARENTAL_CONTROLS_H
#define AXMOR_LAN_PARENTAL_CONTROLS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Policies are numbered from 1 up to "parental_control_policy_count". Policy n keeps its fields in the
   namespace that "parental_control_policy_<n>" names; the first write to a policy stores "pcp_<n>" there.
   Field getters and setters take any policy number, also one above the count: a getter gives 2 for a policy
   that has no namespace yet, a setter creates it. Policy 0 gives 10. The blocked devices, URLs and ports and
   the schedules are items numbered from 1 (k below 1 gives 10), whose counts are fields of their own.
   "guardian-configured" is followed by the packet accelerator's restart and "firewall-restart". */

/* Feature switch ("parental_control_enabled"), nonzero is on. */
AX_API int Ax_GetParentalControlsEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Feature switch ("parental_control_enabled"), stored as the number given. Posts "guardian-configured" on
   change. */
AX_API int Ax_SetParentalControlsEnabled(PXCTX *ctx, uint32_t enabled) AX_NOEXCEPT;

/* Number of policies ("parental_control_policy_count"). */
AX_API int Ax_GetParentalControlPolicyCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Number of policies ("parental_control_policy_count"). Lowering it first clears every policy above the new
   count, in ascending order, as Ax_ClearParentalControlsByIndex does (when the old count cannot be read,
   nothing is cleared). Posts "guardian-configured" on change. 11 above 1000 (nothing changed). */
AX_API int Ax_SetParentalControlPolicyCount(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Number of policies ("parental_control_policy_count"), written without clearing any policy. Posts
   "guardian-configured" on change. 11 above 1000. */
AX_API int Ax_SetParentalControlPolicyCountNoClear(PXCTX *ctx, uint32_t count) AX_NOEXCEPT;

/* Most policies: "parental_control_maxpolicynumber" less "parental_control_firstaccesspolicynumber" plus 1. */
AX_API int Ax_GetParentalControlMaxRules(PXCTX *ctx, uint32_t *max) AX_NOEXCEPT;

/* Most blocked URLs per policy ("parental_control_maxblockedurlarray"). */
AX_API int Ax_GetParentalControlMaxBlockedURLs(PXCTX *ctx, uint32_t *max) AX_NOEXCEPT;

/* Longest blocked URL ("parental_control_maxblockedurlstring"). */
AX_API int Ax_GetParentalControlMaxBlockedURLLength(PXCTX *ctx, uint32_t *max) AX_NOEXCEPT;

/* Most blocked devices per policy ("parental_control_maxapplieddevicelist"). */
AX_API int Ax_GetParentalControlMaxAppliedDevices(PXCTX *ctx, uint32_t *max) AX_NOEXCEPT;

/* Longest policy name ("parental_control_maxpolicyname"). */
AX_API int Ax_GetParentalControlMaxPolicyNameLength(PXCTX *ctx, uint32_t *max) AX_NOEXCEPT;

/* Name of a policy ("pcp_<n>::name"). */
AX_API int Ax_GetParentalControlPolicyName(PXCTX *ctx, uint32_t policy, char *buf, size_t size) AX_NOEXCEPT;

/* Name of a policy ("pcp_<n>::name"). Posts "guardian-configured" on change. */
AX_API int Ax_SetParentalControlPolicyName(PXCTX *ctx, uint32_t policy, const char *name) AX_NOEXCEPT;

/* Alias of a policy ("pcp_<n>::alias"). */
AX_API int Ax_GetParentalControlPolicyAlias(PXCTX *ctx, uint32_t policy, char *buf, size_t size) AX_NOEXCEPT;

/* Alias of a policy ("pcp_<n>::alias"), no event. */
AX_API int Ax_SetParentalControlPolicyAlias(PXCTX *ctx, uint32_t policy, const char *alias) AX_NOEXCEPT;

/* Number of a policy ("pcp_<n>::number"). */
AX_API int Ax_GetParentalControlPolicyNumber(PXCTX *ctx, uint32_t policy, int32_t *number) AX_NOEXCEPT;

/* Number of a policy ("pcp_<n>::number"). Posts "guardian-configured" on change. */
AX_API int Ax_SetParentalControlPolicyNumber(PXCTX *ctx, uint32_t policy, int32_t number) AX_NOEXCEPT;

/* Policy on: "pcp_<n>::status" is 'Enabled' in any case. *enabled is written also when the read fails
   (then false). */
AX_API int Ax_GetParentalControlPolicyEnabled(PXCTX *ctx, uint32_t policy, bool *enabled) AX_NOEXCEPT;

/* Policy on ("pcp_<n>::status": 'Enabled' for nonzero, 'Disabled' for 0). Posts "guardian-configured" on
   change. */
AX_API int Ax_SetParentalControlPolicyEnabled(PXCTX *ctx, uint32_t policy, uint32_t enabled) AX_NOEXCEPT;

/* Time blocks of one weekday ("pcp_<n>::<day>_time_blocks", "sunday_time_blocks" for 0), weekday: AX_DAY_*.
   2 for another weekday (the buffer is untouched). */
AX_API int Ax_GetParentalControlTimeBlocks(PXCTX *ctx, uint32_t policy, int weekday, char *buf,
                                           size_t size) AX_NOEXCEPT;

/* Time blocks of one weekday ("pcp_<n>::<day>_time_blocks"), weekday: AX_DAY_*, stored as given. Posts
   "guardian-configured" on change. 11 for another weekday (nothing written). */
AX_API int Ax_SetParentalControlTimeBlocks(PXCTX *ctx, uint32_t policy, int weekday,
                                           const char *blocks) AX_NOEXCEPT;

/* Blocked device k of a policy ("pcp_<n>::blocked_device_<k>"). */
AX_API int Ax_GetParentalControlBlockedDevice(PXCTX *ctx, uint32_t policy, int32_t k, char *buf,
                                              size_t size) AX_NOEXCEPT;

/* Blocked device k of a policy ("pcp_<n>::blocked_device_<k>"). Posts "guardian-configured" on change. */
AX_API int Ax_SetParentalControlBlockedDevice(PXCTX *ctx, uint32_t policy, int32_t k,
                                              const char *device) AX_NOEXCEPT;

/* Number of blocked devices of a policy ("pcp_<n>::blocked_device_count"). */
AX_API int Ax_GetParentalControlBlockedDeviceCount(PXCTX *ctx, uint32_t policy, int32_t *count) AX_NOEXCEPT;

/* Number of blocked devices of a policy ("pcp_<n>::blocked_device_count"); lowering it removes the devices
   above it ("pcp_<n>::blocked_device_<k>", ascending). Posts "guardian-configured" on each change. 11 below 0
   or above 1000 (nothing changed). */
AX_API int Ax_SetParentalControlBlockedDeviceCount(PXCTX *ctx, uint32_t policy, int32_t count) AX_NOEXCEPT;

/* Blocked URL k of a policy ("pcp_<n>::blocked_url_<k>"). */
AX_API int Ax_GetParentalControlBlockedURL(PXCTX *ctx, uint32_t policy, int32_t k, char *buf,
                                           size_t size) AX_NOEXCEPT;

/* Blocked URL k of a policy ("pcp_<n>::blocked_url_<k>"). Posts "guardian-configured" on change. */
AX_API int Ax_SetParentalControlBlockedURL(PXCTX *ctx, uint32_t policy, int32_t k, const char *url) AX_NOEXCEPT;

/* Number of blocked URLs of a policy ("pcp_<n>::blocked_url_count"). */
AX_API int Ax_GetParentalControlBlockedURLCount(PXCTX *ctx, uint32_t policy, int32_t *count) AX_NOEXCEPT;

/* Number of blocked URLs of a policy ("pcp_<n>::blocked_url_count"); lowering it removes the URLs above it
   ("pcp_<n>::blocked_url_<k>", ascending). Posts "guardian-configured" on each change. 11 below 0 or above
   1000 (nothing changed). */
AX_API int Ax_SetParentalControlBlockedURLCount(PXCTX *ctx, uint32_t policy, int32_t count) AX_NOEXCEPT;

/* Blocked port k of a policy ("pcp_<n>::blocked_port_<k>"). */
AX_API int Ax_GetParentalControlBlockedPort(PXCTX *ctx, uint32_t policy, int32_t k, int32_t *port) AX_NOEXCEPT;

/* Blocked port k of a policy ("pcp_<n>::blocked_port_<k>"). Posts "guardian-configured" on change. */
AX_API int Ax_SetParentalControlBlockedPort(PXCTX *ctx, uint32_t policy, int32_t k, int32_t port) AX_NOEXCEPT;

/* Number of blocked ports of a policy ("pcp_<n>::blocked_port_count"). */
AX_API int Ax_GetParentalControlBlockedPortCount(PXCTX *ctx, uint32_t policy, int32_t *count) AX_NOEXCEPT;

/* Number of blocked ports of a policy ("pcp_<n>::blocked_port_count"); lowering it removes the ports above it
   ("pcp_<n>::blocked_port_<k>", ascending). Posts "guardian-configured" on each change. 11 below 0 or above
   1000 (nothing changed). */
AX_API int Ax_SetParentalControlBlockedPortCount(PXCTX *ctx, uint32_t policy, int32_t count) AX_NOEXCEPT;

/* Number of schedules of a policy ("pcp_<n>::schedule_added_count"). */
AX_API int Ax_GetParentalControlPolicyScheduleCount(PXCTX *ctx, uint32_t policy, int32_t *count) AX_NOEXCEPT;

/* Number of schedules of a policy ("pcp_<n>::schedule_added_count"), no event; removes no schedule. 11 above
   1000 (nothing written). */
AX_API int Ax_SetParentalControlPolicyScheduleCount(PXCTX *ctx, uint32_t policy, uint32_t count) AX_NOEXCEPT;

/* Alias of schedule k of a policy ("pcp_<n>::schedule_alias_<k>"). */
AX_API int Ax_GetParentalControlPolicyScheduleAlias(PXCTX *ctx, uint32_t policy, int32_t k, char *buf,
                                                    size_t size) AX_NOEXCEPT;

/* Alias of schedule k of a policy ("pcp_<n>::schedule_alias_<k>"), no event. */
AX_API int Ax_SetParentalControlPolicyScheduleAlias(PXCTX *ctx, uint32_t policy, int32_t k,
                                                    const char *alias) AX_NOEXCEPT;

/* Day of schedule k of a policy ("pcp_<n>::schedule_day_<k>"). */
AX_API int Ax_GetParentalControlPolicyScheduleDay(PXCTX *ctx, uint32_t policy, int32_t k, char *buf,
                                                  size_t size) AX_NOEXCEPT;

/* Day of schedule k of a policy ("pcp_<n>::schedule_day_<k>"), stored as given, no event. */
AX_API int Ax_SetParentalControlPolicyScheduleDay(PXCTX *ctx, uint32_t policy, int32_t k,
                                                  const char *day) AX_NOEXCEPT;

/* Start time of schedule k of a policy ("pcp_<n>::schedule_starttime_<k>"). */
AX_API int Ax_GetParentalControlPolicyScheduleStartTime(PXCTX *ctx, uint32_t policy, int32_t k, char *buf,
                                                        size_t size) AX_NOEXCEPT;

/* Start time of schedule k of a policy ("pcp_<n>::schedule_starttime_<k>"), stored as given, no event. */
AX_API int Ax_SetParentalControlPolicyScheduleStartTime(PXCTX *ctx, uint32_t policy, int32_t k,
                                                        const char *start) AX_NOEXCEPT;

/* Duration of schedule k of a policy ("pcp_<n>::schedule_duration_<k>"). */
AX_API int Ax_GetParentalControlPolicyScheduleDuration(PXCTX *ctx, uint32_t policy, int32_t k,
                                                       int32_t *duration) AX_NOEXCEPT;

/* Duration of schedule k of a policy ("pcp_<n>::schedule_duration_<k>"), no event. */
AX_API int Ax_SetParentalControlPolicyScheduleDuration(PXCTX *ctx, uint32_t policy, int32_t k,
                                                       uint32_t duration) AX_NOEXCEPT;

/* Removes schedule k of a policy ("pcp_<n>::schedule_alias_<k>", "pcp_<n>::schedule_day_<k>",
   "pcp_<n>::schedule_starttime_<k>", "pcp_<n>::schedule_duration_<k>", in this order), no event; the
   schedule count and the other schedules stay. 2 for a policy without a namespace. */
AX_API int Ax_ClearParentalControlsScheduleAliasByIndex(PXCTX *ctx, uint32_t policy, int32_t k) AX_NOEXCEPT;

/* Removes a policy, in this order: "pcp_<n>::status", "pcp_<n>::name", "pcp_<n>::alias" (no event),
   "pcp_<n>::number", the blocked devices then "pcp_<n>::blocked_device_count", the blocked URLs then
   "pcp_<n>::blocked_url_count", the blocked ports then "pcp_<n>::blocked_port_count", the time blocks of
   each weekday from "pcp_<n>::sunday_time_blocks" to "pcp_<n>::saturday_time_blocks", the schedules (no
   event) then "pcp_<n>::schedule_added_count" (no event), and "parental_control_policy_<n>". Posts
   "guardian-configured" for each other removal that changed the store. The count and the later policies
   stay. 2 for a policy without a namespace. */
AX_API int Ax_ClearParentalControlsByIndex(PXCTX *ctx, uint32_t policy) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
