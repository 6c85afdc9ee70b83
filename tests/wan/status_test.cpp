/*
 * Tests the calls that report on and control a WAN connection: status words, addresses, DNS
 * servers, up time, DHCP lease, traffic counters and the start, stop and renew actions. A test
 * fills the inputs through put for settings, put_event for events and write_file for /proc files,
 * then calls an Ax_ function and checks its status and its out value separately. Out values are
 * preset to markers such as 777 or "untouched", so a call that returns AX_OK without writing can
 * be told from one that wrote. An injected failure stays armed until PXCTX_TestClearFailures, so
 * the order of fail, put and clear within a test matters.
 */
#include <cstdint>
#include <cstdio>
#include <optional>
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

using WanStatus = axtest::AccessorEnv;

// Changes only where the shared check looks: the key then names an event instead of a stored
// setting.
Accessor published(Accessor a) {
    a.source = axtest::Source::event;
    return a;
}

Accessor published_text(const char *function, const char *event, int (*get)(PXCTX *, char *, size_t)) {
    return published(global_text(function, event, nullptr, get, {}));
}

// The first row stays unwrapped because that interface name is a setting, while the rest are
// events. In the hand-written rows a Sample gives the expected reading first and the stored text
// second: "STARTED" must read as 0, and a lease of "-5" comes back as that number.
TEST_F(WanStatus, AccessorsReadTheirSettingOrEvent) {
    check_global({
        global_text("WanConnectionInterfaceName", "wan_physical_ifname", nullptr, Ax_GetWanConnectionInterfaceName,
                    {}),
        published_text("WanCurrentIFName", "current_wan_ifname", Ax_GetWanCurrentIFName),
        published_text("WanCurrentPPPIFName", "pppd_current_wan_ifname", Ax_GetWanCurrentPPPIFName),
        published_text("WanCurrentIPAddress", "ipv4_wan_ipaddr", Ax_GetWanCurrentIPAddress),
        published_text("WanCurrentSubnetMask", "ipv4_wan_subnet", Ax_GetWanCurrentSubnetMask),
        published_text("WanDHCPServerIP", "dhcp_server_id", Ax_GetWanDHCPServerIP),
        published_text("WanPPPRemoteIPAddress", "ppp_remote_ipaddr", Ax_GetWanPPPRemoteIPAddress),
        published_text("WanPPPLocalIPAddress", "ppp_local_ipaddr", Ax_GetWanPPPLocalIPAddress),
        published_text("WanCurrentPPPIPAddress", "pppd_current_wan_ipaddr", Ax_GetWanCurrentPPPIPAddress),
        published_text("WanPPPACName", "wan_pppoe_acname", Ax_GetWanPPPACName),
        published({"WanConnectionStatus", "wan-status", {}, "started", {}, reads(Ax_GetWanConnectionStatus), "4",
                   Sample{"0", "STARTED"}}),
        published({"WanConnectionPhyLinkStatus", "phylink_wan_state", {}, "up", {},
                   reads(Ax_GetWanConnectionPhyLinkStatus), "2", Sample{"0", "unplugged"}}),
        published({"WanConnectionDHCPLeaseTime", "wan_dhcp_lease", {}, "86400", {},
                   reads(Ax_GetWanConnectionDHCPLeaseTime), "86400", Sample{"-5", "-5"}}),
        published({"WanPPPAuthenticationProtocol", "ppp_auth_proto", {}, "chap_ms_v2", {},
                   reads(Ax_GetWanPPPAuthenticationProtocol), "3", Sample{"-1", "mschap"}}),
        published({"WanPPPSessionID", "wan_pppoe_session_id", {}, "4711", {}, reads(Ax_GetWanPPPSessionID), "4711"}),
        published({"HSIWanLastConnectionError", "ppp_last_conn_err", {}, "exit idle timeout", {},
                   reads(Ax_GetHSIWanLastConnectionError), "12", Sample{"-1", "exit unknown"}}),
    });
}

TEST_F(WanStatus, DHCPStatusReadsTheClientOfTheGivenWan) {
    // The key is a function because the WAN number sits inside the event name: WAN 2 reads
    // wan_2_dhcp_state. The last lambda adapts the getter's int index and int result to the
    // unsigned index and the text that the shared check works with.
    Accessor a{"WanDHCPStatus",
               axtest::Key([](uint32_t wan) { return "wan_" + std::to_string(wan) + "_dhcp_state"; }),
               {},
               "renewing",
               {},
               [](PXCTX *ctx, uint32_t wan, std::string &text) {
                   int state = 777;
                   const int status = Ax_GetWanDHCPStatus(ctx, static_cast<int>(wan), &state);
                   text = std::to_string(state);
                   return status;
               },
               "5",
               Sample{"4", "renew"}};
    check_at_indexes(published(a), {1, 2, 3});
}

