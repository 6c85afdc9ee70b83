#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Events;
using axtest::keyed;
using Argv = std::vector<std::string>;
using Calls = std::vector<Argv>;

// Compared as a whole list, so a second event from a single write fails a test just as a missing
// one does.
const Events kWifiChanged = {"wifi_config_changed"};

// Adds to the shared environment a known interface for radio 1, "ath1", which the driver tests
// expect as the tool's first argument.
class WirelessAdvanced : public axtest::AccessorEnv {
protected:
    // GoogleTest calls the most derived SetUp and no other, so the base version must be called
    // here, before the first put.
    void SetUp() override {
        AccessorEnv::SetUp();
        put("wl1_physical_ifname", "ath1");
    }

    // The set-setting log lines since the last clear_logs: "<key> = <value>", in order.
    std::vector<std::string> writes() {
        // A log line "set_setting_with_prefix: wl2_stbc = enabled" becomes "wl2_stbc = enabled".
        // The same prefix also starts lines containing " value changed"; these are dropped so that
        // a write is not counted twice.
        std::vector<std::string> lines;
        const std::string op = "set_setting_with_prefix: ";
        for (const axtest::LogLine &line : logs())
            if (line.text.starts_with(op) && line.text.find(" value changed") == std::string::npos)
                lines.push_back(line.text.substr(op.size()));
        return lines;
    }

    // The calls of cfg80211tool since the last time this was asked.
    Calls new_calls() {
        // The call record grows over the whole test, even when the fake tool is replaced, so the
        // part already handed out is cut off by count: with three calls on record and two seen,
        // the third is returned. A record that shrank would put the start of the range past its
        // end.
        const Calls all = calls("cfg80211tool");
        const Calls fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_calls), all.end());
        seen_calls = all.size();
        return fresh;
    }
    // Number of recorded calls already returned by new_calls. GoogleTest builds a new fixture
    // object per test, so it starts at zero each time.
    std::size_t seen_calls = 0;
};

// Ax_SetWiFiTxPower takes a fourth argument that decides whether a change is posted. These two
// wrappers fix it to 1 or 0, which gives the three-argument form the table rows need.
int set_tx_power_posting(PXCTX *ctx, uint32_t radio, int power) { return Ax_SetWiFiTxPower(ctx, radio, power, 1); }
int set_tx_power_quietly(PXCTX *ctx, uint32_t radio, int power) { return Ax_SetWiFiTxPower(ctx, radio, power, 0); }

