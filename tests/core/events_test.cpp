// Event posting with the fan-out rules, and event reads.
#include <cstring>
#include <string>
#include <vector>

#include "axmor/core.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "support/fixture.hpp"

namespace {

using Journal = std::vector<std::string>;

// Posts events through the ax setters and compares the journal with the expected posts in order,
// then reads events back as text, numbers and table values. The fixture supplies the context, the
// stored settings and events, the journal and the log, and can make a chosen store operation fail.
// A failure is armed before the call that should meet it, and one armed with a count is used up by
// that many matching calls. The tests also pin which status each function reports, since the read
// functions differ in that for the same store failure.
class Events : public axtest::Env {};

// One post and everything it should leave in the journal. The event itself appears in posted when
// its rule keeps it and is absent when the rule replaces it, as with hostname_changed.
struct FanOutCase {
    const char *event;
    const char *value;       // posted by the caller
    const char *ctf_enable;  // stored first unless null
    Journal posted;          // the journal afterwards: "name" or "name\tvalue"
};

// One level deep means that a posted follow-up does not set off its own rule. With ctf_enable set,
// qos-restart posts ctf-restart and then firewall-restart, but not the dns-restart that
// ctf-restart adds when the caller posts it directly. For the choice between ctf-restart and
// fastpath-restart, "0" counts as set, while an empty value counts as absent. Names match by case,
// so Hostname_changed is posted as it stands.
TEST_F(Events, FanOutPostsEachRuleInItsOrderOneLevelDeep) {
    const FanOutCase cases[] = {
        {"hostname_changed", nullptr, nullptr, {"dhcp_client-renew", "dns-restart", "mdnsd-restart", "lan-restart"}},
        {"guest_access_lan-restart", nullptr, nullptr,
         {"dhcp_server-restart", "wifi_config_changed", "firewall-restart", "redirector-restart"}},
        {"dhcp_static_host_changed", nullptr, nullptr, {"dhcp_server-restart", "wifi_renew_clients"}},
        {"ctf-restart", nullptr, nullptr, {"ctf-restart", "firewall-restart", "dns-restart"}},
        {"fastpath-restart", nullptr, nullptr, {"fastpath-restart", "firewall-restart", "dns-restart"}},
        {"firewall_trigger_monitor-restart", nullptr, nullptr,
         {"firewall_trigger_monitor-restart", "firewall-restart"}},
        {"ipv6_firewall", nullptr, nullptr, {"ipv6_firewall", "firewall-restart"}},
        {"qos-restart", nullptr, "1", {"qos-restart", "ctf-restart", "firewall-restart"}},
        {"qos-restart", nullptr, "0", {"qos-restart", "ctf-restart", "firewall-restart"}},
        {"qos-restart", nullptr, "", {"qos-restart", "fastpath-restart", "firewall-restart"}},
        {"qos-restart", nullptr, nullptr, {"qos-restart", "fastpath-restart", "firewall-restart"}},
        {"guardian-configured", nullptr, "1", {"guardian-configured", "ctf-restart", "firewall-restart"}},
        {"guardian-configured", nullptr, nullptr, {"guardian-configured", "fastpath-restart", "firewall-restart"}},
        {"xrac-stop", nullptr, nullptr, {"xrac-stop", "router_status-stop"}},
        {"xrac-restart", nullptr, nullptr, {"xrac-restart", "router_status-restart"}},
        {"system-restart", "now", nullptr, {"system-restart\tnow", "router_status\tREBOOT"}},
        {"system-restart", nullptr, nullptr, {"system-restart", "router_status\tREBOOT"}},
        {"wan-restart", nullptr, nullptr, {"wan-restart"}},
        {"router_status", "UP", nullptr, {"router_status\tUP"}},
        {"Hostname_changed", nullptr, nullptr, {"Hostname_changed"}},
    };
    for (const FanOutCase &c : cases) {
        SCOPED_TRACE(std::string(c.event) + " ctf_enable=" + (c.ctf_enable ? c.ctf_enable : "(absent)"));
        if (c.ctf_enable) put("ctf_enable", c.ctf_enable);
        clear_events();
        EXPECT_EQ(ax::set_sysevent(ctx, c.event, c.value), AX_OK);
        EXPECT_EQ(events(), c.posted);
        // Rows with a null ctf_enable store nothing, so the setting has to be gone again before
        // the next row.
        ax::unset_setting(ctx, "ctf_enable", nullptr);
    }
}

// The caller's value goes with the replaced name: "x" cannot be read back under hostname_changed.
TEST_F(Events, AReplacedEventIsNeverStored) {
    EXPECT_EQ(ax::set_sysevent(ctx, "hostname_changed", "x"), AX_OK);
    EXPECT_EQ(event("hostname_changed"), "");
}

// posted lists the posts that went through before the failing one; the failed post leaves no
// entry.
struct FailCase {
    const char *event;
    const char *failing;  // the post made to fail
    int status;
    Journal posted;
};

// Posts made before the failure stay, and later ones are not tried: when dns-restart fails,
// dhcp_client-renew remains in the journal and mdnsd-restart and lan-restart are missing. The
// event's own post counts as well, so a failing ctf-restart leaves nothing.
TEST_F(Events, TheFirstFailingPostEndsTheFanOut) {
    const FailCase cases[] = {
        {"hostname_changed", "dns-restart", AX_ERR_EVENT, {"dhcp_client-renew"}},
        {"guest_access_lan-restart", "redirector-restart", AX_ERR_EVENT,
         {"dhcp_server-restart", "wifi_config_changed", "firewall-restart"}},
        {"ctf-restart", "ctf-restart", AX_ERR_EVENT, {}},
        {"qos-restart", "fastpath-restart", AX_ERR_EVENT, {"qos-restart"}},
        {"system-restart", "router_status", AX_ERR_EVENT, {"system-restart"}},
        {"wan-restart", "wan-restart", AX_ERR_EVENT, {}},
    };
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.event);
        clear_events();
        // The count of 1 is used up within the row, so no failure carries over into the next one.
        fail(PXCTX_OP_SET_EVENT, c.failing, 1);
        EXPECT_EQ(ax::set_sysevent(ctx, c.event, nullptr), c.status);
        EXPECT_EQ(events(), c.posted);
    }
}