// Every word of every status table, and what a word outside it reads as.
TEST_F(WanStatus, StatusWordsMapThroughTheirTables) {
    struct Case {
        int (*get)(PXCTX *, int *);
        const char *event;
        std::vector<std::pair<const char *, int>> words;
    };
    // Fixes the WAN number at 1 to give the DHCP getter the shape of the others. Having no
    // captures, the lambda converts to the plain function pointer that Case stores.
    const auto dhcp_of_wan_1 = [](PXCTX *ctx, int *state) { return Ax_GetWanDHCPStatus(ctx, 1, state); };
    // Matching is exact, so "Started" and "up " with its trailing blank fall outside their tables.
    // The connection and link states have an UNKNOWN value for such words, the other getters give
    // -1. Two details are easy to break: "renew" reads as BOUND although "renewing" has its own
    // state, and the error table has no row for the empty word because that one leaves the out
    // value unwritten.
    const Case cases[] = {
        {Ax_GetWanConnectionStatus,
         "wan-status",
         {{"stopped", AX_WAN_STATUS_STOPPED},
          {"stopping", AX_WAN_STATUS_STOPPING},
          {"starting", AX_WAN_STATUS_STARTING},
          {"started", AX_WAN_STATUS_STARTED},
          {"", AX_WAN_STATUS_UNKNOWN},
          {"Started", AX_WAN_STATUS_UNKNOWN}}},
        {Ax_GetWanConnectionPhyLinkStatus,
         "phylink_wan_state",
         {{"down", AX_WAN_LINK_DOWN}, {"up", AX_WAN_LINK_UP}, {"", AX_WAN_LINK_UNKNOWN}, {"up ", AX_WAN_LINK_UNKNOWN}}},
        {dhcp_of_wan_1,
         "wan_1_dhcp_state",
         {{"init", AX_WAN_DHCP_STATE_INIT},
          {"selecting", AX_WAN_DHCP_STATE_SELECTING},
          {"requesting", AX_WAN_DHCP_STATE_REQUESTING},
          {"rebinding", AX_WAN_DHCP_STATE_REBINDING},
          {"bound", AX_WAN_DHCP_STATE_BOUND},
          {"renewing", AX_WAN_DHCP_STATE_RENEWING},
          {"renew", AX_WAN_DHCP_STATE_BOUND},
          {"", -1},
          {"released", -1}}},
        {Ax_GetWanPPPAuthenticationProtocol,
         "ppp_auth_proto",
         {{"pap", AX_WAN_PPP_AUTH_PAP},
          {"chap_md5", AX_WAN_PPP_AUTH_CHAP_MD5},
          {"chap_ms", AX_WAN_PPP_AUTH_CHAP_MS},
          {"chap_ms_v2", AX_WAN_PPP_AUTH_CHAP_MS_V2},
          {"eap", AX_WAN_PPP_AUTH_EAP},
          {"PAP", -1}}},
        {Ax_GetHSIWanLastConnectionError,
         "ppp_last_conn_err",
         {{"exit OK", AX_WAN_PPP_EXIT_OK},
          {"exit fatal error", AX_WAN_PPP_EXIT_FATAL_ERROR},
          {"exit option error", AX_WAN_PPP_EXIT_OPTION_ERROR},
          {"exit not root", AX_WAN_PPP_EXIT_NOT_ROOT},
          {"exit no kernel support", AX_WAN_PPP_EXIT_NO_KERNEL_SUPPORT},
          {"exit user request", AX_WAN_PPP_EXIT_USER_REQUEST},
          {"exit lock failed", AX_WAN_PPP_EXIT_LOCK_FAILED},
          {"exit open failed", AX_WAN_PPP_EXIT_OPEN_FAILED},
          {"exit connect failed", AX_WAN_PPP_EXIT_CONNECT_FAILED},
          {"exit ptycmd failed", AX_WAN_PPP_EXIT_PTYCMD_FAILED},
          {"exit negotiation failed", AX_WAN_PPP_EXIT_NEGOTIATION_FAILED},
          {"exit peer auth failed", AX_WAN_PPP_EXIT_PEER_AUTH_FAILED},
          {"exit idle timeout", AX_WAN_PPP_EXIT_IDLE_TIMEOUT},
          {"exit connect time", AX_WAN_PPP_EXIT_CONNECT_TIME},
          {"exit callback", AX_WAN_PPP_EXIT_CALLBACK},
          {"exit peer dead", AX_WAN_PPP_EXIT_PEER_DEAD},
          {"exit hangup", AX_WAN_PPP_EXIT_HANGUP},
          {"exit loopback", AX_WAN_PPP_EXIT_LOOPBACK},
          {"exit init failed", AX_WAN_PPP_EXIT_INIT_FAILED},
          {"exit auth to peer failed", AX_WAN_PPP_EXIT_AUTH_TO_PEER_FAILED},
          {"exit traffic limit", AX_WAN_PPP_EXIT_TRAFFIC_LIMIT},
          {"exit cnid auth failed", AX_WAN_PPP_EXIT_CNID_AUTH_FAILED},
          {"exit", -1}}},
    };
    for (const Case &c : cases) {
        for (const auto &[word, value] : c.words) {
            SCOPED_TRACE(std::string(c.event) + " = '" + word + "'");
            put_event(c.event, word);
            // Set anew for each word, so that a number kept from the word before cannot pass for a
            // fresh one.
            int out = 777;
            ASSERT_EQ(c.get(ctx, &out), AX_OK);
            EXPECT_EQ(out, value);
        }
        EXPECT_EQ(c.get(ctx, nullptr), AX_ERR_NULL_ARG);
    }
}

