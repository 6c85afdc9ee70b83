// wan/ports.cpp: the switch port groups the platform describes, the WAN port and its detection, link states
// and speeds, and the kernel's interface counters and IPv6 addresses.
#include "wan/ports.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "axmor/wan/connection.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "wan/connection.hpp"

namespace ax::wan {
namespace {

// Turns settings, system events, tool output and kernel files into answers about Ethernet ports
// and network interfaces. The text readers come first and touch no device state; those that return
// a view point into their input, so that text must outlive the result. The exported Ax_ functions
// at the end fetch the text, hand it to a reader and translate failures into status codes. Port
// groups are numbered from 1 in the store and reached through group_key, and a stored group count
// is checked against kMaxPortGroups before a loop runs over it.
constexpr std::string_view kBlanks = " \t";

// Without a line feed find gives npos, and substr then returns the whole text.
std::string_view first_line(std::string_view text) noexcept { return text.substr(0, text.find('\n')); }

// Only one closing line feed is dropped: "a\nb\n" gives "b", while "a\n\n" gives an empty line.
std::string_view last_line(std::string_view text) noexcept {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    const std::size_t end = text.rfind('\n');
    return end == std::string_view::npos ? text : text.substr(end + 1);
}

// Takes the next line (without its line feed) off rest.
std::string_view next_line(std::string_view &rest) noexcept {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // Emptying rest when no line feed is left is what ends the callers' loops. They test rest and
    // not the returned line, because a blank line in the middle is also an empty view.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

// The n-th word, from 1, as awk's $n gives it.
std::string_view nth_word(std::string_view line, int n) noexcept {
    std::string_view found;
    int at = 0;
    // The lambda returns false to stop the walk at the wanted word; with fewer than n words found
    // stays an empty view.
    for_each_word(line, kBlanks, [&](std::string_view word) {
        if (++at < n) return true;
        found = word;
        return false;
    });
    return found;
}

// Longest first, so that "speed:1000base" is never read as 100.
constexpr EnumEntry kLinkSpeeds[] = {
    {"speed:10000base", AX_ETH_SPEED_10000}, {"speed:5000base", AX_ETH_SPEED_5000},
    {"speed:2500base", AX_ETH_SPEED_2500},   {"speed:1000base", AX_ETH_SPEED_1000},
    {"speed:100base", AX_ETH_SPEED_100},     {"speed:10base", AX_ETH_SPEED_10},
    {nullptr, 0},
};

// On this model read_link_word picks the switch from the port number instead of asking "swconfig
// list".
constexpr const char *kTwoSwitchModel = "gorse";

constexpr std::string_view kInet6 = "inet6 addr:";

// Where the text after a line's "inet6 addr:" starts; npos when it has none.
std::size_t after_inet6(std::string_view line) noexcept {
    // Callers go on searching from the returned position, so a scope written before the address
    // label does not count.
    const std::size_t at = line.find(kInet6);
    return at == std::string_view::npos ? at : at + kInet6.size();
}

// Longest piece of ifconfig or ip6calc text the IPv6 readers keep, without a terminator.
constexpr std::size_t kToolLineMax = 79;

}  // namespace

std::string_view last_switch(std::string_view list_output) noexcept {
    return nth_word(last_line(list_output), 2);
}

std::string_view link_word(std::string_view link_output, int n) noexcept {
    return nth_word(first_line(link_output), n);
}

// The first row whose text starts the word wins: "speed:2500baseT" passes the 10000 and 5000 rows
// and stops at 2500. Ax_GetEthPortSpeed takes the 0 as "no speed known".
int32_t speed_of(std::string_view speed_word) noexcept {
    for (const EnumEntry *row = kLinkSpeeds; row->text != nullptr; ++row)
        if (speed_word.starts_with(row->text)) return row->value;
    return 0;
}

void read_link_word(int port, int n, char (&word)[64]) noexcept {
    // Emptied before anything can fail, so each early return below leaves the caller an empty
    // word.
    word[0] = '\0';
    char listed[64];
    const char *device = nullptr;
    int switch_port = port;
    if (is_product(kTwoSwitchModel)) {
        device = port == 1 ? "switch0" : "switch1";
        // Port 1 becomes port 2 of switch0, while port 3, say, stays port 3 of switch1.
        switch_port = port == 1 ? 2 : port;
    } else {
        ToolResult list;
        if (run_tool({"swconfig", "list"}, list) != AX_OK) return;
        const std::string_view last = last_switch(list.output);
        if (last.empty() || last.size() >= sizeof listed) return;  // a cut name would ask another switch
        // The view points into list.output, which is gone at the end of this block, and the tool
        // needs a terminated argument. The copy in listed lives until the second call.
        copy_text(listed, sizeof listed, last);
        device = listed;
    }
    // Room for any int: the longest, "-2147483648", takes 11 characters and the terminator.
    char port_text[16];
    std::snprintf(port_text, sizeof port_text, "%d", switch_port);
    ToolResult link;
    if (run_tool({"swconfig", "dev", device, "port", port_text, "get", "link"}, link) != AX_OK) return;
    copy_text(word, sizeof word, link_word(link.output, n));
}

int check_interface_name(const char *name) noexcept {
    if (name == nullptr || *name == '\0') return AX_ERR_BAD_NAME;
    const std::string_view text = name;
    // The null and empty check above makes front() valid here. A name of 15 characters passes and
    // one of 16 is refused.
    if (text == "." || text == ".." || text.find('/') != text.npos || text.front() == '-' ||
        text.size() > kInterfaceNameMax)
        return AX_ERR_INVALID;
    return AX_OK;
}

// True means only that the text could be read. An interface that is not listed also gives true and
// leaves stats as the caller set it.
bool traffic_stats_from(std::string_view proc_net_dev, std::string_view name, DeviceTrafficStats &stats) noexcept {
    constexpr std::size_t kLineMax = 511;
    if (proc_net_dev.empty()) return false;
    if (name.empty()) return true;  // no interface is nameless
    std::string_view rest = proc_net_dev;
    next_line(rest);  // the heading; the second heading line has no ":" and matches nothing
    while (!rest.empty()) {
        // next_line takes the full line off rest before the cut, so the tail of an overlong line
        // is dropped and not read as a line of its own.
        const std::string_view line = next_line(rest).substr(0, kLineMax);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view field = line.substr(0, colon);
        // Names are padded on the left, as in "  eth0: 1234". For a field of blanks alone
        // find_first_not_of gives npos, and min turns that into the field's size.
        field.remove_prefix(std::min(field.find_first_not_of(kBlanks), field.size()));
        // The whole field has to match, so asking for "eth0" does not pick up "eth0.2".
        if (field != name) continue;
        // Twelve columns reach from the receive bytes to the transmit drops. Columns a short line
        // lacks stay 0, and indexes 4 to 6 are filled but not copied to stats.
        uint32_t counters[12] = {};
        std::size_t at = 0;
        for_each_word(line.substr(colon + 1), " \t:\r", [&](std::string_view word) {
            counters[at] = decimal_low_32(word);
            // Stops after index 11, which keeps the write above inside the array however many
            // columns follow.
            return ++at < std::size(counters);
        });
        // Receive: bytes packets errs drop fifo frame compressed multicast; transmit: bytes packets errs drop.
        stats = DeviceTrafficStats{counters[0], counters[1], counters[2],  counters[3], counters[7],
                                   counters[8], counters[9], counters[10], counters[11]};
        break;
    }
    return true;
}

uint32_t counter_value(const char *first_line) noexcept {
    // Base 0 lets the prefix choose the base, so a leading zero means octal: "010" is 8. A value
    // of 4294967297 is cut to 1.
    return static_cast<uint32_t>(std::strtoull(first_line, nullptr, 0));
}

int32_t scoped_address_count(std::string_view ifconfig_output) noexcept {
    int32_t count = 0;
    for (std::string_view rest = ifconfig_output; !rest.empty();) {
        const std::string_view line = next_line(rest);
        const std::size_t after = after_inet6(line);
        // Searching from after skips text in front of the address, and a line counts once however
        // many scopes it names.
        if (after != std::string_view::npos && line.find("Scope", after) != std::string_view::npos) ++count;
    }
    return count;
}

std::string_view scoped_address(std::string_view ifconfig_output, std::string_view scope) noexcept {
    constexpr std::string_view kScope = "Scope:";
    for (std::string_view rest = ifconfig_output; !rest.empty();) {
        const std::string_view line = next_line(rest);
        const std::size_t after = after_inet6(line);
        if (after == std::string_view::npos) continue;
        // Tries each "Scope:" after the address label, not just the first. The test is a prefix
        // test, so "Link" matches "Scope:Link" and an empty scope matches the first one found.
        for (std::size_t at = line.find(kScope, after); at != std::string_view::npos;
             at = line.find(kScope, at + 1))
            if (line.substr(at + kScope.size()).starts_with(scope)) return nth_word(line, 3).substr(0, kToolLineMax);
    }
    return {};
}

// For "PREFIX=64" the result is "64". The cut to 79 characters comes before the word is taken, so
// a longer first word loses its end.
std::string_view prefix_of(std::string_view ip6calc_output) noexcept {
    const std::string_view line = first_line(ip6calc_output).substr(0, kToolLineMax);
    std::string_view word;
    // Returning false after one word ends the walk; on a blank line word stays empty and find
    // below gives npos.
    for_each_word(line, kWhiteSpace, [&](std::string_view first) {
        word = first;
        return false;
    });
    const std::size_t equals = word.find('=');
    return equals == std::string_view::npos ? std::string_view{} : word.substr(equals + 1);
}

namespace {

// Words of "wan::proto_detection_status"; an event that holds no text reads as UNKNOWN, unlike in
// the older table below, where it means IDLE.
constexpr EnumEntry kDetectionStates[] = {
    {"IDLE", AX_WAN_DETECTION_IDLE},         {"DETECTING", AX_WAN_DETECTION_DETECTING},
    {"DETECTED", AX_WAN_DETECTION_DETECTED}, {"FAILED", AX_WAN_DETECTION_FAILED},
    {"", AX_WAN_DETECTION_UNKNOWN},          {nullptr, 0},
};

// How the older protocol detection words its progress in "wan_detected_proto"; any protocol is DETECTED.
constexpr EnumEntry kProtocolDetectionProgress[] = {
    {"", AX_WAN_DETECTION_IDLE},
    {"init", AX_WAN_DETECTION_DETECTING},
    {"unknown", AX_WAN_DETECTION_UNKNOWN},
    {nullptr, 0},
};

constexpr EnumEntry kPortStates[] = {
    {"up", AX_ETH_PORT_UP},
    {"down", AX_ETH_PORT_DOWN},
    {nullptr, 0},
};

// The texts double as file names under an interface's statistics folder. The empty text of
// AX_IF_COUNTER_NONE would name the folder itself, which is why Ax_GetIfStatsByCounterName refuses
// that counter first.
constexpr EnumEntry kInterfaceCounters[] = {
    {"", AX_IF_COUNTER_NONE},
    {"tx_bytes", AX_IF_COUNTER_TX_BYTES},
    {"rx_bytes", AX_IF_COUNTER_RX_BYTES},
    {"tx_packets", AX_IF_COUNTER_TX_PACKETS},
    {"rx_packets", AX_IF_COUNTER_RX_PACKETS},
    {"tx_errors", AX_IF_COUNTER_TX_ERRORS},
    {"rx_errors", AX_IF_COUNTER_RX_ERRORS},
    {"tx_dropped", AX_IF_COUNTER_TX_DROPPED},
    {"rx_dropped", AX_IF_COUNTER_RX_DROPPED},
    {"multicast", AX_IF_COUNTER_MULTICAST},
    {"collisions", AX_IF_COUNTER_COLLISIONS},
    {nullptr, 0},
};

// No switch has more ports than this: a larger stored count is refused before anything loops over it.
constexpr int32_t kMaxPortGroups = 64;

constexpr const char *kSwitch = "switch";
constexpr const char *kRouter = "router";
constexpr const char *kBridge = "bridge";

// "switch::<kind>_<index>::<field>".
struct GroupKey {
    char text[96];
};
// Group 2's "ifname" in router mode is "switch::router_2::ifname". The key is returned by value,
// so its text can be passed straight into a call: the temporary lives until that call returns.
GroupKey group_key(const char *kind, int32_t index, const char *field) noexcept {
    GroupKey key;
    std::snprintf(key.text, sizeof key.text, "%s::%s_%d::%s", kSwitch, kind, static_cast<int>(index), field);
    return key;
}

// "ETH::port_<port>_status" and "ETH::port_<port>_status_change".
struct PortEvent {
    char text[48];
};
PortEvent port_status_event(int port, bool change) noexcept {
    PortEvent name;
    // The longest result, with an 11-character port number, has 35 characters and fits.
    std::snprintf(name.text, sizeof name.text, change ? "ETH::port_%d_status_change" : "ETH::port_%d_status", port);
    return name;
}

int32_t port_state_of(const char *text) noexcept {
    // A port whose event holds no text counts as down. Other text goes through kPortStates, so an
    // unlisted word gives enum_from_string's no-match value.
    return *text == '\0' ? AX_ETH_PORT_DOWN : enum_from_string(kPortStates, text);
}

// The number of router-mode groups, refused with 11 when no switch has as many.
int router_group_count(PXCTX *ctx, int32_t &count) noexcept {
    if (get_setting_int(ctx, "switch::router_max", &count) != AX_OK) return AX_ERR_READ;
    // Only the upper end is checked: with a count of 0 or less the callers' loops, which start at
    // 1, simply run no round.
    return count > kMaxPortGroups ? AX_ERR_INVALID : AX_OK;
}

// The groups of the mode the device runs in: router-mode ones in router mode, bridge-mode ones otherwise.
struct PortGroups {
    const char *kind = kRouter;
    int32_t count = 0;
};
int current_port_groups(PXCTX *ctx, PortGroups &groups) noexcept {
    int32_t bridge_mode = 0;
    if (get_setting_int(ctx, "bridge_mode", &bridge_mode) != AX_OK) return AX_ERR_READ;
    // Any nonzero bridge_mode selects the bridge groups.
    groups.kind = bridge_mode == 0 ? kRouter : kBridge;
    if (get_setting_int(ctx, bridge_mode == 0 ? "switch::router_max" : "switch::bridge_max", &groups.count) != AX_OK)
        return AX_ERR_READ;
    // Stricter than router_group_count: a count below 1 is refused too, so callers have at least
    // one group to look at.
    return groups.count < 1 || groups.count > kMaxPortGroups ? AX_ERR_INVALID : AX_OK;
}

int read_group_text(PXCTX *ctx, const char *kind, int32_t index, const char *field, char (&buf)[256]) noexcept {
    // The buffer is emptied before the read, and each failure of the store is reported as
    // AX_ERR_READ.
    buf[0] = '\0';
    return get_setting(ctx, group_key(kind, index, field).text, buf, sizeof buf) == AX_OK ? AX_OK : AX_ERR_READ;
}

int read_flag(PXCTX *ctx, const char *key, bool &on) noexcept {
    return get_setting_bool(ctx, key, &on) == AX_OK ? AX_OK : AX_ERR_READ;
}

// "wan::detected_type" when it names a protocol: neither empty nor "false".
int read_detected_type(PXCTX *ctx, char (&type)[32], bool &detected) noexcept {
    if (get_setting(ctx, "wan::detected_type", type, sizeof type) != AX_OK) return AX_ERR_READ;
    // The text is left in type either way; callers look at detected before they use it.
    detected = type[0] != '\0' && std::strcmp(type, "false") != 0;
    return AX_OK;
}

int detected_protocol_from_event(PXCTX *ctx, const char *name, int *protocol) noexcept {
    char word[32];
    // protocol is written only once the event was read. A word missing from kWanProtocols still
    // gives AX_OK, with enum_from_string's no-match value.
    if (int status = ax::read_sysevent(ctx, name, word, sizeof word)) return status;
    *protocol = enum_from_string(kWanProtocols, word);
    return AX_OK;
}

// One group's port numbers as ports of bridge group b, appended to table; false when memory runs out.
bool append_group_ports(const char *numbers, int32_t b, EthPortProp *&table, int32_t &count) noexcept {
    int32_t added = 0;
    // The comparison holds for each word, so this walk merely counts them and the table can grow
    // in one step.
    for_each_word(numbers, kBlanks, [&](std::string_view) { return ++added > 0; });
    // Returning here keeps a still empty table null and avoids a realloc to size 0.
    if (added == 0) return true;
    auto *grown = static_cast<EthPortProp *>(
        std::realloc(table, static_cast<std::size_t>(count + added) * sizeof(EthPortProp)));
    // A failed realloc leaves the old block valid and table still pointing to it, so the caller
    // can free it.
    if (grown == nullptr) return false;
    table = grown;
    for_each_word(numbers, kBlanks, [&](std::string_view word) {
        EthPortProp &entry = table[count++];
        // Memory from realloc is not cleared. Resetting the entry leaves the port name empty for a
        // port that name_group_ports has no name for.
        entry = EthPortProp{};
        // The word is not terminated at its own end, so the number has to end at the blank or
        // terminator that follows it in the list.
        entry.port_number = to_int32(word.data());
        entry.bridge_index = b;
        return true;
    });
    return true;
}

// Pairs names and ports by position: surplus names are ignored and ports without one keep an empty
// name. ports must be at least 1, since the first name is copied before the limit is tested.
void name_group_ports(const char *names, EthPortProp *first, int32_t ports) noexcept {
    int32_t at = 0;
    for_each_word(names, kBlanks, [&](std::string_view name) {
        copy_text(first[at].port_name, sizeof first[at].port_name, name);
        return ++at < ports;
    });
}

// table and count grow group by group, and on failure they hold what was gathered so far. The
// caller owns table in both cases and has to free it.
int bridge_port_table(PXCTX *ctx, EthPortProp *&table, int32_t &count) noexcept {
    int32_t groups = 0;
    if (get_setting_int(ctx, "switch::bridge_max", &groups) != AX_OK) return AX_ERR_READ;
    if (groups < 1 || groups > kMaxPortGroups) return AX_ERR_INVALID;
    for (int32_t b = 1; b <= groups; ++b) {
        char numbers[256];
        char names[256];
        if (int status = read_group_text(ctx, kBridge, b, "port_numbers", numbers)) return status;
        // Marks where this group's entries start. With "1 2" in group 1 and "3" in group 2, before
        // is 2 and count 3 in the second round, so the names go to one entry at table + 2.
        const int32_t before = count;
        if (!append_group_ports(numbers, b, table, count)) return AX_ERR_SYSTEM;
        // The first group without ports ends the table; later groups are not read.
        if (count == before) break;
        if (int status = read_group_text(ctx, kBridge, b, "port_names", names)) return status;
        name_group_ports(names, table + before, count - before);
    }
    return AX_OK;
}

}  // namespace
}  // namespace ax::wan

using ax::wan::kDetectionStates;
using ax::wan::kMaxPortGroups;
using ax::wan::kRouter;

// Hands out the stored count as it is, without the limit router_group_count applies.
int Ax_GetNumEthernetPorts(PXCTX *ctx, int32_t *count) noexcept {
    return ax::get_setting_int(ctx, "switch::router_max", count);
}

// The port is counted from 0 while the groups are counted from 1: a match in group 3 gives port 2.
// Port 0 is also the answer when no interface was detected or no group carries its name.
int Ax_GetWANPort(PXCTX *ctx, int32_t *port) noexcept {
    if (port == nullptr) return AX_ERR_NULL_ARG;
    char detected[32];
    if (int status = ax::read_sysevent(ctx, "wan::detected_intf", detected, sizeof detected)) return status;
    int32_t groups = 0;
    if (int status = ax::wan::router_group_count(ctx, groups)) return status;
    // The test for an empty name skips the search, as it would otherwise match a group whose
    // ifname is empty.
    for (int32_t i = 1; detected[0] != '\0' && i <= groups; ++i) {
        char ifname[32] = "";
        if (ax::get_setting(ctx, ax::wan::group_key(kRouter, i, "ifname").text, ifname, sizeof ifname) != AX_OK)
            return AX_ERR_READ;
        if (std::strcmp(ifname, detected) == 0) {
            *port = i - 1;
            return AX_OK;
        }
    }
    *port = 0;
    return AX_OK;
}

int Ax_SetWANPort(PXCTX *ctx, int port) noexcept {
    int32_t groups = 0;
    if (ax::get_setting_int(ctx, "switch::router_max", &groups) != AX_OK) return AX_ERR_READ;
    // Valid ports run from 0 to groups - 1. No loop depends on the count here, so it is not held
    // against kMaxPortGroups.
    if (port < 0 || port >= groups) return AX_ERR_RANGE;
    char ifname[32] = "";
    if (ax::get_setting(ctx, ax::wan::group_key(kRouter, port + 1, "ifname").text, ifname, sizeof ifname) != AX_OK)
        return AX_ERR_READ;
    // A group without an interface name is refused before "wan::port" is overwritten with an empty
    // text.
    if (ifname[0] == '\0') return AX_ERR_RANGE;
    // Stored without an event of its own; the one below is posted separately, and only after the
    // store succeeded.
    if (ax::set_setting(ctx, "wan::port", ifname, nullptr) != AX_OK) return AX_ERR_WRITE;
    // The port service re-reads the port even when the same one is chosen again.
    return ax::set_sysevent(ctx, "wan_port_changed", nullptr);
}

// Detection by interface takes precedence over the older detection by protocol, whose flag is read
// only when the first is off. With both off the answer is DETECTED.
int Ax_GetWANProtocolDetectionStatus(PXCTX *ctx, int *status) noexcept {
    if (status == nullptr) return AX_ERR_NULL_ARG;
    bool by_interface = false;
    if (int rc = ax::wan::read_flag(ctx, "wan::intf_auto_detect_enabled", by_interface)) return rc;
    char word[32];
    if (by_interface) {
        bool detected = false;
        if (int rc = ax::wan::read_detected_type(ctx, word, detected)) return rc;
        // A protocol already stored as the detected type settles the answer, whatever the progress
        // event says.
        if (detected) {
            *status = AX_WAN_DETECTION_DETECTED;
            return AX_OK;
        }
        if (int rc = ax::read_sysevent(ctx, "wan::proto_detection_status", word, sizeof word)) return rc;
        *status = ax::enum_from_string(kDetectionStates, word);
        return AX_OK;
    }
    bool by_protocol = false;
    if (int rc = ax::wan::read_flag(ctx, "wan_auto_detect_enable", by_protocol)) return rc;
    if (!by_protocol) {
        *status = AX_WAN_DETECTION_DETECTED;
        return AX_OK;
    }
    if (int rc = ax::read_sysevent(ctx, "wan_detected_proto", word, sizeof word)) return rc;
    // The table lists only the progress words, so a protocol name comes back negative and is
    // turned into DETECTED below.
    const int32_t progress = ax::enum_from_string(ax::wan::kProtocolDetectionProgress, word);
    *status = progress >= 0 ? progress : AX_WAN_DETECTION_DETECTED;
    return AX_OK;
}

// Follows the same order as Ax_GetWANProtocolDetectionStatus: the stored type, then the event of
// the detection that is switched on, then the configured protocol when neither is.
int Ax_GetDetectedWANType(PXCTX *ctx, int *protocol) noexcept {
    if (protocol == nullptr) return AX_ERR_NULL_ARG;
    bool by_interface = false;
    if (int rc = ax::wan::read_flag(ctx, "wan::intf_auto_detect_enabled", by_interface)) return rc;
    if (by_interface) {
        char type[32];
        bool detected = false;
        if (int rc = ax::wan::read_detected_type(ctx, type, detected)) return rc;
        if (!detected) return ax::wan::detected_protocol_from_event(ctx, "wan::detected_proto", protocol);
        *protocol = ax::enum_from_string(ax::wan::kWanProtocols, type);
        return AX_OK;
    }
    bool by_protocol = false;
    if (int rc = ax::wan::read_flag(ctx, "wan_auto_detect_enable", by_protocol)) return rc;
    if (by_protocol) return ax::wan::detected_protocol_from_event(ctx, "wan_detected_proto", protocol);
    return Ax_GetWanProtocol(ctx, protocol);
}

// count is both input and output: the room in statuses on entry, the number of states written on
// return. With room for 2 and 5 groups, the first 2 groups are reported.
int Ax_GetPortConnectionStatus(PXCTX *ctx, int *statuses, int32_t *count) noexcept {
    if (statuses == nullptr || count == nullptr) return AX_ERR_BAD_NAME;
    int32_t groups = 0;
    if (int status = ax::wan::router_group_count(ctx, groups)) return status;
    // States are gathered here first, so a failed read halfway leaves statuses and count
    // untouched. The array holds the largest count router_group_count lets through.
    int states[kMaxPortGroups];
    int32_t given = 0;
    for (int32_t i = 1; i <= groups && i <= *count; ++i) {
        int32_t port = 0;
        if (ax::get_setting_int(ctx, ax::wan::group_key(kRouter, i, "port_numbers").text, &port) != AX_OK)
            return AX_ERR_READ;
        char state[32];
        // The event is named after the switch port number stored for the group, not after the
        // group's index.
        const ax::wan::PortEvent event = ax::wan::port_status_event(port, false);
        if (int status = ax::read_sysevent(ctx, event.text, state, sizeof state)) return status;
        states[given++] = ax::wan::port_state_of(state);
    }
    std::copy(states, states + given, statuses);
    *count = given;
    return AX_OK;
}

int Ax_GetEthPortStatusByPNum(PXCTX *ctx, int *status, int port) noexcept {
    if (status == nullptr) return AX_ERR_NULL_ARG;
    char state[256];
    if (int rc = ax::read_sysevent(ctx, ax::wan::port_status_event(port, false).text, state, sizeof state)) return rc;
    *status = ax::wan::port_state_of(state);
    return AX_OK;
}

int Ax_GetEthPortLastChange(PXCTX *ctx, uint32_t *changed_at, int port) noexcept {
    if (changed_at == nullptr) return AX_ERR_NULL_ARG;
    char text[256];
    if (int rc = ax::read_sysevent(ctx, ax::wan::port_status_event(port, true).text, text, sizeof text)) return rc;
    *changed_at = static_cast<uint32_t>(std::strtoull(text, nullptr, 10));
    return AX_OK;
}

int Ax_GetEthPortSpeed(int32_t *speed, int port) noexcept {
    if (speed == nullptr) return AX_ERR_NULL_ARG;
    char word[64];
    ax::wan::read_link_word(port, ax::wan::kSpeedWord, word);
    const int32_t mbits = ax::wan::speed_of(word);
    // Covers a link without a listed speed as well as a missing switch or a tool that could not be
    // run, since read_link_word leaves the word empty then.
    if (mbits == 0) return AX_ERR_READ;
    *speed = mbits;
    return AX_OK;
}

// The index is the group's own number, counted from 1, unlike the port of Ax_GetWANPort. It refers
// to the groups of the current mode, so it can change when the device switches modes.
int Ax_GetEthInfIdxByIfname(PXCTX *ctx, const char *ifname, int32_t *index) noexcept {
    if (ifname == nullptr || *ifname == '\0' || index == nullptr) return AX_ERR_BAD_NAME;
    ax::wan::PortGroups groups;
    if (int status = ax::wan::current_port_groups(ctx, groups)) return status;
    for (int32_t i = 1; i <= groups.count; ++i) {
        char physical[256];
        if (int status = ax::wan::read_group_text(ctx, groups.kind, i, "physical_ifname", physical)) return status;
        if (std::strcmp(physical, ifname) == 0) {
            *index = i;
            return AX_OK;
        }
    }
    return AX_ERR_NO_MATCH;
}

int Ax_GetIfnameByPNum(PXCTX *ctx, char *buf, size_t size, int port) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_BAD_NAME;
    ax::wan::PortGroups groups;
    if (int status = ax::wan::current_port_groups(ctx, groups)) return status;
    for (int32_t i = 1; i <= groups.count; ++i) {
        char numbers[256];
        if (int status = ax::wan::read_group_text(ctx, groups.kind, i, "port_numbers", numbers)) return status;
        // The lambda stops the walk at the wanted port, so a true result means that no word of
        // this group matched. A group with "1 2 3" is thus found for port 2.
        if (ax::for_each_word(numbers, ax::wan::kBlanks, [&](std::string_view n) { return ax::to_int32(n.data()) != port; }))
            continue;
        const ax::wan::GroupKey key = ax::wan::group_key(groups.kind, i, "physical_ifname");
        return ax::get_setting(ctx, key.text, buf, size) == AX_OK ? AX_OK : AX_ERR_READ;
    }
    return AX_ERR_NO_MATCH;
}

