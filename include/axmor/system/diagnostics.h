/* axmor: diagnostics and system-information upload. */
#ifndef AXMOR_SYSTEM_DIAGNOSTICS_H
#define AXMOR_SYSTEM_DIAGNOSTICS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Periodic upload intervals ("diagnostics::sysinfo_upload_interval"). */
enum {
    AX_SYSINFO_INTERVAL_HOURLY = 0,  /* "hourly" */
    AX_SYSINFO_INTERVAL_DAILY = 1,   /* "daily" */
    AX_SYSINFO_INTERVAL_WEEKLY = 2,  /* "weekly" */
    AX_SYSINFO_INTERVAL_MONTHLY = 3, /* "monthly" */
    AX_SYSINFO_INTERVAL_UNKNOWN = -1 /* "unknown" */
};

/* Data types of the automatic diagnostics upload ("diagnostics::auto_upload_data_types"). */
enum {
    AX_DIAGNOSTICS_DATA_TYPE_CRASHINFO = 0, /* "crashinfo" */
    AX_DIAGNOSTICS_DATA_TYPE_SYSINFO = 1,   /* "sysinfo" */
    AX_DIAGNOSTICS_DATA_TYPE_UNKNOWN = -1   /* "unknown" */
};

/* The periodic system-information upload: the first section_count entries of sections are used (at most 30
   names of at most 29 characters each); interval is an AX_SYSINFO_INTERVAL_* value. */
typedef struct AxSysinfoSettings {
    bool enabled;
    char sections[32][30];
    int32_t section_count;
    int32_t interval;
} AxSysinfoSettings;

/* Periodic upload on ("diagnostics::sysinfo_periodic_upload_enabled"), the sections to collect
   ("diagnostics::sysinfo_sections", blank-separated, at most 30 read) and the interval
   ("diagnostics::sysinfo_upload_interval", settings.interval: AX_SYSINFO_INTERVAL_*; -1 for a word not in the
   list). The record is zeroed first; on a read failure it keeps what was read before it. */
AX_API int Ax_GetSysinfoSettings(PXCTX *ctx, AxSysinfoSettings *settings) AX_NOEXCEPT;

/* Periodic upload on ("diagnostics::sysinfo_periodic_upload_enabled"), sections
   ("diagnostics::sysinfo_sections", joined by blanks; removed for a count of 0) and interval
   ("diagnostics::sysinfo_upload_interval", settings.interval: AX_SYSINFO_INTERVAL_*), written in that order.
   Posts "data_uploader-restart" on change. 11 (nothing written) for a count below 0 or above 30, a section
   that is empty, holds a blank or fills its field, sections longer than 511 characters joined, or an interval
   not in the list; 3 a write failed, 12 the removal failed (earlier writes stay). */
AX_API int Ax_SetSysinfoSettings(PXCTX *ctx, const AxSysinfoSettings *settings) AX_NOEXCEPT;

/* Data types uploaded automatically ("diagnostics::auto_upload_data_types", joined by blanks), no event.
   types: AX_DIAGNOSTICS_DATA_TYPE_*. 11 (nothing written) for a negative count, a value not in the list, or
   types longer than 63 characters joined. */
AX_API int Ax_SetDiagnosticsDataTypes(PXCTX *ctx, const int *types, int count) AX_NOEXCEPT;

/* Data types uploaded automatically ("diagnostics::auto_upload_data_types"), types: AX_DIAGNOSTICS_DATA_TYPE_*;
   -1 for a word not in the list. *count: the array's room in, the number stored out (untouched on a read
   failure). 11 for a negative room. */
AX_API int Ax_GetDiagnosticsDataTypes(PXCTX *ctx, int *types, int32_t *count) AX_NOEXCEPT;

/* Automatic upload of diagnostics ("diagnostics::auto_upload_enabled"), no event. */
AX_API int Ax_SetDiagnosticsAutoUploadEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Automatic upload of diagnostics ("diagnostics::auto_upload_enabled"). */
AX_API int Ax_GetDiagnosticsAutoUploadEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Result of the last upload, as the uploader left it: event "sysinfo::upload_error_code", then event
   "sysinfo::upload_error_desc". 2 when either cannot be read. */
AX_API int Ax_GetSysinfoUploadError(PXCTX *ctx, char *code, size_t code_size, char *desc, size_t desc_size) AX_NOEXCEPT;

/* Identifier of the last upload, event "sysinfo::upload_id". 2 when it cannot be read. */
AX_API int Ax_GetSysinfoUploadId(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Posts "sysinfo::process_id" with the text as its value. 4 when the post fails. */
AX_API int Ax_SetSysinfoProcessId(PXCTX *ctx, const char *pid) AX_NOEXCEPT;

/* Process of the running upload, event "sysinfo::process_id". 2 when it cannot be read. */
AX_API int Ax_GetSysinfoProcessId(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Posts "sysinfo::last_triggered" with the text as its value. 4 when the post fails. */
AX_API int Ax_SetSysinfoLastTriggered(PXCTX *ctx, const char *when) AX_NOEXCEPT;

/* When an upload was last triggered, event "sysinfo::last_triggered". 2 when it cannot be read. */
AX_API int Ax_GetSysinfoLastTriggered(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Uploads the sections now: runs script "/etc/init.d/service_data_uploader.sh upload_sysinfo USER_REQUEST
   <sections joined by commas>" and gives its first output line, trimmed. The context is not used. 12 when the
   script cannot be run or exits with a status other than 0 (buf then holds its line), or the command line
   would pass 1023 characters (nothing run). */
AX_API int Ax_UploadSysinfoData(PXCTX *ctx, const char *const *sections, int count, char *buf,
                                size_t size) AX_NOEXCEPT;

/* Sends the system information by e-mail: runs script "/etc/init.d/service_data_uploader.sh email_sysinfo
   <addresses joined by commas>" and waits for it. The context is not used. 13 when the script exits with 4;
   12 when the addresses joined reach 4096 characters, the script cannot be run, prints 'ssmtp:' (the mail
   program's error report) or ends with any other status than 0 or 4. */
AX_API int Ax_SendSysinfoEmail(PXCTX *ctx, const char *const *addresses, int count) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
