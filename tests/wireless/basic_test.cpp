/*
 * Drives the Wi-Fi getters and setters of the C API with stored keys, events and faked driver
 * tools, then compares what comes back. A typical test puts a key or event, or gives iwlist or
 * cfg80211tool an output, makes the call and checks the status, the out value, the stored key, the
 * posted events and the tool's recorded arguments. Out variables start at a marker such as 777 or
 * 99, which tells an untouched value from a written 0. Injected failures and removed tools carry
 * over to later lines of the same test, so the order of steps within a test matters.
 */
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Events;
using axtest::keyed;

// Expected event list for the accessor rows below: a setter that changes its key posts this one
// event.
const Events kWifiChanged = {"wifi_config_changed"};

// What the drivers print on a radio that runs on channel 149 of the 5 GHz band.
const char kIwlistChannels[] =
    "ath1      32 channels in total; available frequencies :\n"
    "          Channel 36 : 5.18 GHz\n"
    "          Channel 40 : 5.2 GHz\n"
    "          Channel 149 : 5.745 GHz\n"
    "          Current Frequency:5.745 GHz (Channel 149)\n"
    "\n";

// Gives radio 1 the interface name ath1, which the driver-tool tests need: with an empty name the
// tools are not run.
class WirelessBasic : public axtest::AccessorEnv {
protected:
    // The base set-up comes first because put() works on the environment it prepares.
    void SetUp() override {
        AccessorEnv::SetUp();
        put("wl1_physical_ifname", "ath1");
    }
    // Starts from 777 and hands back whatever the call left there. A return of 0 together with an
    // expected error therefore proves that the call wrote 0 itself before failing.
    int32_t exact_channel(uint32_t radio, int expected_status = AX_OK) {
        int32_t channel = 777;
        EXPECT_EQ(Ax_GetWiFiEXACTCurrentChannel(ctx, radio, &channel), expected_status);
        return channel;
    }
};

// Runs one shared check over a row per setting. In the number rows a pair holds a value and its
// stored text: channel width 3 is kept as "wide80", network mode 17 as "disabled". The map given
// to keyed() names a separate key for radio 4.
TEST_F(WirelessBasic, PlainAccessorsWriteAndReadTheRadiosKey) {
    axtest::Accessor state = axtest::number("State", keyed("state"), Ax_SetWiFiState, Ax_GetWiFiState,
                                            {"2", "disabled"}, {"1", "up"}, kWifiChanged);
    // Radios 4 and 5 report their state from an event instead of the stored key, so the shared
    // check has to treat their reads differently.
    state.live = {4, 5};
    const std::vector<axtest::Accessor> rows = {
        axtest::text("SSID", keyed("ssid", {{4, "guest_ssid"}}), Ax_SetWiFiSSID, Ax_GetWiFiSSID, kWifiChanged),
        axtest::number("SSIDBroadcast", keyed("ssid_broadcast", {{4, "guest_ssid_broadcast"}}),
                       Ax_SetWiFiSSIDBroadcast, Ax_GetWiFiSSIDBroadcast, {"0", "0"}, {"1", "1"}, kWifiChanged),
        state,
        axtest::number("Channel", keyed("channel"), Ax_SetWiFiChannel, Ax_GetWiFiChannel, {"36", "36"},
                       {"149", "149"}, kWifiChanged),
        axtest::number("ChannelWidth", keyed("radio_band"), Ax_SetWiFiChannelWidth, Ax_GetWiFiChannelWidth,
                       {"3", "wide80"}, {"5", "wide160nc"}, kWifiChanged),
        axtest::number("SideBand", keyed("sideband"), Ax_SetWiFiSideBand, Ax_GetWiFiSideBand, {"1", "upper"},
                       {"2", "auto"}, kWifiChanged),
        axtest::number("NetworkMode", keyed("network_mode"), Ax_SetWiFiNetworkMode, Ax_GetWiFiNetworkMode,
                       {"10", "11b 11g 11n"}, {"17", "disabled"}, kWifiChanged),
        axtest::text("Description", keyed("description"), Ax_SetWiFiDescription, Ax_GetWiFiDescription, kWifiChanged),
    };
    for (const axtest::Accessor &row : rows) check_per_radio(row);
}

