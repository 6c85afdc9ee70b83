/* axmor: administrator credentials and login lockout. */
#ifndef AXMOR_SYSTEM_ADMIN_H
#define AXMOR_SYSTEM_ADMIN_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One record of the user password file: a line 'id:info'; info holds no white space. */
typedef struct AxUserPasswordInfo {
    int32_t id;
    char info[68];
} AxUserPasswordInfo;

/* Administrator password ("device::admin_password") and its web server line ("http_admin_password", made by
   "/etc/init.d/service_httpd/httpd_util.sh generate_authfile admin <password>"). Posts "http_admin_password"
   on each change. changed (may be null) tells whether the password differed. 12 when the script fails, prints
   no line or a line over 127 characters ("device::admin_password" then holds the new password). */
AX_API int Ax_SetAdminPassword(PXCTX *ctx, const char *password, bool *changed) AX_NOEXCEPT;

/* Administrator password as entered ("device::admin_password"). */
AX_API int Ax_GetAdminPasswordRaw(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Hashed authentication line of the web server ("http_admin_password"). */
AX_API int Ax_GetAdminPassword(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Administrator user name ("http_admin_user"). */
AX_API int Ax_GetAdminUserName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The password is still the factory default ("http_admin_is_default"). Posts "http_admin_password" on change. */
AX_API int Ax_SetAdminPasswordIsDefault(PXCTX *ctx, int is_default) AX_NOEXCEPT;

/* The password is still the factory default ("http_admin_is_default"). */
AX_API int Ax_GetAdminPasswordIsDefault(PXCTX *ctx, bool *is_default) AX_NOEXCEPT;

/* Password hint ("http_admin_password_hint"), no event; null removes it. */
AX_API int Ax_SetAdminPasswordHint(PXCTX *ctx, const char *hint) AX_NOEXCEPT;

/* Password hint ("http_admin_password_hint"). */
AX_API int Ax_GetAdminPasswordHint(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Path of the user password file ("user_auth_file"). */
AX_API int Ax_GetUserAuthFilePath(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Administrator account locked ("admin_account_is_locked"), no event. */
AX_API int Ax_SetIsAdminAccountLocked(PXCTX *ctx, int locked) AX_NOEXCEPT;

/* Administrator account locked ("admin_account_is_locked"). */
AX_API int Ax_GetIsAdminAccountLocked(PXCTX *ctx, bool *locked) AX_NOEXCEPT;

/* Failed logins allowed before lockout ("admin_auth_failed_limit"). */
AX_API int Ax_GetAdminAuthFailedLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Failed administrator logins: posts event "admin_auth_failed_attempts". 4 when the post fails. */
AX_API int Ax_SetAdminAuthFailedAttempts(PXCTX *ctx, int32_t attempts) AX_NOEXCEPT;

/* Failed administrator logins (event "admin_auth_failed_attempts"). 2 when the event cannot be read. */
AX_API int Ax_GetAdminAuthFailedAttempts(PXCTX *ctx, int32_t *attempts) AX_NOEXCEPT;

/* Time until which logins are delayed, in seconds since 1970 (64 bits on every target, so past 2038): posts
   event "admin_auth_delay_expiration" with the value, or with no value for a null pointer. 4 when the post
   fails. */
AX_API int Ax_SetAdminAuthDelayExpiration(PXCTX *ctx, const int64_t *expiration) AX_NOEXCEPT;

/* Time until which logins are delayed (event "admin_auth_delay_expiration"): stored in **expiration, or *expiration
   set to null when no delay is set. 2 when the event cannot be read; 6 for a delay and a null *expiration. */
AX_API int Ax_GetAdminAuthDelayExpiration(PXCTX *ctx, int64_t **expiration) AX_NOEXCEPT;

/* Clears the failed ZEST logins: posts event "zest_auth_failed_attempts" = '0'. 4 when the post fails. */
AX_API int Ax_ResetZESTAuthFailedAttempts(PXCTX *ctx) AX_NOEXCEPT;

/* Failed ZEST logins (event "zest_auth_failed_attempts"). 2 when the event cannot be read. */
AX_API int Ax_GetZESTAuthFailedAttempts(PXCTX *ctx, int32_t *attempts) AX_NOEXCEPT;

/* Failed node-administrator logins: posts event "admin_password::failed_attempts". 4 when the post fails. */
AX_API int Ax_SetNodeAdminPasswordFailedAttempts(PXCTX *ctx, int attempts) AX_NOEXCEPT;

/* Failed node-administrator logins (event "admin_password::failed_attempts"). 8 when it cannot be read. */
AX_API int Ax_GetNodeAdminPasswordFailedAttempts(PXCTX *ctx, int32_t *attempts) AX_NOEXCEPT;

/* Node-administrator lockout expiration: posts event "admin_password::expiration". 4 when the post fails. */
AX_API int Ax_SetNodeAdminPasswordFailedExpiration(PXCTX *ctx, int expiration) AX_NOEXCEPT;

/* Node-administrator lockout expiration (event "admin_password::expiration"). 8 when it cannot be read. */
AX_API int Ax_GetNodeAdminPasswordFailedExpiration(PXCTX *ctx, int32_t *expiration) AX_NOEXCEPT;

/* Failed node-administrator logins allowed ("admin_password::failed_limit"). */
AX_API int Ax_GetNodeAdminPasswordFailedLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Node administrator password set by the user ("user_set_admin_password"), no event. */
AX_API int Ax_SetNodeUserSetAdminPassword(PXCTX *ctx, const char *password) AX_NOEXCEPT;

/* Node administrator password set by the user ("user_set_admin_password"). */
AX_API int Ax_GetNodeUserSetAdminPassword(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Node notification system ("notification::enabled"), no event. */
AX_API int Ax_SetNodesNotificationSystemEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Node notification system ("notification::enabled"). */
AX_API int Ax_GetNodesNotificationSystemEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Replaces the user password file (path in "user_auth_file", mode 0600) with one 'id:info' line per record,
   then posts "file_sharing-restart". 2 no path; 11 a record whose info holds white space or fills its field
   (nothing written); 12 the file cannot be written; 4 the post failed. */
AX_API int Ax_SaveUserPasswordInfo(PXCTX *ctx, const AxUserPasswordInfo *records, int count) AX_NOEXCEPT;

/* Reads up to *count records of the user password file (path in "user_auth_file"); *count becomes the number
   read. 2 no path; 12 the file cannot be opened. */
AX_API int Ax_GetUserPasswordInfo(PXCTX *ctx, AxUserPasswordInfo *records, int32_t *count) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
