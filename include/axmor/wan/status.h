/* axmor: live state of the primary WAN connection, and the actions that start, stop, renew or release it. */
#ifndef AXMOR_WAN_STATUS_H
#define AXMOR_WAN_STATUS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* States of the WAN connection (event "wan-status"). */
enum {
    AX_WAN_STATUS_UNKNOWN = 0,  /* any other text */
    AX_WAN_STATUS_STOPPED = 1,  /* "stopped" */
    AX_WAN_STATUS_STOPPING = 2, /* "stopping" */
    AX_WAN_STATUS_STARTING = 3, /* "starting" */
    AX_WAN_STATUS_STARTED = 4   /* "started" */
};

/* States of the WAN port's link (event "phylink_wan_state"). */
enum {
    AX_WAN_LINK_UNKNOWN = 0, /* any other text */
    AX_WAN_LINK_DOWN = 1,    /* "down" */
    AX_WAN_LINK_UP = 2       /* "up" */
};

/* States of the DHCP client of a WAN (event "wan_<index>_dhcp_state"); -1 for another text. */
enum {
    AX_WAN_DHCP_STATE_INIT = 0,       /* "init" */
    AX_WAN_DHCP_STATE_SELECTING = 1,  /* "selecting" */
    AX_WAN_DHCP_STATE_REQUESTING = 2, /* "requesting" */
    AX_WAN_DHCP_STATE_REBINDING = 3,  /* "rebinding" */
    AX_WAN_DHCP_STATE_BOUND = 4,      /* "bound", also "renew" */
    AX_WAN_DHCP_STATE_RENEWING = 5    /* "renewing" */
};

/* States of the PPP session (events "ppp_last_conn_err", "ppp_status"); -1 for another text. */
enum {
    AX_WAN_PPP_STATUS_DOWN = 0,       /* "down" */
    AX_WAN_PPP_STATUS_PREUP = 1,      /* "preup" */
    AX_WAN_PPP_STATUS_UP = 2,         /* "up" */
    AX_WAN_PPP_STATUS_AUTH_FAILED = 3 /* "exit auth to peer failed" */
};

/* PPP authentication protocols (event "ppp_auth_proto"); -1 for another text. */
enum {
    AX_WAN_PPP_AUTH_PAP = 0,        /* "pap" */
    AX_WAN_PPP_AUTH_CHAP_MD5 = 1,   /* "chap_md5" */
    AX_WAN_PPP_AUTH_CHAP_MS = 2,    /* "chap_ms" */
    AX_WAN_PPP_AUTH_CHAP_MS_V2 = 3, /* "chap_ms_v2" */
    AX_WAN_PPP_AUTH_EAP = 4         /* "eap" */
};

/* Why pppd ended the last session (event "ppp_last_conn_err"); -1 for another text. */
enum {
    AX_WAN_PPP_EXIT_OK = 0,                   /* "exit OK" */
    AX_WAN_PPP_EXIT_FATAL_ERROR = 1,          /* "exit fatal error" */
    AX_WAN_PPP_EXIT_OPTION_ERROR = 2,         /* "exit option error" */
    AX_WAN_PPP_EXIT_NOT_ROOT = 3,             /* "exit not root" */
    AX_WAN_PPP_EXIT_NO_KERNEL_SUPPORT = 4,    /* "exit no kernel support" */
    AX_WAN_PPP_EXIT_USER_REQUEST = 5,         /* "exit user request" */
    AX_WAN_PPP_EXIT_LOCK_FAILED = 6,          /* "exit lock failed" */
    AX_WAN_PPP_EXIT_OPEN_FAILED = 7,          /* "exit open failed" */
    AX_WAN_PPP_EXIT_CONNECT_FAILED = 8,       /* "exit connect failed" */
    AX_WAN_PPP_EXIT_PTYCMD_FAILED = 9,        /* "exit ptycmd failed" */
    AX_WAN_PPP_EXIT_NEGOTIATION_FAILED = 10,  /* "exit negotiation failed" */
    AX_WAN_PPP_EXIT_PEER_AUTH_FAILED = 11,    /* "exit peer auth failed" */
    AX_WAN_PPP_EXIT_IDLE_TIMEOUT = 12,        /* "exit idle timeout" */
    AX_WAN_PPP_EXIT_CONNECT_TIME = 13,        /* "exit connect time" */
    AX_WAN_PPP_EXIT_CALLBACK = 14,            /* "exit callback" */
    AX_WAN_PPP_EXIT_PEER_DEAD = 15,           /* "exit peer dead" */
    AX_WAN_PPP_EXIT_HANGUP = 16,              /* "exit hangup" */
    AX_WAN_PPP_EXIT_LOOPBACK = 17,            /* "exit loopback" */
    AX_WAN_PPP_EXIT_INIT_FAILED = 18,         /* "exit init failed" */
    AX_WAN_PPP_EXIT_AUTH_TO_PEER_FAILED = 19, /* "exit auth to peer failed" */
    AX_WAN_PPP_EXIT_TRAFFIC_LIMIT = 20,       /* "exit traffic limit" */
    AX_WAN_PPP_EXIT_CNID_AUTH_FAILED = 21     /* "exit cnid auth failed" */
};

