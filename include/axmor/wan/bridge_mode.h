/* axmor: router or bridge, and the static addressing of a bridge. */
#ifndef AXMOR_WAN_BRIDGE_MODE_H
#define AXMOR_WAN_BRIDGE_MODE_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bridge modes ("bridge_mode", stored as the number). */
enum {
    AX_BRIDGE_MODE_ROUTER = 0, /* router */
    AX_BRIDGE_MODE_DHCP = 1,   /* bridge, address by DHCP */
    AX_BRIDGE_MODE_STATIC = 2  /* bridge, static address */
};

/* Router or bridge ("bridge_mode"), mode: AX_BRIDGE_MODE_*; the stored number as it is. */
AX_API int Ax_GetBridgeMode(PXCTX *ctx, int *mode) AX_NOEXCEPT;

/* Router or bridge ("bridge_mode"), mode: AX_BRIDGE_MODE_*. Posts "forwarding-restart" on change between the
   two bridge modes; posts "system-restart", "router_status" on change into or out of router mode (a reboot).
   11 for another value (nothing written). */
AX_API int Ax_SetBridgeMode(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Router or bridge ("bridge_mode"), mode: AX_BRIDGE_MODE_*, stored without any event (no reboot). 11 for another
   value (nothing written). */
AX_API int Ax_SetBridgeMode_WO_Reboot(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Static bridge address ("bridge_ipaddr"). Posts "forwarding-restart" on change. */
AX_API int Ax_SetBridgeStaticIPAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* Static bridge address ("bridge_ipaddr"). */
AX_API int Ax_GetBridgeStaticIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static bridge subnet mask ("bridge_netmask"). Posts "forwarding-restart" on change. */
AX_API int Ax_SetBridgeStaticSubnetMask(PXCTX *ctx, const char *mask) AX_NOEXCEPT;

/* Static bridge subnet mask ("bridge_netmask"). */
AX_API int Ax_GetBridgeStaticSubnetMask(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static bridge default gateway ("bridge_default_gateway"). Posts "forwarding-restart" on change. */
AX_API int Ax_SetBridgeStaticDefaultGateway(PXCTX *ctx, const char *gateway) AX_NOEXCEPT;

/* Static bridge default gateway ("bridge_default_gateway"). */
AX_API int Ax_GetBridgeStaticDefaultGateway(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Static bridge DNS server 1, 2 or 3 ("bridge_nameserver<index>"); a null server removes it. Posts
   "forwarding-restart" on change. 10 for another index (nothing written). */
AX_API int Ax_SetBridgeStaticDNS(PXCTX *ctx, int index, const char *server) AX_NOEXCEPT;

/* Static bridge DNS server 1, 2 or 3 ("bridge_nameserver<index>"). 10 for another index (the buffer untouched). */
AX_API int Ax_GetBridgeStaticDNS(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Static bridge DNS domain ("bridge_domain"); a null domain removes it. Posts "forwarding-restart" on change. */
AX_API int Ax_SetBridgeStaticDomain(PXCTX *ctx, const char *domain) AX_NOEXCEPT;

/* Static bridge DNS domain ("bridge_domain"). */
AX_API int Ax_GetBridgeStaticDomain(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
