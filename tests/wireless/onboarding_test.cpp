/*
 * Drives the onboarding accessors of the Ax_ API against a test store and checks status, output
 * value, stored settings and posted events together. The fixture seeds the numbered device list
 * and reads it back; each test then runs a table of cases, mostly with failures injected per
 * operation and key. Because cases in a test share one context, they reset leftover entries,
 * recorded events and injected failures themselves, and the order of those resets matters. The
 * list tests rest on one layout: a count setting plus entries numbered from 1, where an entry
 * beyond the count does not belong to the list.
 */
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::reads;
using axtest::Sample;
using axtest::Source;
using axtest::writes;

// Expected from both steering setters; the onboarding flags in the same table expect no event at
// all.
const Events kSteeringRestart = {"kaleth-restart"};
const char *const kCount = "smart_connect::preauth_device_count";
// The event carries no value, so the expected record is the bare name, without the tab that
// separates name and value elsewhere.
const Events kListChanged = {"preauth_devices_changed"};

// Numbers start at 1: device_key(3) gives "smart_connect::preauth_device_3".
std::string device_key(int n) { return "smart_connect::preauth_device_" + std::to_string(n); }

// An accessor of an event that its setter posts with the value.
Accessor event_text(std::string function, const char *event, int (*set)(PXCTX *, const char *),
                    int (*get)(PXCTX *, char *, size_t)) {
    // The expected post is the event name, a tab and the value. The source is switched afterwards
    // because the value is kept as an event here, not as a setting.
    Accessor a = axtest::global_text(std::move(function), event, set, get, {std::string(event) + "\tHome 5G"});
    a.source = Source::event;
    return a;
}

// Fixture that translates between vectors counted from 0 and list entries counted from 1, so the
// tests can state whole lists.
class Onboarding : public axtest::AccessorEnv {
protected:
    // The list as the store holds it: the count, then entry n at n - 1.
    void put_list(const std::string &count, const std::vector<std::string> &devices) {
        // The count is free text and need not match the vector, which lets a test store "many",
        // "-3" or a count far above the entries present.
        put(kCount, count);
        // Writes just the entries given; higher ones from an earlier call stay, so a test that
        // cares must unset them first.
        for (std::size_t n = 1; n <= devices.size(); ++n) put(device_key(static_cast<int>(n)), devices[n - 1]);
    }
    // The devices Ax_GetPreauthorizedDevices gives with room for `room`, and its status and count.
    std::vector<std::string> devices(int32_t room, int &status, int32_t &count) {
        // At least one slot exists even for a room of 0 or -1: the call still gets a real array,
        // and a negative room never becomes a huge vector size.
        std::vector<AxPreauthorizedDevice> slots(static_cast<std::size_t>(room > 0 ? room : 1));
        // The marker tells a slot the call never wrote from one it wrote as empty.
        for (AxPreauthorizedDevice &slot : slots) std::snprintf(slot.device, sizeof slot.device, "untouched");
        count = room;
        // count goes in as the room and comes back as whatever the call leaves there; callers
        // check it separately from the slots.
        status = Ax_GetPreauthorizedDevices(ctx, slots.data(), &count);
        std::vector<std::string> out;
        // Collects up to the first slot still holding the marker, not up to the returned count, so
        // a failed read that had already filled some slots shows them. A device named "untouched"
        // would end the list early.
        for (int32_t i = 0; i < room && slots[i].device != std::string("untouched"); ++i)
            out.emplace_back(slots[i].device);
        return out;
    }
};

