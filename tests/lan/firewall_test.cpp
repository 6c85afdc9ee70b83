/*
 * Tests the firewall, DMZ, NAT, trusted domain and blocking rule accessors by what they store,
 * what they return and which restart events they post. Simple settings are rows of a table that
 * check_global() walks, and trusted domain fields go through check_per_record(). The remaining
 * tests store values with put(), call one accessor and compare get() and events(). fail() makes a
 * chosen read, write or event fail, and stays in force until PXCTX_TestClearFailures(). Event
 * comparisons depend on clear_events() running after the preparation and before the call under
 * test.
 */
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Firewall = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::Keys;
using axtest::reads;
using axtest::Sample;
using axtest::writes;

// One posted event. Accessors that change several keys post it several times, which the tests
// spell out as Events(n, "firewall-restart").
const Events kRestart = {"firewall-restart"};
const Events kDMZ = {"dmz-restart"};

// One row holds a key, the setter call with the text it stores and the events it posts, then the
// getter with its expected answer. A Sample adds an answer and the stored text it comes from: a
// stored -1 reads as 0 for firewall_enabled but as 1 for block_ping, so the flags differ in how
// they treat negative numbers. Rows with {} in place of the setter are read only. NATEnabled lists
// its event twice because it writes two keys.
const std::vector<Accessor> &switches() {
    static const std::vector<Accessor> rows = {
        {"IPv4FirewallEnabled", "firewall_enabled", writes(Ax_SetIPv4FirewallEnabled, 1), "1", kRestart,
         reads(Ax_GetIPv4FirewallEnabled), "1", Sample{"0", "-1"}},
        {"IPv6FirewallEnabled", "ipv6_firewall", writes(Ax_SetIPv6FirewallEnabled, 2), "2", kRestart,
         reads(Ax_GetIPv6FirewallEnabled), "1", Sample{"0", "-1"}},
        {"FirewallBlockAnonymousRequests", "block_ping", writes(Ax_SetFirewallBlockAnonymousRequests, 1), "1",
         kRestart, reads(Ax_GetFirewallBlockAnonymousRequests), "1", Sample{"1", "-1"}},
        {"FirewallBlockIdent", "block_ident", writes(Ax_SetFirewallBlockIdent, 0), "0", kRestart,
         reads(Ax_GetFirewallBlockIdent), "0", Sample{"1", "-1"}},
        {"FirewallBlockNATRedirection", "block_nat_redirection", writes(Ax_SetFirewallBlockNATRedirection, 1), "1",
         kRestart, reads(Ax_GetFirewallBlockNATRedirection), "1", Sample{"1", "-1"}},
        // From a stored -1 (blocked as a flag), blocking again leaves the multicast proxy alone.
        {"FirewallBlockMulticast", "block_multicast", writes(Ax_SetFirewallBlockMulticast, 1), "1", kRestart,
         reads(Ax_GetFirewallBlockMulticast), "1", Sample{"1", "-1"}},
        {"NATEnabled", "nat_enabled", writes(Ax_SetNATEnabled, 1), "1", {"firewall-restart", "firewall-restart"},
         reads(Ax_GetNATEnabled), "1", Sample{"1", "-1"}},
        {"ExpressForwardingSupported", "fastpath_support", {}, "1", {}, reads(Ax_GetExpressForwardingSupported), "1"},
        {"SIPAlgEnabled", "sip_alg_enabled", writes(Ax_SetSIPAlgEnabled, 1), "1", {"sip_alg-restart"},
         reads(Ax_GetSIPAlgEnabled), "1", Sample{"0", "0"}},
        {"DMZEnabled", "dmz_enabled", writes(Ax_SetDMZEnabled, 1), "1", kDMZ, reads(Ax_GetDMZEnabled), "1",
         Sample{"0", ""}},
        {"DMZDestinationIPAddress", "dmz_dst_ip_addr", writes(Ax_SetDMZDestinationIPAddress, "192.168.1.50"),
         "192.168.1.50", kDMZ, reads(Ax_GetDMZDestinationIPAddress), "192.168.1.50"},
        {"DMZDestinationMACAddress", "dmz_dst_mac_addr", writes(Ax_SetDMZDestinationMACAddress, "a4:2b:b0:11:22:33"),
         "a4:2b:b0:11:22:33", kDMZ, reads(Ax_GetDMZDestinationMACAddress), "a4:2b:b0:11:22:33"},
        {"DMZSource", "dmz_src_addr_range", writes(Ax_SetDMZSource, "203.0.113.0-203.0.113.255"),
         "203.0.113.0-203.0.113.255", kDMZ, reads(Ax_GetDMZSource), "203.0.113.0-203.0.113.255"},
        {"TrustDomainIPv4Count", "trustDomainIpCount", writes(Ax_SetTrustDomainIPv4Count, 3), "3", kRestart,
         reads(Ax_GetTrustDomainIPv4Count), "3"},
        {"MaxACLsPerHttpProxyRule", "ra_maxaclsperrule", {}, "16", {}, reads(Ax_GetMaxACLsPerHttpProxyRule), "16"},
        {"MaxHttpProxyRules", "ra_maxproxyrules", {}, "32", {}, reads(Ax_GetMaxHttpProxyRules), "32"},
        {"HttpsProxyPort", "ra_httpsproxyport", {}, "8443", {}, reads(Ax_GetHttpsProxyPort), "8443"},
        {"HttpProxyPort", "ra_httpproxyport", {}, "3128", {}, reads(Ax_GetHttpProxyPort), "3128"},
    };
    return rows;
}