/* Counters of one interface, each the low 32 bits of the kernel's. */
typedef struct WanTrafficInfo {
    uint32_t tx_packets;
    uint32_t rx_packets;
    uint32_t tx_bytes;
    uint32_t rx_bytes;
} WanTrafficInfo;

/* State of the WAN connection (event "wan-status"), status: AX_WAN_STATUS_*. 8 when the event cannot be read. */
AX_API int Ax_GetWanConnectionStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* Link of the WAN port (event "phylink_wan_state"), status: AX_WAN_LINK_*. 8 when the event cannot be read. */
AX_API int Ax_GetWanConnectionPhyLinkStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* Physical interface of the WAN ("wan_physical_ifname"). */
AX_API int Ax_GetWanConnectionInterfaceName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Interface that carries the WAN now (event "current_wan_ifname"). 8 when the event cannot be read. */
AX_API int Ax_GetWanCurrentIFName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Interface of the PPP session (event "pppd_current_wan_ifname"). 8 when the event cannot be read. */
AX_API int Ax_GetWanCurrentPPPIFName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Current WAN address (event "ipv4_wan_ipaddr"). 8 when the event cannot be read. */
AX_API int Ax_GetWanCurrentIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Current WAN subnet mask (event "ipv4_wan_subnet"). 8 when the event cannot be read. */
AX_API int Ax_GetWanCurrentSubnetMask(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Gateway in force ("wan_proto", "bridge_mode"): event "default_router" for DHCP or a DHCP bridge, else
   "wan_default_gateway" for a static WAN, else "bridge_default_gateway" for a static bridge, else (PPP) event
   "wan_default_gateway". 8 when an event cannot be read. */
AX_API int Ax_GetWanCurrentGateway(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* DNS server 1, 2 or 3 in force ("wan_proto", "bridge_mode"): "nameserver<index>" for a static WAN, else
   "bridge_nameserver<index>" for a static bridge, else the index-th address of event "wan_dynamic_dns" for DHCP
   or a DHCP bridge, else of event "wan_ppp_dns" (addresses separated by blanks or line ends; empty when the list
   is shorter). 10 for another index; 2 when the list is empty; 8 when an event cannot be read. */
AX_API int Ax_GetWanCurrentDNSAddress(PXCTX *ctx, int index, char *buf, size_t size) AX_NOEXCEPT;

/* DNS server 1, 2 or 3 that WAN 1, 2 or 3 learned (event "WAN_<wan>_dynamic_dns_<index>"); the buffer is
   cleared first. 10 for another WAN or index (the buffer untouched); 8 when the event cannot be read. */
AX_API int Ax_GetWanDynamicDNS(PXCTX *ctx, int wan, int index, char *buf, size_t size) AX_NOEXCEPT;

/* Seconds the WAN has been up: the uptime ("/proc/uptime") since event "wan_start_time"; 0 when that start lies
   ahead. Nothing is written when the WAN is not up (an empty start) or the uptime cannot be read (still 0). 8 when
   the event cannot be read. */
AX_API int Ax_GetWanConnectionUpTime(PXCTX *ctx, uint32_t *seconds) AX_NOEXCEPT;

/* DHCP lease time in seconds (event "wan_dhcp_lease"). 8 when the event cannot be read. */
AX_API int Ax_GetWanConnectionDHCPLeaseTime(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Seconds left of the DHCP lease: event "wan_start_time" plus event "wan_dhcp_lease" less the uptime
   ("/proc/uptime"), in 32 bits; 0 once it ran out. 8 when an event cannot be read; 2 when the uptime cannot. */
AX_API int Ax_GetWanDHCPRemainingLeaseTime(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* State of the DHCP client of a WAN (event "wan_<wan>_dhcp_state"), state: AX_WAN_DHCP_STATE_*. 8 when the event
   cannot be read. */
AX_API int Ax_GetWanDHCPStatus(PXCTX *ctx, int wan, int *state) AX_NOEXCEPT;

/* Address of the DHCP server that gave the lease (event "dhcp_server_id"). 8 when the event cannot be read. */
AX_API int Ax_GetWanDHCPServerIP(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* State of the PPP session, status: AX_WAN_PPP_STATUS_*: event "ppp_last_conn_err" when it holds an error (an
   error other than the failed authentication is -1), else event "ppp_status". 2 when an event cannot be read. */
AX_API int Ax_GetWanPPPStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* Why the last PPP session ended (event "ppp_last_conn_err"), error: AX_WAN_PPP_EXIT_*; nothing is written when
   there is no error. 8 when the event cannot be read. */
AX_API int Ax_GetHSIWanLastConnectionError(PXCTX *ctx, int *error) AX_NOEXCEPT;

/* Address of the PPP peer (event "ppp_remote_ipaddr"). 8 when the event cannot be read. */
AX_API int Ax_GetWanPPPRemoteIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Local address of the PPP session (event "ppp_local_ipaddr"). 8 when the event cannot be read. */
AX_API int Ax_GetWanPPPLocalIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* WAN address of the PPP session (event "pppd_current_wan_ipaddr"). 8 when the event cannot be read. */
AX_API int Ax_GetWanCurrentPPPIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Authentication of the PPP session (event "ppp_auth_proto"), protocol: AX_WAN_PPP_AUTH_*. 8 when the event
   cannot be read. */
AX_API int Ax_GetWanPPPAuthenticationProtocol(PXCTX *ctx, int *protocol) AX_NOEXCEPT;

/* Name of the PPPoE access concentrator (event "wan_pppoe_acname"). 8 when the event cannot be read. */
AX_API int Ax_GetWanPPPACName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* PPPoE session id (event "wan_pppoe_session_id"). 8 when the event cannot be read. */
AX_API int Ax_GetWanPPPSessionID(PXCTX *ctx, int32_t *id) AX_NOEXCEPT;

/* Starts the WAN connection: posts "wan-start". 4 when the post fails. */
AX_API int Ax_ConnectPPPWan(PXCTX *ctx) AX_NOEXCEPT;

/* Stops the WAN connection: posts "wan-stop". 4 when the post fails. */
AX_API int Ax_DisconnectPPPWan(PXCTX *ctx) AX_NOEXCEPT;

/* Releases the DHCP lease and asks for a new one: posts "dhcp_client-release_renew". 4 when the post fails. */
AX_API int Ax_RenewWanDHCPLease(PXCTX *ctx) AX_NOEXCEPT;

/* Releases the DHCP lease: posts "dhcp_client-release". 4 when the post fails. */
AX_API int Ax_ReleaseWanDHCPLease(PXCTX *ctx) AX_NOEXCEPT;

/* Counters of an interface from "/proc/net/dev" (the first line whose name is ifname and that holds them all);
   no context. All 0 when the interface is not listed. 12 when the file cannot be read. */
AX_API int Ax_GetWanTrafficInfo(const char *ifname, WanTrafficInfo *info) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
