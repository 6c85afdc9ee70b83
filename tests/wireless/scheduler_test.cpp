/*
 * Checks the settings that cover the whole device: the scheduler and its list of radios, the MAC
 * filter, the access restriction and the management switches. A setter is judged by its status,
 * the text left in the store and the events posted, and a call that changes nothing is mostly
 * expected to post nothing. The starting text is therefore stored first and the events cleared
 * just before the call, so that only the call's own events are compared. The radio list is one
 * text shared by all radios, edited and read word by word within a limit of 63 characters.
 */
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::Key;
using axtest::reads;
using axtest::Sample;
using axtest::writes;

const Events kSchedulerChanged = {"wifi_scheduler_changed"};
const Events kFilterChanged = {"mac_filter_changed"};
const Events kFirewall = {"firewall-restart"};

// All radios share this one key, so switching one radio means reading the list, editing it and
// writing it back whole.
constexpr const char *kList = "wifi_scheduler::if_enabled";

class WirelessScheduler : public axtest::AccessorEnv {
protected:
    // A wrong status is reported with the radio's number but does not stop the test; the caller
    // then gets whatever the call left in on, which starts as false.
    bool scheduled(uint32_t radio) {
        bool on = false;
        EXPECT_EQ(Ax_GetWiFiSchedulerIFEnabled(ctx, radio, &on), AX_OK) << radio;
        return on;
    }
};

TEST_F(WirelessScheduler, GlobalAccessorsStoreTheirKeyAndPostOnlyOnChange) {
    // In a Sample the value read comes first and the stored text second. The scheduler reads "7"
    // as 1, the restriction reads "block" as -1, and the management switches read "-1" as 0. The
    // last row has an empty setter and no events because that setting is only read.
    const std::vector<Accessor> rows = {
        {"WiFiSchedulerEnabled", "wifi_scheduler::enabled", writes(Ax_SetWiFiSchedulerEnabled, 1), "1",
         kSchedulerChanged, reads(Ax_GetWiFiSchedulerEnabled), "1", Sample{"1", "7"}},
        {"WiFiMACFilterAddresses", "wl_mac_filter",
         writes(Ax_SetWiFiMACFilterAddresses, "a4:2b:b0:11:22:33 00:1a:2b:3c:4d:5e"),
         "a4:2b:b0:11:22:33 00:1a:2b:3c:4d:5e", kFilterChanged, reads(Ax_GetWiFiMACFilterAddresses),
         "a4:2b:b0:11:22:33 00:1a:2b:3c:4d:5e"},
        {"WiFiAccessRestriction", "wl_access_restriction", writes(Ax_SetWiFiAccessRestriction, 2), "allow",
         kFilterChanged, reads(Ax_GetWiFiAccessRestriction), "2", Sample{"-1", "block"}},
        // The management switches are on only above 0.
        {"WiFiManagementEnabled", "mgmt_wifi_access", writes(Ax_SetWiFiManagementEnabled, 1), "1", kFirewall,
         reads(Ax_GetWiFiManagementEnabled), "1", Sample{"0", "-1"}},
        {"HTTPManagementEnabled", "mgmt_http_enable", writes(Ax_SetHTTPManagementEnabled, 1), "1", kFirewall,
         reads(Ax_GetHTTPManagementEnabled), "1", Sample{"0", "-1"}},
        // "0" is stored before the write, so that the web server is told as well.
        {"HTTPSManagementEnabled", "mgmt_https_enable", writes(Ax_SetHTTPSManagementEnabled, 1), "1",
         {"firewall-restart", "httpd-restart"}, reads(Ax_GetHTTPSManagementEnabled), "1", Sample{"0", "0"}},
        {"WiFiManagementSupported", "mgmt_wifi_support", {}, "1", {}, reads(Ax_GetWiFiManagementSupported), "1",
         Sample{"0", "0"}},
    };
    check_global(rows);
}

