/* axmor: dynamic DNS. */
#ifndef AXMOR_SYSTEM_DDNS_H
#define AXMOR_SYSTEM_DDNS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Dynamic DNS providers ("ddns_service"). */
enum {
    AX_DDNS_PROVIDER_DYNDNS = 1,        /* "dyndns" */
    AX_DDNS_PROVIDER_DYNDNS_STATIC = 2, /* "dyndns-static" */
    AX_DDNS_PROVIDER_DYNDNS_CUSTOM = 3, /* "dyndns-custom" */
    AX_DDNS_PROVIDER_TZO = 4,           /* "tzo" */
    AX_DDNS_PROVIDER_NOIP = 5           /* "noip" */
};

/* The DDNS client's last result (event "ddns_return_status"). */
enum {
    AX_DDNS_RETURN_STATUS_SUCCESS = 0,         /* "success" */
    AX_DDNS_RETURN_STATUS_ERROR_AUTH = 1,      /* "error-auth" */
    AX_DDNS_RETURN_STATUS_ERROR_CONNECT = 2,   /* "error-connect" */
    AX_DDNS_RETURN_STATUS_ERROR_SERVER = 3,    /* "error-server" */
    AX_DDNS_RETURN_STATUS_ERROR_ABUSE = 4,     /* "error-abuse" */
    AX_DDNS_RETURN_STATUS_ERROR_HOSTNAME = 5,  /* "error-hostname" */
    AX_DDNS_RETURN_STATUS_ERROR_FEATURE = 6,   /* "error-feature" */
    AX_DDNS_RETURN_STATUS_ERROR_BADAGENT = 7,  /* "error-badagent" */
    AX_DDNS_RETURN_STATUS_UNKNOWN = 8          /* any other text, also an empty one */
};

/* Dynamic DNS on ("ddns_enable"). Posts "ddns-start" on change. */
AX_API int Ax_SetDDNSEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Dynamic DNS on ("ddns_enable"). */
AX_API int Ax_GetDDNSEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Provider ("ddns_service"), provider: AX_DDNS_PROVIDER_*. Posts "ddns-start" on change. 11 for another value
   (nothing written). */
AX_API int Ax_SetDDNSServiceType(PXCTX *ctx, int provider) AX_NOEXCEPT;

/* Provider ("ddns_service"), provider: AX_DDNS_PROVIDER_*; -1 for a stored word not in the list. */
AX_API int Ax_GetDDNSServiceType(PXCTX *ctx, int *provider) AX_NOEXCEPT;

/* Account user name ("ddns_username"). Posts "ddns-start" on change. */
AX_API int Ax_SetDDNSUsername(PXCTX *ctx, const char *username) AX_NOEXCEPT;

/* Account user name ("ddns_username"). */
AX_API int Ax_GetDDNSUsername(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Account password ("ddns_password"), never logged. Posts "ddns-start" on change. */
AX_API int Ax_SetDDNSPassword(PXCTX *ctx, const char *password) AX_NOEXCEPT;

/* Account password ("ddns_password"). */
AX_API int Ax_GetDDNSPassword(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Host name kept pointed at the WAN address ("ddns_hostname"). Posts "ddns-start" on change. */
AX_API int Ax_SetDDNSHostname(PXCTX *ctx, const char *hostname) AX_NOEXCEPT;

/* Host name kept pointed at the WAN address ("ddns_hostname"). */
AX_API int Ax_GetDDNSHostname(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Mail exchanger host name ("ddns_mx"). Posts "ddns-start" on change. */
AX_API int Ax_SetDDNSMailExchangeHostname(PXCTX *ctx, const char *hostname) AX_NOEXCEPT;

/* Mail exchanger host name ("ddns_mx"). */
AX_API int Ax_GetDDNSMailExchangeHostname(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The mail exchanger is a backup MX ("ddns_mx_backup"). Posts "ddns-start" on change. */
AX_API int Ax_SetDDNSMailExchangeBackup(PXCTX *ctx, int backup) AX_NOEXCEPT;

/* The mail exchanger is a backup MX ("ddns_mx_backup"). */
AX_API int Ax_GetDDNSMailExchangeBackup(PXCTX *ctx, bool *backup) AX_NOEXCEPT;

/* Wildcard host names ("ddns_wildcard"). Posts "ddns-start" on change. */
AX_API int Ax_SetDDNSWildcardEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Wildcard host names ("ddns_wildcard"). */
AX_API int Ax_GetDDNSWildcardEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Providers this firmware supports ("ddns_supported_providers", blank-separated), providers:
   AX_DDNS_PROVIDER_*; -1 for a word not in the list. *count: the array's room in, the number stored out
   (untouched on a read failure). 11 for a negative room. */
AX_API int Ax_GetDDNSSupportedProviders(PXCTX *ctx, int *providers, int32_t *count) AX_NOEXCEPT;

/* The DDNS client's last result, event "ddns_return_status", status: AX_DDNS_RETURN_STATUS_*; words compare
   exactly, any other text gives AX_DDNS_RETURN_STATUS_UNKNOWN. */
AX_API int Ax_GetDDNSReturnStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
