/* axmor: status codes, context type, lifecycle, locks and version. */
#ifndef AXMOR_CORE_H
#define AXMOR_CORE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define AX_API __attribute__((visibility("default")))
#else
#define AX_API
#endif

#ifdef __cplusplus
#define AX_NOEXCEPT noexcept
extern "C" {
#else
#define AX_NOEXCEPT
#endif

/* The settings store's context; the same incomplete type as the store's own header. */
#ifndef PXCTX_TYPE_DECLARED
#define PXCTX_TYPE_DECLARED
typedef struct PXCTX PXCTX;
#endif

/* Status codes: the numbers are the interface. */
enum {
    AX_OK = 0,
    AX_ERR_PARAMS_NULL = 1,    /* a required argument is null (XMPP connections) */
    AX_ERR_READ = 2,           /* a setting, file, report or command output could not be read or is empty */
    AX_ERR_WRITE = 3,          /* the store refused a write or a removal */
    AX_ERR_EVENT = 4,          /* posting an event failed */
    AX_ERR_NO_MATCH = 5,       /* no usable value or no matching entry */
    AX_ERR_NULL_ARG = 6,       /* a null context, key, prefix, event name or out-buffer */
    AX_ERR_BAD_NAME = 7,       /* a null or empty interface or port name */
    AX_ERR_EVENT_READ = 8,     /* reading an event value failed */
    AX_ERR_STATS_FILE = 9,     /* an interface statistics file could not be opened */
    AX_ERR_RANGE = 10,         /* an index is out of range or names no existing instance */
    AX_ERR_INVALID = 11,       /* an argument value is invalid, or a file to write could not be opened */
    AX_ERR_SYSTEM = 12,        /* a command, process, lock or allocation failed; general maintenance failure */
    AX_ERR_SCRIPT_EXIT_4 = 13  /* the system-information e-mail script exited with status 4 */
};

/* Days of the week, as the schedules of wireless access and parental controls number them. */
enum {
    AX_DAY_SUNDAY = 0,    /* "sunday" */
    AX_DAY_MONDAY = 1,    /* "monday" */
    AX_DAY_TUESDAY = 2,   /* "tuesday" */
    AX_DAY_WEDNESDAY = 3, /* "wednesday" */
    AX_DAY_THURSDAY = 4,  /* "thursday" */
    AX_DAY_FRIDAY = 5,    /* "friday" */
    AX_DAY_SATURDAY = 6   /* "saturday" */
};

/* Opens the store strictly (a damaged store is refused); the result of the store's strict opening, unchanged. */
AX_API int Ax_Init(PXCTX **ctx) AX_NOEXCEPT;

/* Opens the store leniently (a damaged store is set aside and started empty); the store's result, unchanged. */
AX_API int Ax_InitNoStrict(PXCTX **ctx) AX_NOEXCEPT;

/* Releases the context and any lock it holds; the store's result, unchanged. */
AX_API int Ax_Free(PXCTX *ctx) AX_NOEXCEPT;

/* Takes the store's shared lock until Ax_Free. 12 when it cannot be taken. */
AX_API int Ax_ReadLock(PXCTX *ctx) AX_NOEXCEPT;

/* Takes the store's exclusive lock until Ax_Free. 12 when it cannot be taken. */
AX_API int Ax_WriteLock(PXCTX *ctx) AX_NOEXCEPT;

/* Version of this interface: 1, 0, 0. The context is not used. 6 for a null out-pointer. */
AX_API int Ax_GetAxmorAPIVersion(PXCTX *ctx, uint32_t *major, uint32_t *minor, uint32_t *patch) AX_NOEXCEPT;

/* "Axmor API, Version 1.0.0", cut to the buffer size less one. The context is not used. 6 for a null buffer or
   a size of 0. */
AX_API int Ax_GetAxmorAPIVersionStr(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Flushes the kernel neighbour table ("ip neigh flush all" through the shell); the tool's own exit status is
   not examined. 12 when the shell cannot be run. */
AX_API int Ax_ClearArpTable(void) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