TEST_F(Onboarding, SettingAndEventAccessorsThroughTheHarness) {
    // Read only, hence the empty setter. The word "running" has to read as 1 and "stopped" as 0,
    // and a failed event read has to surface as AX_ERR_READ.
    Accessor bt_status{"BluetoothAutoOnboardingStatus", "bt_auto_onboard::status", {}, "running", {},
                       reads(Ax_GetBluetoothAutoOnboardingStatus), "1", Sample{"0", "stopped"}};
    bt_status.source = Source::event;
    bt_status.read_failure = AX_ERR_READ;
    Accessor internet{"ICCInternetState", "icc_internet_state", {}, "", {}, reads(Ax_GetICCInternetState),
                      std::to_string(AX_ICC_INTERNET_STATE_DOWN), Sample{"0", "up"}};
    internet.source = Source::event;
    internet.read_failure = AX_ERR_READ;
    // The samples 7 and -2 both pair with a reading of 1, so a stored flag counts as set when it
    // is nonzero, not only when it equals 1.
    const std::vector<Accessor> rows = {
        {"NodeSteeringEnabled", "kaleth::node_steer_enabled", writes(Ax_SetNodeSteeringEnabled, 0), "0",
         kSteeringRestart, reads(Ax_GetNodeSteeringEnabled), "0", Sample{"1", "7"}},
        {"ClientSteeringEnabled", "kaleth::client_steer_enabled", writes(Ax_SetClientSteeringEnabled, 1), "1",
         kSteeringRestart, reads(Ax_GetClientSteeringEnabled), "1", Sample{"0", "0"}},
        {"BluetoothAutoOnboardingEnabled", "auto_onboarding::bt_enabled",
         writes(Ax_SetBluetoothAutoOnboardingEnabled, 1), "1", {}, reads(Ax_GetBluetoothAutoOnboardingEnabled), "1",
         Sample{"1", "-2"}},
        {"WiredAutoOnboardingEnabled", "auto_onboarding::wired_enabled", writes(Ax_SetWiredAutoOnboardingEnabled, 0),
         "0", {}, reads(Ax_GetWiredAutoOnboardingEnabled), "0", Sample{"1", "1"}},
        axtest::global_text("SubscriberFilePrefix", "subscriber::file_prefix", nullptr, Ax_GetSubscriberFilePrefix,
                            {}),
        event_text("OnboardWiFiPreauthErrorInfo", "onboard_wifi_preauth-errinfo", Ax_SetOnboardWiFiPreauthErrorInfo,
                   Ax_GetOnboardWiFiPreauthErrorInfo),
        event_text("OnboardWiFiPreauthTimestamp", "onboard_wifi_preauth-timestamp",
                   Ax_SetOnboardWiFiPreauthTimestamp, Ax_GetOnboardWiFiPreauthTimestamp),
        event_text("OnboardWiFiPreauthStatus", "onboard_wifi_preauth-status", Ax_SetOnboardWiFiPreauthStatus,
                   Ax_GetOnboardWiFiPreauthStatus),
        bt_status,
        internet,
    };
    check_global(rows);
}

