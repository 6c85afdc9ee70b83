/* axmor: guest access. */
#ifndef AXMOR_WIRELESS_GUEST_H
#define AXMOR_WIRELESS_GUEST_H

#include "axmor/core.h"
#include "axmor/wireless/basic.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The per-radio guest functions take the radio whose guest network is meant, 0 to 3 (not a guest index 4 to
   6). Their keys are "guest_<name>" for radio 0 and "<prefix>_guest_<name>" for the others ("wl1_guest_ssid");
   any other radio returns 6 and touches nothing. */

/* States of the guest access service (event "guest_access-status"). */
enum {
    AX_GUEST_ACCESS_STATUS_STARTING = 0, /* "starting" */
    AX_GUEST_ACCESS_STATUS_STARTED = 1,  /* "started" */
    AX_GUEST_ACCESS_STATUS_STOPPING = 2, /* "stopping" */
    AX_GUEST_ACCESS_STATUS_STOPPED = 3,  /* "stopped" */
    AX_GUEST_ACCESS_STATUS_DISABLED = 4  /* "disabled" */
};

/* Guest access on ("guest_enabled", decimal). Posts "guest_access-restart" on change, then "wifi_config_changed"
   when the value differs from the old one read as 0 or 1 (so any value but 0 and 1 always posts it). 2 when
   the old value cannot be read (nothing written); 4 when that post fails. */
AX_API int Ax_SetGuestAccessEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Guest access on ("guest_enabled"): nonzero is true. */
AX_API int Ax_GetGuestAccessEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Guest network secured ("guest_secured"): nonzero is true. */
AX_API int Ax_GetGuestAccessSecured(PXCTX *ctx, bool *secured) AX_NOEXCEPT;

/* State of the guest access service, from event "guest_access-status", status: AX_GUEST_ACCESS_STATUS_*, -1
   another word. 8 when the event cannot be read. */
AX_API int Ax_GetGuestAccessStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

/* Guest subnet ("guest_subnet"). Posts "dhcp_server-restart", "wifi_config_changed", "firewall-restart",
   "redirector-restart" on change (the guest LAN restart). */
AX_API int Ax_SetGuestAccessSubnet(PXCTX *ctx, const char *subnet) AX_NOEXCEPT;

/* Guest subnet ("guest_subnet"). */
AX_API int Ax_GetGuestAccessSubnet(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Router address on the guest LAN ("guest_lan_ipaddr"). Posts "dhcp_server-restart", "wifi_config_changed",
   "firewall-restart", "redirector-restart" on change (the guest LAN restart). */
AX_API int Ax_SetGuestAccessLANIPAddress(PXCTX *ctx, const char *address) AX_NOEXCEPT;

/* Router address on the guest LAN ("guest_lan_ipaddr"). */
AX_API int Ax_GetGuestAccessLANIPAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Netmask of the guest LAN ("guest_lan_netmask"). Posts "dhcp_server-restart", "wifi_config_changed",
   "firewall-restart", "redirector-restart" on change (the guest LAN restart). */
AX_API int Ax_SetGuestAccessLANSubnetMask(PXCTX *ctx, const char *netmask) AX_NOEXCEPT;

/* Netmask of the guest LAN ("guest_lan_netmask"). */
AX_API int Ax_GetGuestAccessLANSubnetMask(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Number of guests allowed ("guest_max_allowed"), stored as given. Posts "guest_access-restart" on change. */
AX_API int Ax_SetGuestAccessMaxAllowed(PXCTX *ctx, int allowed) AX_NOEXCEPT;

/* Number of guests allowed ("guest_max_allowed"). */
AX_API int Ax_GetGuestAccessMaxAllowed(PXCTX *ctx, int32_t *allowed) AX_NOEXCEPT;

/* Upper bound for the number of guests ("guest_max_allowed_limit"). */
AX_API int Ax_GetGuestAccessMaxLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Longest time a guest may stay connected ("guest_max_duration"), in the guest access service's units, stored
   as given. Posts "guest_access-restart" on change. */
AX_API int Ax_SetGuestAccessMaxDuration(PXCTX *ctx, int duration) AX_NOEXCEPT;

/* Longest time a guest may stay connected ("guest_max_duration"). */
AX_API int Ax_GetGuestAccessMaxDuration(PXCTX *ctx, int32_t *duration) AX_NOEXCEPT;

/* Factory guest password ("default_guest_password"). */
AX_API int Ax_GetWiFiDefaultGuestPassphrase(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Guest SSID of a radio ("guest_ssid"; radios 1 to 3: "<prefix>_guest_ssid"). Posts "wifi_config_changed" on
   change. */
AX_API int Ax_SetGuestAccessSSID(PXCTX *ctx, uint32_t radio, const char *ssid) AX_NOEXCEPT;

/* Guest SSID of a radio ("guest_ssid"; radios 1 to 3: "<prefix>_guest_ssid"). */
AX_API int Ax_GetGuestAccessSSID(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Guest password of a radio ("guest_password"; radios 1 to 3: "<prefix>_guest_password"). Never logged.
   Posts "guest_access-restart" on change, then "wifi_config_changed" after every write, changed, unchanged or
   refused by the store. */
AX_API int Ax_SetGuestAccessPassword(PXCTX *ctx, uint32_t radio, const char *password) AX_NOEXCEPT;

/* Guest password of a radio ("guest_password"; radios 1 to 3: "<prefix>_guest_password"). */
AX_API int Ax_GetGuestAccessPassword(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Guest SSID broadcast ("guest_ssid_broadcast"; radios 1 to 3: "<prefix>_guest_ssid_broadcast", decimal).
   Posts "wifi_config_changed" on change. */
AX_API int Ax_SetGuestAccessBroadcastSSID(PXCTX *ctx, uint32_t radio, int broadcast) AX_NOEXCEPT;

/* Guest SSID broadcast ("guest_ssid_broadcast"; radios 1 to 3: "<prefix>_guest_ssid_broadcast"): nonzero is
   true. */
AX_API int Ax_GetGuestAccessBroadcastSSID(PXCTX *ctx, uint32_t radio, bool *broadcast) AX_NOEXCEPT;

/* Guest access point of a radio on ("<prefix>_guest_enabled", decimal; radio 0 too: "wl0_guest_enabled").
   Posts "wifi_config_changed" on change. */
AX_API int Ax_SetGuestApEnabled(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Guest access point of a radio on ("<prefix>_guest_enabled"; radio 0 too: "wl0_guest_enabled"): nonzero is
   true. */
AX_API int Ax_GetGuestApEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Interface of a radio's guest network ("guest_wifi_phy_ifname"; radios 1 to 3:
   "<prefix>_guest_wifi_phy_ifname"). */
AX_API int Ax_GetGuestAccessInterfaceName(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* State of a radio's guest interface ("<interface>_state" of the interface named by "guest_wifi_phy_ifname";
   radios 1 to 3: "<prefix>_guest_wifi_phy_ifname"), state: AX_WIFI_STATE_*, -1 another word. 11 for an
   interface name of 32 characters or more. */
AX_API int Ax_GetGuestAccessInterfaceState(PXCTX *ctx, uint32_t radio, int *state) AX_NOEXCEPT;

/* Restarts the guest wireless networks: posts "wifi_guest-restart" and stores true in *restarted, also when the
   post fails (4). */
AX_API int Ax_SetWifiGuestRestart(PXCTX *ctx, bool *restarted) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
