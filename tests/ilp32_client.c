/* The interface as a 32-bit router's client compiles it (long and pointers of 32 bits), checked on any host:
   a time must keep its 64 bits there. */
#include <axmor.h>

typedef char long_is_32_bits[sizeof(long) == 4 ? 1 : -1];

int lockout_until(PXCTX *ctx, int64_t until) {
    int64_t stored = 0;
    int64_t *where = &stored;
    if (Ax_SetAdminAuthDelayExpiration(ctx, &until) != AX_OK) return -1;
    return Ax_GetAdminAuthDelayExpiration(ctx, &where);
}
