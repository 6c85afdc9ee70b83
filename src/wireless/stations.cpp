// wireless/stations.cpp: the stations associated with a radio, from the station report, the DHCP leases and
// the driver tools.
#include "wireless/stations.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "axmor/wireless/radios.h"
#include "core/command.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "lan/hosts.hpp"
#include "wireless/radios.hpp"

namespace ax::wireless {

namespace {

// The newline is among the separators here, so the last word of a tool's line comes out without
// its line end, unlike the report's words, which are split on spaces only.
constexpr std::string_view kAwkBlanks = " \t\n";

// Saturates instead of wrapping: 4194303 gives 4294966272, and anything from 4194304 up gives
// UINT32_MAX.
uint32_t times_1024(uint32_t rate) noexcept { return rate > UINT32_MAX / 1024 ? UINT32_MAX : rate * 1024; }

// "Tx Data Packets = <n>": the label's words with any run of blanks between them and around "=", as sscanf
// reads a format whose spaces match any blanks.
bool counter_value(std::string_view line, std::string_view label, uint32_t &value) noexcept {
    const auto skip_blanks = [&] {
        while (!line.empty() && std::strchr(" \t\n\r\v\f", line.front()) != nullptr) line.remove_prefix(1);
    };
    bool matched = true;
    // Each label word is cut off the front of the line in turn, and the first miss ends the walk.
    // The blanks after a word are optional, so "Tx Data Packets=5" matches too, but nothing is
    // skipped before the first word, so an indented line does not match.
    for_each_word(label, " ", [&](std::string_view word) {
        matched = line.starts_with(word);
        if (matched) line.remove_prefix(word.size());
        skip_blanks();
        return matched;
    });
    if (!matched || !line.starts_with('=')) return false;
    line.remove_prefix(1);
    skip_blanks();
    // Tested before the conversion, which would read a missing number as 0 and make the line count
    // as a match. A sign is refused as well, and value stays unwritten.
    if (line.empty() || line.front() < '0' || line.front() > '9') return false;
    value = static_cast<uint32_t>(ax::leading_decimal(line, UINT32_MAX));
    return true;
}

// A file that is missing or cannot be examined counts as stale. One written at 1000 is fresh up to
// and including 1029, and a modification time in the future is fresh too.
bool file_written_within(const char *router_path, int64_t now) noexcept {
    const HostPath path = sys_path(router_path);
    struct stat st{};
    return path.ok() && ::stat(path.c_str(), &st) == 0 && static_cast<int64_t>(st.st_mtime) + kReportFreshSeconds >= now;
}

}  // namespace

// The table pairs each heading with the member that receives its position, so a new column needs a
// member in StationColumns and a row here.
StationColumns parse_station_header(std::string_view header) noexcept {
    StationColumns columns;
    const struct {
        std::string_view name;
        int StationColumns::*column;
    } names[] = {{"Client", &StationColumns::client}, {"RSSI", &StationColumns::rssi},
                 {"Mode", &StationColumns::mode},     {"Band", &StationColumns::band},
                 {"Node", &StationColumns::node},     {"Interface", &StationColumns::interface}};
    int at = 0;
    for_each_word(header, " ", [&](std::string_view word) {
        for (const auto &name : names)
            if (word == name.name) columns.*name.column = at;
        // Headings that are not in the table advance the position too, because station_word counts
        // every word: "Client Foo RSSI" gives client 0 and rssi 2.
        ++at;
        return true;
    });
    return columns;
}

// A column of -1 never equals the running position, so a heading absent from the report reads as
// an empty word. The result points into line and lives only as long as that text.
std::string_view station_word(std::string_view line, int column) noexcept {
    std::string_view found;
    int at = 0;
    for_each_word(line, " ", [&](std::string_view word) {
        if (at++ != column) return true;
        found = word;
        return false;
    });
    return found;
}

int32_t signal_quality(int32_t rssi) noexcept {
    constexpr int32_t kFull = 100;
    if (rssi >= 1 && rssi <= kFullQualityRssi) return kFull;
    // The bands do not overlap, so at most one applies. An RSSI of 60 gives 100 - (60 - 50) / 2 =
    // 95, and 75 gives 100 - (75 - 30) / 2 = 78, the halves being cut off by integer division.
    for (const QualityBand &band : kQualityBands)
        if (rssi >= band.first && rssi <= band.last) return kFull - (rssi - band.offset) / 2;
    return 0;
}

StationRates parse_station_rates(std::string_view stations, std::string_view mac) noexcept {
    StationRates rates;
    // An empty mac would be found in every line, and the first station's rates would be returned
    // for it.
    if (mac.empty()) return rates;
    std::string_view line;
    // With the whole text's size as the limit, no line can be longer than allowed. The search is
    // case-sensitive and looks anywhere in the line, and without a hit the line stays empty and
    // all rates stay 0.
    lan::for_each_line(stations, stations.size(), [&](std::string_view each) {
        if (each.find(mac) == std::string_view::npos) return true;
        line = each;
        return false;
    });
    // What awk prints of the line: its words 3 to 5 joined by spaces, read back up to 79 characters.
    char printed[80] = {};
    std::size_t used = 0;
    int at = 0;
    for_each_word(line, kAwkBlanks, [&](std::string_view word) {
        ++at;
        if (at < 3) return true;
        // The tests against sizeof printed - 1 keep the last byte zero, so the array can be read
        // below as terminated text.
        if (at > 3 && used < sizeof printed - 1) printed[used++] = ' ';
        for (char c : word)
            if (used < sizeof printed - 1) printed[used++] = c;
        return at < 5;
    });
    uint32_t *const slots[] = {&rates.channel, &rates.tx_rate, &rates.rx_rate};
    std::size_t slot = 0;
    // Words 3 to 5 fill channel, tx and rx in that order: "36 866M 780M" gives channel 36, then
    // 866 * 1024 = 886784 and 780 * 1024 = 798720. Missing words leave their slot at 0.
    for_each_word(printed, kAwkBlanks, [&](std::string_view word) {
        *slots[slot++] = static_cast<uint32_t>(ax::leading_decimal(word, UINT32_MAX));
        // Stops after the third number, before slot could index past the array.
        return slot < std::size(slots);
    });
    rates.tx_rate = times_1024(rates.tx_rate);
    rates.rx_rate = times_1024(rates.rx_rate);
    return rates;
}

void parse_station_counters(std::string_view output, AxAssociatedDevice &device) noexcept {
    // A counter the output does not mention thus ends as 0, not as whatever the record held
    // before.
    device.tx_packets = device.tx_bytes = device.rx_packets = device.rx_bytes = device.rx_errors = 0;
    device.tx_failures = 0;
    const struct {
        std::string_view label;
        uint32_t AxAssociatedDevice::*counter;
    } forms[] = {{"Tx Data Packets", &AxAssociatedDevice::tx_packets},
                 {"Tx Data Bytes", &AxAssociatedDevice::tx_bytes},
                 {"Rx Data Packets", &AxAssociatedDevice::rx_packets},
                 {"Rx Data Bytes", &AxAssociatedDevice::rx_bytes},
                 {"Rx errors", &AxAssociatedDevice::rx_errors},
                 {"Tx failures", &AxAssociatedDevice::tx_failures}};
    lan::for_each_line(output, kStationLineMax, [&](std::string_view line) {
        for (const auto &form : forms) {
            uint32_t value = 0;
            if (!counter_value(line, form.label, value)) continue;
            device.*form.counter = value;
            // The first form that fits settles the line. "Tx failures" also ends the whole
            // reading, so later lines cannot overwrite the counters, while before it a repeated
            // label replaces the earlier value.
            return form.counter != &AxAssociatedDevice::tx_failures;
        }
        return true;
    });
}

bool report_time_fresh(std::string_view timestamp, int64_t now) noexcept {
    char text[32];
    // strtoll needs terminated text, which a view does not promise, so the leading run of blanks,
    // signs and digits is copied out first.
    copy_text(text, sizeof text, timestamp.substr(0, timestamp.find_first_not_of(" \t\n\r\v\f+-0123456789")));
    char *end = nullptr;
    errno = 0;
    const long long at = std::strtoll(text, &end, 10);
    // No digits, or a number out of range for long long, makes the timestamp stale and so leads to
    // a refresh.
    if (end == text || errno != 0) return false;
    // The 29 seconds are taken from now rather than added to the number read, which could overflow
    // near the top of its range. With now at 1000, 971 is fresh and 970 is stale.
    return at >= now - kReportFreshSeconds;
}

void refresh_reports(std::initializer_list<Report> reports, Freshness freshness) noexcept {
    constexpr const char *kTimestamp = "/tmp/ts_output_wifi";
    const int64_t now = std::time(nullptr);
    std::string timestamp;
    bool fresh = read_file(kTimestamp, timestamp, 64) == AX_OK && report_time_fresh(timestamp, now);
    // All callers share one timestamp file, and a refresh of the station report alone renews it. A
    // caller that needs further reports therefore has to check the age of each file as well.
    if (freshness == Freshness::timestamp_and_reports)
        for (const Report &report : reports) fresh = fresh && file_written_within(report.file, now);
    if (fresh) return;
    // The report paths carry the sysroot, which may hold any byte: each goes to the shell as one quoted word.
    const auto append_path = [](Buffer &line, const char *router_path) noexcept {
        const HostPath path = sys_path(router_path);
        line.append('\'');
        // A single quote cannot be escaped inside single quotes, so it closes the word, adds an
        // escaped quote and opens the word again: a'b becomes 'a'\''b'.
        for (const char c : path.view()) line.append(c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1));
        line.append('\'');
    };
    Buffer line;
    for (const Report &report : reports) {
        // The tool name goes in unquoted, so it must be a plain command word, as the callers'
        // literals are.
        line.append_format("%s > ", report.tool);
        append_path(line, report.file);
        line.append("; ");
    }
    // The date comes last, so the timestamp is not renewed before the tools have run. The
    // semicolons let it run even after a tool has failed.
    line.append("date +%s > ");
    append_path(line, kTimestamp);
    // run_shell is handed a bare pointer, so the terminator has to be part of the buffer.
    line.append('\0');
    if (line.ok()) (void)run_shell(line.view().data());
}

}  // namespace ax::wireless

