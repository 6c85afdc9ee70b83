// What the driver and network tools print about stations, read in process: "wlanconfig <interface> list sta"
// for a station's channel and rates, "apstats -s -m <mac>" for its counters, "ip neigh" for reachability.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "lan/hosts.hpp"
#include "sandbox.hpp"
#include "wireless/stations.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const std::string_view mac = "a4:83:e7:12:34:56";
    const ax::wireless::StationRates rates = ax::wireless::parse_station_rates(text, mac);
    if (text.find(mac) == std::string_view::npos && (rates.channel | rates.tx_rate | rates.rx_rate) != 0)
        __builtin_trap();
    if (rates.tx_rate % 1024 != 0 && rates.tx_rate != UINT32_MAX) __builtin_trap();

    AxAssociatedDevice device;
    std::memset(&device, 0x5a, sizeof device);
    ax::wireless::parse_station_counters(text, device);
    if (text.find('=') == std::string_view::npos &&
        (device.tx_packets | device.tx_bytes | device.rx_packets | device.rx_bytes | device.rx_errors |
         device.tx_failures) != 0)
        __builtin_trap();
    if (device.mac_address[0] != 0x5a) __builtin_trap();  // only the counters are written

    const bool reachable = ax::lan::neighbour_reachable(text, mac);
    if (reachable && text.find("REACHABLE") == std::string_view::npos) __builtin_trap();
    if (ax::lan::neighbour_reachable(text, "")) __builtin_trap();
    return 0;
}
