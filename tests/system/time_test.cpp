/*
 * Checks the NTP and time-zone accessors against the fixture's store and event journal. A table of
 * setters and getters goes to the shared checker, and separate tests cover what single rows do not
 * show: three server keys side by side, zero-length buffers, a zone event beside a stored zone,
 * and a failed post.
 */
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Time = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::reads;
using axtest::writes;

constexpr const char *kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// Makes a row with no write and no expected posts: the value is placed in the event store and must
// come back from the getter. The raw getter is kept beside the wrapped one.
Accessor event_reader(const char *function, const char *event, int (*get)(PXCTX *, char *, size_t),
                      const char *value) {
    Accessor a{function, event, {}, value, {}, reads(get), value};
    a.source = axtest::Source::event;
    a.text = axtest::text_getter(get);
    return a;
}

TEST_F(Time, AccessorsUseTheirKeyAndRestartTheClientOnlyOnChange) {
    // The second row pins how a flag is treated: 5 is stored as "5" but reads back as 1.
    const std::vector<Accessor> rows = {
        {"NTPEnabled", "ntp_enabled", writes(Ax_SetNTPEnabled, 1), "1", {"ntpclient-restart"},
         reads(Ax_GetNTPEnabled), "1", axtest::Sample{"0", "0"}},
        {"NTPEnabled by any nonzero flag", "ntp_enabled", writes(Ax_SetNTPEnabled, 5), "5", {"ntpclient-restart"},
         reads(Ax_GetNTPEnabled), "1"},
        {"NTPServer1", "ntp_server1", writes(Ax_SetNTPServer1, "0.pool.ntp.org"), "0.pool.ntp.org",
         {"ntpclient-restart"}, reads(Ax_GetNTPServer1), "0.pool.ntp.org"},
        {"NTPServer2", "ntp_server2", writes(Ax_SetNTPServer2, "192.0.2.123"), "192.0.2.123", {"ntpclient-restart"},
         reads(Ax_GetNTPServer2), "192.0.2.123"},
        {"NTPServer3", "ntp_server3", writes(Ax_SetNTPServer3, "time.example.net"), "time.example.net",
         {"ntpclient-restart"}, reads(Ax_GetNTPServer3), "time.example.net"},
        event_reader("NTPClientStatus", "ntpclient-status", Ax_GetNTPClientStatus, "synchronized"),
        event_reader("TimeZoneEvent", "TZ", Ax_GetTimeZoneEvent, kZone),
    };
    check_global(rows);
}

TEST_F(Time, ServersAreKeptApartAndEachRestartsTheClient) {
    ASSERT_EQ(Ax_SetNTPServer1(ctx, "a.example"), AX_OK);
    ASSERT_EQ(Ax_SetNTPServer2(ctx, "b.example"), AX_OK);
    ASSERT_EQ(Ax_SetNTPServer3(ctx, "c.example"), AX_OK);
    // Three changes give three posts; they are not merged into one restart.
    EXPECT_EQ(events(), (Events{"ntpclient-restart", "ntpclient-restart", "ntpclient-restart"}));
    EXPECT_EQ(get("ntp_server1"), "a.example");
    EXPECT_EQ(get("ntp_server2"), "b.example");
    EXPECT_EQ(get("ntp_server3"), "c.example");
}

TEST_F(Time, EventReadersRefuseAnEmptyBufferWithoutAskingTheStore) {
    put_event("ntpclient-status", "synchronized");
    // The buffer starts with text, so even a lone terminator written by a getter would show.
    char buf[8] = "keep";
    fail(PXCTX_OP_GET_EVENT, nullptr);  // the store would fail: it is not asked
    EXPECT_EQ(Ax_GetNTPClientStatus(ctx, buf, 0), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetTimeZoneEvent(ctx, buf, 0), AX_ERR_NULL_ARG);
    EXPECT_STREQ(buf, "keep");
}

TEST_F(Time, TheZoneEventAndTheStoredZoneAreIndependent) {
    // The stored zone and the event share the name TZ, so different values are needed to tell them
    // apart.
    put("TZ", "UTC0");
    ASSERT_EQ(Ax_SetTimeZoneEvent(ctx, kZone), AX_OK);
    EXPECT_EQ(events(), Events{std::string("TZ\t") + kZone});  // posted every time, as events are
    EXPECT_EQ(event("TZ"), kZone);
    EXPECT_EQ(get("TZ"), "UTC0");

    ASSERT_EQ(Ax_SetTimeZone(ctx, "EST5EDT"), AX_OK);
    EXPECT_EQ(get("TZ"), "EST5EDT");
    EXPECT_EQ(event("TZ"), kZone);
}

TEST_F(Time, AFailedZonePostIsReported) {
    fail(PXCTX_OP_SET_EVENT, "TZ");
    EXPECT_EQ(Ax_SetTimeZoneEvent(ctx, kZone), AX_ERR_EVENT);
    // The injected failure is still armed here, so the null context is refused before the post is
    // tried.
    EXPECT_EQ(Ax_SetTimeZoneEvent(nullptr, kZone), AX_ERR_NULL_ARG);
}

}  // namespace
