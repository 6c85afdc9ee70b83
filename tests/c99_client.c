/* A C99 client of the public header: it must compile cleanly and link against the shared object. */
#include <axmor.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    PXCTX *ctx = NULL;
    uint32_t major = 0, minor = 0, patch = 0;
    char text[64];
    bool ok;
    if (!Ax_Init(&ctx)) return 1;
    ok = Ax_ReadLock(ctx) == AX_OK && Ax_GetAxmorAPIVersion(ctx, &major, &minor, &patch) == AX_OK &&
         Ax_GetAxmorAPIVersionStr(ctx, text, sizeof text) == AX_OK && major == 1 && minor == 0 && patch == 0 &&
         strcmp(text, "Axmor API, Version 1.0.0") == 0;
    if (!Ax_Free(ctx)) return 1;
    printf("%s\n", text);
    return ok ? 0 : 1;
}