// In the numeric rows the first pair is what the setter is given and the text it must store, the
// second what the getter must return and the text it finds. {"2", "low"} means that setting 2
// stores "low". The two texts of a row differ, so writing after the read is a real change.
TEST_F(WirelessAdvanced, PlainAccessorsWriteAndReadTheRadiosKey) {
    // Built ahead of the table because its untouched value has to be altered before the row is
    // copied in.
    axtest::Accessor cts = axtest::number("CTSProtectionMode", keyed("cts_protection_mode"),
                                          Ax_SetWiFiCTSProtectionMode, Ax_GetWiFiCTSProtectionMode,
                                          {"1", "auto"}, {"0", "disabled"}, kWifiChanged);
    cts.untouched = "0";  // the getter clears its flag first
    // The last member is the list of events a changing write must post. It is empty for the quiet
    // transmit power row, which shares its key with the posting row and differs in the events
    // alone.
    const std::vector<axtest::Accessor> rows = {
        axtest::number("RTSThreshold", keyed("rts_threshold"), Ax_SetWiFiRTSThreshold, Ax_GetWiFiRTSThreshold,
                       {"2347", "2347"}, {"500", "500"}, kWifiChanged),
        axtest::number("FragmentationThreshold", keyed("fragmentation_threshold"), Ax_SetWiFiFragmentationThreshold,
                       Ax_GetWiFiFragmentationThreshold, {"2346", "2346"}, {"256", "256"}, kWifiChanged),
        axtest::number("DTimInterval", keyed("dtim_interval"), Ax_SetWiFiDTimInterval, Ax_GetWiFiDTimInterval,
                       {"1", "1"}, {"3", "3"}, kWifiChanged),
        axtest::number("BeaconInterval", keyed("beacon_interval"), Ax_SetWiFiBeaconInterval,
                       Ax_GetWiFiBeaconInterval, {"100", "100"}, {"200", "200"}, kWifiChanged),
        axtest::number("KeyRenewal", keyed("key_renewal"), Ax_SetWiFiKeyRenewal, Ax_GetWiFiKeyRenewal,
                       {"3600", "3600"}, {"-1", "-1"}, kWifiChanged),
        cts,
        axtest::two_state("MultimediaPowerSave", keyed("wmm_ps"), Ax_SetWiFiMultimediaPowerSave,
                          Ax_GetWiFiMultimediaPowerSave, kWifiChanged),
        axtest::two_state("SpaceTimeBlockCode", keyed("stbc"), Ax_SetWiFiSpaceTimeBlockCode,
                          Ax_GetWiFiSpaceTimeBlockCode, kWifiChanged),
        axtest::two_state("HTDuplicate", keyed("ht_dup_mcs32"), Ax_SetWiFiHTDuplicate, Ax_GetWiFiHTDuplicate,
                          kWifiChanged),
        axtest::two_state("GreenFieldPreamble", keyed("grn_field_pre"), Ax_SetWiFiGreenFieldPreamble,
                          Ax_GetWiFiGreenFieldPreamble, kWifiChanged),
        axtest::two_state("FrameBurst", keyed("frame_burst"), Ax_SetWiFiFrameBurst, Ax_GetWiFiFrameBurst,
                          kWifiChanged),
        axtest::two_state("APIsolation", keyed("ap_isolation"), Ax_SetWiFiAPIsolation, Ax_GetWiFiAPIsolation,
                          kWifiChanged),
        axtest::number("TransmissionPower", keyed("transmission_power"), Ax_SetWiFiTransmissionPower,
                       Ax_GetWiFiTransmissionPower, {"2", "low"}, {"1", "medium"}, kWifiChanged),
        axtest::number("BasicRate", keyed("basic_rate"), Ax_SetWiFiBasicRate, Ax_GetWiFiBasicRate,
                       {"1", "1-2mbs"}, {"2", "all"}, kWifiChanged),
        axtest::number("AuthenticationType", keyed("authentication_type"), Ax_SetWiFiAuthenticationType,
                       Ax_GetWiFiAuthenticationType, {"2", "shared_key"}, {"1", "open_system"}, kWifiChanged),
        axtest::text("TransmissionRate", keyed("transmission_rate"), Ax_SetWiFiTransmissionRate,
                     Ax_GetWiFiTransmissionRate, kWifiChanged),
        axtest::text("NTransmissionRate", keyed("n_transmission_rate"), Ax_SetWiFiNTransmissionRate,
                     Ax_GetWiFiNTransmissionRate, kWifiChanged),
        axtest::number("TxPower, posting", keyed("txpower"), set_tx_power_posting, Ax_GetWiFiTxPower,
                       {"20", "20"}, {"17", "17dBm"}, kWifiChanged),
        axtest::number("TxPower, quiet", keyed("txpower"), set_tx_power_quietly, Ax_GetWiFiTxPower,
                       {"-3", "-3"}, {"23", " 23"}, Events{}),
    };
    for (const axtest::Accessor &row : rows) check_per_radio(row);
}

// The number a client uses is the word's position in the table: for transmission power 0 is
// "high", 1 "medium" and 2 "low". Reordering the words would change the meaning of numbers clients
// already pass.
TEST_F(WirelessAdvanced, TablesMapEveryWordAndRefuseOtherValues) {
    using Setter = int (*)(PXCTX *, uint32_t, int);
    using Getter = int (*)(PXCTX *, uint32_t, int *);
    // One word-valued setting of radio 0, with both directions of its mapping.
    struct Table {
        const char *key;
        Setter set;
        Getter get;
        std::vector<std::string> words;  // by value, from 0 on
        int unknown;                     // what a word outside the table reads as
    };
    // An unknown word reads as the high level for transmission power, but as -1 for the other two,
    // where no word is a fallback.
    const Table tables[] = {
        {"wl0_transmission_power", Ax_SetWiFiTransmissionPower, Ax_GetWiFiTransmissionPower,
         {"high", "medium", "low"}, AX_WIFI_POWER_LEVEL_HIGH},
        {"wl0_basic_rate", Ax_SetWiFiBasicRate, Ax_GetWiFiBasicRate, {"default", "1-2mbs", "all"}, -1},
        {"wl0_authentication_type", Ax_SetWiFiAuthenticationType, Ax_GetWiFiAuthenticationType,
         {"auto", "open_system", "shared_key"}, -1},
    };
    for (const Table &t : tables) {
        SCOPED_TRACE(t.key);
        for (size_t value = 0; value < t.words.size(); ++value) {
            EXPECT_EQ(t.set(ctx, 0, static_cast<int>(value)), AX_OK);
            EXPECT_EQ(get(t.key), t.words[value]);
            // 777 is no result these getters can give, so a getter that returned AX_OK without
            // writing would be noticed.
            int read = 777;
            EXPECT_EQ(t.get(ctx, 0, &read), AX_OK);
            EXPECT_EQ(read, static_cast<int>(value));
        }
        // Matching is exact, so "High" is as unknown as "max". It comes last on purpose: it stays
        // stored and serves as the text that the refused writes below must leave alone.
        for (const char *word : {"max", "", "High"}) {
            put(t.key, word);
            int read = 777;
            EXPECT_EQ(t.get(ctx, 0, &read), AX_OK) << word;
            EXPECT_EQ(read, t.unknown) << word;
        }
        clear_events();
        // The tables have three words, so 3 is the first value past the end and -1 the first
        // before the start.
        EXPECT_EQ(t.set(ctx, 0, 3), AX_ERR_INVALID);
        EXPECT_EQ(t.set(ctx, 0, -1), AX_ERR_INVALID);
        EXPECT_EQ(get(t.key), "High");
        EXPECT_EQ(events(), Events{});
        EXPECT_EQ(t.get(ctx, 0, nullptr), AX_ERR_NULL_ARG);
    }
}

