// lan/port_forwarding.cpp: the rules that open the router to inbound traffic: single port and port range
// forwards, port triggers and IPv6 pinholes, each a numbered instance list.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "axmor/lan/port_forwarding.h"
#include "core/text.hpp"
#include "lan/port_forwarding.hpp"

namespace ax::lan {
namespace {

// Gives typed access to single fields of numbered forwarding, trigger and pinhole rules. Each
// public function picks one list descriptor and one field name, then hands over to the instance
// accessors and returns their status. Two kinds of field are converted on the way: protocols pass
// through a word table and a change of sign, and port ranges are packed into one text holding two
// numbers. No state is kept here; the context is passed through on each call. Every field reached
// here is also named in its list's removal table, and a new field needs an entry there too.
constexpr EnumEntry kProtocolTable[] = {
    {"tcp", AX_FORWARDING_PROTOCOL_TCP},
    {"udp", AX_FORWARDING_PROTOCOL_UDP},
    {"both", AX_FORWARDING_PROTOCOL_BOTH},
    {nullptr, 0},
};

constexpr std::size_t kRangeTextSize = 32;  // "<first> <last>", as read

// The protocol crosses the interface unsigned: a word not in the table reads as all bits set.
int get_protocol(PXCTX *ctx, const InstanceList &list, uint32_t n, const char *field, uint32_t *protocol) noexcept {
    // Checked here because the read below goes into a local, so the accessor never sees the
    // caller's pointer.
    if (protocol == nullptr) return AX_ERR_NULL_ARG;
    int32_t value = 0;
    // The local has the signed type that the table lookup fills. Any failure returns before the
    // copy, so the caller's value stays as it was.
    if (int status = get_instance_enum(ctx, list, n, field, kProtocolTable, &value)) return status;
    *protocol = static_cast<uint32_t>(value);
    return AX_OK;
}

int set_protocol(PXCTX *ctx, const InstanceList &list, uint32_t n, const char *field, uint32_t protocol) noexcept {
    // The cast undoes the one in get_protocol: 0xFFFFFFFF, as read for an unknown word, goes back
    // to the table lookup as -1.
    return set_instance_enum(ctx, list, n, field, kProtocolTable, static_cast<int32_t>(protocol));
}

// The first two space-separated words, as atoi reads them; a missing word leaves its port at 0. Once record
// n is known to exist both ports are 0, even when its range then cannot be read.
int get_range(PXCTX *ctx, const InstanceList &list, uint32_t n, const char *field, int32_t *first,
              int32_t *last) noexcept {
    // Both pointers are needed, since the function writes the two ports together. Nothing is read
    // or written when either is null.
    if (first == nullptr || last == nullptr) return AX_ERR_NULL_ARG;
    char text[kRangeTextSize];
    // The status is held back instead of returned at once, because a failure still has to be
    // sorted into a missing record or an unreadable range.
    const int status = get_instance_text(ctx, list, n, field, text, sizeof text);
    InstanceName ns;
    // The second lookup runs only after a failed read. If the record cannot be found either, the
    // outputs stay untouched, and the caller gets the status of the first call, not that of the
    // lookup.
    if (status != AX_OK && find_instance(ctx, list, n, ns) != AX_OK) return status;
    *first = *last = 0;
    // The record exists but its range could not be read: the ports are already 0, and the read
    // error is still reported.
    if (status != AX_OK) return status;
    char *rest = nullptr;
    // strtok_r cuts the text in place, which is fine for this local copy, and it skips runs of
    // spaces. "3000 3010" gives 3000 and 3010, while "80" gives 80 and leaves the last port at 0.
    const char *word = strtok_r(text, " ", &rest);
    if (word != nullptr) *first = to_int32(word);
    word = strtok_r(nullptr, " ", &rest);
    // Words after the second are ignored.
    if (word != nullptr) *last = to_int32(word);
    return AX_OK;
}

int set_range(PXCTX *ctx, const InstanceList &list, uint32_t n, const char *field, int32_t first,
              int32_t last) noexcept {
    char text[kRangeTextSize];
    // Two of the longest values, "-2147483648 -2147483648", take 23 characters and the terminator,
    // so the text fits in 32 bytes. Both numbers are written even when they are equal: port 80
    // alone is stored as "80 80", because get_range would read a lone "80" as 80 and 0.
    std::snprintf(text, sizeof text, "%d %d", static_cast<int>(first), static_cast<int>(last));
    return set_instance_text(ctx, list, n, field, text);
}

}  // namespace
}  // namespace ax::lan

