/*
 * Checks the accessors for aliases, instance names and beacon types, and the lookup that names the
 * node a client is attached to. The Tr069 tests describe each accessor as a table row and let
 * shared check functions run it over valid and refused indexes. The Frontend tests write the
 * Wi-Fi, Ethernet and device reports as files and call the lookup on them. The last one checks
 * when those reports are fetched again.
 */
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;

// The event expected after a successful set. Rows that pass an empty list instead expect the
// setter to announce nothing.
const Events kWifiChanged = {"wifi_config_changed"};

// Adapts a setter with a signed index to the unsigned index the table rows use. The function is a
// template argument, so each instantiation is a plain function without captured state. An index of
// -7 travels as 4294967289 and is cast back to -7 here.
template <int (*Set)(PXCTX *, int32_t, const char *)>
int set_n(PXCTX *ctx, uint32_t n, const char *text) {
    return Set(ctx, static_cast<int32_t>(n), text);
}
template <int (*Get)(PXCTX *, int32_t, char *, size_t)>
int get_n(PXCTX *ctx, uint32_t n, char *buf, size_t size) {
    return Get(ctx, static_cast<int32_t>(n), buf, size);
}
// Builds the configuration key for an instance. The index is turned back to signed before it is
// printed, so -7 gives "wifi_radio_-7_alias" and not a ten-digit number.
axtest::Key instance_key(const std::string &object, const std::string &name) {
    return axtest::Key([=](uint32_t n) { return "wifi_" + object + "_" + std::to_string(static_cast<int32_t>(n)) + "_" + name; });
}

class Tr069 : public axtest::AccessorEnv {};

TEST_F(Tr069, RadioAndInstanceTextsOfTheirTables) {
    const std::vector<Accessor> radios = {
        axtest::text("WifiAlias", axtest::keyed("alias"), Ax_SetWifiAlias, Ax_GetWifiAlias, kWifiChanged),
    };
    // Indexes 0 and 1 must work, while 2, 4 and the largest unsigned value must be refused with
    // AX_ERR_NULL_ARG.
    for (const Accessor &row : radios) check_per_index(row, {0, 1}, {2, 4, UINT32_MAX}, AX_ERR_NULL_ARG);
    const Accessor instance = axtest::text(
        "WifiInstance", axtest::Key([](uint32_t i) { return "wlan" + std::to_string(i) + "_instance"; }),
        Ax_SetWifiInstance, Ax_GetWifiInstance, kWifiChanged);
    // The number comes in the middle of this key, "wlan0_instance", so the key is built by its own
    // function and not by keyed().
    check_per_index(instance, {0, 1}, {2, UINT32_MAX}, AX_ERR_NULL_ARG);
}

TEST_F(Tr069, InstanceAliasesByTheirNumber) {
    const std::vector<Accessor> rows = {
        axtest::text("WifiRadioAlias", instance_key("radio", "alias"), set_n<Ax_SetWifiRadioAlias>,
                     get_n<Ax_GetWifiRadioAlias>, {}),
        axtest::text("WifiSSIDAlias", instance_key("ssid", "alias"), set_n<Ax_SetWifiSSIDAlias>,
                     get_n<Ax_GetWifiSSIDAlias>, {}),
        axtest::text("WifiAPAlias", instance_key("ap", "alias"), set_n<Ax_SetWifiAPAlias>, get_n<Ax_GetWifiAPAlias>,
                     {}),
    };
    // These instance numbers are not limited to the radios: 3 and even a negative number are valid
    // and get their own key.
    for (const Accessor &row : rows) check_at_indexes(row, {0, 3, static_cast<uint32_t>(-7)});

    // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit an
    // int literal. It must appear in the key with its sign and all its digits.
    EXPECT_EQ(Ax_SetWiFiAPSSIDReference(ctx, -2147483647 - 1, -4), AX_OK);
    EXPECT_EQ(get("wifi_ap_-2147483648_ssid_reference"), "-4");
    int32_t ssid = 0;
    EXPECT_EQ(Ax_GetWiFiAPSSIDReference(ctx, -2147483647 - 1, &ssid), AX_OK);
    EXPECT_EQ(ssid, -4);
    fail(PXCTX_OP_GET, "wifi_ap_9_ssid_reference");
    EXPECT_EQ(Ax_GetWiFiAPSSIDReference(ctx, 9, &ssid), AX_ERR_READ);
    // A failed read leaves the caller's variable alone, so the -4 of the earlier read is still
    // there.
    EXPECT_EQ(ssid, -4);
    EXPECT_EQ(events(), Events{});
}

