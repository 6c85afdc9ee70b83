// The LAN side and its DHCP server: address, interfaces, service state, Wake-on-LAN, the address pool,
// leases, name servers and static hosts.
#include "lan/dhcp.hpp"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "axmor/lan/dhcp.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/instances.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace ax::lan {

// Turns the LAN and DHCP calls into reads and writes of settings and events, with the checks that
// stand between a caller and a stored value. Setters hand the store an event name along with the
// value. Name servers and static hosts live under numbered keys; the static host calls test the
// number against the stored count before touching a record, so the count must be raised before a
// new record can be written. A static host is one comma-separated text that the parser cuts into
// views of the caller's buffer: "aa,5,tv,0" yields aa, 5, tv and disabled.
StaticHost parse_static_host(const char *value) noexcept {
    StaticHost host;
    // The view runs to the terminator of value, so rest.data() stays a terminated text however
    // much is removed from the front; reading the flag as a number depends on that.
    std::string_view rest(value);
    for (std::string_view *field : {&host.mac, &host.address, &host.name}) {
        const std::size_t comma = rest.find(',');
        *field = rest.substr(0, comma);
        // Running out of commas ends the record after the field just stored: "aa,5" gives mac aa,
        // address 5 and an empty name, and enabled keeps its default of true.
        if (comma == std::string_view::npos) return host;
        rest.remove_prefix(comma + 1);
    }
    // An empty flag is no flag; the number is read as atoi would, up to the next comma.
    if (!rest.empty() && rest.front() != ',') host.enabled = to_int32(rest.data()) == 1;
    return host;
}

}  // namespace ax::lan

