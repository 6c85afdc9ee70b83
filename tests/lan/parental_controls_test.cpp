// Parental controls: the switch and limits, the policy accessors, and every way a policy or one of its lists
// is cleared, in order and with the events of the removals that changed the store.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::Keys;
using axtest::per_record;
using axtest::reads;
using axtest::record_key;

// "guardian-configured" and its fan-out ("ctf_enable" is absent on a fresh store).
const Events kGuardian = {"guardian-configured", "fastpath-restart", "firewall-restart"};

// The order is part of the rule: it is the order in which a cleared policy loses its weekday keys,
// and time_blocks indexes this table with the AX_DAY_ constants, so an entry moved here breaks
// both.
const char *const kDays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

// An accessor of item or weekday Arg of a policy, in the shape of a plain per-record accessor.
template <auto Fn, auto Arg>
constexpr auto at = [](PXCTX *c, uint32_t policy, auto... rest) { return Fn(c, policy, Arg, rest...); };

// Removing a policy whose lists hold two items each, in order; "-" marks a removal that posts nothing.
// Every "%" is the policy number.
Keys policy_removal(const std::string &ns = "pcp_%", const std::string &list_key = "parental_control_policy_%") {
    // These entries are compared in order with the log of removals, so they must follow the
    // library's own sequence. The policy's alias carries the mark because its setter posts nothing
    // either, as its row in policy_rows shows.
    Keys keys = {ns + "::status", ns + "::name", "-" + ns + "::alias", ns + "::number"};
    // Each list gives up its items before its count, and one list is finished before the next:
    // blocked_device_1, blocked_device_2, blocked_device_count, then blocked_url_1 and so on.
    for (const char *list : {"blocked_device", "blocked_url", "blocked_port"}) {
        for (const char *k : {"1", "2"}) keys.push_back(ns + "::" + list + "_" + k);
        keys.push_back(ns + "::" + list + "_count");
    }
    for (const char *day : kDays) keys.push_back(ns + "::" + day + "_time_blocks");
    // The item number is the outer loop here, so all four fields of schedule 1 go before the first
    // field of schedule 2.
    for (const char *k : {"1", "2"})
        for (const char *field : {"alias", "day", "starttime", "duration"})
            keys.push_back("-" + ns + "::schedule_" + field + "_" + k);
    keys.push_back("-" + ns + "::schedule_added_count");
    // The instance key goes last, since it is what leads to the namespace. In all there are 30
    // entries, 20 of them unmarked, so removing a fully stored policy posts 20 times the three
    // kGuardian events.
    keys.push_back(list_key);
    return keys;
}

// Strips the one leading mark that policy_removal adds, giving the key as it is in the store. An
// entry without the mark comes back as it is.
std::string unmarked(const std::string &entry) { return entry.starts_with('-') ? entry.substr(1) : entry; }

// Adds whole-policy setup and expectation to the accessor environment. fill and expect both work
// from the entries of policy, so what a test stores and what it expects to see removed cannot
// drift apart.
class ParentalControls : public axtest::AccessorEnv {
protected:
    // Stores policy n under namespace ns with every field, two items in each list.
    void fill(uint32_t n, const std::string &ns) {
        // Going through the removal list stores every key that a clear is expected to remove, so a
        // field added to policy_removal is filled here as well.
        for (const std::string &entry : policy(n, ns)) {
            const std::string key = unmarked(entry);
            // The order of the tests matters. Keys ending in "_count" get "2", matching the two
            // items per list; the one key without "::" is the instance key and must hold the
            // namespace; any other field gets a plain "v". For policy 2 under "pcp_9",
            // parental_control_policy_2 holds "pcp_9" and pcp_9::blocked_url_count holds "2".
            put(key, key.ends_with("_count") ? "2" : key.find("::") == std::string::npos ? ns : "v");
        }
    }

    // The removals of entries, in order, and what those that will change the store post; logs and events
    // are cleared for the call that follows.
    std::pair<Keys, Events> expect(const Keys &entries) {
        // Call this after the last put and before the call under test: has looks at the store as
        // it is now, and once the keys are removed no events would be expected.
        Keys keys;
        Events posted;
        for (const std::string &entry : entries) {
            keys.push_back(unmarked(entry));
            // An absent key stays in the expected removals but adds no events, because only a
            // removal that changes the store posts. A marked entry adds none even when its key is
            // present.
            if (!entry.starts_with('-') && has(keys.back()))
                posted.insert(posted.end(), kGuardian.begin(), kGuardian.end());
        }
        clear_logs();
        clear_events();
        return {keys, posted};
    }

    // The namespace and the policy number are given apart because they need not agree: policy(2,
    // "pcp_9") lists pcp_9:: fields but ends with parental_control_policy_2.
    static Keys policy(uint32_t n, const std::string &ns) {
        return policy_removal(ns, "parental_control_policy_" + std::to_string(n));
    }
};

// ---- Accessors

