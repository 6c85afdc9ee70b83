/*
 * Checks how the stations of a radio are counted and described, and when the report behind them is
 * refreshed. The Stations fixture sets up a fake router: configuration keys map radios to
 * interfaces, fake wlanconfig and apstats tools print canned text, and the tests write the report
 * to /tmp/output_wifi. devices() and count_of() call the library, compare its status and hand back
 * the result. The plain TEST cases run the parsers directly on strings. The recorded calls of the
 * fake tools show which commands ran and with which arguments.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/fixture.hpp"
#include "wireless/stations.hpp"

namespace {

// The station array is released with std::free and not with unique_ptr's default delete, which may
// only be given memory that came from new.
struct Freed {
    void operator()(AxAssociatedDevice *devices) const { std::free(devices); }
};
using Devices = std::unique_ptr<AxAssociatedDevice, Freed>;

// wlan_report's table: the station's address first, its node fourth; "Extra" keeps Interface off the end.
const std::string kHeader = "Client IP Band Node RSSI Mode Interface Extra\n";
const std::string kRule = "------ -- ---- ---- ---- ---- --------- -----\n";
// Two stations sit on ath1, one on ath0 and none on ath2. Of the two on ath1, the first is served
// by master and the second by node-2, which decides whether driver figures are filled in. The RSSI
// values 45, 75 and 85 stand for qualities of 100, 78 and 68.
const std::string kThreeStations =
    kHeader + kRule +
    "a4:83:e7:12:34:56 192.168.1.20 5G master 45 11ac ath1 -\n"
    "3c:22:fb:aa:bb:01 192.168.1.21 2.4G master 75 11n ath0 -\n"
    "f0:18:98:01:02:03 192.168.1.22 5G node-2 85 11ax ath1 -\n";

// What "wlanconfig ath1 list sta" prints on the router.
const std::string kWlanconfigAth1 =
    "ADDR               AID CHAN TXRATE RXRATE RSSI MINRSSI MAXRSSI IDLE  TXSEQ  RXSEQ  CAPS XCAPS ACAPS     ERP    "
    "STATE MAXRATE(DOT11) HTCAPS   VHTCAPS ASSOCTIME    IEs   MODE RXNSS TXNSS                   PSMODE\n"
    "a4:83:e7:12:34:56    1   36 866M   780M   -42   -47     -38    0      0   65535   EPSs         0          b    "
    "          0           IEEE80211_MODE_11AC_VHT80  2 2   0\n"
    "f0:18:98:01:02:03    2   36 1200M  1080M  -60   -65     -55    0      0   65535   EPSs         0          b   "
    "           0           IEEE80211_MODE_11AXA_HE80  2 2   0\n";

// What "apstats -s -m <mac>" prints: a block of counters, the failures last.
std::string apstats_block(int base) {
    // Gives each counter its own value, so a swapped field shows: base 100 yields 101 for Tx
    // packets up to 106 for Tx failures. The fixed 999 and 777 are decoys. The first sits under a
    // similar name, the second repeats Rx errors after the Tx failures line, and neither may end
    // up in a record.
    const auto n = [&](int k) { return std::to_string(base + k); };
    return "Station Level Stats:\n"
           "Tx Data Packets                 = " + n(1) + "\n"
           "Tx Data Bytes                   = " + n(2) + "\n"
           "Tx Data Payload Bytes           = 999\n"
           "Rx Data Packets                 = " + n(3) + "\n"
           "Rx Data Bytes                   = " + n(4) + "\n"
           "Rx errors                       = " + n(5) + "\n"
           "Tx failures                     = " + n(6) + "\n"
           "Rx errors                       = 777\n";
}

class Stations : public axtest::Env {
protected:
    void SetUp() override {
        Env::SetUp();
        put("wl0_physical_ifname", "ath0");
        put("wl1_physical_ifname", "ath1");
        put("wl2_physical_ifname", "ath2");
        // Radio 3 shares ath1 with radio 1, so the same report lines count for both.
        // RecordsNoLineFilledGetNoCounters depends on this.
        put("wl3_physical_ifname", "ath1");
        put("wl0_guest_vap", "ath01");
        put("wl1_guest_vap", "ath11");
        fake_tool("wlanconfig", kWlanconfigAth1);
        // In "apstats -s -m <mac>" the address is the third argument, so the script prints the
        // stats file named after it. For an address without a file it prints nothing. The command
        // substitution also strips the final line feed.
        fake_tool_script("apstats", "printf '%s' \"$(cat " + path("/tmp/stats.") + "\"$3\" 2>/dev/null)\"\n");
        write_file("/tmp/stats.a4:83:e7:12:34:56", apstats_block(100));
        write_file("/tmp/stats.f0:18:98:01:02:03", apstats_block(200));
    }

    std::vector<AxAssociatedDevice> devices(uint32_t radio, int expected_status = AX_OK) {
        // Starts at -1 so that a count the library never wrote cannot pass for zero.
        int32_t count = -1;
        AxAssociatedDevice *raw = nullptr;
        EXPECT_EQ(Ax_GetWifiAssociatedDevs(ctx, radio, &count, &raw), expected_status);
        // Takes ownership right after the call, so the array is freed on return, once the vector
        // has copied its records.
        Devices held(raw);
        if (count == 0) {
            // No stations means no allocation: the pointer must still be the null it started as.
            EXPECT_EQ(raw, nullptr);
        }
        return raw == nullptr ? std::vector<AxAssociatedDevice>{} : std::vector<AxAssociatedDevice>(raw, raw + count);
    }
    int32_t count_of(uint32_t radio, int expected_status = AX_OK) {
        // Refused calls must write the count too: RefusesWhatNamesNoInterface expects 0 there, not
        // this -1.
        int32_t count = -1;
        EXPECT_EQ(Ax_GetWifiAssociatedDevsNum(ctx, radio, &count), expected_status);
        return count;
    }
};

TEST(SignalQuality, FollowsTheBandsOfTheRssi) {
    // Within a band the quality loses one point for two steps of RSSI, and it drops further where
    // a band ends: 60 gives 95, 70 gives 90, but 71 gives 80. The other drops lie between 80 and
    // 81 and between 90 and 91. Zero, negative values and anything from 100 up give 0, so a signed
    // reading such as -42 does not count as a strong signal.
    const std::pair<int32_t, int32_t> cases[] = {{1, 100},  {45, 100}, {50, 100}, {51, 100}, {60, 95}, {70, 90},
                                                 {71, 80},  {75, 78},  {80, 75},  {81, 70},  {85, 68}, {90, 65},
                                                 {91, 55},  {95, 53},  {99, 51},  {0, 0},    {100, 0}, {120, 0},
                                                 {-42, 0}};
    for (const auto &[rssi, quality] : cases) EXPECT_EQ(ax::wireless::signal_quality(rssi), quality) << rssi;
}

TEST(StationReport, ColumnsByTheirLastNameAndLineEndOnTheLastWord) {
    // Mode stands at word 2 and again at word 5, and the later one wins. Words are counted from 0,
    // and a column that is not found is -1.
    const auto columns = ax::wireless::parse_station_header("Client RSSI Mode Band Node Mode Interface\n");
    EXPECT_EQ(columns.client, 0);
    EXPECT_EQ(columns.mode, 5);
    EXPECT_EQ(columns.interface, -1);  // "Interface\n" is the last word
    // Only blanks separate words: a run of them counts as one separator, while a tab stays inside
    // its word. An index past the last word gives an empty text.
    EXPECT_EQ(ax::wireless::station_word("a  b\tc d\n", 1), "b\tc");
    EXPECT_EQ(ax::wireless::station_word("a b\n", 1), "b\n");
    EXPECT_EQ(ax::wireless::station_word("a b\n", 2), "");
}

TEST_F(Stations, CountsTheLinesOfTheRadiosInterface) {
    write_file("/tmp/output_wifi", kThreeStations);
    EXPECT_EQ(count_of(1), 2);
    EXPECT_EQ(count_of(0), 1);
    EXPECT_EQ(count_of(2), 0);
    // Interface is the seventh column but this line has only six words. Its ath1 stands under IP,
    // so it must not count.
    write_file("/tmp/output_wifi", kHeader + kRule + "aa:bb ath1 x x x x\n" /* 20 bytes */);
    EXPECT_EQ(count_of(1), 0);
    // Without an Interface column in the header no line can be matched to a radio, even though
    // ath1 stands in the line.
    write_file("/tmp/output_wifi", "Client IP Band Node RSSI Mode Extra\n" + kRule +
                                       "a4:83:e7:12:34:56 192.168.1.20 5G master 45 11ac ath1 -\n");
    EXPECT_EQ(count_of(1), 0);
    std::remove(path("/tmp/output_wifi").c_str());
    // A missing report is not an error: the status stays AX_OK and the count is 0.
    EXPECT_EQ(count_of(1), 0);
}

