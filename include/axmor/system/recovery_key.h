/* axmor: the recovery key of this node and of the mesh's other nodes. */
#ifndef AXMOR_SYSTEM_RECOVERY_KEY_H
#define AXMOR_SYSTEM_RECOVERY_KEY_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Recovery key of this node ("device::recovery_key"). */
AX_API int Ax_GetNodesRecoveryKey(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* True when key equals the whole recovery key of this node ("device::recovery_key") or of a node the mesh
   device database lists ("<node>::device::recovery_key"); an empty key is never valid. A database that cannot
   be asked only logs. 2 when this node's key cannot be read; 12 when no memory is left. */
AX_API int Ax_ValidateNodesRecoveryKey(PXCTX *ctx, const char *key, bool *valid) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
