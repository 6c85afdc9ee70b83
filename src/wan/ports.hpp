// The Ethernet switch as its tool reports it, the kernel's interface counters and the IPv6 addresses ifconfig
// lists: the readers of that text, and the switch port choice the LAN Ethernet interfaces share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "axmor/wan/ports.h"

namespace ax::wan {

// ---- The switch tool ----

// What "swconfig list" names last: the second blank-separated word of its last line ("Found: switch1 -
// mdio.1"), empty when that line has none.
std::string_view last_switch(std::string_view list_output) noexcept;

// The n-th (from 1) blank-separated word of the first line of "swconfig ... get link" ("port:2 link:up
// speed:1000baseT full-duplex ..."), empty when the line has fewer words.
std::string_view link_word(std::string_view link_output, int n) noexcept;
inline constexpr int kSpeedWord = 3;
inline constexpr int kDuplexWord = 4;

// The speed a link's speed word starts with ("speed:1000baseT" is AX_ETH_SPEED_1000), 0 for none.
int32_t speed_of(std::string_view speed_word) noexcept;

// A word of the port's "swconfig dev <switch> port <n> get link" line (kSpeedWord, kDuplexWord), cut to 63
// characters into word. On the "gorse" model port 1 is port 2 of switch0 and every other port one of
// switch1; elsewhere the switch is the last one "swconfig list" names. Empty when there is no switch or the
// tool cannot be run.
void read_link_word(int port, int n, char (&word)[64]) noexcept;

// ---- Interface names and counters ----

// The longest name the kernel gives an interface.
inline constexpr std::size_t kInterfaceNameMax = 15;

// 0 when name can be an interface name, safe as a folder under /sys/class/net and as a tool's argument; 7
// null or empty; 11 ".", "..", holding "/", starting with "-" (a tool would read an option) or too long.
int check_interface_name(const char *name) noexcept;

// The counters of interface name from /proc/net/dev's text: the first line after the first whose interface
// field (before its ":") is exactly name; other fields of stats untouched when there is none. Lines count up to
// 511 characters. False when the text has not even a first line.
bool traffic_stats_from(std::string_view proc_net_dev, std::string_view name, DeviceTrafficStats &stats) noexcept;

// A counter file's first line as strtoull reads it in any base ("0x1f" is 31), its low 32 bits.
uint32_t counter_value(const char *first_line) noexcept;

// ---- IPv6 addresses as ifconfig lists them ----

// The lines of "ifconfig <interface>" holding "inet6 addr:" and, later, "Scope".
int32_t scoped_address_count(std::string_view ifconfig_output) noexcept;

// The third word ("2001:db8::1/64") of the first line holding "inet6 addr:" and, later, "Scope:" followed by
// scope, cut to 79 characters; empty when there is none.
std::string_view scoped_address(std::string_view ifconfig_output, std::string_view scope) noexcept;

// What follows the first "=" of the first word of ip6calc's first line (read as 79 characters), empty when
// there is none.
std::string_view prefix_of(std::string_view ip6calc_output) noexcept;

}  // namespace ax::wan