std::vector<Accessor> global_rows() {
    // Binds the value to store and drops the record number, which the row's setter shape requires
    // but a global setting has no use for.
    const auto enabled = [](uint32_t value) {
        return [value](PXCTX *c, uint32_t) { return Ax_SetParentalControlsEnabled(c, value); };
    };
    // The number is stored as given and read back as a flag: 4000000000 is kept in full, above the
    // signed 32-bit range, and still reads as 1. The four Max rows have no setter and no events,
    // as these limits are only read.
    return {
        {"Enabled", "parental_control_enabled", enabled(1), "1", kGuardian, reads(Ax_GetParentalControlsEnabled),
         "1"},
        {"Enabled by any number", "parental_control_enabled", enabled(4000000000U), "4000000000", kGuardian,
         reads(Ax_GetParentalControlsEnabled), "1"},
        {"Disabled", "parental_control_enabled", enabled(0), "0", kGuardian, reads(Ax_GetParentalControlsEnabled),
         "0"},
        {"PolicyCountNoClear", "parental_control_policy_count",
         [](PXCTX *c, uint32_t) { return Ax_SetParentalControlPolicyCountNoClear(c, 4); }, "4", kGuardian,
         reads(Ax_GetParentalControlPolicyCount), "4"},
        {"PolicyCount raised", "parental_control_policy_count",
         [](PXCTX *c, uint32_t) { return Ax_SetParentalControlPolicyCount(c, 6); }, "6", kGuardian,
         reads(Ax_GetParentalControlPolicyCount), "6"},
        {"MaxBlockedURLs", "parental_control_maxblockedurlarray", {}, "32", {},
         reads(Ax_GetParentalControlMaxBlockedURLs), "32"},
        {"MaxBlockedURLLength", "parental_control_maxblockedurlstring", {}, "256", {},
         reads(Ax_GetParentalControlMaxBlockedURLLength), "256"},
        {"MaxAppliedDevices", "parental_control_maxapplieddevicelist", {}, "16", {},
         reads(Ax_GetParentalControlMaxAppliedDevices), "16"},
        {"MaxPolicyNameLength", "parental_control_maxpolicyname", {}, "32", {},
         reads(Ax_GetParentalControlMaxPolicyNameLength), "32"},
    };
}

TEST_F(ParentalControls, GlobalAccessorsStoreTheirKeyAndPostOnlyOnChange) { check_global(global_rows()); }

// Nonzero stores "Enabled"; any case of "Enabled" reads as on, and the flag is cleared before reading.
Accessor policy_enabled(uint32_t value, const char *stored, const char *read_back) {
    // The value is part of the row's name so that the rows for 5 and 0 can be told apart when one
    // fails.
    return {"PolicyEnabled " + std::to_string(value),
            per_record("pcp_%::status"),
            [value](PXCTX *c, uint32_t n) { return Ax_SetParentalControlPolicyEnabled(c, n, value); },
            stored,
            kGuardian,
            [](PXCTX *c, uint32_t n, std::string &out) {
                // Starting from true makes a getter that leaves the flag alone show up as "1"
                // where "0" is expected.
                bool flag = true;
                const int status = Ax_GetParentalControlPolicyEnabled(c, n, &flag);
                out = flag ? "1" : "0";
                return status;
            },
            read_back,
            axtest::Sample{"1", "enabled"},
            "0"};
}

template <int Day>
Accessor time_blocks() {
    // One constant picks both the day word in the key and the weekday argument handed to the
    // library, so the row fails if the library's day order differs from kDays.
    return axtest::text(std::string("TimeBlocks ") + kDays[Day], per_record(std::string("pcp_%::") + kDays[Day] +
                                                                             "_time_blocks"),
                        at<Ax_SetParentalControlTimeBlocks, Day>, at<Ax_GetParentalControlTimeBlocks, Day>, kGuardian);
}

