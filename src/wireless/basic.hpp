// The vocabularies of the radios shared with other wireless families: the interface state (also the guest
// interface's), the channel width and the network mode (also the bridge client's).
#pragma once

#include "axmor/wireless/basic.h"
#include "core/typed.hpp"

namespace ax::wireless {

// Pairs words with the constants of the C interface, for the lookups of core/typed.hpp to
// translate. Each table ends with a row whose name is null; that row must stay last, since the
// tables are handed on as bare pointers without a length. The bridge client reads its script's
// answers through the width and mode tables, so a word changed here also changes which answers it
// recognizes.
inline constexpr EnumEntry kStateTable[] = {
    {"up", AX_WIFI_STATE_UP},
    {"down", AX_WIFI_STATE_DOWN},
    {"disabled", AX_WIFI_STATE_DISABLED},
    {nullptr, 0},
};

inline constexpr EnumEntry kChannelWidthTable[] = {
    {"auto", AX_WIFI_CHANNEL_WIDTH_AUTO},
    {"standard", AX_WIFI_CHANNEL_WIDTH_STANDARD},
    {"wide", AX_WIFI_CHANNEL_WIDTH_WIDE},
    {"wide80", AX_WIFI_CHANNEL_WIDTH_WIDE80},
    {"wide160c", AX_WIFI_CHANNEL_WIDTH_WIDE160C},
    {"wide160nc", AX_WIFI_CHANNEL_WIDTH_WIDE160NC},
    {nullptr, 0},
};

// Each combination is an entry of its own, not a sum of single modes. The longest word, "11a 11n
// 11ac 11ax", has 17 characters.
inline constexpr EnumEntry kNetworkModeTable[] = {
    {"11b", AX_WIFI_NETWORK_MODE_11B},
    {"11g", AX_WIFI_NETWORK_MODE_11G},
    {"11a", AX_WIFI_NETWORK_MODE_11A},
    {"11n", AX_WIFI_NETWORK_MODE_11N},
    {"11ac", AX_WIFI_NETWORK_MODE_11AC},
    {"11ax", AX_WIFI_NETWORK_MODE_11AX},
    {"11b 11g", AX_WIFI_NETWORK_MODE_11B_11G},
    {"11b 11n", AX_WIFI_NETWORK_MODE_11B_11N},
    {"11g 11n", AX_WIFI_NETWORK_MODE_11G_11N},
    {"11b 11g 11n", AX_WIFI_NETWORK_MODE_11B_11G_11N},
    {"11a 11n", AX_WIFI_NETWORK_MODE_11A_11N},
    {"11a 11n 11ac", AX_WIFI_NETWORK_MODE_11A_11N_11AC},
    {"11a 11n 11ac 11ax", AX_WIFI_NETWORK_MODE_11A_11N_11AC_11AX},
    {"11b 11g 11n 11ac", AX_WIFI_NETWORK_MODE_11B_11G_11N_11AC},
    {"11b 11g 11n 11ax", AX_WIFI_NETWORK_MODE_11B_11G_11N_11AX},
    {"mixed", AX_WIFI_NETWORK_MODE_MIXED},
    {"disabled", AX_WIFI_NETWORK_MODE_DISABLED},
    {nullptr, 0},
};

}  // namespace ax::wireless
