/*
 * Checks the Ax_ calls that report and set the WAN port, WAN detection results, port link states
 * and speeds, port groups, interface counters and IPv6 addresses. Each test first lays down the
 * inputs a call reads: stored keys with put(), events with put_event(), files with write_file(),
 * or fake command-line tools found through PATH. It then calls the function and compares the
 * status, the output arguments and, where it matters, the posted events or the logged tool calls.
 * Outputs are mostly preset to odd values such as 77, so a failing call that still writes its
 * output is noticed. Failures set with fail() are cleared before the next scenario.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using Calls = std::vector<std::vector<std::string>>;

// What swconfig prints, as the router's switch driver words it.
const std::string kSwitchList = "Found: switch0 - mdio-bus.0\nFound: switch1 - 90000000.mdio\n";
// Speed tests that don't care about the link text use this line, which reads as 1000.
const std::string kLinkUp1000 = "port:2 link:up speed:1000baseT full-duplex txflow rxflow auto\n";
const std::string kLinkDown = "port:3 link:down\n";

// /proc/net/dev with its two heading lines; eth0's receive bytes are wider than 32 bits and run into the colon.
const std::string kProcNetDev =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
    "carrier compressed\n"
    "    lo:   48210     612    0    0    0     0          0         0    48210     612    0    0    0     0"
    "       0          0\n"
    " veth0: 9999 99 9 9 0 0 0 9 9999 99 9 9 0 0 0 0\n"
    "  eth0:4294967401  3456789    2    7    0     0          0      1234 987654321  2345678    1    3    0"
    "     0       0          0\n"
    "eth0.2:  734019    5821    0    0    0     0          0       412   102938     1204    0    0    0     0"
    "       0          0\n"
    "   br0: 20480000  160000    0   15    0     0          0      5120 81920000   320000    0    0    0     0"
    "       0          0\n";

// ifconfig as the router's net-tools prints an interface with two IPv6 addresses.
const std::string kIfconfigBr0 =
    "br0       Link encap:Ethernet  HWaddr 58:EF:68:12:34:56  \n"
    "          inet addr:192.168.1.1  Bcast:192.168.1.255  Mask:255.255.255.0\n"
    "          inet6 addr: fe80::5aef:68ff:fe12:3456/64 Scope:Link\n"
    "          inet6 addr: 2001:db8:1:0:5aef:68ff:fe12:3456/64 Scope:Global\n"
    "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metric:1\n"
    "          RX packets:160000 errors:0 dropped:15 overruns:0 frame:0\n"
    "          TX packets:320000 errors:0 dropped:0 overruns:0 carrier:0\n"
    "          collisions:0 txqueuelen:1000 \n"
    "          RX bytes:20480000 (19.5 MiB)  TX bytes:81920000 (78.1 MiB)\n"
    "\n";

// Fixture for the tests that need router groups or fake tools. It adds key layouts and tool
// scripts to the inherited environment; PortGroups below builds on it with a layout of its own.
class WanPorts : public axtest::AccessorEnv {
protected:
    void remove_tool(const std::string &name) { std::filesystem::remove(bin + "/" + name); }
    // The host's own tools (its ifconfig) out of reach, as on a router without them.
    void only_fake_tools() { setenv("PATH", bin.c_str(), 1); }
    // The calls of a tool after the first `seen` of them.
    Calls calls_after(const std::string &name, std::size_t seen) {
        // The start is clamped to the size of the log, so asking for more calls than were made
        // gives an empty list instead of an iterator past the end.
        const Calls all = calls(name);
        return Calls(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
    }

    // Four router-mode groups, ports 1 to 4 on eth0 to eth3, as the platform describes them.
    void router_groups() {
        put("switch::router_max", "4");
        // Groups and port numbers count from 1 but interfaces from 0, so group 4 has port 4 and
        // interface eth3. The WAN port calls use the number that counts from 0.
        for (int i = 1; i <= 4; ++i) {
            const std::string group = "switch::router_" + std::to_string(i) + "::";
            put(group + "ifname", "eth" + std::to_string(i - 1));
            put(group + "port_numbers", std::to_string(i));
        }
    }

    // A fake swconfig that lists list_output and prints link_output for every "dev ..." query.
    void fake_swconfig(const std::string &list_output, const std::string &link_output) {
        // Both texts end up inside single quotes in the shell script, so they must not contain a
        // single quote themselves. Line feeds in them are kept, and printf '%s' adds none, which
        // lets a test send a line without its final line feed.
        fake_tool_script("swconfig", "case \"$1\" in\n"
                                     "list) printf '%s' '" + list_output + "' ;;\n"
                                     "dev) printf '%s' '" + link_output + "' ;;\n"
                                     "esac\n");
    }
};

// ---- Plain reads ----

TEST_F(WanPorts, StoredAndPostedValuesReadThroughTheHarness) {
    // Binds a port number into a reader of the shape the harness calls; the index the harness
    // passes is ignored. The status starts as 777, so text "777" after a failed read shows that
    // the call left its output alone.
    auto port_state = [](int port) {
        return [port](PXCTX *c, uint32_t, std::string &text) {
            int status = 777;
            const int rc = Ax_GetEthPortStatusByPNum(c, &status, port);
            text = std::to_string(status);
            return rc;
        };
    };
    // Here the index from the harness is the port number, so one reader serves several ports.
    auto last_change = [](PXCTX *c, uint32_t port, std::string &text) {
        uint32_t at = 777;
        const int rc = Ax_GetEthPortLastChange(c, &at, static_cast<int>(port));
        text = std::to_string(at);
        return rc;
    };
    check_global({{"Ax_GetNumEthernetPorts", "switch::router_max", nullptr, "5", {}, axtest::reads(Ax_GetNumEthernetPorts),
                   "5", axtest::Sample{"0", ""}, "777"}});
    Accessor state{"Ax_GetEthPortStatusByPNum", "ETH::port_3_status", nullptr, "up", {}, port_state(3), "1",
                   axtest::Sample{"0", "down"}, "777"};
    // The link state comes from an event, not from a stored key, and a failed read of it is
    // reported as AX_ERR_READ.
    state.source = axtest::Source::event;
    state.read_failure = AX_ERR_READ;
    check_global({state});
    // An empty event counts as down (0), while a word that is neither up nor down gives -1. Both
    // are successful reads, so callers have to look at the value and not just at the status.
    // state.stored merely serves as the output string here, since the harness is done with it.
    put_event("ETH::port_3_status", "");
    EXPECT_EQ(port_state(3)(ctx, 0, state.stored), AX_OK);
    EXPECT_EQ(state.stored, "0");
    put_event("ETH::port_3_status", "dormant");
    EXPECT_EQ(port_state(3)(ctx, 0, state.stored), AX_OK);
    EXPECT_EQ(state.stored, "-1");

    // The time of the last change is checked for ports 1 and 10, so a port number of two digits is
    // covered in the key as well.
    Accessor change{"Ax_GetEthPortLastChange", axtest::per_record("ETH::port_%_status_change"), nullptr,
                    "1718031245", {}, last_change, "1718031245", axtest::Sample{"0", ""}, "777"};
    change.source = axtest::Source::event;
    change.read_failure = AX_ERR_READ;
    check_at_indexes(change, {1, 10});
}

// ---- The WAN port ----

TEST_F(WanPorts, WanPortIsTheGroupOfTheDetectedInterface) {
    // The result counts groups from 0: eth3 belongs to group 4 and gives 3. An interface that
    // matches no group, such as eth9, also gives 0 with AX_OK, so a caller cannot tell that apart
    // from a real match on the first group.
    router_groups();
    struct Case {
        const char *detected;
        int32_t port;
    } cases[] = {{"eth3", 3}, {"eth0", 0}, {"eth9", 0}, {"eth", 0}, {"", 0}};
    for (const Case &c : cases) {
        put_event("wan::detected_intf", c.detected);
        int32_t port = 77;
        EXPECT_EQ(Ax_GetWANPort(ctx, &port), AX_OK) << c.detected;
        EXPECT_EQ(port, c.port) << c.detected;
    }
}

// Group 3 has an empty interface name and the detected name is empty too. A plain comparison of
// the two would match and give 2; the expected answer is 0, the same as for no match.
TEST_F(WanPorts, NothingDetectedMatchesNoGroupWithoutAnInterface) {
    router_groups();
    put("switch::router_3::ifname", "");
    put_event("wan::detected_intf", "");
    int32_t port = 77;
    EXPECT_EQ(Ax_GetWANPort(ctx, &port), AX_OK);
    EXPECT_EQ(port, 0);
}

// eth2 belongs to group 3, so the search has to read group 2 on its way. A failed read there ends
// the call with AX_ERR_READ instead of skipping the group, and the port keeps its 77.
TEST_F(WanPorts, WanPortReadFailuresAreReadFailures) {
    router_groups();
    put_event("wan::detected_intf", "eth2");
    const struct {
        PXCTX_TestOp op;
        const char *key;
    } failures[] = {{PXCTX_OP_GET_EVENT, "wan::detected_intf"},
                    {PXCTX_OP_GET, "switch::router_max"},
                    {PXCTX_OP_GET, "switch::router_2::ifname"}};
    for (const auto &f : failures) {
        fail(f.op, f.key);
        int32_t port = 77;
        EXPECT_EQ(Ax_GetWANPort(ctx, &port), AX_ERR_READ) << f.key;
        EXPECT_EQ(port, 77) << f.key;
        PXCTX_TestClearFailures();
    }
    // An absurd group count is refused as invalid before it can drive a search through two billion
    // groups.
    put("switch::router_max", "2000000000");
    int32_t port = 77;
    EXPECT_EQ(Ax_GetWANPort(ctx, &port), AX_ERR_INVALID);
    EXPECT_EQ(port, 77);
    EXPECT_EQ(Ax_GetWANPort(ctx, nullptr), AX_ERR_NULL_ARG);
}

// What is stored is the interface name of the group and not the port number: port 3, counted from
// 0, becomes "eth3".
TEST_F(WanPorts, SettingTheWanPortStoresItsInterfaceAndAlwaysPosts) {
    router_groups();
    ASSERT_EQ(Ax_SetWANPort(ctx, 0), AX_OK);
    EXPECT_EQ(get("wan::port"), "eth0");
    EXPECT_EQ(events(), Events{"wan_port_changed"});
    clear_events();
    // Setting the same port again posts the event again; the call does not drop a change that
    // changes nothing. The log was emptied just before, so this event can only come from the
    // second call.
    ASSERT_EQ(Ax_SetWANPort(ctx, 0), AX_OK);
    EXPECT_EQ(events(), Events{"wan_port_changed"});
    ASSERT_EQ(Ax_SetWANPort(ctx, 3), AX_OK);
    EXPECT_EQ(get("wan::port"), "eth3");
}

TEST_F(WanPorts, AWanPortThatNamesNoGroupIsRefused) {
    router_groups();
    put("switch::router_2::ifname", "");
    put("wan::port", "eth0");
    // With four groups the valid ports are 0 to 3. Port 1 is in range but its group has no
    // interface, 4 is one past the end, and 2147483647 would overflow an int if 1 were added to
    // reach the group number. Each is refused with the stored port and the event log left as they
    // were.
    for (int port : {-1, 1, 4, 2147483647}) {
        clear_events();
        EXPECT_EQ(Ax_SetWANPort(ctx, port), AX_ERR_RANGE) << port;
        EXPECT_EQ(get("wan::port"), "eth0") << port;
        EXPECT_EQ(events(), Events{}) << port;
    }
}

// The failures follow the steps of the call: read the group's interface, write wan::port, post the
// event. A failed write posts nothing.
TEST_F(WanPorts, SettingTheWanPortReportsItsFailures) {
    router_groups();
    fail(PXCTX_OP_GET, "switch::router_3::ifname");
    EXPECT_EQ(Ax_SetWANPort(ctx, 2), AX_ERR_READ);
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_SET, "wan::port");
    EXPECT_EQ(Ax_SetWANPort(ctx, 2), AX_ERR_WRITE);
    EXPECT_EQ(events(), Events{});
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_SET_EVENT, "wan_port_changed");
    EXPECT_EQ(Ax_SetWANPort(ctx, 2), AX_ERR_EVENT);
    // When posting fails the new value is already written and stays: port 2 leaves "eth2" behind
    // even though the call returned AX_ERR_EVENT. A caller that gets this error must not assume
    // the old port is still set.
    EXPECT_EQ(get("wan::port"), "eth2");
}

// ---- WAN detection ----

struct Detection {
    const char *what;
    const char *by_interface;   // "wan::intf_auto_detect_enabled"
    const char *detected_type;  // "wan::detected_type"
    const char *status_event;   // "wan::proto_detection_status"
    const char *proto_event;    // "wan::detected_proto"
    const char *by_protocol;    // "wan_auto_detect_enable"
    const char *older_event;    // "wan_detected_proto"
    // Expected results of the status call and of the type call. A protocol of -1 means that no
    // known protocol could be named; the call itself still returns AX_OK.
    int status;
    int protocol;
};

// Interface detection wins when both switches are on, as the second row shows: the older event
// says static, yet the answers are DETECTING and DHCP. With it on, a detected type such as pppoe
// or docsis means DETECTED whatever the status event says, and "false" leaves the status to that
// event and the protocol to wan::detected_proto. With only protocol detection on, the older event
// decides both: empty is IDLE, "init" is DETECTING, "unknown" is UNKNOWN, and a protocol name is
// DETECTED. With both off, the configured protocol counts as detected.
const Detection kDetections[] = {
    {"interface detection found pppoe", "1", "pppoe", "DETECTING", "dhcp", "0", "", AX_WAN_DETECTION_DETECTED,
     AX_WAN_PROTOCOL_PPPOE},
    {"interface detection still running", "1", "false", "DETECTING", "dhcp", "1", "static",
     AX_WAN_DETECTION_DETECTING, AX_WAN_PROTOCOL_DHCP},
    {"interface detection without a result", "1", "", "", "init", "0", "", AX_WAN_DETECTION_UNKNOWN, -1},
    {"interface detection failed", "1", "false", "FAILED", "unknown", "0", "", AX_WAN_DETECTION_FAILED, -1},
    {"interface detection in an unknown state", "1", "false", "PAUSED", "l2tp", "0", "", -1,
     AX_WAN_PROTOCOL_L2TP},
    {"a detected type not in the list", "1", "docsis", "IDLE", "dhcp", "0", "", AX_WAN_DETECTION_DETECTED, -1},
    {"no detection: the configured protocol", "0", "pppoe", "DETECTING", "dhcp", "0", "pppoe",
     AX_WAN_DETECTION_DETECTED, AX_WAN_PROTOCOL_STATIC},
    {"protocol detection idle", "0", "pppoe", "DETECTED", "dhcp", "1", "", AX_WAN_DETECTION_IDLE, -1},
    {"protocol detection starting", "0", "", "", "", "1", "init", AX_WAN_DETECTION_DETECTING, -1},
    {"protocol detection failed", "0", "", "", "", "1", "unknown", AX_WAN_DETECTION_UNKNOWN, -1},
    {"protocol detection found l2tp", "0", "", "", "", "1", "l2tp", AX_WAN_DETECTION_DETECTED,
     AX_WAN_PROTOCOL_L2TP},
};

TEST_F(WanPorts, DetectionStatusAndTypeFollowTheSwitchThatIsOn) {
    // Only the row with both switches off takes its protocol from this key. The other rows carry
    // different words, so a result of static there would show that the wrong source was read.
    put("wan_proto", "static");
    for (const Detection &d : kDetections) {
        SCOPED_TRACE(d.what);
        // Each row writes all six inputs, including the ones that should be ignored, so nothing
        // carries over from the row before.
        put("wan::intf_auto_detect_enabled", d.by_interface);
        put("wan::detected_type", d.detected_type);
        put_event("wan::proto_detection_status", d.status_event);
        put_event("wan::detected_proto", d.proto_event);
        put("wan_auto_detect_enable", d.by_protocol);
        put_event("wan_detected_proto", d.older_event);
        // 77 is neither a listed result nor the -1 of an unnamed state, so a -1 in the results was
        // really written by the call.
        int status = 77, protocol = 77;
        EXPECT_EQ(Ax_GetWANProtocolDetectionStatus(ctx, &status), AX_OK);
        EXPECT_EQ(status, d.status);
        EXPECT_EQ(Ax_GetDetectedWANType(ctx, &protocol), AX_OK);
        EXPECT_EQ(protocol, d.protocol);
    }
}

TEST_F(WanPorts, DetectionReadFailuresAreReadFailures) {
    // The switches in each row steer the call to the key that fails. For example, the status event
    // is read only because interface detection is on and the type is "false"; a real type would
    // settle the answer without it.
    const struct {
        const char *by_interface;
        const char *detected_type;
        const char *by_protocol;
        PXCTX_TestOp op;
        const char *key;
    } failures[] = {
        {"1", "false", "0", PXCTX_OP_GET, "wan::intf_auto_detect_enabled"},
        {"1", "false", "0", PXCTX_OP_GET, "wan::detected_type"},
        {"1", "false", "0", PXCTX_OP_GET_EVENT, "wan::proto_detection_status"},
        {"0", "", "1", PXCTX_OP_GET, "wan_auto_detect_enable"},
        {"0", "", "1", PXCTX_OP_GET_EVENT, "wan_detected_proto"},
    };
    put("wan_proto", "dhcp");
    for (const auto &f : failures) {
        SCOPED_TRACE(f.key);
        put("wan::intf_auto_detect_enabled", f.by_interface);
        put("wan::detected_type", f.detected_type);
        put("wan_auto_detect_enable", f.by_protocol);
        fail(f.op, f.key);
        int status = 77;
        EXPECT_EQ(Ax_GetWANProtocolDetectionStatus(ctx, &status), AX_ERR_READ);
        EXPECT_EQ(status, 77);
        PXCTX_TestClearFailures();
    }
    // The last rows of the loop left wan::detected_type empty, so the type call goes on to the
    // wan::detected_proto event, whose read fails here.
    put("wan::intf_auto_detect_enabled", "1");
    fail(PXCTX_OP_GET_EVENT, "wan::detected_proto");
    int protocol = 77;
    EXPECT_EQ(Ax_GetDetectedWANType(ctx, &protocol), AX_ERR_READ);
    PXCTX_TestClearFailures();
    // With both switches off the type call falls back to wan_proto, so that is the read that must
    // fail.
    put("wan::intf_auto_detect_enabled", "0");
    put("wan_auto_detect_enable", "0");
    fail(PXCTX_OP_GET, "wan_proto");
    EXPECT_EQ(Ax_GetDetectedWANType(ctx, &protocol), AX_ERR_READ);
    EXPECT_EQ(protocol, 77);
}

// ---- Port link states ----

TEST_F(WanPorts, PortConnectionStatusReadsTheFirstPortOfEachGroup) {
    router_groups();
    // Group 2 lists port 5 before port 2. Port 5 has an empty event and port 2 is up, so the
    // expected 0 for this group shows that only the first number in the list counts.
    put("switch::router_2::port_numbers", "5 2");
    put_event("ETH::port_1_status", "up");
    put_event("ETH::port_5_status", "");
    put_event("ETH::port_2_status", "up");
    put_event("ETH::port_3_status", "down");
    put_event("ETH::port_4_status", "testing");

    int states[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    // The count is the room in the array on the way in and the number of states written on the way
    // out. With room for two of the four groups, two states are written and the third element
    // keeps its 7.
    int32_t count = 2;
    ASSERT_EQ(Ax_GetPortConnectionStatus(ctx, states, &count), AX_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::vector<int>(states, states + 3), (std::vector<int>{AX_ETH_PORT_UP, AX_ETH_PORT_DOWN, 7}));

    // With more room than groups the count drops from 8 to 4. The states are up, empty event as
    // down, down, and -1 for the unknown word "testing"; the fifth element stays 7.
    count = 8;
    ASSERT_EQ(Ax_GetPortConnectionStatus(ctx, states, &count), AX_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(states, states + 5), (std::vector<int>{1, 0, 0, -1, 7}));

    // The third group fails after two were read successfully, and still no element changes. The
    // states must therefore not reach the caller's array before all the reads have succeeded.
    fail(PXCTX_OP_GET_EVENT, "ETH::port_3_status");
    int untouched[4] = {7, 7, 7, 7};
    count = 4;
    EXPECT_EQ(Ax_GetPortConnectionStatus(ctx, untouched, &count), AX_ERR_READ);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(untouched, untouched + 4), (std::vector<int>{7, 7, 7, 7}));
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_GET, "switch::router_4::port_numbers");
    EXPECT_EQ(Ax_GetPortConnectionStatus(ctx, untouched, &count), AX_ERR_READ);
    PXCTX_TestClearFailures();

    // Null pointers give AX_ERR_BAD_NAME in this call, where Ax_GetWANPort and Ax_GetEthPortSpeed
    // give AX_ERR_NULL_ARG.
    EXPECT_EQ(Ax_GetPortConnectionStatus(ctx, nullptr, &count), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetPortConnectionStatus(ctx, states, nullptr), AX_ERR_BAD_NAME);
    put("switch::router_max", "1000000");
    EXPECT_EQ(Ax_GetPortConnectionStatus(ctx, states, &count), AX_ERR_INVALID);
}

// ---- Link speed from the switch tool ----

TEST_F(WanPorts, LinkSpeedIsTheLongestSpeedWordTheLinkStartsWith) {
    // The order of comparison matters: 10000baseT also starts with 1000, 100 and 10, so a shorter
    // word tried first would report a wrong speed. The "speed:" label is matched with its case,
    // and a first line without it is not made up for by a later one.
    const struct {
        const char *line;
        int32_t speed;  // 0: none, the call gives 2
    } cases[] = {
        {"port:2 link:up speed:10000baseT full-duplex auto\n", 10000},
        {"port:2 link:up speed:5000baseT full-duplex auto\n", 5000},
        {"port:2 link:up speed:2500baseX full-duplex auto\n", 2500},
        {"port:2 link:up speed:1000baseT full-duplex txflow rxflow auto\n", 1000},
        {"port:2 link:up speed:100baseT half-duplex auto\n", 100},
        {"port:2 link:up speed:10baseT half-duplex\n", 10},
        {"port:2 link:up speed:1000baseT full-duplex", 1000},  // no final line feed
        {"port:3 link:down\n", 0},
        {"port:2 link:up Speed:1000baseT\n", 0},
        {"\nport:2 link:up speed:1000baseT full-duplex\n", 0},  // only the first line counts
        {"", 0},
    };
    for (const auto &c : cases) {
        fake_swconfig(kSwitchList, c.line);
        int32_t speed = 77;
        // A link without a speed is a read failure, not a speed of 0, and the output keeps its 77.
        EXPECT_EQ(Ax_GetEthPortSpeed(&speed, 2), c.speed != 0 ? AX_OK : AX_ERR_READ) << c.line;
        EXPECT_EQ(speed, c.speed != 0 ? c.speed : 77) << c.line;
    }
    EXPECT_EQ(Ax_GetEthPortSpeed(nullptr, 2), AX_ERR_NULL_ARG);
}

TEST_F(WanPorts, LinkSpeedAsksTheLastSwitchTheToolLists) {
    // With two switches listed, the one on the last line is asked. A last line without a name is
    // not replaced by switch0 from the line above: no "dev" query is made and the call fails. More
    // than one expected call therefore also means that the read succeeds.
    const struct {
        std::string list;
        Calls calls;
    } cases[] = {
        {kSwitchList, {{"list"}, {"dev", "switch1", "port", "4", "get", "link"}}},
        {"Found: switch0 - mdio-bus.0", {{"list"}, {"dev", "switch0", "port", "4", "get", "link"}}},
        {"Found: switch0 - mdio-bus.0\nFound:\n", {{"list"}}},
        {"", {{"list"}}},
    };
    for (const auto &c : cases) {
        fake_swconfig(c.list, kLinkUp1000);
        // The call log keeps growing through the test, even when the fake is replaced, so each
        // case looks only at the calls made after this point.
        const std::size_t seen = calls("swconfig").size();
        int32_t speed = 77;
        EXPECT_EQ(Ax_GetEthPortSpeed(&speed, 4), c.calls.size() > 1 ? AX_OK : AX_ERR_READ) << c.list;
        EXPECT_EQ(calls_after("swconfig", seen), c.calls) << c.list;
    }
    remove_tool("swconfig");
    // Removing the fake is not enough, since a swconfig of the host could still be found through
    // the old PATH.
    only_fake_tools();
    int32_t speed = 77;
    EXPECT_EQ(Ax_GetEthPortSpeed(&speed, 4), AX_ERR_READ);  // no swconfig at all
    EXPECT_EQ(speed, 77);
}

TEST_F(WanPorts, OnTheTwoSwitchModelPortOneIsPortTwoOfTheFirstSwitch) {
    // For this product name the switch is chosen by port number and the tool is not asked for its
    // list, so the log has no "list" call. Port 1 becomes port 2 of switch0, while port 3 stays
    // port 3 on switch1.
    write_file("/etc/product", "gorse\n");
    // The fake gives the same link text for each switch and port, so the speeds alone prove
    // little; the logged arguments are what tells the two switches apart.
    fake_swconfig(kSwitchList, kLinkUp1000);
    int32_t speed = 0;
    ASSERT_EQ(Ax_GetEthPortSpeed(&speed, 1), AX_OK);
    EXPECT_EQ(speed, 1000);
    ASSERT_EQ(Ax_GetEthPortSpeed(&speed, 3), AX_OK);
    EXPECT_EQ(calls("swconfig"),
              (Calls{{"dev", "switch0", "port", "2", "get", "link"}, {"dev", "switch1", "port", "3", "get", "link"}}));
}

// ---- Port groups ----

class PortGroups : public WanPorts {
protected:
    // The two modes give different answers to the same question. In router mode port 4 is alone on
    // eth1 in group 1, and ports 1 to 3 are on eth0 in group 2. In bridge mode a single group
    // holds all four ports on eth0. A lookup that read the keys of the wrong mode would be noticed
    // by its result.
    void SetUp() override {
        WanPorts::SetUp();
        put("bridge_mode", "0");
        put("switch::router_max", "2");
        put("switch::router_1::physical_ifname", "eth1");
        put("switch::router_1::port_numbers", "4");
        put("switch::router_2::physical_ifname", "eth0");
        put("switch::router_2::port_numbers", "1 2 3");
        put("switch::bridge_max", "1");
        put("switch::bridge_1::physical_ifname", "eth0");
        put("switch::bridge_1::port_numbers", "1 2 3 4");
    }
};

TEST_F(PortGroups, GroupOfAnInterfaceInTheCurrentMode) {
    // eth0 is group 2 in router mode and group 1 in bridge mode, and bridge_mode "1" and "2" both
    // select the bridge groups. The index counts from 1, unlike the port of Ax_GetWANPort. "eth"
    // finds nothing, because the whole name has to match.
    const struct {
        const char *bridge_mode;
        const char *ifname;
        int status;
        int32_t index;
    } cases[] = {
        {"0", "eth0", AX_OK, 2}, {"0", "eth1", AX_OK, 1}, {"0", "eth2", AX_ERR_NO_MATCH, 77},
        {"0", "eth", AX_ERR_NO_MATCH, 77}, {"2", "eth0", AX_OK, 1}, {"1", "eth1", AX_ERR_NO_MATCH, 77},
        {"0", "", AX_ERR_BAD_NAME, 77},
    };
    for (const auto &c : cases) {
        put("bridge_mode", c.bridge_mode);
        int32_t index = 77;
        EXPECT_EQ(Ax_GetEthInfIdxByIfname(ctx, c.ifname, &index), c.status) << c.bridge_mode << " " << c.ifname;
        EXPECT_EQ(index, c.index) << c.bridge_mode << " " << c.ifname;
    }
    int32_t index = 77;
    EXPECT_EQ(Ax_GetEthInfIdxByIfname(ctx, nullptr, &index), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetEthInfIdxByIfname(ctx, "eth0", nullptr), AX_ERR_BAD_NAME);
}

TEST_F(PortGroups, InterfaceOfAPortInTheCurrentMode) {
    // Port 4 is on eth1 in router mode but on eth0 in bridge mode. Port 3 is the last number of
    // its list, so the search has to go through the whole list. Without a match the buffer is not
    // even emptied.
    const struct {
        const char *bridge_mode;
        int port;
        int status;
        const char *ifname;
    } cases[] = {
        {"0", 4, AX_OK, "eth1"}, {"0", 3, AX_OK, "eth0"}, {"0", 5, AX_ERR_NO_MATCH, "untouched"},
        {"0", 0, AX_ERR_NO_MATCH, "untouched"}, {"1", 4, AX_OK, "eth0"},
    };
    for (const auto &c : cases) {
        put("bridge_mode", c.bridge_mode);
        char buf[16] = "untouched";
        EXPECT_EQ(Ax_GetIfnameByPNum(ctx, buf, sizeof buf, c.port), c.status) << c.port;
        EXPECT_STREQ(buf, c.ifname) << c.port;
    }
    // Three bytes hold "et" and the terminator. The cut is not reported, since the call returns
    // AX_OK, so callers have to bring a buffer large enough for the name. A size of 0 is refused,
    // as there would be no room for the terminator.
    char cut[3];
    EXPECT_EQ(Ax_GetIfnameByPNum(ctx, cut, sizeof cut, 4), AX_OK);
    EXPECT_STREQ(cut, "et");
    EXPECT_EQ(Ax_GetIfnameByPNum(ctx, nullptr, 16, 4), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetIfnameByPNum(ctx, cut, 0, 4), AX_ERR_BAD_NAME);
}

TEST_F(PortGroups, GroupLookupsReportCountsAndFailures) {
    char buf[16];
    int32_t index = 77;
    const struct {
        const char *key;
        const char *value;
        int status;
    } counts[] = {{"switch::router_max", "0", AX_ERR_INVALID}, {"switch::router_max", "-3", AX_ERR_INVALID},
                  {"switch::router_max", "65", AX_ERR_INVALID}};
    // Zero, negative and too large counts are refused by both lookups; 65 groups are already too
    // many.
    for (const auto &c : counts) {
        put(c.key, c.value);
        EXPECT_EQ(Ax_GetEthInfIdxByIfname(ctx, "eth0", &index), c.status) << c.value;
        EXPECT_EQ(Ax_GetIfnameByPNum(ctx, buf, sizeof buf, 1), c.status) << c.value;
    }
    put("switch::router_max", "2");
    // eth0 is in group 2, so group 1 is read first, and its failed read must not be taken for a
    // name that doesn't match.
    for (const char *key : {"bridge_mode", "switch::router_max", "switch::router_1::physical_ifname"}) {
        fail(PXCTX_OP_GET, key);
        EXPECT_EQ(Ax_GetEthInfIdxByIfname(ctx, "eth0", &index), AX_ERR_READ) << key;
        PXCTX_TestClearFailures();
    }
    // Port 1 is in group 2: the port list of group 1 is read on the way, and the interface of
    // group 2 only after the match. A failure at either point ends the lookup.
    for (const char *key : {"switch::router_1::port_numbers", "switch::router_2::physical_ifname"}) {
        fail(PXCTX_OP_GET, key);
        EXPECT_EQ(Ax_GetIfnameByPNum(ctx, buf, sizeof buf, 1), AX_ERR_READ) << key;
        PXCTX_TestClearFailures();
    }
    EXPECT_EQ(index, 77);
}

// ---- The bridge port table ----

struct Freed {
    // The table comes from the malloc family and belongs to the caller, so it has to go back
    // through std::free and not through delete.
    void operator()(EthPortProp *ports) const { std::free(ports); }
};

// An owned copy of a table row. The string outlives the freed table, and the defaulted comparison
// lets whole tables be compared as vectors.
struct Port {
    std::string name;
    int32_t number;
    int32_t bridge;
    bool operator==(const Port &) const = default;
};

// Fetches the bridge port table, checks the rules for its outputs and returns a copy. The address
// 0x1 is a marker that is compared but not read through: after an expected failure both it and the
// -7 must still be there, so a failing call hands out nothing to free. A successful call with no
// ports must give a null pointer.
std::vector<Port> table_of(PXCTX *ctx, int expected_status = AX_OK) {
    EthPortProp *raw = reinterpret_cast<EthPortProp *>(0x1);
    int32_t count = -7;
    EXPECT_EQ(Ax_GetEthPortsPropTab(ctx, &raw, &count), expected_status);
    if (expected_status != AX_OK) {
        EXPECT_EQ(raw, reinterpret_cast<EthPortProp *>(0x1));
        EXPECT_EQ(count, -7);
        return {};
    }
    // Ownership is taken before the rows are copied, so the table is freed on return and also if
    // copying throws.
    std::unique_ptr<EthPortProp, Freed> owned(raw);
    if (count == 0) {
        EXPECT_EQ(raw, nullptr);
    }
    std::vector<Port> ports;
    for (int32_t i = 0; i < count; ++i) ports.push_back({raw[i].port_name, raw[i].port_number, raw[i].bridge_index});
    return ports;
}

TEST_F(PortGroups, BridgePortTableNamesThePortsOfEveryGroup) {
    // Although the mode is router, the rows come from the bridge keys. The double space in "1 2
    // 3" adds no empty port. Port 3 has no third name and gets an empty one, and "spare" has no
    // port and is dropped. The last number in each row is the group, counted from 1.
    put("bridge_mode", "0");  // the table is always the bridge-mode one
    put("switch::bridge_max", "2");
    put("switch::bridge_1::port_numbers", "1 2  3");
    put("switch::bridge_1::port_names", "LAN1 LAN2");
    put("switch::bridge_2::port_numbers", "4");
    put("switch::bridge_2::port_names", "WAN spare");
    EXPECT_EQ(table_of(ctx),
              (std::vector<Port>{{"LAN1", 1, 1}, {"LAN2", 2, 1}, {"", 3, 1}, {"WAN", 4, 2}}));

    // Group 3 has port 5, but it does not show up because the empty group 2 comes before it. The
    // failure set on the names of group 2 does not surface either, so the names must be read only
    // after the port list proved not to be empty.
    put("switch::bridge_max", "3");
    put("switch::bridge_2::port_numbers", "");
    put("switch::bridge_3::port_numbers", "5");
    fail(PXCTX_OP_GET, "switch::bridge_2::port_names");  // a group without ports ends the table
    EXPECT_EQ(table_of(ctx), (std::vector<Port>{{"LAN1", 1, 1}, {"LAN2", 2, 1}, {"", 3, 1}}));
    PXCTX_TestClearFailures();

    // A list of blanks counts as no ports. When this is the first group the result is an empty
    // table with AX_OK, not an error.
    put("switch::bridge_1::port_numbers", " ");
    EXPECT_EQ(table_of(ctx), std::vector<Port>{});
}

TEST_F(PortGroups, BridgePortTableReportsCountsAndFailures) {
    for (const char *count : {"0", "-1", "100"}) {
        put("switch::bridge_max", count);
        table_of(ctx, AX_ERR_INVALID);
    }
    put("switch::bridge_max", "2");
    put("switch::bridge_1::port_names", "LAN1 LAN2 LAN3 LAN4");
    put("switch::bridge_2::port_numbers", "5");
    put("switch::bridge_2::port_names", "WAN");
    // A failure after the first group was built frees it (the sanitizer build sees a leak).
    for (const char *key : {"switch::bridge_max", "switch::bridge_1::port_names", "switch::bridge_2::port_numbers",
                            "switch::bridge_2::port_names"}) {
        fail(PXCTX_OP_GET, key);
        table_of(ctx, AX_ERR_READ);
        PXCTX_TestClearFailures();
    }
    int32_t count = 0;
    EthPortProp *ports = nullptr;
    EXPECT_EQ(Ax_GetEthPortsPropTab(ctx, nullptr, &count), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetEthPortsPropTab(ctx, &ports, nullptr), AX_ERR_BAD_NAME);
}

// ---- Interface counters ----

TEST_F(WanPorts, CounterFilesReadWithTheirBaseAndKeepTheirLowBits) {
    const struct {
        int counter;
        const char *file;
        const char *text;
        uint32_t value;
    } cases[] = {
        {AX_IF_COUNTER_TX_BYTES, "tx_bytes", "987654321\n", 987654321u},
        {AX_IF_COUNTER_RX_BYTES, "rx_bytes", "4294967401\n", 105u},
        {AX_IF_COUNTER_TX_PACKETS, "tx_packets", "0x1f\n", 31u},
        {AX_IF_COUNTER_RX_PACKETS, "rx_packets", "017", 15u},
        {AX_IF_COUNTER_TX_ERRORS, "tx_errors", "3\n", 3u},
        {AX_IF_COUNTER_RX_ERRORS, "rx_errors", "4\n", 4u},
        {AX_IF_COUNTER_TX_DROPPED, "tx_dropped", "5\n", 5u},
        {AX_IF_COUNTER_RX_DROPPED, "rx_dropped", "6\n", 6u},
        {AX_IF_COUNTER_MULTICAST, "multicast", "7\n", 7u},
        {AX_IF_COUNTER_COLLISIONS, "collisions", "8\n", 8u},
    };
    // All files are written before the first read, and their values differ, so a counter that
    // opened another counter's file would give a wrong number.
    for (const auto &c : cases) write_file(std::string("/sys/class/net/eth0/statistics/") + c.file, c.text);
    for (const auto &c : cases) {
        uint32_t value = 77;
        EXPECT_EQ(Ax_GetIfStatsByCounterName(c.counter, "eth0", &value), AX_OK) << c.file;
        EXPECT_EQ(value, c.value) << c.file;
    }
}

TEST_F(WanPorts, CounterReadsRefuseWhatNamesNoCounterFile) {
    write_file("/sys/class/net/eth0/statistics/rx_bytes", "12\n");
    write_file("/sys/class/net/eth0/statistics/tx_bytes", "");
    write_file("/sys/class/statistics/rx_bytes", "13\n");  // where "/sys/class/net/../statistics" leads
    write_file("/sys/class/net/br0;reboot/statistics/rx_bytes", "14\n");
    // The statuses tell the reasons apart. The NONE counter is out of range, while 11 and -1 have
    // no file name and report AX_ERR_STATS_FILE, as does an interface without a folder. An empty
    // file opens but holds no number, hence AX_ERR_READ. The ".." case has a readable file at the
    // end of its path, so it is the name check that must stop it. "eth0123456789abc" has 16
    // characters, one more than Linux allows.
    const struct {
        int counter;
        const char *ifname;
        int status;
    } cases[] = {
        {AX_IF_COUNTER_NONE, "eth0", AX_ERR_RANGE},     {11, "eth0", AX_ERR_STATS_FILE},
        {-1, "eth0", AX_ERR_STATS_FILE},                {AX_IF_COUNTER_RX_BYTES, "eth9", AX_ERR_STATS_FILE},
        {AX_IF_COUNTER_TX_BYTES, "eth0", AX_ERR_READ},  {AX_IF_COUNTER_RX_BYTES, "", AX_ERR_BAD_NAME},
        {AX_IF_COUNTER_RX_BYTES, "..", AX_ERR_INVALID}, {AX_IF_COUNTER_RX_BYTES, ".", AX_ERR_INVALID},
        {AX_IF_COUNTER_RX_BYTES, "../net/eth0", AX_ERR_INVALID},
        {AX_IF_COUNTER_RX_BYTES, "-eth0", AX_ERR_INVALID},
        {AX_IF_COUNTER_RX_BYTES, "eth0123456789abc", AX_ERR_INVALID},
    };
    for (const auto &c : cases) {
        uint32_t value = 77;
        EXPECT_EQ(Ax_GetIfStatsByCounterName(c.counter, c.ifname, &value), c.status) << c.ifname << " " << c.counter;
        EXPECT_EQ(value, 77u) << c.ifname;
    }
    uint32_t value = 77;
    EXPECT_EQ(Ax_GetIfStatsByCounterName(AX_IF_COUNTER_RX_BYTES, nullptr, &value), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetIfStatsByCounterName(AX_IF_COUNTER_RX_BYTES, "eth0", nullptr), AX_ERR_BAD_NAME);
    // A name with shell metacharacters is only a folder name.
    EXPECT_EQ(Ax_GetIfStatsByCounterName(AX_IF_COUNTER_RX_BYTES, "br0;reboot", &value), AX_OK);
    EXPECT_EQ(value, 14u);
}

// ---- /proc/net/dev ----

DeviceTrafficStats preset() {
    // Nine different values, none of them 0, so a single field that was cleared or overwritten
    // shows up in the comparison.
    return {11, 12, 13, 14, 15, 16, 17, 18, 19};
}

// This compares raw bytes, so it holds only while the struct has no padding; padding bytes could
// differ between equal values.
bool operator==(const DeviceTrafficStats &a, const DeviceTrafficStats &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(WanPorts, TrafficStatsComeFromTheInterfaceLineOfTheKernelList) {
    write_file("/proc/net/dev", kProcNetDev);
    // The fields are the first four receive columns, the multicast column, then the first four
    // transmit columns. For eth0 the bytes wrap from 4294967401 to 105. veth0 stands before eth0
    // in the list with nines throughout, so a search for part of a line would return those. An
    // unknown name gives AX_OK and leaves the struct as it was; "face" is a word of the heading
    // and no interface.
    const struct {
        const char *ifname;
        DeviceTrafficStats stats;
    } cases[] = {
        {"eth0", {105, 3456789, 2, 7, 1234, 987654321, 2345678, 1, 3}},
        {"eth0.2", {734019, 5821, 0, 0, 412, 102938, 1204, 0, 0}},
        {"lo", {48210, 612, 0, 0, 0, 48210, 612, 0, 0}},
        {"th0", preset()},  // part of a name is no name
        {"eth", preset()},
        {"face", preset()},
        {"", preset()},
    };
    for (const auto &c : cases) {
        DeviceTrafficStats stats = preset();
        EXPECT_EQ(Ax_GetDeviceTrafficStats(c.ifname, &stats), AX_OK) << c.ifname;
        EXPECT_TRUE(stats == c.stats) << c.ifname;
    }
}

TEST_F(WanPorts, TrafficStatsTakeTheFirstLineOfAnInterface) {
    write_file("/proc/net/dev", "Inter-|   Receive\n"
                                "  eth1: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
                                "  eth1: 91 92 93 94 95 96 97 98 99 100 101 102 103 104 105 106\n"
                                "      : 31 32 33 34 35 36 37 38 39 40 41 42\n"
                                "  wan0: 21 22 23");
    // In the first eth1 line each value is its own column number, so the result 1, 2, 3, 4, 8, 9,
    // 10, 11, 12 names the columns that are read. The second eth1 line is ignored.
    DeviceTrafficStats stats = preset();
    ASSERT_EQ(Ax_GetDeviceTrafficStats("eth1", &stats), AX_OK);
    EXPECT_TRUE(stats == (DeviceTrafficStats{1, 2, 3, 4, 8, 9, 10, 11, 12}));
    // The struct still holds the eth1 numbers here, so the zeros show that fields without a column
    // are overwritten and not left over.
    ASSERT_EQ(Ax_GetDeviceTrafficStats("wan0", &stats), AX_OK);  // a short line: what it lacks reads as 0
    EXPECT_TRUE(stats == (DeviceTrafficStats{21, 22, 23, 0, 0, 0, 0, 0, 0}));
    stats = preset();
    ASSERT_EQ(Ax_GetDeviceTrafficStats("", &stats), AX_OK);  // a line without a name is nobody's
    EXPECT_TRUE(stats == preset());
}

TEST_F(WanPorts, TrafficStatsNeedTheKernelList) {
    DeviceTrafficStats stats = preset();
    // An absent or empty list is AX_ERR_SYSTEM, unlike an interface that is simply not listed,
    // which gives AX_OK. In both cases the struct keeps its values.
    EXPECT_EQ(Ax_GetDeviceTrafficStats("eth0", &stats), AX_ERR_SYSTEM);
    write_file("/proc/net/dev", "");
    EXPECT_EQ(Ax_GetDeviceTrafficStats("eth0", &stats), AX_ERR_SYSTEM);
    EXPECT_TRUE(stats == preset());
    EXPECT_EQ(Ax_GetDeviceTrafficStats(nullptr, &stats), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetDeviceTrafficStats("eth0", nullptr), AX_ERR_NULL_ARG);
}

// ---- IPv6 addresses ----

TEST_F(WanPorts, IPv6AddressCountIsTheScopedAddressesIfconfigLists) {
    // The two inet6 lines with a scope are counted; the IPv4 "inet addr" line is not.
    fake_tool("ifconfig", kIfconfigBr0);
    int32_t count = 77;
    ASSERT_EQ(Ax_GetIPv6PrefixCountOnInterface("br0", &count), AX_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(calls("ifconfig"), Calls{{"br0"}});

    // A tool that fails and prints its message on the error stream counts as no addresses. The
    // call returns AX_OK with 0, so an unknown interface looks the same as one without IPv6.
    fake_tool("ifconfig", "", 1, "ifconfig: eth9: error fetching interface information: Device not found\n");
    ASSERT_EQ(Ax_GetIPv6PrefixCountOnInterface("eth9", &count), AX_OK);
    EXPECT_EQ(count, 0);
    remove_tool("ifconfig");
    only_fake_tools();
    // The output was already 0, so it is set to 77 again to prove that the call writes the 0 when
    // there is no ifconfig at all.
    count = 77;
    ASSERT_EQ(Ax_GetIPv6PrefixCountOnInterface("br0", &count), AX_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(WanPorts, IPv6AddressOfAScopeWithItsPrefix) {
    // The address is taken from the ifconfig line with the wanted scope. It goes to ip6calc with
    // its "/64", but is returned without it; the prefix is what ip6calc prints after the "=".
    fake_tool("ifconfig", kIfconfigBr0);
    fake_tool("ip6calc", "PREFIX=2001:db8:1::\n");
    char address[AX_IPV6_IF_TEXT_SIZE] = "junk";
    char prefix[AX_IPV6_IF_TEXT_SIZE] = "junk";
    ASSERT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Global", address, prefix), AX_OK);
    EXPECT_STREQ(address, "2001:db8:1:0:5aef:68ff:fe12:3456");
    EXPECT_STREQ(prefix, "2001:db8:1::");
    EXPECT_EQ(calls("ip6calc"), (Calls{{"-p", "2001:db8:1:0:5aef:68ff:fe12:3456/64"}}));

    fake_tool("ip6calc", "2001:db8:1::\n");  // no "=": no prefix
    ASSERT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Link", address, prefix), AX_OK);
    EXPECT_STREQ(address, "fe80::5aef:68ff:fe12:3456");
    EXPECT_STREQ(prefix, "");

    // A scope that no line has gives AX_ERR_READ, and both texts are emptied instead of keeping
    // what they held, so junk is put in first to show it.
    std::snprintf(address, sizeof address, "junk");
    std::snprintf(prefix, sizeof prefix, "junk");
    EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Site", address, prefix), AX_ERR_READ);
    EXPECT_STREQ(address, "");
    EXPECT_STREQ(prefix, "");
    EXPECT_EQ(calls("ifconfig"), (Calls{{"br0"}, {"br0"}, {"br0"}}));
    // Three calls ran ifconfig three times but ip6calc only twice: without an address there is
    // nothing to compute a prefix from.
    EXPECT_EQ(calls("ip6calc").size(), 2u);

    // The texts hold a whole line of the tools' output: longer words are cut to it, never beyond the buffers.
    fake_tool("ifconfig", "          inet6 addr: " + std::string(90, 'f') + "/64 Scope:Global\n");
    fake_tool("ip6calc", "PREFIX=" + std::string(90, 'e') + "\n");
    ASSERT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Global", address, prefix), AX_OK);
    // The last byte is kept for the terminator, so size minus 1 characters of the 90 remain.
    EXPECT_EQ(std::string(address), std::string(AX_IPV6_IF_TEXT_SIZE - 1, 'f'));
    // The cut applies to the whole output line and comes before the split at "=". The seven
    // characters of "PREFIX=" therefore use up part of the room, which leaves 7 fewer for the
    // prefix itself.
    EXPECT_EQ(std::string(prefix), std::string(AX_IPV6_IF_TEXT_SIZE - 1 - 7, 'e'));
    // The cut also took the "/64", so ip6calc is given the shortened address alone.
    EXPECT_EQ(calls("ip6calc").back(), (Calls::value_type{"-p", std::string(AX_IPV6_IF_TEXT_SIZE - 1, 'f')}));

    // Without ifconfig this call reports AX_ERR_SYSTEM, while the counting call gives 0 addresses
    // and AX_OK.
    remove_tool("ifconfig");
    only_fake_tools();
    EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Link", address, prefix), AX_ERR_SYSTEM);
}

TEST_F(WanPorts, IPv6FunctionsCheckTheirArguments) {
    fake_tool("ifconfig", kIfconfigBr0);
    char address[AX_IPV6_IF_TEXT_SIZE], prefix[AX_IPV6_IF_TEXT_SIZE];
    int32_t count = 77;
    // A leading dash would be read by the tool as an option, and "br0123456789abcd" has 16
    // characters, one too many for an interface name. A null or empty name is AX_ERR_BAD_NAME;
    // other null arguments are AX_ERR_NULL_ARG.
    const struct {
        const char *ifname;
        int status;
    } names[] = {{nullptr, AX_ERR_BAD_NAME}, {"", AX_ERR_BAD_NAME},  {"-a", AX_ERR_INVALID},
                 {"..", AX_ERR_INVALID},     {"a/b", AX_ERR_INVALID}, {"br0123456789abcd", AX_ERR_INVALID}};
    for (const auto &n : names) {
        EXPECT_EQ(Ax_GetIPv6PrefixCountOnInterface(n.ifname, &count), n.status);
        EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface(n.ifname, "Link", address, prefix),
                  n.status);
    }
    EXPECT_EQ(count, 77);
    EXPECT_EQ(Ax_GetIPv6PrefixCountOnInterface("br0", nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", nullptr, address, prefix), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Link", nullptr, prefix), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Link", address, nullptr), AX_ERR_NULL_ARG);
    // The empty log shows that bad arguments are refused before a tool is started.
    EXPECT_EQ(calls("ifconfig"), Calls{});
}

TEST_F(WanPorts, InterfaceNamesReachTheToolsAsOneArgument) {
    // A fake reboot logs its calls, so if a shell ever interpreted one of the names below, the log
    // would show it.
    fake_tool("reboot");
    fake_tool("ifconfig", kIfconfigBr0);
    fake_tool("ip6calc", "PREFIX=2001:db8:1::\n");
    // Both names pass the name check, since it does not refuse shell characters. What matters is
    // that the tool gets them unchanged as a single argument. The scope "Global|reboot" is plain
    // text to look for, and as no line has it the call ends with AX_ERR_READ.
    const std::string hostile = "br0;reboot";
    const std::string quoted = "$(reboot)`x`";
    int32_t count = 0;
    char address[AX_IPV6_IF_TEXT_SIZE], prefix[AX_IPV6_IF_TEXT_SIZE];
    EXPECT_EQ(Ax_GetIPv6PrefixCountOnInterface(hostile.c_str(), &count), AX_OK);
    EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface(quoted.c_str(), "Global|reboot", address, prefix), AX_ERR_READ);
    EXPECT_EQ(calls("ifconfig"), (Calls{{hostile}, {quoted}}));
    EXPECT_EQ(calls("reboot"), Calls{});
}

// What a tool leaves running, holding its output for a thousand seconds, does not hold the call.
TEST_F(WanPorts, ToolReadsDoNotWaitForWhatTheToolLeavesRunning) {
    // Each fake prints its answer first and then leaves a process behind that keeps the output
    // pipe open. Reading until end of file would wait for that process, so the calls have to stop
    // once the tool itself has ended, and still return all it printed.
    fake_tool_script("swconfig", "case \"$1\" in list) printf '%s' '" + kSwitchList + "' ;;\n"
                                 "*) printf '%s' '" + kLinkUp1000 + "' ;; esac\n" + background_sleep());
    fake_tool_script("ifconfig", "printf '%s' '" + kIfconfigBr0 + "'\n" + background_sleep());
    fake_tool_script("ip6calc", "echo PREFIX=2001:db8:1::\n" + background_sleep());
    int32_t speed = 0, count = 0;
    // This one call runs swconfig twice, for the list and for the link, so it meets a leftover
    // process in both reads.
    EXPECT_EQ(Ax_GetEthPortSpeed(&speed, 2), AX_OK);
    EXPECT_EQ(speed, 1000);
    EXPECT_EQ(Ax_GetIPv6PrefixCountOnInterface("br0", &count), AX_OK);
    EXPECT_EQ(count, 2);
    char address[AX_IPV6_IF_TEXT_SIZE], prefix[AX_IPV6_IF_TEXT_SIZE];
    EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Global", address, prefix), AX_OK);
    EXPECT_STREQ(prefix, "2001:db8:1::");
}

}  // namespace
