/* axmor: Ethernet switch ports, the WAN port and its automatic detection, interface counters and IPv6
   addresses. */
#ifndef AXMOR_WAN_PORTS_H
#define AXMOR_WAN_PORTS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The texts Ax_GetIPv6AddressAndPrefixFromInterface writes: a line of its tools' output, terminated. */
#define AX_IPV6_IF_TEXT_SIZE 80

/* State of the automatic WAN detection (event "wan::proto_detection_status"). */
enum {
    AX_WAN_DETECTION_IDLE = 0,      /* "IDLE" */
    AX_WAN_DETECTION_DETECTING = 1, /* "DETECTING" */
    AX_WAN_DETECTION_DETECTED = 2,  /* "DETECTED" */
    AX_WAN_DETECTION_FAILED = 3,    /* "FAILED" */
    AX_WAN_DETECTION_UNKNOWN = 4    /* "": nothing could be detected */
};

/* Link state of a switch port (event "ETH::port_<port>_status"); an empty value reads as down. */
enum {
    AX_ETH_PORT_DOWN = 0, /* "down" */
    AX_ETH_PORT_UP = 1    /* "up" */
};

/* Link speeds in Mbit/s, as the switch tool words them ("speed:1000baseT"). */
enum {
    AX_ETH_SPEED_10 = 10,      /* "speed:10base" */
    AX_ETH_SPEED_100 = 100,    /* "speed:100base" */
    AX_ETH_SPEED_1000 = 1000,  /* "speed:1000base" */
    AX_ETH_SPEED_2500 = 2500,  /* "speed:2500base" */
    AX_ETH_SPEED_5000 = 5000,  /* "speed:5000base" */
    AX_ETH_SPEED_10000 = 10000 /* "speed:10000base" */
};

/* Interface counters, by their file under /sys/class/net/<interface>/statistics. */
enum {
    AX_IF_COUNTER_NONE = 0,       /* "": names no counter */
    AX_IF_COUNTER_TX_BYTES = 1,   /* "tx_bytes" */
    AX_IF_COUNTER_RX_BYTES = 2,   /* "rx_bytes" */
    AX_IF_COUNTER_TX_PACKETS = 3, /* "tx_packets" */
    AX_IF_COUNTER_RX_PACKETS = 4, /* "rx_packets" */
    AX_IF_COUNTER_TX_ERRORS = 5,  /* "tx_errors" */
    AX_IF_COUNTER_RX_ERRORS = 6,  /* "rx_errors" */
    AX_IF_COUNTER_TX_DROPPED = 7, /* "tx_dropped" */
    AX_IF_COUNTER_RX_DROPPED = 8, /* "rx_dropped" */
    AX_IF_COUNTER_MULTICAST = 9,  /* "multicast" */
    AX_IF_COUNTER_COLLISIONS = 10 /* "collisions" */
};

/* Counters of an interface as the kernel lists them; wider counters keep their low 32 bits. */
typedef struct DeviceTrafficStats {
    uint32_t rx_bytes;
    uint32_t rx_packets;
    uint32_t rx_errors;
    uint32_t rx_dropped;
    uint32_t rx_multicast;
    uint32_t tx_bytes;
    uint32_t tx_packets;
    uint32_t tx_errors;
    uint32_t tx_dropped;
} DeviceTrafficStats;

/* One port of the bridge-mode port groups. */
typedef struct EthPortProp {
    char port_name[256]; /* terminated; empty when the group names fewer ports than it numbers */
    int32_t port_number;
    int32_t bridge_index; /* the group, from 1 */
} EthPortProp;

/* Number of Ethernet ports, the router-mode port groups ("switch::router_max"). */
AX_API int Ax_GetNumEthernetPorts(PXCTX *ctx, int32_t *count) AX_NOEXCEPT;

/* The WAN port, from 0: the router-mode group ("switch::router_<i>::ifname", i from 1 to "switch::router_max")
   whose interface is the one a WAN was detected on (event "wan::detected_intf"); 0 when none is (or nothing
   was detected). 2 for any failed read; 11 for a group count no switch has. */
AX_API int Ax_GetWANPort(PXCTX *ctx, int32_t *port) AX_NOEXCEPT;

/* Makes a port, from 0, the WAN port: the interface of its router-mode group ("switch::router_<i>::ifname",
   i = port + 1) stored as "wan::port"; then posts "wan_port_changed", even when that did not change. 10 for a
   port that names no group of "switch::router_max" or one without an interface (nothing stored or posted); 4
   when the post fails. */
AX_API int Ax_SetWANPort(PXCTX *ctx, int port) AX_NOEXCEPT;

/* State of the automatic WAN detection, status: AX_WAN_DETECTION_*, -1 for a word not in the list. With
   interface detection on ("wan::intf_auto_detect_enabled"): DETECTED when "wan::detected_type" holds a
   protocol (not 'false'), else event "wan::proto_detection_status". Otherwise, with protocol detection off
   ("wan_auto_detect_enable"): DETECTED; on: from event "wan_detected_proto" (empty IDLE, 'init' DETECTING,
   'unknown' UNKNOWN, any protocol DETECTED). 2 for any failed read. */
