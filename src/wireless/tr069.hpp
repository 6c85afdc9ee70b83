// Which mesh node a station reaches the network through, read from the station reports and the mesh device
// list as pure functions.
#pragma once

#include <cstddef>
#include <string_view>

namespace ax::wireless {

// The reports are read up to 255 characters a line, the device list up to 511.
constexpr std::size_t kFrontendLineMax = 255;
constexpr std::size_t kFrontendDeviceLineMax = 511;
constexpr std::size_t kFrontendTextMax = 255;
inline constexpr std::string_view kThisNode = "master";

// The fourth word of the first line of the wireless report that begins with mac, ignoring case; empty when
// there is none (an empty mac begins no line).
std::string_view frontend_in_wifi_report(std::string_view report, std::string_view mac) noexcept;
// The fourth word of the lines of the Ethernet report that begin with mac, ignoring case, skipping those whose
// first word starts "N/A": the first "master", else the last one found; empty when there is none.
std::string_view frontend_in_eth_report(std::string_view report, std::string_view mac) noexcept;
// The first ";"-field, up to its first blank, of the first device-list line that holds name ignoring case;
// empty when there is none (an empty name is held by none).
std::string_view frontend_device_id(std::string_view devices, std::string_view name) noexcept;

}  // namespace ax::wireless