namespace {

using ax::EnumEntry;

// The entry with a null text closes the table, here and in the two tables below; it has to stay
// last because the tables carry no length.
constexpr EnumEntry kLanStatusTable[] = {
    {"stopped", AX_LAN_STATUS_STOPPED},
    {"stopping", AX_LAN_STATUS_STOPPING},
    {"starting", AX_LAN_STATUS_STARTING},
    {"started", AX_LAN_STATUS_STARTED},
    {nullptr, 0},
};

// Used from number to word, the reverse of the server state table below: dhcp_status_text finds a
// number there and the word for it here.
constexpr EnumEntry kDhcpStatusTable[] = {
    {"Disabled", AX_DHCP_STATUS_DISABLED},
    {"Enabled", AX_DHCP_STATUS_ENABLED},
    {"Error_Misconfigured", AX_DHCP_STATUS_ERROR_MISCONFIGURED},
    {"Error", AX_DHCP_STATUS_ERROR},
    {nullptr, 0},
};

// What the DHCP server reports of itself ("dhcp_server-status"), as a DHCP status.
constexpr EnumEntry kDhcpServerStateTable[] = {
    {"started", AX_DHCP_STATUS_ENABLED},
    {"stopped", AX_DHCP_STATUS_DISABLED},
    {nullptr, 0},
};

// Shared by the writer and the readers: 255 characters and the terminator are the longest record
// write_static_host accepts.
constexpr std::size_t kStaticHostSize = 256;  // a static host is read whole up to this size
// The 17 characters of the prefix, up to 10 digits and the terminator make 28 bytes, so a key is
// not cut and two numbers cannot end up with the same key.
constexpr std::size_t kNumberedKeySize = 32;  // "dhcp_static_host_" and a 32-bit index

// The key of the n-th name server or static host: the prefix and n without leading zeros.
struct NumberedKey {
    // A key made inside a call lives until that statement ends, so its text may go straight to the
    // store but must not be kept as a pointer afterwards.
    char text[kNumberedKeySize];
    NumberedKey(const char *format, uint32_t n) noexcept {
        std::snprintf(text, sizeof text, format, static_cast<unsigned>(n));
    }
};

// Neither key function checks n. The name server calls allow 1 to 3 beforehand; static host keys
// are also built for records about to be removed.
NumberedKey nameserver_key(uint32_t n) noexcept { return {"dhcp_nameserver_%u", n}; }
NumberedKey static_host_key(uint32_t n) noexcept { return {"dhcp_static_host_%u", n}; }

// Stored as the unsigned number given: as "%d", a value above 2^31 would turn negative and read as another.
int set_setting_uint(PXCTX *ctx, const char *key, uint32_t value, const char *event) noexcept {
    // A 32-bit number needs at most 10 digits and the terminator, so the text is stored uncut.
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    return ax::set_setting(ctx, key, text, event);
}

// Reads back what set_setting_uint stores, and a negative text as its 32-bit pattern ("-1" is 4294967295);
// a number beyond either range saturates.
int get_setting_uint(PXCTX *ctx, const char *key, uint32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char text[32];
    // A failed read is passed on as it is and leaves *out untouched, so the caller must look at
    // the status before using the number.
    if (int status = ax::get_setting(ctx, key, text, sizeof text)) return status;
    // Clamping comes before the cast so that a large number does not wrap to a small one:
    // "5000000000" becomes 4294967295, where a bare cast would give 705032704. Text without a
    // number reads as 0.
    const long long value = std::clamp<long long>(std::strtoll(text, nullptr, 10), INT32_MIN, UINT32_MAX);
    *out = static_cast<uint32_t>(value);
    return AX_OK;
}

// The form ether-wake takes: six groups of one or two hexadecimal digits joined by colons.
bool is_hardware_address(const char *text) noexcept {
    for (int group = 0; group < 6; ++group) {
        // A text that ends early fails here or at the digit count, because the terminator is
        // neither a colon nor a digit; nothing behind it is read.
        if (group > 0 && *text++ != ':') return false;
        int digits = 0;
        // Counting goes on to a third digit so that a group such as "001" is seen to be too long.
        // The cast is needed because isxdigit is undefined for negative char values.
        while (std::isxdigit(static_cast<unsigned char>(*text)) && digits < 3) {
            ++text;
            ++digits;
        }
        if (digits == 0 || digits > 2) return false;
    }
    // Anything after the sixth group is refused. Since just hexadecimal digits and colons pass,
    // the argument cannot start with a dash and be read as an option.
    return *text == '\0';
}

// ether-wake with the address as its one argument, its output unread. 0 when it ran, whatever its exit; 12 not
// started.
int run_ether_wake(const char *mac) noexcept {
    int exit_status = 0;
    if (ax::run_tool_silent({"ether-wake", mac}, &exit_status) != AX_OK) return AX_ERR_SYSTEM;
    // Exit status 127 is the usual sign of a command that could not be found or started, so it is
    // reported like a failed start.
    return exit_status == 127 ? AX_ERR_SYSTEM : AX_OK;
}

// The word for the server's own state; a state it does not name is taken for a misconfiguration.
const char *dhcp_status_text(const char *server_state) noexcept {
    int32_t status = ax::enum_from_string(kDhcpServerStateTable, server_state);
    // A negative number means the word is not in the table. It is replaced before the second
    // lookup, so a state such as "restarting" comes out as "Error_Misconfigured".
    if (status < 0) status = AX_DHCP_STATUS_ERROR_MISCONFIGURED;
    return ax::enum_to_string(kDhcpStatusTable, status);
}

// Static hosts exist from 1 up to the stored count.
int check_static_host(PXCTX *ctx, uint32_t n) noexcept {
    int32_t count = 0;
    if (int status = ax::get_setting_int(ctx, "dhcp_num_static_hosts", &count)) return status;
    // count is tested for being positive before the cast: a stored -1 would otherwise become
    // 4294967295 and let through any index from 1 up.
    return n >= 1 && count > 0 && n <= static_cast<uint32_t>(count) ? AX_OK : AX_ERR_RANGE;
}

// Taking the array by reference with its size fixes the buffer of each caller to the length the
// writer allows.
int read_static_host(PXCTX *ctx, uint32_t n, char (&value)[kStaticHostSize]) noexcept {
    if (int status = check_static_host(ctx, n)) return status;
    return ax::get_setting(ctx, static_host_key(n).text, value, sizeof value);
}

// The member pointer picks which text to hand out, so the getters for mac, address and name share
// one path: check, clear, read, parse, copy.
int get_static_host_field(PXCTX *ctx, uint32_t n, char *buf, size_t size,
                          std::string_view ax::lan::StaticHost::*field) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // Cleared before the read, so that a bad index or a failed read leaves an empty text and not
    // the caller's old content.
    std::memset(buf, 0, size);
    char value[kStaticHostSize];
    if (int status = read_static_host(ctx, n, value)) return status;
    // The parsed views point into value, which ends with this function; the field has to be copied
    // out here.
    ax::copy_text(buf, size, ax::lan::parse_static_host(value).*field);
    return AX_OK;
}

