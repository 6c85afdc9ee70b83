// What the Wi-Fi driver tools print, read into values. Kept apart from running the tools so that the reading
// can be checked on any text without starting a process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ax::wireless {

// A cfg80211tool answer ("ath1      get_nss:2"): the text after the last ':' of the first line (the whole
// line without one), cut to size less one, terminated and trimmed. Nothing is written for a null buf or
// size 0.
void driver_answer(std::string_view output, char *buf, std::size_t size) noexcept;

// The channel of the first "Current" line of `iwlist <ifname> channel` ("... (Channel 149)"): its last
// blank-separated field without the first ')', read as its first word. 0 when no line holds "Current" or the
// word has more than three characters.
int32_t iwlist_current_channel(std::string_view output) noexcept;

// Mbit/s a radio reaches with the spatial streams of a get_nss answer, held to the 32-bit range. chip is the
// chip table's value; radios other than 0, 1 and 2 reach 0.
int32_t max_bit_rate(std::string_view nss_output, uint32_t radio, int chip) noexcept;

// The channel width value (1 20 MHz ... 4 160 MHz, 0 none named) of a get_mode answer ("11AHE80").
int channel_width_of_mode(std::string_view mode_output) noexcept;

}  // namespace ax::wireless