TEST_F(Tr069, BeaconTypeIsStoredButReadFromTheSecurityMode) {
    EXPECT_EQ(Ax_SetWifiBeaconType(ctx, 0, AX_WIFI_BEACON_TYPE_BASIC_AND_WPA), AX_OK);
    EXPECT_EQ(get("wl0_beacon_type"), "basic_and_wpa");
    EXPECT_EQ(events(), kWifiChanged);
    // An unknown type and an unknown radio are refused with different statuses. The first must not
    // leave a value behind in wl1_beacon_type.
    EXPECT_EQ(Ax_SetWifiBeaconType(ctx, 1, 9), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetWifiBeaconType(ctx, 2, AX_WIFI_BEACON_TYPE_NONE), AX_ERR_NULL_ARG);
    EXPECT_FALSE(has("wl1_beacon_type"));

    const std::pair<const char *, int> cases[] = {
        {"disabled", AX_WIFI_BEACON_TYPE_NONE},         {"wep", AX_WIFI_BEACON_TYPE_BASIC},
        {"wpa-personal", AX_WIFI_BEACON_TYPE_WPA},      {"wpa-enterprise", AX_WIFI_BEACON_TYPE_WPA},
        {"wpa2-personal", AX_WIFI_BEACON_TYPE_11I},     {"wpa2-enterprise", AX_WIFI_BEACON_TYPE_11I},
        {"radius", AX_WIFI_BEACON_TYPE_NONE},           {"wpa-mixed", AX_WIFI_BEACON_TYPE_WPA_11I},
        {"wpa-enterprise-mixed", AX_WIFI_BEACON_TYPE_WPA_11I}, {"wpa3-personal", AX_WIFI_BEACON_TYPE_NONE},
        {"wpa3-owe", AX_WIFI_BEACON_TYPE_NONE},         {"open sesame", AX_WIFI_BEACON_TYPE_NONE},
    };
    for (const auto &[mode, beacon] : cases) {
        // Only the security mode changes between the cases, while wl0_beacon_type keeps
        // "basic_and_wpa" from above. The results therefore show that the getter follows the mode.
        // Modes without a matching beacon type, and unknown texts such as "open sesame", give NONE
        // with AX_OK.
        put("wl0_security_mode", mode);
        int type = 0;
        EXPECT_EQ(Ax_GetWifiBeaconType(ctx, 0, &type), AX_OK) << mode;
        EXPECT_EQ(type, beacon) << mode;
    }
    fail(PXCTX_OP_GET, "wl0_security_mode");
    int type = 77;
    EXPECT_EQ(Ax_GetWifiBeaconType(ctx, 0, &type), AX_ERR_READ);
    // On a read error the output keeps its old value.
    EXPECT_EQ(type, 77);
    EXPECT_EQ(Ax_GetWifiBeaconType(ctx, 0, nullptr), AX_ERR_NULL_ARG);
}

class Frontend : public axtest::Env {
protected:
    std::pair<std::string, std::string> find(const char *mac, int status = AX_OK) {
        // Both buffers start with a text, so an empty result proves that the library wrote it.
        // They hold 255 characters and the NUL.
        char name[256] = "x", id[256] = "y";
        EXPECT_EQ(Ax_FindFrontendHostnameAndID(mac, name, id), status);
        return {name, id};
    }
    // Two heading lines, then one row for each device. The ID returned is the first word of the
    // row: "kitchen node-7" gives "kitchen". Two rows carry "master", and the first of them has to
    // win.
    const std::string devices = "Device list\nID;MAC;IP;\n"
                                "kitchen node-7;aa:aa:aa:aa:aa:07;192.168.1.7;x;y;slave;;\n"
                                "router-id Master;bb:bb:bb:bb:bb:01;192.168.1.1;x;y;master;;\n"
                                "second master;bb:bb:bb:bb:bb:02;192.168.1.1;x;y;master;;\n";
};

