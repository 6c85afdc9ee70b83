/* axmor: the running system's bridges, bridge ports, VLAN interfaces and link states. Nothing is stored. */
#ifndef AXMOR_WAN_BRIDGING_H
#define AXMOR_WAN_BRIDGING_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Names are Linux interface names: 7 for a null or empty one (or a null context or out value), 11 for one
   longer than 15 characters, holding a '/' or being '.' or '..', before any tool runs or file opens. Tools
   get every name as an argument of its own, never through a shell. A tool that cannot be started, or that
   fails when run for its effect, gives 12. */

/* Spanning-tree state of a bridge ("/sys/class/net/<bridge>/bridge/stp_state"): the kernel's numbers. */
enum {
    AX_BRIDGE_STP_OFF = 0,    /* disabled */
    AX_BRIDGE_STP_KERNEL = 1, /* run by the kernel */
    AX_BRIDGE_STP_USER = 2    /* run by a user-space daemon */
};

/* Spanning-tree state of a bridge port ("/sys/class/net/<bridge>/brif/<port>/state"): the kernel's numbers. */
enum {
    AX_BRIDGE_PORT_STATE_DISABLED = 0,
    AX_BRIDGE_PORT_STATE_LISTENING = 1,
    AX_BRIDGE_PORT_STATE_LEARNING = 2,
    AX_BRIDGE_PORT_STATE_FORWARDING = 3,
    AX_BRIDGE_PORT_STATE_BLOCKING = 4
};

/* ---- Bridges and bridge ports ---- */

/* Creates a bridge ("brctl addbr <bridge>"). */
AX_API int Ax_AddBridging(PXCTX *ctx, const char *bridge) AX_NOEXCEPT;

/* Deletes a bridge ("brctl delbr <bridge>"). */
AX_API int Ax_DeleteBridging(PXCTX *ctx, const char *bridge) AX_NOEXCEPT;

/* Adds a port to a bridge ("brctl addif <bridge> <port>", its error output read with its output). 11 when
   brctl printed anything (its error message, such as for a port already in a bridge) or could not be started;
   12 when it failed without a word. */
AX_API int Ax_AddBridgePort(PXCTX *ctx, const char *bridge, const char *port) AX_NOEXCEPT;

/* Removes a port from a bridge ("brctl delif <bridge> <port>", its error output read with its output). 11 when
   brctl printed anything or could not be started; 12 when it failed without a word. */
AX_API int Ax_DeleteBridgePort(PXCTX *ctx, const char *bridge, const char *port) AX_NOEXCEPT;

/* Spanning tree of a bridge on (any non-zero flag) or off ("brctl stp <bridge> on", "brctl stp <bridge> off"). */
AX_API int Ax_SetBridgingSTPStatus(PXCTX *ctx, const char *bridge, int flag) AX_NOEXCEPT;

/* Spanning-tree state of a bridge ("/sys/class/net/<bridge>/bridge/stp_state"), status: AX_BRIDGE_STP_*; 0 when
   the file cannot be read. */
AX_API int Ax_GetBridgeSTPStatus(PXCTX *ctx, int32_t *status, const char *bridge) AX_NOEXCEPT;

/* Brings a bridge up (any non-zero flag) or down ("ifconfig <bridge> up", "ifconfig <bridge> down"). */
AX_API int Ax_SetBridgingStatus(PXCTX *ctx, const char *bridge, int flag) AX_NOEXCEPT;

/* Whether a bridge is up: 1 when ifconfig (which lists the interfaces that are up) lists an interface of
   exactly that name, else 0. 12 when ifconfig cannot be started or fails. */
AX_API int Ax_GetBridgeStatus(PXCTX *ctx, int32_t *up, const char *bridge) AX_NOEXCEPT;

/* VLAN filtering of a bridge, written in decimal ("/sys/class/net/<bridge>/bridge/vlan_filtering"). 11 when the
   file cannot be written. */
AX_API int Ax_SetBridgePortIngressFiltering(PXCTX *ctx, int value, const char *bridge) AX_NOEXCEPT;