namespace {

using namespace ax::wireless;

// Room for nine characters and the terminator; the name is compared whole with the report's
// Interface column.
constexpr std::size_t kStationIfnameSize = 10;

// The interface whose stations a radio has: the guest access points of radios 0 and 1 by their own name.
int resolve_station_interface(PXCTX *ctx, uint32_t radio, char (&ifname)[kStationIfnameSize]) noexcept {
    std::memset(ifname, 0, sizeof ifname);
    if (radio == kGuestRadio0 || radio == kGuestRadio1)
        return Ax_GetWiFiVirtualAPName(ctx, radio == kGuestRadio0 ? AX_RADIO_WL0 : AX_RADIO_WL1, 1, ifname, sizeof ifname);
    return Ax_GetWiFiPhysicalInterfaceName(ctx, radio, ifname, sizeof ifname);
}

// A line too short to reach the Interface column is served by no interface, not by one without a name.
bool served_by(std::string_view line, int interface_column, const char *ifname) noexcept {
    const std::string_view word = station_word(line, interface_column);
    return !word.empty() && word == ifname;
}

// Radios outside this list may still have stations counted, but their records stay zeroed.
bool fills_records(uint32_t radio) noexcept {
    return radio == AX_RADIO_WL0 || radio == AX_RADIO_WL1 || radio == AX_RADIO_WL2 || radio == kGuestRadio0 ||
           radio == kGuestRadio1;
}

// The report's station lines after the headings, with the header's columns.
template <typename Visit>
void for_each_station_line(std::string_view report, StationColumns &columns, Visit visit) noexcept {
    std::size_t line_number = 0;
    ax::lan::for_each_line(report, kStationLineMax, [&](std::string_view line) {
        ++line_number;
        // The columns are set before the first visit, so a visitor holding the same object by
        // reference sees the final positions.
        if (line_number == 1) columns = parse_station_header(line);
        if (line_number > kStationHeadingLines && line.size() > kShortStationLine) visit(line);
        return true;
    });
}

// Fills up to count records from the report's lines of the radio's interface, in their order.
void parse_station_report(PXCTX *ctx, uint32_t radio, std::string_view report, AxAssociatedDevice *devices,
                          int32_t count) noexcept {
    char ifname[kStationIfnameSize];
    const bool named = resolve_station_interface(ctx, radio, ifname) == AX_OK && fills_records(radio);
    std::string leases, stations;
    bool stations_asked = false;
    (void)ax::read_file("/tmp/dnsmasq.leases", leases);  // no leases: no addresses
    StationColumns columns;
    int32_t next = 0;
    for_each_station_line(report, columns, [&](std::string_view line) {
        // The report is read a second time after the counting and may have grown since, so next >=
        // count keeps the writes inside the array. If it has shrunk, the records left over keep
        // associated at 0.
        if (columns.band < 0 || columns.interface < 0 || next >= count || !named) return;
        if (!served_by(line, columns.interface, ifname)) return;
        AxAssociatedDevice &device = devices[next++];
        device.associated = 1;
        const std::string_view mac = station_word(line, columns.client);
        ax::copy_text(device.mac_address, sizeof device.mac_address, mac);
        ax::copy_text(device.ip_address, sizeof device.ip_address, ax::lan::leased_address(leases, mac));
        char rssi[16];
        ax::copy_text(rssi, sizeof rssi, station_word(line, columns.rssi));
        device.rssi = ax::to_int32(rssi);
        char quality[16];
        std::snprintf(quality, sizeof quality, "%d", signal_quality(device.rssi));
        ax::copy_text(device.signal_quality, sizeof device.signal_quality, quality);
        ax::copy_text(device.mode, sizeof device.mode, station_word(line, columns.mode));
        // Channel and rates are looked up only for stations whose Node column reads "master"; the
        // others keep the zeros they were allocated with.
        if (station_word(line, columns.node) != "master") return;
        // The driver lists the interface's stations once for all of them.
        if (!stations_asked) {
            ax::ToolResult listed;
            if (ax::run_tool({"wlanconfig", ifname, "list", "sta"}, listed) == AX_OK) stations.swap(listed.output);
            // Set even when the tool fails, so a failing wlanconfig is run once and not again for
            // each station.
            stations_asked = true;
        }
        const StationRates rates = parse_station_rates(stations, device.mac_address);
        device.channel = rates.channel;
        device.tx_rate = rates.tx_rate;
        device.rx_rate = rates.rx_rate;
    });
}

void read_station_counters(AxAssociatedDevice &device) noexcept {
    ax::ToolResult stats;
    // On failure the record's counters stay as they were, which is zero for a freshly allocated
    // array.
    if (ax::run_tool({"apstats", "-s", "-m", device.mac_address}, stats) != AX_OK) return;
    parse_station_counters(stats.output, device);
}

}  // namespace