// The setters compare with 1 and do not test for non-zero: 2 and -1 both store "disabled".
TEST_F(WirelessAdvanced, SwitchesStoreEnabledOnlyForOne) {
    using Setter = int (*)(PXCTX *, uint32_t, int);
    const std::pair<const char *, Setter> switches[] = {
        {"wl1_wmm_ps", Ax_SetWiFiMultimediaPowerSave}, {"wl1_stbc", Ax_SetWiFiSpaceTimeBlockCode},
        {"wl1_ht_dup_mcs32", Ax_SetWiFiHTDuplicate},   {"wl1_grn_field_pre", Ax_SetWiFiGreenFieldPreamble},
        {"wl1_frame_burst", Ax_SetWiFiFrameBurst},     {"wl1_ap_isolation", Ax_SetWiFiAPIsolation},
    };
    for (const auto &[key, set] : switches) {
        for (const auto &[value, stored] : {std::pair{1, "enabled"}, {2, "disabled"}, {-1, "disabled"}}) {
            EXPECT_EQ(set(ctx, 1, value), AX_OK);
            EXPECT_EQ(get(key), stored) << key << " given " << value;
        }
    }
    // Reading ignores case but not extra characters, so "ENABLED" is on and "enabled " with its
    // trailing blank is off. The flag is still true from the first read, so the second result
    // shows that the getter wrote false.
    put("wl1_ap_isolation", "ENABLED");
    bool on = false;
    EXPECT_EQ(Ax_GetWiFiAPIsolation(ctx, 1, &on), AX_OK);
    EXPECT_TRUE(on);
    put("wl1_ap_isolation", "enabled ");
    EXPECT_EQ(Ax_GetWiFiAPIsolation(ctx, 1, &on), AX_OK);
    EXPECT_FALSE(on);

    // CTS protection follows the same rule on writing, with "auto" in place of "enabled" as the
    // text for 1.
    EXPECT_EQ(Ax_SetWiFiCTSProtectionMode(ctx, 1, 2), AX_OK);
    EXPECT_EQ(get("wl1_cts_protection_mode"), "disabled");
}

// The flag means automatic mode, not protection in general: "enabled" reads as false, like any
// other text here that is not "auto" in some case. An empty setting counts as automatic.
TEST_F(WirelessAdvanced, CTSProtectionIsAutomaticUnlessSwitchedOff) {
    const std::pair<const char *, bool> cases[] = {
        {"", true}, {"auto", true}, {"AUTO", true}, {"disabled", false}, {"enabled", false}, {"auto ", false},
    };
    for (const auto &[stored, automatic] : cases) {
        put("wl1_cts_protection_mode", stored);
        // Starting from the opposite of the expected answer makes a getter that leaves the flag
        // alone fail in every case.
        bool read = !automatic;
        EXPECT_EQ(Ax_GetWiFiCTSProtectionMode(ctx, 1, &read), AX_OK) << '"' << stored << '"';
        EXPECT_EQ(read, automatic) << '"' << stored << '"';
    }
    // The flag starts true and must end false although the read fails, because it is cleared
    // before the store is asked. Callers therefore cannot rely on their old value after an error.
    fail(PXCTX_OP_GET, "wl1_cts_protection_mode");
    bool read = true;
    EXPECT_EQ(Ax_GetWiFiCTSProtectionMode(ctx, 1, &read), AX_ERR_READ);
    EXPECT_FALSE(read);
    EXPECT_EQ(Ax_GetWiFiCTSProtectionMode(ctx, 1, nullptr), AX_ERR_NULL_ARG);
}

