// The exported functions that only touch the platform: the context's life and locks, the version, and the
// neighbour table.
#include <cstdint>

#include "axmor/core.h"
#include "axmor/version.h"
#include "core/command.hpp"
#include "core/text.hpp"
#include "pxctx.h"

int Ax_Init(PXCTX **ctx) noexcept { return PXCTX_InitStrict(ctx); }

int Ax_InitNoStrict(PXCTX **ctx) noexcept { return PXCTX_InitNoStrict(ctx); }

int Ax_Free(PXCTX *ctx) noexcept { return PXCTX_Free(ctx); }

int Ax_ReadLock(PXCTX *ctx) noexcept { return PXCTX_ReadLock(ctx) ? AX_OK : AX_ERR_SYSTEM; }

int Ax_WriteLock(PXCTX *ctx) noexcept { return PXCTX_WriteLock(ctx) ? AX_OK : AX_ERR_SYSTEM; }

int Ax_GetAxmorAPIVersion(PXCTX *, uint32_t *major, uint32_t *minor, uint32_t *patch) noexcept {
    if (major == nullptr || minor == nullptr || patch == nullptr) return AX_ERR_NULL_ARG;
    *major = AXMOR_VERSION_MAJOR;
    *minor = AXMOR_VERSION_MINOR;
    *patch = AXMOR_VERSION_PATCH;
    return AX_OK;
}

int Ax_GetAxmorAPIVersionStr(PXCTX *, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    ax::copy_text(buf, size, "Axmor API, Version " AXMOR_VERSION_STRING);
    return AX_OK;
}

// Run as system(3) would run "ip neigh flush all", in one process: only a process that cannot be made is a
// failure; what ip answers, even that it is missing, is not looked at.
int Ax_ClearArpTable(void) noexcept {
    return ax::run_tool_silent({"ip", "neigh", "flush", "all"}) == AX_OK ? AX_OK : AX_ERR_SYSTEM;
}