TEST_F(Frontend, WirelessStationsByTheirNode) {
    write_file("/tmp/output_wifi", "Client IP Band Node RSSI Mode Interface Extra\n--\n"
                                   "a4:83:e7:12:34:56 192.168.1.20 5G master 45 11ac ath1 -\n"
                                   "f0:18:98:01:02:03 192.168.1.22 5G node-7 85 11ax ath1 -\n");
    write_file("/tmp/cache_show_devices", devices);
    // The address matches in any case. Its line names the node "master", and the first device row
    // with that text supplies "router-id".
    EXPECT_EQ(find("A4:83:E7:12:34:56"), (std::pair<std::string, std::string>{"master", "router-id"}));
    EXPECT_EQ(find("f0:18:98:01:02:03"), (std::pair<std::string, std::string>{"node-7", "kitchen"}));
    // An address in neither report is not an error: both texts come back empty.
    EXPECT_EQ(find("00:00:00:00:00:00"), (std::pair<std::string, std::string>{"", ""}));
    EXPECT_EQ(find(""), (std::pair<std::string, std::string>{"", ""}));  // an empty address matches nothing
    char buf[256];
    EXPECT_EQ(Ax_FindFrontendHostnameAndID(nullptr, buf, buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_FindFrontendHostnameAndID("a", nullptr, buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_FindFrontendHostnameAndID("a", buf, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Frontend, EthernetStationsPreferThisNode) {
    // The same address stands on three lines, with master neither first nor last, so neither
    // "first line wins" nor "last line wins" would pass. The last line ends before its node and
    // must not displace the node-7 found before it.
    write_file("/tmp/output_eth", "N/A:11:22:33:44:55 x y master\n"
                                  "c8:3a:35:00:00:01 lan1 1000 node-7\n"
                                  "C8:3A:35:00:00:01 lan2 1000 master\n"
                                  "c8:3a:35:00:00:01 lan3 1000 node-9\n"
                                  "d0:00:00:00:00:01 lan1 1000 node-7\n"
                                  "d0:00:00:00:00:01 lan1\n");
    write_file("/tmp/cache_show_devices", devices);
    EXPECT_EQ(find("c8:3a:35:00:00:01").first, "master");
    EXPECT_EQ(find("d0:00:00:00:00:01"), (std::pair<std::string, std::string>{"node-7", "kitchen"}));
    // The text is only the beginning of the address in the first line, and that must not count as
    // a match.
    EXPECT_EQ(find("N/A").first, "");
    EXPECT_EQ(find("c8:3a:35:00:00:01").second, "router-id");
}

TEST_F(Frontend, LongDeviceRowsAreSearchedWholeAndTheOutputsCut) {
    // The node's name lies beyond the 255 characters a report line is read to, within the 511 of a device row.
    const std::string node(200, 'z');
    // The row below is 300 characters of ID, a separator and 200 of node name, so the name starts
    // at character 301. The ID is longer than the output buffer and comes back cut to 255.
    write_file("/tmp/output_eth", "c8:3a:35:00:00:01 lan1 1000 " + node + "\n");
    write_file("/tmp/cache_show_devices", "h\nh\n" + std::string(300, 'i') + ";" + node + ";\n");
    EXPECT_EQ(find("c8:3a:35:00:00:01"), (std::pair<std::string, std::string>{node, std::string(255, 'i')}));
    // A report line is read to 255 characters: the name is what lies within them.
    write_file("/tmp/output_eth", "c8:3a:35:00:00:01 lan1 1000 " + std::string(300, 'y') + "\n");
    // The text before the name takes 28 characters: 17 for the address, 4 each for the port and
    // the speed, and 3 blanks. That leaves 227 of the 255 for the name.
    EXPECT_EQ(find("c8:3a:35:00:00:01").first, std::string(255 - 28, 'y'));
}

TEST_F(Frontend, RefreshesWhenAnyReportIsMissingOrOld) {
    fake_tool("wlan_report", "wifi\n");
    fake_tool("eth_report", "eth\n");
    fake_tool("show_devices", "devices\n");
    const long now = static_cast<long>(std::time(nullptr));
    write_file("/tmp/ts_output_wifi", std::to_string(now + 1000) + "\n");  // fresh however long the test takes
    write_file("/tmp/output_wifi", "old\n");
    write_file("/tmp/cache_show_devices", "old\n");
    EXPECT_EQ(Ax_PrepareFindFrontendHostname(ctx), AX_OK);  // no Ethernet report yet
    EXPECT_EQ(read_file("/tmp/output_eth"), "eth\n");
    EXPECT_EQ(read_file("/tmp/cache_show_devices"), "devices\n");
    // The Wi-Fi report was fresh, yet it was fetched too: one missing report renews all of them.
    EXPECT_EQ(calls("wlan_report").size(), 1u);

    // The refresh has just put the current time into the stamp, so it is moved ahead again to keep
    // the next check independent of how long the test runs.
    write_file("/tmp/ts_output_wifi", std::to_string(now + 1000) + "\n");
    EXPECT_EQ(Ax_PrepareFindFrontendHostname(nullptr), AX_OK);
    EXPECT_EQ(calls("show_devices").size(), 1u);  // everything fresh

    // The device cache is judged by the modification time of the file itself. Setting it back 60
    // seconds is enough to make it old, although the other reports are still fresh.
    const utimbuf long_ago{now - 60, now - 60};
    ASSERT_EQ(::utime(path("/tmp/cache_show_devices").c_str(), &long_ago), 0);
    EXPECT_EQ(Ax_PrepareFindFrontendHostname(ctx), AX_OK);
    EXPECT_EQ(calls("show_devices").size(), 2u);
}

}  // namespace