TEST_F(Firewall, SwitchesStoreTheirKeyAndPostOnlyOnChange) { check_global(switches()); }

// Stored as "%d": 2^31 and above would come back negative.
TEST_F(Firewall, UnsignedSwitchesRefuseWhatTheStoredFormCannotHold) {
    struct Row {
        const char *key;
        int (*set)(PXCTX *, uint32_t);
    };
    const Row rows[] = {
        {"firewall_enabled", Ax_SetIPv4FirewallEnabled},
        {"ipv6_firewall", Ax_SetIPv6FirewallEnabled},
        {"block_ping", Ax_SetFirewallBlockAnonymousRequests},
        {"block_ident", Ax_SetFirewallBlockIdent},
        {"block_nat_redirection", Ax_SetFirewallBlockNATRedirection},
        {"block_multicast", Ax_SetFirewallBlockMulticast},
        {"sip_alg_enabled", Ax_SetSIPAlgEnabled},
        {"dmz_enabled", Ax_SetDMZEnabled},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        // Starting from a known "1" shows that a refused value leaves the old one in place.
        put(row.key, "1");
        clear_events();
        // 2147483648 is the first value refused: printed with "%d" it would become -2147483648.
        // 2147483647 is the last one that fits and is accepted below.
        EXPECT_EQ(row.set(ctx, 2147483648u), AX_ERR_INVALID);
        EXPECT_EQ(row.set(ctx, UINT32_MAX), AX_ERR_INVALID);
        EXPECT_EQ(get(row.key), "1");
        EXPECT_EQ(events(), Events{});
        EXPECT_EQ(row.set(ctx, 2147483647u), AX_OK);
        EXPECT_EQ(get(row.key), "2147483647");
    }
}

