/* axmor: firmware update. */
#ifndef AXMOR_SYSTEM_FIRMWARE_H
#define AXMOR_SYSTEM_FIRMWARE_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Update states, named after the text of the event "fwup_state" that gives each. */
enum {
    AX_FIRMWARE_UPDATE_STATE_CODE_1 = 0, /* "1" */
    AX_FIRMWARE_UPDATE_STATE_CODE_3 = 1, /* "3" */
    AX_FIRMWARE_UPDATE_STATE_CODE_4 = 2, /* "4" */
    AX_FIRMWARE_UPDATE_STATE_CODE_5 = 3, /* "5" */
    AX_FIRMWARE_UPDATE_STATE_CODE_0 = 4  /* "0" */
};

/* Cleanup states (event "fwup_cleanup_status"). */
enum {
    AX_FIRMWARE_CLEANUP_STATE_CLEANING = 0, /* "cleaning" */
    AX_FIRMWARE_CLEANUP_STATE_DONE = 1      /* "done" */
};

/* Automatic-update policies, named after the text stored in "fwup_autoupdate_flags" for each. */
enum {
    AX_FIRMWARE_AUTO_UPDATE_POLICY_FLAGS_1 = 0, /* "1" */
    AX_FIRMWARE_AUTO_UPDATE_POLICY_FLAGS_2 = 1, /* "2" */
    AX_FIRMWARE_AUTO_UPDATE_POLICY_FLAGS_0 = 2  /* "0" */
};

/* Firmware update server URI ("fwup_server_uri"), no event. */
AX_API int Ax_SetFirmwareUpdateServerURI(PXCTX *ctx, const char *uri) AX_NOEXCEPT;

