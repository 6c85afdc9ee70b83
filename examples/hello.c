/* The smallest client: open the store, take a read lock, print the interface version and the host name. */
#include <axmor.h>
#include <stdio.h>

int main(void) {
    PXCTX *ctx = NULL;
    char version[64];
    char hostname[256];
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
    if (Ax_GetHostname(ctx, hostname, sizeof hostname) != AX_OK) hostname[0] = '\0';
    printf("%s\nhost name: %s\n", version, hostname[0] ? hostname : "(not set)");
    Ax_Free(ctx);
    return 0;
}