// The getter takes its word from ppp_last_conn_err and turns to ppp_status only when that is
// empty. An error therefore hides the state completely: "exit idle timeout" gives -1 even while
// the state is "up".
TEST_F(WanStatus, PPPStatusPrefersTheLastErrorOverTheState) {
    struct Case {
        const char *error;
        const char *state;
        int status;
    };
    const Case cases[] = {
        {"", "up", AX_WAN_PPP_STATUS_UP},
        {"", "preup", AX_WAN_PPP_STATUS_PREUP},
        {"", "down", AX_WAN_PPP_STATUS_DOWN},
        {"", "dialling", -1},
        {"exit auth to peer failed", "up", AX_WAN_PPP_STATUS_AUTH_FAILED},
        {"exit idle timeout", "up", -1},
        // A word of the state table is no error word: it stands for itself.
        {"down", "up", AX_WAN_PPP_STATUS_DOWN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.error + "', '" + c.state + "'");
        put_event("ppp_last_conn_err", c.error);
        put_event("ppp_status", c.state);
        int status = 777;
        ASSERT_EQ(Ax_GetWanPPPStatus(ctx, &status), AX_OK);
        EXPECT_EQ(status, c.status);
    }

    // Any read failure is 2, and the state is only asked when there is no error.
    int status = 777;
    // The last row left "down" in ppp_last_conn_err, so the next call is answered from the error
    // event and never meets this armed failure. Once the error is emptied, the same failure is
    // reached.
    fail(PXCTX_OP_GET_EVENT, "ppp_status");
    EXPECT_EQ(Ax_GetWanPPPStatus(ctx, &status), AX_OK);
    put_event("ppp_last_conn_err", "");
    EXPECT_EQ(Ax_GetWanPPPStatus(ctx, &status), AX_ERR_READ);
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_GET_EVENT, "ppp_last_conn_err");
    // A successful call above has written into status, so the marker must be set again before
    // checking that a failed read writes nothing.
    status = 777;
    EXPECT_EQ(Ax_GetWanPPPStatus(ctx, &status), AX_ERR_READ);
    EXPECT_EQ(status, 777);
    EXPECT_EQ(Ax_GetWanPPPStatus(ctx, nullptr), AX_ERR_NULL_ARG);
}

// An empty error is a success without a result: a caller has to preset its variable, because AX_OK
// alone does not say that it was written.
TEST_F(WanStatus, LastConnectionErrorLeavesItsValueWithoutAnError) {
    put_event("ppp_last_conn_err", "");
    int error = 777;
    EXPECT_EQ(Ax_GetHSIWanLastConnectionError(ctx, &error), AX_OK);
    EXPECT_EQ(error, 777);
    put_event("ppp_last_conn_err", "exit idle timeout");
    EXPECT_EQ(Ax_GetHSIWanLastConnectionError(ctx, &error), AX_OK);
    EXPECT_EQ(error, AX_WAN_PPP_EXIT_IDLE_TIMEOUT);
    int status = 777;
    EXPECT_EQ(Ax_GetWanPPPStatus(ctx, &status), AX_OK);
    EXPECT_EQ(status, -1);
}

