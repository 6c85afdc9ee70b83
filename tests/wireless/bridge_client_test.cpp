/*
 * Checks the Wi-Fi bridge client: settings kept under keys, a connection state read from an event,
 * and calls that run the bridge script to scan, connect or query. Tests install a fake script that
 * records its arguments, make the call, then compare the status, the parsed values and the
 * recorded runs. Arrays and out values start with filler, so cleared, written and untouched memory
 * can be told apart. The connection check starts its script detached, so those tests must reap it
 * before they look at its records.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

namespace fs = std::filesystem;

using axtest::Accessor;
using axtest::Events;
using axtest::global_text;
using axtest::reads;
using axtest::Sample;
using axtest::writes;
using Calls = std::vector<std::vector<std::string>>;

// Expected event list for bridge setters that change their key.
const Events kBridgeChanged = {"wifi_bridge_config_changed"};
const char *const kScript = "/etc/init.d/service_wifi/wifi_bridge_api.sh";

// What the script prints for a 5 GHz scan: "ssid;bssid;signal;security;band", one network a line.
const std::string kScan5GHz =
    "HomeNet-5G;a4:2b:b0:c1:22:10;-48;wpa2-personal;5GHz\n"
    "Cafe Guest;3c:37:86:5e:0a:91;-67;disabled;5GHz\n"
    ";e2:55:7d:10:aa:01;-80;wpa3-personal;5GHz\n"
    "ZX-Office;f0:9f:c2:71:3b:4e;-73;wpa-enterprise-mixed;6GHz\n";

class BridgeClient : public axtest::AccessorEnv {
protected:
    // A scan into five records that start out holding something else.
    struct Scan {
        int status;
        std::vector<AxWiFiBridgeNetwork> networks;
        // Goes into the call as the room of the array and comes out as the number of networks
        // found; a refused or failed scan leaves it alone.
        int32_t count;
    };
    // The array has five records whatever room is passed, so a smaller room leaves records behind
    // it that the call must not touch.
    Scan scan(int band, int32_t room = 5) {
        Scan s{0, std::vector<AxWiFiBridgeNetwork>(5), room};
        // With every byte at 0x5a, a record that later tests as zero was cleared by the call, and
        // one that does not was either filled or left alone.
        std::memset(s.networks.data(), 0x5a, s.networks.size() * sizeof(AxWiFiBridgeNetwork));
        s.status = Ax_GetWiFiBridgeWirelessNetworks(ctx, band, s.networks.data(), &s.count);
        return s;
    }

    // Builds the target for a connection check. Fields not named here stay zero, and text longer
    // than its field is cut and still terminated.
    static AxWiFiBridgeNetwork network(const char *ssid, int security, int band, const char *passphrase) {
        AxWiFiBridgeNetwork n{};
        std::snprintf(n.ssid, sizeof n.ssid, "%s", ssid);
        std::snprintf(n.passphrase, sizeof n.passphrase, "%s", passphrase);
        n.security = security;
        n.band = band;
        return n;
    }
};

// Puts a record on one line for comparison, such as "HomeNet-5G|a4:2b:b0:c1:22:10|-48|4|1". The
// passphrase is left out, so a test that cares about it must look at it separately.
std::string describe(const AxWiFiBridgeNetwork &n) {
    return std::string(n.ssid) + "|" + n.bssid + "|" + std::to_string(n.third_field) + "|" +
           std::to_string(n.security) + "|" + std::to_string(n.band);
}

// The count must not exceed the size of the vector, since the records are indexed without a check.
std::vector<std::string> described(const std::vector<AxWiFiBridgeNetwork> &networks, int32_t count) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(describe(networks[i]));
    return out;
}

// Compares the bytes of the whole record, so leftover filler in any field makes it false.
bool zeroed(const AxWiFiBridgeNetwork &n) {
    static const AxWiFiBridgeNetwork zero{};
    return std::memcmp(&n, &zero, sizeof n) == 0;
}

// In order: rows on one key build on the row before.
TEST_F(BridgeClient, AccessorsStoreTheirKeyAndPostOnlyOnChange) {
    // A row gives the key, the write and the text it stores, the events, the read and its result,
    // and at times a second stored text with its result. Security mode wpa2-personal reads as 4,
    // while "WPA2-personal" reads as -1 because case counts. The Conn rows have no setter and read
    // the key of their plain counterpart. Mode text is read up to its last leading digit, "12abc"
    // giving 12. The _WO_Event setter stores its value but posts nothing.
    check_global({
        global_text("BridgeSSID", "wifi_bridge::ssid", Ax_SetWiFiBridgeSSID, Ax_GetWiFiBridgeSSID, kBridgeChanged),
        global_text("BridgeConnSSID", "wifi_bridge::ssid", nullptr, Ax_GetWiFiBridgeConnSSID, {}),
        global_text("BridgeBSSID", "wifi_bridge::bssid", Ax_SetWiFiBridgeBSSID, Ax_GetWiFiBridgeBSSID, kBridgeChanged),
        global_text("BridgeConnBSSID", "wifi_bridge::bssid", nullptr, Ax_GetWiFiBridgeConnBSSID, {}),
        global_text("BridgePassphrase", "wifi_bridge::passphrase", Ax_SetWiFiBridgePassphrase,
                    Ax_GetWiFiBridgePassphrase, kBridgeChanged),
        global_text("BridgeUsername", "wifi_bridge::username", Ax_SetWiFiBridgeUsername, Ax_GetWiFiBridgeUsername,
                    kBridgeChanged),
        {"BridgeSecurityType", "wifi_bridge::security_mode",
         writes(Ax_SetWiFiBridgeSecurityType, AX_WIFI_SECURITY_MODE_WPA2_PERSONAL), "wpa2-personal", kBridgeChanged,
         reads(Ax_GetWiFiBridgeSecurityType), "4", Sample{"-1", "WPA2-personal"}},
        {"BridgeDevice", "wifi_bridge::radio", writes(Ax_SetWiFiBridgeDevice, AX_WIFI_BRIDGE_BAND_5GHZ), "5GHz",
         kBridgeChanged, reads(Ax_GetWiFiBridgeDevice), "1", Sample{"-1", "5 GHz"}},
        {"BridgeConnDevice", "wifi_bridge::radio", nullptr, "2.4GHz", {}, reads(Ax_GetWiFiBridgeConnDevice), "0",
         Sample{"1", "5GHz"}},
        {"BridgeMode", "wifi_bridge::mode", writes(Ax_SetWiFiBridgeMode, 2), "2", kBridgeChanged,
         reads(Ax_GetWiFiBridgeMode), "2", Sample{"12", "12abc"}},
        {"BridgeMode_WO_Event", "wifi_bridge::mode", writes(Ax_SetWiFiBridgeMode_WO_Event, -1), "-1", {},
         reads(Ax_GetWiFiBridgeMode), "-1"},
    });
}

TEST_F(BridgeClient, PassPhraseNeverReachesTheLog) {
    ASSERT_EQ(Ax_SetWiFiBridgePassphrase(ctx, "s3cret-Upstream!"), AX_OK);
    EXPECT_EQ(get("wifi_bridge::passphrase"), "s3cret-Upstream!");
    // The key's name must be in the log: this shows that the write was logged at all, without
    // which the missing passphrase would prove nothing.
    EXPECT_TRUE(logged("wifi_bridge::passphrase"));
    EXPECT_FALSE(logged("s3cret-Upstream!"));
}

// The longest word of the table is 20 characters: the whole stored word is read.
TEST_F(BridgeClient, TablesMapEveryWordAndRefuseOtherValues) {
    // The position of a word is its mode number: "wpa2-personal" is 4, "wpa-enterprise-mixed" 8
    // and "wpa3-owe" 13.
    const char *const modes[] = {"disabled",      "wep",           "wpa-personal",         "wpa-enterprise",
                                 "wpa2-personal", "wpa2-enterprise", "radius",             "wpa-mixed",
                                 "wpa-enterprise-mixed", "wpa3-personal", "wpa3-enterprise", "wpa3-mixed",
                                 "wpa3-open",     "wpa3-owe"};
    for (int mode = 0; mode < 14; ++mode) {
        ASSERT_EQ(Ax_SetWiFiBridgeSecurityType(ctx, mode), AX_OK);
        EXPECT_EQ(get("wifi_bridge::security_mode"), modes[mode]);
        int read = 777;
        EXPECT_EQ(Ax_GetWiFiBridgeSecurityType(ctx, &read), AX_OK);
        EXPECT_EQ(read, mode);
    }
    for (int band : {AX_WIFI_BRIDGE_BAND_2_4GHZ, AX_WIFI_BRIDGE_BAND_5GHZ}) {
        ASSERT_EQ(Ax_SetWiFiBridgeDevice(ctx, band), AX_OK);
        EXPECT_EQ(get("wifi_bridge::radio"), band == 0 ? "2.4GHz" : "5GHz");
    }
    clear_events();
    // With 14 words the last valid mode is 13, so 14 is the first value past the table.
    EXPECT_EQ(Ax_SetWiFiBridgeSecurityType(ctx, 14), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetWiFiBridgeSecurityType(ctx, -1), AX_ERR_INVALID);
    // The 6 GHz band can appear in scan results, but the bridge radio setting has no word for it.
    EXPECT_EQ(Ax_SetWiFiBridgeDevice(ctx, AX_WIFI_BRIDGE_SCAN_BAND_6GHZ), AX_ERR_INVALID);
    // Both keys still hold the last values written by the loops above.
    EXPECT_EQ(get("wifi_bridge::security_mode"), "wpa3-owe");
    EXPECT_EQ(get("wifi_bridge::radio"), "5GHz");
    EXPECT_EQ(events(), Events{});
}

TEST_F(BridgeClient, SupportedSecurityTypesOfEachRadio) {
    for (uint32_t radio : axtest::kRadios) {
        const std::string key = "wifi_bridge::" + axtest::prefix_of(radio) + "_supported_sec_types";
        SCOPED_TRACE(key);
        // The doubled blank counts as one separator. With room for three of the four words, "none"
        // is outside the table and takes a slot as -1, and "wep" is dropped.
        put(key, "wpa2-personal  wpa3-personal none wep");
        // One slot more than the room passed in; its 99 must survive.
        int modes[4] = {99, 99, 99, 99};
        int32_t count = 3;
        ASSERT_EQ(Ax_GetWiFiBridgeSupportedSecTypes(ctx, radio, modes, &count), AX_OK);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(std::vector<int>(modes, modes + 4), (std::vector<int>{4, 9, -1, 99}));
    }
    int modes[2] = {99, 99};
    int32_t count = 2;
    // Neither the failed read nor the refused arguments below may change the count or the array,
    // which is checked once at the end.
    fail(PXCTX_OP_GET, "wifi_bridge::wl1_supported_sec_types", 1);
    EXPECT_EQ(Ax_GetWiFiBridgeSupportedSecTypes(ctx, 1, modes, &count), AX_ERR_READ);
    for (uint32_t radio : axtest::kOutsideRadios) EXPECT_EQ(Ax_GetWiFiBridgeSupportedSecTypes(ctx, radio, modes, &count), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiBridgeSupportedSecTypes(ctx, 1, nullptr, &count), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiBridgeSupportedSecTypes(ctx, 1, modes, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(modes[0], 99);
}

TEST_F(BridgeClient, ConnectionStatusFromItsEvent) {
    // An empty event counts as idle. Words are matched by case, so "Success" is as unknown as
    // "timeout": both give -1 with AX_OK.
    const std::pair<const char *, int> cases[] = {
        {"", 0}, {"idle", 0}, {"connecting", 1}, {"success", 2}, {"failed", 3}, {"Success", -1}, {"timeout", -1},
    };
    for (const auto &[text, state] : cases) {
        put_event("wifi_bridge_conn_status", text);
        int read = 777;
        EXPECT_EQ(Ax_GetWiFiBridgeConnStatus(ctx, &read), AX_OK) << text;
        EXPECT_EQ(read, state) << text;
    }
    // A failed event read has a status of its own here, AX_ERR_EVENT_READ, and leaves the out
    // value untouched.
    fail(PXCTX_OP_GET_EVENT, "wifi_bridge_conn_status");
    int read = 777;
    EXPECT_EQ(Ax_GetWiFiBridgeConnStatus(ctx, &read), AX_ERR_EVENT_READ);
    EXPECT_EQ(read, 777);
}

// ---- the scan ----

TEST_F(BridgeClient, ScanReadsTheNetworksOfTheBand) {
    fake_tool(kScript, kScan5GHz);
    const Scan s = scan(AX_WIFI_BRIDGE_BAND_5GHZ);
    ASSERT_EQ(s.status, AX_OK);
    // The band of a record comes from its line, not from the request: the fourth network is 2, for
    // 6 GHz, in a scan of the 5 GHz band. A hidden network keeps its place with an empty SSID.
    EXPECT_EQ(described(s.networks, s.count), (std::vector<std::string>{
                                                  "HomeNet-5G|a4:2b:b0:c1:22:10|-48|4|1",
                                                  "Cafe Guest|3c:37:86:5e:0a:91|-67|0|1",
                                                  "|e2:55:7d:10:aa:01|-80|9|1",
                                                  "ZX-Office|f0:9f:c2:71:3b:4e|-73|8|2",
                                              }));
    // The script prints no passphrase, so the field stays empty.
    EXPECT_EQ(s.networks[0].passphrase[0], '\0');
    EXPECT_TRUE(zeroed(s.networks[4]));  // the whole array is cleared, not only the records filled
    EXPECT_EQ(Ax_GetWiFiBridgeWirelessNetworks(ctx, AX_WIFI_BRIDGE_BAND_2_4GHZ, nullptr, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(scan(AX_WIFI_BRIDGE_BAND_2_4GHZ).status, AX_OK);
    // Two runs are recorded for three calls: the one with null pointers was refused before the
    // script was started.
    EXPECT_EQ(calls(kScript), (Calls{{"get_wireless_networks", "5GHz"}, {"get_wireless_networks", "2.4GHz"}}));
}

TEST_F(BridgeClient, ScanLinesAndWhereTheyEndTheList) {
    struct Case {
        const char *what;
        std::string output;
        std::vector<std::string> networks;
    };
    // Longer than either field, so both have to be cut.
    const std::string long_ssid(40, 'S'), long_bssid(40, 'b');
    // Fields are split at semicolons, and runs of them count as one, except that a leading one
    // means a hidden SSID. "-60x" is read as -60, unknown words become -1 and fields after the
    // band are ignored. The first line with too few fields ends the list: after "B;bb;-50" the
    // good line C is never reached. The same happens after an empty line, and after 260 characters
    // that push the separators beyond the 255 read.
    const Case cases[] = {
        {"hidden SSID, separator after the band", ";aa:bb:cc:dd:ee:ff;-60;wpa2-personal;5GHz;\n",
         {"|aa:bb:cc:dd:ee:ff|-60|4|1"}},
        {"the line end after the band is no part of it", "Net;aa:bb:cc:dd:ee:ff;-60;wep;5GHz\r\nB;cc;-1;wep;6GHz",
         {"Net|aa:bb:cc:dd:ee:ff|-60|1|1", "B|cc|-1|1|2"}},
        {"runs of separators are one", "Net;;aa;-60;;;wpa-mixed;;2.4GHz\n", {"Net|aa|-60|7|0"}},
        {"words outside the tables", "Net;aa;-60x;WPA2-personal;60GHz;extra\n", {"Net|aa|-60|-1|-1"}},
        {"fields cut to their widths", long_ssid + ";" + long_bssid + ";-50;wep;5GHz\n",
         {std::string(32, 'S') + "|" + std::string(31, 'b') + "|-50|1|1"}},
        {"a line of three fields ends it", "A;aa;-40;wep;5GHz\nB;bb;-50\nC;cc;-60;wep;5GHz\n", {"A|aa|-40|1|1"}},
        {"an empty line ends it", "A;aa;-40;wep;5GHz\n\nC;cc;-60;wep;5GHz\n", {"A|aa|-40|1|1"}},
        {"a hidden SSID still needs four fields", ";aa;-40;wep\n", {}},
        {"a line read past 255 characters loses its fields",
         std::string(260, 'x') + ";aa;-40;wep;5GHz\nB;bb;-50;wep;5GHz\n", {}},
        {"nothing printed", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake_tool(kScript, c.output);
        const Scan s = scan(AX_WIFI_BRIDGE_BAND_5GHZ);
        EXPECT_EQ(s.status, AX_OK);
        EXPECT_EQ(described(s.networks, s.count), c.networks);
    }
}

// Two limits apply, the caller's room and a fixed 100, and the smaller one wins: 150 lines with
// room for 200 give 100 networks, Net0 to Net99.
TEST_F(BridgeClient, ScanStopsAtTheRoomAndAtOneHundred) {
    std::string lines;
    for (int n = 0; n < 150; ++n) lines += "Net" + std::to_string(n) + ";02:00:00:00:00:01;-" + std::to_string(n) + ";wep;5GHz\n";
    fake_tool(kScript, lines);
    std::vector<AxWiFiBridgeNetwork> networks(200);
    int32_t count = 200;
    ASSERT_EQ(Ax_GetWiFiBridgeWirelessNetworks(ctx, AX_WIFI_BRIDGE_BAND_5GHZ, networks.data(), &count), AX_OK);
    EXPECT_EQ(count, 100);
    EXPECT_STREQ(networks[99].ssid, "Net99");
    EXPECT_TRUE(zeroed(networks[100]));
    const Scan two = scan(AX_WIFI_BRIDGE_BAND_5GHZ, 2);
    EXPECT_EQ(two.count, 2);
    EXPECT_FALSE(zeroed(two.networks[2]));  // beyond the room it was given
    // No room is a valid request: the scan succeeds with 0 networks and leaves the array as it
    // was.
    const Scan none = scan(AX_WIFI_BRIDGE_BAND_5GHZ, 0);
    EXPECT_EQ(none.status, AX_OK);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(zeroed(none.networks[0]));
}

// Neither a band the bridge has no word for nor a negative room reaches the script or the caller's array.
TEST_F(BridgeClient, ScanRefusesABadBandOrCount) {
    fake_tool(kScript, kScan5GHz);
    // The first two pairs have a band that cannot be asked for, the third a valid band with a
    // negative room.
    for (const auto &[band, room] : {std::pair<int, int32_t>{AX_WIFI_BRIDGE_SCAN_BAND_6GHZ, 5}, {-1, 5}, {AX_WIFI_BRIDGE_BAND_5GHZ, -1}}) {
        const Scan s = scan(band, room);
        EXPECT_EQ(s.status, AX_ERR_INVALID);
        // The caller's count and array come back unchanged, which sets a refusal apart from a scan
        // that found nothing.
        EXPECT_EQ(s.count, room);
        EXPECT_FALSE(zeroed(s.networks[0]));
    }
    EXPECT_EQ(calls(kScript), Calls{});
}

TEST_F(BridgeClient, ScanOfAMisbehavingScript) {
    // The sleep starts before the printing, so it holds the output open all along. The last line
    // has no line end and must still be read as a network.
    fake_tool_script(kScript, background_sleep() + "printf 'A;aa;-40;wep;5GHz\\nB;bb;-50;wpa2-personal;2.4GHz'\n");
    Scan s = scan(AX_WIFI_BRIDGE_BAND_5GHZ);  // returns although the sleep holds its output open
    ASSERT_EQ(s.status, AX_OK);
    EXPECT_EQ(described(s.networks, s.count), (std::vector<std::string>{"A|aa|-40|1|1", "B|bb|-50|4|0"}));

    fake_tool(kScript, "A;aa;-40;wep;5GHz\n", 1, "wifi_bridge_api.sh: scan busy\n");  // its exit status is not read
    s = scan(AX_WIFI_BRIDGE_BAND_5GHZ);
    EXPECT_EQ(s.status, AX_OK);
    EXPECT_EQ(s.count, 1);

    // With the script gone the scan fails before the array is cleared: the count is still 5 and
    // the filler is still there.
    fs::remove(path(kScript));
    s = scan(AX_WIFI_BRIDGE_BAND_5GHZ);
    EXPECT_EQ(s.status, AX_ERR_READ);
    EXPECT_EQ(s.count, 5);
    EXPECT_FALSE(zeroed(s.networks[0]));
}

// ---- the connection check ----

TEST_F(BridgeClient, ConnectionCheckRunsTheScriptDetachedWithEachFieldOneArgument) {
    // Has to exist before the script is started, so that the detached process can be reaped from
    // this test. Where adoption is refused the test is skipped.
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    // The exec replaces the shell with ls, so the listing shows the descriptors the script's own
    // process was given.
    fake_tool_script(kScript, "exec ls -1 /proc/self/fd > \"$AX_SYSROOT/tmp/fds\"\n");
    // Command substitutions, blanks, a separator and a comment sign: any shell on the way would
    // expand or split this text.
    const std::string passphrase = "$(id)`id` x;rm -rf / #";
    const AxWiFiBridgeNetwork target =
        network("; rm -rf / #", AX_WIFI_SECURITY_MODE_WPA2_PERSONAL, AX_WIFI_BRIDGE_BAND_5GHZ, passphrase.c_str());
    // A descriptor the caller forgot to mark close-on-exec must not reach the script.
    const int opened = ::open("/dev/null", O_RDONLY);
    // A descriptor made by dup2 is not close-on-exec, which is the state wanted here. The number
    // 57 is high enough to stand out in the listing.
    ASSERT_EQ(::dup2(opened, 57), 57);
    ::close(opened);
    // The status is kept and checked after descriptor 57 is closed, so a failed assertion does not
    // leave it open for later tests.
    const int status = Ax_InitWiFiBridgeConnection(ctx, &target);
    ::close(57);
    ASSERT_EQ(status, AX_OK);
    // The recorded arguments and the listing are complete once the script has ended, so this wait
    // must come before they are read.
    ASSERT_TRUE(adopter.reap());  // the script itself: nothing else of the start is left to reap
    EXPECT_TRUE(adopter.none());
    // The fixed order is subcommand, SSID, security word, band word, passphrase, with the numbers
    // of the record turned into the words the script knows.
    EXPECT_EQ(calls(kScript), (Calls{{"check_connection", "; rm -rf / #", "wpa2-personal", "5GHz", passphrase}}));
    std::istringstream fds(read_file("/tmp/fds"));
    std::vector<std::string> names;
    for (std::string line; std::getline(fds, line);) names.push_back(line);
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3"}));  // 3: the folder ls lists
    // The passphrase goes to the script but must not be logged.
    EXPECT_FALSE(logged(passphrase));
}

TEST_F(BridgeClient, ConnectionCheckReadsTextFieldsOnlyWithinTheirWidths) {
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    fake_tool(kScript);
    // Places known bytes directly behind the record, so that a read running past its last field
    // would pick up Z characters.
    struct Unterminated {
        AxWiFiBridgeNetwork network;
        char after[8];
    } record;
    // The order matters: first Z everywhere, then both text fields filled to the last byte with no
    // terminator, then valid numbers over the Z bytes of security and band.
    std::memset(&record, 'Z', sizeof record);
    std::memset(record.network.ssid, 'S', sizeof record.network.ssid);
    std::memset(record.network.passphrase, 'p', sizeof record.network.passphrase);
    record.network.security = AX_WIFI_SECURITY_MODE_WPA3_PERSONAL;
    record.network.band = AX_WIFI_BRIDGE_BAND_2_4GHZ;
    ASSERT_EQ(Ax_InitWiFiBridgeConnection(ctx, &record.network), AX_OK);
    ASSERT_TRUE(adopter.reap());
    // Exactly the field widths arrive, 33 and 67 characters, with nothing from the neighbouring
    // bytes.
    EXPECT_EQ(calls(kScript),
              (Calls{{"check_connection", std::string(33, 'S'), "wpa3-personal", "2.4GHz", std::string(67, 'p')}}));
}

TEST_F(BridgeClient, ConnectionCheckRefusesWhatTheScriptCannotBeGiven) {
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    fake_tool(kScript);
    // Two records have a security mode outside 0 to 13 and two a band without a word for the
    // script.
    const AxWiFiBridgeNetwork refused[] = {
        network("Net", 14, AX_WIFI_BRIDGE_BAND_5GHZ, "pass"),
        network("Net", -1, AX_WIFI_BRIDGE_BAND_5GHZ, "pass"),
        network("Net", AX_WIFI_SECURITY_MODE_WEP, AX_WIFI_BRIDGE_SCAN_BAND_6GHZ, "pass"),
        network("Net", AX_WIFI_SECURITY_MODE_WEP, -1, "pass"),
    };
    for (const AxWiFiBridgeNetwork &n : refused)
        EXPECT_EQ(Ax_InitWiFiBridgeConnection(ctx, &n), AX_ERR_INVALID) << n.security << " " << n.band;
    EXPECT_EQ(Ax_InitWiFiBridgeConnection(ctx, nullptr), AX_ERR_NULL_ARG);
    // No process was started for any of the refused records, and so none is waiting to be reaped.
    EXPECT_TRUE(adopter.none());
    EXPECT_EQ(calls(kScript), Calls{});
}

TEST_F(BridgeClient, ConnectionCheckWithoutARunnableScriptIs12) {
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    const AxWiFiBridgeNetwork target = network("Net", AX_WIFI_SECURITY_MODE_WEP, AX_WIFI_BRIDGE_BAND_5GHZ, "pass");
    // The failed execv comes back as the status of the call itself, although the script would have
    // run in another process.
    EXPECT_EQ(Ax_InitWiFiBridgeConnection(ctx, &target), AX_ERR_SYSTEM);
    EXPECT_TRUE(logged("[Ax_InitWiFiBridgeConnection] execv returned an error No such file or directory..."));
    // The file exists now but mode 0644 has no execute bit, so the reason changes from a missing
    // file to a denied permission.
    write_file(kScript, "#!/bin/sh\n", 0644);
    // Clears the first message so that the next check sees the second attempt's log alone.
    clear_logs();
    EXPECT_EQ(Ax_InitWiFiBridgeConnection(ctx, &target), AX_ERR_SYSTEM);
    EXPECT_TRUE(logged("[Ax_InitWiFiBridgeConnection] execv returned an error Permission denied..."));
    // The process whose execv failed has already been collected by the call.
    EXPECT_TRUE(adopter.none());
}

// ---- the connection queries ----

TEST_F(BridgeClient, ConnectionQueriesReadTheScriptsFirstLine) {
    using Query = std::function<int(PXCTX *, std::string &)>;
    // Wraps a getter so that queries with different out types fit one table. The value is returned
    // as text, and "777" means the getter wrote nothing.
    auto number = [](int (*get)(PXCTX *, int32_t *)) {
        return Query([get](PXCTX *ctx, std::string &out) {
            int32_t value = 777;
            const int rc = get(ctx, &value);
            out = std::to_string(value);
            return rc;
        });
    };
    auto word = [](int (*get)(PXCTX *, int *)) {
        return Query([get](PXCTX *ctx, std::string &out) {
            int value = 777;
            const int rc = get(ctx, &value);
            out = std::to_string(value);
            return rc;
        });
    };
    // Starts as true, so an answer of "no" has to be written actively and a failed query shows as
    // an unchanged "1".
    const Query connected = [](PXCTX *ctx, std::string &out) {
        bool value = true;
        const int rc = Ax_GetWiFiBridgeIsConnected(ctx, &value);
        out = value ? "1" : "0";
        return rc;
    };
    struct Case {
        Query query;
        const char *subcommand;
        std::string output;
        std::string value;
    };
    // One line is read: "149\n0\n" gives 149. Blanks around a number are skipped, and a missing
    // line end does no harm. Unknown words give -1 with AX_OK. For is_connected the answer has to
    // begin with a lower case "yes": "yes, to HomeNet-5G" is true, "Yes" is false.
    const Case cases[] = {
        {number(Ax_GetWiFiBridgeConnSignalStrength), "get_conn_signal_strength", "  -52 \n", "-52"},
        {number(Ax_GetWiFiBridgeConnChannel), "get_conn_channel", "149\n0\n", "149"},
        {word(Ax_GetWiFiBridgeConnChannelWidth), "get_conn_channel_width", "wide80\n", "3"},
        {word(Ax_GetWiFiBridgeConnChannelWidth), "get_conn_channel_width", "wide320\n", "-1"},
        {word(Ax_GetWiFiBridgeConnNetworkMode), "get_conn_network_mode", "11a 11n 11ac 11ax\n", "13"},
        {word(Ax_GetWiFiBridgeConnNetworkMode), "get_conn_network_mode", "11be", "-1"},
        {connected, "is_connected", "yes\n", "1"},
        {connected, "is_connected", "yes, to HomeNet-5G", "1"},
        {connected, "is_connected", "no\n", "0"},
        {connected, "is_connected", "Yes\n", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.subcommand) + " printing " + c.output);
        fake_tool(kScript, c.output);
        std::string value;
        EXPECT_EQ(c.query(ctx, value), AX_OK);
        EXPECT_EQ(value, c.value);
        // A query passes its subcommand and nothing else.
        EXPECT_EQ(calls(kScript).back(), std::vector<std::string>{c.subcommand});
    }
    // The connected query is left out because its untouched value is "1" and not "777"; it is
    // checked on its own below.
    const Query untouched[] = {number(Ax_GetWiFiBridgeConnSignalStrength), number(Ax_GetWiFiBridgeConnChannel),
                               word(Ax_GetWiFiBridgeConnChannelWidth), word(Ax_GetWiFiBridgeConnNetworkMode)};
    // Three ways to get no answer: a script that prints nothing, one that exits with 1 while its
    // child still holds the output open, and no script at all, marked by the empty string. The
    // first two are read errors, the last is AX_ERR_SYSTEM, whereas a scan reports a missing
    // script as AX_ERR_READ.
    for (const auto &[script, status] : {std::pair{std::string("printf ''\n"), AX_ERR_READ},
                                         {background_sleep() + "exit 1\n", AX_ERR_READ}, {std::string(), AX_ERR_SYSTEM}}) {
        SCOPED_TRACE(script.empty() ? "no script" : script);
        if (script.empty())
            fs::remove(path(kScript));
        else
            fake_tool_script(kScript, script);
        std::string value;
        for (const Query &query : untouched) {
            EXPECT_EQ(query(ctx, value), status);
            EXPECT_EQ(value, "777");
        }
        EXPECT_EQ(connected(ctx, value), status);
        EXPECT_EQ(value, "1");
    }
    // The script is absent by now, which would give AX_ERR_SYSTEM, so AX_ERR_NULL_ARG shows that
    // the pointer is checked before anything is started.
    EXPECT_EQ(Ax_GetWiFiBridgeIsConnected(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiBridgeConnChannel(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiBridgeConnNetworkMode(ctx, nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
