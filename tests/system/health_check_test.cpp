/*
 * Checks the functions that read and post the events of the health check, mostly by setting an
 * event, calling the reader and comparing the text. Plain readers run through a shared table; the
 * others have tests of their own for cut values, combined results and injected failures. The
 * writers are judged by the exact list of posted events, because both their order and a post
 * without a value matter. Stopping the modules goes through a script instead of an event.
 */
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using HealthCheck = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::reads;

// Takes the row by value and returns the changed copy, so it can wrap a row in the middle of the
// table. Rows without it keep the default source.
Accessor from_event(Accessor a) {
    a.source = axtest::Source::event;
    return a;
}

TEST_F(HealthCheck, ReadersTakeTheManagersEvents) {
    // The setter column is empty throughout, so these rows only test reading. The first row is the
    // only one that does not come from an event.
    static const std::vector<Accessor> rows = {
        {"SpeedTestSamKnowsEnabled", "samknows::enabled", {}, "1", {}, reads(Ax_GetSpeedTestSamKnowsEnabled), "1"},
        from_event({"AgentName", "healthcheck::agentName", {}, "samknows-agent", {}, reads(Ax_GetHealthCheckAgentName),
                    "samknows-agent"}),
        from_event({"CloseServerCount", "healthcheck::speedtest_server_count", {}, "3", {},
                    reads(Ax_GetHealthCheckCloseServerCount), "3"}),
        from_event({"Latency", "healthcheck::latency", {}, "12", {}, reads(Ax_GetHealthCheckSpeedTestLatency), "12"}),
        from_event({"Download", "healthcheck::download_speed", {}, "95", {},
                    reads(Ax_GetHealthCheckSpeedTestDownloadBandwidth), "95"}),
        from_event({"Upload", "healthcheck::upload_speed", {}, "20", {},
                    reads(Ax_GetHealthCheckSpeedTestUploadBandwidth), "20"}),
        from_event({"ResultID", "healthcheck::resultID", {}, "81", {}, reads(Ax_GetHealthCheckResultID), "81"}),
        from_event({"IsRunning", "speedtest::running", {}, "1", {}, reads(Ax_GetHealthCheckSpeedTestIsRunning), "1"}),
    };
    check_global(rows);
}

