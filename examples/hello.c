/* The smallest client: open the store, take a read lock, print the interface version and the store. */
#include <axmor.h>
#include <stdio.h>
#include <stdlib.h>

const char *PXCTX_DefaultDir(void);

int main(void) {
    PXCTX *ctx = NULL;
    char version[64];
    const char *dir = getenv("PXCTX_DIR");
    if (!Ax_Init(&ctx)) {
        fprintf(stderr, "cannot open the settings store\n");
        return 1;
    }
    if (Ax_ReadLock(ctx) != AX_OK) {
        fprintf(stderr, "cannot take the store's read lock\n");
        Ax_Free(ctx);
        return 1;
    }
    Ax_GetAxmorAPIVersionStr(ctx, version, sizeof version);
    printf("%s\nstore: %s\n", version, dir && *dir ? dir : PXCTX_DefaultDir());
    Ax_Free(ctx);
    return 0;
}