/* Firmware update server URI ("fwup_server_uri"). */
AX_API int Ax_GetFirmwareUpdateServerURI(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* User-supplied update server URI ("usr_update_serv"), no event. */
AX_API int Ax_SetUserUpdateServerURI(PXCTX *ctx, const char *uri) AX_NOEXCEPT;

/* User-supplied update server URI ("usr_update_serv"). */
AX_API int Ax_GetUserUpdateServerURI(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Warranty date ("warranty_date"), no event. */
AX_API int Ax_SetWarrantyDate(PXCTX *ctx, const char *date) AX_NOEXCEPT;

/* Warranty date ("warranty_date"). */
AX_API int Ax_GetWarrantyDate(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Alternate update server URL ("fwup_altserver_uri"), no event; an empty text removes the setting. */
AX_API int Ax_SetFirmwareUpdateAlternateServerURL(PXCTX *ctx, const char *url) AX_NOEXCEPT;

/* Alternate update server URL ("fwup_altserver_uri"). */
AX_API int Ax_GetFirmwareUpdateAlternateServerURL(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Version of an available new firmware ("fwup_newfirmware_version"), kept by the update service. */
AX_API int Ax_GetNewFirmwareVersion(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Details of an available new firmware ("fwup_newfirmware_details"), kept by the update service. */
AX_API int Ax_GetNewFirmwareDetails(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status details of an available new firmware ("fwup_newfirmware_status_details"). */
AX_API int Ax_GetFirmwareUpdateStatusDetails(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Build time of the running firmware, seconds since 1970 ("fwup_firmware_date"). */
AX_API int Ax_GetFirmwareDate(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Build time of the available new firmware, seconds since 1970 ("fwup_newfirmware_date"). */
AX_API int Ax_GetNewFirmwareDate(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Time of the last successful update check, seconds since 1970 ("fwup_lastsuccess_checktime"). */
AX_API int Ax_GetFirmwareAutoUpdateLastCheckTime(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Automatic-update check limit ("fwup_checklimit"), no event. */
AX_API int Ax_SetFirmwareAutoUpdateCheckLimit(PXCTX *ctx, int limit) AX_NOEXCEPT;

/* Automatic-update check limit ("fwup_checklimit"). */
AX_API int Ax_GetFirmwareAutoUpdateCheckLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Automatic-update check interval ("fwup_periodic_checktime"), no event. */
AX_API int Ax_SetFirmwareAutoUpdateCheckInterval(PXCTX *ctx, int interval) AX_NOEXCEPT;

/* Automatic-update check interval ("fwup_periodic_checktime"). */
AX_API int Ax_GetFirmwareAutoUpdateCheckInterval(PXCTX *ctx, int32_t *interval) AX_NOEXCEPT;

/* Automatic-update policy ("fwup_autoupdate_flags"), policy: AX_FIRMWARE_AUTO_UPDATE_POLICY_*. Posts
   "fwup_autoupdate_flags" on change. 11 for another value (nothing written). */
AX_API int Ax_SetFirmwareAutoUpdatePolicy(PXCTX *ctx, int policy) AX_NOEXCEPT;

/* Automatic-update policy ("fwup_autoupdate_flags"), policy: AX_FIRMWARE_AUTO_UPDATE_POLICY_*; -1 for
   another stored text. */
AX_API int Ax_GetFirmwareAutoUpdatePolicy(PXCTX *ctx, int *policy) AX_NOEXCEPT;

/* User database supported ("usr_db_supported"), no event. */
AX_API int Ax_SetUserDBSupportEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* User database supported ("usr_db_supported"): true when greater than 0. */
AX_API int Ax_GetUserDBSupportEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Upgrade available ("upgrade_available"), no event. */
AX_API int Ax_SetUpgradeAvailableEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Upgrade available ("upgrade_available"): true when greater than 0. */
AX_API int Ax_GetUpgradeAvailableEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Password selectable by the user ("pwd_usr_selectable"), no event. */
AX_API int Ax_SetPasswordSelectEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Password selectable by the user ("pwd_usr_selectable"): true when greater than 0. */
AX_API int Ax_GetPasswordSelectEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Password required ("pwd_required"), no event. */
AX_API int Ax_SetPasswordRequiredEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Password required ("pwd_required"): true when greater than 0. */
AX_API int Ax_GetPasswordRequiredEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Shared password ("shared_pwd"), no event. */
AX_API int Ax_SetSharedPasswordEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Shared password ("shared_pwd"): true when greater than 0. */
AX_API int Ax_GetSharedPasswordEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Update state from the event "fwup_state", state: AX_FIRMWARE_UPDATE_STATE_*, another text -1. 8 when the
   event cannot be read. */
AX_API int Ax_GetFirmwareUpdateStatus(PXCTX *ctx, int *state) AX_NOEXCEPT;

/* Update progress from the event "fwup_progress"; 0 is stored when it cannot be read (8). */
AX_API int Ax_GetFirmwareUpdateProgress(PXCTX *ctx, int32_t *progress) AX_NOEXCEPT;

/* Cleanup state from the event "fwup_cleanup_status", state: AX_FIRMWARE_CLEANUP_STATE_*, another text -1.
   2 for any read failure. */
AX_API int Ax_GetFirmwareUpdateCleanupStatus(PXCTX *ctx, int *state) AX_NOEXCEPT;

/* Starts "/usr/bin/fwup_cleanup" in the background. 12 when it cannot be started. */
AX_API int Ax_StartFirmwareUpdateCleanup(void) AX_NOEXCEPT;

/* Asks the update service to update now: posts "update_firmware_now" with '1' (mode 1) or '2' (mode 2).
   11, with nothing posted, for another mode; 4 when the post fails. */
AX_API int Ax_UpdateFirmwareNow(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Checks that an image suits this model ("/usr/sbin/fwcc verify_kaltrix <image>"). 12 when it does not. */
AX_API int Ax_CheckFirmwareModel(const char *image) AX_NOEXCEPT;

/* Flashes an image into the inactive partition with the tool "update" and switches the boot variable
   "boot_part" to it (partition: the active one, 1 or 2; another number asks fw_printenv). The image is removed
   once found, whatever the outcome; the new firmware runs from the next boot. 12 on any failure, at once when
   another process is flashing ("/tmp/.fw_upgrade_lock"), and when a fw_setenv fails after a good flash (the
   switch may then be incomplete). */
AX_API int Ax_FirmwareUpgradeQCA(int partition, const char *image) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
