/*
 * Checks the WAN settings calls of axmor.h by the key they store, the events they post and the
 * value they read back. Plain settings are rows of one table that a shared routine runs; calls
 * with rules of their own have separate tests. A test usually puts a stored value in place, makes
 * the call through ctx and compares the result code, the store and the recorded events. Events add
 * up until clear_events, so a test clears them between steps it judges separately.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::global_text;
using axtest::reads;
using axtest::reads_text;
using axtest::Sample;
using axtest::writes;

const Events kWanRestart = {"wan-restart"};
const Events kPppChange = {"ppp_configuration_change"};
// Without "/etc/product" no model matches.
const Events kProgramSwitch = {"program_switch"};
// An event posted with a value is recorded as its name, a tab and the value; the first entry here
// carries none.
const Events kReboot = {"system-restart", "router_status\tREBOOT"};

using WanConnection = axtest::AccessorEnv;

// The DNS calls take a server number besides the usual arguments, so the row is built by hand and
// not by global_text. Each lambda keeps its own copy of index, since it runs after this function
// has returned.
Accessor dns_server(int index) {
    const std::string key = "nameserver" + std::to_string(index);
    Accessor a{"WanStaticDNS " + std::to_string(index), key.c_str(),
               [index](PXCTX *ctx, uint32_t) { return Ax_SetWanStaticDNS(ctx, index, "192.0.2.53"); },
               "192.0.2.53", kWanRestart, nullptr, "192.0.2.53"};
    a.text = [index](PXCTX *ctx, uint32_t, char *buf, size_t size) {
        return Ax_GetWanStaticDNS(ctx, index, buf, size);
    };
    // The text getter has to be set before this, because the row's read function is made from it.
    a.read = reads_text(a.text);
    return a;
}

// In order: rows on one key build on the row before.
std::vector<Accessor> accessors() {
    // The domain is held as an event value, not a stored setting, so the row gets no setter and
    // expects no events; its setter, which posts on each call, has a test of its own.
    Accessor dhcp_domain = global_text("WanDHCPDomain", "dhcp_domain", nullptr, Ax_GetWanDHCPDomain, {});
    dhcp_domain.source = axtest::Source::event;
    return {
        {"WanProtocol", "wan_proto", writes(Ax_SetWanProtocol, AX_WAN_PROTOCOL_PPPOE), "pppoe",
         {"wan-restart", "igd-restart"}, reads(Ax_GetWanProtocol), "2", Sample{"5", "telstra"}},
        {"MaxWanCount", "max_wan_count", {}, "4", {}, reads(Ax_GetMaxWanCount), "4"},
        global_text("WanStaticIPAddress", "wan_ipaddr", Ax_SetWanStaticIPAddress, Ax_GetWanStaticIPAddress,
                    kWanRestart),
        global_text("WanStaticSubnetMask", "wan_netmask", Ax_SetWanStaticSubnetMask, Ax_GetWanStaticSubnetMask,
                    kWanRestart),
        global_text("WanStaticDefaultGateway", "wan_default_gateway", Ax_SetWanStaticDefaultGateway,
                    Ax_GetWanStaticDefaultGateway, kWanRestart),
        dns_server(1),
        dns_server(2),
        dns_server(3),
        global_text("WanStaticDNSDomain", "router_dns_domain", Ax_SetWanStaticDNSDomain, Ax_GetWanStaticDNSDomain,
                    kWanRestart),
        dhcp_domain,
        global_text("WanProtocolUsername", "wan_proto_username", Ax_SetWanProtocolUsername,
                    Ax_GetWanProtocolUsername, kPppChange),
        global_text("WanProtocolPassword", "wan_proto_password", Ax_SetWanProtocolPassword,
                    Ax_GetWanProtocolPassword, kPppChange),
        global_text("WanPPTPServerAddress", "wan_proto_server_address", Ax_SetWanPPTPServerAddress,
                    Ax_GetWanPPTPServerAddress, kWanRestart),
        global_text("WanTelstraServerAddress", "telstra_server", Ax_SetWanTelstraServerAddress,
                    Ax_GetWanTelstraServerAddress, kWanRestart),
        {"WanPPTPAddressStatic", "pptp_address_static", writes(Ax_SetWanPPTPAddressStatic, 1), "1", kWanRestart,
         reads(Ax_GetWanPPTPAddressStatic), "1", Sample{"0", "0"}},
        {"WanL2TPAddressStatic", "l2tp_address_static", writes(Ax_SetWanL2TPAddressStatic, 2), "2", kWanRestart,
         reads(Ax_GetWanL2TPAddressStatic), "1", Sample{"0", ""}},
        global_text("WanPPPoEServiceName", "pppoe_service_name", Ax_SetWanPPPoEServiceName,
                    Ax_GetWanPPPoEServiceName, kPppChange),
        {"WanProtocolConnectionMethod", "ppp_conn_method",
         writes(Ax_SetWanProtocolConnectionMethod, AX_WAN_PPP_METHOD_REDIAL), "redial", kPppChange,
         reads(Ax_GetWanProtocolConnectionMethod), "2", Sample{"0", "keepalive"}},
        {"WanProtocolIdleTime", "ppp_idle_time", writes(Ax_SetWanProtocolIdleTime, 300), "300", kPppChange,
         reads(Ax_GetWanProtocolIdleTime), "300", Sample{"-5", "-5"}},
        {"WanProtocolReconnectInterval", "ppp_keepalive_interval", writes(Ax_SetWanProtocolReconnectInterval, 30),
         "30", kPppChange, reads(Ax_GetWanProtocolReconnectInterval), "30"},
        {"WanMTU", "wan_mtu", writes(Ax_SetWanMTU, 99999), "99999", kWanRestart, reads(Ax_GetWanMTU), "99999",
         Sample{"1492", "1492"}},
        global_text("WanMACAddressClone", "def_hwaddr", Ax_SetWanMACAddressClone, Ax_GetWanMACAddressClone,
                    kWanRestart),
        global_text("WanMACAddress", "wan_mac_addr", nullptr, Ax_GetWanMACAddress, {}),
        {"WanAutoDetectEnabled", "wan_auto_detect_enable", {}, "1", {}, reads(Ax_GetWanAutoDetectEnabled), "1"},
        {"WanVLANPriority", "wan_1::prio", [](PXCTX *ctx, uint32_t) { return Ax_SetWanVLANPriority(ctx, 7); }, "7",
         kProgramSwitch, reads(Ax_GetWanVLANPriority), "7", Sample{"0", ""}},
        {"WanVLANId", "wan_1::vlan_id", writes(Ax_SetWanVLANId, 4094), "4094", kProgramSwitch,
         reads(Ax_GetWanVLANId), "4094", Sample{"3", "3"}},
        {"WanVLANTaggingStatus", "switch::router_2::port_tagging",
         writes(Ax_SetWanVLANTaggingStatus, AX_WAN_TAGGING_TAGGED), "t", kProgramSwitch,
         reads(Ax_GetWanVLANTaggingStatus), "1", Sample{"-1", "T"}},
        {"WanVLANTaggingStatus untagged", "switch::router_2::port_tagging",
         writes(Ax_SetWanVLANTaggingStatus, AX_WAN_TAGGING_UNTAGGED), "u", kProgramSwitch,
         reads(Ax_GetWanVLANTaggingStatus), "0"},
        {"WanVLANTaggingEnabled", "vlan_tagging::enabled", writes(Ax_SetWanVLANTaggingEnabled, 1), "1",
         kProgramSwitch, reads(Ax_GetWanVLANTaggingEnabled), "1", Sample{"0", "0"}},
        {"WanVLANTaggingSupported", "wan::vlan_tagging_supported", {}, "1", {}, reads(Ax_GetWanVLANTaggingSupported),
         "1"},
    };
}

// A row gives a name, the key, the setter call, the text it must store, the events, the getter and
// the value read back. A sample pairs a value read with its stored text: {"5", "telstra"} means
// that telstra reads as 5. The value read can differ from the one set, as WanL2TPAddressStatic
// stores 2 but reads it as 1. The WanMTU row stores 99999, so that setter does not refuse a number
// that large.
TEST_F(WanConnection, AccessorsStoreTheirKeyAndPostOnlyOnChange) { check_global(accessors()); }

// A change posts two events, first for the WAN and then for UPnP, while setting dhcp over dhcp
// succeeds and posts none.
TEST_F(WanConnection, ProtocolChangeAlsoRestartsUPnP) {
    put("wan_proto", "dhcp");
    EXPECT_EQ(Ax_SetWanProtocol(ctx, AX_WAN_PROTOCOL_DHCP), AX_OK);
    EXPECT_EQ(events(), Events{});

    EXPECT_EQ(Ax_SetWanProtocol(ctx, AX_WAN_PROTOCOL_PPPOE), AX_OK);
    EXPECT_EQ(get("wan_proto"), "pppoe");
    EXPECT_EQ(events(), (Events{"wan-restart", "igd-restart"}));

    // A protocol the table lacks reads as -1, so any protocol set over it is a change.
    put("wan_proto", "bridge");
    int protocol = 0;
    EXPECT_EQ(Ax_GetWanProtocol(ctx, &protocol), AX_OK);
    EXPECT_EQ(protocol, -1);
    clear_events();
    EXPECT_EQ(Ax_SetWanProtocol(ctx, AX_WAN_PROTOCOL_PPPOE), AX_OK);
    EXPECT_EQ(events(), (Events{"wan-restart", "igd-restart"}));
}

TEST_F(WanConnection, ProtocolFailuresWriteOrPostNothingFurther) {
    put("wan_proto", "dhcp");
    for (int outside : {-1, 6}) {
        EXPECT_EQ(Ax_SetWanProtocol(ctx, outside), AX_ERR_INVALID);
    }
    // The setter reads the stored protocol to see whether it changes. If that read fails it stops
    // before writing, so dhcp stays and no event goes out.
    fail(PXCTX_OP_GET, "wan_proto");
    EXPECT_EQ(Ax_SetWanProtocol(ctx, AX_WAN_PROTOCOL_STATIC), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("wan_proto"), "dhcp");
    EXPECT_EQ(events(), Events{});

    // The new protocol stays stored when UPnP cannot be told.
    fail(PXCTX_OP_SET_EVENT, "igd-restart");
    // The steps run in the order store, wan-restart, igd-restart, and nothing is undone when the
    // last one fails.
    EXPECT_EQ(Ax_SetWanProtocol(ctx, AX_WAN_PROTOCOL_STATIC), AX_ERR_EVENT);
    EXPECT_EQ(get("wan_proto"), "static");
    EXPECT_EQ(events(), kWanRestart);
}

// The count works both ways: on entry it holds the room in the caller's array, on return the
// number of types written.
TEST_F(WanConnection, SupportedConnTypesFillAtMostTheCallersRoom) {
    struct Case {
        std::string stored;
        int32_t room;
        std::vector<int> types;
    };
    // Words are separated by runs of blanks, tabs and line feeds, and case matters: DHCP is an
    // unknown word and takes a place as -1. Room of 0 or less gives a count of 0 and still AX_OK.
    // In the last two rows, 251 spaces leave 4 characters for the whole word dhcp, while 252 leave
    // 3, and "dhc" reads as -1.
    const Case cases[] = {
        {"dhcp static pppoe", 2, {AX_WAN_CONN_TYPE_DHCP, AX_WAN_CONN_TYPE_STATIC}},
        {"dhcp wirelessrepeater", 8, {AX_WAN_CONN_TYPE_DHCP, AX_WAN_CONN_TYPE_WIRELESSREPEATER}},
        {"", 8, {}},
        {"  \t\n", 8, {}},
        {" bridge\tDHCP\n  l2tp wirelessbridge\n", 8,
         {AX_WAN_CONN_TYPE_BRIDGE, -1, AX_WAN_CONN_TYPE_L2TP, AX_WAN_CONN_TYPE_WIRELESSBRIDGE}},
        {"telstra pptp", 0, {}},
        {"telstra pptp", -3, {}},
        // Read into 256 bytes: the value is cut to 255 characters first.
        {std::string(251, ' ') + "dhcp static", 8, {AX_WAN_CONN_TYPE_DHCP}},
        {std::string(252, ' ') + "dhcp static", 8, {-1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.stored + "' into " + std::to_string(c.room));
        put("wan_supported_conn_types", c.stored);
        // Eight places marked with 99. No row writes more than four, so a mark is left behind the
        // results to show a write too far.
        std::vector<int> types(8, 99);
        int32_t count = c.room;
        ASSERT_EQ(Ax_GetWanSupportedConnTypes(ctx, types.data(), &count), AX_OK);
        ASSERT_EQ(count, static_cast<int32_t>(c.types.size()));
        types.resize(c.types.size() + 1);
        std::vector<int> expected = c.types;
        expected.push_back(99);  // nothing written beyond the count
        EXPECT_EQ(types, expected);
    }

    int types[2] = {99, 99};
    int32_t count = 2;
    fail(PXCTX_OP_GET, "wan_supported_conn_types");
    EXPECT_EQ(Ax_GetWanSupportedConnTypes(ctx, types, &count), AX_ERR_READ);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(types[0], 99);
    EXPECT_EQ(Ax_GetWanSupportedConnTypes(ctx, nullptr, &count), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWanSupportedConnTypes(ctx, types, nullptr), AX_ERR_NULL_ARG);
}

// A null address removes the key instead of storing a text. That counts as a change and posts the
// WAN restart once; removing a key that is already gone succeeds and posts nothing.
TEST_F(WanConnection, StaticDNSTakesServersOneToThreeAndRemovesOnNull) {
    put("nameserver2", "192.0.2.2");
    EXPECT_EQ(Ax_SetWanStaticDNS(ctx, 2, nullptr), AX_OK);
    EXPECT_FALSE(has("nameserver2"));
    EXPECT_EQ(events(), kWanRestart);
    clear_events();
    EXPECT_EQ(Ax_SetWanStaticDNS(ctx, 2, nullptr), AX_OK);
    EXPECT_EQ(events(), Events{});

    // The number is checked before the address: null with server 4 gives AX_ERR_RANGE and not
    // AX_OK. The getter refuses the number before touching the buffer, whereas a read that fails
    // leaves the buffer empty.
    for (int outside : {0, 4, -1}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(Ax_SetWanStaticDNS(ctx, outside, "192.0.2.9"), AX_ERR_RANGE);
        EXPECT_EQ(Ax_SetWanStaticDNS(ctx, outside, nullptr), AX_ERR_RANGE);
        char buf[16] = "untouched";
        EXPECT_EQ(Ax_GetWanStaticDNS(ctx, outside, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_STREQ(buf, "untouched");
    }
    EXPECT_FALSE(has("nameserver0"));
    EXPECT_FALSE(has("nameserver4"));
    EXPECT_FALSE(has("nameserver-1"));
    EXPECT_EQ(events(), Events{});
}

TEST_F(WanConnection, DomainAndClonedMacAreRemovedByANullOrEmptyText) {
    struct Removable {
        const char *key;
        int (*set)(PXCTX *, const char *);
    };
    for (const Removable &r : {Removable{"router_dns_domain", Ax_SetWanStaticDNSDomain},
                               Removable{"def_hwaddr", Ax_SetWanMACAddressClone}}) {
        // The cast gives both entries one type; a bare nullptr next to "" would leave the list
        // without a common element type.
        for (const char *off : {static_cast<const char *>(nullptr), ""}) {
            SCOPED_TRACE(std::string(r.key) + (off ? " with the empty text" : " with null"));
            put(r.key, "value");
            clear_events();
            EXPECT_EQ(r.set(ctx, off), AX_OK);
            EXPECT_FALSE(has(r.key));
            EXPECT_EQ(events(), kWanRestart);
            clear_events();
            EXPECT_EQ(r.set(ctx, off), AX_OK);
            EXPECT_EQ(events(), Events{});
            // put can still write, since the failure is set for removal alone. The setter then
            // gives AX_ERR_WRITE and the key stays.
            fail(PXCTX_OP_UNSET, r.key);
            put(r.key, "value");
            EXPECT_EQ(r.set(ctx, off), AX_ERR_WRITE);
            EXPECT_TRUE(has(r.key));
            PXCTX_TestClearFailures();
        }
    }
}

// The value lives in the event itself: the getter reads it back from there and no stored key
// appears. Nothing is compared with the value before, so the same domain set twice is posted
// twice.
TEST_F(WanConnection, DHCPDomainIsAnEventValuePostedEveryTime) {
    EXPECT_EQ(Ax_SetWanDHCPDomain(ctx, "home.example"), AX_OK);
    EXPECT_EQ(Ax_SetWanDHCPDomain(ctx, "home.example"), AX_OK);
    EXPECT_EQ(events(), (Events{"dhcp_domain\thome.example", "dhcp_domain\thome.example"}));
    EXPECT_FALSE(has("dhcp_domain"));
    char buf[32];
    EXPECT_EQ(Ax_GetWanDHCPDomain(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "home.example");

    fail(PXCTX_OP_SET_EVENT, "dhcp_domain");
    EXPECT_EQ(Ax_SetWanDHCPDomain(ctx, "other.example"), AX_ERR_EVENT);
    fail(PXCTX_OP_GET_EVENT, "dhcp_domain");
    EXPECT_EQ(Ax_GetWanDHCPDomain(ctx, buf, sizeof buf), AX_ERR_EVENT_READ);
    EXPECT_STREQ(buf, "");  // cleared, as every text getter's buffer
}

TEST_F(WanConnection, PPPPasswordNeverReachesTheLog) {
    EXPECT_EQ(Ax_SetWanProtocolPassword(ctx, "pa55-w0rd-ppp"), AX_OK);
    EXPECT_EQ(get("wan_proto_password"), "pa55-w0rd-ppp");
    // The key must be in the log, which shows that the setter did log something; without this the
    // next check would also pass for a call that logs nothing.
    EXPECT_TRUE(logged("wan_proto_password"));
    EXPECT_FALSE(logged("pa55-w0rd-ppp"));
}

// An unknown word reads as a default that differs by table: 0 for the connection method, -1 for
// the tagging status. Neither can be set.
TEST_F(WanConnection, WordsOutsideTheTablesAreRefusedOrReadAsTheirDefault) {
    put("ppp_conn_method", "demand");
    put("switch::router_2::port_tagging", "u");
    for (int outside : {0, 3, -1}) {
        EXPECT_EQ(Ax_SetWanProtocolConnectionMethod(ctx, outside), AX_ERR_INVALID);
    }
    for (int outside : {2, -1}) {
        EXPECT_EQ(Ax_SetWanVLANTaggingStatus(ctx, outside), AX_ERR_INVALID);
    }
    EXPECT_EQ(get("ppp_conn_method"), "demand");
    EXPECT_EQ(get("switch::router_2::port_tagging"), "u");
    EXPECT_EQ(events(), Events{});

    int method = 7;
    int status = 7;
    EXPECT_EQ(Ax_GetWanProtocolConnectionMethod(ctx, &method), AX_OK);
    EXPECT_EQ(method, AX_WAN_PPP_METHOD_DEMAND);
    put("ppp_conn_method", "");
    EXPECT_EQ(Ax_GetWanProtocolConnectionMethod(ctx, &method), AX_OK);
    EXPECT_EQ(method, 0);
    put("switch::router_2::port_tagging", "");
    EXPECT_EQ(Ax_GetWanVLANTaggingStatus(ctx, &status), AX_OK);
    EXPECT_EQ(status, -1);

    fail(PXCTX_OP_GET, "ppp_conn_method");
    method = 7;
    EXPECT_EQ(Ax_GetWanProtocolConnectionMethod(ctx, &method), AX_ERR_READ);
    EXPECT_EQ(method, 7);
}

TEST_F(WanConnection, VLANEventIsChosenByTheProductCodeWord) {
    struct Case {
        const char *product;  // null: no product file
        const char *event;
    };
    // The first line is trimmed and then compared as a whole word with exact case. So " gorse
    // \r\n" matches gorse, while "gorse15x" and "Gorse" do not, although gorse15 and gorse are
    // both known words. Whatever does not match falls back to program_switch, an empty line
    // included.
    const Case cases[] = {
        {"quarn\n", "wan-restart"},   {"tembly\n", "wan-restart"},  {"vorta\n", "wan-restart"},
        {"saphel\n", "wan-restart"},  {"mirk\n", "wan-restart"},    {"kestan\n", "wan-restart"},
        {"skerry\n", "wan-restart"},  {"drove\n", "wan-restart"},   {"gorse15\n", "wan-restart"},
        {"gorse", "wan-restart"},     {" gorse \r\n", "wan-restart"}, {"gorse15x\n", "program_switch"},
        {"Gorse\n", "program_switch"}, {"\n", "program_switch"},    {"", "program_switch"},
        {"garnet\nquarn\n", "program_switch"},  // only the first line names the model
        {nullptr, "program_switch"},
    };
    // A new id for each row, the first being 101, because setting the stored id again would post
    // nothing.
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.product ? c.product : "no product file");
        if (c.product) write_file("/etc/product", c.product);
        clear_events();
        EXPECT_EQ(Ax_SetWanVLANId(ctx, ++id), AX_OK);
        EXPECT_EQ(events(), Events{c.event});
    }
}

TEST_F(WanConnection, EveryVLANSetterPostsTheModelsEvent) {
    write_file("/etc/product", "kestan\n");
    EXPECT_EQ(Ax_SetWanVLANPriority(ctx, 3), AX_OK);
    EXPECT_EQ(Ax_SetWanVLANId(ctx, 10), AX_OK);
    EXPECT_EQ(Ax_SetWanVLANTaggingStatus(ctx, AX_WAN_TAGGING_TAGGED), AX_OK);
    EXPECT_EQ(Ax_SetWanVLANTaggingEnabled(ctx, 1), AX_OK);
    EXPECT_EQ(events(), Events(4, "wan-restart"));
    // Turning tagging on posts no reboot; the current state is not even read.
    fail(PXCTX_OP_GET, "vlan_tagging::enabled");
    put("vlan_tagging::enabled", "0");
    clear_events();
    EXPECT_EQ(Ax_SetWanVLANTaggingEnabled(ctx, 1), AX_OK);
    EXPECT_EQ(events(), Events{"wan-restart"});
}

// Turning tagging off reads the stored state first. If it was on, the 0 is stored and the two
// reboot events take the place of the model's event.
TEST_F(WanConnection, TurningTaggingOffWhileOnReboots) {
    put("vlan_tagging::enabled", "1");
    EXPECT_EQ(Ax_SetWanVLANTaggingEnabled(ctx, 0), AX_OK);
    EXPECT_EQ(get("vlan_tagging::enabled"), "0");
    EXPECT_EQ(events(), kReboot);

    clear_events();
    EXPECT_EQ(Ax_SetWanVLANTaggingEnabled(ctx, 0), AX_OK);  // already off
    EXPECT_EQ(events(), Events{});

    put("vlan_tagging::enabled", "1");
    fail(PXCTX_OP_GET, "vlan_tagging::enabled");
    // Without knowing the state the setter cannot tell whether a reboot is due, so it stops before
    // the write and tagging stays on.
    EXPECT_EQ(Ax_SetWanVLANTaggingEnabled(ctx, 0), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("vlan_tagging::enabled"), "1");
    EXPECT_EQ(events(), Events{});
}

// The setter limits the priority to 0 to 7, the range of the three priority bits in a VLAN tag,
// but the getter does not check: it returns the number it finds.
TEST_F(WanConnection, VLANPriorityIsZeroToSevenAndReadFromEightBytes) {
    put("wan_1::prio", "5");
    for (uint32_t outside : {8u, UINT32_MAX}) {
        EXPECT_EQ(Ax_SetWanVLANPriority(ctx, outside), AX_ERR_INVALID);
    }
    EXPECT_EQ(get("wan_1::prio"), "5");
    EXPECT_EQ(events(), Events{});
    EXPECT_EQ(Ax_SetWanVLANPriority(ctx, 0), AX_OK);
    EXPECT_EQ(get("wan_1::prio"), "0");

    struct Case {
        const char *stored;
        int32_t priority;
    };
    // Eight bytes hold seven characters and the terminating zero, so the stored 12345678 is cut to
    // 1234567. The empty text and x have no digits and read as 0.
    for (const Case &c : {Case{"", 0}, Case{"6", 6}, Case{"12345678", 1234567}, Case{"x", 0}}) {
        SCOPED_TRACE(c.stored);
        put("wan_1::prio", c.stored);
        int32_t priority = 99;
        EXPECT_EQ(Ax_GetWanVLANPriority(ctx, &priority), AX_OK);
        EXPECT_EQ(priority, c.priority);
    }
    EXPECT_EQ(Ax_GetWanVLANPriority(ctx, nullptr), AX_ERR_NULL_ARG);
}

// The upper limit is 4094, the highest usable VLAN id. The lower one depends on
// smart_connect::server_enabled: 3 while it is not set, 5 when it is 1. The stored VLAN id of 1
// lies below both and changes neither.
TEST_F(WanConnection, VLANLimitsFollowTheZazivErideviServer) {
    int32_t limit = 0;
    put("wan_1::vlan_id", "1");
    fail(PXCTX_OP_GET, nullptr);  // the upper limit asks nothing
    EXPECT_EQ(Ax_GetWanVLANUpperLimit(ctx, &limit), AX_OK);
    EXPECT_EQ(limit, 4094);
    limit = 99;
    EXPECT_EQ(Ax_GetWanVLANLowerLimit(ctx, &limit), AX_ERR_READ);
    EXPECT_EQ(limit, 99);
    PXCTX_TestClearFailures();

    EXPECT_EQ(Ax_GetWanVLANLowerLimit(ctx, &limit), AX_OK);
    EXPECT_EQ(limit, 3);
    put("smart_connect::server_enabled", "1");
    EXPECT_EQ(Ax_GetWanVLANLowerLimit(ctx, &limit), AX_OK);
    EXPECT_EQ(limit, 5);
    EXPECT_EQ(Ax_GetWanVLANUpperLimit(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWanVLANLowerLimit(ctx, nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