using ax::lan::kIPv6Pinholes;
using ax::lan::kPortRangeForwarding;
using ax::lan::kPortRangeTriggering;
using ax::lan::kSinglePortForwarding;

// The description of a rule is its "name" field, in this list and in the other three.
int Ax_GetSinglePortForwardingDescription(PXCTX *ctx, uint32_t n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kSinglePortForwarding, n, "name", buf, size);
}

int Ax_SetSinglePortForwardingDescription(PXCTX *ctx, uint32_t n, const char *name) noexcept {
    return ax::set_instance_text(ctx, kSinglePortForwarding, n, "name", name);
}

int Ax_GetPortRangeForwardingDescription(PXCTX *ctx, uint32_t n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kPortRangeForwarding, n, "name", buf, size);
}

int Ax_SetPortRangeForwardingDescription(PXCTX *ctx, uint32_t n, const char *name) noexcept {
    return ax::set_instance_text(ctx, kPortRangeForwarding, n, "name", name);
}

// Port triggers live in kPortRangeTriggering, whose event differs from that of the two forwarding
// lists.
int Ax_GetPortTriggerDescription(PXCTX *ctx, uint32_t n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kPortRangeTriggering, n, "name", buf, size);
}

int Ax_SetPortTriggerDescription(PXCTX *ctx, uint32_t n, const char *name) noexcept {
    return ax::set_instance_text(ctx, kPortRangeTriggering, n, "name", name);
}

// The IPv6 functions work on kIPv6Pinholes, although their names speak of port forwards.
int Ax_GetIPv6PortForwardDescription(PXCTX *ctx, uint32_t n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kIPv6Pinholes, n, "name", buf, size);
}

int Ax_SetIPv6PortForwardDescription(PXCTX *ctx, uint32_t n, const char *name) noexcept {
    return ax::set_instance_text(ctx, kIPv6Pinholes, n, "name", name);
}

// The switch is read as a bool but written as an integer, so the getter and the setter use
// different accessors on the same field.
int Ax_GetSinglePortForwardingEnabled(PXCTX *ctx, uint32_t n, bool *enabled) noexcept {
    return ax::get_instance_bool(ctx, kSinglePortForwarding, n, "enabled", enabled);
}

// The integer is passed on as given, with no reduction to 0 or 1 here. The other three lists do
// the same.
int Ax_SetSinglePortForwardingEnabled(PXCTX *ctx, uint32_t n, int32_t enabled) noexcept {
    return ax::set_instance_int(ctx, kSinglePortForwarding, n, "enabled", enabled);
}

int Ax_GetPortRangeForwardingEnabled(PXCTX *ctx, uint32_t n, bool *enabled) noexcept {
    return ax::get_instance_bool(ctx, kPortRangeForwarding, n, "enabled", enabled);
}

int Ax_SetPortRangeForwardingEnabled(PXCTX *ctx, uint32_t n, int32_t enabled) noexcept {
    return ax::set_instance_int(ctx, kPortRangeForwarding, n, "enabled", enabled);
}

int Ax_GetPortTriggerEnabled(PXCTX *ctx, uint32_t n, bool *enabled) noexcept {
    return ax::get_instance_bool(ctx, kPortRangeTriggering, n, "enabled", enabled);
}

int Ax_SetPortTriggerEnabled(PXCTX *ctx, uint32_t n, int32_t enabled) noexcept {
    return ax::set_instance_int(ctx, kPortRangeTriggering, n, "enabled", enabled);
}

int Ax_GetIPv6PortForwardEnabled(PXCTX *ctx, uint32_t n, bool *enabled) noexcept {
    return ax::get_instance_bool(ctx, kIPv6Pinholes, n, "enabled", enabled);
}

int Ax_SetIPv6PortForwardEnabled(PXCTX *ctx, uint32_t n, int32_t enabled) noexcept {
    return ax::set_instance_int(ctx, kIPv6Pinholes, n, "enabled", enabled);
}

// The rule lists share one protocol table, so a protocol value means the same in each of them.
int Ax_GetSinglePortForwardingProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) noexcept {
    return ax::lan::get_protocol(ctx, kSinglePortForwarding, n, "protocol", protocol);
}

int Ax_SetSinglePortForwardingProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) noexcept {
    return ax::lan::set_protocol(ctx, kSinglePortForwarding, n, "protocol", protocol);
}

int Ax_GetPortRangeForwardingProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) noexcept {
    return ax::lan::get_protocol(ctx, kPortRangeForwarding, n, "protocol", protocol);
}

