/*
 * Checks the Wi-Fi feature calls of the Ax_ interface against settings and events that the tests
 * store, read back and make fail. Accessors that map one key to one value are described as rows
 * and handed to shared row checks; calls that translate words, span several radios or write in
 * several steps have tests of their own. Those tests store the starting values, clear the recorded
 * events, sometimes arm a failure, make the call, and then compare its status, the stored text and
 * the posts. Outputs often start from a value the call must not leave there, so a call that forgot
 * to write is noticed.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"
#include "wireless/features.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::keyed;
using axtest::Sample;

// Each entry stands for one post, and lists are compared in order, so a setter that writes two
// changed keys is expected to yield this entry twice.
const Events kWifiChanged = {"wifi_config_changed"};
// Two posts, in this order. An entry with a value is written as the event name, a tab and the
// value.
const Events kReboot = {"system-restart", "router_status\tREBOOT"};

// The radios' own list as the firmware stores it, with and without the third radio.
const char kThreeRadios[] = "wl0 wl1 wl2";
// With this list a value stored for "wl2" must have no influence on the calls that treat wl1 and
// wl2 as a pair.
const char kTwoRadios[] = "wl0 wl1";

// The helpers cover four radios although the power table calls reset only wl0 to wl2, so a test
// can see that wl3 was left alone.
class WirelessFeatures : public axtest::AccessorEnv {
protected:
    // Channel width and channel of the four radios, none of them automatic.
    void fix_channels() {
        // Neither value is one that a reset writes, so each step shows: "wide80 36" is untouched,
        // "auto 36" has only its width reset and "auto 0" is fully reset.
        for (const char *radio : {"wl0", "wl1", "wl2", "wl3"}) {
            put(std::string(radio) + "_radio_band", "wide80");
            put(std::string(radio) + "_channel", "36");
        }
    }
    // The index in the result is the radio number, and each entry is "<radio_band> <channel>".
    std::vector<std::string> channels() {
        std::vector<std::string> out;
        for (const char *radio : {"wl0", "wl1", "wl2", "wl3"})
            out.push_back(get(std::string(radio) + "_radio_band") + " " + get(std::string(radio) + "_channel"));
        return out;
    }
};

// A global flag getter over a read-only setting: a stored "7" is on, "0" off.
Accessor read_only_flag(std::string function, const char *key, int (*get)(PXCTX *, bool *)) {
    // The null is the missing setter, so the list of posted events is empty as well. A Sample
    // holds the value the caller sees first and the stored text second.
    return Accessor{function, key, nullptr, "7", {}, axtest::reads(get), "1", Sample{"0", "0"}};
}

// A global integer setting written as given.
Accessor global_number(std::string function, const char *key, int (*set)(PXCTX *, int), int value,
                       int (*get)(PXCTX *, bool *), Events posted) {
    // The store must hold the number itself while the getter reports only on or off: 2 is stored
    // as "2" and read as "1".
    return Accessor{function, key, axtest::writes(set, value), std::to_string(value), posted, axtest::reads(get),
                    value != 0 ? "1" : "0", Sample{"0", "0"}};
}

// Fixes the width so that the getter takes the same arguments as the other per-radio text getters
// and fits into a row; the row's key therefore ends in "_80".
int channels_for_80(PXCTX *ctx, uint32_t radio, char *buf, size_t size) {
    return Ax_GetWiFiSupportedChannelsForChannelWidth(ctx, radio, "80", buf, size);
}

TEST_F(WirelessFeatures, PerRadioAccessorsWriteAndReadTheRadiosKey) {
    // A null setter makes a row read-only. For the WPS rows the samples pair a number with its
    // word: state 2 is "configured", mode 1 is "wps" and mode 0 is "manual". The MU-MIMO key needs
    // its own function because "wifi::" comes before the radio's prefix.
    const std::vector<Accessor> rows = {
        axtest::number("WPSState", keyed("wps_state"), nullptr, Ax_GetWiFiWPSState, {}, {"2", "configured"}, {}),
        axtest::number("WPSMode", keyed("wps_mode"), Ax_SetWiFiWPSMode, Ax_GetWiFiWPSMode, {"1", "wps"},
                       {"0", "manual"}, kWifiChanged),
        axtest::flag<uint32_t>("IEEE80211h", keyed("dfs_enabled"), Ax_SetWiFiIEEE80211hEnabled,
                               Ax_GetWiFiIEEE80211hEnabled, kWifiChanged),
        axtest::flag<uint32_t>("MUMIMO",
                               axtest::Key([](uint32_t radio) { return "wifi::" + axtest::prefix_of(radio) + "_mumimo_enabled"; }),
                               Ax_SetWiFiQualcommMUMIMOEnabled, Ax_GetWiFiQualcommMUMIMOEnabled, kWifiChanged),
        axtest::flag<uint32_t>("TxBF", keyed("txbf_enabled"), Ax_SetWiFiQualcommTxBFEnabled,
                               Ax_GetWiFiQualcommTxBFEnabled, kWifiChanged),
        axtest::text("ChannelsAvailable", keyed("available_channels"), Ax_SetWiFiChannelsAvailable,
                     Ax_GetWiFiChannelsAvailable, kWifiChanged),
        axtest::text("SupportedChannelsForChannelWidth", keyed("available_channels_80"), nullptr, channels_for_80, {}),
        axtest::text("SupportedChannelWidths", keyed("supported_channel_widths"), nullptr,
                     Ax_GetWiFiSupportedChannelWidths, {}),
    };
    for (const Accessor &row : rows) check_per_radio(row);
}

TEST_F(WirelessFeatures, GlobalAccessorsWriteAndReadTheirKey) {
    Accessor lifemote = global_number("LifemoteEnable", "lifemote::enabled", Ax_SetLifemoteEnable, 1,
                                      Ax_GetLifemoteEnable, {"lifemote-restart"});
    lifemote.other = Sample{"0", "-3"};  // on only above 0
    // WPSEnabled is the on/off row stored as words: writing 0 must leave "disabled", and a stored
    // "enabled" must read as 1. BandSteeringMode is read back as a number, so 3 stays 3 and a
    // stored "-1" comes back as -1 instead of becoming a flag.
    const std::vector<Accessor> rows = {
        Accessor{"WPSEnabled", "wps_user_setting", axtest::writes(Ax_SetWiFiWPSEnabled, 0), "disabled",
                 kWifiChanged, axtest::reads(Ax_GetWiFiWPSEnabled), "0", Sample{"1", "enabled"}},
        axtest::global_text("WPSPin", "device::wps_pin", Ax_SetWiFiWPSPin, Ax_GetWiFiWPSPin, kWifiChanged),
        read_only_flag("DFSSupported", "wifi::dfs_supported", Ax_GetWiFiDFSSupported),
        global_number("AirtimeFairness", "wifi::atf_enable", Ax_SetWiFiAirtimeFairnessEnabled, 1,
                      Ax_GetWiFiAirtimeFairnessEnabled, kReboot),
        read_only_flag("AirtimeFairnessSupported", "wifi::atf_supported", Ax_GetWiFiAirtimeFairnessSupported),
        global_number("BandSteering", "wifi::band_steering_enable", Ax_SetWiFiBandSteeringEnabled, 2,
                      Ax_GetWiFiBandSteeringEnabled, kWifiChanged),
        Accessor{"BandSteeringMode", "wifi::band_steering_mode", axtest::writes(Ax_SetWiFiBandSteeringMode, 3), "3",
                 kWifiChanged, axtest::reads(Ax_GetWiFiBandSteeringMode), "3", Sample{"-1", "-1"}, "0"},
        read_only_flag("BandSteeringSupported", "wifi::band_steering_configure", Ax_GetWiFiBandSteeringSupported),
        read_only_flag("BandSteeringConfigured", "wifi::band_steering_configure", Ax_GetWiFiBandSteeringConfigured),
        axtest::global_text("RegionCode", "device::cert_region", Ax_SetRegionCode, Ax_GetRegionCode, kReboot),
        read_only_flag("PowerTableIsSupported", "wifi::multiregion_support", Ax_GetPowerTableIsSupported),
        read_only_flag("PowerTableIsEnabled", "wifi::multiregion_enable", Ax_GetPowerTableIsEnabled),
        axtest::global_text("PowerTableSupportedCountries", "wifi::multiregion_supportedcountries", nullptr,
                            Ax_GetPowerTableSupportedCountries, {}),
        // Their setters write nothing for the stored value, even where the store would refuse: tested apart.
        axtest::global_text("PowerTableCountry", "wifi::multiregion_selectedcountry", nullptr, Ax_GetPowerTableCountry,
                            {}),
        axtest::global_text("PowerTableRegion", "wifi::multiregion_region", nullptr, Ax_GetPowerTableRegion, {}),
        lifemote,
        axtest::global_text("LifemoteURL", "lifemote::URL", Ax_SetLifemoteURL, Ax_GetLifemoteURL,
                            {"lifemote-restart"}),
    };
    check_global(rows);
}

TEST_F(WirelessFeatures, WpsTablesMapEveryWordAndRefuseOtherModes) {
    // The index of a word is the number the getter must return for it, from 0 for "disabled" to 3
    // for "error", so the order matters.
    const char *states[] = {"disabled", "unconfigured", "configured", "error"};
    for (int value = 0; value < 4; ++value) {
        put("wl1_wps_state", states[value]);
        // 777 is no WPS state; if it survives, the getter did not write its output.
        int state = 777;
        EXPECT_EQ(Ax_GetWiFiWPSState(ctx, 1, &state), AX_OK);
        EXPECT_EQ(state, value) << states[value];
    }
    // Words are matched with their case. An unknown word still returns AX_OK and gives -1, so a
    // caller has to look at the value as well as the status.
    put("wl1_wps_state", "Configured");
    int state = 777;
    EXPECT_EQ(Ax_GetWiFiWPSState(ctx, 1, &state), AX_OK);
    EXPECT_EQ(state, -1);

    EXPECT_EQ(Ax_SetWiFiWPSMode(ctx, 0, AX_WIFI_WPS_MODE_MANUAL), AX_OK);
    EXPECT_EQ(get("wl0_wps_mode"), "manual");
    // Drops the post of the accepted write above, so the empty list at the end speaks only for the
    // refused modes.
    clear_events();
    // These lie just outside the two modes 0 and 1. A refused mode must neither change the stored
    // word nor post an event.
    for (int refused : {2, -1}) EXPECT_EQ(Ax_SetWiFiWPSMode(ctx, 0, refused), AX_ERR_INVALID);
    EXPECT_EQ(get("wl0_wps_mode"), "manual");
    EXPECT_EQ(events(), Events{});
}

TEST_F(WirelessFeatures, WpsIsOnUnlessTheUserSwitchedItOff) {
    // Only the exact word "disabled" means off. An empty setting, other words and even "Disabled"
    // read as on.
    const std::pair<const char *, bool> cases[] = {
        {"disabled", false}, {"enabled", true}, {"", true}, {"Disabled", true}, {"off", true}};
    for (const auto &[text, on] : cases) {
        put("wps_user_setting", text);
        // Starts as the opposite of the expected answer, so an output left alone fails the check
        // in either direction.
        bool enabled = !on;
        EXPECT_EQ(Ax_GetWiFiWPSEnabled(ctx, &enabled), AX_OK);
        EXPECT_EQ(enabled, on) << text;
    }
    // The stored word would read as off, so the true below can only come from the fallback for a
    // failed read.
    put("wps_user_setting", "disabled");
    fail(PXCTX_OP_GET, "wps_user_setting");
    bool enabled = false;
    EXPECT_EQ(Ax_GetWiFiWPSEnabled(ctx, &enabled), AX_ERR_READ);
    EXPECT_TRUE(enabled);  // reported on, with the read's status
    EXPECT_EQ(Ax_GetWiFiWPSEnabled(ctx, nullptr), AX_ERR_NULL_ARG);
    PXCTX_TestClearFailures();

    // Any flag other than 0 counts as on, negative ones included, and what is stored is the word,
    // not the number.
    for (int flag : {5, -1}) {
        EXPECT_EQ(Ax_SetWiFiWPSEnabled(ctx, flag), AX_OK);
        EXPECT_EQ(get("wps_user_setting"), "enabled") << flag;
    }
}

TEST_F(WirelessFeatures, WpsStatusIsTheProgressOfTheCurrentRun) {
    // The word comes from an event, not from a setting. Unlike the WPS state getter, which gives
    // -1, this one maps unknown, empty or differently cased words to AX_WIFI_WPS_STATUS_OTHER.
    const std::pair<const char *, int> cases[] = {
        {"idle", AX_WIFI_WPS_STATUS_IDLE},       {"running", AX_WIFI_WPS_STATUS_RUNNING},
        {"success", AX_WIFI_WPS_STATUS_SUCCESS}, {"failed", AX_WIFI_WPS_STATUS_FAILED},
        {"timeout", AX_WIFI_WPS_STATUS_OTHER},   {"", AX_WIFI_WPS_STATUS_OTHER},
        {"Running", AX_WIFI_WPS_STATUS_OTHER},
    };
    for (const auto &[text, expected] : cases) {
        put_event("wl_wps_status", text);
        int status = 777;
        EXPECT_EQ(Ax_GetWiFiWPSStatus(ctx, &status), AX_OK);
        EXPECT_EQ(status, expected) << text;
    }
    // Here a failed read leaves the output alone and has its own status, whereas the WPS switch
    // falls back to on and returns AX_ERR_READ.
    fail(PXCTX_OP_GET_EVENT, "wl_wps_status");
    int status = 777;
    EXPECT_EQ(Ax_GetWiFiWPSStatus(ctx, &status), AX_ERR_EVENT_READ);
    EXPECT_EQ(status, 777);
    EXPECT_EQ(Ax_GetWiFiWPSStatus(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WirelessFeatures, WpsPinNeverReachesTheLog) {
    // A second pin replaces the first, so the log is checked for both the old and the new value of
    // a change.
    EXPECT_EQ(Ax_SetWiFiWPSPin(ctx, "40512344"), AX_OK);
    EXPECT_EQ(Ax_SetWiFiWPSPin(ctx, "12345670"), AX_OK);
    EXPECT_EQ(get("device::wps_pin"), "12345670");
    // Shows that the write was logged at all; with an empty log the negative checks below would
    // prove nothing.
    EXPECT_TRUE(logged("device::wps_pin"));
    EXPECT_FALSE(logged("40512344"));
    EXPECT_FALSE(logged("12345670"));
    // The first four digits are looked for separately, so a log line with a shortened pin is
    // caught too.
    EXPECT_FALSE(logged("1234"));
    char pin[16];
    EXPECT_EQ(Ax_GetWiFiWPSPin(ctx, pin, sizeof pin), AX_OK);
    EXPECT_STREQ(pin, "12345670");
    // Asked again after the read, because the getter could log the value as well.
    EXPECT_FALSE(logged("12345670"));
    EXPECT_EQ(Ax_SetWiFiWPSPin(ctx, nullptr), AX_ERR_NULL_ARG);
}

// DFS and the certification mode switch the 5 GHz radios together.
TEST_F(WirelessFeatures, PairedFlagsAreOnOnlyWhenEveryPresentRadioHasThem) {
    // The two flags are stored as given for every case; the list decides whether wl2 counts.
    struct Case {
        const char *list;
        const char *wl1;
        const char *wl2;
        bool on;
    };
    // The flag of wl1 counts even with the short list. wl2 counts as soon as the text "wl2" occurs
    // in the list, so "wl2x" makes it present and its "0" turns the answer off. Values other than
    // 0 are on, as "2" and "-1" show.
    const Case cases[] = {
        {kThreeRadios, "1", "1", true},
        {kThreeRadios, "1", "0", false},
        {kThreeRadios, "0", "1", false},
        {kTwoRadios, "1", "0", true},  // "wl2" is not looked at
        {kTwoRadios, "0", "1", false},
        {"wl0 wl1 wl3 wl0_guest wl1_guest wl2", "1", "0", false},  // "wl2" after character 31 is present
        {"wl0 wl1 wl2x", "1", "0", false},
        {kThreeRadios, "2", "-1", true},
    };
    using Getter = int (*)(PXCTX *, bool *);
    // Both getters follow the same rule and differ only in the setting they read, so they share
    // all the cases.
    const std::pair<const char *, Getter> getters[] = {{"dfs_enabled", Ax_GetWiFiDFSEnabled},
                                                       {"ampdu", Ax_GetWiFiCertificationSupportEnabled}};
    for (const auto &[name, get_flag] : getters) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.list + ": " + c.wl1 + ", " + c.wl2);
            put("configurable_wl_ifs", c.list);
            put(std::string("wl1_") + name, c.wl1);
            put(std::string("wl2_") + name, c.wl2);
            bool on = !c.on;
            EXPECT_EQ(get_flag(ctx, &on), AX_OK);
            EXPECT_EQ(on, c.on);
        }
        // The last case left "2" and "-1", both on, so the getter has to go past wl1 to the list
        // and to wl2, and each of the three failures is really met.
        put("configurable_wl_ifs", kThreeRadios);
        for (const std::string &failing : {std::string("wl1_") + name, std::string("configurable_wl_ifs"),
                                           std::string("wl2_") + name}) {
            SCOPED_TRACE(failing);
            fail(PXCTX_OP_GET, failing.c_str());
            // A failed read must not touch the output, whichever of the three reads it was.
            bool on = true;
            EXPECT_EQ(get_flag(ctx, &on), AX_ERR_READ);
            EXPECT_TRUE(on);
            PXCTX_TestClearFailures();
        }
        EXPECT_EQ(get_flag(ctx, nullptr), AX_ERR_NULL_ARG);
    }
}

TEST_F(WirelessFeatures, SwitchingDfsOffReturnsTheRadiosToAutomaticChannels) {
    struct Case {
        const char *list;
        const char *before;  // both radios' "dfs_enabled"
        int flag;
        std::vector<std::string> after;  // wl1 and wl2: "<dfs_enabled> <channel>"
        Events posted;
    };
    // Every changed key posts once. Going from on to off changes the flag and the channel, so two
    // radios give 4 posts and one radio gives 2; switching on changes only the flag, so two radios
    // give 2. A flag of 7 on top of a stored "1" changes nothing and posts nothing.
    const Case cases[] = {
        {kThreeRadios, "1", 0, {"0 0", "0 0"}, Events(4, "wifi_config_changed")},
        {kThreeRadios, "0", 0, {"0 149", "0 149"}, {}},  // already off: the channel stays
        {kThreeRadios, "0", 1, {"1 149", "1 149"}, Events(2, "wifi_config_changed")},
        {kThreeRadios, "1", 7, {"1 149", "1 149"}, {}},
        {kThreeRadios, "5", 0, {"0 0", "0 0"}, Events(4, "wifi_config_changed")},
        {kTwoRadios, "1", 0, {"0 0", "1 149"}, Events(2, "wifi_config_changed")},  // "wl2" is left alone
        {"wl0 wl1 wl3 wl0_guest wl1_guest wl2", "1", 0, {"0 0", "0 0"}, Events(4, "wifi_config_changed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + ", from " + c.before + " to " + std::to_string(c.flag));
        put("configurable_wl_ifs", c.list);
        for (const char *radio : {"wl1", "wl2"}) {
            put(std::string(radio) + "_dfs_enabled", c.before);
            put(std::string(radio) + "_channel", "149");
        }
        // From here on only the posts of the setter itself are counted.
        clear_events();
        EXPECT_EQ(Ax_SetWiFiDFSEnabled(ctx, c.flag), AX_OK);
        EXPECT_EQ(get("wl1_dfs_enabled") + " " + get("wl1_channel"), c.after[0]);
        EXPECT_EQ(get("wl2_dfs_enabled") + " " + get("wl2_channel"), c.after[1]);
        EXPECT_EQ(events(), c.posted);
    }
}

TEST_F(WirelessFeatures, DfsSwitchStopsAtTheFirstFailureKeepingWhatWasWritten) {
    struct Case {
        PXCTX_TestOp op;
        const char *key;
        int status;
        std::vector<std::string> after;  // wl1 and wl2: "<dfs_enabled> <channel>"
    };
    // The rows follow the order of the setter's steps: wl1's flag is read and written, then its
    // channel, then the list is read, then wl2 gets the same treatment. Nothing is rolled back:
    // when "wl1_channel" fails, wl1 is left with the flag "0" and the old channel 149. After an
    // error the two radios can therefore differ.
    const Case cases[] = {
        {PXCTX_OP_GET, "wl1_dfs_enabled", AX_ERR_READ, {"1 149", "1 149"}},
        {PXCTX_OP_SET, "wl1_dfs_enabled", AX_ERR_WRITE, {"1 149", "1 149"}},
        {PXCTX_OP_SET, "wl1_channel", AX_ERR_WRITE, {"0 149", "1 149"}},
        {PXCTX_OP_GET, "configurable_wl_ifs", AX_ERR_READ, {"0 0", "1 149"}},
        {PXCTX_OP_GET, "wl2_dfs_enabled", AX_ERR_READ, {"0 0", "1 149"}},
        {PXCTX_OP_SET, "wl2_dfs_enabled", AX_ERR_WRITE, {"0 0", "1 149"}},
        {PXCTX_OP_SET, "wl2_channel", AX_ERR_WRITE, {"0 0", "0 149"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        put("configurable_wl_ifs", kThreeRadios);
        for (const char *radio : {"wl1", "wl2"}) {
            put(std::string(radio) + "_dfs_enabled", "1");
            put(std::string(radio) + "_channel", "149");
        }
        fail(c.op, c.key);
        EXPECT_EQ(Ax_SetWiFiDFSEnabled(ctx, 0), c.status);
        // The checks below read the very keys that were made to fail, so the failure is lifted
        // first.
        PXCTX_TestClearFailures();
        EXPECT_EQ(get("wl1_dfs_enabled") + " " + get("wl1_channel"), c.after[0]);
        EXPECT_EQ(get("wl2_dfs_enabled") + " " + get("wl2_channel"), c.after[1]);
    }
}

TEST_F(WirelessFeatures, CertificationModeIsTheAmpduOfThePresentRadios) {
    // Where failing is null, op is not used and its value has no meaning.
    struct Case {
        const char *list;
        int flag;
        PXCTX_TestOp op;
        const char *failing;  // null: nothing fails
        int status;
        std::string wl1, wl2;
    };
    // wl1 is written before the list is read, so an unreadable list returns AX_ERR_READ with wl1
    // already at "1" and wl2 still at "0". A flag of 9 is stored as "1".
    const Case cases[] = {
        {kThreeRadios, 1, PXCTX_OP_GET, nullptr, AX_OK, "1", "1"},
        {kThreeRadios, 9, PXCTX_OP_GET, nullptr, AX_OK, "1", "1"},
        {kTwoRadios, 1, PXCTX_OP_GET, nullptr, AX_OK, "1", "0"},
        {kThreeRadios, 1, PXCTX_OP_SET, "wl1_ampdu", AX_ERR_WRITE, "0", "0"},
        {kThreeRadios, 1, PXCTX_OP_GET, "configurable_wl_ifs", AX_ERR_READ, "1", "0"},
        {kThreeRadios, 1, PXCTX_OP_SET, "wl2_ampdu", AX_ERR_WRITE, "1", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + ", " + (c.failing ? c.failing : "no failure"));
        put("configurable_wl_ifs", c.list);
        put("wl1_ampdu", "0");
        put("wl2_ampdu", "0");
        clear_events();
        if (c.failing) fail(c.op, c.failing);
        EXPECT_EQ(Ax_SetWiFiCertificationSupportEnabled(ctx, c.flag), c.status);
        PXCTX_TestClearFailures();
        EXPECT_EQ(get("wl1_ampdu"), c.wl1);
        EXPECT_EQ(get("wl2_ampdu"), c.wl2);
        // Both radios start at "0", so each "1" found now is one write and must have posted once:
        // with "wl2_ampdu" failing that makes 1 post, with no failure and three radios 2.
        EXPECT_EQ(events().size(), size_t((c.wl1 == "1") + (c.wl2 == "1")));
    }
}

TEST_F(WirelessFeatures, Ieee80211hIsOnWhenTheDriverRunsDfsEvenIfTheSettingIsOff) {
    struct Case {
        const char *setting;
        const char *event;  // null: never posted
        bool on;
    };
    // The answer is the setting or the event, with different rules for each: a setting counts when
    // it is not 0, so "3" is on, but the event counts only as "1", so "2" leaves it off.
    const Case cases[] = {
        {"0", "1", true}, {"1", "0", true}, {"0", "0", false}, {"0", "2", false}, {"0", nullptr, false},
        {"3", nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setting) + ", event " + (c.event ? c.event : "none"));
        put("wl1_dfs_enabled", c.setting);
        // Stored in every case, even as an empty text, because the event of the previous case
        // would otherwise carry over.
        put_event("wl1_drv_dfs_enabled", c.event ? c.event : "");
        bool on = !c.on;
        EXPECT_EQ(Ax_GetWiFiIEEE80211hEnabled(ctx, 1, &on), AX_OK);
        EXPECT_EQ(on, c.on);
    }
    // An unreadable event counts as off; an unreadable setting fails.
    put("wl2_dfs_enabled", "0");
    // Readable, this event would turn the answer on; the false below shows that its failure was
    // taken as off and not passed on as an error.
    put_event("wl2_drv_dfs_enabled", "1");
    fail(PXCTX_OP_GET_EVENT, "wl2_drv_dfs_enabled");
    bool on = true;
    EXPECT_EQ(Ax_GetWiFiIEEE80211hEnabled(ctx, 2, &on), AX_OK);
    EXPECT_FALSE(on);
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_GET, "wl2_dfs_enabled");
    on = true;
    EXPECT_EQ(Ax_GetWiFiIEEE80211hEnabled(ctx, 2, &on), AX_ERR_READ);
    EXPECT_TRUE(on);

    // The setter writes only the setting, as "1" for any flag that is not 0, here 4.
    EXPECT_EQ(Ax_SetWiFiIEEE80211hEnabled(ctx, 3, 4), AX_OK);
    EXPECT_EQ(get("wl3_dfs_enabled"), "1");
}

TEST_F(WirelessFeatures, BandSteeringModesAreTheDecimalsOfTheList) {
    struct Case {
        const char *list;
        // Passed in as the count, which goes both ways: the room in the array before the call, the
        // number of modes written after it.
        int32_t room;
        std::vector<int32_t> modes;  // the whole array of 6 afterwards
    };
    // Empty parts are skipped, so ",,4,,5," gives 4 and 5, but a part that is no number still
    // takes a place as 0. A leading space is accepted, and 2147483648, one more than fits, ends at
    // INT32_MAX. Modes beyond the room are dropped with AX_OK.
    const Case cases[] = {
        {"1,2,3", 2, {1, 2, 77, 77, 77, 77}},
        {"1,2,3", 6, {1, 2, 3, 77, 77, 77}},
        {"", 6, {77, 77, 77, 77, 77, 77}},
        {",,4,,5,", 6, {4, 5, 77, 77, 77, 77}},
        {"1,x,3, 4", 6, {1, 0, 3, 4, 77, 77}},
        {"1,2,3", 0, {77, 77, 77, 77, 77, 77}},
        {"-2,2147483648", 6, {-2, INT32_MAX, 77, 77, 77, 77}},
        {"10,20,30,40,50,60,70,80,90,100,110", 6, {10, 20, 30, 40, 50, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + ", room " + std::to_string(c.room));
        put("wifi::band_steering_supported_modes", c.list);
        std::vector<int32_t> modes(6, 77);
        int32_t count = c.room;
        EXPECT_EQ(Ax_GetWiFiBandSteeringSupportedModes(ctx, modes.data(), &count), AX_OK);
        EXPECT_EQ(modes, c.modes);
        // Counting the entries that are no longer 77 works because no list above contains 77.
        EXPECT_EQ(count, int32_t(std::count_if(modes.begin(), modes.end(), [](int32_t m) { return m != 77; })));
    }
    // Only the first 31 characters are read: the last mode of a longer list is cut to "7".
    put("wifi::band_steering_supported_modes", "1000,2000,3000,4000,5000,6000,7000");
    // Six modes of four digits with their commas fill 30 characters, so character 31 is the "7" of
    // "7000". The room of 9 is larger than the result, which shows that the text and not the array
    // set the limit.
    std::vector<int32_t> modes(9, 77);
    int32_t count = 9;
    EXPECT_EQ(Ax_GetWiFiBandSteeringSupportedModes(ctx, modes.data(), &count), AX_OK);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(modes[6], 7);

    fail(PXCTX_OP_GET, "wifi::band_steering_supported_modes");
    // After a failed read the count still holds the room, so it is a number of modes only when the
    // call returned AX_OK.
    count = 4;
    EXPECT_EQ(Ax_GetWiFiBandSteeringSupportedModes(ctx, modes.data(), &count), AX_ERR_READ);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Ax_GetWiFiBandSteeringSupportedModes(ctx, nullptr, &count), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiBandSteeringSupportedModes(ctx, modes.data(), nullptr), AX_ERR_NULL_ARG);
}

using ChoiceSetter = int (*)(PXCTX *, const char *);
// Both setters obey the same rules on different keys, so the next two tests run every case for
// each of them.
const std::pair<const char *, ChoiceSetter> kPowerTableChoices[] = {
    {"wifi::multiregion_selectedcountry", Ax_SetPowerTableCountry},
    {"wifi::multiregion_region", Ax_SetPowerTableRegion},
};

TEST_F(WirelessFeatures, AnotherPowerTableChoiceResetsTheMainRadiosFirst) {
    const std::vector<std::string> reset = {"auto 0", "auto 0", "auto 0", "wide80 36"};  // never "wl3"
    const std::vector<std::string> fixed = {"wide80 36", "wide80 36", "wide80 36", "wide80 36"};
    for (const auto &[key, choose] : kPowerTableChoices) {
        SCOPED_TRACE(key);
        struct Case {
            const char *stored;
            const char *chosen;
            bool changes;
        };
        // A change is any difference between the stored and the chosen text, to or from an empty
        // one included. "EU-ETSI-2023-re" is exactly the first 15 characters of the stored text,
        // so a comparison cut at that length would miss the change.
        const Case cases[] = {
            {"DE", "DE", false},
            {"DE", "FR", true},
            {"", "FR", true},
            {"FR", "", true},
            // The whole stored text counts, not its first 15 characters.
            {"EU-ETSI-2023-rev-B", "EU-ETSI-2023-rev-A", true},
            {"EU-ETSI-2023-rev-B", "EU-ETSI-2023-re", true},
            {"EU-ETSI-2023-rev-B", "EU-ETSI-2023-rev-B", false},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.stored) + " -> " + c.chosen);
            put(key, c.stored);
            // Restored for every case, or the reset of an earlier case would look like one made
            // now.
            fix_channels();
            clear_events();
            EXPECT_EQ(choose(ctx, c.chosen), AX_OK);
            EXPECT_EQ(get(key), c.chosen);
            EXPECT_EQ(channels(), c.changes ? reset : fixed);
            // The whole change posts one event, although six radio settings and the choice itself
            // are written.
            EXPECT_EQ(events(), c.changes ? Events{"powertable_config_changed"} : Events{});
        }
        // The stored text is the choice plus one more character, 301 in all, so the first call is
        // a change. The second finds exactly its own 300 characters and must leave the radios
        // alone.
        std::string long_choice(300, 'c');
        put(key, long_choice + "d");
        fix_channels();
        EXPECT_EQ(choose(ctx, long_choice.c_str()), AX_OK);
        EXPECT_EQ(channels(), reset);
        fix_channels();
        EXPECT_EQ(choose(ctx, long_choice.c_str()), AX_OK);
        EXPECT_EQ(channels(), fixed);
        EXPECT_EQ(choose(ctx, nullptr), AX_ERR_NULL_ARG);
    }
}

TEST_F(WirelessFeatures, PowerTableChoiceStopsAtTheFirstFailure) {
    for (const auto &[key, choose] : kPowerTableChoices) {
        struct Case {
            PXCTX_TestOp op;
            std::string failing;
            int status;
            std::vector<std::string> channels;
        };
        // The stored choice is read before anything is touched. Then the radios are reset in
        // order, width before channel, which is why a failing "wl1_channel" leaves "auto 36" there
        // and wl2 unchanged. The choice is written last: if that fails, "DE" stays stored, so
        // calling again with "FR" still counts as a change and repeats the reset.
        const Case cases[] = {
            {PXCTX_OP_GET, key, AX_ERR_READ, {"wide80 36", "wide80 36", "wide80 36", "wide80 36"}},
            {PXCTX_OP_SET, "wl1_channel", AX_ERR_WRITE, {"auto 0", "auto 36", "wide80 36", "wide80 36"}},
            {PXCTX_OP_SET, key, AX_ERR_WRITE, {"auto 0", "auto 0", "auto 0", "wide80 36"}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(key) + ", failing " + c.failing);
            put(key, "DE");
            fix_channels();
            clear_events();
            fail(c.op, c.failing.c_str());
            EXPECT_EQ(choose(ctx, "FR"), c.status);
            PXCTX_TestClearFailures();
            EXPECT_EQ(get(key), "DE");
            EXPECT_EQ(channels(), c.channels);
            // The event follows the last write, so no failure on the way may announce a new power
            // table.
            EXPECT_EQ(events(), Events{});
        }
    }
}

TEST_F(WirelessFeatures, ChannelsOfAWidthAreReadUnderTheWholeWidthName) {
    put("wl1_available_channels_160", "36 52 100");
    // This is the key that a width cut to two characters would reach, so a shortened name would
    // show up as "wrong".
    put("wl1_available_channels_16", "wrong");
    char buf[64];
    EXPECT_EQ(Ax_GetWiFiSupportedChannelsForChannelWidth(ctx, 1, "160", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "36 52 100");

    // A width that would make the key longer than the store takes is refused, not cut to another key.
    const std::string prefix = "wl1_available_channels_";
    // The longest key accepted has 125 characters. The prefix takes 23, which leaves 102 for the
    // width; one more "w" is refused.
    const std::string fits(125 - prefix.size(), 'w');
    put(prefix + fits, "fits");
    EXPECT_EQ(Ax_GetWiFiSupportedChannelsForChannelWidth(ctx, 1, fits.c_str(), buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "fits");
    // Marks the buffer, so the check after the refused widths shows that none of them wrote to it.
    std::strcpy(buf, "untouched");
    EXPECT_EQ(Ax_GetWiFiSupportedChannelsForChannelWidth(ctx, 1, (fits + "w").c_str(), buf, sizeof buf),
              AX_ERR_INVALID);
    // A width far beyond the limit, not just one character over it, must be refused in the same
    // way.
    EXPECT_EQ(Ax_GetWiFiSupportedChannelsForChannelWidth(ctx, 1, std::string(400, 'w').c_str(), buf, sizeof buf),
              AX_ERR_INVALID);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(Ax_GetWiFiSupportedChannelsForChannelWidth(ctx, 1, nullptr, buf, sizeof buf), AX_ERR_NULL_ARG);
}

TEST_F(WirelessFeatures, SignalStrengthRefreshIsAnEventPost) {
    EXPECT_EQ(Ax_SetRefreshWiFiSignalStrength(ctx), AX_OK);
    EXPECT_EQ(Ax_SetRefreshWiFiSignalStrength(ctx), AX_OK);  // every request is posted
    EXPECT_EQ(Ax_SetRefreshWiFiSignalStrengthTimestamp(ctx, "2024-05-01T10:00:00Z"), AX_OK);
    EXPECT_EQ(Ax_SetRefreshWiFiSignalStrengthTimestamp(ctx, "2024-05-01T10:00:00Z"), AX_OK);
    const std::string stamp = "wlan::user-req-refresh-subdev-timestamp\t2024-05-01T10:00:00Z";
    // Equal requests are not merged, unlike settings, where storing the same value again posts
    // nothing. The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(events(), (Events{"wlan::user-req-refresh-subdev", "wlan::user-req-refresh-subdev", stamp, stamp}));

    char buf[32] = "untouched";
    EXPECT_EQ(Ax_GetRefreshWiFiSignalStrengthTimestamp(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "2024-05-01T10:00:00Z");
    // Room for 7 characters and the terminator. The cut text comes with AX_OK, so the status does
    // not tell the caller that something is missing.
    char cut[8];
    EXPECT_EQ(Ax_GetRefreshWiFiSignalStrengthTimestamp(ctx, cut, sizeof cut), AX_OK);
    EXPECT_STREQ(cut, "2024-05");

    // This getter reports an unreadable event as AX_ERR_READ, not as the AX_ERR_EVENT_READ of the
    // WPS status getter.
    fail(PXCTX_OP_GET_EVENT, "wlan::user-req-refresh-subdev-timestamp");
    EXPECT_EQ(Ax_GetRefreshWiFiSignalStrengthTimestamp(ctx, buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(Ax_GetRefreshWiFiSignalStrengthTimestamp(ctx, nullptr, 8), AX_ERR_NULL_ARG);
    // With no key named the failure is not tied to one event, so it covers both posts below.
    fail(PXCTX_OP_SET_EVENT, nullptr);
    EXPECT_EQ(Ax_SetRefreshWiFiSignalStrength(ctx), AX_ERR_EVENT);
    EXPECT_EQ(Ax_SetRefreshWiFiSignalStrengthTimestamp(ctx, "later"), AX_ERR_EVENT);
    EXPECT_EQ(Ax_SetRefreshWiFiSignalStrengthTimestamp(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WirelessFeatures, AnalyticsAgentStartsAndStopsWithItsSwitch) {
    struct Case {
        int flag;
        const char *stored;
        Events posted;
    };
    // The cases build on each other, as each starts from the value the previous one stored. Only a
    // real change posts: the repeated 1 and 0 stay silent. A flag of -4 is stored as "1", although
    // a stored negative number would read as off.
    const Case cases[] = {
        {1, "1", {"lifemote-restart"}}, {1, "1", {}},  {0, "0", {"lifemote-stop"}},
        {0, "0", {}},                   {-4, "1", {"lifemote-restart"}},
    };
    for (const Case &c : cases) {
        clear_events();
        EXPECT_EQ(Ax_SetLifemoteEnable(ctx, c.flag), AX_OK);
        EXPECT_EQ(get("lifemote::enabled"), c.stored) << c.flag;
        EXPECT_EQ(events(), c.posted) << c.flag;
    }
    // The last case left "1", so 0 is a change and the write is really attempted. If it fails, the
    // agent must not be told to stop, or it would no longer match its stored switch.
    fail(PXCTX_OP_SET, "lifemote::enabled");
    clear_events();
    EXPECT_EQ(Ax_SetLifemoteEnable(ctx, 0), AX_ERR_WRITE);
    EXPECT_EQ(events(), Events{});
}

TEST_F(WirelessFeatures, AnEmptyAnalyticsServerRemovesTheSetting) {
    put("lifemote::URL", "https://collector.example.net/v2");
    clear_events();
    EXPECT_EQ(Ax_SetLifemoteURL(ctx, ""), AX_OK);
    // The key itself must be gone, not just hold an empty text.
    EXPECT_FALSE(has("lifemote::URL"));
    EXPECT_EQ(events(), Events{"lifemote-restart"});
    clear_events();
    EXPECT_EQ(Ax_SetLifemoteURL(ctx, ""), AX_OK);  // nothing left to remove
    EXPECT_EQ(events(), Events{});
    // The setting is already gone here, yet the failure is reported, so the removal is attempted
    // even when there is nothing to remove.
    fail(PXCTX_OP_UNSET, "lifemote::URL");
    EXPECT_EQ(Ax_SetLifemoteURL(ctx, ""), AX_ERR_WRITE);
    EXPECT_EQ(Ax_SetLifemoteURL(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WirelessFeatures, AnalyticsAgentStateIsWhetherPidofFindsIt) {
    struct Case {
        const char *pidof_output;
        int exit_status;
        bool running;
    };
    const Case cases[] = {{"2817\n", 0, true}, {"2817 3011\n", 0, true}, {"", 1, false}};
    for (const Case &c : cases) {
        fake_tool("pidof", c.pidof_output, c.exit_status);
        // Without this the line logged for an earlier case could satisfy the check of a later one.
        clear_logs();
        bool running = !c.running;
        EXPECT_EQ(Ax_GetLifemoteState(ctx, &running), AX_OK);
        EXPECT_EQ(running, c.running);
        EXPECT_TRUE(logged(c.running ? "lifemote_deployer.sh is running" : "lifemote_deployer.sh is NOT running"));
    }
    // One call for each of the three cases, with the script's name as the only argument.
    EXPECT_EQ(calls("pidof"), (std::vector<std::vector<std::string>>(3, {"lifemote_deployer.sh"})));
    EXPECT_EQ(Ax_GetLifemoteState(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WirelessFeatures, AnalyticsAgentStateWithoutPidofOrWithItsBackgroundWork) {
    ::setenv("PATH", bin.c_str(), 1);  // no pidof at all (the fixture restores PATH)
    // Starts as true so that the false below must have been written. A missing pidof is no error
    // for the caller: it looks the same as an agent that is not running.
    bool running = true;
    EXPECT_EQ(Ax_GetLifemoteState(ctx, &running), AX_OK);
    EXPECT_FALSE(running);
    EXPECT_TRUE(logged("lifemote_deployer.sh is NOT running"));

    // What pidof leaves running does not hold the call.
    fake_tool_script("pidof", "echo 2817\n" + background_sleep() + "exit 0\n");
    EXPECT_EQ(Ax_GetLifemoteState(ctx, &running), AX_OK);
    EXPECT_TRUE(running);
}

TEST(WirelessFeaturesLists, BandSteeringModesNeverWriteBeyondTheirRoom) {
    // The array has one entry more than the room passed below, so a write past the room changes
    // the last 77 instead of going outside the array.
    int32_t modes[3] = {77, 77, 77};
    EXPECT_EQ(ax::wireless::band_steering_modes("5,6,7,8", modes, 2), 2);
    EXPECT_EQ(modes[2], 77);
    // A negative room counts as no room at all, and the number of modes returned is 0.
    EXPECT_EQ(ax::wireless::band_steering_modes("5", modes, -1), 0);
    EXPECT_EQ(modes[0], 5);
}

}  // namespace