TEST_F(WirelessScheduler, TimeBlocksOfEachDayHaveTheirOwnKey) {
    const char *const days[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    // Day 0 is Sunday. The lambda indexes days without a range check, so it can build keys only
    // for 0 to 6. The accessors take the day as an int, which is how UINT32_MAX reaches them as
    // -1.
    const Key key([days](uint32_t day) { return std::string("wifi_scheduler::") + days[day] + "_time_blocks"; });
    const Accessor row = axtest::text<int>("WiFiSchedulerTimeBlocks", key, Ax_SetWiFiSchedulerTimeBlocks,
                                           Ax_GetWiFiSchedulerTimeBlocks, kSchedulerChanged);
    // Outside the day table: 7 and -1.
    check_per_index(row, {0, 1, 2, 3, 4, 5, 6}, {7, UINT32_MAX}, AX_ERR_INVALID);
}

// An edit that would change nothing returns AX_OK but neither writes nor posts. Removing a radio
// drops each occurrence of its word and joins the rest with single spaces, so "wl1 wl0 wl1"
// without radio 1 becomes "wl0". Radio 6 is the word wl3_guest.
TEST_F(WirelessScheduler, ScheduledRadioListGainsAndLosesWholeWords) {
    struct Case {
        const char *before;
        uint32_t radio;
        int enabled;
        const char *after;  // nullptr: not written
    };
    const Case cases[] = {
        {"wl0", 1, 1, "wl0 wl1"},
        {"wl0 wl1", 1, 1, nullptr},
        {"", 2, 1, "wl2"},
        {"wl0 wl1 wl2", 0, 0, "wl1 wl2"},
        {"wl0 wl1 wl2", 1, 0, "wl0 wl2"},
        {"wl0 wl1 wl2", 2, 0, "wl0 wl1"},
        {"wl0 wl1", 3, 0, nullptr},
        {"wl1", 1, 0, ""},
        {"wl0_guest", 0, 1, "wl0_guest wl0"},  // words, not substrings
        {"wl0_guest wl0", 0, 0, "wl0_guest"},
        {"wl1 wl3_guest", 6, 0, "wl1"},
        {"  wl0   wl1  wl2 ", 1, 0, "wl0 wl2"},  // single spaces afterwards
        {"wl1 wl0 wl1", 1, 0, "wl0"},
        {"wl0 wl1", 3, 2, "wl0 wl1 wl3"},  // any nonzero flag adds
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.before + "', radio " + std::to_string(c.radio) +
                     (c.enabled ? " on" : " off"));
        put(kList, c.before);
        clear_events();
        EXPECT_EQ(Ax_SetWiFiSchedulerIFEnabled(ctx, c.radio, c.enabled), AX_OK);
        // A null after decides both checks: the text must equal the one stored before, and no
        // event may appear.
        EXPECT_EQ(get(kList), c.after ? c.after : c.before);
        EXPECT_EQ(events(), c.after ? kSchedulerChanged : Events{});
    }
}

