// What the IPv6 functions of the primary and the management WAN share: the address owner words, the reading of
// a published address, of the SLAAC lifetimes and of the DHCPv6 events named after an interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "axmor/core.h"
#include "axmor/wan/ipv6.h"
#include "core/typed.hpp"

namespace ax::wan {

inline constexpr EnumEntry kAddressOwners[] = {
    {"slaac", AX_WAN_IPV6_OWNER_SLAAC},
    {"dhcp", AX_WAN_IPV6_OWNER_DHCP},
    {nullptr, 0},
};

// A published lifetime in seconds: leading white space, an optional sign and the longest run of digits, as
// strtoul reads it, but without its dependence on the width of long: a value beyond 32 bits is 4294967295 (the
// infinite lifetime), a negative one 0, and a text without digits 0.
uint32_t parse_lifetime(std::string_view text) noexcept;

// An address read into buf (of size bytes, at least 1, terminated or not) loses its "/<prefix length>": buf
// ends at its last byte or at its first '/'.
void drop_prefix_length(char *buf, std::size_t size) noexcept;

// An event's address without its prefix length (cut at the first '/'). 0; 6 null buffer or size 0; 2 the event
// cannot be read (buf as the store left it).
int get_event_address(PXCTX *ctx, const char *event, char *buf, std::size_t size) noexcept;

// Reads the preferred lifetime (event preferred_event, 256 bytes), stores it, then the valid one. 0; 6 a null
// out; 2 an event cannot be read (the preferred lifetime stays written when only the valid one fails).
int get_slaac_lifetimes(PXCTX *ctx, const char *preferred_event, const char *valid_event, uint32_t *valid,
                        uint32_t *preferred) noexcept;

// Reads the event "<interface>_<suffix>" into buf, the interface named by get_interface (read into 16 bytes;
// its failure is returned). 11 when the name does not fit there: a cut name would name another interface's
// event. Otherwise the status of the event's read.
using InterfaceGetter = int (*)(PXCTX *, char *, size_t) noexcept;
int get_interface_event(PXCTX *ctx, InterfaceGetter get_interface, const char *suffix, char *buf,
                        std::size_t size) noexcept;

}  // namespace ax::wan