// A comma or a line break would add fields of its own ("tv,0" as a name disables the reservation).
int check_static_host_texts(const char *mac, const char *address, const char *name) noexcept {
    // Null is ruled out first because strpbrk needs a real text.
    if (mac == nullptr || address == nullptr || name == nullptr) return AX_ERR_NULL_ARG;
    for (const char *text : {mac, address, name})
        if (std::strpbrk(text, ",\r\n") != nullptr) return AX_ERR_INVALID;
    return AX_OK;
}

// Stores static host n; 11 when the value would be longer than a reader takes in whole.
__attribute__((format(printf, 3, 4))) int write_static_host(PXCTX *ctx, uint32_t n, const char *format,
                                                            ...) noexcept {
    // The record must already be covered by the count, so a caller adding a host calls
    // Ax_SetDHCPStaticHostCount before writing it.
    if (int status = check_static_host(ctx, n)) return status;
    char value[kStaticHostSize];
    va_list args;
    va_start(args, format);
    const int len = std::vsnprintf(value, sizeof value, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, so 256 or more means it was cut.
    // Refusing it keeps half a record out of the store.
    if (len < 0 || static_cast<std::size_t>(len) >= sizeof value) return AX_ERR_INVALID;
    return ax::set_setting(ctx, static_host_key(n).text, value, "dhcp_static_host_changed");
}

// The fourth part of a dotted address (0 with fewer parts), or the number the text starts with.
int32_t host_number(const char *address) noexcept {
    if (std::strchr(address, '.') == nullptr) return ax::to_int32(address);
    const char *part = address;
    // Each pass steps behind the next dot: for "a.b.c.42" the third leaves part at "42". A text
    // like "7.42" has no second dot and gives 0.
    for (int dots = 0; dots < 3; ++dots) {
        part = std::strchr(part, '.');
        if (part == nullptr) return 0;
        ++part;
    }
    return ax::to_int32(part);
}

}  // namespace

int Ax_GetLANIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "lan_ipaddr", buf, size);
}

int Ax_SetLANIPAddress(PXCTX *ctx, const char *address) noexcept {
    if (address == nullptr) return AX_ERR_NULL_ARG;
    char current[32];
    // The old text itself is not used; the read makes sure the key is readable before anything is
    // written.
    if (ax::get_setting(ctx, "lan_ipaddr", current, sizeof current) != AX_OK) return AX_ERR_READ;
    bool changed = false;
    if (int status = ax::set_setting(ctx, "lan_ipaddr", address, "lan-restart", &changed)) return status;
    // Storing the address that is already there announces nothing.
    if (!changed) return AX_OK;
    // The address is stored by now, so AX_ERR_EVENT tells the caller that the notice failed, not
    // the setting.
    return ax::set_sysevent(ctx, "lan_address_changed", nullptr) == AX_OK ? AX_OK : AX_ERR_EVENT;
}

int Ax_GetLANSubnetMask(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "lan_netmask", buf, size);
}

int Ax_SetLANSubnetMask(PXCTX *ctx, const char *mask) noexcept {
    return ax::set_setting(ctx, "lan_netmask", mask, "lan-restart");
}

int Ax_GetLANDomain(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "router_dns_domain", buf, size);
}

int Ax_SetLANDomain(PXCTX *ctx, const char *domain) noexcept {
    // Null takes the domain out of the store, whereas the address and mask setters have no
    // removing path.
    if (domain == nullptr) return ax::unset_setting(ctx, "router_dns_domain", "lan-restart");
    return ax::set_setting(ctx, "router_dns_domain", domain, "lan-restart");
}

int Ax_GetLANInterfaceName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "lan_ifname", buf, size);
}

int Ax_GetLANEthernetPhysicalIFNames(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "lan_ethernet_physical_ifnames", buf, size);
}

