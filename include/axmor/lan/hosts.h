/* axmor: the hosts on the LAN, merged from the DHCP leases, the detected hosts, the mesh device list, the
   station reports and the neighbour table. */
#ifndef AXMOR_LAN_HOSTS_H
#define AXMOR_LAN_HOSTS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where a host's record came from (LANHost.address_source). */
enum {
    AX_HOST_SOURCE_DHCP = 1,    /* it holds a DHCP lease */
    AX_HOST_SOURCE_DETECTED = 2 /* detected on the network without a lease */
};

/* How a host is attached (LANHost.interface_type). */
enum {
    AX_HOST_INTERFACE_WIRED = 1,   /* in no station list of the router's wireless interfaces */
    AX_HOST_INTERFACE_WIRELESS = 3 /* a station of one of them */
};

/* DHCP option codes of the option names the server's configured options use ("dhcp_option_<i>":
   'tag,name,value'); names match in any case. */
enum {
    AX_DHCP_OPTION_UNKNOWN = 0,                  /* a name not in the table */
    AX_DHCP_OPTION_NETMASK = 1,                  /* "netmask" */
    AX_DHCP_OPTION_TIME_OFFSET = 2,              /* "time-offset" */
    AX_DHCP_OPTION_ROUTER = 3,                   /* "router" */
    AX_DHCP_OPTION_DNS_SERVER = 6,               /* "dns-server" */
    AX_DHCP_OPTION_LOG_SERVER = 7,               /* "log-server" */
    AX_DHCP_OPTION_LPR_SERVER = 9,               /* "lpr-server" */
    AX_DHCP_OPTION_HOSTNAME = 12,                /* "hostname" */
    AX_DHCP_OPTION_BOOT_FILE_SIZE = 13,          /* "boot-file-size" */
    AX_DHCP_OPTION_DOMAIN_NAME = 15,             /* "domain-name" */
    AX_DHCP_OPTION_SWAP_SERVER = 16,             /* "swap-server" */
    AX_DHCP_OPTION_ROOT_PATH = 17,               /* "root-path" */
    AX_DHCP_OPTION_EXTENSION_PATH = 18,          /* "extension-path" */
    AX_DHCP_OPTION_IP_FORWARD_ENABLE = 19,       /* "ip-forward-enable" */
    AX_DHCP_OPTION_NON_LOCAL_SOURCE_ROUTING = 20, /* "non-local-source-routing" */
    AX_DHCP_OPTION_POLICY_FILTER = 21,           /* "policy-filter" */
    AX_DHCP_OPTION_MAX_DATAGRAM_REASSEMBLY = 22, /* "max-datagram-reassembly" */
    AX_DHCP_OPTION_DEFAULT_TTL = 23,             /* "default-ttl" */
    AX_DHCP_OPTION_MTU = 26,                     /* "mtu" */
    AX_DHCP_OPTION_ALL_SUBNETS_LOCAL = 27,       /* "all-subnets-local" */
    AX_DHCP_OPTION_BROADCAST = 28,               /* "broadcast" */
    AX_DHCP_OPTION_ROUTER_DISCOVERY = 31,        /* "router-discovery" */
    AX_DHCP_OPTION_ROUTER_SOLICITATION = 32,     /* "router-solicitation" */
    AX_DHCP_OPTION_STATIC_ROUTE = 33,            /* "static-route" */
    AX_DHCP_OPTION_TRAILER_ENCAPSULATION = 34,   /* "trailer-encapsulation" */
    AX_DHCP_OPTION_ARP_TIMEOUT = 35,             /* "arp-timeout" */
    AX_DHCP_OPTION_ETHERNET_ENCAP = 36,          /* "ethernet-encap" */
    AX_DHCP_OPTION_TCP_TTL = 37,                 /* "tcp-ttl" */
    AX_DHCP_OPTION_TCP_KEEPALIVE = 38,           /* "tcp-keepalive" */
    AX_DHCP_OPTION_NIS_DOMAIN = 40,              /* "nis-domain" */
    AX_DHCP_OPTION_NIS_SERVER = 41,              /* "nis-server" */
    AX_DHCP_OPTION_NTP_SERVER = 42,              /* "ntp-server" */
    AX_DHCP_OPTION_VENDOR_ENCAP = 43,            /* "vendor-encap" */
    AX_DHCP_OPTION_NETBIOS_NS = 44,              /* "netbios-ns" */
    AX_DHCP_OPTION_NETBIOS_DD = 45,              /* "netbios-dd" */
    AX_DHCP_OPTION_NETBIOS_NODETYPE = 46,        /* "netbios-nodetype" */
    AX_DHCP_OPTION_NETBIOS_SCOPE = 47,           /* "netbios-scope" */
    AX_DHCP_OPTION_X_WINDOWS_FS = 48,            /* "x-windows-fs" */
    AX_DHCP_OPTION_X_WINDOWS_DM = 49,            /* "x-windows-dm" */
    AX_DHCP_OPTION_REQUESTED_ADDRESS = 50,       /* "requested-address" */
    AX_DHCP_OPTION_LEASE_TIME = 51,              /* "lease-time" */
    AX_DHCP_OPTION_OPTION_OVERLOAD = 52,         /* "option-overload" */
    AX_DHCP_OPTION_MESSAGE_TYPE = 53,            /* "message-type" */
    AX_DHCP_OPTION_SERVER_IDENTIFIER = 54,       /* "server-identifier" */
    AX_DHCP_OPTION_PARAMETER_REQUEST = 55,       /* "parameter-request" */
    AX_DHCP_OPTION_MESSAGE = 56,                 /* "message" */
    AX_DHCP_OPTION_MAX_MESSAGE_SIZE = 57,        /* "max-message-size" */
    AX_DHCP_OPTION_T1 = 58,                      /* "T1" */
    AX_DHCP_OPTION_T2 = 59,                      /* "T2" */
    AX_DHCP_OPTION_VENDOR_CLASS = 60,            /* "vendor-class" */
    AX_DHCP_OPTION_CLIENT_ID = 61,               /* "client-id" */
    AX_DHCP_OPTION_NIS_PLUS_DOMAIN = 64,         /* "nis+-domain" */
    AX_DHCP_OPTION_NIS_PLUS_SERVER = 65,         /* "nis+-server" */
    AX_DHCP_OPTION_TFTP_SERVER = 66,             /* "tftp-server" */
    AX_DHCP_OPTION_BOOTFILE_NAME = 67,           /* "bootfile-name" */
    AX_DHCP_OPTION_MOBILE_IP_HOME = 68,          /* "mobile-ip-home" */
    AX_DHCP_OPTION_SMTP_SERVER = 69,             /* "smtp-server" */
    AX_DHCP_OPTION_POP3_SERVER = 70,             /* "pop3-server" */
    AX_DHCP_OPTION_NNTP_SERVER = 71,             /* "nntp-server" */
    AX_DHCP_OPTION_IRC_SERVER = 74,              /* "irc-server" */
    AX_DHCP_OPTION_USER_CLASS = 77,              /* "user-class" */
    AX_DHCP_OPTION_FQDN = 81,                    /* "FQDN" */
    AX_DHCP_OPTION_AGENT_ID = 82,                /* "agent-id" */
    AX_DHCP_OPTION_CLIENT_ARCH = 93,             /* "client-arch" */
    AX_DHCP_OPTION_CLIENT_INTERFACE_ID = 94,     /* "client-interface-id" */
    AX_DHCP_OPTION_CLIENT_MACHINE_ID = 97,       /* "client-machine-id" */
    AX_DHCP_OPTION_SUBNET_SELECT = 118,          /* "subnet-select" */
    AX_DHCP_OPTION_DOMAIN_SEARCH = 119,          /* "domain-search" */
    AX_DHCP_OPTION_SIP_SERVER = 120,             /* "sip-server" */
    AX_DHCP_OPTION_CLASSLESS_STATIC_ROUTE = 121, /* "classless-static-route" */
    AX_DHCP_OPTION_VENDOR_ID_ENCAP = 125         /* "vendor-id-encap" */
};

