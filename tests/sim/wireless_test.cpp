// The simulated router's radios: what the library reads from its Wi-Fi driver tools, station reports and
// bridge script, and what a change through the library does to them once the wireless service applied it.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim_router.hpp"

namespace axtest {
namespace {

// Runs the library's calls against a simulated router and compares their answers with the router's
// state, files and tool output. Most tests follow one path: a setter writes through ctx, applied()
// lets the wireless service act on it, and getters or the driver tools show the result. The
// helpers wrap the getters that several tests need, check their status, and turn the library's
// allocated station array into a vector. SimRouter supplies ctx, dir and the means to read or
// change the simulated router. Library radio indexes start at 0, while the simulator's state
// directories and scenario lines count radios from 1.
class SimWireless : public SimRouter {
protected:
    // The station array is released with std::free, so the default deleter of unique_ptr, which
    // uses delete, would not match it.
    struct Freed {
        void operator()(AxAssociatedDevice *devices) const { std::free(devices); }
    };

    std::vector<AxAssociatedDevice> stations(uint32_t radio) {
        int32_t count = -1;
        AxAssociatedDevice *raw = nullptr;
        EXPECT_EQ(Ax_GetWifiAssociatedDevs(ctx, radio, &count, &raw), AX_OK);
        // Takes ownership before the copy below, so the array is freed even if building the vector
        // throws. The vector is complete before held goes out of scope.
        std::unique_ptr<AxAssociatedDevice, Freed> held(raw);
        // A null list gives an empty vector whatever count holds; count serves as a length only
        // when there is an array.
        return raw == nullptr ? std::vector<AxAssociatedDevice>{} : std::vector<AxAssociatedDevice>(raw, raw + count);
    }

    int32_t station_count(uint32_t radio) {
        // No expected count is negative, so a call that leaves its out value alone cannot pass for
        // a radio without stations.
        int32_t count = -1;
        EXPECT_EQ(Ax_GetWifiAssociatedDevsNum(ctx, radio, &count), AX_OK);
        return count;
    }

    int32_t exact_channel(uint32_t radio) {
        int32_t channel = -1;
        EXPECT_EQ(Ax_GetWiFiEXACTCurrentChannel(ctx, radio, &channel), AX_OK);
        return channel;
    }

    // The exit status of a stand-in run with words that it must refuse.
    int tool_status(const std::string &tool, const std::string &args) {
        // The path is quoted to survive spaces, but args goes in bare so that the shell splits it
        // into words. A caller that needs a blank or a semicolon inside one word must quote it in
        // args.
        const int status = std::system(("'" + dir + "/bin/" + tool + "' " + args + " >/dev/null 2>&1").c_str());
        // std::system gives a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256, and the macro turns it back into 1.
        return WEXITSTATUS(status);
    }

    // The report lines after its header and rule, split into words.
    std::vector<std::vector<std::string>> report_rows() {
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(router_file("/tmp/output_wifi"));
        std::string line;
        // Keeps every line, header and rule included: row 0 is the header and the first station is
        // row 2.
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::vector<std::string> row;
            // Extraction skips runs of blanks, so column padding does not matter, but a field with
            // a blank inside becomes several words.
            for (std::string word; words >> word;) row.push_back(word);
            rows.push_back(row);
        }
        return rows;
    }
};

// Relative to bin, where the helpers look for tools: dir/bin/../root/etc/... ends up in the
// simulated router's root.
constexpr const char *kBridgeScript = "../root/etc/init.d/service_wifi/wifi_bridge_api.sh";

TEST_F(SimWireless, DriverToolsAnswerForEachRadio) {
    const struct {
        uint32_t radio;
        const char *state_dir;
        int width;
        int32_t max_rate;  // an 11ax chip: 287 per stream on the 2.4 GHz radio, 600 on the 5 GHz one
    } cases[] = {
        {0, "radio/1", AX_WIFI_CHANNEL_WIDTH_STANDARD, 2 * 287},
        {1, "radio/2", AX_WIFI_CHANNEL_WIDTH_WIDE80, 4 * 600},
    };
    for (const auto &c : cases) {
        // The same checks run for both radios, so a failure needs the index to show which one it
        // came from.
        SCOPED_TRACE(c.radio);
        // The expected channel is read from the simulator's state, so this compares two views of
        // one value and does not depend on a fixed number.
        EXPECT_EQ(exact_channel(c.radio), std::stoi(state(std::string(c.state_dir) + "/channel")));
        int width = -1;
        EXPECT_EQ(Ax_GetCurrentChannelBandwidth(ctx, c.radio, &width), AX_OK);
        EXPECT_EQ(width, c.width);
        int32_t rate = -1;
        EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, c.radio, 3, &rate), AX_OK);
        EXPECT_EQ(rate, c.max_rate);
        int32_t value = -1;
        EXPECT_EQ(Ax_GetPreambleType(ctx, c.radio, &value), AX_OK);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(Ax_GetGuardInterval(ctx, c.radio, &value), AX_OK);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(Ax_GetBeaconPeriod(ctx, c.radio, &value), AX_OK);
        EXPECT_EQ(value, 100);
        EXPECT_EQ(Ax_GetDTIMPeriod(ctx, c.radio, &value), AX_OK);
        EXPECT_EQ(value, 1);
    }
    // The 2.4 GHz radio lists its channels as the driver does, two digits each.
    const std::string channels = tool_output("iwlist", "ath0 channel");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(channels.rfind("ath0      11 channels in total; available frequencies :\n", 0), 0u) << channels;
    EXPECT_NE(channels.find("          Channel 01 : 2.412 GHz\n"), std::string::npos);
    // Channels here are 5 MHz apart: channel 1 is 2.412 GHz, so channel 6 is 2.412 + 5 x 0.005 =
    // 2.437 GHz.
    EXPECT_NE(channels.find("          Current Frequency:2.437 GHz (Channel 6)\n"), std::string::npos);
}