// Walks whole word tables on radio 0 in both directions, then tries values just outside them.
TEST_F(WirelessBasic, TablesMapEveryWordAndRefuseOtherValues) {
    using Setter = int (*)(PXCTX *, uint32_t, int);
    using Getter = int (*)(PXCTX *, uint32_t, int *);
    struct Table {
        const char *key;
        Setter set;
        Getter get;
        std::vector<std::string> words;  // by value, from the first value on
        // Value that belongs to words[0]. It is 1 for the network modes and 0 for the other
        // tables.
        int first;
    };
    const Table tables[] = {
        {"wl0_state", Ax_SetWiFiState, Ax_GetWiFiState, {"down", "up", "disabled"}, 0},
        {"wl0_radio_band", Ax_SetWiFiChannelWidth, Ax_GetWiFiChannelWidth,
         {"auto", "standard", "wide", "wide80", "wide160c", "wide160nc"}, 0},
        {"wl0_sideband", Ax_SetWiFiSideBand, Ax_GetWiFiSideBand, {"lower", "upper", "auto"}, 0},
        {"wl0_network_mode", Ax_SetWiFiNetworkMode, Ax_GetWiFiNetworkMode,
         {"11b", "11g", "11a", "11n", "11ac", "11ax", "11b 11g", "11b 11n", "11g 11n", "11b 11g 11n", "11a 11n",
          "11a 11n 11ac", "11a 11n 11ac 11ax", "11b 11g 11n 11ac", "11b 11g 11n 11ax", "mixed", "disabled"},
         1},
    };
    for (const Table &t : tables) {
        SCOPED_TRACE(t.key);
        for (size_t i = 0; i < t.words.size(); ++i) {
            // Position plus first gives the API value: in the network mode table "mixed" sits at
            // index 15, so 15 + 1 = 16, and "disabled" at index 16 gives 17.
            const int value = t.first + static_cast<int>(i);
            EXPECT_EQ(t.set(ctx, 0, value), AX_OK);
            EXPECT_EQ(get(t.key), t.words[i]);
            int read = 777;
            EXPECT_EQ(t.get(ctx, 0, &read), AX_OK);
            EXPECT_EQ(read, value);
        }
        // A stored word outside the table is no error for the getter: it returns AX_OK and reports
        // -1.
        put(t.key, "bogus");
        int read = 777;
        EXPECT_EQ(t.get(ctx, 0, &read), AX_OK);
        EXPECT_EQ(read, -1);
        // Drops the events posted by the successful writes above, so the empty list expected below
        // speaks for the refused writes alone.
        clear_events();
        // One past the last word: 0 + 3 = 3 for the state, 1 + 17 = 18 for the network mode.
        EXPECT_EQ(t.set(ctx, 0, t.first + static_cast<int>(t.words.size())), AX_ERR_INVALID);
        EXPECT_EQ(t.set(ctx, 0, -1), AX_ERR_INVALID);
        // A refused write must leave the key as it was and post nothing.
        EXPECT_EQ(get(t.key), "bogus");
        EXPECT_EQ(events(), Events{});
    }
}