// Looks up the LAN interface name and asks the system for that interface's address.
// Ax_GetLANMACAddress, which differs only in the case of its name, reads a stored setting instead.
int Ax_GetLANMacAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    char ifname[32];
    if (int status = ax::get_setting(ctx, "lan_ifname", ifname, sizeof ifname)) return status;
    ax::get_interface_mac(ifname, buf, size);
    return AX_OK;
}

int Ax_GetLANConnectionStatus(PXCTX *ctx, uint32_t *status) noexcept {
    if (status == nullptr) return AX_ERR_NULL_ARG;
    int32_t state = 0;
    // A word outside the table arrives as a negative state and is reported as
    // AX_LAN_STATUS_UNKNOWN; a failed read is an error and leaves *status alone.
    if (int rc = ax::get_sysevent_enum(ctx, "lan-status", kLanStatusTable, &state)) return rc;
    *status = static_cast<uint32_t>(state < 0 ? int32_t{AX_LAN_STATUS_UNKNOWN} : state);
    return AX_OK;
}

// Raises the event that the LAN setters name, without changing a setting.
int Ax_LanReConnect(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "lan-restart", nullptr); }

int Ax_WakeOnLAN(PXCTX *, const char *mac) noexcept {
    if (mac == nullptr) return AX_ERR_NULL_ARG;
    if (!is_hardware_address(mac)) return AX_ERR_INVALID;
    return run_ether_wake(mac);
}

int Ax_GetDHCPEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "dhcp_server_enabled", enabled);
}

// The number is stored as given and not reduced to a flag: 2 is kept as "2".
int Ax_SetDHCPEnabled(PXCTX *ctx, uint32_t enabled) noexcept {
    return set_setting_uint(ctx, "dhcp_server_enabled", enabled, "lan-restart");
}

int Ax_GetDHCPStartIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dhcp_start", buf, size);
}

int Ax_SetDHCPStartIPAddress(PXCTX *ctx, const char *address) noexcept {
    return ax::set_setting(ctx, "dhcp_start", address, "lan-restart");
}

int Ax_GetDHCPEndIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dhcp_end", buf, size);
}

int Ax_SetDHCPEndIPAddress(PXCTX *ctx, const char *address) noexcept {
    return ax::set_setting(ctx, "dhcp_end", address, "lan-restart");
}

int Ax_GetDHCPIPAddressRangeCount(PXCTX *ctx, uint32_t *count) noexcept {
    return get_setting_uint(ctx, "dhcp_num", count);
}

// Changes the count alone; the start and end addresses have their own keys and are not adjusted to
// it.
int Ax_SetDHCPIPAddressRangeCount(PXCTX *ctx, uint32_t count) noexcept {
    return set_setting_uint(ctx, "dhcp_num", count, "lan-restart");
}

int Ax_GetDHCPLeaseTime(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dhcp_lease_time", buf, size);
}

int Ax_SetDHCPLeaseTime(PXCTX *ctx, const char *lease_time) noexcept {
    return ax::set_setting(ctx, "dhcp_lease_time", lease_time, "lan-restart");
}

int Ax_GetDHCPWINSServer(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dhcp_wins_server", buf, size);
}

int Ax_SetDHCPWINSServer(PXCTX *ctx, const char *address) noexcept {
    return ax::set_setting(ctx, "dhcp_wins_server", address, "lan-restart");
}

int Ax_GetDHCPNameserver(PXCTX *ctx, uint32_t index, char *buf, size_t size) noexcept {
    if (index < 1 || index > 3) return AX_ERR_RANGE;
    return ax::get_setting(ctx, nameserver_key(index).text, buf, size);
}

int Ax_SetDHCPNameserver(PXCTX *ctx, uint32_t index, const char *address) noexcept {
    if (index < 1 || index > 3) return AX_ERR_RANGE;
    const NumberedKey key = nameserver_key(index);
    char current[32];
    // The old address has to be read before the write replaces it, because the placeholder test
    // below depends on it.
    const bool known = ax::get_setting(ctx, key.text, current, sizeof current) == AX_OK;
    bool changed = false;
    if (int status = ax::set_setting(ctx, key.text, address, "lan-restart", &changed)) return status;
    // The placeholder that fills an empty slot gives the resolver nothing new.
    const bool placeholder = current[0] == '\0' && std::strcmp(address, "0.0.0.0") == 0;
    if (known && changed && !placeholder) ax::set_sysevent(ctx, "populate_etc_resolv_conf", nullptr);
    return AX_OK;
}

