// lan/hosts.cpp: the list of hosts on the LAN, merged from the leases, the detected hosts, the mesh device
// list, the station reports and the neighbour table.
#include "lan/hosts.hpp"

#include <arpa/inet.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/command.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"

namespace ax::lan {

namespace {

// Builds the caller's array of LAN hosts by joining text sources on address and hardware address.
// Leases enter the list and a parallel array of probes; detected hosts without a lease are added
// to the probes alone, so position links a probe to its host until reachability is handed out.
// Unnamed leases are named before the device list is joined, because naming can replace the
// hardware address which that join compares. The parsers return views into the source text, which
// must outlive them. The finished array passes to the caller, who frees it.
constexpr std::string_view kBlanks = " \t\r\n\v\f";

// Folds ASCII letters alone, whatever the locale; other bytes stay as they are.
char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The words of text, at most N, separated by blanks.
template <std::size_t N>
void split_words(std::string_view text, std::string_view (&words)[N]) noexcept {
    std::size_t used = 0;
    for_each_word(text, kBlanks, [&](std::string_view word) {
        // The walkers go on while the callback returns true. It returns false once N words are
        // stored, before a further one could be written past the array; words that are missing
        // stay empty.
        words[used++] = word;
        return used < N;
    });
}

}  // namespace

std::string_view without_line_end(std::string_view line) noexcept {
    // The line feed goes first: only then is the carriage return of "\r\n" at the end and can be
    // removed too.
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) noexcept {
    // Equal sizes are also what lets the loop index both texts.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool starts_ignoring_case(std::string_view line, std::string_view prefix) noexcept {
    // An empty prefix would fit any line, so it matches none. The size test comes before the cut,
    // which gives both sides the same length.
    return !prefix.empty() && line.size() >= prefix.size() && equal_ignoring_case(line.substr(0, prefix.size()), prefix);
}

LeaseFields parse_lease_line(std::string_view line) noexcept {
    std::string_view words[5];
    split_words(line, words);
    // A short line leaves the later fields empty.
    return {words[0], words[1], words[2], words[3], words[4]};
}

int32_t lease_time_remaining(std::string_view expiry, int64_t now) noexcept {
    // The cap keeps the subtraction below within 64 bits even for an absurd expiry.
    const auto at = static_cast<int64_t>(ax::leading_decimal(expiry, INT64_MAX / 2));
    const int64_t left = at - now;
    // An expiry of 1000 at time 400 leaves 600. One that has passed, or is written as 0, gives 0,
    // and more than INT32_MAX seconds is cut to that.
    return left <= 0 ? 0 : left >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

std::string_view leased_address(std::string_view leases, std::string_view mac) noexcept {
    std::string_view found;
    // An empty address would equal the missing field of a short line.
    if (mac.empty()) return found;
    for_each_line(leases, kLeaseLineMax, [&](std::string_view line) {
        const LeaseFields lease = parse_lease_line(line);
        // Other leases are passed over; the first match ends the walk.
        if (!equal_ignoring_case(lease.mac, mac)) return true;
        found = lease.address;
        return false;
    });
    return found;
}

bool parse_detected_host(std::string_view line, DetectedHost &host) noexcept {
    std::string_view words[4];
    split_words(line, words);
    // The first word has to be there but is not kept; a blank line has none and is skipped.
    if (words[0].empty()) return false;
    copy_text(host.mac, sizeof host.mac, words[1]);
    copy_text(host.address, sizeof host.address, words[2]);
    copy_text(host.name, sizeof host.name, words[3]);
    std::size_t size = std::strlen(host.name);
    // Bytes from 0x80 up are replaced whether char is signed or not: they are either below 0x20 or
    // above 0x7e.
    for (std::size_t i = 0; i < size; ++i)
        if (host.name[i] < 0x20 || host.name[i] > 0x7e) host.name[i] = ' ';
    // Cuts the last five characters, so "tv.local" becomes "tv." and a name that is just "local"
    // becomes empty.
    if (std::string_view(host.name, size).ends_with("local")) host.name[size - 5] = '\0';
    return true;
}

DeviceRow parse_device_row(std::string_view line) noexcept {
    DeviceRow row;
    line = without_line_end(line);
    for (std::string_view &field : row.field) {
        const std::size_t end = line.find(';');
        const std::string_view text = line.substr(0, end);
        // An empty field ends the row: "a;;c" fills the first field and leaves the others empty.
        if (text.empty()) break;
        field = text.substr(0, kDeviceFieldMax);
        // Steps behind the separator. Without one the line is used up, and the next pass stops at
        // the empty text.
        line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
    }
    return row;
}

bool neighbour_reachable(std::string_view table, std::string_view mac) noexcept {
    bool reachable = false;
    // An empty address would be found in any line, so the first reachable neighbour would answer
    // for it.
    if (mac.empty()) return false;
    for_each_line(table, table.size(), [&](std::string_view line) {
        // Address and state have to stand on the same line. A line with the address in another
        // state does not end the search. The address is compared with case.
        reachable = line.find(mac) != std::string_view::npos && has_word(line, kBlanks, "REACHABLE");
        return !reachable;
    });
    return reachable;
}

bool station_listed(std::string_view stations, std::string_view mac) noexcept {
    // A plain search through the tool's output, with case; an empty address is refused because it
    // would be found anywhere.
    return !mac.empty() && stations.find(mac) != std::string_view::npos;
}

bool same_setup_network(const char *address, const char *server) noexcept {
    const in_addr_t a = inet_addr(address), b = inet_addr(server);
    return std::memcmp(&a, &b, 3) == 0;  // network order: the first three octets come first
}

bool on_guest_subnet(std::string_view address) noexcept {
    const std::size_t first = address.find('.');
    // A missing dot is carried along as npos, so an address with fewer than three dots ends in
    // false.
    const std::size_t second = first == std::string_view::npos ? first : address.find('.', first + 1);
    const std::size_t third = second == std::string_view::npos ? second : address.find('.', second + 1);
    // Compares the whole third octet: "a.b.3.7" is on the guest subnet, "a.b.30.7" is not.
    return third != std::string_view::npos && address.substr(second + 1, third - second - 1) == "3";
}

int32_t dhcp_option_code(std::string_view name) noexcept {
    constexpr std::size_t kCompared = 50;
    name = name.substr(0, kCompared);
    for (const EnumEntry *row = kDhcpOptionTable; row->text != nullptr; ++row)
        if (equal_ignoring_case(std::string_view(row->text).substr(0, kCompared), name)) return row->value;
    return AX_DHCP_OPTION_UNKNOWN;
}

DhcpOption parse_dhcp_option(std::string_view stored) noexcept {
    DhcpOption option;
    const std::size_t first = stored.find(',');
    if (first == std::string_view::npos) return option;
    char tag[32];
    // to_int32 gets a terminated copy, because the view runs on into the rest of the record.
    copy_text(tag, sizeof tag, stored.substr(0, first));
    option.tag = to_int32(tag);
    const std::string_view rest = stored.substr(first + 1);
    const std::size_t second = rest.find(',');
    // With a single comma just the tag is known; code and value keep their defaults.
    if (second == std::string_view::npos) return option;
    option.code = dhcp_option_code(rest.substr(0, second));
    // Later commas belong to the value: "60,x,a,b" gives "a,b". When nothing follows the second
    // comma, the start equals the length, which substr allows, and the value is empty.
    option.value = rest.substr(second + 1, kDhcpOptionValueMax);
    return option;
}

namespace {

constexpr uint32_t kMaxDhcpOptions = 200;
constexpr std::size_t kUserClassMax = 127;
constexpr std::size_t kMaxWirelessInterfaces = 32;  // words of a 64-byte list
constexpr const char *kUnknown = "unknown";
constexpr const char *kNoName = "*";

// A growing array in malloc'd memory: what the caller receives and releases with free.
template <typename T>
class Grown {
public:
    Grown() noexcept = default;
    // A copy would free the same block a second time.
    Grown(const Grown &) = delete;
    Grown &operator=(const Grown &) = delete;
    ~Grown() { std::free(items_); }

    bool push(const T &item) noexcept {
        if (count_ == capacity_) {
            const std::size_t capacity = capacity_ == 0 ? 16 : capacity_ * 2;
            // The limit is tested by division, since the product itself could wrap. realloc
            // accepts the null start, and when it fails the old block stays valid and owned.
            // Because it moves plain bytes, T has to be trivially copyable.
            void *grown = capacity > SIZE_MAX / sizeof(T) ? nullptr : std::realloc(items_, capacity * sizeof(T));
            if (grown == nullptr) return false;
            items_ = static_cast<T *>(grown);
            capacity_ = capacity;
        }
        items_[count_++] = item;
        return true;
    }
    void clear() noexcept {
        std::free(items_);
        items_ = nullptr;
        count_ = capacity_ = 0;
    }
    // Ownership goes to the caller; the reset leaves the destructor nothing to free. An empty list
    // gives null.
    T *release() noexcept {
        T *items = items_;
        items_ = nullptr;
        count_ = capacity_ = 0;
        return items;
    }
    T *begin() const noexcept { return items_; }
    T *end() const noexcept { return items_ + count_; }
    std::size_t size() const noexcept { return count_; }
    // Unchecked, and a reference ends with the next push that grows the block.
    T &operator[](std::size_t i) const noexcept { return items_[i]; }

private:
    T *items_ = nullptr;
    std::size_t count_ = 0, capacity_ = 0;
};

struct HostSettings {
    char lan_ifname[256];
    char probe_ifname[64];  // the copy the ARP probes are sent on
    int32_t guest_enabled;
    char guest_ifname[256];
    char server_ip[16];
    char wireless_ifnames[64];
};

// A setting that cannot be read counts as empty or 0.
void read_host_settings(PXCTX *ctx, HostSettings &settings) noexcept {
    (void)get_setting(ctx, "lan_ifname", settings.lan_ifname, sizeof settings.lan_ifname);
    (void)get_setting(ctx, "lan_ifname", settings.probe_ifname, sizeof settings.probe_ifname);
    (void)get_setting_int(ctx, "guest_enabled", &settings.guest_enabled);
    // With the guest network off, the name stays as the caller initialised it; Ax_GetLANHosts
    // tests the same switch before using it.
    if (settings.guest_enabled == 1)
        (void)get_setting(ctx, "guest_lan_ifname", settings.guest_ifname, sizeof settings.guest_ifname);
    (void)get_setting(ctx, "smart_connect::serverip", settings.server_ip, sizeof settings.server_ip);
    (void)get_setting(ctx, "lan_wl_physical_ifnames", settings.wireless_ifnames, sizeof settings.wireless_ifnames);
}

// The station lists of the router's wireless interfaces, each asked once per call, when first needed.
class StationLists {
public:
    // Keeps the pointer, so the list of names has to outlive this object.
    explicit StationLists(const char *ifnames) noexcept : ifnames_(ifnames) {}

    bool has(std::string_view mac) noexcept {
        if (!loaded_) load();
        for (std::size_t i = 0; i < count_; ++i)
            if (station_listed(lists_[i].output, mac)) return true;
        return false;
    }

private:
    void load() noexcept {
        // Set before the tools run, so that failing tools are not started again for the next host.
        loaded_ = true;
        for_each_word(ifnames_, " ", [&](std::string_view word) {
            char ifname[64];
            // A word of the list is not terminated, and the tool needs it as an argument of its
            // own.
            copy_text(ifname, sizeof ifname, word);
            (void)run_tool({"wlanconfig", ifname, "list", "sta"}, lists_[count_]);  // none listed when it fails
            // Counted after its slot is filled; stopping at the maximum keeps lists_ within
            // bounds.
            return ++count_ < kMaxWirelessInterfaces;
        });
    }

    const char *ifnames_;
    bool loaded_ = false;
    std::size_t count_ = 0;
    ToolResult lists_[kMaxWirelessInterfaces];
};

// A host whose reachability is asked: its hardware address as the test searches it, and its address.
struct Probe {
    char mac[19];
    char address[41];
    bool reachable;
};

// The neighbour table read once for all hosts; the hosts it does not show reachable are probed with one
// ARP request each, not waited for, and the table is read once more.
void check_reachable(Grown<Probe> &probes, const char *ifname) noexcept {
    // No hosts, no tools started.
    if (probes.size() == 0) return;
    ToolResult table;
    (void)run_tool({"ip", "neigh"}, table);  // a table that cannot be read shows nothing reachable
    bool probed = false;
    for (Probe &probe : probes) {
        probe.reachable = neighbour_reachable(table.output, probe.mac);
        if (probe.reachable) continue;
        (void)spawn_detached({"arping", "-I", ifname, "-c", "1", "-w", "1", probe.address});
        probed = true;
    }
    // The second reading is skipped when the first showed each host reachable.
    if (!probed) return;
    // Emptied so that a failed second run cannot be answered from the first table.
    table.output.clear();
    (void)run_tool({"ip", "neigh"}, table);
    for (Probe &probe : probes)
        if (!probe.reachable) probe.reachable = neighbour_reachable(table.output, probe.mac);
}

template <std::size_t N>
void set_text(char (&field)[N], std::string_view text) noexcept {
    copy_text(field, N, text);
}

LANHost lease_host(const LeaseFields &lease, int64_t now) noexcept {
    // Zeroed, which leaves device_id empty; describe_devices takes that as the mark of a host not
    // yet described.
    LANHost host{};
    set_text(host.host_name, lease.name);
    set_text(host.ip_address, lease.address);
    set_text(host.mac_address, lease.mac);
    set_text(host.client_id, lease.client_id);
    host.lease_time_remaining = lease_time_remaining(lease.expiry, now);
    host.address_source = AX_HOST_SOURCE_DHCP;
    return host;
}

// The first word of the first line of text that begins with prefix ignoring case, cut to the hardware
// address field; false when there is none.
bool first_word_of_line_starting(std::string_view text, std::string_view prefix, char (&mac)[19]) noexcept {
    bool found = false;
    for_each_line(text, text.size(), [&](std::string_view line) {
        // Lines with other beginnings are passed over, and the first match ends the walk.
        if (!starts_ignoring_case(line, prefix)) return true;
        std::string_view word[1];
        split_words(line, word);
        set_text(mac, word[0]);
        found = true;
        return false;
    });
    return found;
}

// Names the hosts without a name from the detected host of the same address (the last one wins), and takes
// a named host's hardware address from the first device row that mentions the name.
void name_unnamed_leases(Grown<LANHost> &hosts, const Grown<DetectedHost> &detected, std::string_view devices) noexcept {
    for (LANHost &host : hosts) {
        // dnsmasq writes "*" for a client that gave no name; a single blank is treated the same.
        if (std::strcmp(host.host_name, kNoName) != 0 && std::strcmp(host.host_name, " ") != 0) continue;
        for (const DetectedHost &seen : detected) {
            // An empty name would be found in every line of the list, its heading first.
            if (std::strcmp(seen.address, host.ip_address) != 0 || seen.name[0] == '\0') continue;
            set_text(host.host_name, seen.name);
            for_each_line(devices, kDeviceLineMax, [&](std::string_view line) {
                // The name may stand anywhere in the row, so a row for "tv2" also matches "tv".
                if (line.find(seen.name) == std::string_view::npos) return true;
                std::string_view word[1];
                split_words(parse_device_row(line).field[1], word);
                set_text(host.mac_address, word[0]);
                return false;
            });
        }
    }
}

// A mesh node is seen through one of its own interfaces: the one whose address the host record holds (as
// the Ethernet report knows it), or else the first that the wireless report lists.
void resolve_mesh_node(LANHost &host, std::string_view node_id, std::string_view devices, std::string_view eth_report,
                       std::string_view wifi_report) noexcept {
    bool from_eth_report = false;
    for_each_line(devices, kDeviceLineMax, [&](std::string_view line) {
        const DeviceRow row = parse_device_row(line);
        // Cut to the same length as the address two lines down, the width used for a node's
        // fields.
        const std::string_view mac = row.field[1].substr(0, kNodeFieldMax);
        // Rows of other devices and rows without a hardware address say nothing about this node.
        if (row.field[0] != node_id || mac.empty()) return true;
        if (row.field[2].substr(0, kNodeFieldMax) == host.ip_address) {
            // The report's spelling is preferred over the row's. The walk goes on after either,
            // but once a report has supplied the address, a later row's own text no longer
            // replaces it.
            if (first_word_of_line_starting(eth_report, mac, host.mac_address))
                from_eth_report = true;
            else if (!from_eth_report)
                set_text(host.mac_address, mac);
            return true;
        }
        // A hit in the wireless report ends the walk; otherwise the next row is tried.
        return !first_word_of_line_starting(wifi_report, mac, host.mac_address);
    });
}

void describe_devices(Grown<LANHost> &hosts, std::string_view devices) noexcept {
    std::string eth_report, wifi_report;  // read when a mesh node needs them
    bool reports_read = false;
    std::size_t line_number = 0;
    for_each_line(devices, kDeviceLineMax, [&](std::string_view line) {
        // Heading lines are skipped by number, so they cannot be taken for devices.
        if (++line_number <= kDeviceHeadingLines) return true;
        const DeviceRow row = parse_device_row(line);
        for (LANHost &host : hosts) {
            // The first matching row describes a host; the filled device_id keeps later rows away.
            // Hardware addresses are compared exactly, with case.
            if (host.device_id[0] != '\0' || row.field[1] != host.mac_address) continue;
            set_text(host.device_id, row.field[0]);
            set_text(host.device_role, row.field[5]);
            set_text(host.device_attr_8, row.field[7]);
            set_text(host.device_attr_9, row.field[8]);
            set_text(host.device_attr_10, row.field[9]);
            set_text(host.device_attr_11, row.field[10]);
            if (row.field[5] == kMeshNodeRole) {
                // The flag makes this one attempt per call: a report that could not be read is not
                // read again for the next node.
                if (!reports_read) {
                    (void)read_file("/tmp/output_eth_report", eth_report);
                    (void)read_file("/tmp/output_wifi", wifi_report);
                    reports_read = true;
                }
                // This can replace the hardware address that the row was matched by, which is why
                // the device fields are filled first.
                resolve_mesh_node(host, row.field[0], devices, eth_report, wifi_report);
            }
            // A row describes at most one host.
            break;
        }
        return true;
    });
}

// The vendor and user class of the server's configured options; a later option replaces an earlier one.
struct DhcpClasses {
    char vendor[kDhcpOptionValueMax + 1];
    char user[kDhcpOptionValueMax + 1];
};

void read_dhcp_classes(PXCTX *ctx, DhcpClasses &classes) noexcept {
    // Both classes start as "unknown" and keep that when no option supplies them.
    std::snprintf(classes.vendor, sizeof classes.vendor, "%s", kUnknown);
    std::snprintf(classes.user, sizeof classes.user, "%s", kUnknown);
    int32_t configured = 0;
    (void)get_setting_int(ctx, "dhcp_num_options", &configured);
    // At most as many as can be stored, whatever the count says.
    const uint32_t wanted = configured <= 0 ? 0 : static_cast<uint32_t>(configured) < kMaxDhcpOptions
                                                      ? static_cast<uint32_t>(configured)
                                                      : kMaxDhcpOptions;
    uint32_t read = 0;
    // i walks the possible numbers while read counts the options found, so gaps do no harm: with a
    // count of 2 and options 1 and 4, it reads keys 1 to 4 and stops.
    for (uint32_t i = 1; i <= kMaxDhcpOptions && read < wanted; ++i) {
        char key[32], value[512];
        std::snprintf(key, sizeof key, "dhcp_option_%u", i);
        if (get_setting(ctx, key, value, sizeof value) != AX_OK) continue;
        ++read;
        // The option's value points into value, which the next pass overwrites, so the class has
        // to be copied within this pass.
        const DhcpOption option = parse_dhcp_option(value);
        if (option.code == AX_DHCP_OPTION_VENDOR_CLASS) set_text(classes.vendor, option.value);
        if (option.code == AX_DHCP_OPTION_USER_CLASS) set_text(classes.user, option.value);
    }
}

}  // namespace

}  // namespace ax::lan

int Ax_GetLANHosts(PXCTX *ctx, uint32_t *count, LANHost **hosts) noexcept {
    using namespace ax::lan;
    // A null argument is reported with the same code as running out of memory.
    if (ctx == nullptr || count == nullptr || hosts == nullptr) return AX_ERR_READ;
    HostSettings settings{};
    read_host_settings(ctx, settings);
    StationLists stations(settings.wireless_ifnames);
    // Taken once, so that the remaining times of all leases are measured from the same moment.
    const int64_t now = std::time(nullptr);
    const auto wired_or_wireless = [&](const char *mac) {
        return stations.has(mac) ? AX_HOST_INTERFACE_WIRELESS : AX_HOST_INTERFACE_WIRED;
    };

    Grown<LANHost> list;
    Grown<Probe> probes;
    std::string text;
    bool out_of_memory = false;
    if (ax::read_file("/tmp/dnsmasq.leases", text) == AX_OK)
        for_each_line(text, kLeaseLineMax, [&](std::string_view line) {
            const LeaseFields lease = parse_lease_line(line);
            if (lease.empty()) return true;
            LANHost host = lease_host(lease, now);
            host.interface_type = wired_or_wireless(host.mac_address);
            // Hosts on the setup network are dropped before either push, which keeps the two
            // arrays in step.
            if (same_setup_network(host.ip_address, settings.server_ip)) return true;
            Probe probe{};
            set_text(probe.mac, host.mac_address);
            set_text(probe.address, host.ip_address);
            // Both arrays grow together: entry i of probes belongs to entry i of list.
            out_of_memory = !list.push(host) || !probes.push(probe);
            return !out_of_memory;
        });
    // Returning here frees what was collected and leaves the caller's pointers unwritten.
    if (out_of_memory) return AX_ERR_READ;
    // Fixed now, because detected hosts are appended to the list later; it marks where their
    // probes begin.
    const std::size_t leases = list.size();

    Grown<DetectedHost> detected;
    text.clear();
    if (ax::read_file("/tmp/detected_hosts", text) == AX_OK)
        for_each_line(text, kDetectedLineMax, [&](std::string_view line) {
            DetectedHost host{};
            if (!parse_detected_host(line, host)) return true;
            if (detected.push(host)) return true;
            detected.clear();  // no memory for the list: go on without it
            return false;
        });

    std::string devices;
    const bool have_devices = ax::read_file("/tmp/cache_show_devices", devices) == AX_OK;
    // A missing device list is passed on empty: hosts can still be named, they just keep their
    // leased hardware address.
    name_unnamed_leases(list, detected, devices);

    // Detected hosts without a lease are asked about together with the leases.
    Grown<DetectedHost> unleased;
    for (DetectedHost &seen : detected) {
        bool leased = false;
        // A lease dropped for its setup network address is not in the list, so its detected host
        // counts as unleased; the same network test below drops it again.
        for (std::size_t i = 0; i < leases && !leased; ++i) leased = std::strcmp(list[i].ip_address, seen.address) == 0;
        if (leased) continue;
        // "ip neigh" prints hardware addresses in lower case, and neighbour_reachable compares
        // with case.
        for (char *c = seen.mac; *c != '\0'; ++c) *c = lower(*c);
        Probe probe{};
        set_text(probe.mac, seen.mac);
        set_text(probe.address, seen.address);
        if (!unleased.push(seen) || !probes.push(probe)) return AX_ERR_READ;
    }
    // Asks for leases and detected hosts in one go, so the table is read at most twice. It must
    // not change the order of probes.
    check_reachable(probes, settings.probe_ifname);
    for (std::size_t i = 0; i < leases; ++i) list[i].reachable = probes[i].reachable ? 1 : 0;
    for (std::size_t i = 0; i < unleased.size(); ++i) {
        const DetectedHost &seen = unleased[i];
        // With 3 leases, the first unleased host has probe 3. Detected hosts that do not answer
        // are left out, whereas leases stay listed as unreachable.
        if (!probes[leases + i].reachable || same_setup_network(seen.address, settings.server_ip)) continue;
        LANHost host{};
        set_text(host.host_name, seen.name);
        set_text(host.ip_address, seen.address);
        set_text(host.mac_address, seen.mac);
        host.interface_type = wired_or_wireless(host.mac_address);
        host.address_source = AX_HOST_SOURCE_DETECTED;
        host.reachable = 1;
        set_text(host.client_id, kUnknown);
        if (!list.push(host)) return AX_ERR_READ;
    }

    // Runs once the detected hosts are in the list, so that they are described as well.
    if (have_devices) describe_devices(list, devices);
    DhcpClasses classes;
    read_dhcp_classes(ctx, classes);
    // The user class is handed on one character short of its field.
    const std::string_view user_class = std::string_view(classes.user).substr(0, kUserClassMax);
    for (LANHost &host : list) {
        // An address with 3 as its third octet counts as guest only while the guest network is on.
        const bool guest = settings.guest_enabled == 1 && on_guest_subnet(host.ip_address);
        set_text(host.interface_name, guest ? settings.guest_ifname : settings.lan_ifname);
        set_text(host.vendor_class_id, classes.vendor);
        set_text(host.user_class_id, user_class);
    }
    *count = static_cast<uint32_t>(list.size());
    *hosts = list.release();
    // The caller's pointers are written just before this, on success alone; with no hosts the
    // count is 0 and the array null.
    return AX_OK;
}