// For radios 4 and 5 the state follows the guest status event. Both settings are put to
// "disabled", which would read as 2, so a 1 or 0 can come from nowhere but the event.
TEST_F(WirelessBasic, GuestStateIsTheLiveEvent) {
    struct Case {
        uint32_t radio;
        const char *event;
        const char *text;
        int status;
        int state;
    };
    // Text other than "up" or "down", the empty text included, is refused with AX_ERR_INVALID and
    // leaves the caller's 777 in place. This differs from the stored setting, where an unknown
    // word reads as -1 with AX_OK.
    const Case cases[] = {
        {4, "wl0_guest_status", "up", AX_OK, 1},       {4, "wl0_guest_status", "down", AX_OK, 0},
        {5, "wl1_guest_status", "up", AX_OK, 1},       {5, "wl1_guest_status", "down", AX_OK, 0},
        {5, "wl1_guest_status", "starting", AX_ERR_INVALID, 777}, {5, "wl1_guest_status", "", AX_ERR_INVALID, 777},
    };
    put("wl0_guest_state", "disabled");
    put("wl1_guest_state", "disabled");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.event) + " = " + c.text);
        put_event(c.event, c.text);
        int state = 777;
        EXPECT_EQ(Ax_GetWiFiState(ctx, c.radio, &state), c.status);
        EXPECT_EQ(state, c.state);
    }
    // A failed event read is reported as AX_ERR_READ, without falling back to the "disabled"
    // setting and without touching the out value.
    fail(PXCTX_OP_GET_EVENT, "wl1_guest_status");
    int state = 777;
    EXPECT_EQ(Ax_GetWiFiState(ctx, 5, &state), AX_ERR_READ);
    EXPECT_EQ(state, 777);
    EXPECT_EQ(Ax_GetWiFiState(ctx, 4, nullptr), AX_ERR_NULL_ARG);

    // The guest access point of the fourth radio has no live state: its setting counts.
    put_event("wl3_guest_status", "up");
    // The event says "up", which would be 1, and the setting says "disabled", which is 2, so the
    // result shows which of them was read.
    put("wl3_guest_state", "disabled");
    EXPECT_EQ(Ax_GetWiFiState(ctx, 6, &state), AX_OK);
    EXPECT_EQ(state, 2);
}