// Where the gateway and the first DNS server come from, by protocol and bridge mode.
class WanAddressing : public axtest::Env {
protected:
    // Gives each source its own address, so the address returned tells which source was read. The
    // name wan_default_gateway is used twice, as an event ending in .2 and as a setting ending in
    // .3, since events and settings are separate stores. The two published DNS lists differ in
    // their separators, a blank in one and line feeds in the other.
    void SetUp() override {
        Env::SetUp();
        put_event("default_router", "192.0.2.1");
        put_event("wan_default_gateway", "192.0.2.2");
        put("wan_default_gateway", "192.0.2.3");
        put("bridge_default_gateway", "192.0.2.4");
        put("nameserver1", "198.51.100.1");
        put("bridge_nameserver1", "198.51.100.2");
        put_event("wan_dynamic_dns", "198.51.100.3 198.51.100.30");
        put_event("wan_ppp_dns", "198.51.100.4\n198.51.100.40\n");
        clear_events();
    }
    // Checks the status itself and returns the text for the test to compare. It has to use
    // EXPECT_EQ, because ASSERT_EQ returns without a value and does not compile in a function that
    // returns a string.
    std::string gateway() {
        char buf[32] = "untouched";
        EXPECT_EQ(Ax_GetWanCurrentGateway(ctx, buf, sizeof buf), AX_OK);
        return buf;
    }
    std::string dns(int index = 1) {
        char buf[32] = "untouched";
        EXPECT_EQ(Ax_GetWanCurrentDNSAddress(ctx, index, buf, sizeof buf), AX_OK);
        return buf;
    }
};