TEST_F(SimWireless, ChannelsSetThroughTheLibraryReachTheDriver) {
    ASSERT_EQ(Ax_SetWiFiChannel(ctx, 1, 149), AX_OK);
    applied();
    // 5 GHz channels count in 5 MHz steps from 5 GHz: 149 x 5 = 745, hence 5.745 GHz.
    EXPECT_NE(tool_output("iwlist", "ath1 channel").find("Current Frequency:5.745 GHz (Channel 149)"), std::string::npos);
    EXPECT_EQ(exact_channel(1), 149);
    for (const auto &station : stations(1)) EXPECT_EQ(station.channel, 149u);

    // A channel the radio does not allow leaves it where it is; a wide channel it allows changes its width.
    ASSERT_EQ(Ax_SetWiFiChannel(ctx, 0, 14), AX_OK);
    ASSERT_EQ(Ax_SetWiFiChannel(ctx, 1, 36), AX_OK);
    ASSERT_EQ(Ax_SetWiFiChannelWidth(ctx, 1, AX_WIFI_CHANNEL_WIDTH_WIDE160C), AX_OK);
    applied();
    // The setter accepted 14 with AX_OK, so the refusal shows only here, after the service ran:
    // the radio is still on 6.
    EXPECT_EQ(exact_channel(0), 6);
    int width = -1;
    EXPECT_EQ(Ax_GetCurrentChannelBandwidth(ctx, 1, &width), AX_OK);
    EXPECT_EQ(width, AX_WIFI_CHANNEL_WIDTH_WIDE160C);

    // Automatic selection moves the radio to another clear channel; switching it off fixes that channel.
    ASSERT_EQ(Ax_SetWifiAutoChannelStatus(ctx, 1, 1), AX_OK);
    ASSERT_EQ(Ax_SetAutoChannelStart(ctx), AX_OK);
    applied();
    // The test does not fix which channel gets picked, only that it differs from the 36 set above.
    const int32_t chosen = exact_channel(1);
    EXPECT_NE(chosen, 36);
    // There is no applied() after this call: switching off must itself store the running channel,
    // which the next getter reads.
    EXPECT_EQ(Ax_SetWifiAutoChannelStatus(ctx, 1, 0), AX_OK);
    int32_t stored = -1;
    EXPECT_EQ(Ax_GetWiFiChannel(ctx, 1, &stored), AX_OK);
    EXPECT_EQ(stored, chosen);
}

