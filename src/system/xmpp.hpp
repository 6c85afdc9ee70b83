// XMPP connections: the readers of outside text the family shares with its fuzz target.
#pragma once

#include <cstdint>
#include <string_view>

namespace ax::system {

// A stored or published number as a 32-bit router's strtoul reads it: leading white space, a sign, the
// longest run of decimal digits; above 4294967295 it is 4294967295, and a '-' negates modulo 2^32. So a
// 32-bit router and a 64-bit host read the same text alike.
uint32_t parse_uint32(const char *text) noexcept;

// The key of a store dump entry ("key=value") when it is a parameter of a server of connection
// ("xmpp_connection_<connection>_server_<j>::name", j written as "%d" writes it); else empty.
std::string_view server_parameter_key(std::string_view entry, int32_t connection) noexcept;

}  // namespace ax::system