TEST_F(WirelessBasic, FactoryDefaults) {
    put("wl_default_ssid", "Router-1234");
    put("device::default_passphrase", "correct horse");
    char buf[64];
    EXPECT_EQ(Ax_GetWiFiDefaultSSID(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "Router-1234");
    EXPECT_EQ(Ax_GetWiFiDefaultPassphrase(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "correct horse");
    // Six bytes hold five characters and the terminator: "Router-1234" is cut to "Route", and the
    // cut still counts as success.
    char small[6];
    EXPECT_EQ(Ax_GetWiFiDefaultSSID(ctx, small, sizeof small), AX_OK);
    EXPECT_STREQ(small, "Route");
    fail(PXCTX_OP_GET, "device::default_passphrase");
    EXPECT_EQ(Ax_GetWiFiDefaultPassphrase(ctx, buf, sizeof buf), AX_ERR_READ);
}

// The list is split at commas and each known compact word becomes its mode number in the slot of
// its position. The count goes in as the room of the array and comes out as the number of words
// taken.
TEST_F(WirelessBasic, NetworkModesUseTheCompactWords) {
    struct Case {
        const char *list;
        int32_t room;
        std::vector<int> modes;  // the array afterwards; 99 marks a slot left as it was
        int32_t count;
    };
    // An unknown word keeps its slot but writes nothing: "11b,foo,11n" leaves slot 1 at 99 and
    // still counts 3. With room for 4, the fifth word "mixed" is dropped. The spaced form "11b
    // 11g" is no compact word, so slot 0 stays 99 while 11ac and 11ax become 5 and 6.
    const Case cases[] = {
        {"11b,11g,11n,11bgn", 10, {1, 2, 4, 10, 99}, 4},
        {"11b,foo,11n", 10, {1, 99, 4, 99, 99}, 3},
        {"11a,11an,11anac,11anacax,mixed", 4, {3, 11, 12, 13, 99}, 4},
        {"11bg,11bn,11gn,11bgnac,11bgnax", 10, {7, 8, 9, 14, 15}, 5},
        {"11b 11g,11ac,11ax", 10, {99, 5, 6, 99, 99}, 3},
        {"", 10, {99, 99, 99, 99, 99}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        put("wl1_network_modes", c.list);
        std::vector<int> modes(5, 99);
        int32_t count = c.room;
        EXPECT_EQ(Ax_GetWiFiNetworkModes(ctx, 1, modes.data(), &count), AX_OK);
        EXPECT_EQ(modes, c.modes);
        EXPECT_EQ(count, c.count);
    }
    // When the key cannot be read, both the count and the array keep what the caller had in them.
    fail(PXCTX_OP_GET, "wl1_network_modes");
    int modes[2] = {99, 99};
    int32_t count = 2;
    EXPECT_EQ(Ax_GetWiFiNetworkModes(ctx, 1, modes, &count), AX_ERR_READ);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(modes[0], 99);
    EXPECT_EQ(Ax_GetWiFiNetworkModes(ctx, 9, modes, &count), AX_ERR_NULL_ARG);
}

TEST_F(WirelessBasic, DefaultMixedModeIsZeroForAnythingButAMixedWord) {
    // Single standards give 0 here even though the list above knows them: "11n" is 4 there and 0
    // here. The spaced "11b 11g" is also 0, while the compact "11bg" is 7.
    const std::pair<const char *, int> cases[] = {
        {"11an", 11}, {"11bg", 7}, {"11bgnax", 15}, {"mixed", 16}, {"11n", 0}, {"11ax", 0}, {"11b 11g", 0}, {"", 0},
    };
    for (const auto &[word, mode] : cases) {
        SCOPED_TRACE(word);
        put("wl0_default_mixed_mode", word);
        int read = 777;
        EXPECT_EQ(Ax_GetWiFiDefaultMixedMode(ctx, 0, &read), AX_OK);
        EXPECT_EQ(read, mode);
    }
    // The key holds "11an", worth 11, before the read is made to fail, so the 0 that follows comes
    // from the failure and not from the stored word.
    put("wl0_default_mixed_mode", "11an");
    fail(PXCTX_OP_GET, "wl0_default_mixed_mode");
    int read = 777;
    EXPECT_EQ(Ax_GetWiFiDefaultMixedMode(ctx, 0, &read), AX_OK);
    EXPECT_EQ(read, 0);
    // It never fails, not even for an index outside the radio table: that radio has no mixed mode.
    for (uint32_t outside : axtest::kOutsideRadios) {
        read = 777;
        EXPECT_EQ(Ax_GetWiFiDefaultMixedMode(ctx, outside, &read), AX_OK) << outside;
        EXPECT_EQ(read, 0) << outside;
    }
}

// Radios 0 to 2 answer with the number in their own channel key; the three keys differ so that a
// mixed-up radio would show.
TEST_F(WirelessBasic, CurrentChannelIsTheConfiguredChannelOfTheMainRadios) {
    put("wl0_channel", "6");
    put("wl1_channel", "149");
    put("wl2_channel", "36");
    for (uint32_t radio : {0u, 1u, 2u}) {
        int32_t channel = 777;
        EXPECT_EQ(Ax_GetWiFiCurrentChannel(ctx, radio, &channel), AX_OK);
        EXPECT_EQ(channel, radio == 0 ? 6 : radio == 1 ? 149 : 36);
    }
    // The others are never read; they report 0.
    put("wl3_channel", "100");
    put("wl0_guest_channel", "6");
    // The null name makes key reads fail whatever the key, so AX_OK for radios 3 to 6 proves that
    // no key was read for them, although two such keys hold channels.
    fail(PXCTX_OP_GET, nullptr);
    for (uint32_t radio : {3u, 4u, 5u, 6u}) {
        int32_t channel = 777;
        EXPECT_EQ(Ax_GetWiFiCurrentChannel(ctx, radio, &channel), AX_OK) << radio;
        EXPECT_EQ(channel, 0) << radio;
    }
    // The same failure is still in force: radio 1 does read its key, so it reports the error and
    // leaves 777 in place.
    int32_t channel = 777;
    EXPECT_EQ(Ax_GetWiFiCurrentChannel(ctx, 1, &channel), AX_ERR_READ);
    EXPECT_EQ(channel, 777);
    EXPECT_EQ(Ax_GetWiFiCurrentChannel(ctx, 7, &channel), AX_ERR_NULL_ARG);
    EXPECT_EQ(channel, 777);
}

TEST_F(WirelessBasic, ExactChannelComesFromTheDriversCurrentLine) {
    struct Case {
        const char *name;
        std::string output;
        int32_t channel;
    };
    // The channel is taken from the first line with "Current", matched by case. A number too long
    // for a channel is not shortened: "1490" gives 0, not 149. Missing line ends, carriage returns
    // and trailing blanks make no difference. Where no channel can be found the result is 0, still
    // with AX_OK.
    const Case cases[] = {
        {"5 GHz", kIwlistChannels, 149},
        {"2.4 GHz", "ath1  11 channels in total\n  Current Frequency:2.437 GHz (Channel 6)\n", 6},
        {"first Current line",
         "  Current Frequency:5.18 GHz (Channel 36)\n  Current Frequency:5.2 GHz (Channel 40)\n", 36},
        {"no line end", "Current Frequency:5.745 GHz (Channel 149)", 149},
        {"carriage return", "Current Frequency:5.745 GHz (Channel 149)\r\n", 149},
        {"trailing blanks", "Current Frequency:5.745 GHz (Channel 149)  \t\n", 149},
        {"word too long", "Current Frequency:5.745 GHz (Channel 1490)\n", 0},
        {"no number", "Current Frequency:5.745 GHz (Channel x)\n", 0},
        {"no Current line", "ath1  no frequency information.\n", 0},
        {"lower case", "current Frequency:5.745 GHz (Channel 149)\n", 0},
        {"nothing", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake_tool("iwlist", c.output);
        EXPECT_EQ(exact_channel(1), c.channel);
    }
    const auto calls_made = calls("iwlist");
    ASSERT_FALSE(calls_made.empty());
    // The tool gets the interface name first and the word "channel" second, as separate arguments.
    EXPECT_EQ(calls_made.back(), (std::vector<std::string>{"ath1", "channel"}));
}

TEST_F(WirelessBasic, ExactChannelWithoutInterfaceOrDriver) {
    fake_tool("iwlist", kIwlistChannels, 1);  // the exit status does not matter, the output does
    EXPECT_EQ(exact_channel(1), 149);

    // An empty interface name gives channel 0 with AX_OK and does not run the tool: the number of
    // calls stays at the one made above.
    put("wl1_physical_ifname", "");
    EXPECT_EQ(exact_channel(1), 0);
    EXPECT_EQ(calls("iwlist").size(), 1u);

    put("wl1_physical_ifname", "ath1");
    // Fails one read only; the last check of this test reads the same key successfully. On the
    // failed read and on index 9 the channel is set to 0 along with the error.
    fail(PXCTX_OP_GET, "wl1_physical_ifname", 1);
    EXPECT_EQ(exact_channel(1, AX_ERR_READ), 0);
    EXPECT_EQ(exact_channel(9, AX_ERR_NULL_ARG), 0);

    std::remove((bin + "/iwlist").c_str());  // no driver tool at all
    EXPECT_EQ(exact_channel(1), 0);
}

// The driver tools' answers are read until the tool itself ends: what it leaves running holding its output,
// here for a thousand seconds, does not hold the call (the test's own time limit would end it first).
TEST_F(WirelessBasic, DriverAnswersDoNotWaitForWhatTheToolLeavesRunning) {
    // The sleep goes to the background after the answer is printed, so the script ends while its
    // child still holds the output open.
    fake_tool_script("iwlist", "printf 'Current Frequency:5.745 GHz (Channel 149)'\n" + background_sleep());
    EXPECT_EQ(exact_channel(1), 149);
    fake_tool_script("cfg80211tool", "echo 'ath1      get_nss:2'\n" + background_sleep());
    int32_t rate = 0;
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 1, 3, &rate), AX_OK);
    // Two streams at 600 each make 1200 for radio 1 with chip value 3.
    EXPECT_EQ(rate, 1200);
    // Here the tool ends without printing anything, which must come back as a read error instead
    // of a wait for the sleeping child.
    fake_tool_script("cfg80211tool", background_sleep());
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 1, 3, &rate), AX_ERR_READ);
}