TEST_F(SimWireless, DriverParametersHoldUntilTheServiceAppliesTheSettings) {
    // These setters act on the driver at once, so the values read back without applied().
    ASSERT_EQ(Ax_SetBeaconPeriod(ctx, 1, 200), AX_OK);
    ASSERT_EQ(Ax_SetGuardInterval(ctx, 1, 0), AX_OK);
    int32_t value = -1;
    EXPECT_EQ(Ax_GetBeaconPeriod(ctx, 1, &value), AX_OK);
    EXPECT_EQ(value, 200);
    EXPECT_EQ(Ax_GetGuardInterval(ctx, 1, &value), AX_OK);
    EXPECT_EQ(value, 0);
    // Radio 0 still has its 100, which shows that the parameter belongs to one radio.
    EXPECT_EQ(Ax_GetBeaconPeriod(ctx, 0, &value), AX_OK);
    EXPECT_EQ(value, 100);
    ASSERT_EQ(Ax_SetDTIMPeriod(ctx, 0, 2), AX_OK);
    EXPECT_EQ(Ax_GetDTIMPeriod(ctx, 0, &value), AX_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Ax_SetBeaconPeriod(ctx, 1, 5), AX_ERR_SYSTEM);  // the driver refuses it
    EXPECT_EQ(Ax_SetPreambleType(ctx, 1, 7), AX_ERR_SYSTEM);

    // These two are settings, not driver parameters: they reach the driver with applied(), where
    // 300 replaces the 200 written directly above.
    ASSERT_EQ(Ax_SetWiFiBeaconInterval(ctx, 1, 300), AX_OK);
    ASSERT_EQ(Ax_SetWiFiDTimInterval(ctx, 1, 3), AX_OK);
    applied();
    EXPECT_EQ(Ax_GetBeaconPeriod(ctx, 1, &value), AX_OK);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(Ax_GetDTIMPeriod(ctx, 1, &value), AX_OK);
    EXPECT_EQ(value, 3);
}

TEST_F(SimWireless, StationsOfEachRadioComeFromTheReportAndTheDriver) {
    EXPECT_EQ(Ax_PrepareGetWifiAssociatedDevs(ctx), AX_OK);
    EXPECT_EQ(station_count(0), 2);
    EXPECT_EQ(station_count(1), 1);
    EXPECT_EQ(station_count(4), 0);  // the guest access points are off
    const struct {
        uint32_t radio;
        const char *mac;
        const char *channel_state;
    } cases[] = {
        {0, "a4:83:e7:19:6c:40", "radio/1/channel"},
        {0, "64:16:66:0b:73:60", "radio/1/channel"},
        {1, "f0:18:98:42:9e:50", "radio/2/channel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mac);
        const auto listed = stations(c.radio);
        // Points into listed, which is a named copy so that the station outlives the search loop.
        const AxAssociatedDevice *station = nullptr;
        for (const auto &each : listed)
            if (std::strcmp(each.mac_address, c.mac) == 0) station = &each;
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->associated, 1);
        EXPECT_GE(station->rssi, 1);
        EXPECT_LE(station->rssi, 99);
        EXPECT_GT(std::atoi(station->signal_quality), 0);
        EXPECT_STRNE(station->mode, "");
        EXPECT_EQ(station->channel, static_cast<uint32_t>(std::stoi(state(c.channel_state))));
        EXPECT_GT(station->tx_rate, 0u);
        EXPECT_GT(station->rx_rate, 0u);
        EXPECT_GT(station->tx_packets, 0u);
        // Packets carry more than one byte each, so bytes must exceed packets; swapped fields
        // would fail here.
        EXPECT_GT(station->rx_bytes, station->rx_packets);
        EXPECT_LT(station->tx_failures, station->tx_packets);
    }
}

