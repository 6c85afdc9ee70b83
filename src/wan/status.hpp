// What the WAN status families share (primary, IPv6 and management WAN): the status words, the picking of one
// address out of a published list, the connection durations, and the counters of /proc/net/dev.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "axmor/core.h"
#include "axmor/wan/status.h"
#include "core/events.hpp"
#include "core/typed.hpp"

namespace ax::wan {

inline constexpr EnumEntry kConnectionStatuses[] = {
    {"stopped", AX_WAN_STATUS_STOPPED},
    {"stopping", AX_WAN_STATUS_STOPPING},
    {"starting", AX_WAN_STATUS_STARTING},
    {"started", AX_WAN_STATUS_STARTED},
    {nullptr, 0},
};

inline constexpr EnumEntry kLinkStates[] = {
    {"down", AX_WAN_LINK_DOWN},
    {"up", AX_WAN_LINK_UP},
    {nullptr, 0},
};

// An event's word, read into 32 bytes (a longer text is cut there), through table; fallback for a word not in
// it. *out is written only on success. 0; 6 null out; 8 the event cannot be read.
int get_event_word(PXCTX *ctx, const char *event, const EnumEntry *table, int32_t fallback, int *out) noexcept;

// The index-th (1 to 3) word of a list of addresses separated by blanks or line ends, cut to size less one.
// 0, with buf empty when the list is shorter; 10 another index; 6 null buffer or size 0; 2 the list holds no
// word at all (buf untouched).
int pick_word(std::string_view list, int index, char *buf, std::size_t size) noexcept;

// pick_word on the value of an event, read into ListSize bytes (a longer list is cut there); the event's read
// failure is returned as it is.
template <std::size_t ListSize>
int pick_event_word(PXCTX *ctx, const char *event, int index, char *buf, std::size_t size) noexcept {
    char list[ListSize] = {};
    if (int status = ax::get_sysevent(ctx, event, list, sizeof list)) return status;
    list[ListSize - 1] = '\0';
    return pick_word(list, index, buf, size);
}

// Seconds of uptime since the event start_event (decimal uptime seconds); 0 when it lies ahead. *seconds is not
// written when the event is empty (the connection is not up) or the uptime cannot be read, and 0 is returned.
// 6 null out; 8 the event cannot be read.
int get_connection_uptime(PXCTX *ctx, const char *start_event, uint32_t *seconds) noexcept;

// start + lease - uptime in 32-bit arithmetic, 0 when negative. The first failure is returned: 8 for an event,
// 2 for the uptime; 6 null out.
int get_remaining_lease(PXCTX *ctx, const char *lease_event, const char *start_event, int32_t *seconds) noexcept;

// The counters of ifname in the text of /proc/net/dev: after the two header lines, the first line (cut to 511
// characters) whose name field, leading blanks skipped, up to the first colon, is ifname and that holds the
// 10th counter. Receive bytes and packets are its 1st and 2nd counters, transmit bytes and packets the 9th and
// 10th; each is the low 32 bits of its decimal value. A matching line with fewer counters stores what it has
// and the search goes on. True when a line held them all.
bool parse_net_dev(std::string_view text, std::string_view ifname, WanTrafficInfo &info) noexcept;

}  // namespace ax::wan