// On success the caller owns the table and releases it with free. It is null with a count of 0
// when the first group has no ports; on failure neither output is written.
int Ax_GetEthPortsPropTab(PXCTX *ctx, EthPortProp **ports, int32_t *count) noexcept {
    if (ports == nullptr || count == nullptr) return AX_ERR_BAD_NAME;
    EthPortProp *table = nullptr;
    int32_t entries = 0;
    if (int status = ax::wan::bridge_port_table(ctx, table, entries)) {
        std::free(table);
        return status;
    }
    *ports = table;
    *count = entries;
    return AX_OK;
}

int Ax_GetIfStatsByCounterName(int counter, const char *ifname, uint32_t *value) noexcept {
    if (int status = ax::wan::check_interface_name(ifname)) return status;
    if (value == nullptr) return AX_ERR_BAD_NAME;
    if (counter == AX_IF_COUNTER_NONE) return AX_ERR_RANGE;
    const char *file = ax::enum_to_string(ax::wan::kInterfaceCounters, counter);
    if (file == nullptr) return AX_ERR_STATS_FILE;
    // The longest path is 52 characters: 15 for the folder, 15 for the name, 12 for "/statistics/"
    // and 10 for the counter.
    char path[96];
    std::snprintf(path, sizeof path, "/sys/class/net/%s/statistics/%s", ifname, file);
    if (!ax::file_exists(path)) return AX_ERR_STATS_FILE;
    std::string line;
    if (int status = ax::read_first_line(path, line)) return status;
    *value = ax::wan::counter_value(line.c_str());
    return AX_OK;
}