TEST_F(SimWireless, StationReportAndDriverLayouts) {
    const auto rows = report_rows();
    // Header and rule make two rows, and the stations of the two main radios (2 + 1) make three.
    ASSERT_EQ(rows.size(), 2u + 3u);
    const std::vector<std::string> &header = rows[0];
    ASSERT_GE(header.size(), 7u);
    EXPECT_EQ(header[0], "Client");
    EXPECT_EQ(header[3], "Node");
    // The search stops before the last column, and end() - 1 also means "not found": each of these
    // columns must have another one after it.
    for (const char *column : {"RSSI", "Mode", "Band", "Interface"})
        EXPECT_NE(std::find(header.begin(), header.end() - 1, column), header.end() - 1) << column;
    std::istringstream lines(router_file("/tmp/output_wifi"));
    std::string line;
    // Two reads drop the header and the rule, leaving station lines for the loop.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // getline removed the newline, so it is counted back in: a line of 24 characters gives 25
        // and fails, one of 25 passes.
        EXPECT_GT(line.size() + 1, 25u);
        EXPECT_EQ(line.find('\t'), std::string::npos);
    }
    EXPECT_GE(std::stol(router_file("/tmp/ts_output_wifi")), 1700000000L);

    // The station's driver line: its address, AID, channel, then the rates with their unit.
    std::istringstream listed(tool_output("wlanconfig", "ath1 list sta"));
    std::getline(listed, line);
    EXPECT_EQ(line.rfind("ADDR ", 0), 0u);
    std::getline(listed, line);
    std::istringstream words(line);
    std::string mac, aid, channel, tx, rx;
    words >> mac >> aid >> channel >> tx >> rx;
    EXPECT_EQ(mac, "f0:18:98:42:9e:50");
    EXPECT_EQ(channel, state("radio/2/channel"));
    EXPECT_EQ(tx.back(), 'M');
    EXPECT_EQ(tool_output("wlanconfig", "ath01 list sta"), "");  // no station: not even the header

    const std::string counters = tool_output("apstats", "-s -m F0:18:98:42:9E:50");
    // A missing label gives npos, the largest size, so the comparison fails for it too.
    for (const char *label : {"Tx Data Packets", "Tx Data Bytes", "Rx Data Packets", "Rx Data Bytes", "Rx errors"})
        EXPECT_LT(counters.find(label), counters.find("Tx failures")) << label;
}

TEST_F(SimWireless, ScenarioAndSettingsChangeTheStations) {
    scenario("station a4:83:e7:19:6c:40 rssi 85\n"
             "station 64:16:66:0b:73:60 guest 1\n"
             "host add 02:00:00:00:00:77 192.168.1.77 tablet wifi 2\n");
    // One of the two stations moved to the guest network, so radio 0 keeps one; the new host on
    // "wifi 2" raises index 1 from one to two.
    auto radio0 = stations(0);
    ASSERT_EQ(radio0.size(), 1u);
    EXPECT_STREQ(radio0[0].ip_address, "192.168.1.20");  // from the DHCP server's leases
    EXPECT_EQ(radio0[0].rssi, 85);
    EXPECT_STREQ(radio0[0].signal_quality, "68");
    EXPECT_EQ(station_count(1), 2);
    EXPECT_EQ(station_count(4), 0);  // on a guest access point that is off

    ASSERT_EQ(Ax_SetGuestAccessEnabled(ctx, 1), AX_OK);
    applied();
    // The station counted as absent above appears once its access point is up; index 4 is
    // wl0_guest.
    EXPECT_EQ(station_count(4), 1);
    int guest_state = -1;
    EXPECT_EQ(Ax_GetGuestAccessInterfaceState(ctx, 0, &guest_state), AX_OK);
    EXPECT_EQ(guest_state, AX_WIFI_STATE_UP);

    // The MAC filter refuses a listed station; a radio switched off loses its stations and its channel.
    ASSERT_EQ(Ax_SetWiFiMACFilterAddresses(ctx, "02:00:00:00:00:77"), AX_OK);
    // The address list takes effect as a deny list through this mode; together they bring radio 1
    // from two stations back to one.
    ASSERT_EQ(Ax_SetWiFiAccessRestriction(ctx, AX_WIFI_ACCESS_RESTRICTION_DENY), AX_OK);
    ASSERT_EQ(Ax_SetWiFiState(ctx, 0, AX_WIFI_STATE_DISABLED), AX_OK);
    applied();
    EXPECT_EQ(station_count(1), 1);
    EXPECT_EQ(station_count(0), 0);
    // The guest access point goes down with radio 0, although guest access is still enabled.
    EXPECT_EQ(station_count(4), 0);
    // A radio that is off still answers AX_OK, with channel 0.
    EXPECT_EQ(exact_channel(0), 0);

    // A scenario line changes the simulated router directly, so no applied() is needed.
    scenario("radio 2 channel 100\n");
    EXPECT_EQ(exact_channel(1), 100);
}