TEST_F(WirelessBasic, AutoChannelOnSelectsChannelZero) {
    put("wl1_channel", "149");
    clear_events();
    // Switching the automatic choice on is a write of channel 0, with the same event as any other
    // channel change.
    EXPECT_EQ(Ax_SetWifiAutoChannelStatus(ctx, 1, 1), AX_OK);
    EXPECT_EQ(get("wl1_channel"), "0");
    EXPECT_EQ(events(), Events{"wifi_config_changed"});
}

// Switching off stores the channel the driver reports as current, so the radio stays where the
// automatic choice had put it: key "0" becomes "149".
TEST_F(WirelessBasic, AutoChannelOffKeepsTheChannelInUse) {
    put("wl1_channel", "0");
    fake_tool("iwlist", kIwlistChannels);
    clear_events();
    EXPECT_EQ(Ax_SetWifiAutoChannelStatus(ctx, 1, 0), AX_OK);
    EXPECT_EQ(get("wl1_channel"), "149");
    EXPECT_EQ(events(), Events{"wifi_config_changed"});

    put("wl1_channel", "0");
    // Without a channel from the driver there is nothing to store, so the key stays "0" and no
    // event is posted.
    fake_tool("iwlist", "");
    clear_events();
    EXPECT_EQ(Ax_SetWifiAutoChannelStatus(ctx, 1, 0), AX_ERR_NO_MATCH);
    EXPECT_EQ(get("wl1_channel"), "0");
    EXPECT_EQ(events(), Events{});

    // Outside the radio table: the channel write refuses the index; switching off finds no live channel.
    EXPECT_EQ(Ax_SetWifiAutoChannelStatus(ctx, 7, 1), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_SetWifiAutoChannelStatus(ctx, 7, 0), AX_ERR_NO_MATCH);
    EXPECT_EQ(events(), Events{});
    // The two runs belong to the two switch-offs of radio 1 above.
    EXPECT_EQ(calls("iwlist").size(), 2u);  // never asked about that index
}