// Two separate comparisons decide the events. firewall-restart follows a change of the stored
// number. mcastproxy-restart follows when the new value differs from the old one read as a flag, 0
// or 1. Storing 5 over 5 changes nothing, but 5 is not 1, so the proxy alone restarts. Storing 1
// over 5 changes the number while the flag was already 1, so the firewall alone restarts.
TEST_F(Firewall, MulticastProxyRestartsWhenTheValueLeavesTheOldFlag) {
    struct Case {
        const char *stored;
        uint32_t value;
        // In the order of posting: the firewall event comes before the proxy event.
        Events posted;
    };
    const Case cases[] = {
        {"0", 1, {"firewall-restart", "mcastproxy-restart"}},
        {"1", 0, {"firewall-restart", "mcastproxy-restart"}},
        {"1", 1, {}},
        {"0", 0, {}},
        {"5", 5, {"mcastproxy-restart"}},  // unchanged, but 5 is not the flag 1
        {"5", 1, {"firewall-restart"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " <- " + std::to_string(c.value));
        put("block_multicast", c.stored);
        clear_events();
        EXPECT_EQ(Ax_SetFirewallBlockMulticast(ctx, c.value), AX_OK);
        EXPECT_EQ(get("block_multicast"), std::to_string(c.value));
        EXPECT_EQ(events(), c.posted);
    }
}

// The setter reads the old value, stores the new one with its firewall event, and then posts the
// proxy event. Each part below breaks one of these steps and checks that the later ones did not
// happen.
TEST_F(Firewall, MulticastFailuresStopWhereTheyHappen) {
    put("block_multicast", "0");
    fail(PXCTX_OP_GET, "block_multicast");
    clear_events();
    EXPECT_EQ(Ax_SetFirewallBlockMulticast(ctx, 1), AX_ERR_READ);
    // Lifted before get(), so that looking at the stored value cannot run into the same failure.
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("block_multicast"), "0");
    EXPECT_EQ(events(), Events{});

    fail(PXCTX_OP_SET, "block_multicast");
    clear_events();
    EXPECT_EQ(Ax_SetFirewallBlockMulticast(ctx, 1), AX_ERR_WRITE);
    EXPECT_EQ(events(), Events{});
    PXCTX_TestClearFailures();

    // This failure comes last, so the new value and the firewall event are already out. The call
    // reports AX_ERR_EVENT and nothing is rolled back.
    fail(PXCTX_OP_SET_EVENT, "mcastproxy-restart");
    clear_events();
    EXPECT_EQ(Ax_SetFirewallBlockMulticast(ctx, 1), AX_ERR_EVENT);
    EXPECT_EQ(get("block_multicast"), "1");
    EXPECT_EQ(events(), kRestart);
}

// One call writes nat_enabled first and wan_1::natting second. The order shows in the two
// failures: a failed first write leaves the second key alone, a failed second write leaves the
// first key changed.
TEST_F(Firewall, NATIsSwitchedForTheFirstWANToo) {
    put("nat_enabled", "1");
    put("wan_1::natting", "1");
    EXPECT_EQ(Ax_SetNATEnabled(ctx, 0), AX_OK);
    EXPECT_EQ(get("nat_enabled"), "0");
    EXPECT_EQ(get("wan_1::natting"), "0");

    fail(PXCTX_OP_SET, "nat_enabled");
    EXPECT_EQ(Ax_SetNATEnabled(ctx, 1), AX_ERR_WRITE);
    EXPECT_EQ(get("wan_1::natting"), "0");
    PXCTX_TestClearFailures();

    // Both keys hold "0" here. nat_enabled goes to "1" and posts its event, then the second write
    // fails, so one event is seen where full success posts two.
    fail(PXCTX_OP_SET, "wan_1::natting");
    clear_events();
    EXPECT_EQ(Ax_SetNATEnabled(ctx, 1), AX_ERR_WRITE);
    EXPECT_EQ(get("nat_enabled"), "1");
    EXPECT_EQ(events(), kRestart);
}