// The name is only compared with the text, never put into a path or command, so
// check_interface_name is not needed.
int Ax_GetDeviceTrafficStats(const char *ifname, DeviceTrafficStats *stats) noexcept {
    if (ifname == nullptr || stats == nullptr) return AX_ERR_NULL_ARG;
    std::string text;
    if (ax::read_file("/proc/net/dev", text) != AX_OK) return AX_ERR_SYSTEM;
    return ax::wan::traffic_stats_from(text, ifname, *stats) ? AX_OK : AX_ERR_SYSTEM;
}

int Ax_GetIPv6PrefixCountOnInterface(const char *ifname, int32_t *count) noexcept {
    if (int status = ax::wan::check_interface_name(ifname)) return status;
    if (count == nullptr) return AX_ERR_NULL_ARG;
    *count = 0;
    ax::ToolResult ifconfig;
    // If ifconfig cannot be run the count stays 0 and the call still succeeds.
    if (ax::run_tool({"ifconfig", ifname}, ifconfig) == AX_OK) *count = ax::wan::scoped_address_count(ifconfig.output);
    return AX_OK;
}

int Ax_GetIPv6AddressAndPrefixFromInterface(const char *ifname, const char *scope, char address[AX_IPV6_IF_TEXT_SIZE],
                                            char prefix[AX_IPV6_IF_TEXT_SIZE]) noexcept {
    if (int status = ax::wan::check_interface_name(ifname)) return status;
    if (scope == nullptr || address == nullptr || prefix == nullptr) return AX_ERR_NULL_ARG;
    address[0] = prefix[0] = '\0';
    ax::ToolResult ifconfig;
    if (int status = ax::run_tool({"ifconfig", ifname}, ifconfig)) return status;
    // Holds the address with its length, such as "2001:db8::1/64", as a terminated argument for
    // ip6calc.
    char with_length[AX_IPV6_IF_TEXT_SIZE];
    if (!ax::copy_text(with_length, sizeof with_length, ax::wan::scoped_address(ifconfig.output, scope)) ||
        with_length[0] == '\0')
        return AX_ERR_READ;
    ax::ToolResult ip6calc;
    // The prefix is optional: when ip6calc cannot be run it stays empty while the address is still
    // delivered.
    if (ax::run_tool({"ip6calc", "-p", with_length}, ip6calc) == AX_OK)
        ax::copy_text(prefix, AX_IPV6_IF_TEXT_SIZE, ax::wan::prefix_of(ip6calc.output));
    const std::string_view text = with_length;
    // Cuts the length off: "2001:db8::1/64" becomes "2001:db8::1", and text without a slash is
    // copied whole.
    ax::copy_text(address, AX_IPV6_IF_TEXT_SIZE, text.substr(0, text.find('/')));
    return AX_OK;
}