TEST_F(SimWireless, AStaleReportIsRefreshedByItsTool) {
    // Saved before the removal, so that the regenerated report can be compared with it in full.
    const std::string report = router_file("/tmp/output_wifi");
    ASSERT_EQ(std::remove((dir + "/root/tmp/output_wifi").c_str()), 0);
    ASSERT_EQ(std::remove((dir + "/root/tmp/ts_output_wifi").c_str()), 0);
    EXPECT_EQ(Ax_PrepareGetWifiAssociatedDevs(ctx), AX_OK);
    EXPECT_EQ(router_file("/tmp/output_wifi"), report);
    EXPECT_NE(router_file("/tmp/ts_output_wifi"), "");

    char name[256], id[256];
    EXPECT_EQ(Ax_PrepareFindFrontendHostname(ctx), AX_OK);
    // The address is given in capitals, while the driver lists it in lower case; the lookup must
    // match regardless.
    EXPECT_EQ(Ax_FindFrontendHostnameAndID("F0:18:98:42:9E:50", name, id), AX_OK);
    EXPECT_STREQ(name, "master");
    EXPECT_STREQ(id, "node-c4411e7a5200");  // this router's own entry in the mesh's device list
}

TEST_F(SimWireless, BridgeClientScansAndJoinsAnUpstreamNetwork) {
    AxWiFiBridgeNetwork networks[8];
    // Goes in as the capacity of networks and comes out as the number found, so it is set back to
    // 8 before the second scan.
    int32_t count = 8;
    ASSERT_EQ(Ax_GetWiFiBridgeWirelessNetworks(ctx, AX_WIFI_BRIDGE_BAND_5GHZ, networks, &count), AX_OK);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(networks[0].ssid, "HomeNet-5G");
    EXPECT_STREQ(networks[0].bssid, "a4:2b:b0:c1:22:10");
    EXPECT_EQ(networks[0].third_field, -48);
    EXPECT_EQ(networks[0].security, AX_WIFI_SECURITY_MODE_WPA2_PERSONAL);
    EXPECT_EQ(networks[0].band, AX_WIFI_BRIDGE_SCAN_BAND_5GHZ);
    count = 8;
    ASSERT_EQ(Ax_GetWiFiBridgeWirelessNetworks(ctx, AX_WIFI_BRIDGE_BAND_2_4GHZ, networks, &count), AX_OK);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(networks[2].ssid, "");  // the hidden network, the weakest
    EXPECT_STREQ(networks[2].bssid, "e2:55:7d:10:aa:01");
    EXPECT_EQ(networks[2].band, AX_WIFI_BRIDGE_SCAN_BAND_2_4GHZ);

    // Starts as the opposite of the expected answer, so that the false has to come from the call.
    bool connected = true;
    EXPECT_EQ(Ax_GetWiFiBridgeIsConnected(ctx, &connected), AX_OK);
    EXPECT_FALSE(connected);
    int32_t channel = -1;
    EXPECT_EQ(Ax_GetWiFiBridgeConnChannel(ctx, &channel), AX_ERR_READ);  // nothing to report

    ASSERT_EQ(Ax_SetWiFiBridgeSSID(ctx, "HomeNet-5G"), AX_OK);
    ASSERT_EQ(Ax_SetWiFiBridgePassphrase(ctx, "correct-horse-9"), AX_OK);
    ASSERT_EQ(Ax_SetWiFiBridgeSecurityType(ctx, AX_WIFI_SECURITY_MODE_WPA2_PERSONAL), AX_OK);
    ASSERT_EQ(Ax_SetWiFiBridgeDevice(ctx, AX_WIFI_BRIDGE_BAND_5GHZ), AX_OK);
    ASSERT_EQ(Ax_SetWiFiBridgeMode(ctx, 1), AX_OK);
    // The bridge settings above only describe the upstream network; the router joins it here.
    applied();
    EXPECT_EQ(Ax_GetWiFiBridgeIsConnected(ctx, &connected), AX_OK);
    EXPECT_TRUE(connected);
    EXPECT_EQ(Ax_GetWiFiBridgeConnChannel(ctx, &channel), AX_OK);
    EXPECT_EQ(channel, 44);
    int32_t signal = 0;
    EXPECT_EQ(Ax_GetWiFiBridgeConnSignalStrength(ctx, &signal), AX_OK);
    // The same -48 that the scan gave for HomeNet-5G in third_field.
    EXPECT_EQ(signal, -48);
    int width = -1, mode = -1;
    EXPECT_EQ(Ax_GetWiFiBridgeConnChannelWidth(ctx, &width), AX_OK);
    EXPECT_EQ(width, AX_WIFI_CHANNEL_WIDTH_WIDE80);
    EXPECT_EQ(Ax_GetWiFiBridgeConnNetworkMode(ctx, &mode), AX_OK);
    EXPECT_EQ(mode, AX_WIFI_NETWORK_MODE_11A_11N_11AC);

    // A wrong pass phrase fails the check and leaves the bridge unconnected; the library's own check runs
    // the same words in the background.
    AxWiFiBridgeNetwork wrong = networks[0];
    // networks was overwritten by the 2.4 GHz scan, so this copy is that scan's first entry, not
    // the HomeNet-5G one.
    std::strcpy(wrong.passphrase, "not-it");
    EXPECT_EQ(Ax_InitWiFiBridgeConnection(ctx, &wrong), AX_OK);
    EXPECT_EQ(tool_status(kBridgeScript, "check_connection Miller-Home wpa2-personal 2.4GHz not-it"), 1);
    // The bridge had joined above; after the failed check it reports itself unconnected.
    EXPECT_EQ(tool_output(kBridgeScript, "is_connected"), "no\n");
}