// Both getters see the same word in each case, so a word that belongs to one also proves that the
// other does not accept it.
TEST_F(Onboarding, StateWordsMapOnlyWhenWholeAndLeaveTheirOutValueWhenUnreadable) {
    struct Case {
        const char *word;
        int state;
        bool running;
    };
    // 42 characters that begin with "up": a getter that compared a cut copy, a prefix or a trimmed
    // text would wrongly report the up state.
    const std::string long_up = "up" + std::string(40, ' ');
    // An empty word means down, while an unrecognized one gives -1. Case and trailing blanks
    // count: "Up" and "running " match nothing.
    const Case cases[] = {
        {"up", AX_ICC_INTERNET_STATE_UP, false},
        {"down", AX_ICC_INTERNET_STATE_DOWN, false},
        {"", AX_ICC_INTERNET_STATE_DOWN, false},
        {"unknown", -1, false},
        {"Up", -1, false},
        {long_up.c_str(), -1, false},
        {"running", -1, true},
        {"running ", -1, false},
        {"Running", -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.word + "'");
        put_event("icc_internet_state", c.word);
        put_event("bt_auto_onboard::status", c.word);
        // 777 is not an expected state, and running starts as the opposite of the expected answer,
        // so a getter that returns AX_OK without writing fails the check.
        int state = 777;
        bool running = !c.running;
        EXPECT_EQ(Ax_GetICCInternetState(ctx, &state), AX_OK);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(Ax_GetBluetoothAutoOnboardingStatus(ctx, &running), AX_OK);
        EXPECT_EQ(running, c.running);
    }
    // No key is named, and both getters below are expected to fail although they read different
    // events.
    fail(PXCTX_OP_GET_EVENT, nullptr);
    int state = 777;
    bool running = true;
    EXPECT_EQ(Ax_GetICCInternetState(ctx, &state), AX_ERR_READ);
    EXPECT_EQ(Ax_GetBluetoothAutoOnboardingStatus(ctx, &running), AX_ERR_READ);
    // On a failed read the caller's variables keep their earlier values, unlike an unknown word,
    // which does overwrite the state with -1.
    EXPECT_EQ(state, 777);
    EXPECT_TRUE(running);
    EXPECT_EQ(Ax_GetICCInternetState(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetBluetoothAutoOnboardingStatus(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Onboarding, RequestsArePostedEveryTime) {
    struct Case {
        const char *what;
        std::function<int()> call;
        Events posted;
    };
    // Each request is paired with the exact post of one call; the interface name travels as the
    // value after the tab.
    const std::vector<Case> cases = {
        {"bluetooth onboarding", [&] { return Ax_StartBluetoothAutoOnboarding(ctx); }, {"bt_auto_onboard::start"}},
        {"site survey", [&] { return Ax_SetWiFiClientSiteSurvey(ctx, "wl1"); }, {"wifi_client_site_survey\twl1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_events();
        EXPECT_EQ(c.call(), AX_OK);
        EXPECT_EQ(c.call(), AX_OK);
        // Two calls must leave two identical posts. Suppressing the second as unchanged would lose
        // a repeated request.
        Events twice = c.posted;
        twice.insert(twice.end(), c.posted.begin(), c.posted.end());
        EXPECT_EQ(events(), twice);
        // With event posting refused, the request has to return AX_ERR_EVENT, since the post is
        // all it does.
        fail(PXCTX_OP_SET_EVENT, nullptr);
        clear_events();
        EXPECT_EQ(c.call(), AX_ERR_EVENT);
        EXPECT_EQ(events(), Events{});
        // Injected failures outlast the call, so without this the next request would fail its
        // first AX_OK check.
        PXCTX_TestClearFailures();
    }
}

TEST_F(Onboarding, BackhaulRefreshErrorIsTheEventOfTheWholeNodeName) {
    const std::string longest(39, 'n');  // "backhaul::refresh_error_" and 39 characters fill 63
    put_event("backhaul::refresh_error_node-7", "timeout");
    put_event("backhaul::refresh_error_" + longest, "no route");
    char buf[32] = "untouched";
    // The node name is appended to a fixed prefix to form the event name, so each node has an
    // event of its own.
    EXPECT_EQ(Ax_GetSlaveBackhaulRefreshError(ctx, "node-7", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "timeout");
    EXPECT_EQ(Ax_GetSlaveBackhaulRefreshError(ctx, longest.c_str(), buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "no route");
    // Cut to fit, the name would be the other node's.
    std::snprintf(buf, sizeof buf, "untouched");
    EXPECT_EQ(Ax_GetSlaveBackhaulRefreshError(ctx, (longest + "n").c_str(), buf, sizeof buf), AX_ERR_INVALID);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(Ax_GetSlaveBackhaulRefreshError(ctx, nullptr, buf, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetSlaveBackhaulRefreshError(ctx, "node-7", nullptr, 16), AX_ERR_NULL_ARG);
    fail(PXCTX_OP_GET_EVENT, "backhaul::refresh_error_node-7");
    // This getter reports a failed event read as AX_ERR_EVENT_READ, whereas the state getters
    // above give AX_ERR_READ. The buffer must still hold the text put there before.
    EXPECT_EQ(Ax_GetSlaveBackhaulRefreshError(ctx, "node-7", buf, sizeof buf), AX_ERR_EVENT_READ);
    EXPECT_STREQ(buf, "untouched");
}

TEST_F(Onboarding, AddingAppendsANewDeviceAndTellsTheServiceOnceItIsCounted) {
    struct Case {
        const char *what;
        const char *count;                // nullptr: absent
        std::vector<std::string> stored;  // entries 1, 2, ...
        const char *device;
        int status;
        const char *count_after;
        int written;  // the entry that holds the device afterwards; 0 none
        Events posted;
    };
    const std::string longest(63, 'd');
    const std::string too_long = longest + "d";
    // Example: with count 2, node-3 goes to entry 3 and the count becomes 3. A device already
    // listed returns AX_OK without a write or event. Negative or non-numeric counts act as 0, so
    // the device lands in entry 1. At 1000 the list is full, and 2147483647 is refused the same
    // way, before adding 1 could overflow.
    const Case cases[] = {
        {"absent count", nullptr, {}, "aa:bb:cc:00:11:22", AX_OK, "1", 1, kListChanged},
        {"empty list", "0", {}, "aa:bb:cc:00:11:22", AX_OK, "1", 1, kListChanged},
        {"end of the list", "2", {"node-1", "node-2"}, "node-3", AX_OK, "3", 3, kListChanged},
        {"already entry 2", "3", {"node-1", "node-2", "node-3"}, "node-2", AX_OK, "3", 2, {}},
        {"found by its whole text", "1", {"node-10"}, "node-1", AX_OK, "2", 2, kListChanged},
        // The entry left by an add whose count was refused: the device is still told of once.
        {"left over entry", "1", {"node-1", "node-3"}, "node-3", AX_OK, "2", 2, kListChanged},
        {"negative count", "-3", {}, "node-1", AX_OK, "1", 1, kListChanged},
        {"count not a number", "many", {}, "node-1", AX_OK, "1", 1, kListChanged},
        {"63 characters", "0", {}, longest.c_str(), AX_OK, "1", 1, kListChanged},
        {"64 characters", "0", {}, too_long.c_str(), AX_ERR_INVALID, "0", 0, {}},
        {"empty device", "0", {}, "", AX_ERR_INVALID, "0", 0, {}},
        {"full list", "1000", {}, "node-1", AX_ERR_RANGE, "1000", 0, {}},
        {"count beyond the bound", "2147483647", {}, "node-1", AX_ERR_RANGE, "2147483647", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what earlier cases wrote, since put_list never removes entries. The highest entry
        // in use is 3, so four are enough.
        for (int n = 1; n <= 4; ++n) PXCTX_Unset(ctx, nullptr, device_key(n).c_str(), nullptr);
        if (c.count)
            put_list(c.count, c.stored);
        else {
            PXCTX_Unset(ctx, "smart_connect", "preauth_device_count", nullptr);
            for (std::size_t n = 1; n <= c.stored.size(); ++n) put(device_key(static_cast<int>(n)), c.stored[n - 1]);
        }
        // Comes after seeding, so that the record compared below holds just what the add itself
        // posts.
        clear_events();
        clear_logs();
        EXPECT_EQ(Ax_AddPreauthorizedDevice(ctx, c.device), c.status);
        // Checked in every case, refused ones included: a rejected device must leave the count
        // exactly as stored.
        EXPECT_EQ(get(kCount), c.count_after);
        if (c.written) {
            EXPECT_EQ(get(device_key(c.written)), c.device);
        }
        EXPECT_EQ(events(), c.posted);
    }
    // The service reads the list when told: by then it counts the new device.
    put_list("1", {"node-1"});
    clear_logs();
    ASSERT_EQ(Ax_AddPreauthorizedDevice(ctx, "node-2"), AX_OK);
    std::vector<std::string> order;
    for (const axtest::LogLine &line : logs()) order.push_back(line.text);
    // The entry is written before the count, so a counted entry is never missing its device, and
    // the event comes last. The exact match also rules out any additional log line from the add.
    const std::vector<std::string> expected = {
        "set_setting: smart_connect::preauth_device_2 = node-2",
        "set_setting: smart_connect::preauth_device_count = 2",
        "set_sysevent: preauth_devices_changed = (null)",
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Ax_AddPreauthorizedDevice(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Onboarding, AddingStopsAtTheFirstFailureAndNeverAddsWhatItCouldNotCompare) {
    struct Case {
        PXCTX_TestOp op;
        std::string key;
        int status;
        // The count text after the call. Together with entry_3 it shows how far the add got before
        // it stopped.
        const char *count_after;
        const char *entry_3;  // afterwards
        Events posted;
    };
    // The cases follow the steps of an add: read count, compare entries, write entry, write count,
    // post. A failure at any step but the last returns an error and leaves the count at 2; a
    // failed post still returns AX_OK.
    const Case cases[] = {
        {PXCTX_OP_GET, kCount, AX_ERR_READ, "2", "", {}},
        // Entry 2 might be the device: it is not added a second time.
        {PXCTX_OP_GET, device_key(2), AX_ERR_READ, "2", "", {}},
        {PXCTX_OP_SET, device_key(3), AX_ERR_WRITE, "2", "", {}},
        // The entry stays uncounted, and the next add overwrites it.
        {PXCTX_OP_SET, kCount, AX_ERR_WRITE, "2", "node-3", {}},
        // The device is in the list; only the service has not heard of it.
        {PXCTX_OP_SET_EVENT, "preauth_devices_changed", AX_OK, "3", "node-3", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The failed count write leaves node-3 in entry 3, which would otherwise be seen by the
        // next case.
        PXCTX_Unset(ctx, nullptr, device_key(3).c_str(), nullptr);
        put_list("2", {"node-1", "node-2"});
        // Armed after the list is stored, because seeding writes the same count key that one case
        // makes unwritable.
        fail(c.op, c.key.c_str());
        clear_events();
        EXPECT_EQ(Ax_AddPreauthorizedDevice(ctx, "node-3"), c.status);
        // Lifted before the checks, which read the count and entry 3 through the same store.
        PXCTX_TestClearFailures();
        EXPECT_EQ(get(kCount), c.count_after);
        EXPECT_EQ(get(device_key(3)), c.entry_3);
        EXPECT_EQ(events(), c.posted);
    }
    put_list("2", {"node-1", "node-2"});
    // An uncounted entry holding another device: with count 2 it is outside the list, so the add
    // overwrites it instead of skipping to entry 4.
    put(device_key(3), "node-9");
    clear_events();
    EXPECT_EQ(Ax_AddPreauthorizedDevice(ctx, "node-3"), AX_OK);
    EXPECT_EQ(get(device_key(3)), "node-3");
    EXPECT_EQ(events(), kListChanged);
}

TEST_F(Onboarding, DevicesAreReadInListOrderUpToTheRoomGiven) {
    const std::string overlong(70, 'x');
    put_list("5", {"node-1", "node-2", "node-3", overlong, "node-5"});
    struct Case {
        int32_t room;
        std::vector<std::string> read;
    };
    // Room 3 cuts the list of five short, and room 8 returns all five. The 70-character entry is
    // cut to 63, which leaves space for the terminator. Room 0 or -1 is no error and yields
    // nothing.
    const Case cases[] = {
        {3, {"node-1", "node-2", "node-3"}},
        {8, {"node-1", "node-2", "node-3", overlong.substr(0, 63), "node-5"}},
        {0, {}},
        {-1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.room);
        int status = 0;
        int32_t count = 0;
        EXPECT_EQ(devices(c.room, status, count), c.read);
        EXPECT_EQ(status, AX_OK);
        // The count comes back as the number of devices given, so -1 has to turn into 0.
        EXPECT_EQ(count, static_cast<int32_t>(c.read.size()));
    }
    struct Stored {
        const char *count;  // nullptr: absent
        int32_t read;
    };
    // An absent, empty or negative count reads as an empty list. With 2147483647 the room is the
    // limit, so the result is 8 although just five entries are stored.
    for (const Stored &s : {Stored{nullptr, 0}, Stored{"", 0}, Stored{"-2", 0}, Stored{"2", 2},
                            Stored{"2147483647", 8}}) {
        SCOPED_TRACE(s.count ? s.count : "absent");
        if (s.count)
            put(kCount, s.count);
        else
            PXCTX_Unset(ctx, "smart_connect", "preauth_device_count", nullptr);
        int status = 0;
        int32_t count = 0;
        devices(8, status, count);
        EXPECT_EQ(status, AX_OK);
        EXPECT_EQ(count, s.read);
    }
    // The loop above left a huge count behind; the failure cases need the real five again.
    put(kCount, "5");
    // A failed read leaves the count; the devices before it are stored, and the slot it failed on is empty.
    for (const std::string &unreadable : {std::string(kCount), device_key(2)}) {
        SCOPED_TRACE(unreadable);
        fail(PXCTX_OP_GET, unreadable.c_str());
        int status = 0;
        int32_t count = 0;
        const std::vector<std::string> read = devices(8, status, count);
        EXPECT_EQ(status, AX_ERR_READ);
        EXPECT_EQ(count, 8);
        const std::vector<std::string> stored = {"node-1", ""};
        // If the count is unreadable, no slot is touched. If entry 2 is, slot 1 holds node-1, slot
        // 2 is empty, and slot 3 still has the marker, which ends the collected list.
        EXPECT_EQ(read, unreadable == kCount ? std::vector<std::string>{} : stored);
        PXCTX_TestClearFailures();
    }
    AxPreauthorizedDevice one;
    int32_t room = 1;
    EXPECT_EQ(Ax_GetPreauthorizedDevices(ctx, nullptr, &room), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetPreauthorizedDevices(ctx, &one, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Onboarding, ErrorInfoOfADeviceIsTheEventOfItsPlaceInTheList) {
    const std::string overlong(70, 'x');
    put_list("3", {"node-1", "node-2", overlong});
    clear_events();
    // node-2 is the second entry, so its event name ends in 2. The device text itself does not
    // appear in the post.
    EXPECT_EQ(Ax_SetOnboardPreauthDeviceErrorInfo(ctx, "node-2", "auth failed"), AX_OK);
    EXPECT_EQ(events(), Events{"onboard_preauth_device-errinfo_2\tauth failed"});
    char buf[32] = "untouched";
    EXPECT_EQ(Ax_GetOnboardPreauthDeviceErrorInfo(ctx, "node-2", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "auth failed");

    struct Case {
        const char *what;
        std::string device;
        int set_status;  // posting nothing
        int get_status;  // leaving the buffer
    };
    // For an unlisted device the two calls differ: the setter returns AX_OK and posts nothing,
    // while the getter returns AX_ERR_RANGE. A device that is empty or too long is refused by
    // both.
    const Case cases[] = {
        {"not in the list", "node-4", AX_OK, AX_ERR_RANGE},
        // Cut to the 63 characters of its entry, the stored device would be taken for another.
        {"the 63 characters an overlong entry starts with", overlong.substr(0, 63), AX_OK, AX_ERR_RANGE},
        {"longer than a device", overlong, AX_ERR_INVALID, AX_ERR_INVALID},
        {"empty", "", AX_ERR_INVALID, AX_ERR_INVALID},
    };
    // Bait for wrong lookups: a miss treated as place 0, or the cut text matched to place 3, would
    // put one of these texts in the buffer.
    put_event("onboard_preauth_device-errinfo_0", "no device's");
    put_event("onboard_preauth_device-errinfo_3", "the overlong one's");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_events();
        EXPECT_EQ(Ax_SetOnboardPreauthDeviceErrorInfo(ctx, c.device.c_str(), "auth failed"), c.set_status);
        EXPECT_EQ(events(), Events{});
        std::snprintf(buf, sizeof buf, "untouched");
        EXPECT_EQ(Ax_GetOnboardPreauthDeviceErrorInfo(ctx, c.device.c_str(), buf, sizeof buf), c.get_status);
        EXPECT_STREQ(buf, "untouched");
    }

    struct Failure {
        PXCTX_TestOp op;
        std::string key;
        int set_status;
        int get_status;
    };
    // The lookup goes through entry 1 before reaching node-2 in entry 2, so an unreadable entry 1
    // stops both calls. The event failures each hit one direction: a refused post fails the setter
    // alone, a refused event read the getter alone.
    const Failure failures[] = {
        {PXCTX_OP_GET, kCount, AX_ERR_READ, AX_ERR_READ},
        {PXCTX_OP_GET, device_key(1), AX_ERR_READ, AX_ERR_READ},
        {PXCTX_OP_SET_EVENT, "onboard_preauth_device-errinfo_2", AX_ERR_EVENT, AX_OK},
        {PXCTX_OP_GET_EVENT, "onboard_preauth_device-errinfo_2", AX_OK, AX_ERR_READ},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.key);
        fail(f.op, f.key.c_str());
        clear_events();
        EXPECT_EQ(Ax_SetOnboardPreauthDeviceErrorInfo(ctx, "node-2", "auth failed"), f.set_status);
        // A post is expected exactly when the setter reports AX_OK; for the listed node-2, success
        // without a post would be wrong.
        EXPECT_EQ(events(), f.set_status == AX_OK ? Events{"onboard_preauth_device-errinfo_2\tauth failed"} : Events{});
        EXPECT_EQ(Ax_GetOnboardPreauthDeviceErrorInfo(ctx, "node-2", buf, sizeof buf), f.get_status);
        PXCTX_TestClearFailures();
    }
    EXPECT_EQ(Ax_SetOnboardPreauthDeviceErrorInfo(ctx, nullptr, "x"), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetOnboardPreauthDeviceErrorInfo(ctx, nullptr, buf, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetOnboardPreauthDeviceErrorInfo(ctx, "node-2", nullptr, 16), AX_ERR_NULL_ARG);
    // A size of 0 is answered like a missing buffer, with AX_ERR_NULL_ARG, as there is no space
    // even for a terminator.
    EXPECT_EQ(Ax_GetOnboardPreauthDeviceErrorInfo(ctx, "node-2", buf, 0), AX_ERR_NULL_ARG);
}

}  // namespace
