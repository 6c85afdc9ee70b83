/*
 * Checks the WAN functions that work on a numbered instance, on the HSI WAN (wan_1) and on the
 * management WAN (wan_2). Much of it turns on one rule: while the management WAN is off, the
 * management functions read and write the primary WAN's keys and events instead, so ManagementGate
 * runs the same tests with the switch on and off. The switch depends on two settings,
 * wan_2::enabled and wan_2::wan_proto, and both must be stored before a test works out which key
 * to expect. The last part moves an instance on and off a VLAN and checks the exact order of the
 * store's writes, because a move that fails halfway keeps what it wrote.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::global_text;
using axtest::per_record;
using axtest::reads;
using axtest::Sample;

// Posted by the switch itself and by the setters of numbered instances, even for wan_2. The
// management functions that change a setting of a running management WAN post kManagementRestart
// instead.
const Events kWanRestart = {"wan-restart"};
const Events kManagementRestart = {"management_wan-restart"};

Accessor published(Accessor a) {
    a.source = axtest::Source::event;
    return a;
}

// Row for a text that is read from an event: no setter, so no events to expect either.
Accessor published_text(const char *function, const char *event, int (*get)(PXCTX *, char *, size_t)) {
    return published(global_text(function, event, nullptr, get, {}));
}

// ---- Instances by number ----

using WanInstances = axtest::AccessorEnv;

// The table counts instances as unsigned, the functions take a signed int. UINT32_MAX becomes -1
// here, which is how negative instance numbers get into the test.
int as_instance(uint32_t index) { return static_cast<int>(index); }

// The '%' in a key stands for the instance number, so instance 3 uses "wan_3::wan_proto". The MTU
// and VLAN rows go through lambdas to convert the unsigned number to the int that the functions
// take.
std::vector<Accessor> instance_accessors() {
    return {
        axtest::flag<int>("WanEnabledByIndex", per_record("wan_%::enabled"), Ax_SetWanEnabledByIndex,
                          Ax_GetWanEnabledByIndex, kWanRestart),
        axtest::text<int>("WanProtocolByIndex", per_record("wan_%::wan_proto"), Ax_SetWanProtocolByIndex,
                          Ax_GetWanProtocolByIndex, kWanRestart),
        axtest::text<int>("WanVendorClassByIndex", per_record("wan_%::vendorclass"), nullptr,
                          Ax_GetWanVendorClassByIndex, {}),
        axtest::number(
            "WanMTUByIndex", per_record("wan_%::wan_mtu"),
            [](PXCTX *ctx, uint32_t n, int mtu) { return Ax_SetWanMTUByIndex(ctx, as_instance(n), mtu); },
            [](PXCTX *ctx, uint32_t n, int32_t *mtu) { return Ax_GetWanMTUByIndex(ctx, as_instance(n), mtu); },
            Sample{"1492", "1492"}, Sample{"-5", "-5"}, kWanRestart),
        axtest::number(
            "WanVLANIdByIndex", per_record("wan_%::vlan_id"),
            [](PXCTX *ctx, uint32_t n, int id) { return Ax_SetWanVLANIdByIndex(ctx, as_instance(n), id); },
            [](PXCTX *ctx, uint32_t n, int32_t *id) { return Ax_GetWanVLANIdByIndex(ctx, as_instance(n), id); },
            Sample{"4094", "4094"}, Sample{"0", ""}, kWanRestart),
        axtest::text<int>("WanPhysicalIfnameByIndex", per_record("wan_%::wan_physical_ifname"), nullptr,
                          Ax_GetWanPhysicalIfnameByIndex, {}),
        axtest::text<int>("WanIfnameByIndex", per_record("wan_%::ifname"), Ax_SetWanIfnameByIndex,
                          Ax_GetWanIfnameByIndex, kWanRestart),
    };
}

// Any instance from 1 has keys of its own, the largest number too (its key is not cut); 0 and below name no
// instance.
TEST_F(WanInstances, AccessorsReadAndWriteTheirInstance) {
    // The bit pattern of INT_MIN as an unsigned number; as_instance turns it back into INT_MIN.
    const uint32_t int_min = static_cast<uint32_t>(INT_MIN);
    // The first list must work, the second must be refused with AX_ERR_RANGE. After conversion the
    // refused numbers are 0, -1 and INT_MIN.
    for (const Accessor &a : instance_accessors())
        check_per_index(a, {1, 2, 3, 17, INT_MAX}, {0, UINT32_MAX, int_min}, AX_ERR_RANGE);
}

TEST_F(WanInstances, ProtocolIsStoredAsGivenWithoutATable) {
    ASSERT_EQ(Ax_SetWanProtocolByIndex(ctx, 3, "pppoe"), AX_OK);
    EXPECT_EQ(get("wan_3::wan_proto"), "pppoe");
    ASSERT_EQ(Ax_SetWanProtocolByIndex(ctx, 3, "none"), AX_OK);
    EXPECT_EQ(get("wan_3::wan_proto"), "none");
    // Two different values, two restarts. "none" is stored like any other word, with no check of
    // its meaning.
    EXPECT_EQ(events(), (Events{"wan-restart", "wan-restart"}));
    EXPECT_EQ(Ax_SetWanProtocolByIndex(ctx, 3, nullptr), AX_ERR_NULL_ARG);
}

// Only '0' and 'false' switch an instance off; the management WAN's switch reads the same way.
TEST_F(WanInstances, EnabledIsOffOnlyForZeroOrFalse) {
    struct Case {
        std::optional<std::string> stored;  // absent: never stored
        bool enabled;
    };
    // The comparison is exact: "00", " 0", "False" and "off" all leave the instance on. A missing
    // or empty switch is on too, so an instance must be switched off explicitly.
    const Case cases[] = {
        {"0", false},   {"false", false}, {"1", true},     {"", true},       {std::nullopt, true},
        {"2", true},    {"False", true},  {"00", true},    {" 0", true},     {"0 ", true},
        {"no", true},   {"off", true},    {"true", true},  {"-1", true},
    };
    // The management WAN also counts as off without a protocol. With "dhcp" stored, the switch
    // alone decides what the second half of the loop sees.
    put("wan_2::wan_proto", "dhcp");
    int n = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)"));
        ++n;  // a fresh instance, so that an absent switch is absent
        if (c.stored) put("wan_" + std::to_string(n) + "::enabled", *c.stored);
        // Starts as the opposite of the expected answer, so a getter that returns AX_OK without
        // writing is caught.
        bool enabled = !c.enabled;
        EXPECT_EQ(Ax_GetWanEnabledByIndex(ctx, n, &enabled), AX_OK);
        EXPECT_EQ(enabled, c.enabled);
        // wan_2 is shared by all cases and already holds an earlier value, so the absent switch
        // can be tried on the fresh instance alone.
        if (!c.stored) continue;
        put("wan_2::enabled", *c.stored);
        enabled = !c.enabled;
        EXPECT_EQ(Ax_GetManagementWanEnabled(ctx, &enabled), AX_OK);
        EXPECT_EQ(enabled, c.enabled);
    }

    // A switch that cannot be read counts as on, and its failure is reported.
    put("wan_4::enabled", "0");
    // The stored "0" would read as off. The result is true, so it comes from the failure and not
    // from the value.
    fail(PXCTX_OP_GET, "wan_4::enabled");
    bool enabled = false;
    EXPECT_EQ(Ax_GetWanEnabledByIndex(ctx, 4, &enabled), AX_ERR_READ);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Ax_GetWanEnabledByIndex(ctx, 4, nullptr), AX_ERR_NULL_ARG);
}

// ---- The HSI WAN and the management WAN's own settings ----

using WanHsiAndManagement = axtest::AccessorEnv;

TEST_F(WanHsiAndManagement, AccessorsReadTheirSettingOrEvent) {
    // In these rows a word outside the status tables reads as 0, not -1: "STOPPING" and
    // "unplugged" both give 0. The VLAN id is the one that uses -1, for an empty setting.
    // Connection names are stored without a restart.
    check_global({
        global_text("HSIWanIfName", "wan_1::ifname", Ax_SetHSIWanIfName, Ax_GetHSIWanIfName, kWanRestart),
        global_text("HSIWanConnectionName", "hsi_wan_conn_name", Ax_SetHSIWanConnectionName,
                    Ax_GetHSIWanConnectionName, {}),
        {"HSIWanVlanID", "wan_1::wan_virtual_ifnum", {}, "100", {}, reads(Ax_GetHSIWanVlanID), "100",
         Sample{"-1", ""}},
        published_text("HSIWanCurrentIfname", "wan_1_current_wan_ifname", Ax_GetHSIWanCurrentIfname),
        published({"HSIWanConnectionStatus", "wan_1-status", {}, "stopping", {}, reads(Ax_GetHSIWanConnectionStatus),
                   "2", Sample{"0", "STOPPING"}}),
        published({"HSIWanConnectionPhyLinkStatus", "wan_1_phylink_wan_state", {}, "down", {},
                   reads(Ax_GetHSIWanConnectionPhyLinkStatus), "1", Sample{"0", "unplugged"}}),
        published_text("HSIWanCurrentIPAddress", "wan_1_ipv4_wan_ipaddr", Ax_GetHSIWanCurrentIPAddress),
        published_text("HSIWanCurrentSubnetMask", "wan_1_ipv4_wan_subnet", Ax_GetHSIWanCurrentSubnetMask),
        global_text("ManagementWanIfname", "wan_2::ifname", Ax_SetManagementWanIfname, Ax_GetManagementWanIfname,
                    kManagementRestart),
        global_text("ManagementWanConnectionName", "management_wan_conn_name", Ax_SetManagementWanConnectionName,
                    Ax_GetManagementWanConnectionName, {}),
    });
}

TEST_F(WanHsiAndManagement, ActionsPostTheirEvent) {
    struct Case {
        int (*action)(PXCTX *);
        const char *posted;
    };
    const Case cases[] = {
        {Ax_HSIWanConnect, "hsi_wan-start"},
        {Ax_HSIWanTerminate, "hsi_wan-stop"},
        {Ax_HSIWanReConnect, "hsi_wan-restart"},
        {Ax_ManagementWanConnect, "management_wan-start"},
        {Ax_ManagementWanTerminate, "management_wan-stop"},
        {Ax_ManagementWanReConnect, "management_wan-restart"},
        {Ax_NonManagementRenewWanDHCPLease, "dhcp_client-release_renew\twan_1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.posted);
        clear_events();
        EXPECT_EQ(c.action(ctx), AX_OK);
        EXPECT_EQ(events(), Events{c.posted});
        // Failures are armed by the event's bare name, while the expected entry may hold a value
        // after a tab. Without a tab find gives npos and substr keeps the whole string;
        // "dhcp_client-release_renew\twan_1" becomes "dhcp_client-release_renew".
        const std::string name = std::string(c.posted).substr(0, std::string(c.posted).find('\t'));
        fail(PXCTX_OP_SET_EVENT, name.c_str());
        clear_events();
        EXPECT_EQ(c.action(ctx), AX_ERR_EVENT);
        EXPECT_EQ(events(), Events{});
        PXCTX_TestClearFailures();
    }
}

// ---- The management WAN's switch ----

using ManagementSwitch = axtest::Env;

TEST_F(ManagementSwitch, AnInstanceWithoutAProtocolIsOff) {
    struct Case {
        std::optional<std::string> enabled;   // absent: its read fails
        std::optional<std::string> protocol;  // absent: its read fails
        bool on;
        int status;
    };
    // The switch is on when the flag is not off and the protocol is neither empty nor exactly
    // "none". An unreadable protocol counts as none and is not reported, whereas an unreadable
    // flag counts as on and is. With both an unreadable flag and "none", the answer is off and the
    // status is still AX_ERR_READ.
    const Case cases[] = {
        {"1", "dhcp", true, AX_OK},
        {"", "static", true, AX_OK},  // an empty switch is on
        {"0", "dhcp", false, AX_OK},
        {"false", "pppoe", false, AX_OK},
        {"1", "none", false, AX_OK},
        {"1", "", false, AX_OK},
        {"1", "bridge", true, AX_OK},  // any protocol but 'none' runs, in the table or not
        {"1", "None", true, AX_OK},
        {"1", std::nullopt, false, AX_OK},
        {std::nullopt, "dhcp", true, AX_ERR_READ},
        {std::nullopt, "none", false, AX_ERR_READ},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.enabled.value_or("(unreadable)") + ", " + c.protocol.value_or("(unreadable)"));
        // Failures armed for one case would otherwise still hold in the next.
        PXCTX_TestClearFailures();
        // The text stored behind a failing read is chosen to give the opposite answer: "0" for the
        // flag, which must count as on, and "dhcp" for the protocol, which must count as none.
        put("wan_2::enabled", c.enabled.value_or("0"));
        put("wan_2::wan_proto", c.protocol.value_or("dhcp"));
        if (!c.enabled) fail(PXCTX_OP_GET, "wan_2::enabled");
        if (!c.protocol) fail(PXCTX_OP_GET, "wan_2::wan_proto");
        bool on = !c.on;
        EXPECT_EQ(Ax_GetManagementWanEnabled(ctx, &on), c.status);
        EXPECT_EQ(on, c.on);
    }
    EXPECT_EQ(Ax_GetManagementWanEnabled(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(ManagementSwitch, SwitchingGivesAProtocolAndRestartsTheWanOnce) {
    struct Case {
        std::optional<std::string> protocol;  // absent: its read fails
        const char *enabled;
        int flag;
        const char *protocol_after;
        const char *enabled_after;
        Events posted;
    };
    // Any call replaces a missing protocol with "dhcp", even one that switches off, and keeps a
    // protocol that is there. However many of the two settings change, one wan-restart follows,
    // and none at all if neither changes. The flag is stored as the number given, so 2 is kept as
    // "2".
    const Case cases[] = {
        {"none", "0", 1, "dhcp", "1", kWanRestart},
        {"", "0", 1, "dhcp", "1", kWanRestart},
        {std::nullopt, "0", 1, "dhcp", "1", kWanRestart},
        {"static", "0", 1, "static", "1", kWanRestart},
        {"static", "1", 1, "static", "1", {}},
        {"none", "1", 1, "dhcp", "1", kWanRestart},  // only the protocol changed: still one restart
        {"none", "1", 0, "dhcp", "0", kWanRestart},  // switching off gives a protocol too
        {"pppoe", "1", 0, "pppoe", "0", kWanRestart},
        {"pppoe", "1", 2, "pppoe", "2", kWanRestart},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.protocol.value_or("(unreadable)") + ", " + c.enabled + " to " + std::to_string(c.flag));
        PXCTX_TestClearFailures();
        // For an unreadable protocol the store holds "none", so the "dhcp" expected afterwards
        // must have been written by the call.
        put("wan_2::wan_proto", c.protocol.value_or("none"));
        put("wan_2::enabled", c.enabled);
        if (!c.protocol) fail(PXCTX_OP_GET, "wan_2::wan_proto");
        clear_events();
        EXPECT_EQ(Ax_SetManagementWanEnabled(ctx, c.flag), AX_OK);
        PXCTX_TestClearFailures();
        EXPECT_EQ(get("wan_2::wan_proto"), c.protocol_after);
        EXPECT_EQ(get("wan_2::enabled"), c.enabled_after);
        EXPECT_EQ(events(), c.posted);
    }
}

TEST_F(ManagementSwitch, FailedWritesAreReported) {
    // Without its protocol the switch would be on in name only: nothing more is written.
    put("wan_2::wan_proto", "none");
    put("wan_2::enabled", "0");
    clear_events();
    // The protocol is written before the flag. If this write fails, the call stops there: the flag
    // stays "0" and nothing is restarted.
    fail(PXCTX_OP_SET, "wan_2::wan_proto");
    EXPECT_EQ(Ax_SetManagementWanEnabled(ctx, 1), AX_ERR_WRITE);
    EXPECT_EQ(get("wan_2::enabled"), "0");
    EXPECT_EQ(events(), Events{});
    PXCTX_TestClearFailures();

    // The protocol written before stays, and its change is applied.
    fail(PXCTX_OP_SET, "wan_2::enabled");
    // The stored protocol is still "none" after the first attempt, so "dhcp" is written now and
    // only then does the flag fail. The protocol really changed, hence the one restart despite
    // AX_ERR_WRITE.
    EXPECT_EQ(Ax_SetManagementWanEnabled(ctx, 1), AX_ERR_WRITE);
    EXPECT_EQ(get("wan_2::wan_proto"), "dhcp");
    EXPECT_EQ(get("wan_2::enabled"), "0");
    EXPECT_EQ(events(), kWanRestart);
    clear_events();
    // The failure is still armed, but the protocol is already "dhcp". With nothing changed, the
    // retry gives the same error and no second restart.
    EXPECT_EQ(Ax_SetManagementWanEnabled(ctx, 1), AX_ERR_WRITE);
    EXPECT_EQ(events(), Events{});
}

// ---- The management functions in both states of the switch ----

struct GateState {
    // Becomes part of the test's name, so it may hold only letters and digits, as GoogleTest
    // requires.
    const char *name;
    const char *enabled;
    const char *protocol;
    // The answer expected from the two texts, written by hand so that the tests do not depend on
    // the getter of the switch.
    bool on;
};

// GoogleTest finds this overload by the argument's type and prints the state's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const GateState &state, std::ostream *out) { *out << state.name; }

// Fixture for tests that run once for each state of the switch. A test calls pick for the key or
// event it should find in use, so one body covers both WANs.
class ManagementGate : public axtest::AccessorEnv, public ::testing::WithParamInterface<GateState> {
protected:
    void SetUp() override {
        AccessorEnv::SetUp();
        put("wan_2::enabled", GetParam().enabled);
        put("wan_2::wan_proto", GetParam().protocol);
        on = GetParam().on;
    }
    bool on = false;

    // The management WAN's key or event when it is on, the primary WAN's when it is off.
    const char *pick(const char *management, const char *primary) const { return on ? management : primary; }
    // With the switch off a management setter changes the primary WAN's setting, and so it must
    // restart that WAN.
    Events setter_posts() const { return on ? kManagementRestart : kWanRestart; }
};

// Two states on each side, reached by different routes: off by its flag or by its missing
// protocol, on with a set flag or with an empty one. A function that looked at the flag alone
// would fail "OffWithoutAProtocol".
INSTANTIATE_TEST_SUITE_P(States, ManagementGate,
                         ::testing::Values(GateState{"On", "1", "dhcp", true},
                                           GateState{"OnWithAnEmptySwitch", "", "static", true},
                                           GateState{"Off", "0", "dhcp", false},
                                           GateState{"OffWithoutAProtocol", "1", "none", false}),
                         [](const ::testing::TestParamInfo<GateState> &state) { return state.param.name; });

TEST_P(ManagementGate, AccessorsUseTheWanThatCarriesManagement) {
    const Events posts = setter_posts();
    // pick chooses the key while the table is built, from the state stored in SetUp. With the
    // switch on, "wan_2::wan_mtu" is written and read; with it off, "wan_mtu". The two VLAN ids
    // differ in more than the key: the primary WAN's is read from "wan_1::vlan_id", where an empty
    // text means 0.
    check_global({
        published_text("ManagementWanCurrentIfname", pick("wan_2_current_wan_ifname", "current_wan_ifname"),
                       Ax_GetManagementWanCurrentIfname),
        global_text("ManagementWanStaticIPAddress", pick("wan_2::wan_ipaddr", "wan_ipaddr"),
                    Ax_SetManagementWanStaticIPAddress, Ax_GetManagementWanStaticIPAddress, posts),
        global_text("ManagementWanStaticSubnetMask", pick("wan_2::wan_netmask", "wan_netmask"),
                    Ax_SetManagementWanStaticSubnetMask, Ax_GetManagementWanStaticSubnetMask, posts),
        global_text("ManagementWanStaticDefaultGateway", pick("wan_2::wan_default_gateway", "wan_default_gateway"),
                    Ax_SetManagementWanStaticDefaultGateway, Ax_GetManagementWanStaticDefaultGateway, posts),
        {"ManagementWanMTU", pick("wan_2::wan_mtu", "wan_mtu"), axtest::writes(Ax_SetManagementWanMTU, 1400),
         "1400", posts, reads(Ax_GetManagementWanMTU), "1400", Sample{"-5", "-5"}},
        // Without a VLAN the management WAN's id is empty; the primary WAN's is a plain number.
        {"ManagementWanVlanID", pick("wan_2::wan_virtual_ifnum", "wan_1::vlan_id"), {}, "100", {},
         reads(Ax_GetManagementWanVlanID), "100", on ? Sample{"-1", ""} : Sample{"0", ""}},
        published({"ManagementWanConnectionStatus", pick("wan_2-status", "wan-status"), {}, "starting", {},
                   reads(Ax_GetManagementWanConnectionStatus), "3", Sample{"0", "up"}}),
        published({"ManagementWanConnectionPhyLinkStatus", pick("wan_2_phylink_wan_state", "phylink_wan_state"), {},
                   "up", {}, reads(Ax_GetManagementWanConnectionPhyLinkStatus), "2", Sample{"0", "started"}}),
        published({"ManagementWanConnectionDHCPLeaseTime", pick("wan_2_dhcp_lease", "wan_dhcp_lease"), {}, "3600",
                   {}, reads(Ax_GetManagementWanConnectionDHCPLeaseTime), "3600", Sample{"0", ""}}),
        published_text("ManagementWanDHCPServerIP", pick("wan_2_dhcp_server_id", "dhcp_server_id"),
                       Ax_GetManagementWanDHCPServerIP),
        published_text("ManagementWanCurrentIPAddress", pick("wan_2_ipv4_wan_ipaddr", "ipv4_wan_ipaddr"),
                       Ax_GetManagementWanCurrentIPAddress),
        published_text("ManagementWanCurrentSubnetMask", pick("wan_2_ipv4_wan_subnet", "ipv4_wan_subnet"),
                       Ax_GetManagementWanCurrentSubnetMask),
    });
    // None of the calls above may touch the switch, because a changed flag could send the calls
    // after it to the other WAN.
    EXPECT_EQ(get("wan_2::enabled"), GetParam().enabled);
}

TEST_P(ManagementGate, IPv6ReadsTheWanThatCarriesManagement) {
    // The WAN that does not carry management holds other values, so a read of the wrong one shows.
    const auto both = [&](const char *management, const char *primary, const char *value, bool event) {
        // The key that the function under test must not read in this state.
        const char *other = on ? primary : management;
        if (event) {
            put_event(pick(management, primary), value);
            // Distinct from the text planted under the right name, and it can be no owner,
            // lifetime or interface that the checks below expect.
            put_event(other, "fe80::dead/64");
        } else {
            put(pick(management, primary), value);
            // The opposite of the "1" expected from the right setting.
            put(other, "0");
        }
    };
    both("wan_2_dhcpv6c_enable", "dhcpv6c_enable", "1", false);
    both("wan_2_current_wan_ipv6address", "current_wan_ipv6address", "2001:db8::5/64", true);
    both("wan_2_current_wan_ipv6address_owner", "current_wan_ipv6address_owner", "dhcp", true);
    both("wan_2_preferred_time_slaac", "preferred_time_slaac", "3600", true);
    both("wan_2_valid_time_slaac", "valid_time_slaac", "7200", true);
    both("wan_2_current_wan_ifname", "current_wan_ifname", "erouter0", true);
    // Named after the interface that the carrying WAN reports. The other WAN reports a different
    // name, for which no address event exists.
    put_event("erouter0_dhcpv6_ia_na", "2001:db8::9/128");

    int32_t enabled = 0;
    EXPECT_EQ(Ax_GetManagementWanDHCPV6CEnabled(ctx, &enabled), AX_OK);
    EXPECT_EQ(enabled, 1);
    char buf[64] = "";
    EXPECT_EQ(Ax_GetManagementWanCurrentIPV6Address(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "2001:db8::5");
    int owner = 777;
    EXPECT_EQ(Ax_GetManagementWanCurrentIPV6AutoType(ctx, &owner), AX_OK);
    EXPECT_EQ(owner, AX_WAN_IPV6_OWNER_DHCP);
    uint32_t valid = 0, preferred = 0;
    EXPECT_EQ(Ax_GetManagementWanCurrentSLAACLifetime(ctx, &valid, &preferred), AX_OK);
    EXPECT_EQ(valid, 7200u);
    EXPECT_EQ(preferred, 3600u);
    EXPECT_EQ(Ax_GetManagementWanDHCPV6AddressAndPrefix(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "2001:db8::9/128");

    // Fails the event of the carrying WAN alone, which shows that the failure comes from the same
    // source as the value. The status is AX_ERR_READ, as with the primary WAN's address getter.
    fail(PXCTX_OP_GET_EVENT, pick("wan_2_current_wan_ipv6address", "current_wan_ipv6address"));
    EXPECT_EQ(Ax_GetManagementWanCurrentIPV6Address(ctx, buf, sizeof buf), AX_ERR_READ);
    PXCTX_TestClearFailures();
    // The name has 26 characters and 15 is the most allowed, so it is refused instead of being cut
    // to another interface's name.
    put_event(pick("wan_2_current_wan_ifname", "current_wan_ifname"), "an-interface-name-too-long");
    EXPECT_EQ(Ax_GetManagementWanDHCPV6AddressAndPrefix(ctx, buf, sizeof buf), AX_ERR_INVALID);
}

TEST_P(ManagementGate, ProtocolUsesItsTableAndRestartsOnlyItsWan) {
    // Gives the primary WAN a known protocol other than "pppoe", so that the change below is a
    // real one in the states where the switch is off.
    put("wan_proto", "dhcp");
    const char *key = pick("wan_2::wan_proto", "wan_proto");
    const std::string before = get(key);
    clear_events();
    // Numbers outside the protocol table are refused before anything is stored, so the old
    // protocol stays and nothing restarts.
    EXPECT_EQ(Ax_SetManagementWanProtocol(ctx, 6), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetManagementWanProtocol(ctx, -1), AX_ERR_INVALID);
    EXPECT_EQ(get(key), before);
    EXPECT_EQ(events(), Events{});

    ASSERT_EQ(Ax_SetManagementWanProtocol(ctx, AX_WAN_PROTOCOL_PPPOE), AX_OK);
    EXPECT_EQ(get(key), "pppoe");
    // The primary WAN's protocol change also restarts UPnP; the management WAN's is not UPnP's business.
    EXPECT_EQ(events(), on ? kManagementRestart : (Events{"wan-restart", "igd-restart"}));
    int protocol = 777;
    EXPECT_EQ(Ax_GetManagementWanProtocol(ctx, &protocol), AX_OK);
    EXPECT_EQ(protocol, AX_WAN_PROTOCOL_PPPOE);

    // Stored directly, past the setter, to try the getter on its own. With the switch on, this
    // also replaces the protocol the switch depends on; it stays on, since only an empty protocol
    // or "none" turns it off.
    put(key, "telstra");
    EXPECT_EQ(Ax_GetManagementWanProtocol(ctx, &protocol), AX_OK);
    EXPECT_EQ(protocol, AX_WAN_PROTOCOL_TELSTRA);
    put(key, "bridge");
    EXPECT_EQ(Ax_GetManagementWanProtocol(ctx, &protocol), AX_OK);
    // A word outside the table gives -1 with AX_OK, so callers must check the value as well as the
    // status.
    EXPECT_EQ(protocol, -1);
    EXPECT_EQ(Ax_GetManagementWanProtocol(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_P(ManagementGate, DurationsUseTheStartAndLeaseOfTheirWan) {
    // The fraction of a second is dropped. With 1000 seconds of uptime, the management WAN,
    // started at 400, has been up for 600, and the primary WAN, started at 100, for 900.
    write_file("/proc/uptime", "1000.42 3999.00\n");
    put_event("wan_start_time", "100");
    put_event("wan_dhcp_lease", "3600");
    put_event("wan_2_wan_start_time", "400");
    put_event("wan_2_dhcp_lease", "300");
    uint32_t up = 0;
    ASSERT_EQ(Ax_GetManagementWanConnectionUpTime(ctx, &up), AX_OK);
    EXPECT_EQ(up, on ? 600u : 900u);
    int32_t left = 777;
    ASSERT_EQ(Ax_GetManagementWanDHCPRemainingLeaseTime(ctx, &left), AX_OK);
    // The primary lease has 3600 - 900 = 2700 seconds left. The management lease gives 300 - 600 =
    // -300, which is reported as 0 and not as a negative time.
    EXPECT_EQ(left, on ? 0 : 2700);  // the management lease ran out 300 seconds ago

    // The events' failures and forms are those of the primary WAN's functions.
    put_event(pick("wan_2_wan_start_time", "wan_start_time"), "");
    // An empty start time gives AX_OK and leaves the output alone, so the marker must survive the
    // call. Callers should set their variable before asking.
    up = 777;
    EXPECT_EQ(Ax_GetManagementWanConnectionUpTime(ctx, &up), AX_OK);
    EXPECT_EQ(up, 777u);
    fail(PXCTX_OP_GET_EVENT, pick("wan_2_dhcp_lease", "wan_dhcp_lease"));
    EXPECT_EQ(Ax_GetManagementWanDHCPRemainingLeaseTime(ctx, &left), AX_ERR_EVENT_READ);
    PXCTX_TestClearFailures();
    // A usable start time is put back, so that the missing uptime file is the one thing left to
    // fail.
    put_event(pick("wan_2_wan_start_time", "wan_start_time"), "990");
    std::remove(path("/proc/uptime").c_str());
    EXPECT_EQ(Ax_GetManagementWanDHCPRemainingLeaseTime(ctx, &left), AX_ERR_READ);
    EXPECT_EQ(Ax_GetManagementWanConnectionUpTime(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_P(ManagementGate, RenewPostsForItsWan) {
    clear_events();
    EXPECT_EQ(Ax_ManagementRenewWanDHCPLease(ctx), AX_OK);
    EXPECT_EQ(events(), Events{pick("dhcp_client-release_renew\twan_2", "dhcp_client-release_renew")});
    // One name covers both states: the WAN is the event's value, after the tab, and not part of
    // the name that fails.
    fail(PXCTX_OP_SET_EVENT, "dhcp_client-release_renew");
    EXPECT_EQ(Ax_ManagementRenewWanDHCPLease(ctx), AX_ERR_EVENT);
}

// Where the gateway and the DNS servers come from, by the state and the protocols of both WANs.
class ManagementAddressing : public axtest::Env {
protected:
    // Every source gets an address of its own, so the address returned tells where it was read.
    // Those starting with 203.0.113 belong to the management WAN, the others to the primary one.
    // "wan_default_gateway" exists as a setting and as an event with different addresses, .3 and
    // .2, and mixing the two up would show.
    void SetUp() override {
        Env::SetUp();
        put("wan_default_gateway", "192.0.2.3");
        put_event("default_router", "192.0.2.1");
        put_event("wan_default_gateway", "192.0.2.2");
        put("nameserver2", "198.51.100.12");
        put_event("wan_dynamic_dns", "198.51.100.1 198.51.100.2");
        put_event("wan_ppp_dns", "198.51.100.21\n198.51.100.22\n");
        put("wan_2::wan_default_gateway", "203.0.113.3");
        put_event("wan_2_ipv4_default_router", "203.0.113.1");
        put_event("wan_2_dynamic_dns", "203.0.113.11\n203.0.113.12\n");
        put("bridge_mode", "0");
        clear_events();
    }
    // Stores both halves of the switch. The protocol also chooses the source of the gateway and
    // the servers, so tests change the two together.
    void state(const char *enabled, const char *protocol) {
        put("wan_2::enabled", enabled);
        put("wan_2::wan_proto", protocol);
    }
    std::string gateway() {
        char buf[32] = "untouched";
        EXPECT_EQ(Ax_GetManagementWanCurrentGateway(ctx, buf, sizeof buf), AX_OK);
        return buf;
    }
    int dns(int index, std::string &address, size_t size = 32) {
        // The buffer has at least 16 bytes even when a smaller size is passed on, so the marker
        // always fits: "untouched" takes nine characters and a terminator.
        std::vector<char> buf(std::max<size_t>(size, 16), '\0');
        std::memcpy(buf.data(), "untouched", 10);
        const int status = Ax_GetManagementWanCurrentDNSAddress(ctx, index, buf.data(), size);
        address = buf.data();
        return status;
    }
};

TEST_F(ManagementAddressing, StateAndProtocolChooseTheSource) {
    struct Case {
        const char *enabled;
        const char *protocol;       // of the management WAN
        const char *wan_protocol;   // of the primary WAN
        const char *gateway;
        int dns_status;             // of server 2
        const char *dns;            // "untouched" where nothing may be written
    };
    // While the management WAN is on, its own protocol decides: "static" takes the gateway from
    // the setting, and the others tried here take it from the event. Servers are found for "dhcp"
    // alone. While it is off, the primary WAN's protocol picks among three sources: default_router
    // for "dhcp", the settings for "static" and the PPP events for "pppoe". The third column is
    // ignored in the rows that are on.
    const Case cases[] = {
        {"1", "dhcp", "static", "203.0.113.1", AX_OK, "203.0.113.12"},
        {"1", "static", "dhcp", "203.0.113.3", AX_ERR_READ, "untouched"},  // no servers are published for it
        {"1", "pppoe", "dhcp", "203.0.113.1", AX_ERR_READ, "untouched"},
        {"1", "bridge", "dhcp", "203.0.113.1", AX_ERR_READ, "untouched"},
        {"0", "dhcp", "dhcp", "192.0.2.1", AX_OK, "198.51.100.2"},
        {"0", "dhcp", "static", "192.0.2.3", AX_OK, "198.51.100.12"},
        {"1", "none", "pppoe", "192.0.2.2", AX_OK, "198.51.100.22"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.enabled) + ", " + c.protocol + ", primary " + c.wan_protocol);
        state(c.enabled, c.protocol);
        put("wan_proto", c.wan_protocol);
        EXPECT_EQ(gateway(), c.gateway);
        std::string address;
        EXPECT_EQ(dns(2, address), c.dns_status);
        EXPECT_EQ(address, c.dns);
    }
    // Asking for an address must not restart anything, whatever the state.
    EXPECT_EQ(events(), Events{});
}

// The word picker serves the management list as it serves the primary WAN's, blanks and line ends alike.
TEST_F(ManagementAddressing, DNSAddressIsTheIndexthWordOfItsList) {
    struct Case {
        const char *list;
        int index;
        int status;
        const char *address;
    };
    // As with IPv6, an index from 1 to 3 past the end of the list gives an empty string with
    // AX_OK, while an empty list is AX_ERR_READ.
    const Case cases[] = {
        {"203.0.113.11 203.0.113.12\n", 1, AX_OK, "203.0.113.11"},  // not "203.0.113.11 203.0.113.12"
        {"203.0.113.11 203.0.113.12\n", 2, AX_OK, "203.0.113.12"},
        {"203.0.113.11\n203.0.113.12", 3, AX_OK, ""},
        {"203.0.113.11", 0, AX_ERR_RANGE, "untouched"},
        {"203.0.113.11", 4, AX_ERR_RANGE, "untouched"},
        {"", 1, AX_ERR_READ, "untouched"},
    };
    state("1", "dhcp");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.list + "', " + std::to_string(c.index));
        put_event("wan_2_dynamic_dns", c.list);
        std::string address;
        EXPECT_EQ(dns(c.index, address), c.status);
        EXPECT_EQ(address, c.address);
    }
    std::string address;
    put_event("wan_2_dynamic_dns", "203.0.113.11");
    EXPECT_EQ(dns(1, address, 5), AX_OK);
    EXPECT_EQ(address, "203.");

    // Another protocol has no list, and still the index is checked first.
    state("1", "static");
    EXPECT_EQ(dns(4, address), AX_ERR_RANGE);
    char buf[8];
    // A static protocol has no server list and would give AX_ERR_READ; the zero size is reported
    // first.
    EXPECT_EQ(Ax_GetManagementWanCurrentDNSAddress(ctx, 1, buf, 0), AX_ERR_NULL_ARG);
}

TEST_F(ManagementAddressing, FailuresOfTheSourcesAreReturned) {
    state("1", "dhcp");
    char buf[32] = "untouched";
    fail(PXCTX_OP_GET_EVENT, "wan_2_ipv4_default_router");
    EXPECT_EQ(Ax_GetManagementWanCurrentGateway(ctx, buf, sizeof buf), AX_ERR_EVENT_READ);
    fail(PXCTX_OP_GET_EVENT, "wan_2_dynamic_dns");
    EXPECT_EQ(Ax_GetManagementWanCurrentDNSAddress(ctx, 1, buf, sizeof buf), AX_ERR_EVENT_READ);
    EXPECT_STREQ(buf, "untouched");
    // With a static protocol the gateway comes from a setting, so the event failures still armed
    // no longer matter and a failed read gives AX_ERR_READ instead of AX_ERR_EVENT_READ.
    state("1", "static");
    fail(PXCTX_OP_GET, "wan_2::wan_default_gateway");
    EXPECT_EQ(Ax_GetManagementWanCurrentGateway(ctx, buf, sizeof buf), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(Ax_GetManagementWanCurrentGateway(ctx, nullptr, 16), AX_ERR_NULL_ARG);

    // An unreadable switch counts as on.
    fail(PXCTX_OP_GET, "wan_2::enabled");
    // The protocol is still "static", so the management WAN's own setting answers. Had the failure
    // counted as off, a primary address would have come back. The status is AX_OK: these functions
    // do not pass on the switch's read failure.
    EXPECT_EQ(gateway(), "203.0.113.3");
    char address[32] = "untouched";
    put_event("wan_2_ipv4_wan_ipaddr", "203.0.113.50");
    EXPECT_EQ(Ax_GetManagementWanCurrentIPAddress(ctx, address, sizeof address), AX_OK);
    EXPECT_STREQ(address, "203.0.113.50");
}

// ---- The VLAN moves ----

struct VlanFamily {
    // Used as the suffix of the test's name, so letters and digits only.
    const char *name;
    int (*set)(PXCTX *, int);
    // Prefix of the WAN's own keys, while the next field is the prefix of the interface record
    // that a move changes along with it. Their numbers differ by one: wan_1 goes with interface_2,
    // and wan_2 with interface_3.
    std::string instance;  // "wan_1"
    std::string record;    // "interface_2"
    // The restart that a move posts for this WAN, twice in a full move.
    std::string event;
    int failed_restart;  // what a failed "interface-restart" gives
};

void PrintTo(const VlanFamily &family, std::ostream *out) { *out << family.name; }

// Runs each test for the HSI WAN and for the management WAN. The moves follow the same steps and
// differ in keys, events and the handling of a failed interface restart, all of which come from
// the parameter.
class VlanMove : public axtest::Env, public ::testing::WithParamInterface<VlanFamily> {
protected:
    void SetUp() override {
        Env::SetUp();
        const VlanFamily &f = GetParam();
        // The VLAN interface is named after this one, "eth0.100" for id 100, while leaving the
        // VLAN goes back to the physical interface, "eth1". The two names differ on purpose in the
        // test data, so a move that uses the wrong one shows. An empty id means that the WAN
        // starts on no VLAN.
        put(f.record + "::dependency", "eth0");
        put(f.instance + "::wan_physical_ifname", "eth1");
        put(f.instance + "::ifname", "eth1");
        put(f.instance + "::wan_virtual_ifnum", "");
        clear_events();
    }
    std::string instance(const char *field) const { return GetParam().instance + "::" + field; }
    std::string record(const char *field) const { return GetParam().record + "::" + field; }
    int move(int id) { return GetParam().set(ctx, id); }

    // The writes and removals of the store, in order: "key=value" and "-key".
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const axtest::LogLine &line : logs()) {
            // The store logs a further line when a value changes; counting it would list the same
            // write twice.
            if (line.text.find(" value changed") != std::string::npos) continue;
            // The prefixes cannot be confused, because starts_with compares from the first
            // character and "unset_setting: " does not begin with "set_setting: ".
            for (const std::string op : {"set_setting: ", "unset_setting: "}) {
                if (!line.text.starts_with(op)) continue;
                std::string entry = line.text.substr(op.size());
                // Replaces the three characters " = " by one, so "wan_1::ifname = eth1" becomes
                // "wan_1::ifname=eth1". Removals have no value and stay as they are.
                if (const size_t eq = entry.find(" = "); eq != std::string::npos) entry.replace(eq, 3, "=");
                out.push_back(op[0] == 'u' ? "-" + entry : entry);
            }
        }
        return out;
    }
    // Nothing may be written or posted by a refused move.
    void expect_refused(int id, int status) {
        // Forgets what came before, so the checks see this move alone. It serves moves that
        // succeed without doing anything too, with AX_OK as the status.
        clear_events();
        clear_logs();
        EXPECT_EQ(move(id), status);
        EXPECT_EQ(writes(), std::vector<std::string>{});
        EXPECT_EQ(events(), Events{});
    }
};

// The two setters disagree on a failed interface restart: the HSI move still returns AX_OK, the
// management move returns AX_ERR_EVENT.
INSTANTIATE_TEST_SUITE_P(
    Instances, VlanMove,
    ::testing::Values(
        VlanFamily{"HSIWan", Ax_SetHSIWanVlanID, "wan_1", "interface_2", "hsi_wan-restart", AX_OK},
        VlanFamily{"ManagementWan", Ax_SetManagementWanVlanID, "wan_2", "interface_3", "management_wan-restart",
                   AX_ERR_EVENT}),
    [](const ::testing::TestParamInfo<VlanFamily> &family) { return family.param.name; });

TEST_P(VlanMove, OntoAVlanAndBack) {
    const std::string event = GetParam().event;
    clear_logs();
    ASSERT_EQ(move(100), AX_OK);
    // The order is part of the check: both ids come before both names, and the WAN's own name
    // comes last.
    EXPECT_EQ(writes(), (std::vector<std::string>{record("virtual_ifnum") + "=100", instance("wan_virtual_ifnum") + "=100",
                                                  record("ifname") + "=eth0.100", instance("ifname") + "=eth0.100"}));
    // The interface restart comes after the WAN's own restarts and carries the new name as its
    // value.
    EXPECT_EQ(events(), (Events{event, event, "interface-restart\teth0.100"}));
    // The same id again is no move at all.
    expect_refused(100, AX_OK);

    clear_events();
    // Id 0 is a real VLAN and gives "eth0.0". Leaving the VLAN takes AX_WAN_VLAN_NONE, so the two
    // must not be treated alike.
    ASSERT_EQ(move(0), AX_OK);
    EXPECT_EQ(get(instance("ifname")), "eth0.0");
    EXPECT_EQ(get(record("ifname")), "eth0.0");
    EXPECT_EQ(get(instance("wan_virtual_ifnum")), "0");
    EXPECT_EQ(events(), (Events{event, event, "interface-restart\teth0.0"}));

    clear_events();
    clear_logs();
    ASSERT_EQ(move(AX_WAN_VLAN_NONE), AX_OK);
    // On the way back the record's id and name and the WAN's id are removed, not emptied, and the
    // WAN's interface is written last. No interface restart follows, since no VLAN interface is
    // left to start.
    EXPECT_EQ(writes(), (std::vector<std::string>{"-" + record("virtual_ifnum"), "-" + record("ifname"),
                                                  "-" + instance("wan_virtual_ifnum"), instance("ifname") + "=eth1"}));
    EXPECT_EQ(events(), (Events{event, event}));
    EXPECT_FALSE(has(record("virtual_ifnum")));
    EXPECT_FALSE(has(instance("wan_virtual_ifnum")));
    // The move must keep this setting, because the next move onto a VLAN builds its name from it.
    EXPECT_EQ(get(record("dependency")), "eth0");

    // The id is now absent, where SetUp had stored it empty; both count as no VLAN, so the move
    // has nothing to do.
    expect_refused(AX_WAN_VLAN_NONE, AX_OK);
    ASSERT_EQ(move(4094), AX_OK);
    EXPECT_EQ(get(instance("ifname")), "eth0.4094");
}

TEST_P(VlanMove, IdsOutsideTheRangeAreRefusedBeforeAnyRead) {
    // A null key makes every read fail. AX_ERR_INVALID instead of AX_ERR_READ then proves that the
    // range is checked first.
    fail(PXCTX_OP_GET, nullptr);
    // 4095 is one past the highest id accepted, 4094.
    for (int id : {-2, 4095, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        expect_refused(id, AX_ERR_INVALID);
    }
}

// The move would name the interface ".100", run on nothing, or store a name cut before its id.
TEST_P(VlanMove, NamesThatCannotBeBuiltAreRefused) {
    put(record("dependency"), "");
    expect_refused(100, AX_ERR_READ);

    const std::string fits(26, 'p');  // with ".4094": 31 characters
    put(record("dependency"), fits);
    ASSERT_EQ(move(4094), AX_OK);
    EXPECT_EQ(get(instance("ifname")), fits + ".4094");

    put(record("dependency"), fits + "p");
    // One letter more makes 27 + 5 = 32 characters, one too many. The id is 4093 because 4094 is
    // the current one, and asking for that again would return AX_OK before any name is built.
    expect_refused(4093, AX_ERR_INVALID);
    put(record("dependency"), std::string(40, 'p'));
    expect_refused(1, AX_ERR_INVALID);

    put(instance("wan_physical_ifname"), "");
    // The refused moves left the WAN on 4094, so this is a real move each time and has to read the
    // physical name. An empty name is reported as a failed read, one of 32 characters as invalid,
    // and 31 characters still fit.
    expect_refused(AX_WAN_VLAN_NONE, AX_ERR_READ);
    put(instance("wan_physical_ifname"), std::string(32, 'q'));
    expect_refused(AX_WAN_VLAN_NONE, AX_ERR_INVALID);
    put(instance("wan_physical_ifname"), std::string(31, 'q'));
    ASSERT_EQ(move(AX_WAN_VLAN_NONE), AX_OK);
    EXPECT_EQ(get(instance("ifname")), std::string(31, 'q'));
}

TEST_P(VlanMove, TheFirstFailureEndsTheMove) {
    fail(PXCTX_OP_GET, instance("wan_virtual_ifnum").c_str());
    expect_refused(100, AX_ERR_READ);
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_GET, record("dependency").c_str());
    expect_refused(100, AX_ERR_READ);
    PXCTX_TestClearFailures();

    // Each write in turn fails: those before it stay, none after it is made, and no restart is asked for.
    const std::vector<std::string> onto = {record("virtual_ifnum"), instance("wan_virtual_ifnum"), record("ifname"),
                                           instance("ifname")};
    for (size_t failing = 0; failing < onto.size(); ++failing) {
        SCOPED_TRACE(onto[failing]);
        // Each round starts off the VLAN again. If an earlier round had left "7" here, the move
        // would see its own id and do nothing.
        put(instance("wan_virtual_ifnum"), "");
        for (const std::string &key : onto)
            if (key != instance("wan_virtual_ifnum")) put(key, "old");
        clear_events();
        fail(PXCTX_OP_SET, onto[failing].c_str());
        EXPECT_EQ(move(7), AX_ERR_WRITE);
        PXCTX_TestClearFailures();
        for (size_t k = 0; k < onto.size(); ++k) {
            const bool written = k < failing;
            // "virtual_ifnum" and "wan_virtual_ifnum" do not end with "ifname", so those two keys
            // expect the bare id and the other two the interface name.
            const std::string expected = onto[k].ends_with("ifname") ? "eth0.7" : "7";
            if (written)
                EXPECT_EQ(get(onto[k]), expected) << onto[k];
            else
                EXPECT_NE(get(onto[k]), expected) << onto[k];
        }
        // The WAN's own restart may have been posted by then, so the list need not be empty. What
        // must not appear is a restart of the unfinished VLAN interface.
        for (const std::string &posted : events()) EXPECT_NE(posted, "interface-restart\teth0.7");
    }

    const std::vector<std::string> back = {record("virtual_ifnum"), record("ifname"), instance("wan_virtual_ifnum")};
    // One round more than there are removals: the last one fails the final write of the WAN's
    // interface, after all three keys are gone.
    for (size_t failing = 0; failing <= back.size(); ++failing) {
        put(instance("wan_virtual_ifnum"), "7");
        // The loop checks presence alone, so the same text does for each key, even for the
        // interface name in the record.
        for (const std::string &key : back) put(key, "7");
        put(instance("ifname"), "eth0.7");
        const bool last = failing == back.size();
        SCOPED_TRACE(last ? instance("ifname") : back[failing]);
        if (last)
            fail(PXCTX_OP_SET, instance("ifname").c_str());
        else
            fail(PXCTX_OP_UNSET, back[failing].c_str());
        EXPECT_EQ(move(AX_WAN_VLAN_NONE), AX_ERR_WRITE);
        PXCTX_TestClearFailures();
        // Keys before the failing one are gone, while that key and those after it remain. In the
        // last round the index is 3, so all three must be gone.
        for (size_t k = 0; k < back.size(); ++k) EXPECT_EQ(has(back[k]), k >= failing) << back[k];
        // The old interface name survives every one of these failures, because replacing it is the
        // last step of the move.
        EXPECT_EQ(get(instance("ifname")), "eth0.7");
    }
}

TEST_P(VlanMove, TheInterfaceRestartIsReportedByTheManagementMoveOnly) {
    fail(PXCTX_OP_SET_EVENT, "interface-restart");
    EXPECT_EQ(move(100), GetParam().failed_restart);
    // The interface restart comes after the writes, so its failure undoes nothing: the WAN stays
    // on the new VLAN whatever the status says.
    EXPECT_EQ(get(instance("ifname")), "eth0.100");
}

// The management move compares with the management WAN's own VLAN id, not with the primary WAN's id that its
// getter reports while the management WAN is off.
TEST_F(ManagementSwitch, VlanMoveComparesWithTheManagementWansOwnId) {
    // The management WAN is off with no VLAN of its own, while the primary WAN has id 100. The
    // getter therefore reports 100, and a setter that trusted it would take a move to 100 for no
    // move at all.
    put("interface_3::dependency", "eth0");
    put("wan_2::wan_physical_ifname", "eth2");
    put("wan_2::enabled", "0");
    put("wan_2::wan_proto", "dhcp");
    put("wan_1::vlan_id", "100");
    put("wan_2::wan_virtual_ifnum", "");
    int32_t id = 777;
    ASSERT_EQ(Ax_GetManagementWanVlanID(ctx, &id), AX_OK);
    EXPECT_EQ(id, 100);
    clear_events();
    ASSERT_EQ(Ax_SetManagementWanVlanID(ctx, 100), AX_OK);
    EXPECT_EQ(get("wan_2::ifname"), "eth0.100");
    EXPECT_EQ(events(), (Events{"management_wan-restart", "management_wan-restart", "interface-restart\teth0.100"}));

    // The reverse case: the primary WAN has no id now, but the management WAN is on 100. Leaving
    // the VLAN must still be a real move, back to "eth2".
    put("wan_1::vlan_id", "");
    clear_events();
    ASSERT_EQ(Ax_SetManagementWanVlanID(ctx, AX_WAN_VLAN_NONE), AX_OK);
    EXPECT_EQ(get("wan_2::ifname"), "eth2");
    EXPECT_EQ(events(), (Events{"management_wan-restart", "management_wan-restart"}));
    // Moving the management WAN must not write the primary WAN's id, even while the management
    // functions otherwise stand in for it.
    EXPECT_EQ(get("wan_1::vlan_id"), "");
}

}  // namespace
