/*
 * Tests the accessors of the bridge settings: which key each one writes, what it reads back and
 * which events a change posts. A table runs through the plain set and get pairs, and the tests
 * after it cover what a table row cannot show: the choice between a reboot and a forwarding
 * restart, refused arguments, failing reads and removal by null. They share the fixture's ctx, its
 * stored keys and its list of events, which gathers until clear_events, so a test clears it before
 * it checks the next step on its own.
 */
#include <string>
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

const Events kForwarding = {"forwarding-restart"};
// A reboot is expected as two events together, the restart request and the router_status entry.
const Events kReboot = {"system-restart", "router_status\tREBOOT"};

using BridgeMode = axtest::AccessorEnv;

// Builds the table row for one DNS server, whose number is part of the key: index 2 uses
// bridge_nameserver2. The setter and getter take that number as an extra argument, so lambdas bind
// it; they capture it by value because they outlive this call.
Accessor dns_server(int index) {
    const std::string key = "bridge_nameserver" + std::to_string(index);
    Accessor a{"BridgeStaticDNS " + std::to_string(index), key.c_str(),
               [index](PXCTX *ctx, uint32_t) { return Ax_SetBridgeStaticDNS(ctx, index, "192.0.2.53"); },
               "192.0.2.53", kForwarding, nullptr, "192.0.2.53"};
    a.text = [index](PXCTX *ctx, uint32_t, char *buf, size_t size) {
        return Ax_GetBridgeStaticDNS(ctx, index, buf, size);
    };
    // The reader is made from a.text, so a.text has to be assigned first.
    a.read = axtest::reads_text(a.text);
    return a;
}

// In order: rows on one key build on the row before.
TEST_F(BridgeMode, AccessorsStoreTheirKeyAndPostOnlyOnChange) {
    // The three mode rows form a chain: the first enters a bridge and expects a reboot, the second
    // goes from "1" to "2" and expects only a forwarding restart, and the third leaves the bridge
    // through the form without reboot and expects no event. Moving a row changes what the next one
    // starts from.
    check_global({
        {"BridgeMode into a bridge", "bridge_mode", writes(Ax_SetBridgeMode, AX_BRIDGE_MODE_DHCP), "1", kReboot,
         reads(Ax_GetBridgeMode), "1"},
        {"BridgeMode between bridges", "bridge_mode", writes(Ax_SetBridgeMode, AX_BRIDGE_MODE_STATIC), "2",
         kForwarding, reads(Ax_GetBridgeMode), "2"},
        {"BridgeMode_WO_Reboot", "bridge_mode", writes(Ax_SetBridgeMode_WO_Reboot, AX_BRIDGE_MODE_ROUTER), "0", {},
         reads(Ax_GetBridgeMode), "0", Sample{"3", "3"}},
        global_text("BridgeStaticIPAddress", "bridge_ipaddr", Ax_SetBridgeStaticIPAddress,
                    Ax_GetBridgeStaticIPAddress, kForwarding),
        global_text("BridgeStaticSubnetMask", "bridge_netmask", Ax_SetBridgeStaticSubnetMask,
                    Ax_GetBridgeStaticSubnetMask, kForwarding),
        global_text("BridgeStaticDefaultGateway", "bridge_default_gateway", Ax_SetBridgeStaticDefaultGateway,
                    Ax_GetBridgeStaticDefaultGateway, kForwarding),
        dns_server(1),
        dns_server(2),
        dns_server(3),
        global_text("BridgeStaticDomain", "bridge_domain", Ax_SetBridgeStaticDomain, Ax_GetBridgeStaticDomain,
                    kForwarding),
    });
}

