// The bridge client's reading of the networks its script lists. Kept apart from running the script so that
// the reading can be checked on any text without starting a process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "axmor/wireless/bridge_client.h"
#include "core/typed.hpp"

namespace ax::wireless {

inline constexpr EnumEntry kScanBandTable[] = {
    {"2.4GHz", AX_WIFI_BRIDGE_SCAN_BAND_2_4GHZ},
    {"5GHz", AX_WIFI_BRIDGE_SCAN_BAND_5GHZ},
    {"6GHz", AX_WIFI_BRIDGE_SCAN_BAND_6GHZ},
    {nullptr, 0},
};

inline constexpr int32_t kMaxScannedNetworks = 100;
inline constexpr std::size_t kScanLineMax = 255;  // characters of a line that are read; the rest is dropped

// One line of "get_wireless_networks" without its line end: "ssid;bssid;third;security;band", where runs of
// ';' count as one separator and a line starting with ';' has no SSID. False when a field is missing.
bool read_bridge_network(std::string_view line, AxWiFiBridgeNetwork &network) noexcept;

// The script's whole output: zeroes the room records of networks, then fills them from its lines in order,
// at most kMaxScannedNetworks, up to the first malformed line. Returns the number filled.
int32_t read_bridge_networks(std::string_view output, AxWiFiBridgeNetwork *networks, int32_t room) noexcept;

}  // namespace ax::wireless