// ctf_enable decides when ctf_support is 1 and ctf_enable has a text; otherwise fastpath_enable
// decides. So 1/0/1 is off in spite of the last value, and 0/0/1 is on. "abc" counts as a text and
// reads as zero, so it gives off and does not fall through. Of "00000001" the first seven
// characters are zeros, which gives off too.
TEST_F(Firewall, ExpressForwardingFollowsTheAcceleratorWhenItHasAState) {
    struct Case {
        const char *ctf_support;
        const char *ctf_enable;
        const char *fastpath_enable;
        bool enabled;
    };
    const Case cases[] = {
        {"1", "0", "1", false},
        {"1", "1", "0", true},
        {"1", "", "1", true},
        {"1", "", "0", false},
        {"0", "1", "0", false},
        {"0", "0", "1", true},
        {"1", "00000001", "1", false},  // judged by its first seven characters
        {"1", "abc", "1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ctf_support) + "/" + c.ctf_enable + "/" + c.fastpath_enable);
        put("ctf_support", c.ctf_support);
        put("ctf_enable", c.ctf_enable);
        put("fastpath_enable", c.fastpath_enable);
        // Preset to the opposite of the expected answer, so that a result left unwritten fails the
        // test.
        bool enabled = !c.enabled;
        ASSERT_EQ(Ax_GetExpressForwardingEnabled(ctx, &enabled), AX_OK);
        EXPECT_EQ(enabled, c.enabled);
    }
    // With these values the getter has to read all three keys, so a failure set on any one of them
    // is reached. With ctf_support at 0, for example, ctf_enable would not decide anything.
    put("ctf_support", "1");
    put("ctf_enable", "");
    for (const char *key : {"ctf_support", "ctf_enable", "fastpath_enable"}) {
        SCOPED_TRACE(key);
        fail(PXCTX_OP_GET, key);
        bool enabled = true;
        EXPECT_EQ(Ax_GetExpressForwardingEnabled(ctx, &enabled), AX_ERR_READ);
        // A failed read leaves the caller's value as it was. The blocking rule getters further
        // down behave differently and write false.
        EXPECT_TRUE(enabled);
        PXCTX_TestClearFailures();
    }
    EXPECT_EQ(Ax_GetExpressForwardingEnabled(ctx, nullptr), AX_ERR_NULL_ARG);
}

// A null text removes the key and posts once. Repeating it finds no key, which is still AX_OK but
// posts nothing. The DMZ source has no such form and refuses null.
TEST_F(Firewall, DMZHostAddressesAreRemovedByANullText) {
    // Both setters have the same function type, which the braced list needs, and comparing the
    // pointer picks the matching key.
    for (auto set : {Ax_SetDMZDestinationIPAddress, Ax_SetDMZDestinationMACAddress}) {
        const std::string key = set == Ax_SetDMZDestinationIPAddress ? "dmz_dst_ip_addr" : "dmz_dst_mac_addr";
        SCOPED_TRACE(key);
        put(key, "x");
        clear_events();
        EXPECT_EQ(set(ctx, nullptr), AX_OK);
        EXPECT_FALSE(has(key));
        EXPECT_EQ(events(), kDMZ);
        clear_events();
        EXPECT_EQ(set(ctx, nullptr), AX_OK);
        EXPECT_EQ(events(), Events{});
    }
    EXPECT_EQ(Ax_SetDMZSource(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_FALSE(has("dmz_src_addr_range"));
}

// ---- trusted domains

std::string domain_key(int n, const char *field) { return "trustDomainIp_" + std::to_string(n) + "::" + field; }

// A record is reached in two steps: trustDomainIpTRIdx<n> stores the name of a namespace, and the
// fields live in that namespace. The % in each pattern is the place of the number.
TEST_F(Firewall, TrustedDomainFieldsLiveInTheirRecords) {
    const std::vector<Accessor> rows = {
        axtest::flag<int>("TrustDomainIPv4Enable", axtest::per_record("trustDomainIp_%::enabled"),
                          Ax_SetTrustDomainIPv4Enable, Ax_GetTrustDomainIPv4Enable, kRestart),
        axtest::text<int>("TrustDomainIPv4IPAddr", axtest::per_record("trustDomainIp_%::ipaddr"),
                          Ax_SetTrustDomainIPv4IPAddr, Ax_GetTrustDomainIPv4IPAddr, kRestart),
        axtest::text<int>("TrustDomainIPv4SubnetMask", axtest::per_record("trustDomainIp_%::subnetmask"),
                          Ax_SetTrustDomainIPv4SubnetMask, Ax_GetTrustDomainIPv4SubnetMask, kRestart),
    };
    // The scope names the count key, the index key and the namespace. The lambda narrows the
    // helper's 64-bit count to the uint32_t that the count setter takes.
    axtest::RecordScope list{
        "trustDomainIpCount", "trustDomainIpTRIdx%", "trustDomainIp_%",
        [](PXCTX *c, int64_t count) { return Ax_SetTrustDomainIPv4Count(c, static_cast<uint32_t>(count)); },
        {}, kRestart};
    // Field setters refuse an index above the stored count, so a count has to be stored before any
    // field.
    list.setters_check_count = true;
    // Lowering the count leaves the records stored; the test of the count limit below checks the
    // same with record 1000.
    list.lowering_keeps_records = true;
    check_per_record(rows, list);
}

// The flag means above zero, not merely non-zero: a stored -1 reads as false.
TEST_F(Firewall, TrustedDomainEnabledOnlyAboveZero) {
    put("trustDomainIpCount", "1");
    put("trustDomainIpTRIdx1", "trustDomainIp_1");
    bool enabled = true;
    put(domain_key(1, "enabled"), "-1");
    ASSERT_EQ(Ax_GetTrustDomainIPv4Enable(ctx, 1, &enabled), AX_OK);
    EXPECT_FALSE(enabled);
}

// An index of two digits makes a namespace of 16 characters, which must not lose its last digit.
TEST_F(Firewall, TrustedDomainsAboveNineKeepTheirOwnNamespace) {
    put("trustDomainIpCount", "12");
    put(domain_key(1, "ipaddr"), "10.0.1.0");
    put("trustDomainIpTRIdx1", "trustDomainIp_1");
    ASSERT_EQ(Ax_SetTrustDomainIPv4IPAddr(ctx, 10, "10.0.10.0"), AX_OK);
    EXPECT_EQ(get("trustDomainIpTRIdx10"), "trustDomainIp_10");
    EXPECT_EQ(get(domain_key(10, "ipaddr")), "10.0.10.0");
    EXPECT_EQ(get(domain_key(1, "ipaddr")), "10.0.1.0");

    char buf[32];
    ASSERT_EQ(Ax_GetTrustDomainIPv4IPAddr(ctx, 10, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "10.0.10.0");

    // The getter must follow the stored name instead of building one from the index: index 11
    // leads to namespace trustDomainIp_1234 here.
    put("trustDomainIpTRIdx11", "trustDomainIp_1234");  // named when the list was longer
    put("trustDomainIp_1234::subnetmask", "255.255.255.0");
    ASSERT_EQ(Ax_GetTrustDomainIPv4SubnetMask(ctx, 11, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "255.255.255.0");

    ASSERT_EQ(Ax_ClearTrustDomainIPv4(ctx, 10), AX_OK);
    EXPECT_FALSE(has(domain_key(10, "ipaddr")));
    EXPECT_EQ(get(domain_key(1, "ipaddr")), "10.0.1.0");
}

// Valid indexes run from 1 to the count, so 0 and 3 are the nearest refused values for a count of
// 2. Getters, setters and the clearing call must agree on this, and results must stay untouched.
TEST_F(Firewall, TrustedDomainIndexesOutsideTheCountAreRefused) {
    put("trustDomainIpCount", "2");
    put("trustDomainIpTRIdx1", "trustDomainIp_1");
    put("trustDomainIpTRIdx2", "trustDomainIp_2");
    // Taken before the refused calls and compared after them, which catches a write to any key and
    // not just to the expected ones.
    const std::vector<std::string> before = all_settings();
    for (int index : {0, -1, -2, INT_MIN, 3, INT_MAX}) {
        SCOPED_TRACE(index);
        bool enabled = true;
        char buf[16] = "untouched";
        EXPECT_EQ(Ax_GetTrustDomainIPv4Enable(ctx, index, &enabled), AX_ERR_RANGE);
        EXPECT_EQ(Ax_GetTrustDomainIPv4IPAddr(ctx, index, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_EQ(Ax_GetTrustDomainIPv4SubnetMask(ctx, index, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_TRUE(enabled);
        EXPECT_STREQ(buf, "untouched");
        EXPECT_EQ(Ax_SetTrustDomainIPv4Enable(ctx, index, 1), AX_ERR_RANGE);
        EXPECT_EQ(Ax_SetTrustDomainIPv4IPAddr(ctx, index, "10.0.0.0"), AX_ERR_RANGE);
        EXPECT_EQ(Ax_SetTrustDomainIPv4SubnetMask(ctx, index, "255.0.0.0"), AX_ERR_RANGE);
        EXPECT_EQ(Ax_ClearTrustDomainIPv4(ctx, index), AX_ERR_RANGE);
    }
    // With a count of 0 even index 1 is out of range, although its index key is still stored.
    put("trustDomainIpCount", "0");
    bool enabled = false;
    EXPECT_EQ(Ax_GetTrustDomainIPv4Enable(ctx, 1, &enabled), AX_ERR_RANGE);
    EXPECT_EQ(Ax_SetTrustDomainIPv4Enable(ctx, 1, 1), AX_ERR_RANGE);
    EXPECT_EQ(Ax_ClearTrustDomainIPv4(ctx, 1), AX_ERR_RANGE);
    // Puts the original count back, as the snapshot was taken with "2" and the comparison covers
    // this key too.
    put("trustDomainIpCount", "2");
    EXPECT_EQ(all_settings(), before);

    // An unreadable count is reported as a read error, not as an index out of range.
    fail(PXCTX_OP_GET, "trustDomainIpCount");
    EXPECT_EQ(Ax_SetTrustDomainIPv4Enable(ctx, 1, 1), AX_ERR_READ);
    EXPECT_EQ(Ax_GetTrustDomainIPv4Enable(ctx, 1, &enabled), AX_ERR_READ);
    EXPECT_EQ(Ax_ClearTrustDomainIPv4(ctx, 1), AX_ERR_READ);
}

// Both indexes are within the count, so they pass the range check and fail one step later, at the
// name of the namespace.
TEST_F(Firewall, TrustedDomainWithoutANamespaceReadsAsMissing) {
    put("trustDomainIpCount", "2");
    put("trustDomainIpTRIdx2", "");
    bool enabled = true;
    char buf[16] = "untouched";
    EXPECT_EQ(Ax_GetTrustDomainIPv4Enable(ctx, 1, &enabled), AX_ERR_READ);  // never written
    EXPECT_EQ(Ax_GetTrustDomainIPv4IPAddr(ctx, 2, buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(Ax_ClearTrustDomainIPv4(ctx, 2), AX_ERR_READ);
    EXPECT_TRUE(enabled);
    EXPECT_STREQ(buf, "untouched");

    // A setter creates a name when the index key is missing, but a failed read must not be taken
    // for a missing key. It returns the error and stores no field.
    fail(PXCTX_OP_GET, "trustDomainIpTRIdx2");
    EXPECT_EQ(Ax_GetTrustDomainIPv4IPAddr(ctx, 2, buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(Ax_SetTrustDomainIPv4IPAddr(ctx, 2, "10.0.0.0"), AX_ERR_READ);
    EXPECT_FALSE(has(domain_key(2, "ipaddr")));
}

TEST_F(Firewall, ClearingATrustedDomainKeepsTheCountAndTheOthers) {
    ASSERT_EQ(Ax_SetTrustDomainIPv4Count(ctx, 3), AX_OK);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(Ax_SetTrustDomainIPv4Enable(ctx, n, 1), AX_OK);
        ASSERT_EQ(Ax_SetTrustDomainIPv4IPAddr(ctx, n, ("10.0." + std::to_string(n) + ".0").c_str()), AX_OK);
        ASSERT_EQ(Ax_SetTrustDomainIPv4SubnetMask(ctx, n, "255.255.255.0"), AX_OK);
    }
    // Filling the three records wrote keys and posted events of its own, so both logs are emptied
    // before the clearing call.
    clear_logs();
    clear_events();
    ASSERT_EQ(Ax_ClearTrustDomainIPv4(ctx, 2), AX_OK);
    // The three fields go first and the index key last, so the name that leads to the fields
    // outlasts them.
    EXPECT_EQ(removed(), (Keys{domain_key(2, "enabled"), domain_key(2, "ipaddr"), domain_key(2, "subnetmask"),
                              "trustDomainIpTRIdx2"}));
    // One event for each of the four removed keys.
    EXPECT_EQ(events(), Events(4, "firewall-restart"));
    EXPECT_EQ(get("trustDomainIpCount"), "3");
    char buf[16];
    ASSERT_EQ(Ax_GetTrustDomainIPv4IPAddr(ctx, 3, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "10.0.3.0");
    // The count is still 3, so index 2 passes the range check and fails for want of a namespace:
    // AX_ERR_READ, not AX_ERR_RANGE.
    EXPECT_EQ(Ax_GetTrustDomainIPv4IPAddr(ctx, 2, buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(Ax_ClearTrustDomainIPv4(ctx, 2), AX_ERR_READ);  // already gone

    // A field already missing is no error; only what was removed posts.
    put("trustDomainIpTRIdx1", "trustDomainIp_1");
    int changed = 0;
    // Takes one field away behind the accessors' back. The following clear then removes two fields
    // and the index key, hence three events.
    ASSERT_NE(PXCTX_Unset(ctx, "trustDomainIp_1", "ipaddr", &changed), 0);
    clear_events();
    ASSERT_EQ(Ax_ClearTrustDomainIPv4(ctx, 1), AX_OK);
    EXPECT_EQ(events(), Events(3, "firewall-restart"));
}

// 1000 is the highest count and 1001 the first refused. A refused count leaves the stored "1000"
// alone.
TEST_F(Firewall, TrustedDomainCountIsBoundedAndLoweringItRemovesNothing) {
    ASSERT_EQ(Ax_SetTrustDomainIPv4Count(ctx, 1000), AX_OK);
    for (uint32_t count : {1001u, 2147483648u, UINT32_MAX}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(Ax_SetTrustDomainIPv4Count(ctx, count), AX_ERR_INVALID);
    }
    EXPECT_EQ(get("trustDomainIpCount"), "1000");
    ASSERT_EQ(Ax_SetTrustDomainIPv4Enable(ctx, 1000, 1), AX_OK);
    clear_events();
    // Going from 1000 to 0 posts a single event, for the count key itself. Record 1000 stays
    // stored but can no longer be reached by index.
    ASSERT_EQ(Ax_SetTrustDomainIPv4Count(ctx, 0), AX_OK);
    EXPECT_EQ(events(), kRestart);
    EXPECT_EQ(get("trustDomainIpTRIdx1000"), "trustDomainIp_1000");
    EXPECT_EQ(get(domain_key(1000, "enabled")), "1");
    uint32_t count = 7;
    ASSERT_EQ(Ax_GetTrustDomainIPv4Count(ctx, &count), AX_OK);
    EXPECT_EQ(count, 0u);
}

// ---- well-known blocking rules

struct RuleState {
    bool ipsec, pptp, l2tp;
    // Compares member by member, so that EXPECT_EQ can check three flags at once.
    bool operator==(const RuleState &) const = default;
};

// The rule list is a count key and numbered entries, W2LWellKnownFirewallRule_1 upwards. An entry
// stores the namespace of a rule, such as "blockpptp", whose name and result fields describe it. A
// rule is in force when an entry leads to it; its fields alone do not count.
class BlockingRules : public axtest::AccessorEnv {
protected:
    RuleState rules() {
        RuleState state{};
        EXPECT_EQ(Ax_GetFirewallBlockIPSecRule(ctx, &state.ipsec), AX_OK);
        EXPECT_EQ(Ax_GetFirewallBlockPPTPRule(ctx, &state.pptp), AX_OK);
        EXPECT_EQ(Ax_GetFirewallBlockL2TPRule(ctx, &state.l2tp), AX_OK);
        return state;
    }
    std::string entry(int n) { return get("W2LWellKnownFirewallRule_" + std::to_string(n)); }
    bool has_entry(int n) { return has("W2LWellKnownFirewallRule_" + std::to_string(n)); }
};

// Begins with three entries and writes two, so that overwriting, removing the surplus entry and
// lowering the count all occur in one call.
TEST_F(BlockingRules, RulesAreRewrittenFromTheirTokens) {
    put("W2LWellKnownFirewallRuleCount", "3");
    for (int n = 1; n <= 3; ++n) put("W2LWellKnownFirewallRule_" + std::to_string(n), "blockipsec");
    put("blockipsec::name", "ipsec");
    clear_events();
    ASSERT_EQ(Ax_SetFirewallBlockingRules(ctx, "pptp,l2tp"), AX_OK);
    EXPECT_EQ(entry(1), "blockpptp");
    EXPECT_EQ(entry(2), "blockl2tp");
    EXPECT_FALSE(has_entry(3));
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "2");
    EXPECT_EQ(get("blockpptp::name"), "pptp");
    EXPECT_EQ(get("blockpptp::result"), "$DROP");
    EXPECT_EQ(get("blockl2tp::name"), "l2tp");
    EXPECT_EQ(get("blockl2tp::result"), "$DROP");
    // two entries, four rule fields, one removal, the count
    EXPECT_EQ(events(), Events(8, "firewall-restart"));
    EXPECT_EQ(rules(), (RuleState{false, true, true}));

    // "gre" is no known rule and takes no number, so pptp becomes entry 2 and the count is 2.
    ASSERT_EQ(Ax_SetFirewallBlockingRules(ctx, "ipsec,gre,pptp"), AX_OK);
    EXPECT_EQ(entry(1), "blockipsec");
    EXPECT_EQ(entry(2), "blockpptp");
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "2");
    EXPECT_EQ(rules(), (RuleState{true, true, false}));
    EXPECT_EQ(get("blockl2tp::name"), "l2tp");  // a rule's own fields stay

    // The text is split at commas without trimming or folding case: "IPSEC" and " pptp" are
    // dropped. Duplicates are kept, so l2tp fills entries 1 and 2.
    ASSERT_EQ(Ax_SetFirewallBlockingRules(ctx, "IPSEC, pptp,l2tp,l2tp"), AX_OK);  // exact words only
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "2");
    EXPECT_EQ(entry(1), "blockl2tp");
    EXPECT_EQ(entry(2), "blockl2tp");
    EXPECT_EQ(rules(), (RuleState{false, false, true}));
}

TEST_F(BlockingRules, NoRulesRemoveEveryEntry) {
    for (const char *none : {static_cast<const char *>(nullptr), "", ",,", "gre"}) {
        SCOPED_TRACE(none ? none : "(null)");
        // Refilled on each pass, so that the next call has three entries to remove.
        ASSERT_EQ(Ax_SetFirewallBlockingRules(ctx, "ipsec,pptp,l2tp"), AX_OK);
        ASSERT_EQ(Ax_SetFirewallBlockingRules(ctx, none), AX_OK);
        EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "0");
        for (int n = 1; n <= 3; ++n) EXPECT_FALSE(has_entry(n));
        EXPECT_EQ(rules(), (RuleState{false, false, false}));
    }
}

// 251 commas and ",pptp" make 256 characters, one too many, so the word is cut to "ppt". In the
// second text "l2tp" ends exactly at character 255 and is kept, while ",pptp" behind it is lost.
TEST_F(BlockingRules, OnlyTheFirst255CharactersCount) {
    const std::string padding(251, ',');
    ASSERT_EQ(Ax_SetFirewallBlockingRules(ctx, (padding + ",pptp").c_str()), AX_OK);  // "ppt" is no rule
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "0");
    ASSERT_EQ(Ax_SetFirewallBlockingRules(ctx, (padding + "l2tp,pptp").c_str()), AX_OK);
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "1");
    EXPECT_EQ(entry(1), "blockl2tp");
}

TEST_F(BlockingRules, FailedReadsChangeNothingAndEndTheSearch) {
    ASSERT_EQ(Ax_SetFirewallBlockingRules(ctx, "pptp,l2tp"), AX_OK);
    fail(PXCTX_OP_GET, "W2LWellKnownFirewallRuleCount");
    clear_events();
    // The old count is read before anything is written, so a failure there leaves the entries and
    // the event log untouched.
    EXPECT_EQ(Ax_SetFirewallBlockingRules(ctx, "ipsec"), AX_ERR_READ);
    EXPECT_EQ(entry(1), "blockpptp");
    EXPECT_EQ(events(), Events{});
    bool blocked = true;
    EXPECT_EQ(Ax_GetFirewallBlockPPTPRule(ctx, &blocked), AX_ERR_READ);
    // The flag was preset to true: on a failed read the getter writes false in addition to
    // returning the error.
    EXPECT_FALSE(blocked);
    PXCTX_TestClearFailures();

    // The search stops at the failing entry, before the l2tp rule behind it.
    fail(PXCTX_OP_GET, "W2LWellKnownFirewallRule_2");
    blocked = true;
    EXPECT_EQ(Ax_GetFirewallBlockL2TPRule(ctx, &blocked), AX_ERR_READ);
    EXPECT_FALSE(blocked);
    // pptp is entry 1, so its search ends with a match before it comes to the failing entry 2.
    EXPECT_EQ(Ax_GetFirewallBlockPPTPRule(ctx, &blocked), AX_OK);
    EXPECT_TRUE(blocked);
    PXCTX_TestClearFailures();

    // The search compares the name field in the rule's namespace, so an unreadable name is an
    // error even though the entry itself can be read.
    fail(PXCTX_OP_GET, "blockl2tp::name");
    EXPECT_EQ(Ax_GetFirewallBlockL2TPRule(ctx, &blocked), AX_ERR_READ);
    EXPECT_FALSE(blocked);
    EXPECT_EQ(Ax_GetFirewallBlockIPSecRule(ctx, nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