/* One host on the LAN. Texts are terminated within their field. */
typedef struct LANHost {
    char host_name[129];       /* '*' when no source named it */
    char ip_address[41];
    char mac_address[19];
    char client_id[129];       /* DHCP client identifier, '*' when it sent none; 'unknown' without a lease */
    int32_t lease_time_remaining; /* seconds, never negative; 0 without a lease */
    int32_t address_source;    /* AX_HOST_SOURCE_* */
    char interface_name[129];  /* the main or the guest LAN's interface */
    char vendor_class_id[257]; /* the server's configured option 60, or 'unknown' */
    char user_class_id[129];   /* the server's configured option 77, or 'unknown' */
    uint8_t reachable;         /* 1 when the neighbour table shows it reachable */
    int32_t interface_type;    /* AX_HOST_INTERFACE_* */
    char device_id[65];        /* fields 1, 6, 8 to 11 of its row in the mesh device list, or empty */
    char device_role[65];      /* 'slave' for a mesh node */
    char device_attr_8[65];
    char device_attr_9[65];
    char device_attr_10[65];
    char device_attr_11[65];
} LANHost;

/* The hosts on the LAN now: the leases of "/tmp/dnsmasq.leases", then the hosts of "/tmp/detected_hosts"
   without a lease that answer, described by "/tmp/cache_show_devices" (a mesh node through "/tmp/output_eth_report"
   and "/tmp/output_wifi"); hosts of the setup network ("smart_connect::serverip") are left out. Wireless
   stations are found with tool "wlanconfig" on each of "lan_wl_physical_ifnames", reachability with tool "ip"
   and an ARP probe with tool "arping" on "lan_ifname"; the interface is "lan_ifname", or "guest_lan_ifname"
   for 'x.x.3.x' while "guest_enabled" is 1; the classes come from "dhcp_num_options" and "dhcp_option_<i>".
   With no host the count is 0 and the array null. Release the array with free. 2 for a null argument or no
   memory (nothing stored). */
AX_API int Ax_GetLANHosts(PXCTX *ctx, uint32_t *count, LANHost **hosts) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
