/*
 * Checks the IPv6 side of the WAN functions with GoogleTest, against a settings store and an event
 * store reached through one context, ctx. A test plants text with put or put_event, calls an Ax_
 * function, then compares the status, the output and the events posted. Simple getters and setters
 * are rows in one table handed to check_global; functions that map words, split lists, parse
 * numbers or build event names have tests of their own. A failure armed with fail stays active
 * until PXCTX_TestClearFailures, so the order of calls inside a test matters. Outputs start from a
 * marker such as 777, 99 or "untouched", which shows whether a refused call wrote anything.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::global_text;
using axtest::reads;
using axtest::Sample;
using axtest::writes;

const Events kIpv6Restart = {"ipv6-restart"};
const Events kDhcpv6Restart = {"dhcpv6_client-restart"};
// An entry may carry a value: the event's name, a tab, then the value. Comparisons on events() use
// this joined form, and the order within the list counts.
const Events kReboot = {"system-restart", "router_status\tREBOOT"};

using WanIPv6 = axtest::AccessorEnv;

// Turns a settings row into an event row. The parameter is a copy, so the change reaches the
// caller through the return value alone.
Accessor published(Accessor a) {
    a.source = axtest::Source::event;
    return a;
}

// Builds a row for a setter that has no getter: the reader is null and the text to read back is
// empty. The setter is called with 1, so the stored text to expect is "1".
Accessor write_only(const char *function, const char *key, int (*set)(PXCTX *, int), Events posted) {
    return {function, key, writes(set, 1), "1", std::move(posted), nullptr, ""};
}

// A row holds the function's name, its key, the write to make, the text stored, the events posted,
// the read, the value read back and one more sample. A Sample gives the value read first and the
// stored text second: {"-1", "6rd"} means that a stored "6rd" reads as -1. Empty braces or a null
// pointer in the write column mark a row that tests reading alone.
std::vector<Accessor> accessors() {
    // Built apart from the table because its stored text and the text read back differ: the getter
    // drops the prefix length, which a plain text row has no way to say.
    Accessor address = published(
        global_text("WanCurrentIPV6Address", "current_wan_ipv6address", nullptr, Ax_GetWanCurrentIPV6Address, {}));
    address.stored = "2001:db8:0:1::5/64";
    address.read_back = "2001:db8:0:1::5";
    address.other = Sample{"fe80::1", "fe80::1"};
    // A failed event read comes back from this getter as AX_ERR_READ, while the getters that build
    // an event name from an interface return AX_ERR_EVENT_READ for the same kind of failure.
    address.read_failure = AX_ERR_READ;  // whatever the reason
    // Most flags read as booleans whatever number is stored: bridging stored as "2" reads 1, and
    // the static switch stored as "7" reads 1. Text such as "yes" or an empty string reads 0.
    // WanDHCPV6CEnabled differs and hands back the number itself, so do not fold it into the
    // boolean rows.
    return {
        write_only("WanIPV6Enabled", "ipv6_enable", Ax_SetWanIPV6Enabled, kIpv6Restart),
        {"WanIPV6Automatic", "ipv6_automatic", writes(Ax_SetWanIPV6Automatic, 1), "1", kIpv6Restart,
         reads(Ax_GetWanIPV6Automatic), "1", Sample{"0", "0"}},
        {"WanIPV6StaticEnabled", "ipv6_static_enable", writes(Ax_SetWanIPV6StaticEnabled, 0), "0", kIpv6Restart,
         reads(Ax_GetWanIPV6StaticEnabled), "0", Sample{"1", "7"}},
        {"WanIPv6Pppoe", "ipv6_pppoe_enable", writes(Ax_SetWanIPv6Pppoe, 1), "1", kIpv6Restart,
         reads(Ax_GetWanIPv6Pppoe), "1", Sample{"0", "yes"}},
        {"WanIPV6BridgingEnabled", "ipv6_bridging_enable", {}, "2", {}, reads(Ax_GetWanIPV6BridgingEnabled), "1"},
        {"WanIPv6Passthrough", "ipv6::passthrough_enable", writes(Ax_SetWanIPv6Passthrough, 1), "1", kIpv6Restart,
         reads(Ax_GetWanIPv6Passthrough), "1", Sample{"0", ""}},
        {"Wan6rdEnabled", "6rd_enable", writes(Ax_SetWan6rdEnabled, 1), "1", kIpv6Restart,
         reads(Ax_GetWan6rdEnabled), "1", Sample{"0", "0"}},
        {"Wan6rdAutomatic", "dhcp_option_6rd_enable", writes(Ax_SetWan6rdAutomatic, 1), "1", kIpv6Restart,
         reads(Ax_GetWan6rdAutomatic), "1", Sample{"0", "0"}},
        global_text("Wan6rdRelay", "6rd_relay", Ax_SetWan6rdRelay, Ax_GetWan6rdRelay, kIpv6Restart),
        {"Wan6rdRelayPrefixLength", "6rd_common_prefix4", writes(Ax_SetWan6rdRelayPrefixLength, 8), "8",
         kIpv6Restart, reads(Ax_GetWan6rdRelayPrefixLength), "8", Sample{"-1", "-1"}},
        global_text("Wan6rdZone", "6rd_zone", Ax_SetWan6rdZone, Ax_GetWan6rdZone, kIpv6Restart),
        {"Wan6rdZoneLength", "6rd_zone_length", writes(Ax_SetWan6rdZoneLength, 32), "32", kIpv6Restart,
         reads(Ax_GetWan6rdZoneLength), "32", Sample{"0", ""}},
        {"WanRouterAdvEnabled", "router_adv_enable", writes(Ax_SetWanRouterAdvEnabled, 1), "1", kDhcpv6Restart,
         reads(Ax_GetWanRouterAdvEnabled), "1", Sample{"0", "0"}},
        write_only("RouterAdvProvisioningEnabled", "router_adv_provisioning_enable",
                   Ax_SetRouterAdvProvisioningEnabled, kIpv6Restart),
        {"WanDHCPV6SEnabled", "dhcpv6s_enable", writes(Ax_SetWanDHCPV6SEnabled, 1), "1", kDhcpv6Restart,
         reads(Ax_GetWanDHCPV6SEnabled), "1", Sample{"0", "0"}},
        // The client's flag reads back as the integer stored, not as a boolean.
        {"WanDHCPV6CEnabled", "dhcpv6c_enable", writes(Ax_SetWanDHCPV6CEnabled, 2), "2", kDhcpv6Restart,
         reads(Ax_GetWanDHCPV6CEnabled), "2", Sample{"-7", "-7"}},
        global_text("WanDHCPV6DUID", "dhcpv6c_duid", nullptr, Ax_GetWanDHCPV6DUID, {}),
        global_text("WanStaticIPV6Address", "wan_ipv6_addr", nullptr, Ax_GetWanStaticIPV6Address, {}),
        global_text("WanIPV6StaticDefaultGateway", "wan_ipv6_default_gateway", nullptr,
                    Ax_GetWanIPV6StaticDefaultGateway, {}),
        published({"WanIPV6ConnectionType", "ipv6_connection_type", {}, "6rd Tunnel", {},
                   reads(Ax_GetWanIPV6ConnectionType), "3", Sample{"-1", "6rd"}}),
        published({"CurrentIPV6WanState", "current_ipv6_wan_state", {}, "up", {}, reads(Ax_GetCurrentIPV6WanState),
                   "1", Sample{"-1", "UP"}}),
        published({"WanCurrentIPV6AutoType", "current_wan_ipv6address_owner", {}, "dhcp", {},
                   reads(Ax_GetWanCurrentIPV6AutoType), "2", Sample{"-1", "dhcpv6"}}),
        address,
        published({"WanDHCPV6LeaseTime", "wan_dhcpv6_lease", {}, "86400", {}, reads(Ax_GetWanDHCPV6LeaseTime),
                   "86400", Sample{"0", ""}}),
    };
}

TEST_F(WanIPv6, AccessorsStoreTheirKeyAndPostOnlyOnChange) {
    // The passthrough setter reads this flag to choose its events. With "0" it posts ipv6-restart,
    // as its row in the table expects; a flag of "1" would make it post the reboot pair and the
    // row would fail.
    put("ipv6::passthrough_done_in_hw", "0");
    check_global(accessors());
}

// Every word of the live tables, the phrase of one table read as a word of the other, and words outside them.
TEST_F(WanIPv6, LiveWordsMapThroughTheirTables) {
    struct Case {
        int (*get)(PXCTX *, int *);
        const char *event;
        // Each pair is a stored word and the number it must map to, with -1 for a word outside the
        // table.
        std::vector<std::pair<const char *, int>> words;
    };
    // Matching is exact: "static" and "SLAAC" fail on case, and "up\n" fails because the line end
    // is not trimmed. "Pass-through" and "Automatic" belong to the list of supported types and
    // mean nothing as live connection types.
    const Case cases[] = {
        {Ax_GetWanIPV6ConnectionType,
         "ipv6_connection_type",
         {{"Static", AX_WAN_IPV6_TYPE_STATIC},
          {"IPv6 - Automatic", AX_WAN_IPV6_TYPE_AUTOMATIC},
          {"Bridge", AX_WAN_IPV6_TYPE_BRIDGE},
          {"6rd Tunnel", AX_WAN_IPV6_TYPE_6RD},
          {"PPPoE", AX_WAN_IPV6_TYPE_PPPOE},
          {"passthrough", AX_WAN_IPV6_TYPE_PASSTHROUGH},
          {"DHCPv6", AX_WAN_IPV6_TYPE_DHCPV6},
          {"Automatic", -1},
          {"Pass-through", -1},
          {"static", -1},
          {"", -1}}},
        {Ax_GetCurrentIPV6WanState,
         "current_ipv6_wan_state",
         {{"down", AX_WAN_IPV6_STATE_DOWN}, {"up", AX_WAN_IPV6_STATE_UP}, {"up\n", -1}, {"", -1}}},
        {Ax_GetWanCurrentIPV6AutoType,
         "current_wan_ipv6address_owner",
         {{"slaac", AX_WAN_IPV6_OWNER_SLAAC}, {"dhcp", AX_WAN_IPV6_OWNER_DHCP}, {"SLAAC", -1}, {"", -1}}},
    };
    for (const Case &c : cases) {
        for (const auto &[word, value] : c.words) {
            SCOPED_TRACE(std::string(c.event) + " = '" + word + "'");
            put_event(c.event, word);
            // -1 is a proper answer here, so the marker has to be another number; 777 left in
            // place would mean that the getter returned AX_OK without writing.
            int out = 777;
            ASSERT_EQ(c.get(ctx, &out), AX_OK);
            EXPECT_EQ(out, value);
        }
        EXPECT_EQ(c.get(ctx, nullptr), AX_ERR_NULL_ARG);
    }
}

TEST_F(WanIPv6, SupportedConnTypesAreSingleWords) {
    struct Case {
        std::string stored;
        // Passed in as the number of slots the caller offers; the function replaces it with the
        // number of types it wrote.
        int32_t room;
        std::vector<int> types;
    };
    // Words are split at blanks, tabs, carriage returns and line feeds, and an unknown word still
    // takes a slot as -1. A list longer than the room is cut without an error, and a room of 0 or
    // less gives a count of 0 with AX_OK. At the read limit, 250 blanks and "PPPoE" end exactly at
    // character 255, so the word survives and "Static" is lost; with 251 blanks "PPPo" is left,
    // which is no known word.
    const Case cases[] = {
        {"Static Automatic Bridge 6rd PPPoE Pass-through DHCPv6", 8,
         {AX_WAN_IPV6_TYPE_STATIC, AX_WAN_IPV6_TYPE_AUTOMATIC, AX_WAN_IPV6_TYPE_BRIDGE, AX_WAN_IPV6_TYPE_6RD,
          AX_WAN_IPV6_TYPE_PPPOE, AX_WAN_IPV6_TYPE_PASSTHROUGH, AX_WAN_IPV6_TYPE_DHCPV6}},
        // The live phrase is two words here, and the live "passthrough" is no supported word.
        {"6rd Tunnel", 8, {AX_WAN_IPV6_TYPE_6RD, -1}},
        {"passthrough IPv6 - Automatic", 8, {-1, -1, -1, AX_WAN_IPV6_TYPE_AUTOMATIC}},
        {"Automatic\nDHCPv6\r\n\tStatic", 8,
         {AX_WAN_IPV6_TYPE_AUTOMATIC, AX_WAN_IPV6_TYPE_DHCPV6, AX_WAN_IPV6_TYPE_STATIC}},
        {"Static Automatic Bridge", 2, {AX_WAN_IPV6_TYPE_STATIC, AX_WAN_IPV6_TYPE_AUTOMATIC}},
        {"Static", 0, {}},
        {"Static", -4, {}},
        {"", 8, {}},
        {" \n ", 8, {}},
        // Read into 256 bytes: the list is cut to 255 characters first.
        {std::string(250, ' ') + "PPPoE Static", 8, {AX_WAN_IPV6_TYPE_PPPOE}},
        {std::string(251, ' ') + "PPPoE Static", 8, {-1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.stored + "' into " + std::to_string(c.room));
        put("wan_ipv6_supported_conn_types", c.stored);
        // Nine slots against a largest room of eight, so a write one past the room lands on a 99
        // and shows up in the comparison.
        std::vector<int> types(9, 99);
        int32_t count = c.room;
        ASSERT_EQ(Ax_GetWanIPV6SupportedConnTypes(ctx, types.data(), &count), AX_OK);
        ASSERT_EQ(count, static_cast<int32_t>(c.types.size()));
        std::vector<int> expected = c.types;
        expected.resize(9, 99);  // nothing written beyond the count
        EXPECT_EQ(types, expected);
    }

    int types[2] = {99, 99};
    int32_t count = 2;
    // Stays armed for the null-argument calls below as well: they must give AX_ERR_NULL_ARG, so
    // the arguments are checked before the store is read.
    fail(PXCTX_OP_GET, "wan_ipv6_supported_conn_types");
    EXPECT_EQ(Ax_GetWanIPV6SupportedConnTypes(ctx, types, &count), AX_ERR_READ);
    // A failed read leaves the count as the caller set it, so a caller must look at the status
    // before using the count or the array.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(types[0], 99);
    EXPECT_EQ(Ax_GetWanIPV6SupportedConnTypes(ctx, nullptr, &count), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWanIPV6SupportedConnTypes(ctx, types, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WanIPv6, PassthroughDoneInHardwareNeedsAReboot) {
    struct Case {
        const char *in_hardware;
        Events posted;
    };
    // Any number but zero asks for a reboot, as the "2" row shows; "0" and an empty flag ask for
    // the plain IPv6 restart.
    const Case cases[] = {{"1", kReboot}, {"2", kReboot}, {"0", kIpv6Restart}, {"", kIpv6Restart}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("in hardware '") + c.in_hardware + "'");
        put("ipv6::passthrough_done_in_hw", c.in_hardware);
        // Puts the setting back to off, because the previous round left it at "1" and a setter
        // that changes nothing posts nothing.
        put("ipv6::passthrough_enable", "0");
        clear_events();
        ASSERT_EQ(Ax_SetWanIPv6Passthrough(ctx, 1), AX_OK);
        EXPECT_EQ(get("ipv6::passthrough_enable"), "1");
        EXPECT_EQ(events(), c.posted);
        clear_events();
        // The same value a second time succeeds without an event, so saving an unchanged setting
        // does not reboot the router.
        ASSERT_EQ(Ax_SetWanIPv6Passthrough(ctx, 1), AX_OK);
        EXPECT_EQ(events(), Events{});
    }

    // Without the hardware flag nothing is written.
    fail(PXCTX_OP_GET, "ipv6::passthrough_done_in_hw");
    // Asks for 0 while the loop has left "1" stored, so a write made before the failed read would
    // change the value checked next.
    EXPECT_EQ(Ax_SetWanIPv6Passthrough(ctx, 0), AX_ERR_READ);
    EXPECT_EQ(get("ipv6::passthrough_enable"), "1");
    EXPECT_EQ(events(), Events{});
}

TEST_F(WanIPv6, SLAACLifetimesCoverTheWholeUnsignedRange) {
    struct Case {
        std::string text;
        uint32_t seconds;
    };
    // The number is parsed from the front: blanks and a plus sign may lead, and parsing stops at
    // the first other character, so "600s" gives 600. No digits or a negative number gives 0. Too
    // large a number sticks at 4294967295; 18446744073709551617 is 2^64 + 1 and would come out as
    // 1 if a 64-bit value wrapped.
    const Case cases[] = {
        {"0", 0},
        {"1", 1},
        {"3600", 3600},
        {"2147483647", 2147483647u},
        {"2147483648", 2147483648u},  // beyond the signed range
        {"4294967294", 4294967294u},
        {"4294967295", 4294967295u},  // infinite
        {"4294967296", 4294967295u},  // beyond 32 bits: no wrap to 0
        {"18446744073709551617", 4294967295u},
        {"000000000000000000000000000000007", 7},
        {" \t3600\n", 3600},
        {"+60", 60},
        {"600s", 600},
        {"-1", 0},
        {"", 0},
        {"forever", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        put_event("preferred_time_slaac", c.text);
        // The other lifetime holds a fixed 7200 while the text under test sits in the preferred
        // one. Mixed-up outputs would then show, since the function takes valid first and
        // preferred second.
        put_event("valid_time_slaac", "7200");
        uint32_t valid = 777, preferred = 777;
        ASSERT_EQ(Ax_GetWanCurrentSLAACLifetime(ctx, &valid, &preferred), AX_OK);
        EXPECT_EQ(preferred, c.seconds);
        EXPECT_EQ(valid, 7200u);
        // Second half of the round: the same text must parse the same way as the valid lifetime.
        put_event("valid_time_slaac", c.text);
        ASSERT_EQ(Ax_GetWanCurrentSLAACLifetime(ctx, &valid, &preferred), AX_OK);
        EXPECT_EQ(valid, c.seconds);
    }
}

TEST_F(WanIPv6, SLAACLifetimeFailuresAreTwoAndTheValidOneComesSecond) {
    put_event("preferred_time_slaac", "1800");
    put_event("valid_time_slaac", "3600");
    uint32_t valid = 777, preferred = 777;
    // The preferred lifetime is read and stored before this one, so a failure here leaves the
    // caller with a new preferred value and an old valid one.
    fail(PXCTX_OP_GET_EVENT, "valid_time_slaac");
    EXPECT_EQ(Ax_GetWanCurrentSLAACLifetime(ctx, &valid, &preferred), AX_ERR_READ);
    EXPECT_EQ(preferred, 1800u);
    EXPECT_EQ(valid, 777u);
    PXCTX_TestClearFailures();

    // Reset because the first part wrote 1800 into it; valid still holds 777 from the start.
    preferred = 777;
    fail(PXCTX_OP_GET_EVENT, "preferred_time_slaac");
    EXPECT_EQ(Ax_GetWanCurrentSLAACLifetime(ctx, &valid, &preferred), AX_ERR_READ);
    EXPECT_EQ(preferred, 777u);
    EXPECT_EQ(valid, 777u);
    PXCTX_TestClearFailures();

    EXPECT_EQ(Ax_GetWanCurrentSLAACLifetime(ctx, nullptr, &preferred), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWanCurrentSLAACLifetime(ctx, &valid, nullptr), AX_ERR_NULL_ARG);
    // The preferred event is readable again at this point, so 777 proves that a null valid pointer
    // stops the call before it reads or writes.
    EXPECT_EQ(preferred, 777u);
}

// The DHCPv6 events named after an interface: the WAN's address comes whole, the LAN's prefix without its
// length.
class WanIPv6Interfaces : public axtest::Env {
protected:
    // Checks the status and returns the buffer, so one call covers both the result and what became
    // of the output. On failure the caller compares with "untouched".
    std::string wan_address(int expected = AX_OK) {
        char buf[64] = "untouched";
        EXPECT_EQ(Ax_GetWanDHCPV6AddressAndPrefix(ctx, buf, sizeof buf), expected);
        return buf;
    }
    std::string lan_prefix(int expected = AX_OK) {
        char buf[64] = "untouched";
        EXPECT_EQ(Ax_GetWanDHCPV6LanPrefixAddress(ctx, buf, sizeof buf), expected);
        return buf;
    }
};

TEST_F(WanIPv6Interfaces, EventsAreNamedAfterTheCurrentInterfaces) {
    // Reading takes two steps: first the interface's name, then the event whose name starts with
    // it. The WAN's name is itself an event, while the LAN's name is a setting, so the two first
    // steps fail with different codes.
    put_event("current_wan_ifname", "erouter0");
    put_event("erouter0_dhcpv6_ia_na", "2001:db8:0:1::100/128");
    put("lan_ifname", "br0");
    put_event("br0_dhcpv6_ia_pd_address", "2001:db8:1:2::1/64");
    EXPECT_EQ(wan_address(), "2001:db8:0:1::100/128");
    EXPECT_EQ(lan_prefix(), "2001:db8:1:2::1");

    put_event("br0_dhcpv6_ia_pd_address", "2001:db8:1:2::1");
    EXPECT_EQ(lan_prefix(), "2001:db8:1:2::1");
    // An address with nothing before the '/' comes out empty with AX_OK, not as an error.
    put_event("br0_dhcpv6_ia_pd_address", "/64");
    EXPECT_EQ(lan_prefix(), "");

    // Cut to the caller's buffer, then at the '/'.
    char small[8] = "";
    // Eight bytes hold seven characters, so "2001:db8:0:1::100/128" becomes "2001:db" and the call
    // still returns AX_OK.
    EXPECT_EQ(Ax_GetWanDHCPV6AddressAndPrefix(ctx, small, sizeof small), AX_OK);
    EXPECT_STREQ(small, "2001:db");
    // Cutting to the buffer gives "2001:0/", and cutting that at the '/' gives "2001:0".
    put_event("br0_dhcpv6_ia_pd_address", "2001:0/48");
    EXPECT_EQ(Ax_GetWanDHCPV6LanPrefixAddress(ctx, small, sizeof small), AX_OK);
    EXPECT_STREQ(small, "2001:0");

    EXPECT_EQ(Ax_GetWanDHCPV6AddressAndPrefix(ctx, nullptr, 16), AX_ERR_NULL_ARG);
    // A size of zero counts as a missing buffer and gives the same status as a null pointer.
    EXPECT_EQ(Ax_GetWanDHCPV6LanPrefixAddress(ctx, small, 0), AX_ERR_NULL_ARG);
}

TEST_F(WanIPv6Interfaces, NamesAreTakenLiterallyAndNeverCut) {
    struct Case {
        std::string ifname;
        bool fits;
    };
    // Fifteen characters is the longest name accepted. An empty name is allowed too and leads to
    // the event "_dhcpv6_ia_na".
    const Case cases[] = {
        {"e;$(reboot)`x`", true},  // no shell ever sees it
        {"a::b", true},            // event names are never split
        {"", true},
        {std::string(15, 'w'), true},
        {std::string(16, 'w'), false},  // cut to 15 it would name another interface's event
        {std::string(40, 'w'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.ifname + "'");
        put_event("current_wan_ifname", c.ifname);
        put("lan_ifname", c.ifname);
        // The name's length is made part of the address, so the 15-character name expects
        // "2001:db8::15/128" and cannot pass on a value left by another case with a name of
        // different length.
        put_event(c.ifname + "_dhcpv6_ia_na", "2001:db8::" + std::to_string(c.ifname.size()) + "/128");
        put_event(c.ifname + "_dhcpv6_ia_pd_address", "2001:db8:1::" + std::to_string(c.ifname.size()) + "/56");
        if (c.fits) {
            EXPECT_EQ(wan_address(), "2001:db8::" + std::to_string(c.ifname.size()) + "/128");
            EXPECT_EQ(lan_prefix(), "2001:db8:1::" + std::to_string(c.ifname.size()));
        } else {
            // Plants events under the first 15 letters. Code that shortened a long name would find
            // them and return "the cut name's" with AX_OK, instead of AX_ERR_INVALID and an
            // untouched buffer.
            put_event(std::string(15, 'w') + "_dhcpv6_ia_na", "the cut name's");
            put_event(std::string(15, 'w') + "_dhcpv6_ia_pd_address", "the cut name's");
            EXPECT_EQ(wan_address(AX_ERR_INVALID), "untouched");
            EXPECT_EQ(lan_prefix(AX_ERR_INVALID), "untouched");
        }
    }
}

TEST_F(WanIPv6Interfaces, FailuresOfEitherReadAreReturned) {
    put_event("current_wan_ifname", "erouter0");
    put("lan_ifname", "br0");
    // Fails the first step, the read of the interface's name. An event that cannot be read gives
    // AX_ERR_EVENT_READ, and a setting such as lan_ifname gives AX_ERR_READ.
    fail(PXCTX_OP_GET_EVENT, "current_wan_ifname");
    EXPECT_EQ(wan_address(AX_ERR_EVENT_READ), "untouched");
    fail(PXCTX_OP_GET, "lan_ifname");
    EXPECT_EQ(lan_prefix(AX_ERR_READ), "untouched");
    PXCTX_TestClearFailures();
    // With the names readable again, the second step fails. Both values are events, so both calls
    // now return AX_ERR_EVENT_READ.
    fail(PXCTX_OP_GET_EVENT, "erouter0_dhcpv6_ia_na");
    fail(PXCTX_OP_GET_EVENT, "br0_dhcpv6_ia_pd_address");
    EXPECT_EQ(wan_address(AX_ERR_EVENT_READ), "untouched");
    EXPECT_EQ(lan_prefix(AX_ERR_EVENT_READ), "untouched");
}

TEST_F(WanIPv6, CurrentAddressIsCutAtItsPrefixLength) {
    // The cut is made at the first '/', so "/64/extra" goes as a whole. An empty event gives an
    // empty address with AX_OK.
    const std::pair<const char *, const char *> cases[] = {
        {"2001:db8::5/64", "2001:db8::5"},
        {"2001:db8::5", "2001:db8::5"},
        {"2001:db8::5/64/extra", "2001:db8::5"},
        {"/64", ""},
        {"", ""},
    };
    for (const auto &[published, address] : cases) {
        SCOPED_TRACE(published);
        put_event("current_wan_ipv6address", published);
        char buf[64] = "untouched";
        ASSERT_EQ(Ax_GetWanCurrentIPV6Address(ctx, buf, sizeof buf), AX_OK);
        EXPECT_STREQ(buf, address);
    }
    EXPECT_EQ(Ax_GetWanCurrentIPV6Address(ctx, nullptr, 64), AX_ERR_NULL_ARG);
}

TEST_F(WanIPv6, NameServersArePickedFromBlankOrLineSeparatedLists) {
    struct Case {
        std::string list;
        int index;
        int status;
        const char *server;
    };
    // Indexes run from 1 to 3. A server missing from a list that has others gives an empty string
    // with AX_OK, but a list with no words at all gives AX_ERR_READ. At the read limit, 148 blanks
    // and the 11 characters of the first address make exactly 159, so it survives; after 150
    // blanks it shrinks to "2001:db8:" and no second word is left.
    const Case cases[] = {
        {"2001:db8::53", 1, AX_OK, "2001:db8::53"},
        {"2001:db8::53", 2, AX_OK, ""},
        {"2001:db8::1 2001:db8::2\n2001:db8::3\n", 2, AX_OK, "2001:db8::2"},
        {"2001:db8::1 2001:db8::2\n2001:db8::3\n", 3, AX_OK, "2001:db8::3"},
        {"2001:db8::1\r\n2001:db8::2\r\n", 2, AX_OK, "2001:db8::2"},
        {"\n\n2001:db8::1\n\n\n2001:db8::2", 2, AX_OK, "2001:db8::2"},
        {"", 1, AX_ERR_READ, "untouched"},
        {" \n", 1, AX_ERR_READ, "untouched"},
        {"2001:db8::53", 0, AX_ERR_RANGE, "untouched"},
        {"2001:db8::53", 4, AX_ERR_RANGE, "untouched"},
        // Read into 160 bytes: the list is cut to 159 characters first.
        {std::string(148, ' ') + "2001:db8::1 2001:db8::2", 1, AX_OK, "2001:db8::1"},
        {std::string(150, ' ') + "2001:db8::1 2001:db8::2", 2, AX_OK, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.list + "', " + std::to_string(c.index));
        put_event("ipv6_nameserver", c.list);
        char buf[40] = "untouched";
        EXPECT_EQ(Ax_GetWanCurrentIPV6DNSAddress(ctx, c.index, buf, sizeof buf), c.status);
        EXPECT_STREQ(buf, c.server);
    }
    fail(PXCTX_OP_GET_EVENT, "ipv6_nameserver");
    char buf[40] = "untouched";
    // An unreadable event has its own status, so a caller can tell it from an empty list, which
    // gives AX_ERR_READ.
    EXPECT_EQ(Ax_GetWanCurrentIPV6DNSAddress(ctx, 1, buf, sizeof buf), AX_ERR_EVENT_READ);
    EXPECT_STREQ(buf, "untouched");
}

TEST_F(WanIPv6, ActionsPostTheirEvent) {
    const std::pair<int (*)(PXCTX *), const char *> actions[] = {
        {Ax_ReconnectWanIPV6rdTunnel, "6rd_nud-restart"},
        {Ax_RenewWanIPV6DHCPLease, "dhcpv6_client-restart"},
        {Ax_ReleaseWanIPV6DHCPLease, "dhcpv6_client-stop"},
    };
    for (const auto &[action, event] : actions) {
        SCOPED_TRACE(event);
        clear_events();
        EXPECT_EQ(action(ctx), AX_OK);
        EXPECT_EQ(events(), Events{event});
        // Armed after the successful call, so the same action is seen once posting and once
        // failing. The list is cleared again in between, since the first event would otherwise
        // still be in it.
        fail(PXCTX_OP_SET_EVENT, event);
        clear_events();
        EXPECT_EQ(action(ctx), AX_ERR_EVENT);
        EXPECT_EQ(events(), Events{});
        PXCTX_TestClearFailures();
        // Actions take nothing but the context, so a null context is their one bad argument.
        EXPECT_EQ(action(nullptr), AX_ERR_NULL_ARG);
    }
}

}  // namespace
