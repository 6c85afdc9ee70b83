/* axmor: the stations associated with a radio or a guest access point. */
#ifndef AXMOR_WIRELESS_STATIONS_H
#define AXMOR_WIRELESS_STATIONS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One associated station. Texts are terminated within their field. */
typedef struct AxAssociatedDevice {
    char mac_address[19];
    char ip_address[16];      /* its address in the DHCP leases, empty when it has none */
    uint8_t associated;       /* 1 for every station a report line filled */
    char mode[32];
    char reserved[771];       /* zero */
    char signal_quality[5];   /* percentage, from the RSSI */
    uint32_t tx_rate;         /* the driver's rates, times 1024 */
    uint32_t rx_rate;
    uint32_t channel;
    int32_t rssi;             /* a positive magnitude: larger is weaker */
    uint32_t tx_bytes;
    uint32_t rx_bytes;
    uint32_t tx_packets;
    uint32_t rx_packets;
    uint32_t tx_failures;
    uint32_t rx_errors;
} AxAssociatedDevice;

/* Refreshes the station report "/tmp/output_wifi" with tool "wlan_report" when its time "/tmp/ts_output_wifi" is
   more than 29 seconds old or unreadable. Always 0. */
AX_API int Ax_PrepareGetWifiAssociatedDevs(PXCTX *ctx) AX_NOEXCEPT;

/* Number of stations of a radio in "/tmp/output_wifi", by its interface ("<prefix>_physical_ifname"; radios 4
   and 5: "<prefix>_guest_vap" of radio 0 and 1). 0 stations when the report or its column is missing. */
AX_API int Ax_GetWifiAssociatedDevsNum(PXCTX *ctx, uint32_t radio, int32_t *count) AX_NOEXCEPT;

/* The stations of a radio as Ax_GetWifiAssociatedDevsNum counts them, from "/tmp/output_wifi", with the
   address of "/tmp/dnsmasq.leases", the rates of tool "wlanconfig" for a station of this node and the counters
   of tool "apstats"; only radios 0, 1, 2, 4 and 5 fill records, the rest stay zero. With no station the array
   pointer is left as it was; without memory the count is 0. Release the array with free. */
AX_API int Ax_GetWifiAssociatedDevs(PXCTX *ctx, uint32_t radio, int32_t *count,
                                    AxAssociatedDevice **devices) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
