// The station report, "/tmp/output_wifi", that wlan_report writes, read the way the station count and records
// read it: the header's columns, the words of each station line, and the front-end node of a station.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <string_view>

#include "lan/hosts.hpp"
#include "sandbox.hpp"
#include "wireless/stations.hpp"
#include "wireless/tr069.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    ax::wireless::StationColumns columns;
    int line_number = 0;
    ax::lan::for_each_line(text, ax::wireless::kStationLineMax, [&](std::string_view line) {
        if (++line_number == 1) columns = ax::wireless::parse_station_header(line);
        const int wanted[] = {columns.client, columns.rssi, columns.mode, columns.node, columns.interface, 7, -1};
        for (const int *column = std::begin(wanted); column != std::end(wanted); ++column) {
            if (std::find(std::begin(wanted), column, *column) != column) continue;  // each column once: a line is long
            const std::string_view word = ax::wireless::station_word(line, *column);
            if (word.find(' ') != std::string_view::npos || word.size() > line.size()) __builtin_trap();
        }
        return true;
    });
    const std::string_view first = text.substr(0, text.find(' '));
    const std::string_view node = ax::wireless::frontend_in_wifi_report(text, first.substr(0, 18));
    if (node.size() > ax::wireless::kFrontendLineMax || node.find_first_of(" \t\n") != std::string_view::npos)
        __builtin_trap();
    if (!ax::wireless::frontend_in_wifi_report(text, "").empty()) __builtin_trap();
    return 0;
}