TEST_F(Stations, ARadioWithoutAnInterfaceHasNoStations) {
    put("wl2_physical_ifname", "");
    // The second station line ends before the Interface column.
    write_file("/tmp/output_wifi", kThreeStations + "3c:22:fb:aa:bb:02 192.168.1.23 2.4G master\n");
    // The short line has no interface word and radio 2 has an empty interface name. Comparing the
    // two as equal texts would invent a station here.
    EXPECT_EQ(count_of(2), 0);
    EXPECT_EQ(devices(2).size(), 0u);
    EXPECT_EQ(count_of(1), 2);
}

TEST_F(Stations, RefusesWhatNamesNoInterface) {
    write_file("/tmp/output_wifi", kThreeStations);
    // An unknown radio and a failed configuration read have different statuses, yet both set the
    // count to 0.
    EXPECT_EQ(count_of(9, AX_ERR_NULL_ARG), 0);
    fail(PXCTX_OP_GET, "wl1_physical_ifname");
    EXPECT_EQ(count_of(1, AX_ERR_READ), 0);
    EXPECT_EQ(devices(1, AX_ERR_READ).size(), 0u);
    EXPECT_EQ(Ax_GetWifiAssociatedDevsNum(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    int32_t count = 0;
    EXPECT_EQ(Ax_GetWifiAssociatedDevs(ctx, 1, &count, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWifiAssociatedDevs(ctx, 1, nullptr, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Stations, GuestRadiosUseTheirAccessPoint) {
    write_file("/tmp/output_wifi", kHeader + kRule + "a4:83:e7:12:34:56 192.168.1.20 5G master 45 11ac ath01 -\n" +
                                       "3c:22:fb:aa:bb:01 192.168.1.21 2.4G master 75 11n ath11 -\n");
    // Radios 4 and 5 take their interface from wl0_guest_vap and wl1_guest_vap, here ath01 and
    // ath11. The Band column plays no part in the match.
    EXPECT_EQ(count_of(4), 1);
    EXPECT_EQ(count_of(5), 1);
    const auto guests = devices(4);
    ASSERT_EQ(guests.size(), 1u);
    EXPECT_STREQ(guests[0].mac_address, "a4:83:e7:12:34:56");
    // Only devices() asks the driver; the two count_of() calls before it left no wlanconfig call
    // behind.
    EXPECT_EQ(calls("wlanconfig"), (std::vector<std::vector<std::string>>{{"ath01", "list", "sta"}}));
}

TEST_F(Stations, FillsEachStationFromTheReportTheLeasesAndTheDriver) {
    write_file("/tmp/output_wifi", kThreeStations);
    // A four-word lease must not shift the ones after it; addresses match in any case.
    write_file("/tmp/dnsmasq.leases", "1700000000 11:22:33:44:55:66 192.168.1.9 laptop\n"
                                      "1700000000 F0:18:98:01:02:03 192.168.1.22 phone 01:f0:18:98:01:02:03\n"
                                      "1700000000 A4:83:E7:12:34:56 192.168.1.20 tv *\n");
    // Both ath1 lines come back in report order, so the tv is first although its lease is last.
    const auto got = devices(1);
    ASSERT_EQ(got.size(), 2u);
    const AxAssociatedDevice &tv = got[0], &phone = got[1];
    EXPECT_STREQ(tv.mac_address, "a4:83:e7:12:34:56");
    EXPECT_STREQ(tv.ip_address, "192.168.1.20");
    EXPECT_EQ(tv.associated, 1);
    EXPECT_STREQ(tv.mode, "11ac");
    EXPECT_EQ(tv.rssi, 45);
    EXPECT_STREQ(tv.signal_quality, "100");
    EXPECT_EQ(tv.channel, 36u);
    // The driver prints 866M and the record holds that number times 1024, which is 886784.
    EXPECT_EQ(tv.tx_rate, 866u * 1024);
    EXPECT_EQ(tv.rx_rate, 780u * 1024);
    EXPECT_EQ(tv.tx_packets, 101u);
    EXPECT_EQ(tv.tx_bytes, 102u);
    EXPECT_EQ(tv.rx_packets, 103u);
    EXPECT_EQ(tv.rx_bytes, 104u);
    EXPECT_EQ(tv.rx_errors, 105u);  // reading stopped at "Tx failures"
    EXPECT_EQ(tv.tx_failures, 106u);
    const char zero[sizeof tv.reserved] = {};
    EXPECT_EQ(std::memcmp(tv.reserved, zero, sizeof zero), 0);

    // Served by another node: no driver figures of this one, but its counters.
    EXPECT_STREQ(phone.ip_address, "192.168.1.22");
    EXPECT_STREQ(phone.signal_quality, "68");
    // The fake wlanconfig does list the phone on channel 36. The zeros therefore come from its
    // node being node-2 and not from a missing driver line.
    EXPECT_EQ(phone.channel, 0u);
    EXPECT_EQ(phone.tx_rate, 0u);
    EXPECT_EQ(phone.tx_failures, 206u);

    EXPECT_EQ(calls("wlanconfig"), (std::vector<std::vector<std::string>>{{"ath1", "list", "sta"}}));
    // One apstats run for each station, in report order and with the address spelled as in the
    // report, not as in the leases.
    EXPECT_EQ(calls("apstats"), (std::vector<std::vector<std::string>>{{"-s", "-m", "a4:83:e7:12:34:56"},
                                                                       {"-s", "-m", "f0:18:98:01:02:03"}}));
}

TEST_F(Stations, MissingSourcesLeaveTheirPartsEmpty) {
    write_file("/tmp/output_wifi", kThreeStations);
    // Both tools fail without output and no lease file exists. The call still succeeds, and what
    // comes from the report alone, such as the quality of RSSI 45, is still filled in.
    fake_tool("wlanconfig", "", 1);
    fake_tool("apstats", "", 1);
    const auto got = devices(1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[0].ip_address, "");
    EXPECT_EQ(got[0].channel, 0u);
    EXPECT_EQ(got[0].tx_packets, 0u);
    EXPECT_STREQ(got[0].signal_quality, "100");
}

TEST_F(Stations, RecordsNoLineFilledGetNoCounters) {
    // No Band column: the counted records stay zero, and no tool is asked about an empty address.
    write_file("/tmp/output_wifi", "Client IP Node RSSI Mode Interface Extra\n" + kRule +
                                       "a4:83:e7:12:34:56 192.168.1.20 master 45 11ac ath1 -\n");
    const auto got = devices(1);
    ASSERT_EQ(got.size(), 1u);
    const AxAssociatedDevice zero{};
    // Compares the whole record with a zeroed one, so any byte filled in by mistake shows.
    EXPECT_EQ(std::memcmp(&got[0], &zero, sizeof zero), 0);
    EXPECT_TRUE(calls("apstats").empty());
    // Radio 3 counts its rows but fills none.
    write_file("/tmp/output_wifi", kThreeStations);
    // Radio 3 finds the two ath1 lines of radio 1, but its records stay unassociated and no
    // counters are fetched for them.
    const auto wl3 = devices(3);
    ASSERT_EQ(wl3.size(), 2u);
    EXPECT_EQ(wl3[1].associated, 0);
    EXPECT_TRUE(calls("apstats").empty());
}

TEST_F(Stations, NoStationLeavesThePointerAlone) {
    write_file("/tmp/output_wifi", kThreeStations);
    int32_t count = 7;
    // A pointer to a local record, not to heap memory, stands in for the caller's old value. The
    // library must set the count from 7 to 0 and neither replace nor free the pointer.
    AxAssociatedDevice sentinel{};
    AxAssociatedDevice *array = &sentinel;
    EXPECT_EQ(Ax_GetWifiAssociatedDevs(ctx, 2, &count, &array), AX_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(array, &sentinel);
}

TEST_F(Stations, ToolsLeavingChildrenBehindDoNotHoldTheCall) {
    write_file("/tmp/output_wifi", kThreeStations);
    // The table is placed between single quotes in the script, so it must not contain one itself.
    // What the tool prints before its child is started must arrive complete.
    fake_tool_script("wlanconfig", "printf '%s' '" + kWlanconfigAth1 + "'\n" + background_sleep());
    fake_tool_script("apstats", "printf 'Tx Data Packets = 5\\nTx failures = 1'\n" + background_sleep());
    const auto got = devices(1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].channel, 36u);
    EXPECT_EQ(got[0].tx_packets, 5u);
    EXPECT_EQ(got[0].tx_failures, 1u);  // output without a final line feed
}

TEST(StationTools, DriverLinesAndCounters) {
    using ax::wireless::parse_station_rates;
    const auto rates = parse_station_rates(kWlanconfigAth1, "f0:18:98:01:02:03");
    EXPECT_EQ(rates.channel, 36u);
    EXPECT_EQ(rates.tx_rate, 1200u * 1024);
    EXPECT_EQ(rates.rx_rate, 1080u * 1024);
    // A channel that is not a number reads as 0. In the next lines a negative rate becomes 0, and
    // one too large for 32 bits is held at UINT32_MAX instead of wrapping.
    EXPECT_EQ(parse_station_rates("aa:bb 1 x\n", "aa:bb").channel, 0u);
    EXPECT_EQ(parse_station_rates("aa:bb 1 6 -5 99999999999\n", "aa:bb").tx_rate, 0u);
    EXPECT_EQ(parse_station_rates("aa:bb 1 6 -5 99999999999\n", "aa:bb").rx_rate, UINT32_MAX);
    // An empty address must not match any line of the table.
    EXPECT_EQ(parse_station_rates(kWlanconfigAth1, "").channel, 0u);

    AxAssociatedDevice device{};
    device.tx_bytes = 9;
    // Blanks around the equals sign are optional, so 12 replaces the 9 set before.
    ax::wireless::parse_station_counters("Tx Data Bytes=12\n Tx Data Packets = 4\nTx  Data\tPackets = -3\n", device);
    EXPECT_EQ(device.tx_bytes, 12u);
    EXPECT_EQ(device.tx_packets, 0u);  // neither an indented line nor a negative number counts
}

TEST_F(Stations, RefreshesTheReportOnlyWhenItIsOld) {
    fake_tool("wlan_report", kThreeStations);
    const long now = static_cast<long>(std::time(nullptr));
    // A time stamp 10 seconds old still counts as fresh, so the tool does not run. In the loop
    // below one of 30 seconds counts as old, as do an empty stamp and one that is no number.
    write_file("/tmp/ts_output_wifi", std::to_string(now - 10) + "\n");
    EXPECT_EQ(Ax_PrepareGetWifiAssociatedDevs(ctx), AX_OK);
    EXPECT_TRUE(calls("wlan_report").empty());
    for (const std::string &stale : {std::to_string(now - 30) + "\n", std::string(""), std::string("soon\n")}) {
        write_file("/tmp/ts_output_wifi", stale);
        std::remove(path("/tmp/output_wifi").c_str());
        // The refresh works without a context. It must write the report again, since the loop
        // removed it, and renew the time stamp.
        EXPECT_EQ(Ax_PrepareGetWifiAssociatedDevs(nullptr), AX_OK);
        EXPECT_EQ(read_file("/tmp/output_wifi"), kThreeStations);
        EXPECT_GE(std::atol(read_file("/tmp/ts_output_wifi").c_str()), now);
    }
    EXPECT_EQ(calls("wlan_report").size(), 3u);
    std::remove(path("/tmp/ts_output_wifi").c_str());
    fake_tool("wlan_report", "", 1);
    EXPECT_EQ(Ax_PrepareGetWifiAssociatedDevs(ctx), AX_OK);
    // A missing stamp also triggers a refresh. The tool now fails, yet the status stays AX_OK, so
    // callers do not learn of it from the return value.
    EXPECT_EQ(calls("wlan_report").size(), 4u);
}

// The refresh is one shell line; a sysroot holding blanks, quotes or a command substitution stays a path.
TEST_F(Stations, RefreshWritesUnderASysrootOfAnyName) {
    fake_tool("wlan_report", kThreeStations);
    // If the shell expanded the substitution, it would create the file "ran", whose absence is
    // checked at the end. The quote in "it's" would also end a simply quoted path.
    const std::string odd = root + "/it's $(touch " + root + "/ran) here";
    ASSERT_TRUE(std::filesystem::create_directories(odd + "/tmp"));
    ::setenv("AX_SYSROOT", odd.c_str(), 1);
    EXPECT_EQ(Ax_PrepareGetWifiAssociatedDevs(ctx), AX_OK);
    ::setenv("AX_SYSROOT", sysroot.c_str(), 1);
    std::ifstream report(odd + "/tmp/output_wifi");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(report), {}), kThreeStations);
    EXPECT_TRUE(std::filesystem::exists(odd + "/tmp/ts_output_wifi"));
    EXPECT_FALSE(std::filesystem::exists(root + "/ran"));
}

}  // namespace