int Ax_SetPortRangeForwardingProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) noexcept {
    return ax::lan::set_protocol(ctx, kPortRangeForwarding, n, "protocol", protocol);
}

int Ax_GetIPv6PortForwardProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) noexcept {
    return ax::lan::get_protocol(ctx, kIPv6Pinholes, n, "protocol", protocol);
}

int Ax_SetIPv6PortForwardProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) noexcept {
    return ax::lan::set_protocol(ctx, kIPv6Pinholes, n, "protocol", protocol);
}

// A trigger has two protocols: this one belongs to "trigger_range", and "forward_protocol" belongs
// to "forward_range". There is no plain "protocol" field in this list.
int Ax_GetPortTriggerProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) noexcept {
    return ax::lan::get_protocol(ctx, kPortRangeTriggering, n, "trigger_protocol", protocol);
}

int Ax_SetPortTriggerProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) noexcept {
    return ax::lan::set_protocol(ctx, kPortRangeTriggering, n, "trigger_protocol", protocol);
}

// Independent of the trigger protocol: setting one leaves the other alone.
int Ax_GetPortTriggerForwardProtocol(PXCTX *ctx, uint32_t n, uint32_t *protocol) noexcept {
    return ax::lan::get_protocol(ctx, kPortRangeTriggering, n, "forward_protocol", protocol);
}

int Ax_SetPortTriggerForwardProtocol(PXCTX *ctx, uint32_t n, uint32_t protocol) noexcept {
    return ax::lan::set_protocol(ctx, kPortRangeTriggering, n, "forward_protocol", protocol);
}

// A single port is stored as a plain integer, not as the two-number text that the ranges use.
int Ax_GetSinglePortForwardingExternalPort(PXCTX *ctx, uint32_t n, int32_t *port) noexcept {
    return ax::get_instance_int(ctx, kSinglePortForwarding, n, "external_port", port);
}

// The port is passed on without a range check here, as in the other port setters.
int Ax_SetSinglePortForwardingExternalPort(PXCTX *ctx, uint32_t n, int32_t port) noexcept {
    return ax::set_instance_int(ctx, kSinglePortForwarding, n, "external_port", port);
}

int Ax_GetSinglePortForwardingInternalPort(PXCTX *ctx, uint32_t n, int32_t *port) noexcept {
    return ax::get_instance_int(ctx, kSinglePortForwarding, n, "internal_port", port);
}

int Ax_SetSinglePortForwardingInternalPort(PXCTX *ctx, uint32_t n, int32_t port) noexcept {
    return ax::set_instance_int(ctx, kSinglePortForwarding, n, "internal_port", port);
}

// Only the external side of a range forward is a range; the internal side is one port number.
int Ax_GetPortRangeForwardingInternalPort(PXCTX *ctx, uint32_t n, int32_t *port) noexcept {
    return ax::get_instance_int(ctx, kPortRangeForwarding, n, "internal_port", port);
}

int Ax_SetPortRangeForwardingInternalPort(PXCTX *ctx, uint32_t n, int32_t port) noexcept {
    return ax::set_instance_int(ctx, kPortRangeForwarding, n, "internal_port", port);
}

// The id is an ordinary stored field, separate from n, which selects the record.
int Ax_GetPortTriggerId(PXCTX *ctx, uint32_t n, int32_t *id) noexcept {
    return ax::get_instance_int(ctx, kPortRangeTriggering, n, "trigger_id", id);
}

int Ax_SetPortTriggerId(PXCTX *ctx, uint32_t n, int32_t id) noexcept {
    return ax::set_instance_int(ctx, kPortRangeTriggering, n, "trigger_id", id);
}

// "from_ip" exists only in the single-port list; the range list has no external address.
int Ax_GetSinglePortForwardingExternalIPAddress(PXCTX *ctx, uint32_t n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kSinglePortForwarding, n, "from_ip", buf, size);
}

int Ax_SetSinglePortForwardingExternalIPAddress(PXCTX *ctx, uint32_t n, const char *address) noexcept {
    return ax::set_instance_text(ctx, kSinglePortForwarding, n, "from_ip", address);
}

// Both forwarding lists keep the internal address in "to_ip".
int Ax_GetSinglePortForwardingInternalIPAddress(PXCTX *ctx, uint32_t n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kSinglePortForwarding, n, "to_ip", buf, size);
}

