/* axmor: factory reset and persistence. */
#ifndef AXMOR_SYSTEM_FACTORY_RESET_H
#define AXMOR_SYSTEM_FACTORY_RESET_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Saves the settings named in "/etc/persistence_settings" to "/var/config/pstcfg" ('$key=value' lines of at
   most 255 characters; a value that holds a line break, is longer than 127 characters or does not fit its
   line is left out and logged by key), clears "/var/config" except the paths in
   "/var/config/files-to-keep.conf" (nothing without that list) and posts "system_stop_no_syscfg_commit" = '1'.
   Does not reboot. 12 for a null context (nothing changed), else 0. */
AX_API int Ax_RestoreFactoryDefaults(PXCTX *ctx) AX_NOEXCEPT;

/* Resets the whole mesh: runs "reset_slave_nodes -a", then "pxcmd factory_reset". 12 for a null context. */
AX_API int Ax_NodesRestoreFactoryDefaults(PXCTX *ctx) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