// These readers report an unreadable event as 2.
TEST_F(HealthCheck, StateAndServerReadersGiveTwoForAnUnreadableEvent) {
    using Getter = int (*)(PXCTX *, char *, size_t);
    struct Case {
        Getter get;
        const char *event, *stored, *read;
    };
    // The first two readers use the same event. The state reader stops after 15 characters even in
    // a buffer of 64, giving "running-downloa", while the status reader returns the whole text.
    const Case cases[] = {
        {Ax_GetHealthCheckState, "healthcheck::speedtest", "running-download-phase", "running-downloa"},
        {Ax_GetHealthCheckSpeedTestStatus, "healthcheck::speedtest", "running-download-phase",
         "running-download-phase"},
        {Ax_GetHealthCheckSpeedTestServerID, "healthcheck::serverid", "10395", "10395"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        put_event(c.event, c.stored);
        char buf[64] = "x";
        EXPECT_EQ(c.get(ctx, buf, sizeof buf), AX_OK);
        EXPECT_STREQ(buf, c.read);
        // Room for five characters and the terminator: "running-download-phase" becomes "runni"
        // and "10395" just fits. Cutting is no error.
        char small[6];
        EXPECT_EQ(c.get(ctx, small, sizeof small), AX_OK);
        EXPECT_STREQ(small, std::string(c.read).substr(0, 5).c_str());
        fail(PXCTX_OP_GET_EVENT, c.event);
        EXPECT_EQ(c.get(ctx, buf, sizeof buf), AX_ERR_READ);
        EXPECT_EQ(c.get(ctx, nullptr, 8), AX_ERR_NULL_ARG);
        // The first two cases share an event, so a failure left in place would break the next
        // round.
        PXCTX_TestClearFailures();
    }
}

TEST_F(HealthCheck, ResultIsLatencyDownloadAndUpload) {
    put_event("healthcheck::latency", "12");
    put_event("healthcheck::download_speed", "95");
    put_event("healthcheck::upload_speed", "20");
    char buf[32];
    ASSERT_EQ(Ax_GetHealthCheckResult(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "12:95:20");
    // Four characters and the terminator fit, so "12:95:20" is cut to "12:9" and the call still
    // succeeds.
    char small[5];
    ASSERT_EQ(Ax_GetHealthCheckResult(ctx, small, sizeof small), AX_OK);
    EXPECT_STREQ(small, "12:9");
    // Any one of the three parts being unreadable fails the whole result.
    for (const char *event : {"healthcheck::latency", "healthcheck::download_speed", "healthcheck::upload_speed"}) {
        fail(PXCTX_OP_GET_EVENT, event);
        EXPECT_EQ(Ax_GetHealthCheckResult(ctx, buf, sizeof buf), AX_ERR_READ) << event;
        PXCTX_TestClearFailures();
    }
}

TEST_F(HealthCheck, CloseServerFieldsAreCutToTheirWidthAndFilledInOrder) {
    put_event("healthcheck::speedtest_server_id_2", "10395");
    // The name is cut to its first 31 characters, "Speedtest Server of a Very Long", without an
    // error.
    put_event("healthcheck::speedtest_server_name_2", "Speedtest Server of a Very Long Provider Name");
    put_event("healthcheck::speedtest_server_location_2", "Frankfurt");
    put_event("healthcheck::speedtest_server_country_2", "Germany");
    put_event("healthcheck::speedtest_server_host_2", "speedtest.example.de");
    put_event("healthcheck::speedtest_server_port_2", "8080");
    AxSpeedTestServer server = {};
    // The index becomes the suffix of the event names, so server 2 is read from the events ending
    // in _2.
    ASSERT_EQ(Ax_GetHealthCheckCloseServerInfo(ctx, 2, &server), AX_OK);
    EXPECT_STREQ(server.server_id, "10395");
    EXPECT_STREQ(server.name, "Speedtest Server of a Very Long");
    EXPECT_STREQ(server.location, "Frankfurt");
    EXPECT_STREQ(server.country, "Germany");
    EXPECT_STREQ(server.host, "speedtest.example.de");
    EXPECT_STREQ(server.port, "8080");

    AxSpeedTestServer partial = {};
    // The port is read after the host. When it fails, the fields filled so far stay in the
    // structure and the port keeps the empty text it started with.
    fail(PXCTX_OP_GET_EVENT, "healthcheck::speedtest_server_port_2");
    EXPECT_EQ(Ax_GetHealthCheckCloseServerInfo(ctx, 2, &partial), AX_ERR_READ);
    EXPECT_STREQ(partial.host, "speedtest.example.de");
    EXPECT_STREQ(partial.port, "");
}

TEST_F(HealthCheck, RequestingTheSameModulesAgainForcesAChange) {
    ASSERT_EQ(Ax_SetHealthCheckModulesToRun(ctx, "SpeedTest"), AX_OK);
    EXPECT_EQ(events(), Events{"healthcheck::modules_to_run\tSpeedTest"});
    clear_events();
    ASSERT_EQ(Ax_SetHealthCheckModulesToRun(ctx, "SpeedTest"), AX_OK);
    // Posting a value that is already there would be no change, so the event is first posted
    // without a value and then with the requested one.
    EXPECT_EQ(events(), (Events{"healthcheck::modules_to_run", "healthcheck::modules_to_run\tSpeedTest"}));

    // The whole value is compared: neither a longer current value nor one this request starts is the same.
    clear_events();
    // "Speed" is the beginning of the current "SpeedTest". A comparison over the shorter length
    // would take them for equal and post twice.
    ASSERT_EQ(Ax_SetHealthCheckModulesToRun(ctx, "Speed"), AX_OK);
    EXPECT_EQ(events(), Events{"healthcheck::modules_to_run\tSpeed"});
    const std::string long_request(80, 'm');
    // The current value has 81 characters and the request its first 80. A comparison that cut the
    // current value to the length of the request would find them equal.
    put_event("healthcheck::modules_to_run", long_request + "x");
    clear_events();
    ASSERT_EQ(Ax_SetHealthCheckModulesToRun(ctx, long_request.c_str()), AX_OK);
    EXPECT_EQ(events(), Events{"healthcheck::modules_to_run\t" + long_request});
    clear_events();
    // Now the current value is exactly the request, so the post without a value comes first again,
    // at this length too.
    ASSERT_EQ(Ax_SetHealthCheckModulesToRun(ctx, long_request.c_str()), AX_OK);
    EXPECT_EQ(events(), (Events{"healthcheck::modules_to_run", "healthcheck::modules_to_run\t" + long_request}));

    fail(PXCTX_OP_GET_EVENT, "healthcheck::modules_to_run");
    // The current value has to be read before anything is posted, so an unreadable event ends the
    // request.
    EXPECT_EQ(Ax_SetHealthCheckModulesToRun(ctx, "WiFi"), AX_ERR_READ);
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_SET_EVENT, "healthcheck::modules_to_run", 1);
    // The failed "WiFi" request left the long value in place, so this request equals it and starts
    // with the forcing post.
    EXPECT_EQ(Ax_SetHealthCheckModulesToRun(ctx, long_request.c_str()), AX_ERR_EVENT);
    EXPECT_EQ(event("healthcheck::modules_to_run"), long_request);  // the forcing post failed: nothing else
}

TEST_F(HealthCheck, OnlySpeedTestResultsAreCleared) {
    // The name is compared with its case: "speedtest" and null post nothing, yet both count as
    // success.
    ASSERT_EQ(Ax_CleanHealthCheckResultAndState(ctx, "speedtest"), AX_OK);
    ASSERT_EQ(Ax_CleanHealthCheckResultAndState(ctx, nullptr), AX_OK);
    EXPECT_EQ(events(), Events{});
    ASSERT_EQ(Ax_CleanHealthCheckResultAndState(ctx, "SpeedTest"), AX_OK);
    // Clearing means posting without a value, the three results first and the state last.
    EXPECT_EQ(events(), (Events{"healthcheck::latency", "healthcheck::download_speed", "healthcheck::upload_speed",
                                "healthcheck::speedtest"}));
    clear_events();
    fail(PXCTX_OP_SET_EVENT, "healthcheck::upload_speed");
    EXPECT_EQ(Ax_CleanHealthCheckResultAndState(ctx, "SpeedTest"), AX_ERR_EVENT);
    // The first failure ends the clearing, so the state event is not posted after upload_speed
    // fails.
    EXPECT_EQ(events(), (Events{"healthcheck::latency", "healthcheck::download_speed"}));
}

TEST_F(HealthCheck, PostsOfTargetRunningAndResult) {
    ASSERT_EQ(Ax_SetHealthCheckTargetServer(ctx, "10395"), AX_OK);
    ASSERT_EQ(Ax_SetHealthCheckSpeedTestIsRunning(ctx, 1), AX_OK);
    ASSERT_EQ(Ax_SetHealthCheckResultID(ctx, -4), AX_OK);
    EXPECT_EQ(events(), (Events{"healthcheck::speedtest_target_id\t10395", "speedtest::running\t1",
                                "healthcheck::resultID\t-4"}));
    // With a null name the failure applies to posts of any event, which covers the three different
    // ones below.
    fail(PXCTX_OP_SET_EVENT, nullptr);
    EXPECT_EQ(Ax_SetHealthCheckTargetServer(ctx, "1"), AX_ERR_EVENT);
    EXPECT_EQ(Ax_SetHealthCheckSpeedTestIsRunning(ctx, 0), AX_ERR_EVENT);
    EXPECT_EQ(Ax_SetHealthCheckResultID(ctx, 1), AX_ERR_EVENT);
    PXCTX_TestClearFailures();
    EXPECT_EQ(Ax_SetHealthCheckTargetServer(nullptr, "1"), AX_ERR_EVENT);  // any failure
}

// Stricter than a test for a number above zero: "2" does not count as running.
TEST_F(HealthCheck, ASpeedTestRunsOnlyWhenTheFlagIsExactlyOne) {
    for (const auto &[stored, running] : std::vector<std::pair<const char *, bool>>{
             {"1", true}, {"2", false}, {"0", false}, {"", false}, {"-1", false}}) {
        put_event("speedtest::running", stored);
        // The opposite value at the start shows that the reader really writes its output.
        bool value = !running;
        EXPECT_EQ(Ax_GetHealthCheckSpeedTestIsRunning(ctx, &value), AX_OK);
        EXPECT_EQ(value, running) << stored;
    }
}

TEST_F(HealthCheck, StoppingTheModulesRunsTheManagerScript) {
    const std::string script = "/etc/init.d/service_healthcheck_manager.sh";
    // The script leaves a process running and then prints a line. The call must still come back
    // with the script's own success.
    fake_tool_script(script, background_sleep() + "echo stopping\n");
    EXPECT_EQ(Ax_SetHealthCheckModulesToStop(), AX_OK);
    EXPECT_EQ(calls(script), (std::vector<std::vector<std::string>>{{"healthcheck::modules_to_stop"}}));
    fake_tool(script, "", 3);
    // Here the exit status does matter: a status of 3 is reported as a system error, and so is a
    // missing script.
    EXPECT_EQ(Ax_SetHealthCheckModulesToStop(), AX_ERR_SYSTEM);
    std::remove(path(script).c_str());
    EXPECT_EQ(Ax_SetHealthCheckModulesToStop(), AX_ERR_SYSTEM);
}

}  // namespace