// The event's text is handed over unchanged, with no word table in between.
TEST_F(WirelessBasic, ServiceStatesAreTheirEventsText) {
    using Reader = int (*)(PXCTX *, char *, size_t);
    const std::pair<Reader, const char *> readers[] = {
        {Ax_GetAutoChannelStatus, "autochannel-status"},
        {Ax_GetWifiStatus, "wifi-status"},
    };
    for (const auto &[reader, event] : readers) {
        SCOPED_TRACE(event);
        put_event(event, "scanning");
        char buf[32];
        EXPECT_EQ(reader(ctx, buf, sizeof buf), AX_OK);
        EXPECT_STREQ(buf, "scanning");
        // One failure is used up by the next read. The null buffer after it then gives AX_ERR_READ
        // as well, where the other text getters answer AX_ERR_NULL_ARG.
        fail(PXCTX_OP_GET_EVENT, event, 1);
        EXPECT_EQ(reader(ctx, buf, sizeof buf), AX_ERR_READ);
        EXPECT_EQ(reader(ctx, nullptr, 8), AX_ERR_READ);
    }
}

TEST_F(WirelessBasic, AutoChannelStartPostsItsEvent) {
    clear_events();
    EXPECT_EQ(Ax_SetAutoChannelStart(ctx), AX_OK);
    EXPECT_EQ(events(), Events{"autochannel-start"});
    // A post that fails is passed on to the caller as AX_ERR_EVENT.
    fail(PXCTX_OP_SET_EVENT, "autochannel-start", 1);
    EXPECT_EQ(Ax_SetAutoChannelStart(ctx), AX_ERR_EVENT);
}