// The address is passed on as text; its format is not checked here.
int Ax_SetSinglePortForwardingInternalIPAddress(PXCTX *ctx, uint32_t n, const char *address) noexcept {
    return ax::set_instance_text(ctx, kSinglePortForwarding, n, "to_ip", address);
}

int Ax_GetPortRangeForwardingInternalIPAddress(PXCTX *ctx, uint32_t n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kPortRangeForwarding, n, "to_ip", buf, size);
}

int Ax_SetPortRangeForwardingInternalIPAddress(PXCTX *ctx, uint32_t n, const char *address) noexcept {
    return ax::set_instance_text(ctx, kPortRangeForwarding, n, "to_ip", address);
}

// Pinholes keep their address in "dest_ip" and not in "to_ip".
int Ax_GetIPv6PortForwardIPAddress(PXCTX *ctx, uint32_t n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kIPv6Pinholes, n, "dest_ip", buf, size);
}

int Ax_SetIPv6PortForwardIPAddress(PXCTX *ctx, uint32_t n, const char *address) noexcept {
    return ax::set_instance_text(ctx, kIPv6Pinholes, n, "dest_ip", address);
}

// The outputs follow get_range: untouched when the record is missing, 0 when the record is there
// but its range cannot be read.
int Ax_GetPortForwardingExternalPortRange(PXCTX *ctx, uint32_t n, int32_t *first, int32_t *last) noexcept {
    return ax::lan::get_range(ctx, kPortRangeForwarding, n, "external_port_range", first, last);
}

// Both ends are stored as one text, so a single write replaces the whole range. To move just one
// end, read the range first and pass the other end back.
int Ax_SetPortForwardingExternalPortRange(PXCTX *ctx, uint32_t n, int32_t first, int32_t last) noexcept {
    return ax::lan::set_range(ctx, kPortRangeForwarding, n, "external_port_range", first, last);
}

// The ports that belong to the trigger side; the forwarded ones are in "forward_range", written
// separately.
int Ax_GetPortTriggerRange(PXCTX *ctx, uint32_t n, int32_t *first, int32_t *last) noexcept {
    return ax::lan::get_range(ctx, kPortRangeTriggering, n, "trigger_range", first, last);
}

int Ax_SetPortTriggerRange(PXCTX *ctx, uint32_t n, int32_t first, int32_t last) noexcept {
    return ax::lan::set_range(ctx, kPortRangeTriggering, n, "trigger_range", first, last);
}

int Ax_GetPortTriggerForwardRange(PXCTX *ctx, uint32_t n, int32_t *first, int32_t *last) noexcept {
    return ax::lan::get_range(ctx, kPortRangeTriggering, n, "forward_range", first, last);
}

int Ax_SetPortTriggerForwardRange(PXCTX *ctx, uint32_t n, int32_t first, int32_t last) noexcept {
    return ax::lan::set_range(ctx, kPortRangeTriggering, n, "forward_range", first, last);
}

// Reads the same two-number text as the other ranges, here from "port_range".
int Ax_GetIPv6PortForwardRange(PXCTX *ctx, uint32_t n, int32_t *first, int32_t *last) noexcept {
    return ax::lan::get_range(ctx, kIPv6Pinholes, n, "port_range", first, last);
}

int Ax_SetIPv6PortForwardRange(PXCTX *ctx, uint32_t n, int32_t first, int32_t last) noexcept {
    return ax::lan::set_range(ctx, kIPv6Pinholes, n, "port_range", first, last);
}

// The count belongs to the whole list, so this takes no record number.
int Ax_GetSinglePortForwardingCount(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_instance_count(ctx, kSinglePortForwarding, count);
}

int Ax_GetPortRangeForwardingCount(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_instance_count(ctx, kPortRangeForwarding, count);
}

int Ax_GetPortTriggerCount(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_instance_count(ctx, kPortRangeTriggering, count);
}

int Ax_GetIPv6PortForwardCount(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_instance_count(ctx, kIPv6Pinholes, count);
}

// The list descriptor carries the removal table along with the count key, so the accessor has what
// it needs to clear the fields of records that a lower count cuts off.
int Ax_SetSinglePortForwardingCount(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kSinglePortForwarding, count);
}

int Ax_SetPortRangeForwardingCount(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kPortRangeForwarding, count);
}

int Ax_SetPortTriggerCount(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kPortRangeTriggering, count);
}

// Uses the pinhole list's own count key and event, so the IPv4 rule lists are not involved.
int Ax_SetIPv6PortForwardCount(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kIPv6Pinholes, count);
}