int Ax_GetDHCPv6sDUID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dhcpv6s_duid", buf, size);
}

int Ax_GetDHCPStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    char state[256] = {};
    if (int status = ax::get_sysevent(ctx, "dhcp_server-status", state, sizeof state)) return status;
    // Ends the text inside the buffer whatever was read, so that the table lookup cannot run past
    // it.
    state[sizeof state - 1] = '\0';
    ax::copy_text(buf, size, dhcp_status_text(state));
    return AX_OK;
}

int Ax_GetDHCPStaticHostCount(PXCTX *ctx, uint32_t *count) noexcept {
    return get_setting_uint(ctx, "dhcp_num_static_hosts", count);
}

int Ax_SetDHCPStaticHostCount(PXCTX *ctx, uint32_t count) noexcept {
    // Refused before anything is removed, so a count that is too large leaves the stored hosts as
    // they were.
    if (count > ax::kMaxInstanceCount) return AX_ERR_INVALID;
    int32_t stored = 0;
    if (ax::get_setting_int(ctx, "dhcp_num_static_hosts", &stored) == AX_OK) {
        // A stored count above the maximum is cut, which bounds the number of keys the loop
        // removes.
        const int64_t last = std::min<int64_t>(stored, ax::kMaxInstanceCount);
        // Lowering 5 to 3 removes records 4 and 5, so that raising the count later does not bring
        // them back. When the count rises or stays, the loop has nothing to do. In 64 bits, adding
        // 1 to count cannot wrap.
        for (int64_t n = int64_t{count} + 1; n <= last; ++n)
            ax::unset_setting(ctx, static_host_key(static_cast<uint32_t>(n)).text, "dhcp_static_host_changed");
    }
    // Raising the count writes no records; it lets check_static_host accept the new numbers.
    return set_setting_uint(ctx, "dhcp_num_static_hosts", count, "dhcp_static_host_changed");
}

int Ax_SetDHCPStaticHost(PXCTX *ctx, uint32_t index, const char *mac, const char *address,
                         const char *name) noexcept {
    if (int status = check_static_host_texts(mac, address, name)) return status;
    // Three fields and no flag: the parser takes that as enabled, so rewriting a disabled host
    // through this call enables it.
    return write_static_host(ctx, index, "%s,%s,%s", mac, address, name);
}

int Ax_SetDHCPStaticHostWithEnable(PXCTX *ctx, uint32_t index, const char *mac, const char *address,
                                   const char *name, bool enabled) noexcept {
    if (int status = check_static_host_texts(mac, address, name)) return status;
    // Keeps just the host number: "a.b.c.42" is stored as 42, and Ax_GetDHCPStaticHostIPAddress
    // then returns "42".
    return write_static_host(ctx, index, "%s,%d,%s,%d", mac, static_cast<int>(host_number(address)), name,
                             enabled ? 1 : 0);
}

int Ax_GetDHCPStaticHostMACAddress(PXCTX *ctx, uint32_t index, char *buf, size_t size) noexcept {
    return get_static_host_field(ctx, index, buf, size, &ax::lan::StaticHost::mac);
}

// Returns the address as stored, whole or as a host number, depending on which setter wrote it.
int Ax_GetDHCPStaticHostIPAddress(PXCTX *ctx, uint32_t index, char *buf, size_t size) noexcept {
    return get_static_host_field(ctx, index, buf, size, &ax::lan::StaticHost::address);
}

int Ax_GetDHCPStaticHostDeviceName(PXCTX *ctx, uint32_t index, char *buf, size_t size) noexcept {
    return get_static_host_field(ctx, index, buf, size, &ax::lan::StaticHost::name);
}

int Ax_GetDHCPStaticAddressEnabled(PXCTX *ctx, uint32_t index, bool *enabled) noexcept {
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    char value[kStaticHostSize];
    // An index beyond the count is an error here, not a disabled host, and *enabled is not
    // written.
    if (int status = read_static_host(ctx, index, value)) return status;
    *enabled = ax::lan::parse_static_host(value).enabled;
    return AX_OK;
}
