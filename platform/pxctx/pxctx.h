/* Settings store: persistent settings, volatile events, advisory locks. Every call returns nonzero on success. */
#ifndef PXCTX_H
#define PXCTX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef PXCTX_TYPE_DECLARED
#define PXCTX_TYPE_DECLARED
typedef struct PXCTX PXCTX;
#endif

/* The store folder comes from PXCTX_DIR, else the default (see PXCTX_DefaultDir). A missing store is created;
   strict opening refuses a damaged one, non-strict opening sets it aside and starts empty. */
int PXCTX_InitStrict(PXCTX **ctx);
int PXCTX_InitNoStrict(PXCTX **ctx);
/* Releases the context and every lock it holds. A context belongs to the process that opened it: a child
   process opens its own (an inherited one would share the parent's locks). */
int PXCTX_Free(PXCTX *ctx);
/* Shared / exclusive lock held until PXCTX_Free; waits at most PXCTX_LOCK_WAIT_MS for another holder. */
int PXCTX_ReadLock(PXCTX *ctx);
int PXCTX_WriteLock(PXCTX *ctx);
/* A setting is stored under "ns::name" when ns is given, else under name: both spellings are one setting.
   A setting that is not set reads as an empty text. The last argument is never used. */
int PXCTX_Get(PXCTX *ctx, const char *ns, const char *name, char *buf, size_t size, int *unused);
/* *changed is set to 1 when the stored value really changed (a new key or a different value), else 0. */
int PXCTX_Set(PXCTX *ctx, const char *ns, const char *name, const char *value, int *changed);
/* *changed is set to 1 when a value was removed, else 0. */
int PXCTX_Unset(PXCTX *ctx, const char *ns, const char *name, int *changed);
/* Posts an event (value may be NULL) and appends it to the journal "events.log" of the store folder. A
   backslash or a line feed in the journal line is written as \\ or \n (a tab in the name as \t), so that
   every post stays one line. */
int PXCTX_SetEvent(PXCTX *ctx, const char *name, const char *value);
/* An event never posted reads as an empty text. The last argument is never used. */
int PXCTX_GetEvent(PXCTX *ctx, const char *name, char *buf, size_t size, int *unused);
/* Fills buf with one NUL-terminated "key=value" text per setting, back to back; *len is the capacity in and
   the bytes used out. Fails, leaving *len alone, when the settings do not fit. */
int PXCTX_GetAll(PXCTX *ctx, char *buf, size_t *len);

/* The folder used when PXCTX_DIR is unset: $XDG_STATE_HOME/pxctx, else $HOME/.local/state/pxctx, else
   /tmp/pxctx-<uid> (used only when it is a private folder of this user). Valid until the next call in the
   same thread. */
const char *PXCTX_DefaultDir(void);

#define PXCTX_LOCK_WAIT_MS 2000

#ifdef __cplusplus
}
#endif

#endif