// The server side hands a device's waiting self-configuration request to the mesh's program, as one
// argument, and clears it.
TEST_F(SimWireless, SmartConnectServerHandsTheWaitingRequestOn) {
    const std::string axctl = std::string("'") + AX_TEST_AXCTL + "' --store '" + dir + "/store' ";
    // The semicolon would end a shell command, so the request travels inside single quotes below
    // and must arrive whole.
    const std::string request = "join a4:83:e7:19:6c:40;band=5GHz";
    ASSERT_EQ(std::system((axctl + "post 'CONFIG-ME_20481327=" + request + "' >/dev/null").c_str()), 0);
    // The second argument is the suffix of the event name posted above, which is how the server
    // finds the device's request.
    ASSERT_EQ(Ax_SetSmartConnectServer(ctx, "20481327", "5f2c9a41-8d3e-4b7a-9c61-0e4d2a7b3f18", 1), AX_OK);
    EXPECT_EQ(state("mesh/configure_self"), request);
    std::FILE *event = ::popen((axctl + "event CONFIG-ME_20481327").c_str(), "r");
    ASSERT_NE(event, nullptr);
    // Filled beforehand, so that a read that yields nothing cannot be taken for the empty line of
    // a cleared event.
    char line[128] = "unread";
    EXPECT_NE(std::fgets(line, sizeof line, event), nullptr);
    ::pclose(event);
    EXPECT_STREQ(line, "\n");  // cleared
}

TEST_F(SimWireless, AnalyticsAgentRunsWhileSwitchedOn) {
    bool running = true;
    EXPECT_EQ(Ax_GetLifemoteState(ctx, &running), AX_OK);
    EXPECT_FALSE(running);
    ASSERT_EQ(Ax_SetLifemoteEnable(ctx, 1), AX_OK);
    applied();
    EXPECT_EQ(Ax_GetLifemoteState(ctx, &running), AX_OK);
    EXPECT_TRUE(running);
    ASSERT_EQ(Ax_SetLifemoteEnable(ctx, 0), AX_OK);
    applied();
    EXPECT_EQ(Ax_GetLifemoteState(ctx, &running), AX_OK);
    EXPECT_FALSE(running);
}

TEST_F(SimWireless, StandInsRefuseWhatTheRealToolsRefuse) {
    const struct {
        const char *tool, *args;
    } cases[] = {
        {"iwlist", "ath1 scanning"},
        {"iwlist", "ath1"},
        {"cfg80211tool", "ath9 get_nss"},
        {"cfg80211tool", "ath1 get_nothing"},
        {"cfg80211tool", "ath1 bintval 'x; touch pwned'"},
        {"wlanconfig", "ath1 create"},
        {"wlanconfig", "'../../etc' list sta"},
        {"apstats", "-s -m 02:00:00:00:00:01"},
        {"apstats", "-x"},
        {"wlan_report", "extra"},
        {"pidof", "'../../sim/lib.sh'"},
        {kBridgeScript, "get_wireless_networks 6GHz"},
        {kBridgeScript, "reboot"},
    };
    // Any non-zero status counts as a refusal; the message names the tool and its words, as all
    // rows share this line.
    for (const auto &c : cases) EXPECT_NE(tool_status(c.tool, c.args), 0) << c.tool << " " << c.args;
    // access() gives non-zero for a file that does not exist: the touch inside the quoted bintval
    // word must not have run as a command.
    EXPECT_NE(access((dir + "/bin/pwned").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace axtest