TEST_F(WirelessScheduler, ScheduledRadioListThatCannotHoldTheEditIsLeftAlone) {
    const std::string full = std::string(59, 'x') + " wl0";      // 63 characters: the most the list holds
    const std::string too_long = std::string(60, 'x') + " wl0";  // 64: cut to 63, "wl0" would become "wl"
    struct Case {
        std::string before;
        uint32_t radio;
        int enabled;
        int status;
    };
    // Two kinds of refusal are kept apart. A list that does not fit gives AX_ERR_INVALID, even for
    // a removal that would shorten it, because the edit would start from cut text. A radio outside
    // 0 to 6 gives AX_ERR_NULL_ARG.
    const Case cases[] = {
        {full, 1, 1, AX_ERR_INVALID},      // 67 characters with " wl1"
        {too_long, 0, 0, AX_ERR_INVALID},
        {too_long, 1, 1, AX_ERR_INVALID},
        {"wl0", 7, 1, AX_ERR_NULL_ARG},
        {"wl0", UINT32_MAX, 0, AX_ERR_NULL_ARG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before + ", radio " + std::to_string(c.radio));
        put(kList, c.before);
        clear_events();
        EXPECT_EQ(Ax_SetWiFiSchedulerIFEnabled(ctx, c.radio, c.enabled), c.status);
        EXPECT_EQ(get(kList), c.before);
        EXPECT_EQ(events(), Events{});
    }
    // Exactly 63 characters can still be edited: removing " wl0" takes away 4 and leaves the 59
    // x's.
    put(kList, full);
    EXPECT_EQ(Ax_SetWiFiSchedulerIFEnabled(ctx, 0, 0), AX_OK);
    EXPECT_EQ(get(kList), std::string(59, 'x'));

    put(kList, "wl0");
    fail(PXCTX_OP_GET, kList);
    EXPECT_EQ(Ax_SetWiFiSchedulerIFEnabled(ctx, 1, 1), AX_ERR_READ);
    // The read failure has to be cleared first, or the next call would stop at the read again and
    // never reach the write that is to fail.
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_SET, kList);
    clear_events();
    EXPECT_EQ(Ax_SetWiFiSchedulerIFEnabled(ctx, 1, 1), AX_ERR_WRITE);
    // The event follows a successful write, so a failed one posts nothing.
    EXPECT_EQ(events(), Events{});
    PXCTX_TestClearFailures();
    EXPECT_EQ(get(kList), "wl0");
}

TEST_F(WirelessScheduler, ScheduledRadiosAreTheWordsOfTheList) {
    put(kList, "wl0 wl2  wl1_guest");
    // The positions are radio numbers: wl0, wl2 and wl1_guest are 0, 2 and 5. Radio 1 stays false
    // although its name is the start of wl1_guest.
    const std::vector<bool> expected = {true, false, true, false, false, true, false};
    for (uint32_t radio = 0; radio < expected.size(); ++radio) EXPECT_EQ(scheduled(radio), expected[radio]) << radio;

    // The list is read into 64 bytes: a word past its 63rd character is not seen.
    put(kList, std::string(58, 'x') + " wl1 wl2");  // cut to "... wl1 w"
    // The getter answers AX_OK from a cut list, where the setter refuses to edit one.
    EXPECT_TRUE(scheduled(1));
    EXPECT_FALSE(scheduled(2));

    // Starting from true shows that neither a bad radio nor a failed read writes the output.
    bool on = true;
    EXPECT_EQ(Ax_GetWiFiSchedulerIFEnabled(ctx, 7, &on), AX_ERR_NULL_ARG);
    EXPECT_TRUE(on);
    EXPECT_EQ(Ax_GetWiFiSchedulerIFEnabled(ctx, 0, nullptr), AX_ERR_NULL_ARG);
    fail(PXCTX_OP_GET, kList);
    EXPECT_EQ(Ax_GetWiFiSchedulerIFEnabled(ctx, 1, &on), AX_ERR_READ);
    EXPECT_TRUE(on);
}

// An empty setting counts as disabled, and the words are case-sensitive: "Allow" reads as -1. Such
// a word is no error to the getter, which returns AX_OK, so callers have to test for -1.
TEST_F(WirelessScheduler, AccessRestrictionWordsAndTheEmptyValue) {
    struct Case {
        const char *stored;
        int read;
    };
    const Case cases[] = {{"", 0}, {"disabled", 0}, {"deny", 1}, {"allow", 2}, {"block", -1}, {"Allow", -1}};
    for (const Case &c : cases) {
        put("wl_access_restriction", c.stored);
        int restriction = 777;
        EXPECT_EQ(Ax_GetWiFiAccessRestriction(ctx, &restriction), AX_OK) << c.stored;
        EXPECT_EQ(restriction, c.read) << c.stored;
    }
    const char *const words[] = {"disabled", "deny", "allow"};
    for (int restriction = 0; restriction < 3; ++restriction) {
        EXPECT_EQ(Ax_SetWiFiAccessRestriction(ctx, restriction), AX_OK);
        EXPECT_EQ(get("wl_access_restriction"), words[restriction]);
    }
    // 3 and -1 lie just outside the three words. The store still holds "allow" from the last round
    // of the loop above, and a refused value must leave it there without an event.
    clear_events();
    EXPECT_EQ(Ax_SetWiFiAccessRestriction(ctx, 3), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetWiFiAccessRestriction(ctx, -1), AX_ERR_INVALID);
    EXPECT_EQ(get("wl_access_restriction"), "allow");
    EXPECT_EQ(events(), Events{});
    EXPECT_EQ(Ax_GetWiFiAccessRestriction(ctx, nullptr), AX_ERR_NULL_ARG);
}

