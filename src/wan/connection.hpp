// What the WAN families share: the protocol words (primary WAN, management WAN, WAN type detection), and the
// name servers and removable texts of the WAN and bridge addressing.
#pragma once

#include <cstdio>

#include "axmor/core.h"
#include "axmor/wan/connection.h"
#include "core/store.hpp"
#include "core/typed.hpp"

namespace ax::wan {

inline constexpr EnumEntry kWanProtocols[] = {
    {"dhcp", AX_WAN_PROTOCOL_DHCP},
    {"static", AX_WAN_PROTOCOL_STATIC},
    {"pppoe", AX_WAN_PROTOCOL_PPPOE},
    {"pptp", AX_WAN_PROTOCOL_PPTP},
    {"l2tp", AX_WAN_PROTOCOL_L2TP},
    {"telstra", AX_WAN_PROTOCOL_TELSTRA},
    {nullptr, 0},
};

// Name servers are numbered 1 to 3: "<stem><index>".
struct DnsServerKey {
    char text[32];
};
inline bool dns_server_key(DnsServerKey &key, const char *stem, int index) noexcept {
    if (index < 1 || index > 3) return false;
    return std::snprintf(key.text, sizeof key.text, "%s%d", stem, index) < static_cast<int>(sizeof key.text);
}

// For settings whose absence means "off": the empty text removes them too.
inline const char *null_if_empty(const char *text) noexcept { return text != nullptr && *text ? text : nullptr; }

}  // namespace ax::wan