// Leading blanks and a sign are accepted and text after the digits is ignored, so "17dBm" gives
// 17. A number too large for the type is clamped to INT32_MAX and still succeeds. Without a digit
// directly after the optional sign, as in "- 3", the call fails and the out value becomes 0, not
// the caller's 777.
TEST_F(WirelessAdvanced, TxPowerIsTheStoredTextsLeadingNumber) {
    struct Case {
        const char *stored;
        int status;
        int32_t power;
    };
    const Case cases[] = {
        {"17dBm", AX_OK, 17},           {"20", AX_OK, 20},      {"  -3", AX_OK, -3},
        {"+5", AX_OK, 5},               {"0", AX_OK, 0},        {"99999999999", AX_OK, INT32_MAX},
        {"abc", AX_ERR_INVALID, 0},     {"", AX_ERR_INVALID, 0}, {"-", AX_ERR_INVALID, 0},
        {"- 3", AX_ERR_INVALID, 0},
    };
    for (const Case &c : cases) {
        put("wl1_txpower", c.stored);
        int32_t power = 777;
        EXPECT_EQ(Ax_GetWiFiTxPower(ctx, 1, &power), c.status) << '"' << c.stored << '"';
        EXPECT_EQ(power, c.power) << '"' << c.stored << '"';
    }
    EXPECT_EQ(Ax_GetWiFiTxPower(ctx, 1, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WirelessAdvanced, ClearingTxPowerReportsTheRemoval) {
    for (uint32_t radio : axtest::kRadios) {
        const std::string key = axtest::prefix_of(radio) + "_txpower";
        SCOPED_TRACE(key);
        // The key goes away in both rounds; the argument decides only whether the removal is
        // announced.
        for (int post : {1, 0}) {
            put(key, "20");
            clear_events();
            EXPECT_EQ(Ax_ClearWiFiTxPower(ctx, radio, post), AX_OK);
            EXPECT_FALSE(has(key));
            EXPECT_EQ(events(), post ? kWifiChanged : Events{});
        }
        clear_events();
        EXPECT_EQ(Ax_ClearWiFiTxPower(ctx, radio, 1), AX_OK);  // nothing left to remove, nothing posted
        EXPECT_EQ(events(), Events{});

        // When the removal itself fails, the old value must survive and no event may claim a
        // change.
        put(key, "20");
        fail(PXCTX_OP_UNSET, key.c_str());
        clear_events();
        EXPECT_EQ(Ax_ClearWiFiTxPower(ctx, radio, 1), AX_ERR_WRITE);
        EXPECT_EQ(get(key), "20");
        EXPECT_EQ(events(), Events{});
        // Lifted here so that the failure does not reach into the next radio's round.
        PXCTX_TestClearFailures();
    }
    for (uint32_t radio : axtest::kOutsideRadios) {
        const std::vector<std::string> before = all_settings();
        EXPECT_EQ(Ax_ClearWiFiTxPower(ctx, radio, 1), AX_ERR_NULL_ARG) << radio;
        EXPECT_EQ(all_settings(), before);
    }
}

TEST_F(WirelessAdvanced, TxPowerListIsTheServicesEvent) {
    // Forty numbers are more than the list holds: the first 32 are kept and the rest dropped
    // without an error.
    std::string forty;
    std::vector<int32_t> first_32;
    for (int n = 1; n <= 40; ++n) {
        forty += (n > 1 ? " " : "") + std::to_string(n);
        if (n <= 32) first_32.push_back(n);
    }
    struct Case {
        std::string posted;
        std::vector<int32_t> power;
    };
    // Words are separated by single blanks, and the first empty word ends the list. That is why
    // "10  20" yields just 10 and " 10" yields nothing. A word without a number, such as "x", does
    // not end it but counts as 0, and an oversized number is clamped.
    const Case cases[] = {
        {"5 8 11 14 17 20", {5, 8, 11, 14, 17, 20}},
        {forty, first_32},
        {"20 ", {20}},
        {"10  20", {10}},  // an empty word ends the list
        {" 10", {}},
        {"", {}},
        {"3 x -2 99999999999999999999", {3, 0, -2, INT32_MAX}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE('"' + c.posted + '"');
        put_event("wl1_txpower_list", c.posted);
        AxTxPowerList list;
        // Filled with a marker so that entries or a count left unwritten cannot pass for results.
        std::fill(std::begin(list.power), std::end(list.power), 777);
        list.count = 777;
        // These two checks end the test on failure, because the count is used below as the length
        // of a pointer range.
        ASSERT_EQ(Ax_GetWiFiTxPowerList(ctx, 1, &list), AX_OK);
        ASSERT_EQ(list.count, static_cast<int32_t>(c.power.size()));
        EXPECT_EQ(std::vector<int32_t>(list.power, list.power + list.count), c.power);
    }

    for (uint32_t radio : axtest::kRadios) {
        // Each radio's event holds its own index, so a getter that read another radio's event
        // would return the wrong number.
        put_event(axtest::prefix_of(radio) + "_txpower_list", std::to_string(radio));
        AxTxPowerList list{};
        EXPECT_EQ(Ax_GetWiFiTxPowerList(ctx, radio, &list), AX_OK);
        EXPECT_EQ(list.count, 1);
        EXPECT_EQ(list.power[0], static_cast<int32_t>(radio));
    }

    // Unlike the single power getter, which sets 0 on bad text, this one leaves the caller's list
    // alone when it fails: the count is still 777 after the failed read and after the refused
    // radios.
    fail(PXCTX_OP_GET_EVENT, "wl1_txpower_list");
    AxTxPowerList list{};
    list.count = 777;
    EXPECT_EQ(Ax_GetWiFiTxPowerList(ctx, 1, &list), AX_ERR_EVENT_READ);
    EXPECT_EQ(list.count, 777);
    for (uint32_t radio : axtest::kOutsideRadios) EXPECT_EQ(Ax_GetWiFiTxPowerList(ctx, radio, &list), AX_ERR_NULL_ARG);
    EXPECT_EQ(list.count, 777);
    EXPECT_EQ(Ax_GetWiFiTxPowerList(ctx, 0, nullptr), AX_ERR_NULL_ARG);
}

// The settings radio 1 hands to radio 2, in the order they are copied.
const char *const kCopied[] = {
    "ap_isolation", "frame_burst", "cts_protection_mode", "transmission_rate", "n_transmission_rate", "basic_rate",
    "transmission_power", "grn_field_pre", "ht_dup_mcs32", "stbc", "wmm_ps", "beacon_interval", "dtim_interval",
    "fragmentation_threshold", "rts_threshold", "authentication_type", "sideband", "pmf",
};

TEST_F(WirelessAdvanced, AdvancedSettingsOfRadioOneAreCopiedToRadioTwo) {
    // Every value contains its setting's name, so a value copied to the wrong key shows up in the
    // comparison.
    for (const char *name : kCopied) put(std::string("wl1_") + name, std::string("v_") + name);
    put("wl1_rts_threshold", "");                       // empty: skipped
    put("wl1_transmission_rate", std::string(2048, 'r'));  // the longest value, whole
    put("wl1_key_renewal", "3600");                      // not an advanced setting of the copy
    // The copy depends on this list: it runs when the text "wl2" is found in it.
    put("configurable_wl_ifs", "wl0 wl1 wl2");
    clear_events();
    clear_logs();
    EXPECT_EQ(Ax_UpdateAdvancedWiFiConfiguration(ctx), AX_OK);

    std::vector<std::string> expected;
    // The expected writes are derived from what radio 1 holds now. Of the 18 names the empty
    // rts_threshold drops out, which leaves 17 writes in table order and 17 events, one per
    // changed setting and not one for the whole copy.
    for (const char *name : kCopied) {
        const std::string value = get(std::string("wl1_") + name);
        if (value.empty()) {
            // An empty source must not create an empty key on radio 2.
            EXPECT_FALSE(has(std::string("wl2_") + name)) << name;
            continue;
        }
        EXPECT_EQ(get(std::string("wl2_") + name), value) << name;
        expected.push_back(std::string("wl2_") + name + " = " + value);
    }
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(events(), Events(expected.size(), "wifi_config_changed"));
    EXPECT_FALSE(has("wl2_key_renewal"));

    // The same settings again change nothing and post nothing.
    clear_events();
    EXPECT_EQ(Ax_UpdateAdvancedWiFiConfiguration(ctx), AX_OK);
    EXPECT_EQ(events(), Events{});
}

TEST_F(WirelessAdvanced, AdvancedSettingsStayWithoutASecondRadio) {
    put("wl1_stbc", "enabled");
    // In these lists "wl2" does not occur, the empty one included. The call still reports AX_OK:
    // having no second radio to copy to is no error.
    for (const char *radios : {"wl0 wl1", "", "wl0 wl1 wl3"}) {
        put("configurable_wl_ifs", radios);
        clear_events();
        EXPECT_EQ(Ax_UpdateAdvancedWiFiConfiguration(ctx), AX_OK) << radios;
        EXPECT_FALSE(has("wl2_stbc")) << radios;
        EXPECT_EQ(events(), Events{}) << radios;
    }
    put("configurable_wl_ifs", "wl0 wl1 wl2x");  // the list is searched for the text, not the word
    EXPECT_EQ(Ax_UpdateAdvancedWiFiConfiguration(ctx), AX_OK);
    EXPECT_EQ(get("wl2_stbc"), "enabled");

    fail(PXCTX_OP_GET, "configurable_wl_ifs");
    // Radio 1's value now differs from the copy made above, so a copy made despite the unreadable
    // list would show in wl2_stbc.
    put("wl1_stbc", "disabled");
    EXPECT_EQ(Ax_UpdateAdvancedWiFiConfiguration(ctx), AX_ERR_READ);
    EXPECT_EQ(get("wl2_stbc"), "enabled");
}

// There is no rollback: settings copied before the failure stay on radio 2, and a later run
// continues over them.
TEST_F(WirelessAdvanced, CopyStopsAtTheFirstFailure) {
    for (const char *name : kCopied) put(std::string("wl1_") + name, "1");
    put("configurable_wl_ifs", "wl0 wl1 wl2");
    // Lists the settings present on radio 2 in copy order, which shows how far a run got.
    auto copied = [&] {
        std::vector<std::string> names;
        for (const char *name : kCopied)
            if (has(std::string("wl2_") + name)) names.emplace_back(name);
        return names;
    };
    // basic_rate is the sixth name, so exactly the five before it have been copied.
    fail(PXCTX_OP_GET, "wl1_basic_rate");
    EXPECT_EQ(Ax_UpdateAdvancedWiFiConfiguration(ctx), AX_ERR_READ);
    EXPECT_EQ(copied(), (std::vector<std::string>{"ap_isolation", "frame_burst", "cts_protection_mode",
                                                  "transmission_rate", "n_transmission_rate"}));
    PXCTX_TestClearFailures();

    // The second run starts from the top again. The five settings already copied are unchanged and
    // post nothing; basic_rate, transmission_power, grn_field_pre and ht_dup_mcs32 are new and
    // post four events; then stbc fails. That makes nine settings in place.
    fail(PXCTX_OP_SET, "wl2_stbc");
    clear_events();
    EXPECT_EQ(Ax_UpdateAdvancedWiFiConfiguration(ctx), AX_ERR_WRITE);
    EXPECT_EQ(copied().size(), 9u);  // up to ht_dup_mcs32
    EXPECT_EQ(events(), Events(4, "wifi_config_changed"));
}

// The four parameters of the running driver: what each setter runs and each getter asks.
struct DriverParameter {
    // Label for the trace output; it is not sent to the tool.
    const char *name;
    int (*set)(PXCTX *, uint32_t, int);
    int (*get)(PXCTX *, uint32_t, int32_t *);
    // Second argument of the set call, between the interface and the value.
    const char *parameter;
    // Second and last argument of the read call. In the test answers it also stands before the
    // colon, ahead of the value.
    const char *query;
};
const DriverParameter kDriverParameters[] = {
    {"PreambleType", Ax_SetPreambleType, Ax_GetPreambleType, "shpreamble", "get_shpreamble"},
    {"GuardInterval", Ax_SetGuardInterval, Ax_GetGuardInterval, "shortgi", "get_shortgi"},
    {"BeaconPeriod", Ax_SetBeaconPeriod, Ax_GetBeaconPeriod, "bintval", "get_bintval"},
    {"DTIMPeriod", Ax_SetDTIMPeriod, Ax_GetDTIMPeriod, "dtim_period", "get_dtim_period"},
};

// A set call runs the tool as interface, parameter, value. It passes numbers on without a range
// check, so even -1 reaches the driver, and it touches neither settings nor events.
TEST_F(WirelessAdvanced, DriverParametersAreSetWithTheToolAndNeverStored) {
    for (const DriverParameter &p : kDriverParameters) {
        SCOPED_TRACE(p.name);
        fake_tool("cfg80211tool");
        const std::vector<std::string> before = all_settings();
        clear_events();
        EXPECT_EQ(p.set(ctx, 1, 100), AX_OK);
        EXPECT_EQ(p.set(ctx, 1, -1), AX_OK);
        EXPECT_EQ(new_calls(), (Calls{{"ath1", p.parameter, "100"}, {"ath1", p.parameter, "-1"}}));
        EXPECT_EQ(all_settings(), before);
        EXPECT_EQ(events(), Events{});

        // A tool that ends with a non-zero status and a tool that cannot be started give the same
        // error to the caller.
        fake_tool("cfg80211tool", "", 255, "wifi1: ioctl[IEEE80211_IOCTL_SETPARAM]: Invalid argument\n");
        EXPECT_EQ(p.set(ctx, 1, 100), AX_ERR_SYSTEM);
        std::remove((bin + "/cfg80211tool").c_str());
        EXPECT_EQ(p.set(ctx, 1, 100), AX_ERR_SYSTEM);
        EXPECT_EQ(new_calls(), (Calls{{"ath1", p.parameter, "100"}}));  // the failing one; the missing one never ran
    }
}

TEST_F(WirelessAdvanced, DriverParametersAreReadFromTheToolsAnswer) {
    for (const DriverParameter &p : kDriverParameters) {
        SCOPED_TRACE(p.name);
        // The shape of a normal answer, for example "ath1      get_shortgi:1"; the value is what
        // follows the colon.
        const std::string answer = std::string("ath1      ") + p.query + ":";
        struct Case {
            std::string output;
            int status;
            int32_t value;
        };
        // The first line alone is read, so a second one with 7 does not matter. In the long padded
        // case the limit falls between the digits of 42, which leaves 4. A lone line feed is an
        // answer without a number and gives 0 with success, whereas no output at all is a read
        // error.
        const Case cases[] = {
            {answer + "100\n", AX_OK, 100},
            {answer + "1", AX_OK, 1},  // no final line feed
            {answer + "0\r\n", AX_OK, 0},
            {answer + "-1\n", AX_OK, -1},
            {answer + "3\nath1      " + p.query + ":7\n", AX_OK, 3},
            {answer + "99999999999999999999\n", AX_OK, INT32_MAX},
            {answer + "              42\n", AX_OK, 4},  // 15 characters of the answer count
            {"\n", AX_OK, 0},
            {"", AX_ERR_READ, 0},
        };
        for (const Case &c : cases) {
            fake_tool("cfg80211tool", c.output);
            int32_t value = 777;
            EXPECT_EQ(p.get(ctx, 1, &value), c.status) << c.output;
            EXPECT_EQ(value, c.value) << c.output;
            // One read asks the tool exactly once, whatever it answers.
            EXPECT_EQ(new_calls(), (Calls{{"ath1", p.query}}));
        }
        // An error goes to standard error: the answer is empty.
        fake_tool("cfg80211tool", "", 255, "wifi1: ioctl[IEEE80211_IOCTL_GETPARAM]: Invalid argument\n");
        int32_t value = 777;
        EXPECT_EQ(p.get(ctx, 1, &value), AX_ERR_READ);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(new_calls(), (Calls{{"ath1", p.query}}));
        // A missing tool is told apart from a silent one: AX_ERR_SYSTEM here, AX_ERR_READ above.
        // The out value is cleared to 0 in both cases.
        std::remove((bin + "/cfg80211tool").c_str());
        value = 777;
        EXPECT_EQ(p.get(ctx, 1, &value), AX_ERR_SYSTEM);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(p.get(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    }
}

TEST_F(WirelessAdvanced, DriverParametersOfEveryRadioInterface) {
    for (uint32_t radio : axtest::kRadios) put(axtest::prefix_of(radio) + "_physical_ifname", "ath" + std::to_string(radio));
    // The guest radios of wl0 and wl1 take their interface from the main radio's guest_vap key.
    // Their own physical_ifname keys, set to ath4 and ath5 by the loop above, must not be used.
    // The guest of wl3 does use its own key, hence ath6 at the end of the table.
    put("wl0_guest_vap", "ath01");
    put("wl1_guest_vap", "ath11");
    const char *const interfaces[] = {"ath0", "ath1", "ath2", "ath3", "ath01", "ath11", "ath6"};
    for (uint32_t radio : axtest::kRadios) {
        // The answer names "ath", which is none of the interfaces, and is still accepted: the
        // getter takes the number without comparing the name.
        fake_tool("cfg80211tool", "ath      get_bintval:100\n");
        int32_t period = 0;
        EXPECT_EQ(Ax_SetBeaconPeriod(ctx, radio, 200), AX_OK);
        EXPECT_EQ(Ax_GetBeaconPeriod(ctx, radio, &period), AX_OK);
        EXPECT_EQ(period, 100);
        EXPECT_EQ(new_calls(), (Calls{{interfaces[radio], "bintval", "200"}, {interfaces[radio], "get_bintval"}}));
    }
}

TEST_F(WirelessAdvanced, DriverParametersWithoutAnInterfaceRunNothing) {
    // The tool would answer 100, so a value of 0 below shows that it was not asked.
    fake_tool("cfg80211tool", "ath1      get_bintval:100\n");
    for (const DriverParameter &p : kDriverParameters) {
        SCOPED_TRACE(p.name);
        put("wl1_physical_ifname", "");
        int32_t value = 777;
        // An empty interface name is not an error: the setter does nothing and the getter reports
        // 0, both with AX_OK.
        EXPECT_EQ(p.set(ctx, 1, 100), AX_OK);
        EXPECT_EQ(p.get(ctx, 1, &value), AX_OK);
        EXPECT_EQ(value, 0);

        put("wl1_physical_ifname", "ath1");
        // A name that cannot be read is different from an empty one: both calls fail, and the
        // getter still clears its value.
        fail(PXCTX_OP_GET, "wl1_physical_ifname");
        value = 777;
        EXPECT_EQ(p.set(ctx, 1, 100), AX_ERR_READ);
        EXPECT_EQ(p.get(ctx, 1, &value), AX_ERR_READ);
        EXPECT_EQ(value, 0);
        PXCTX_TestClearFailures();

        for (uint32_t radio : axtest::kOutsideRadios) {
            EXPECT_EQ(p.set(ctx, radio, 100), AX_ERR_NULL_ARG);
            EXPECT_EQ(p.get(ctx, radio, &value), AX_ERR_NULL_ARG);
        }
    }
    // Looks at the record of the entire test, so a single run of the tool in any of the cases
    // above would fail here.
    EXPECT_EQ(calls("cfg80211tool"), Calls{});
}

TEST_F(WirelessAdvanced, StoredInterfaceNamesReachTheToolAsOneArgument) {
    // The name contains a blank and a semicolon, which a shell would split into two commands. It
    // has to arrive as one unchanged argument, and the fake reboot is there to record a call if
    // the second half were ever run.
    const std::string hostile = "ath1; reboot";
    put("wl1_physical_ifname", hostile);
    fake_tool("reboot");
    fake_tool("cfg80211tool", "ath1      get_shortgi:1\n");
    for (const DriverParameter &p : kDriverParameters) {
        int32_t value = 0;
        EXPECT_EQ(p.set(ctx, 1, 1), AX_OK) << p.name;
        EXPECT_EQ(p.get(ctx, 1, &value), AX_OK) << p.name;
    }
    // The loop above sets and then reads for each parameter, so the expected calls alternate in
    // the same order.
    Calls expected;
    for (const DriverParameter &p : kDriverParameters) {
        expected.push_back({hostile, p.parameter, "1"});
        expected.push_back({hostile, p.query});
    }
    EXPECT_EQ(calls("cfg80211tool"), expected);
    EXPECT_EQ(calls("reboot"), Calls{});
}

// What the tool leaves running, holding its output for a thousand seconds, does not hold the call (the test's
// own time limit would end it first).
TEST_F(WirelessAdvanced, DriverCallsDoNotWaitForWhatTheToolLeavesRunning) {
    // The answer is written before the background process starts, so the getter has to return with
    // what is already there and not wait for the end of the output.
    fake_tool_script("cfg80211tool", "echo 'ath1      get_dtim_period:3'\n" + background_sleep());
    int32_t period = 0;
    EXPECT_EQ(Ax_GetDTIMPeriod(ctx, 1, &period), AX_OK);
    EXPECT_EQ(period, 3);
    EXPECT_EQ(Ax_SetDTIMPeriod(ctx, 1, 2), AX_OK);
    // Now nothing is printed, and the call must still return, with the error for an empty answer.
    // The three recorded calls are the two reads and the one set.
    fake_tool_script("cfg80211tool", background_sleep());
    EXPECT_EQ(Ax_GetDTIMPeriod(ctx, 1, &period), AX_ERR_READ);
    EXPECT_EQ(calls("cfg80211tool").size(), 3u);
}

// Covers number, flag, word and text accessors. For text a null buffer is refused although its
// size is given as 8.
TEST_F(WirelessAdvanced, NullArgumentsAreRefused) {
    int32_t *no_int = nullptr;
    bool *no_flag = nullptr;
    EXPECT_EQ(Ax_GetWiFiRTSThreshold(ctx, 0, no_int), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiKeyRenewal(ctx, 0, no_int), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiSpaceTimeBlockCode(ctx, 0, no_flag), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiTransmissionPower(ctx, 0, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiTransmissionRate(ctx, 0, nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_SetWiFiTransmissionRate(ctx, 0, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_SetWiFiNTransmissionRate(ctx, 0, nullptr), AX_ERR_NULL_ARG);
    // A refused null text must not leave an empty setting behind.
    EXPECT_FALSE(has("wl0_transmission_rate"));
    EXPECT_FALSE(has("wl0_n_transmission_rate"));
}

}  // namespace
