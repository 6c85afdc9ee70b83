// The station report "/tmp/output_wifi" that wlan_report writes, its refresh time, and the driver tools'
// answers about one station, read as pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "axmor/wireless/stations.h"

namespace ax::wireless {

constexpr std::size_t kStationLineMax = 2047;
// A station line of this length or less, its line end included, describes no station.
constexpr std::size_t kShortStationLine = 25;
// Line 1 names the columns, line 2 separates.
constexpr std::size_t kStationHeadingLines = 2;

// Column numbers of the header's names, counted from 0, the last occurrence counting; -1 when absent.
// Words are separated by spaces only, and the line end stays on the last word.
struct StationColumns {
    int client = -1, rssi = -1, mode = -1, band = -1, node = -1, interface = -1;
};
StationColumns parse_station_header(std::string_view header) noexcept;
// The word of a report line at a column (spaces only separate; the line end stays on the last word);
// empty when the line has no such column.
std::string_view station_word(std::string_view line, int column) noexcept;

// The signal quality percentage of an RSSI magnitude: 100 up to 50, then falling by one per two steps
// from an offset that grows in bands; 0 for 0, 100 or more, and for a negative RSSI.
struct QualityBand {
    int32_t first, last, offset;  // quality = 100 - (rssi - offset) / 2
};
constexpr int32_t kFullQualityRssi = 50;
inline constexpr QualityBand kQualityBands[] = {
    {51, 70, 50},
    {71, 80, 30},
    {81, 90, 20},
    {91, 99, 0},
};
int32_t signal_quality(int32_t rssi) noexcept;

// The channel and rates of a station from "wlanconfig <interface> list sta": words 3, 4 and 5 of the first
// line that holds mac, as awk prints them (read up to 79 characters), each a leading decimal number (0 when
// missing or not starting with a digit), the rates times 1024. All 0 when no line holds mac.
struct StationRates {
    uint32_t channel = 0, tx_rate = 0, rx_rate = 0;
};
StationRates parse_station_rates(std::string_view stations, std::string_view mac) noexcept;

// The six counters of "apstats -s -m <mac>": "Tx Data Packets = <n>" and the like, any run of blanks
// between the words, the first matching form of each line counting, reading stopped after "Tx failures".
// The counters are zeroed first.
void parse_station_counters(std::string_view output, AxAssociatedDevice &device) noexcept;

// The refresh time of the reports: the leading decimal number of "/tmp/ts_output_wifi" (after blanks,
// with its sign) is fresh when it plus 29 is at least now. Unreadable or no number: stale.
constexpr int64_t kReportFreshSeconds = 29;
bool report_time_fresh(std::string_view timestamp, int64_t now) noexcept;

// A report file and the tool whose output it is.
struct Report {
    const char *tool;
    const char *file;
};
enum class Freshness { timestamp, timestamp_and_reports };
// Regenerates the reports with one fixed shell line, "<tool> > <file>; ...; date +%s > /tmp/ts_output_wifi"
// (files under the sysroot), when the timestamp is stale, or (timestamp_and_reports) any report is missing
// or was last written more than 29 seconds ago. Its exit status is not looked at.
void refresh_reports(std::initializer_list<Report> reports, Freshness freshness) noexcept;

}  // namespace ax::wireless