// Items are item 2 and the lists' counts 2, so that lowering the policy count meets every row.
std::vector<Accessor> policy_rows() {
    using axtest::number;
    using axtest::text;
    // The rows without kGuardian are the policy alias and the schedule fields, the same ones that
    // policy_removal marks with "-". A change to what a field posts has to be made in both places.
    // Samples such as "12abc", "443/tcp" and "45min" show that a number is read from its leading
    // digits and the rest is ignored.
    return {
        text("PolicyName", per_record("pcp_%::name"), Ax_SetParentalControlPolicyName,
             Ax_GetParentalControlPolicyName, kGuardian),
        text("PolicyAlias", per_record("pcp_%::alias"), Ax_SetParentalControlPolicyAlias,
             Ax_GetParentalControlPolicyAlias, {}),
        number("PolicyNumber", per_record("pcp_%::number"), Ax_SetParentalControlPolicyNumber,
               Ax_GetParentalControlPolicyNumber, {"-42", "-42"}, {"12", "12abc"}, kGuardian),
        policy_enabled(5, "Enabled", "1"),
        policy_enabled(0, "Disabled", "0"),
        time_blocks<AX_DAY_SUNDAY>(),
        time_blocks<AX_DAY_MONDAY>(),
        time_blocks<AX_DAY_TUESDAY>(),
        time_blocks<AX_DAY_WEDNESDAY>(),
        time_blocks<AX_DAY_THURSDAY>(),
        time_blocks<AX_DAY_FRIDAY>(),
        time_blocks<AX_DAY_SATURDAY>(),
        text("BlockedDevice", per_record("pcp_%::blocked_device_2"), at<Ax_SetParentalControlBlockedDevice, 2>,
             at<Ax_GetParentalControlBlockedDevice, 2>, kGuardian),
        number("BlockedDeviceCount", per_record("pcp_%::blocked_device_count"),
               Ax_SetParentalControlBlockedDeviceCount, Ax_GetParentalControlBlockedDeviceCount, {"2", "2"},
               {"3", "3"}, kGuardian),
        text("BlockedURL", per_record("pcp_%::blocked_url_2"), at<Ax_SetParentalControlBlockedURL, 2>,
             at<Ax_GetParentalControlBlockedURL, 2>, kGuardian),
        number("BlockedURLCount", per_record("pcp_%::blocked_url_count"), Ax_SetParentalControlBlockedURLCount,
               Ax_GetParentalControlBlockedURLCount, {"2", "2"}, {"3", "3"}, kGuardian),
        number("BlockedPort", per_record("pcp_%::blocked_port_2"), at<Ax_SetParentalControlBlockedPort, 2>,
               at<Ax_GetParentalControlBlockedPort, 2>, {"8080", "8080"}, {"443", "443/tcp"}, kGuardian),
        number("BlockedPortCount", per_record("pcp_%::blocked_port_count"), Ax_SetParentalControlBlockedPortCount,
               Ax_GetParentalControlBlockedPortCount, {"2", "2"}, {"3", "3"}, kGuardian),
        number("ScheduleCount", per_record("pcp_%::schedule_added_count"),
               [](PXCTX *c, uint32_t n, int count) {
                   // The row deals in signed numbers while this setter takes an unsigned count,
                   // hence the cast; the sample value 2 is unchanged by it.
                   return Ax_SetParentalControlPolicyScheduleCount(c, n, static_cast<uint32_t>(count));
               },
               Ax_GetParentalControlPolicyScheduleCount, {"2", "2"}, {"5", "5"}, {}),
        text("ScheduleAlias", per_record("pcp_%::schedule_alias_2"), at<Ax_SetParentalControlPolicyScheduleAlias, 2>,
             at<Ax_GetParentalControlPolicyScheduleAlias, 2>, {}),
        text("ScheduleDay", per_record("pcp_%::schedule_day_2"), at<Ax_SetParentalControlPolicyScheduleDay, 2>,
             at<Ax_GetParentalControlPolicyScheduleDay, 2>, {}),
        text("ScheduleStartTime", per_record("pcp_%::schedule_starttime_2"),
             at<Ax_SetParentalControlPolicyScheduleStartTime, 2>, at<Ax_GetParentalControlPolicyScheduleStartTime, 2>,
             {}),
        number("ScheduleDuration", per_record("pcp_%::schedule_duration_2"),
               [](PXCTX *c, uint32_t n, int duration) {
                   // The schedule number is fixed at 2, in line with the "_2" in the row's key,
                   // and only the duration comes from the row.
                   return Ax_SetParentalControlPolicyScheduleDuration(c, n, 2, static_cast<uint32_t>(duration));
               },
               at<Ax_GetParentalControlPolicyScheduleDuration, 2>, {"90", "90"}, {"45", "45min"}, {}),
    };
}

TEST_F(ParentalControls, PolicyAccessorsStoreTheirFieldOfAnyPolicyAndPostOnlyOnChange) {
    // Here policy_removal keeps its "%" placeholders, as do the two key patterns, because the
    // scope is not tied to one policy number.
    axtest::RecordScope policies{
        "parental_control_policy_count",
        "parental_control_policy_%",
        "pcp_%",
        [](PXCTX *c, int64_t count) { return Ax_SetParentalControlPolicyCount(c, static_cast<uint32_t>(count)); },
        policy_removal(),
        kGuardian,
    };
    // The policy count does not limit which policies can be read; the status test below reads
    // policy 1 with no count stored at all.
    policies.reads_any_index = true;
    check_per_record(policy_rows(), policies);
}