TEST_F(WanAddressing, ProtocolAndBridgeModeChooseTheSource) {
    struct Case {
        const char *protocol;
        const char *bridge_mode;
        const char *gateway;
        const char *dns;
    };
    // In mode 1 the gateway comes from default_router even for "static" and "pppoe". In mode 2
    // "static" keeps its own setting, "dhcp" still reads default_router and other words read
    // bridge_default_gateway. For DNS, "static" reads nameserver1 in all three modes. Otherwise
    // mode 2 reads bridge_nameserver1, mode 1 reads wan_dynamic_dns, and mode 0 reads
    // wan_dynamic_dns for "dhcp" and wan_ppp_dns for the rest.
    const Case cases[] = {
        {"dhcp", "0", "192.0.2.1", "198.51.100.3"},
        {"static", "0", "192.0.2.3", "198.51.100.1"},
        {"pppoe", "0", "192.0.2.2", "198.51.100.4"},
        {"l2tp", "0", "192.0.2.2", "198.51.100.4"},
        {"bridge", "0", "192.0.2.2", "198.51.100.4"},  // a word outside the protocols reads as PPP
        {"static", "1", "192.0.2.1", "198.51.100.1"},  // the gateway is the DHCP bridge's, the server is not
        {"pppoe", "1", "192.0.2.1", "198.51.100.3"},
        {"dhcp", "2", "192.0.2.1", "198.51.100.2"},
        {"static", "2", "192.0.2.3", "198.51.100.1"},
        {"telstra", "2", "192.0.2.4", "198.51.100.2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + ", bridge mode " + c.bridge_mode);
        put("wan_proto", c.protocol);
        put("bridge_mode", c.bridge_mode);
        EXPECT_EQ(gateway(), c.gateway);
        EXPECT_EQ(dns(), c.dns);
    }
    EXPECT_EQ(events(), Events{});
}

// The protocol stays "pppoe", so each change of address is due to the mode alone: router mode
// reads the PPP events, static mode the bridge settings, DHCP mode the DHCP events. Server 2 ends
// in .40 in the PPP list and in .30 in the DHCP list, which shows which list was split.
TEST_F(WanAddressing, BridgeModeSetThroughItsFunctionChangesTheReport) {
    put("wan_proto", "pppoe");
    ASSERT_EQ(Ax_SetBridgeMode_WO_Reboot(ctx, AX_BRIDGE_MODE_ROUTER), AX_OK);
    EXPECT_EQ(gateway(), "192.0.2.2");
    EXPECT_EQ(dns(2), "198.51.100.40");
    ASSERT_EQ(Ax_SetBridgeMode_WO_Reboot(ctx, AX_BRIDGE_MODE_STATIC), AX_OK);
    EXPECT_EQ(gateway(), "192.0.2.4");
    EXPECT_EQ(dns(), "198.51.100.2");
    ASSERT_EQ(Ax_SetBridgeMode_WO_Reboot(ctx, AX_BRIDGE_MODE_DHCP), AX_OK);
    EXPECT_EQ(gateway(), "192.0.2.1");
    EXPECT_EQ(dns(2), "198.51.100.30");
}

TEST_F(WanAddressing, FailuresOfTheSourcesAreReturned) {
    put("wan_proto", "dhcp");
    put("bridge_mode", "0");
    char buf[32] = "untouched";
    // Both getters need both settings to pick a source, so either failure ends them with
    // AX_ERR_READ. Clearing in each round keeps it to one failing key at a time.
    for (const char *key : {"wan_proto", "bridge_mode"}) {
        SCOPED_TRACE(key);
        fail(PXCTX_OP_GET, key);
        EXPECT_EQ(Ax_GetWanCurrentGateway(ctx, buf, sizeof buf), AX_ERR_READ);
        EXPECT_EQ(Ax_GetWanCurrentDNSAddress(ctx, 1, buf, sizeof buf), AX_ERR_READ);
        PXCTX_TestClearFailures();
    }
    // Once the source is chosen, a failing event gives AX_ERR_EVENT_READ instead. The two failures
    // can stay armed together because, under "dhcp" in mode 0, each getter reads only its own
    // event.
    fail(PXCTX_OP_GET_EVENT, "default_router");
    EXPECT_EQ(Ax_GetWanCurrentGateway(ctx, buf, sizeof buf), AX_ERR_EVENT_READ);
    fail(PXCTX_OP_GET_EVENT, "wan_dynamic_dns");
    EXPECT_EQ(Ax_GetWanCurrentDNSAddress(ctx, 1, buf, sizeof buf), AX_ERR_EVENT_READ);
    EXPECT_STREQ(buf, "untouched");
    PXCTX_TestClearFailures();
    EXPECT_EQ(Ax_GetWanCurrentGateway(ctx, nullptr, 16), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWanCurrentDNSAddress(ctx, 1, nullptr, 16), AX_ERR_NULL_ARG);

    // The static branches keep their own index check.
    put("wan_proto", "static");
    // Index 4 goes to the nameserver settings and index 0, with "pppoe" in mode 2, to the bridge
    // settings. Each branch is thus tried just outside one end of the range.
    EXPECT_EQ(Ax_GetWanCurrentDNSAddress(ctx, 4, buf, sizeof buf), AX_ERR_RANGE);
    put("wan_proto", "pppoe");
    put("bridge_mode", "2");
    EXPECT_EQ(Ax_GetWanCurrentDNSAddress(ctx, 0, buf, sizeof buf), AX_ERR_RANGE);
    EXPECT_STREQ(buf, "untouched");
}

// The word picker, through the dynamic list it serves.
TEST_F(WanStatus, DNSAddressIsTheIndexthWordOfThePublishedList) {
    struct Case {
        std::string list;
        int index;
        int status;
        std::string address;  // "untouched" where nothing may be written
        size_t size = 32;
    };
    // 30 characters and a blank use 31 of the 63 that fit into 64 bytes beside the terminator,
    // which leaves 63 - 31 = 32 for the second word. Its 40 characters make the cut visible.
    const std::string first(30, 'a');
    const std::string second(40, 'b');
    // Two kinds of missing address are kept apart: a list with too few words gives AX_OK and an
    // empty text, while a list without a word gives AX_ERR_READ and leaves the buffer alone. Runs
    // of separators count as one, so an empty line between addresses takes no index. The last rows
    // need 64 bytes because the default 32 would cut the expected 32 characters to 31.
    const Case cases[] = {
        {"192.0.2.1\n192.0.2.2", 1, AX_OK, "192.0.2.1"},
        {"192.0.2.1\n192.0.2.2", 2, AX_OK, "192.0.2.2"},
        {"192.0.2.1\n192.0.2.2", 3, AX_OK, ""},  // the list ran out
        {"192.0.2.1 192.0.2.2 192.0.2.3", 3, AX_OK, "192.0.2.3"},
        {"192.0.2.1 192.0.2.2\n", 1, AX_OK, "192.0.2.1"},  // blanks separate even where line ends do
        {"  192.0.2.1\r\n\r\n192.0.2.2\r\n", 2, AX_OK, "192.0.2.2"},
        {"192.0.2.1", 2, AX_OK, ""},
        {"", 1, AX_ERR_READ, "untouched"},
        {" \n \n", 2, AX_ERR_READ, "untouched"},
        {"192.0.2.1", 0, AX_ERR_RANGE, "untouched"},
        {"192.0.2.1", 4, AX_ERR_RANGE, "untouched"},
        {"192.0.2.1", -1, AX_ERR_RANGE, "untouched"},
        {"192.0.2.100 192.0.2.2", 1, AX_OK, "192.", 5},  // cut to the caller's buffer
        // The list is read into 64 bytes: the second address is cut to the 32 characters that fit.
        {first + " " + second, 2, AX_OK, std::string(32, 'b'), 64},
        {first + " " + second + " 192.0.2.3", 3, AX_OK, "", 64},
    };
    put("wan_proto", "dhcp");
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.list + "', " + std::to_string(c.index));
        put_event("wan_dynamic_dns", c.list);
        // Allocated at exactly the row's size, so a write past it would leave the allocation,
        // where a memory checker can notice. snprintf cuts the marker to fit as well: in 5 bytes
        // it is "unto".
        std::vector<char> buf(c.size, '\0');
        std::snprintf(buf.data(), buf.size(), "untouched");
        EXPECT_EQ(Ax_GetWanCurrentDNSAddress(ctx, c.index, buf.data(), buf.size()), c.status);
        EXPECT_EQ(std::string(buf.data()), c.address);
    }
    char buf[16];
    EXPECT_EQ(Ax_GetWanCurrentDNSAddress(ctx, 1, buf, 0), AX_ERR_NULL_ARG);
}