// The rule posts qos-restart before it reads ctf_enable, so that post stands when the read fails.
// The caller gets the read's status, not AX_ERR_EVENT, and neither ctf-restart nor
// fastpath-restart follows.
TEST_F(Events, AFailedCtfReadStopsTheQosRuleWith2) {
    fail(PXCTX_OP_GET, "ctf_enable");
    EXPECT_EQ(ax::set_sysevent(ctx, "qos-restart", nullptr), AX_ERR_READ);
    EXPECT_EQ(events(), Journal{"qos-restart"});
}

TEST_F(Events, NullContextOrNameIsRefused) {
    EXPECT_EQ(ax::set_sysevent(nullptr, "wan-restart", nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::set_sysevent(ctx, nullptr, "x"), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::set_sysevent_int(ctx, nullptr, 1), AX_ERR_NULL_ARG);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(logs().empty());
}

TEST_F(Events, PostsAreLoggedWithTheirValue) {
    ax::set_sysevent(ctx, "wan-restart", nullptr);
    ax::set_sysevent(ctx, "healthcheck::latency", "12");
    ax::set_sysevent_int(ctx, "admin_auth_failed_attempts", -3);
    ASSERT_EQ(logs().size(), 3u);
    // A null value is logged as "(null)", while the journal shows the bare name.
    EXPECT_EQ(logs()[0].text, "set_sysevent: wan-restart = (null)");
    EXPECT_EQ(logs()[1].text, "set_sysevent: healthcheck::latency = 12");
    EXPECT_EQ(logs()[2].text, "set_sysevent: admin_auth_failed_attempts = -3");
    EXPECT_EQ(logs()[0].subcomponent, 37);
    EXPECT_EQ(events(), (Journal{"wan-restart", "healthcheck::latency\t12", "admin_auth_failed_attempts\t-3"}));
}

TEST_F(Events, ReadsReturnTheValueOr8) {
    put_event("xrac-status", "running");
    char buf[16];
    EXPECT_EQ(ax::get_sysevent(ctx, "xrac-status", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "running");
    // Four bytes hold three characters and the terminator, so "running" is cut to "run" and the
    // call still reports AX_OK.
    char small[4];
    EXPECT_EQ(ax::get_sysevent(ctx, "xrac-status", small, sizeof small), AX_OK);
    EXPECT_STREQ(small, "run");

    fail(PXCTX_OP_GET_EVENT, "xrac-status", 1);
    EXPECT_EQ(ax::get_sysevent(ctx, "xrac-status", buf, sizeof buf), AX_ERR_EVENT_READ);
}

// For the same failed store read, get_sysevent gives AX_ERR_EVENT_READ, while these two functions
// give AX_ERR_READ.
TEST_F(Events, TextReadsReportAStoreFailureAs2) {
    put_event("xrac-status", "running");
    char buf[16] = "keep";
    // Two failures serve the next two calls, one each, so the third call reads "running" again.
    fail(PXCTX_OP_GET_EVENT, "xrac-status", 2);
    EXPECT_EQ(ax::get_sysevent_text(ctx, "xrac-status", buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(ax::read_sysevent(ctx, "xrac-status", buf, sizeof buf), AX_ERR_READ);
    EXPECT_STREQ(buf, "");  // read_sysevent cleared it before asking
    EXPECT_EQ(ax::get_sysevent_text(ctx, "xrac-status", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "running");
    EXPECT_EQ(ax::get_sysevent_text(ctx, "xrac-status", nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::read_sysevent(ctx, "xrac-status", buf, 0), AX_ERR_NULL_ARG);
    // A null name gives AX_ERR_READ here, unlike in get_sysevent, which answers AX_ERR_NULL_ARG.
    EXPECT_EQ(ax::read_sysevent(ctx, nullptr, buf, sizeof buf), AX_ERR_READ);
    char small[4];
    EXPECT_EQ(ax::read_sysevent(ctx, "xrac-status", small, sizeof small), AX_OK);
    EXPECT_STREQ(small, "run");
}

TEST_F(Events, ABadBufferIsRefusedWithoutAskingTheStore) {
    put_event("xrac-status", "running");
    fail(PXCTX_OP_GET_EVENT, "xrac-status", 1);  // consumed only by a call that reaches the store
    char buf[8] = "keep";
    EXPECT_EQ(ax::get_sysevent(ctx, "xrac-status", buf, 0), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_sysevent(ctx, "xrac-status", nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_sysevent(ctx, nullptr, buf, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_STREQ(buf, "keep");
    // The failure armed above is still waiting, which shows that the refused calls for this event
    // never reached the store.
    EXPECT_EQ(ax::get_sysevent(ctx, "xrac-status", buf, sizeof buf), AX_ERR_EVENT_READ);
}

// Two words may share a number. The entry with the null name ends the table and is not a value of
// its own.
constexpr ax::EnumEntry kStateTable[] = {{"stopped", 0}, {"bound", 4}, {"renew", 4}, {nullptr, 0}};

// A word missing from the table is not an error: "starting" gives AX_OK and -1. Number reads skip
// leading spaces and stop at the first character that is not a digit, so "  17ms" gives 17.
TEST_F(Events, TypedReadsConvertAndLeaveTheOutValueAloneOnFailure) {
    put_event("dhcp_client_state", "renew");
    put_event("wan_state", "starting");
    put_event("healthcheck::latency", "  17ms");
    // The text is 33 characters long, and the two nines lie past the part that is read, so the
    // result is 0 and not 99.
    put_event("long_number", std::string(31, '0') + "99");  // only 31 characters are read
    int32_t value = 0;
    EXPECT_EQ(ax::get_sysevent_enum(ctx, "dhcp_client_state", kStateTable, &value), AX_OK);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(ax::get_sysevent_enum(ctx, "wan_state", kStateTable, &value), AX_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(ax::get_sysevent_int(ctx, "healthcheck::latency", &value), AX_OK);
    EXPECT_EQ(value, 17);
    EXPECT_EQ(ax::get_sysevent_int(ctx, "long_number", &value), AX_OK);
    EXPECT_EQ(value, 0);

    // 55 is a result that none of the stored events would give, so finding it afterwards shows
    // that the failed reads wrote nothing.
    value = 55;
    // A null name makes the failure apply to reads of either event below.
    fail(PXCTX_OP_GET_EVENT, nullptr);
    EXPECT_EQ(ax::get_sysevent_int(ctx, "healthcheck::latency", &value), AX_ERR_EVENT_READ);
    EXPECT_EQ(ax::get_sysevent_enum(ctx, "dhcp_client_state", kStateTable, &value), AX_ERR_EVENT_READ);
    EXPECT_EQ(value, 55);
    EXPECT_EQ(ax::get_sysevent_int(ctx, "healthcheck::latency", nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