// Call this before the two getters below: they only read the report file and never regenerate it.
int Ax_PrepareGetWifiAssociatedDevs(PXCTX *) noexcept {
    refresh_reports({{"wlan_report", "/tmp/output_wifi"}}, Freshness::timestamp);
    return AX_OK;
}

int Ax_GetWifiAssociatedDevsNum(PXCTX *ctx, uint32_t radio, int32_t *count) noexcept {
    if (count == nullptr) return AX_ERR_NULL_ARG;
    *count = 0;
    char ifname[kStationIfnameSize];
    const int rc = resolve_station_interface(ctx, radio, ifname);
    if (rc != AX_OK) return rc;
    std::string report;
    // A report that cannot be read means no stations, not an error.
    if (ax::read_file("/tmp/output_wifi", report) != AX_OK) return AX_OK;
    StationColumns columns;
    int32_t stations = 0;
    for_each_station_line(report, columns, [&](std::string_view line) {
        // Uses the same interface test as the filling pass, so the count is the array size that
        // pass needs for an unchanged report.
        if (columns.interface >= 0 && served_by(line, columns.interface, ifname) && stations < INT32_MAX)
            ++stations;
    });
    *count = stations;
    return AX_OK;
}

// The array comes from calloc and passes to the caller, who releases it with free. With a count of
// 0, *devices is not written, so the caller must look at *count first.
int Ax_GetWifiAssociatedDevs(PXCTX *ctx, uint32_t radio, int32_t *count, AxAssociatedDevice **devices) noexcept {
    if (count == nullptr || devices == nullptr) return AX_ERR_NULL_ARG;
    const int rc = Ax_GetWifiAssociatedDevsNum(ctx, radio, count);
    if (*count == 0) return rc;
    std::string report;
    if (ax::read_file("/tmp/output_wifi", report) != AX_OK) return rc;
    // Zeroed memory matters: a record that is never filled is recognised by associated being 0.
    auto *array = static_cast<AxAssociatedDevice *>(std::calloc(static_cast<std::size_t>(*count), sizeof(AxAssociatedDevice)));
    if (array == nullptr) {
        *count = 0;
        return rc;
    }
    parse_station_report(ctx, radio, report, array, *count);
    // One apstats run per filled record, whatever its node, so the cost grows with the number of
    // stations.
    for (int32_t i = 0; i < *count; ++i)
        if (array[i].associated) read_station_counters(array[i]);
    *devices = array;
    return rc;
}