TEST_F(WirelessBasic, MaxBitRateIsStreamsTimesTheRatePerStream) {
    struct Case {
        uint32_t radio;
        int chip;
        int32_t rate;
    };
    // The faked tool reports two streams, so radio 0 with chip 3 gives 2 x 287 = 574, with chip 2
    // it gives 2 x 150 = 300, and radio 1 with chip 2 gives 2 x 433 = 866. Radios 3, 4 and 6 have
    // no rate per stream and end at 0.
    const Case cases[] = {
        {0, 3, 574}, {0, 2, 300}, {0, 1, 300}, {1, 3, 1200}, {1, 2, 866}, {2, 3, 1200}, {2, -1, 866},
        {3, 3, 0},   {4, 3, 0},   {6, 2, 0},
    };
    // Interface names carry the radio's index, so the recorded arguments show which radio the tool
    // was asked about.
    for (uint32_t radio : axtest::kRadios)
        put(axtest::prefix_of(radio) + "_physical_ifname", "ath" + std::to_string(radio));
    put("wl0_guest_vap", "ath4");
    put("wl1_guest_vap", "ath5");
    fake_tool("cfg80211tool", "ath1      get_nss:2\n");
    for (const Case &c : cases) {
        SCOPED_TRACE("radio " + std::to_string(c.radio) + ", chip " + std::to_string(c.chip));
        int32_t rate = 777;
        EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, c.radio, c.chip, &rate), AX_OK);
        EXPECT_EQ(rate, c.rate);
        // Checked for the radios with rate 0 too: the tool is asked before the rate is worked out.
        EXPECT_EQ(calls("cfg80211tool").back(), (std::vector<std::string>{"ath" + std::to_string(c.radio), "get_nss"}));
    }
}

TEST_F(WirelessBasic, MaxBitRateFailures) {
    int32_t rate = 777;
    // An empty answer is a read error, and the rate is set to 0 instead of keeping 777.
    fake_tool("cfg80211tool", "");
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 1, 3, &rate), AX_ERR_READ);
    EXPECT_EQ(rate, 0);

    // A product too large for the 32-bit result is held at INT32_MAX and does not wrap around.
    fake_tool("cfg80211tool", "ath1      get_nss:99999999999999\n");
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 1, 3, &rate), AX_OK);
    EXPECT_EQ(rate, INT32_MAX);

    std::remove((bin + "/cfg80211tool").c_str());
    rate = 777;
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 1, 3, &rate), AX_ERR_SYSTEM);
    EXPECT_EQ(rate, 0);

    // With no interface name the call succeeds with 0 although the tool has just been removed, so
    // the name is looked at before anything is started.
    put("wl1_physical_ifname", "");
    rate = 777;
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 1, 3, &rate), AX_OK);
    EXPECT_EQ(rate, 0);
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 7, 3, &rate), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 1, 3, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WirelessBasic, CurrentBandwidthFromTheDriversMode) {
    // The width in the mode's name decides: 160 gives 4, 80 gives 3, 40 gives 2, 20 gives 1 and no
    // width gives 0. "80_80 or 160" counts as 160. A colon is not needed, and a second line is
    // ignored: 11B followed by 11AHE80 stays 0.
    const std::pair<const char *, int> cases[] = {
        {"ath1      get_mode:11AHE160\n", 4},
        {"ath1      get_mode:11AHE80_80 or 160\n", 4},
        {"ath1      get_mode:11ACVHT80\n", 3},
        {"ath1      get_mode:11NAHT40PLUS\n", 2},
        {"ath1      get_mode:11NGHT20\n", 1},
        {"ath1      get_mode:11B\n", 0},
        {"get_mode 11AHE80 without colon\n", 3},
        {"ath1      get_mode:11B\nath1      get_mode:11AHE80\n", 0},
    };
    for (const auto &[output, width] : cases) {
        SCOPED_TRACE(output);
        fake_tool("cfg80211tool", output);
        int read = 777;
        EXPECT_EQ(Ax_GetCurrentChannelBandwidth(ctx, 1, &read), AX_OK);
        EXPECT_EQ(read, width);
    }
    EXPECT_EQ(calls("cfg80211tool").back(), (std::vector<std::string>{"ath1", "get_mode"}));

    int read = 777;
    // An empty answer and a tool that cannot be started have different statuses, yet both leave
    // the width at 0.
    fake_tool("cfg80211tool", "");
    EXPECT_EQ(Ax_GetCurrentChannelBandwidth(ctx, 1, &read), AX_ERR_READ);
    EXPECT_EQ(read, 0);
    std::remove((bin + "/cfg80211tool").c_str());
    EXPECT_EQ(Ax_GetCurrentChannelBandwidth(ctx, 1, &read), AX_ERR_SYSTEM);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(Ax_GetCurrentChannelBandwidth(ctx, 9, &read), AX_ERR_NULL_ARG);
}