AX_API int Ax_GetWANProtocolDetectionStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* The WAN protocol detection found, protocol: AX_WAN_PROTOCOL_*, -1 for a word not in the list ('init',
   'unknown'). With interface detection on ("wan::intf_auto_detect_enabled"): "wan::detected_type" unless it
   is empty or 'false', then event "wan::detected_proto". Otherwise, with protocol detection on
   ("wan_auto_detect_enable"): event "wan_detected_proto"; off: the configured protocol ("wan_proto"). 2 for
   any failed read. */
AX_API int Ax_GetDetectedWANType(PXCTX *ctx, int *protocol) AX_NOEXCEPT;

/* Link state of each Ethernet port in order, statuses: AX_ETH_PORT_*, -1 for a word not in the list: event
   "ETH::port_<p>_status" of the first switch port of each router-mode group ("switch::router_<i>::port_numbers",
   i from 1 to "switch::router_max"); at most count (in) of them, count (out) the number given. 7 for a null
   argument; 2 for any failed read (nothing given); 11 for a group count no switch has. */
AX_API int Ax_GetPortConnectionStatus(PXCTX *ctx, int *statuses, int32_t *count) AX_NOEXCEPT;

/* Link state of a switch port (event "ETH::port_<port>_status"), status: AX_ETH_PORT_*, -1 for a word not in
   the list. 2 when it cannot be read. */
AX_API int Ax_GetEthPortStatusByPNum(PXCTX *ctx, int *status, int port) AX_NOEXCEPT;

/* Time of the last link change of a switch port (event "ETH::port_<port>_status_change"); 0 when empty. 2
   when it cannot be read. */
AX_API int Ax_GetEthPortLastChange(PXCTX *ctx, uint32_t *changed_at, int port) AX_NOEXCEPT;

/* Link speed of a switch port in Mbit/s ("swconfig dev <switch> port <port> get link": on a "gorse" device
   port 1 is port 2 of switch0 and the others are ports of switch1; elsewhere the switch is the last one
   "swconfig list" names). 2 when no speed can be read (link down, tool missing). */
AX_API int Ax_GetEthPortSpeed(int32_t *speed, int port) AX_NOEXCEPT;

/* The port group, from 1, whose physical interface is ifname: groups of "bridge_mode"'s kind, router
   ("switch::router_<i>::physical_ifname", i up to "switch::router_max") or bridge
   ("switch::bridge_<i>::physical_ifname", i up to "switch::bridge_max"). 7 for a null or empty name or null
   out; 5 when no group has it; 11 when there are no groups. */
AX_API int Ax_GetEthInfIdxByIfname(PXCTX *ctx, const char *ifname, int32_t *index) AX_NOEXCEPT;

/* Physical interface of the port group that holds a switch port: groups of "bridge_mode"'s kind, router
   ("switch::router_<i>::port_numbers", "switch::router_<i>::physical_ifname", i up to "switch::router_max")
   or bridge ("switch::bridge_<i>::port_numbers", "switch::bridge_<i>::physical_ifname", i up to
   "switch::bridge_max"). 7 for a null buffer; 5 when no group holds the port; 11 when there are no groups. */
AX_API int Ax_GetIfnameByPNum(PXCTX *ctx, char *buf, size_t size, int port) AX_NOEXCEPT;

/* The ports of the bridge-mode groups, group by group ("switch::bridge_<b>::port_numbers" with the names in
   "switch::bridge_<b>::port_names", b from 1 to "switch::bridge_max", up to the first group without ports);
   null with count 0 when there are none. Release the array with free. 7 for a null argument; 11 when there
   are no groups; 12 when memory runs out. */
AX_API int Ax_GetEthPortsPropTab(PXCTX *ctx, EthPortProp **ports, int32_t *count) AX_NOEXCEPT;

/* One counter of an interface ("/sys/class/net/<interface>/statistics/<counter>"), counter: AX_IF_COUNTER_*;
   its low 32 bits. 7 for a null or empty name or null out; 11 for a name that is no interface name ('.',
   '..', holding '/', starting '-', over 15 characters); 10 for counter NONE; 9 when there is no such file; 2
   when it is empty. */
AX_API int Ax_GetIfStatsByCounterName(int counter, const char *ifname, uint32_t *value) AX_NOEXCEPT;

/* Counters of an interface ("/proc/net/dev", the first line whose interface is ifname); a record left as it
   was when the interface is not listed. 6 for a null argument; 12 when the file cannot be read. */
AX_API int Ax_GetDeviceTrafficStats(const char *ifname, DeviceTrafficStats *stats) AX_NOEXCEPT;

/* Number of IPv6 addresses with a scope on an interface ("ifconfig <interface>"); 0 when the tool cannot be
   run. 7 for a null or empty name; 11 for a name that is no interface name; 6 for a null out. */
AX_API int Ax_GetIPv6PrefixCountOnInterface(const char *ifname, int32_t *count) AX_NOEXCEPT;

/* First IPv6 address of a scope ('Link', 'Global', ...) on an interface ("ifconfig <interface>"), without its
   prefix length, and its prefix ("ip6calc -p <address>/<length>", the text after '='; empty when it prints
   none). Both buffers are emptied first. 7 for a null or empty name; 11 for a name that is no interface name;
   6 for another null argument; 2 when the interface has no address of that scope; 12 when ifconfig cannot be
   run. */
AX_API int Ax_GetIPv6AddressAndPrefixFromInterface(const char *ifname, const char *scope,
                                                   char address[AX_IPV6_IF_TEXT_SIZE],
                                                   char prefix[AX_IPV6_IF_TEXT_SIZE]) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