/* VLAN filtering of a bridge ("/sys/class/net/<bridge>/bridge/vlan_filtering"); 0 for an empty file. 11 when the
   file cannot be read. */
AX_API int Ax_GetBridgePortIngressFiltering(PXCTX *ctx, int32_t *value, const char *bridge) AX_NOEXCEPT;

/* Priority of a bridge port, written in decimal ("/sys/class/net/<bridge>/brif/<port>/priority"). 11 when the
   file cannot be written. */
AX_API int Ax_SetBridgePortUserPriority(PXCTX *ctx, const char *bridge, const char *port, int priority) AX_NOEXCEPT;

/* Priority of a bridge port ("/sys/class/net/<bridge>/brif/<port>/priority"); 0 for an empty file. 12 when the
   file cannot be read. */
AX_API int Ax_GetBridgePortUserPriority(PXCTX *ctx, int32_t *priority, const char *bridge, const char *port) AX_NOEXCEPT;

/* Spanning-tree state of a bridge port ("/sys/class/net/<bridge>/brif/<port>/state"),
   state: AX_BRIDGE_PORT_STATE_*; 0 when the file cannot be read. */
AX_API int Ax_GetBridgePortState(PXCTX *ctx, int32_t *state, const char *bridge, const char *port) AX_NOEXCEPT;

/* Operational state of a bridge port as the kernel words it ("/sys/class/net/<interface>/operstate", 'up',
   'down', ...), cut to the buffer; 7 also for a null buffer or size 0. */
AX_API int Ax_GetBridgePortStatus(PXCTX *ctx, char *buf, size_t size, const char *interface) AX_NOEXCEPT;

/* Sets a link up (any non-zero flag) or down ("ip link set <interface> up", "ip link set <interface> down").
   11 for every refused argument, a null or empty name or a null context too. */
AX_API int Ax_SetBridgingPortStatus(PXCTX *ctx, const char *interface, int flag) AX_NOEXCEPT;

/* ---- Interfaces and VLANs ---- */

/* Creates the VLAN interface <parent>.<vlan_id> ("vconfig add <parent> <vlan_id>"). */
AX_API int Ax_AddVlanInterface(PXCTX *ctx, const char *parent, uint32_t vlan_id) AX_NOEXCEPT;

/* Creates the VLAN interface of a port, <parent>.<vlan_id> ("vconfig add <parent> <vlan_id>"). */
AX_API int Ax_AddVlanPortInterface(PXCTX *ctx, const char *parent, uint32_t vlan_id) AX_NOEXCEPT;

/* Deletes the VLAN interface <parent>.<vlan_id> ("vconfig rem <parent>.<vlan_id>"). */
AX_API int Ax_DeleteVlanInterface(PXCTX *ctx, const char *parent, uint32_t vlan_id) AX_NOEXCEPT;

/* Sets a link up (any non-zero flag) or down ("ip link set <interface> up", "ip link set <interface> down"). */
AX_API int Ax_SetLinkStatus(PXCTX *ctx, int flag, const char *interface) AX_NOEXCEPT;

/* Operational state of an interface as the kernel words it ("/sys/class/net/<interface>/operstate", 'up',
   'down', ...), cut to the buffer; 7 also for a null buffer or size 0. */
AX_API int Ax_GetInterfaceStatus(PXCTX *ctx, char *buf, size_t size, const char *interface) AX_NOEXCEPT;

/* Whether an Ethernet interface of that name exists that is no VLAN interface: listed by "ls -1
   /sys/class/net/", type 1 ("/sys/class/net/<interface>/type") and without a '.' in its name (a bridge, of
   type 1 as well, counts). 7 also when ls cannot be started. */
AX_API int Ax_IsLinkExisted(PXCTX *ctx, bool *exists, const char *interface) AX_NOEXCEPT;

/* Hardware address of an interface in the kernel's form ("/sys/class/net/<interface>/address",
   'a4:91:b1:0c:22:e8'), cut to the buffer; empty when the file cannot be read. 7 also for a null buffer or size
   0. */
AX_API int Ax_GetLinkIfMacAddr(PXCTX *ctx, char *buf, size_t size, const char *interface) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
