/* axmor: configuration backup and restore. */
#ifndef AXMOR_SYSTEM_BACKUP_H
#define AXMOR_SYSTEM_BACKUP_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The device configuration buffer (43950 bytes): the agent's persistent text, a zero byte, and the base64
   text of the encrypted backup file (at most 43692 characters), terminated. */
typedef struct AxDeviceCfg {
    char persistent_data[256];
    char terminator;
    char backup_text[43693];
} AxDeviceCfg;

/* Backs up every setting into backup_text (DES through openssl, pass phrase "backup_passphrase", default
   when empty) and fills persistent_data from "/var/config/persistent_data_for_tr69". 12 on any failure,
   also when the encrypted backup exceeds 32768 bytes. */
AX_API int Ax_GetDeviceCfg(PXCTX *ctx, AxDeviceCfg *cfg) AX_NOEXCEPT;

/* Checks that backup_text decodes, decrypts with "backup_passphrase" and carries a matching header and
   checksum; changes nothing. 12 when it does not, also for an empty text. */
AX_API int Ax_CheckDeviceCfg(PXCTX *ctx, const AxDeviceCfg *cfg) AX_NOEXCEPT;

/* Checks backup_text as Ax_CheckDeviceCfg does; when it passes, posts "system_stop_no_syscfg_commit" = '1'
   and runs "/sbin/reboot" 3 seconds later. 12, with nothing started, when the check fails (nothing posted)
   or the post fails; 12 also when "/sbin/reboot" cannot be started (after the post). */
AX_API int Ax_SetDeviceCfg(PXCTX *ctx, const AxDeviceCfg *cfg) AX_NOEXCEPT;

/* Replaces "/var/config/persistent_data_for_tr69" with persistent_data (at most 256 characters). 12 for an
   empty text or when the file cannot be written. */
AX_API int Ax_SetPersistentData(PXCTX *ctx, const AxDeviceCfg *cfg) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