// The two events follow different rules. The firewall event is posted when the number changes. The
// web server event is posted when "stored is not 0" differs from "new value is exactly 1": from -1
// to 1 both are true, so only the firewall is told; from 7 to 7 the first is true and the second
// false, so only the web server is.
TEST_F(WirelessScheduler, HTTPSSwitchTellsTheWebServerWhenItTurns) {
    struct Case {
        const char *stored;
        int value;
        Events posted;
    };
    const Case cases[] = {
        {"0", 1, {"firewall-restart", "httpd-restart"}},
        {"1", 1, {}},
        {"1", 0, {"firewall-restart", "httpd-restart"}},
        {"-1", 1, {"firewall-restart"}},  // -1 reads as on here
        {"7", 7, {"httpd-restart"}},       // unchanged, yet 7 is not 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + std::to_string(c.value));
        put("mgmt_https_enable", c.stored);
        clear_events();
        EXPECT_EQ(Ax_SetHTTPSManagementEnabled(ctx, c.value), AX_OK);
        EXPECT_EQ(get("mgmt_https_enable"), std::to_string(c.value));
        EXPECT_EQ(events(), c.posted);
    }
    put("mgmt_https_enable", "0");
    // The setter needs the old value to choose its events, so a failed read ends the call before
    // anything is stored or posted.
    fail(PXCTX_OP_GET, "mgmt_https_enable");
    clear_events();
    EXPECT_EQ(Ax_SetHTTPSManagementEnabled(ctx, 1), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("mgmt_https_enable"), "0");
    EXPECT_EQ(events(), Events{});

    // The web server event comes last. When it fails, the new value is already stored and the
    // firewall event already posted, and neither is taken back.
    fail(PXCTX_OP_SET_EVENT, "httpd-restart");
    EXPECT_EQ(Ax_SetHTTPSManagementEnabled(ctx, 1), AX_ERR_EVENT);
    EXPECT_EQ(get("mgmt_https_enable"), "1");
    EXPECT_EQ(events(), kFirewall);
}

// Only the first character decides: "0x1" means unsupported, while " 0" and the empty text mean
// supported.
TEST_F(WirelessScheduler, ManagementIsSupportedUnlessTheSettingStartsWithZero) {
    struct Case {
        const char *stored;
        bool supported;
    };
    const Case cases[] = {{"0", false}, {"0x1", false}, {"1", true}, {"", true}, {" 0", true}, {"10", true}};
    for (const Case &c : cases) {
        put("mgmt_wifi_support", c.stored);
        // Starting from the opposite of the expected answer makes sure that the call wrote it.
        bool supported = !c.supported;
        EXPECT_EQ(Ax_GetWiFiManagementSupported(ctx, &supported), AX_OK) << c.stored;
        EXPECT_EQ(supported, c.supported) << c.stored;
    }
    // Unreadable: supported, with the read's status.
    fail(PXCTX_OP_GET, "mgmt_wifi_support");
    bool supported = false;
    EXPECT_EQ(Ax_GetWiFiManagementSupported(ctx, &supported), AX_ERR_READ);
    EXPECT_TRUE(supported);
    EXPECT_EQ(Ax_GetWiFiManagementSupported(ctx, nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