TEST_F(BridgeMode, OnlyASwitchBetweenBridgeModesAvoidsTheReboot) {
    struct Case {
        const char *stored;  // null: never set
        int mode;
        Events posted;
    };
    // The events depend on the old and the new mode together. "1" to static stays within bridges
    // and restarts forwarding, "0" to DHCP or "2" to router crosses the border and reboots, and
    // "2" to static changes nothing and posts nothing.
    const Case cases[] = {
        {"1", AX_BRIDGE_MODE_STATIC, kForwarding},
        {"2", AX_BRIDGE_MODE_DHCP, kForwarding},
        {"0", AX_BRIDGE_MODE_DHCP, kReboot},
        {"2", AX_BRIDGE_MODE_ROUTER, kReboot},
        {nullptr, AX_BRIDGE_MODE_STATIC, kReboot},
        {"2", AX_BRIDGE_MODE_STATIC, {}},
        {"0", AX_BRIDGE_MODE_ROUTER, {}},
        {"3", AX_BRIDGE_MODE_DHCP, kForwarding},  // any stored nonzero number is a bridge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "unset") + " to " + std::to_string(c.mode));
        if (c.stored) put("bridge_mode", c.stored);
        // Drops what the case before has posted, so that the comparison below sees the events of
        // this one call.
        clear_events();
        EXPECT_EQ(Ax_SetBridgeMode(ctx, c.mode), AX_OK);
        EXPECT_EQ(get("bridge_mode"), std::to_string(c.mode));
        EXPECT_EQ(events(), c.posted);
    }
}

TEST_F(BridgeMode, ModesOutsideTheTableAndReadFailuresWriteNothing) {
    put("bridge_mode", "1");
    for (int outside : {3, -1}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(Ax_SetBridgeMode(ctx, outside), AX_ERR_INVALID);
        EXPECT_EQ(Ax_SetBridgeMode_WO_Reboot(ctx, outside), AX_ERR_INVALID);
    }
    // Ax_SetBridgeMode needs the old mode to choose its events, so a failing read must stop it
    // before it writes.
    fail(PXCTX_OP_GET, "bridge_mode");
    EXPECT_EQ(Ax_SetBridgeMode(ctx, AX_BRIDGE_MODE_ROUTER), AX_ERR_READ);
    // The form without reboot does not ask what was there.
    EXPECT_EQ(Ax_SetBridgeMode_WO_Reboot(ctx, AX_BRIDGE_MODE_STATIC), AX_OK);
    PXCTX_TestClearFailures();
    // The "2" comes from the call without reboot; a "0" would mean that the failed switch to
    // router mode had been stored after all.
    EXPECT_EQ(get("bridge_mode"), "2");
    // Covers the whole test: neither the refused calls, the failed one nor the successful form
    // without reboot may post.
    EXPECT_EQ(events(), Events{});
}

TEST_F(BridgeMode, StaticDNSTakesServersOneToThreeAndRemovesOnNull) {
    put("bridge_nameserver3", "192.0.2.3");
    EXPECT_EQ(Ax_SetBridgeStaticDNS(ctx, 3, nullptr), AX_OK);
    EXPECT_FALSE(has("bridge_nameserver3"));
    EXPECT_EQ(events(), kForwarding);
    // The second removal finds no key, so it must succeed without an event; the list is emptied
    // first to make that visible.
    clear_events();
    EXPECT_EQ(Ax_SetBridgeStaticDNS(ctx, 3, nullptr), AX_OK);
    EXPECT_EQ(events(), Events{});

    // 0 and 4 are the nearest numbers outside the range on either side. The getter must refuse
    // them too and leave the caller's buffer as it was, which the text put there beforehand shows.
    for (int outside : {0, 4, -1}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(Ax_SetBridgeStaticDNS(ctx, outside, "192.0.2.9"), AX_ERR_RANGE);
        char buf[16] = "untouched";
        EXPECT_EQ(Ax_GetBridgeStaticDNS(ctx, outside, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_STREQ(buf, "untouched");
    }
    // A setter that built the key before it checked the number would leave one of these behind.
    EXPECT_FALSE(has("bridge_nameserver0"));
    EXPECT_FALSE(has("bridge_nameserver4"));
    EXPECT_EQ(events(), Events{});
}

TEST_F(BridgeMode, DomainIsRemovedByANullTextOnly) {
    put("bridge_domain", "lan.example");
    // Null removes the key and counts as a change, so forwarding restarts once; repeating it with
    // the key gone posts nothing.
    EXPECT_EQ(Ax_SetBridgeStaticDomain(ctx, nullptr), AX_OK);
    EXPECT_FALSE(has("bridge_domain"));
    EXPECT_EQ(events(), kForwarding);
    clear_events();
    EXPECT_EQ(Ax_SetBridgeStaticDomain(ctx, nullptr), AX_OK);
    EXPECT_EQ(events(), Events{});

    EXPECT_EQ(Ax_SetBridgeStaticDomain(ctx, ""), AX_OK);
    EXPECT_TRUE(has("bridge_domain"));
    EXPECT_EQ(get("bridge_domain"), "");
}

}  // namespace
