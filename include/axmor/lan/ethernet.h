/* axmor: the LAN Ethernet interfaces "br0:1" to "br0:4" as management agents model them. */
#ifndef AXMOR_LAN_ETHERNET_H
#define AXMOR_LAN_ETHERNET_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The LAN Ethernet interfaces, numbered from 0; any other interface number gives 10. */
enum { AX_LAN_ETH_INTERFACE_COUNT = 4 };

/* The bit-rate value every LAN Ethernet interface reports. */
enum { AX_LAN_ETH_BIT_RATE = 3 };

/* Link state of a LAN Ethernet port. */
enum {
    AX_LAN_ETH_LINK_UP = 1,  /* listed as linked */
    AX_LAN_ETH_LINK_DOWN = 2 /* not listed */
};

/* Duplex mode of a LAN Ethernet port. */
enum {
    AX_LAN_ETH_DUPLEX_HALF = 1, /* "half-duplex" */
    AX_LAN_ETH_DUPLEX_FULL = 2  /* any other link word, or none */
};

/* Number of LAN Ethernet interfaces: AX_LAN_ETH_INTERFACE_COUNT. */
AX_API int Ax_GetLANEthernetInterfaceCount(PXCTX *ctx, uint32_t *count) AX_NOEXCEPT;

/* Whether a LAN Ethernet interface is enabled: always true. */
AX_API int Ax_GetLANEthernetInterfaceEnabled(PXCTX *ctx, int interface, bool *enabled) AX_NOEXCEPT;

/* Whether a LAN Ethernet interface controls its hardware address: always false. */
AX_API int Ax_GetLANEthernetMACAddressControlEnabled(PXCTX *ctx, int interface, bool *enabled) AX_NOEXCEPT;

/* Bit rate of a LAN Ethernet interface: always AX_LAN_ETH_BIT_RATE. */
AX_API int Ax_GetLANEthernetInterfacePortSpeed(PXCTX *ctx, int interface, uint32_t *speed) AX_NOEXCEPT;

/* Packets received on a LAN Ethernet interface: not counted, always 0. */
AX_API int Ax_GetLANEthernetInterfacePacketsReceived(PXCTX *ctx, int interface, uint32_t *packets) AX_NOEXCEPT;

/* Packets sent on a LAN Ethernet interface: not counted, always 0. */
AX_API int Ax_GetLANEthernetInterfacePacketsSent(PXCTX *ctx, int interface, uint32_t *packets) AX_NOEXCEPT;

/* Bytes received on a LAN Ethernet interface: not counted, always 0. */
AX_API int Ax_GetLANEthernetInterfaceBytesReceived(PXCTX *ctx, int interface, uint32_t *bytes) AX_NOEXCEPT;

/* Bytes sent on a LAN Ethernet interface: not counted, always 0. */
AX_API int Ax_GetLANEthernetInterfaceBytesSent(PXCTX *ctx, int interface, uint32_t *bytes) AX_NOEXCEPT;

/* Name of a LAN Ethernet interface: 'br0:1' for interface 0 to 'br0:4' for interface 3. */
AX_API int Ax_GetLANEthernetInterfaceName(PXCTX *ctx, int interface, char *buf, size_t size) AX_NOEXCEPT;

/* The LAN Ethernet interface, from 0, whose name is name (its first 16 characters compared). 5 when none is. */
AX_API int Ax_GetLANEthernetInterfacePortByName(PXCTX *ctx, uint32_t *interface, const char *name) AX_NOEXCEPT;

/* Link state of a switch port, status: AX_LAN_ETH_LINK_*: UP when tool "linkstate -l" lists it ('port<port>'),
   DOWN otherwise, also when the tool cannot be run. */
AX_API int Ax_GetLANEthernetInterfacePortStatus(PXCTX *ctx, int32_t port, uint32_t *status) AX_NOEXCEPT;

/* Duplex mode of a switch port, duplex: AX_LAN_ETH_DUPLEX_*, from "swconfig dev <switch> port <port> get
   link" (on a "gorse" device port 1 is port 2 of switch0 and the others are ports of switch1; elsewhere the
   switch is the last one "swconfig list" names); FULL also when the tool cannot be run or gives no mode. */
AX_API int Ax_GetLANEthernetInterfacePortDuplex(PXCTX *ctx, int32_t port, uint32_t *duplex) AX_NOEXCEPT;

/* The LAN hardware address as stored ("lan_mac_addr"). */
AX_API int Ax_GetLANMACAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