TEST_F(WanStatus, DynamicDNSIsNumberedByWanAndServer) {
    // Nine different addresses catch a getter that swaps its two numbers: WAN 2 with server 3 ends
    // in .23, WAN 3 with server 2 in .32.
    for (int wan = 1; wan <= 3; ++wan)
        for (int index = 1; index <= 3; ++index)
            put_event("WAN_" + std::to_string(wan) + "_dynamic_dns_" + std::to_string(index),
                      "192.0.2." + std::to_string(wan * 10 + index));
    for (int wan = 1; wan <= 3; ++wan)
        for (int index = 1; index <= 3; ++index) {
            char buf[32];
            ASSERT_EQ(Ax_GetWanDynamicDNS(ctx, wan, index, buf, sizeof buf), AX_OK);
            EXPECT_EQ(std::string(buf), "192.0.2." + std::to_string(wan * 10 + index));
        }
    for (auto [wan, index] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 4}, {-1, -1}}) {
        SCOPED_TRACE(std::to_string(wan) + ", " + std::to_string(index));
        char buf[16] = "untouched";
        // The range check comes before the buffer is cleared, so a refused index leaves the text
        // alone, unlike the failed read further down.
        EXPECT_EQ(Ax_GetWanDynamicDNS(ctx, wan, index, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_STREQ(buf, "untouched");
    }
    // Cleared first, so that a failed read leaves no stale address.
    char buf[16] = "untouched";
    fail(PXCTX_OP_GET_EVENT, "WAN_2_dynamic_dns_3");
    EXPECT_EQ(Ax_GetWanDynamicDNS(ctx, 2, 3, buf, sizeof buf), AX_ERR_EVENT_READ);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(Ax_GetWanDynamicDNS(ctx, 2, 2, nullptr, 16), AX_ERR_NULL_ARG);
}

TEST_F(WanStatus, UpTimeIsTheUptimeSinceTheStart) {
    struct Case {
        const char *start;
        std::optional<std::string> uptime;  // "/proc/uptime", absent when empty
        std::string seconds;                // "untouched" where nothing may be written
    };
    // The uptime counts in whole seconds with the fraction dropped: 350.27 and a start of 100 give
    // 350 - 100 = 250, and 350.99 with a start of 350 gives 0. The third row needs the full
    // unsigned 32-bit range. An empty start and a missing file both return AX_OK without writing,
    // so the status alone does not tell a caller that a duration was found.
    const Case cases[] = {
        {"100", "350.27 1200.00\n", "250"},
        {"350", "350.99 1200.00\n", "0"},
        {"0", "4294967295.00 1.00\n", "4294967295"},
        {"400", "350.27 1200.00\n", "0"},  // a start ahead of the clock gives no duration, not 136 years
        {"-5", "350.27 1200.00\n", "0"},
        {"", "350.27 1200.00\n", "untouched"},  // the WAN is not up
        {"100", std::nullopt, "untouched"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("start '") + c.start + "', uptime '" + c.uptime.value_or("none") + "'");
        put_event("wan_start_time", c.start);
        // A file outlives its row, so a row without an uptime has to delete what an earlier one
        // wrote.
        if (c.uptime)
            write_file("/proc/uptime", *c.uptime);
        else
            std::remove(path("/proc/uptime").c_str());
        uint32_t seconds = 777;
        ASSERT_EQ(Ax_GetWanConnectionUpTime(ctx, &seconds), AX_OK);
        EXPECT_EQ(seconds == 777 ? "untouched" : std::to_string(seconds), c.seconds);
    }
    uint32_t seconds = 777;
    // The last row has removed /proc/uptime, yet the failing event decides the result: an event
    // that cannot be read is an error here, a missing file is not.
    fail(PXCTX_OP_GET_EVENT, "wan_start_time");
    EXPECT_EQ(Ax_GetWanConnectionUpTime(ctx, &seconds), AX_ERR_EVENT_READ);
    EXPECT_EQ(seconds, 777u);
    EXPECT_EQ(Ax_GetWanConnectionUpTime(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WanStatus, RemainingLeaseCountsDownToZeroIn32Bits) {
    struct Case {
        const char *lease;
        const char *start;
        const char *uptime;
        int32_t remaining;
    };
    // The result is start + lease - uptime, never below zero: 100 + 3600 - 1000 = 2700. An empty
    // start counts as 0, hence 3600 - 10 = 3590. In the 2^31 row the sum 2147484000 exceeds the
    // signed limit 2147483647, and subtracting 2147483500 still gives 500. In the last row the
    // start becomes 2147483647; adding 86400 and taking off 10 gives a number that is negative in
    // signed 32 bits and is reported as 0.
    const Case cases[] = {
        {"3600", "100", "1000.50 9.00\n", 2700},
        {"3600", "100", "3700.00 9.00\n", 0},
        {"3600", "100", "5000.00 9.00\n", 0},  // ran out
        {"3600", "", "10.00 9.00\n", 3590},
        // start + lease passes 2^31: the 32-bit sum still counts right.
        {"1000", "2147483000", "2147483500.00 9.00\n", 500},
        {"86400", "4000000000", "10.00 9.00\n", 0},  // a start beyond the integers reads as their limit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lease) + ", " + c.start + ", " + c.uptime);
        put_event("wan_dhcp_lease", c.lease);
        put_event("wan_start_time", c.start);
        write_file("/proc/uptime", c.uptime);
        int32_t remaining = 777;
        ASSERT_EQ(Ax_GetWanDHCPRemainingLeaseTime(ctx, &remaining), AX_OK);
        EXPECT_EQ(remaining, c.remaining);
    }

    // One marker is kept through the failures below, so a single check at the end shows that none
    // of them wrote.
    int32_t remaining = 777;
    for (const char *event : {"wan_dhcp_lease", "wan_start_time"}) {
        fail(PXCTX_OP_GET_EVENT, event);
        EXPECT_EQ(Ax_GetWanDHCPRemainingLeaseTime(ctx, &remaining), AX_ERR_EVENT_READ) << event;
        PXCTX_TestClearFailures();
    }
    // A missing uptime is an error for the lease, whereas Ax_GetWanConnectionUpTime answers AX_OK
    // to it.
    std::remove(path("/proc/uptime").c_str());
    EXPECT_EQ(Ax_GetWanDHCPRemainingLeaseTime(ctx, &remaining), AX_ERR_READ);
    EXPECT_EQ(remaining, 777);
    EXPECT_EQ(Ax_GetWanDHCPRemainingLeaseTime(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(WanStatus, ActionsPostTheirEventEveryTime) {
    struct Case {
        int (*action)(PXCTX *);
        const char *event;
    };
    const Case cases[] = {
        {Ax_ConnectPPPWan, "wan-start"},
        {Ax_DisconnectPPPWan, "wan-stop"},
        {Ax_RenewWanDHCPLease, "dhcp_client-release_renew"},
        {Ax_ReleaseWanDHCPLease, "dhcp_client-release"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        clear_events();
        EXPECT_EQ(c.action(ctx), AX_OK);
        EXPECT_EQ(c.action(ctx), AX_OK);
        EXPECT_EQ(events(), (Events{c.event, c.event}));  // no value, and posted again although nothing changed
        // This failure concerns posting, so it comes back as AX_ERR_EVENT, where the getters
        // report AX_ERR_EVENT_READ.
        fail(PXCTX_OP_SET_EVENT, c.event);
        EXPECT_EQ(c.action(ctx), AX_ERR_EVENT);
        PXCTX_TestClearFailures();
    }
}

// The layout the kernel writes: two header lines, names right-aligned before the colon.
const std::string kHeader =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
    "carrier compressed\n";
// Sixteen numbers follow the colon, eight received and then eight sent. The getter needs the first
// and second, received bytes and packets, and the ninth and tenth, sent bytes and packets.
const std::string kLoopback =
    "    lo:   46264     560    0    0    0     0          0         0    46264     560    0    0    0     0       "
    "0          0\n";
// This name ends in "eth0" and its line is placed before the real one, so a search for the bare
// text would stop here and report 9876543 received bytes for eth0.
const std::string kVeth =
    " veth0: 9876543   12345    0    0    0     0          0         0  1234567    6789    0    0    0     0       "
    "0          0\n";
const std::string kEth =
    "  eth0: 1234567890 2345678    0    3    0     0          0       120 987654321 1234567    0    0    0     0       "
    "0          0\n";

std::string counters(const WanTrafficInfo &info) {
    return "rx " + std::to_string(info.rx_bytes) + "/" + std::to_string(info.rx_packets) + " tx " +
           std::to_string(info.tx_bytes) + "/" + std::to_string(info.tx_packets);
}

TEST_F(WanStatus, TrafficInfoReadsTheInterfacesLineOfNetDev) {
    struct Case {
        std::string file;
        const char *ifname;
        std::string counters;
    };
    // 5000000000 - 4294967296 leaves 705032704, 4294967297 leaves 1 and 4294967296 leaves 0.
    const std::string ppp_after_wrap =  // the kernel's 64-bit counters keep their low 32 bits
        "  ppp0: 5000000000 4294967297    0    0    0     0          0         0 4294967296 7    0    0    0     0    "
        "   0          0\n";
    // The name must match as a whole: "eth", "eth1" and the empty name find no line, which is
    // AX_OK with zeros and not an error. A complete line replaces what an earlier short line for
    // the same name gave. In the long row, 15 characters and 500 blanks already exceed the 511 of
    // one read, so the sent counters are separated from their name. The row that starts with eth0
    // shows that the first two lines are skipped by position, whatever they contain.
    const Case cases[] = {
        {kHeader + kLoopback + kVeth + kEth, "eth0", "rx 1234567890/2345678 tx 987654321/1234567"},
        {kHeader + kLoopback + kVeth + kEth, "veth0", "rx 9876543/12345 tx 1234567/6789"},
        {kHeader + kLoopback + kVeth + kEth, "eth1", "rx 0/0 tx 0/0"},
        {kHeader + kLoopback + kVeth + kEth, "eth", "rx 0/0 tx 0/0"},
        {kHeader + kLoopback + kVeth + kEth, "", "rx 0/0 tx 0/0"},
        {kHeader + ppp_after_wrap, "ppp0", "rx 705032704/1 tx 0/7"},
        // Older kernels put wide counters right behind the colon.
        {kHeader + "  eth0:1234567890 2345678 0 3 0 0 0 120 987654321 1234567 0 0 0 0 0 0", "eth0",
         "rx 1234567890/2345678 tx 987654321/1234567"},
        // A line cut short keeps what it gave while the search goes on.
        {kHeader + "  eth0: 100 200 0 0\n", "eth0", "rx 100/200 tx 0/0"},
        {kHeader + "  eth0: 100 200 0 0\n" + kEth, "eth0", "rx 1234567890/2345678 tx 987654321/1234567"},
        // Lines are read up to 511 characters: the transmit counters beyond are not seen.
        {kHeader + "  eth0: 100 200" + std::string(500, ' ') + "0 0 0 0 0 0 300 400\n", "eth0", "rx 100/200 tx 0/0"},
        // The header lines are never an interface's.
        {"  eth0: 1 2 3 4 5 6 7 8 9 10\n" + kHeader, "eth0", "rx 0/0 tx 0/0"},
        {"", "eth0", "rx 0/0 tx 0/0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.ifname + "' in\n" + c.file);
        write_file("/proc/net/dev", c.file);
        // No row expects these numbers, so zeros in the result show that the call resets the
        // structure itself.
        WanTrafficInfo info = {11, 12, 13, 14};
        ASSERT_EQ(Ax_GetWanTrafficInfo(c.ifname, &info), AX_OK);
        EXPECT_EQ(counters(info), c.counters);
    }

    WanTrafficInfo info = {11, 12, 13, 14};
    EXPECT_EQ(Ax_GetWanTrafficInfo(nullptr, &info), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWanTrafficInfo("eth0", nullptr), AX_ERR_NULL_ARG);
    // Without the file the call fails, but the counters are zeroed all the same, so no old numbers
    // remain in the structure.
    std::remove(path("/proc/net/dev").c_str());
    EXPECT_EQ(Ax_GetWanTrafficInfo("eth0", &info), AX_ERR_SYSTEM);
    EXPECT_EQ(counters(info), "rx 0/0 tx 0/0");
}

}  // namespace
