/* axmor: time and NTP. */
#ifndef AXMOR_SYSTEM_TIME_H
#define AXMOR_SYSTEM_TIME_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* NTP client on ("ntp_enabled"). Posts "ntpclient-restart" on change. */
AX_API int Ax_SetNTPEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* NTP client on ("ntp_enabled"). */
AX_API int Ax_GetNTPEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* First NTP server ("ntp_server1"), host name or address. Posts "ntpclient-restart" on change. */
AX_API int Ax_SetNTPServer1(PXCTX *ctx, const char *server) AX_NOEXCEPT;

/* Second NTP server ("ntp_server2"). Posts "ntpclient-restart" on change. */
AX_API int Ax_SetNTPServer2(PXCTX *ctx, const char *server) AX_NOEXCEPT;

/* Third NTP server ("ntp_server3"). Posts "ntpclient-restart" on change. */
AX_API int Ax_SetNTPServer3(PXCTX *ctx, const char *server) AX_NOEXCEPT;

/* First NTP server ("ntp_server1"). */
AX_API int Ax_GetNTPServer1(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Second NTP server ("ntp_server2"). */
AX_API int Ax_GetNTPServer2(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Third NTP server ("ntp_server3"). */
AX_API int Ax_GetNTPServer3(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* State of the NTP client as its service publishes it, event "ntpclient-status". */
AX_API int Ax_GetNTPClientStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Time zone in effect for the running system, event "TZ" (the stored time zone is Ax_GetTimeZone's). */
AX_API int Ax_GetTimeZoneEvent(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Posts "TZ" with the text as its value; the stored time zone is left as it is. 4 when the post fails. */
AX_API int Ax_SetTimeZoneEvent(PXCTX *ctx, const char *tz) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