// Only the letters' case is forgiven. A space before or after the word makes it read as off, and
// so does "1", although the global switch is a number.
TEST_F(ParentalControls, PolicyStatusIsEnabledInAnyCaseAndNothingElse) {
    put("parental_control_policy_1", "pcp_1");
    const std::pair<const char *, bool> cases[] = {
        {"Enabled", true},   {"enabled", true},   {"ENABLED", true}, {"Enabled ", false},
        {" Enabled", false}, {"Disabled", false}, {"1", false},      {"", false},
    };
    for (const auto &[stored, on] : cases) {
        put("pcp_1::status", stored);
        // The flag starts as the opposite of the expected answer, so a getter that returns AX_OK
        // without writing it fails in both directions.
        bool flag = !on;
        EXPECT_EQ(Ax_GetParentalControlPolicyEnabled(ctx, 1, &flag), AX_OK) << stored;
        EXPECT_EQ(flag, on) << stored;
    }
    EXPECT_EQ(Ax_GetParentalControlPolicyEnabled(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    bool flag = true;
    // A failed read still writes the flag: it was set to true just before and must come back
    // false, so a caller who ignores the status sees the policy as off.
    EXPECT_EQ(Ax_GetParentalControlPolicyEnabled(ctx, 2, &flag), AX_ERR_READ);  // no namespace
    EXPECT_FALSE(flag);
}

// The result is the highest policy number less the first one, plus one, as both ends count: 10 - 1
// + 1 = 10 and 10 - 5 + 1 = 6.
TEST_F(ParentalControls, MaxRulesCountsFromTheFirstAccessPolicyNumber) {
    uint32_t max = 0;
    put("parental_control_maxpolicynumber", "10");
    put("parental_control_firstaccesspolicynumber", "1");
    EXPECT_EQ(Ax_GetParentalControlMaxRules(ctx, &max), AX_OK);
    EXPECT_EQ(max, 10U);
    put("parental_control_firstaccesspolicynumber", "5");
    EXPECT_EQ(Ax_GetParentalControlMaxRules(ctx, &max), AX_OK);
    EXPECT_EQ(max, 6U);

    for (const char *key : {"parental_control_maxpolicynumber", "parental_control_firstaccesspolicynumber"}) {
        fail(PXCTX_OP_GET, key);
        // The marker value shows that the output is left alone when either key cannot be read,
        // unlike the policy flag, which is cleared.
        max = 77;
        EXPECT_EQ(Ax_GetParentalControlMaxRules(ctx, &max), AX_ERR_READ) << key;
        EXPECT_EQ(max, 77U) << key;
        // Cleared on every pass so that the second pass fails on its own key and not on the one
        // before.
        PXCTX_TestClearFailures();
    }
    EXPECT_EQ(Ax_GetParentalControlMaxRules(ctx, nullptr), AX_ERR_NULL_ARG);
}

// ---- Clearing

TEST_F(ParentalControls, LoweringThePolicyCountClearsEveryPolicyAboveItInOrder) {
    // Going from 4 to 1 makes policies 2, 3 and 4 candidates for clearing. Policy 4 adds nothing
    // to the expected order.
    put("parental_control_policy_count", "4");
    fill(1, "pcp_1");
    fill(2, "pcp_2");
    fill(3, "pcp_3");
    put("parental_control_policy_4", "");  // never written: skipped
    // Policy 2 is cleared completely before policy 3 starts, so the two lists are joined and not
    // interleaved. That makes 60 removals, 40 of which post.
    Keys order = policy(2, "pcp_2");
    const Keys third = policy(3, "pcp_3");
    order.insert(order.end(), third.begin(), third.end());
    auto [keys, posted] = expect(order);
    // These come after the events of the removals, which pins the order: the policies are cleared
    // first and the new count is written last. The total is 40 * 3 + 3 = 123 events.
    posted.insert(posted.end(), kGuardian.begin(), kGuardian.end());  // the count

    EXPECT_EQ(Ax_SetParentalControlPolicyCount(ctx, 1), AX_OK);
    EXPECT_EQ(removed(), keys);
    EXPECT_EQ(events(), posted);
    EXPECT_EQ(get("parental_control_policy_count"), "1");
    for (const std::string &key : keys) EXPECT_FALSE(has(key)) << key;
    // The new count is itself kept: with a count of 1, policy 1 must still have every one of its
    // keys.
    for (const std::string &entry : policy(1, "pcp_1")) EXPECT_TRUE(has(unmarked(entry))) << entry;
}

// The highest count accepted is 1000. Both setters refuse 1001 before touching the store, which
// the snapshot of all settings confirms.
TEST_F(ParentalControls, PolicyCountWithoutClearingOrAboveTheBoundRemovesNothing) {
    put("parental_control_policy_count", "2");
    fill(2, "pcp_2");
    const std::vector<std::string> before = all_settings();
    clear_logs();
    EXPECT_EQ(Ax_SetParentalControlPolicyCount(ctx, 1001), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetParentalControlPolicyCountNoClear(ctx, 1001), AX_ERR_INVALID);
    EXPECT_EQ(all_settings(), before);
    // Policy 2 is above the new count of 0 yet keeps its keys; this is where the setter differs
    // from the clearing one.
    EXPECT_EQ(Ax_SetParentalControlPolicyCountNoClear(ctx, 0), AX_OK);
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(get("parental_control_policy_count"), "0");
    // The count is 0 at this point, so this is a raise, and it also shows that the bound itself is
    // allowed.
    EXPECT_EQ(Ax_SetParentalControlPolicyCount(ctx, 1000), AX_OK);  // raising creates nothing
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(get("parental_control_policy_count"), "1000");
    EXPECT_FALSE(has("parental_control_policy_1000"));
}

TEST_F(ParentalControls, AnUnreadablePolicyCountClearsNothingButIsStillWritten) {
    put("parental_control_policy_count", "2");
    fill(2, "pcp_2");
    // Without the old count the setter cannot tell which policies lie above the new one, so policy
    // 2 stays although it is above 1. The call still reports AX_OK and stores the count.
    fail(PXCTX_OP_GET, "parental_control_policy_count");
    clear_logs();
    EXPECT_EQ(Ax_SetParentalControlPolicyCount(ctx, 1), AX_OK);
    PXCTX_TestClearFailures();
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(get("parental_control_policy_count"), "1");
    EXPECT_EQ(get("pcp_2::name"), "v");

    // An unreadable instance key skips its policy.
    put("parental_control_policy_count", "2");
    // The count is back at 2 so that policy 2 is met again, this time with no way to learn its
    // namespace. The failure is passed over in silence, while clearing that policy directly
    // returns AX_ERR_READ, as a later test shows.
    fail(PXCTX_OP_GET, "parental_control_policy_2");
    EXPECT_EQ(Ax_SetParentalControlPolicyCount(ctx, 1), AX_OK);
    PXCTX_TestClearFailures();
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(get("pcp_2::name"), "v");
}

TEST_F(ParentalControls, ClearingAPolicyRemovesItAloneAndLeavesTheCount) {
    put("parental_control_policy_count", "3");
    fill(1, "pcp_1");
    fill(2, "pcp_9");  // the namespace the instance key names is the one cleared
    fill(3, "pcp_3");
    // This key is under the namespace that policy 2 would get by default, but its instance key
    // names pcp_9. It must survive, which proves that the namespace is looked up and not built
    // from the number.
    put("pcp_2::name", "stray");
    const auto [keys, posted] = expect(policy(2, "pcp_9"));

    EXPECT_EQ(Ax_ClearParentalControlsByIndex(ctx, 2), AX_OK);
    EXPECT_EQ(removed(), keys);
    EXPECT_EQ(events(), posted);
    // The count stays at 3 and policy 3 is not moved down, so the numbering is left with a gap at
    // 2.
    EXPECT_EQ(get("parental_control_policy_count"), "3");
    EXPECT_EQ(get("pcp_2::name"), "stray");
    for (uint32_t n : {1u, 3u})
        for (const std::string &entry : policy(n, "pcp_" + std::to_string(n))) EXPECT_TRUE(has(unmarked(entry)));
}

TEST_F(ParentalControls, ClearingAPolicyWithoutANamespaceRemovesNothing) {
    put("parental_control_policy_count", "3");
    fill(3, "pcp_3");
    const std::vector<std::string> before = all_settings();
    clear_logs();
    // The status tells the cases apart: a policy whose namespace cannot be found, or cannot be
    // read, gives AX_ERR_READ, while number 0 is refused as AX_ERR_RANGE.
    EXPECT_EQ(Ax_ClearParentalControlsByIndex(ctx, 2), AX_ERR_READ);  // never written
    fail(PXCTX_OP_GET, "parental_control_policy_3");
    EXPECT_EQ(Ax_ClearParentalControlsByIndex(ctx, 3), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(Ax_ClearParentalControlsByIndex(ctx, 0), AX_ERR_RANGE);
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(all_settings(), before);
}

// One blocked list of a policy, so that the same checks run on all three. The item text is a
// prefix: with a number it names an item, and with "count" it names the list's count.
struct BlockedList {
    const char *item;  // "blocked_url_"
    // The count is signed here, unlike that of the policies and schedules, so negative counts have
    // to be refused as well.
    int (*set_count)(PXCTX *, uint32_t, int32_t);
};
const BlockedList kBlockedLists[] = {
    {"blocked_device_", Ax_SetParentalControlBlockedDeviceCount},
    {"blocked_url_", Ax_SetParentalControlBlockedURLCount},
    {"blocked_port_", Ax_SetParentalControlBlockedPortCount},
};

TEST_F(ParentalControls, LoweringABlockedListCountRemovesTheItemsAboveIt) {
    for (const BlockedList &list : kBlockedLists) {
        SCOPED_TRACE(list.item);
        const std::string item = std::string("pcp_2::") + list.item;
        put("parental_control_policy_2", "pcp_2");
        for (const char *k : {"1", "2", "3"}) put(item + k, "v");
        put(item + "count", "3");
        // Lowering 3 to 1 removes items 2 and 3 in rising order. Each posts three events and the
        // count adds its own three at the end, nine in all.
        auto [keys, posted] = expect({item + "2", item + "3"});
        posted.insert(posted.end(), kGuardian.begin(), kGuardian.end());  // the count

        EXPECT_EQ(list.set_count(ctx, 2, 1), AX_OK);
        EXPECT_EQ(removed(), keys);
        EXPECT_EQ(events(), posted);
        EXPECT_EQ(get(item + "1"), "v");
        EXPECT_FALSE(has(item + "2"));
        EXPECT_EQ(get(item + "count"), "1");

        // Raising it removes nothing; a count that cannot be read removes nothing either.
        clear_logs();
        EXPECT_EQ(list.set_count(ctx, 2, 5), AX_OK);
        // Item 2 is put back so that the next call has something to remove: the stored count is 5,
        // and lowering it to 0 would take items 1 and 2 if that count could be read.
        put(item + "2", "v");
        fail(PXCTX_OP_GET, (item + "count").c_str());
        EXPECT_EQ(list.set_count(ctx, 2, 0), AX_OK);
        PXCTX_TestClearFailures();
        // The logs were last cleared before the raise, so this one check covers both the raise to
        // 5 and the lowering to 0.
        EXPECT_EQ(removed(), Keys{});
        EXPECT_EQ(get(item + "count"), "0");
    }
}

TEST_F(ParentalControls, ABlockedListCountOutsideZeroToAThousandChangesNothing) {
    put("parental_control_policy_2", "pcp_2");
    for (const BlockedList &list : kBlockedLists) {
        const std::string item = std::string("pcp_2::") + list.item;
        // With an item and a count in place, a negative count taken as zero would show up as a
        // removal.
        put(item + "1", "v");
        put(item + "count", "1");
    }
    const std::vector<std::string> before = all_settings();
    clear_logs();
    clear_events();
    for (const BlockedList &list : kBlockedLists)
        for (int32_t count : {-1, INT32_MIN, 1001, INT32_MAX}) EXPECT_EQ(list.set_count(ctx, 2, count), AX_ERR_INVALID);
    EXPECT_EQ(all_settings(), before);
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(events(), Events{});
}

TEST_F(ParentalControls, ABlockedListCountOfANewPolicyCreatesItsNamespace) {
    // Even a count of 0 is a real write: policy 4 has no instance key yet, so the setter stores
    // one naming pcp_4, the default namespace made from the number, and then the count under it.
    EXPECT_EQ(Ax_SetParentalControlBlockedURLCount(ctx, 4, 0), AX_OK);
    EXPECT_EQ(get("parental_control_policy_4"), "pcp_4");
    EXPECT_EQ(get("pcp_4::blocked_url_count"), "0");
}

TEST_F(ParentalControls, ClearingOneScheduleRemovesItsFourFieldsQuietly) {
    // The namespace differs from the policy number, so the clear has to go through the instance
    // key to find the schedule.
    put("parental_control_policy_2", "pcp_9");
    for (const char *k : {"1", "2"})
        for (const char *field : {"alias", "day", "starttime", "duration"})
            put(std::string("pcp_9::schedule_") + field + "_" + k, "v");
    put("pcp_9::schedule_added_count", "2");
    const auto [keys, posted] = expect({"pcp_9::schedule_alias_2", "pcp_9::schedule_day_2",
                                        "pcp_9::schedule_starttime_2", "pcp_9::schedule_duration_2"});

    EXPECT_EQ(Ax_ClearParentalControlsScheduleAliasByIndex(ctx, 2, 2), AX_OK);
    EXPECT_EQ(removed(), keys);
    EXPECT_EQ(events(), Events{});
    // The count is not lowered and schedule 1 is not touched; a caller who wants the count to
    // follow has to set it separately.
    EXPECT_EQ(get("pcp_9::schedule_added_count"), "2");
    EXPECT_EQ(get("pcp_9::schedule_alias_1"), "v");
    EXPECT_EQ(get("pcp_9::schedule_duration_1"), "v");
    for (const std::string &key : keys) EXPECT_FALSE(has(key));

    clear_logs();
    // Schedules are numbered from 1, so 0 and -1 are refused by range, whereas a policy without a
    // readable namespace gives a read error.
    EXPECT_EQ(Ax_ClearParentalControlsScheduleAliasByIndex(ctx, 2, 0), AX_ERR_RANGE);
    EXPECT_EQ(Ax_ClearParentalControlsScheduleAliasByIndex(ctx, 2, -1), AX_ERR_RANGE);
    EXPECT_EQ(Ax_ClearParentalControlsScheduleAliasByIndex(ctx, 3, 1), AX_ERR_READ);  // no namespace
    fail(PXCTX_OP_GET, "parental_control_policy_2");
    EXPECT_EQ(Ax_ClearParentalControlsScheduleAliasByIndex(ctx, 2, 1), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(removed(), Keys{});
}

TEST_F(ParentalControls, ScheduleCountRemovesNoScheduleAndIsBounded) {
    put("parental_control_policy_1", "pcp_1");
    put("pcp_1::schedule_alias_2", "v");
    put("pcp_1::schedule_added_count", "2");
    clear_logs();
    EXPECT_EQ(Ax_SetParentalControlPolicyScheduleCount(ctx, 1, 1001), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetParentalControlPolicyScheduleCount(ctx, 1, UINT32_MAX), AX_ERR_INVALID);
    EXPECT_EQ(get("pcp_1::schedule_added_count"), "2");
    // Lowering the count from 2 to 1 leaves schedule 2 in the store, unlike the blocked lists,
    // whose items above the count are removed. The change posts no events either.
    EXPECT_EQ(Ax_SetParentalControlPolicyScheduleCount(ctx, 1, 1), AX_OK);
    EXPECT_EQ(get("pcp_1::schedule_added_count"), "1");
    EXPECT_EQ(get("pcp_1::schedule_alias_2"), "v");
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(events(), Events{});
}

// ---- Refused arguments: each writes nothing, not even a new policy's namespace.

// The setter refuses it as invalid; the getter has no field to read (2).
TEST_F(ParentalControls, AWeekdayOutsideTheDayTableIsRefused) {
    put("pcp_1::sunday_time_blocks", "08:00-12:00");
    put("parental_control_policy_1", "pcp_1");
    const std::vector<std::string> before = all_settings();
    // The values just outside the seven days, and the two ends of int, where an unchecked index
    // would reach far outside a table.
    for (int weekday : {-1, 7, INT32_MIN, INT32_MAX}) {
        char buf[16] = "untouched";
        EXPECT_EQ(Ax_SetParentalControlTimeBlocks(ctx, 1, weekday, "08:00-12:00"), AX_ERR_INVALID) << weekday;
        EXPECT_EQ(Ax_GetParentalControlTimeBlocks(ctx, 1, weekday, buf, sizeof buf), AX_ERR_READ) << weekday;
        // The buffer keeps its text on this error, so a caller must go by the status and not by
        // what the buffer holds.
        EXPECT_STREQ(buf, "untouched");
    }
    EXPECT_EQ(all_settings(), before);
    EXPECT_EQ(events(), Events{});
}

using TextSetter = std::function<int(PXCTX *, uint32_t, const char *)>;

// Built once, on the first call, and shared by reference. The function type lets plain setters and
// the at<> forms, with their weekday or item already fixed, stand in one table.
const std::vector<std::pair<const char *, TextSetter>> &text_setters() {
    static const std::vector<std::pair<const char *, TextSetter>> setters = {
        {"PolicyName", Ax_SetParentalControlPolicyName},
        {"PolicyAlias", Ax_SetParentalControlPolicyAlias},
        {"TimeBlocks", at<Ax_SetParentalControlTimeBlocks, AX_DAY_MONDAY>},
        {"BlockedDevice", at<Ax_SetParentalControlBlockedDevice, 1>},
        {"BlockedURL", at<Ax_SetParentalControlBlockedURL, 1>},
        {"ScheduleAlias", at<Ax_SetParentalControlPolicyScheduleAlias, 1>},
        {"ScheduleDay", at<Ax_SetParentalControlPolicyScheduleDay, 1>},
        {"ScheduleStartTime", at<Ax_SetParentalControlPolicyScheduleStartTime, 1>},
    };
    return setters;
}

TEST_F(ParentalControls, ANullTextIsRefusedByEverySetter) {
    // Policy 1 does not exist yet, so the null check has to come before the namespace is created;
    // otherwise the store would not be empty below.
    for (const auto &[name, set] : text_setters()) EXPECT_EQ(set(ctx, 1, nullptr), AX_ERR_NULL_ARG) << name;
    EXPECT_EQ(all_settings(), std::vector<std::string>{});
}

// Every accessor of a list item, at item k of policy 1.
using ItemAccess = std::function<int(PXCTX *, int32_t)>;
// Only the status is passed on. The buffer is local and its text is dropped, which is enough for
// checking that an item number is refused.
template <auto Get>
ItemAccess reads_item() {
    return [](PXCTX *c, int32_t k) {
        char buf[16];
        return Get(c, 1, k, buf, sizeof buf);
    };
}
// The counterpart for getters that return a number through a pointer and so take no buffer size.
template <auto Get>
ItemAccess reads_item_number() {
    return [](PXCTX *c, int32_t k) {
        int32_t value = 0;
        return Get(c, 1, k, &value);
    };
}
// The value is a template argument, so the lambda captures nothing and one form serves text,
// signed and unsigned setters alike.
template <auto Set, auto Value>
ItemAccess writes_item() {
    return [](PXCTX *c, int32_t k) { return Set(c, 1, k, Value); };
}
// A string literal cannot be a template argument itself, but a named array with static storage
// can, so the text setters get their value through this one.
constexpr char kWord[] = "w";

const std::vector<std::pair<const char *, ItemAccess>> &item_accessors() {
    static const std::vector<std::pair<const char *, ItemAccess>> accessors = {
        {"GetBlockedDevice", reads_item<Ax_GetParentalControlBlockedDevice>()},
        {"SetBlockedDevice", writes_item<Ax_SetParentalControlBlockedDevice, kWord>()},
        {"GetBlockedURL", reads_item<Ax_GetParentalControlBlockedURL>()},
        {"SetBlockedURL", writes_item<Ax_SetParentalControlBlockedURL, kWord>()},
        {"GetBlockedPort", reads_item_number<Ax_GetParentalControlBlockedPort>()},
        {"SetBlockedPort", writes_item<Ax_SetParentalControlBlockedPort, 80>()},
        {"GetScheduleAlias", reads_item<Ax_GetParentalControlPolicyScheduleAlias>()},
        {"SetScheduleAlias", writes_item<Ax_SetParentalControlPolicyScheduleAlias, kWord>()},
        {"GetScheduleDay", reads_item<Ax_GetParentalControlPolicyScheduleDay>()},
        {"SetScheduleDay", writes_item<Ax_SetParentalControlPolicyScheduleDay, kWord>()},
        {"GetScheduleStartTime", reads_item<Ax_GetParentalControlPolicyScheduleStartTime>()},
        {"SetScheduleStartTime", writes_item<Ax_SetParentalControlPolicyScheduleStartTime, kWord>()},
        {"GetScheduleDuration", reads_item_number<Ax_GetParentalControlPolicyScheduleDuration>()},
        {"SetScheduleDuration", writes_item<Ax_SetParentalControlPolicyScheduleDuration, 60U>()},
        {"ClearSchedule", [](PXCTX *c, int32_t k) { return Ax_ClearParentalControlsScheduleAliasByIndex(c, 1, k); }},
    };
    return accessors;
}

TEST_F(ParentalControls, ItemNumbersBelowOneAreRefused) {
    // With the policy in place, a refusal can only come from the item number; without it, a
    // missing namespace could be what stopped the call.
    put("parental_control_policy_1", "pcp_1");
    const std::vector<std::string> before = all_settings();
    // Fifteen accessors with three numbers each make 45 calls, each of which must give the same
    // range error, whether it reads, writes or clears.
    for (const auto &[name, access] : item_accessors())
        for (int32_t k : {0, -1, INT32_MIN}) EXPECT_EQ(access(ctx, k), AX_ERR_RANGE) << name << " item " << k;
    EXPECT_EQ(all_settings(), before);
    EXPECT_EQ(events(), Events{});
}

TEST_F(ParentalControls, ItemsAreReadWhateverTheirListsCount) {
    put("parental_control_policy_1", "pcp_1");
    put("pcp_1::blocked_url_count", "1");
    // Item 7 is well above the list's count of 1. The count decides what is removed when it is
    // lowered, not what may be read.
    put("pcp_1::blocked_url_7", "example.org");
    char buf[16] = "";
    EXPECT_EQ(Ax_GetParentalControlBlockedURL(ctx, 1, 7, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "example.org");
    // Schedule 1000000 is accepted although a schedule count may not exceed 1000, and the duration
    // is kept as an unsigned number, beyond what a signed 32-bit integer holds.
    EXPECT_EQ(Ax_SetParentalControlPolicyScheduleDuration(ctx, 1, 1000000, 4000000000U), AX_OK);
    EXPECT_EQ(get("pcp_1::schedule_duration_1000000"), "4000000000");  // as given, never cut
}

// Policies are numbered from 1. Number 0 is refused before anything is stored, even by the count
// setter that creates a namespace for a new policy such as 4.
TEST_F(ParentalControls, PolicyZeroIsRefused) {
    char buf[16] = "untouched";
    EXPECT_EQ(Ax_SetParentalControlPolicyName(ctx, 0, "zero"), AX_ERR_RANGE);
    EXPECT_EQ(Ax_GetParentalControlPolicyName(ctx, 0, buf, sizeof buf), AX_ERR_RANGE);
    EXPECT_EQ(Ax_SetParentalControlBlockedURLCount(ctx, 0, 0), AX_ERR_RANGE);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(all_settings(), std::vector<std::string>{});
}

TEST_F(ParentalControls, TheHighestPolicyAndItemNumbersMakeWholeKeys) {
    // The longest numbers that can occur, ten digits each. A key buffer that is too short would
    // cut them, and a policy number treated as signed would come out as -1; the exact keys below
    // rule out both.
    EXPECT_EQ(Ax_SetParentalControlBlockedDevice(ctx, UINT32_MAX, INT32_MAX, "aa:bb"), AX_OK);
    EXPECT_EQ(get("parental_control_policy_4294967295"), "pcp_4294967295");
    EXPECT_EQ(get("pcp_4294967295::blocked_device_2147483647"), "aa:bb");
    char buf[16] = "";
    EXPECT_EQ(Ax_GetParentalControlBlockedDevice(ctx, UINT32_MAX, INT32_MAX, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "aa:bb");
}

}  // namespace
