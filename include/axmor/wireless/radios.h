/* axmor: the radio and interface model. */
#ifndef AXMOR_WIRELESS_RADIOS_H
#define AXMOR_WIRELESS_RADIOS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Radio indices: 0 "wl0", 1 "wl1", 2 "wl2", 3 "wl3", 4 "wl0_guest", 5 "wl1_guest", 6 "wl3_guest". A per-radio
   setting is "<prefix>_<name>" (radio 1 channel: "wl1_channel"); an index outside this list returns 6 and
   touches nothing, unless a function says otherwise. Every per-radio write posts "wifi_config_changed" when
   the stored value changed. */

/* Radio indices, the number every per-radio function takes, with the key prefix of each. */
enum {
    AX_RADIO_WL0 = 0,       /* "wl0" */
    AX_RADIO_WL1 = 1,       /* "wl1" */
    AX_RADIO_WL2 = 2,       /* "wl2" */
    AX_RADIO_WL3 = 3,       /* "wl3" */
    AX_RADIO_WL0_GUEST = 4, /* "wl0_guest" */
    AX_RADIO_WL1_GUEST = 5, /* "wl1_guest" */
    AX_RADIO_WL3_GUEST = 6  /* "wl3_guest" */
};

/* Chip generations ("<prefix>_chip"). */
enum {
    AX_WIFI_CHIP_TYPE_11N = 1,  /* "11n" */
    AX_WIFI_CHIP_TYPE_11AC = 2, /* "11ac" */
    AX_WIFI_CHIP_TYPE_11AX = 3  /* "11ax" */
};

/* Number of radios ("radio_num"). */
AX_API int Ax_GetWiFiRadioCount(PXCTX *ctx, int32_t *count) AX_NOEXCEPT;

/* Radios a client may configure ("configurable_wl_ifs"), radios: AX_RADIO_*, -1 for a word that names no radio.
   *count: the array's room in, the number stored out. */
AX_API int Ax_GetWiFiDevices(PXCTX *ctx, int32_t *radios, int32_t *count) AX_NOEXCEPT;

/* Linux interface of a radio ("<prefix>_physical_ifname"; radio 4: "wl0_guest_vap", radio 5: "wl1_guest_vap"). */
AX_API int Ax_GetWiFiPhysicalInterfaceName(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Interface of a radio's user access point ("<prefix>_user_vap"), or of its guest access point when guest is
   nonzero ("<prefix>_guest_vap"). */
AX_API int Ax_GetWiFiVirtualAPName(PXCTX *ctx, uint32_t radio, int guest, char *buf, size_t size) AX_NOEXCEPT;

/* Chip generation ("<prefix>_chip"), chip: AX_WIFI_CHIP_TYPE_*, -1 another word; 0 when it cannot be read. */
AX_API int Ax_GetWiFiChipType(PXCTX *ctx, uint32_t radio, int *chip) AX_NOEXCEPT;

/* Hardware address of the radio's interface, 'xx:xx:xx:xx:xx:xx\n' cut to the size; the buffer keeps its text
   when the interface has no address. Status of the interface-name read. */
AX_API int Ax_GetWiFiBSSID(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