TEST_F(WirelessBasic, InterfaceNamesNeverReachAShell) {
    // The name holds a command separator and a variable. A shell would split it and run touch, so
    // touch is faked too and would leave a record.
    const std::string hostile = "wl0;touch $AX_SYSROOT/pwned";
    put("wl0_physical_ifname", hostile);
    fake_tool("touch");
    fake_tool("iwlist", kIwlistChannels);
    fake_tool("cfg80211tool", "ath0      get_nss:2\n");

    int32_t value = 0;
    int width = 0;
    EXPECT_EQ(Ax_GetWiFiEXACTCurrentChannel(ctx, 0, &value), AX_OK);
    EXPECT_EQ(Ax_GetWiFiMaxBitRate(ctx, 0, 3, &value), AX_OK);
    EXPECT_EQ(Ax_GetCurrentChannelBandwidth(ctx, 0, &width), AX_OK);

    // The whole name arrives as one unexpanded argument in all three calls, and neither trace of a
    // touch exists.
    EXPECT_EQ(calls("iwlist"), (std::vector<std::vector<std::string>>{{hostile, "channel"}}));
    EXPECT_EQ(calls("cfg80211tool"),
              (std::vector<std::vector<std::string>>{{hostile, "get_nss"}, {hostile, "get_mode"}}));
    EXPECT_TRUE(calls("touch").empty());
    EXPECT_FALSE(exists("/pwned"));
}

// A null destination is refused even where the radio index is valid. Radio 4 is tried as well
// because its SSID settings use keys of their own.
TEST_F(WirelessBasic, NullOutValuesAreRefused) {
    int32_t *no_int = nullptr;
    int *no_enum = nullptr;
    EXPECT_EQ(Ax_GetWiFiSSID(ctx, 0, nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiSSID(ctx, 4, nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_SetWiFiSSID(ctx, 0, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiSSIDBroadcast(ctx, 4, no_int), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiState(ctx, 0, no_enum), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiChannel(ctx, 0, no_int), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiChannelWidth(ctx, 0, no_enum), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiDefaultMixedMode(ctx, 0, no_enum), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiCurrentChannel(ctx, 0, no_int), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiEXACTCurrentChannel(ctx, 0, no_int), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetCurrentChannelBandwidth(ctx, 0, no_enum), AX_ERR_NULL_ARG);
    // A size of 0 does not make the null buffer acceptable.
    EXPECT_EQ(Ax_GetWiFiDescription(ctx, 0, nullptr, 0), AX_ERR_NULL_ARG);
}

}  // namespace
