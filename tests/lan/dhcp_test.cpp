/*
 * Drives the LAN and DHCP accessors against the test store and compares status codes, stored text,
 * posted events and out buffers. Plain accessors are described as rows and handed to the shared
 * checks of the base fixture, while those with rules of their own get separate tests. Static hosts
 * are comma-separated records whose valid indexes are set by a separate count key, so tests put
 * that count first. Armed failures last until PXCTX_TestClearFailures and events pile up until
 * clear_events, so the order of these calls within a test matters.
 */
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using TextGet = int (*)(PXCTX *, char *, size_t);
using TextSet = int (*)(PXCTX *, const char *);

const Events kLanRestart = {"lan-restart"};
// Compared with events() as a whole, so both the order and the number of events count.
const Events kStaticHostChanged = {"dhcp_server-restart", "wifi_renew_clients"};  // the fan-out's replacement

// Builds the row for a text accessor. The text is made from the function name, so LANDomain writes
// "value of LANDomain" and a getter wired to another row's key would return the wrong text. A null
// setter leaves the row without a write, for values that can only be read here.
Accessor text_row(const char *function, const char *key, TextGet get, TextSet set, Events posted = {}) {
    const std::string value = std::string("value of ") + function;
    Accessor a{function, key, nullptr, value, posted, axtest::reads(get), value};
    // The text is captured by copy because the row is used after this function has returned; the
    // pointer passed to the setter is needed only during the call.
    if (set != nullptr) a.write = [set, value](PXCTX *c, uint32_t) { return set(c, value.c_str()); };
    a.text = axtest::text_getter(get);
    return a;
}

class LanDhcp : public axtest::AccessorEnv {
protected:
    // A static host getter's text, from a buffer of '#' so that a missing terminator shows.
    std::string host_text(int (*get)(PXCTX *, uint32_t, char *, size_t), uint32_t n, int expected = AX_OK,
                          size_t size = 64) {
        std::vector<char> buf(size, '#');
        EXPECT_EQ(get(ctx, n, buf.data(), buf.size()), expected);
        // strnlen stops at the buffer's end, so text without a terminator comes back with its
        // trailing '#' and fails the comparison instead of reading beyond the vector.
        return std::string(buf.data(), strnlen(buf.data(), buf.size()));
    }
    // Expects AX_OK, so it suits only indexes within the count; the index test calls the getter
    // directly.
    bool host_enabled(uint32_t n) {
        bool enabled = false;
        EXPECT_EQ(Ax_GetDHCPStaticAddressEnabled(ctx, n, &enabled), AX_OK);
        return enabled;
    }
    // Sets the count and fills records 1 to count with "host 1", "host 2" and so on. These go in
    // through put, which leaves nothing in events(), so tests can compare events straight
    // afterwards.
    void hosts(int count) {
        put("dhcp_num_static_hosts", std::to_string(count));
        for (int n = 1; n <= count; ++n) put("dhcp_static_host_" + std::to_string(n), "host " + std::to_string(n));
    }
};

TEST_F(LanDhcp, PlainAccessorsStoreTheirKeyAndPostOnlyOnChange) {
    // The sample pairs the expected reading with the stored text: "-3" reads as 0. The number
    // written, 3000000000, lies above INT32_MAX and still has to be stored unchanged and read as
    // on.
    Accessor dhcp_enabled{"DHCPEnabled", "dhcp_server_enabled", nullptr, "3000000000", kLanRestart,
                          axtest::reads(Ax_GetDHCPEnabled), "1", axtest::Sample{"0", "-3"}};  // negative: off
    dhcp_enabled.write = [](PXCTX *c, uint32_t) { return Ax_SetDHCPEnabled(c, 3000000000u); };
    Accessor range_count{"DHCPIPAddressRangeCount", "dhcp_num", nullptr, "100", kLanRestart,
                         axtest::reads(Ax_GetDHCPIPAddressRangeCount), "100", axtest::Sample{"12", "12abc"}};
    range_count.write = [](PXCTX *c, uint32_t) { return Ax_SetDHCPIPAddressRangeCount(c, 100); };
    Accessor host_count{"DHCPStaticHostCount", "dhcp_num_static_hosts", nullptr, "3", kStaticHostChanged,
                        axtest::reads(Ax_GetDHCPStaticHostCount), "3"};
    host_count.write = [](PXCTX *c, uint32_t) { return Ax_SetDHCPStaticHostCount(c, 3); };

    check_global({
        text_row("LANIPAddress", "lan_ipaddr", Ax_GetLANIPAddress, Ax_SetLANIPAddress,
                 {"lan-restart", "lan_address_changed"}),
        text_row("LANSubnetMask", "lan_netmask", Ax_GetLANSubnetMask, Ax_SetLANSubnetMask, kLanRestart),
        text_row("LANDomain", "router_dns_domain", Ax_GetLANDomain, Ax_SetLANDomain, kLanRestart),
        text_row("LANInterfaceName", "lan_ifname", Ax_GetLANInterfaceName, nullptr),
        text_row("LANEthernetPhysicalIFNames", "lan_ethernet_physical_ifnames", Ax_GetLANEthernetPhysicalIFNames,
                 nullptr),
        dhcp_enabled,
        text_row("DHCPStartIPAddress", "dhcp_start", Ax_GetDHCPStartIPAddress, Ax_SetDHCPStartIPAddress, kLanRestart),
        text_row("DHCPEndIPAddress", "dhcp_end", Ax_GetDHCPEndIPAddress, Ax_SetDHCPEndIPAddress, kLanRestart),
        range_count,
        text_row("DHCPLeaseTime", "dhcp_lease_time", Ax_GetDHCPLeaseTime, Ax_SetDHCPLeaseTime, kLanRestart),
        text_row("DHCPWINSServer", "dhcp_wins_server", Ax_GetDHCPWINSServer, Ax_SetDHCPWINSServer, kLanRestart),
        text_row("DHCPv6sDUID", "dhcpv6s_duid", Ax_GetDHCPv6sDUID, nullptr),
        host_count,
    });
    // The % in the key stands for the index, so index 2 uses dhcp_nameserver_2. 1 to 3 are all the
    // slots there are; 0 and 4 are refused in a later test.
    check_at_indexes(axtest::text("DHCPNameserver", axtest::per_record("dhcp_nameserver_%"), Ax_SetDHCPNameserver,
                                  Ax_GetDHCPNameserver, {"lan-restart", "populate_etc_resolv_conf"}),
                     {1, 2, 3});
}

TEST_F(LanDhcp, UnsignedNumbersReadBackAsTheyWereGiven) {
    // The numbers lie on both sides of the signed limit: 2147483648 is the first that an int32_t
    // cannot hold. These accessors store it as it is, whereas ax::set_setting_int_unsigned refuses
    // it.
    for (uint32_t given : {0u, 2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
        ASSERT_EQ(Ax_SetDHCPIPAddressRangeCount(ctx, given), AX_OK);
        EXPECT_EQ(get("dhcp_num"), std::to_string(given));
        // None of the expected numbers is 1, so a getter that stored nothing would show.
        uint32_t count = 1;
        EXPECT_EQ(Ax_GetDHCPIPAddressRangeCount(ctx, &count), AX_OK);
        EXPECT_EQ(count, given);
    }
    // Texts another writer left: a negative number is its 32-bit pattern, one beyond the range saturates.
    for (const auto &[stored, read] : std::vector<std::pair<std::string, uint32_t>>{
             {"-1", 4294967295u}, {"12abc", 12u}, {"", 0u}, {"99999999999", 4294967295u}}) {
        put("dhcp_num", stored);
        uint32_t count = 1;
        EXPECT_EQ(Ax_GetDHCPIPAddressRangeCount(ctx, &count), AX_OK) << stored;
        // Two different texts end at 4294967295: "-1" as a bit pattern and "99999999999" by
        // saturation. The signed reader would stop the latter at 2147483647.
        EXPECT_EQ(count, read) << stored;
    }
}

TEST_F(LanDhcp, LanAddressChangeIsAnnouncedOnlyWhenTheStoreSawOne) {
    const std::string long_address(40, '7');  // equal to a stored value longer than any fixed buffer
    put("lan_ipaddr", long_address);
    EXPECT_EQ(Ax_SetLANIPAddress(ctx, long_address.c_str()), AX_OK);
    EXPECT_EQ(events(), Events{});

    // Only the second of the two events fails. By then the address is stored and lan-restart is
    // posted, and neither is taken back: an AX_ERR_EVENT result does not mean that nothing
    // changed.
    fail(PXCTX_OP_SET_EVENT, "lan_address_changed");
    EXPECT_EQ(Ax_SetLANIPAddress(ctx, "10.0.0.1"), AX_ERR_EVENT);
    EXPECT_EQ(get("lan_ipaddr"), "10.0.0.1");
    EXPECT_EQ(events(), kLanRestart);
    PXCTX_TestClearFailures();

    clear_events();
    // Without the old address the setter cannot tell whether this is a change, so it gives up
    // before writing. The name server setter decides the other way and writes.
    fail(PXCTX_OP_GET, "lan_ipaddr");
    EXPECT_EQ(Ax_SetLANIPAddress(ctx, "10.0.0.2"), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("lan_ipaddr"), "10.0.0.1");
    EXPECT_EQ(Ax_SetLANIPAddress(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(events(), Events{});
}

TEST_F(LanDhcp, NullDomainRemovesTheSetting) {
    put("router_dns_domain", "home.lan");
    // Null is a request to remove the domain, not an argument error as it is for the address. A
    // removal counts as a change and posts the restart.
    EXPECT_EQ(Ax_SetLANDomain(ctx, nullptr), AX_OK);
    EXPECT_FALSE(has("router_dns_domain"));
    EXPECT_EQ(events(), kLanRestart);
    clear_events();
    EXPECT_EQ(Ax_SetLANDomain(ctx, nullptr), AX_OK);  // nothing left to remove
    EXPECT_EQ(events(), Events{});
}

TEST_F(LanDhcp, NameServerTellsTheResolverOfEveryChangeButThePlaceholder) {
    struct Case {
        const char *stored;  // null: the slot was never set
        const char *given;
        Events posted;
    };
    const Events both = {"lan-restart", "populate_etc_resolv_conf"};
    const Case cases[] = {
        {nullptr, "0.0.0.0", kLanRestart},
        {"", "0.0.0.0", kLanRestart},
        {"8.8.8.8", "0.0.0.0", both},
        {"", "9.9.9.9", both},
        {"8.8.8.8", "1.1.1.1", both},
        {"1.1.1.1", "1.1.1.1", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(unset)") + " to " + c.given);
        if (c.stored != nullptr) put("dhcp_nameserver_2", c.stored);
        clear_events();
        EXPECT_EQ(Ax_SetDHCPNameserver(ctx, 2, c.given), AX_OK);
        EXPECT_EQ(get("dhcp_nameserver_2"), c.given);
        EXPECT_EQ(events(), c.posted);
        // Empties the slot, so that a row's result depends on its own stored text and not on what
        // the row before it wrote.
        PXCTX_Unset(ctx, nullptr, "dhcp_nameserver_2", nullptr);
    }
}

TEST_F(LanDhcp, NameServerFailuresAndIndexesOutsideOneToThree) {
    put("dhcp_nameserver_1", "8.8.8.8");
    fail(PXCTX_OP_SET, "dhcp_nameserver_1");
    EXPECT_EQ(Ax_SetDHCPNameserver(ctx, 1, "1.1.1.1"), AX_ERR_WRITE);
    EXPECT_EQ(events(), Events{});  // nothing announced for a write that did not happen
    PXCTX_TestClearFailures();

    fail(PXCTX_OP_GET, "dhcp_nameserver_1");  // the old value is unknown: the write goes ahead unannounced
    EXPECT_EQ(Ax_SetDHCPNameserver(ctx, 1, "1.1.1.1"), AX_OK);
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("dhcp_nameserver_1"), "1.1.1.1");
    // The restart is still posted; only the resolver's event is held back, since no change could
    // be shown.
    EXPECT_EQ(events(), kLanRestart);

    clear_events();
    // UINT32_MAX would be -1 as a signed number and pass a check of the upper bound alone.
    for (uint32_t index : {0u, 4u, UINT32_MAX}) {
        char buf[8] = "keep";
        EXPECT_EQ(Ax_GetDHCPNameserver(ctx, index, buf, sizeof buf), AX_ERR_RANGE);
        // An index out of range leaves this buffer as it was, whereas the static host getters
        // clear theirs.
        EXPECT_STREQ(buf, "keep");
        EXPECT_EQ(Ax_SetDHCPNameserver(ctx, index, "1.1.1.1"), AX_ERR_RANGE);
    }
    EXPECT_FALSE(has("dhcp_nameserver_0"));
    EXPECT_FALSE(has("dhcp_nameserver_4"));
    EXPECT_EQ(events(), Events{});
}

TEST_F(LanDhcp, LanServiceStateMapsThroughItsTable) {
    // Matching is exact, so "Started" is unknown. An unknown or empty state is still a successful
    // read; only a failing event read gives an error, and then status keeps its old value.
    const std::pair<const char *, uint32_t> cases[] = {
        {"stopped", AX_LAN_STATUS_STOPPED}, {"stopping", AX_LAN_STATUS_STOPPING},
        {"starting", AX_LAN_STATUS_STARTING}, {"started", AX_LAN_STATUS_STARTED},
        {"", AX_LAN_STATUS_UNKNOWN},        {"Started", AX_LAN_STATUS_UNKNOWN},
    };
    for (const auto &[text, expected] : cases) {
        put_event("lan-status", text);
        uint32_t status = 777;
        EXPECT_EQ(Ax_GetLANConnectionStatus(ctx, &status), AX_OK) << text;
        EXPECT_EQ(status, expected) << text;
    }
    fail(PXCTX_OP_GET_EVENT, "lan-status");
    uint32_t status = 777;
    EXPECT_EQ(Ax_GetLANConnectionStatus(ctx, &status), AX_ERR_EVENT_READ);
    EXPECT_EQ(status, 777u);
    EXPECT_EQ(Ax_GetLANConnectionStatus(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(LanDhcp, DhcpStatusWordsTheServersOwnState) {
    // Just two states have words of their own. Everything else, even the passing state "starting",
    // reads as misconfigured, while the LAN status has a separate value for it.
    const std::pair<const char *, const char *> cases[] = {
        {"started", "Enabled"},
        {"stopped", "Disabled"},
        {"starting", "Error_Misconfigured"},
        {"", "Error_Misconfigured"},
    };
    for (const auto &[state, word] : cases) {
        put_event("dhcp_server-status", state);
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(Ax_GetDHCPStatus(ctx, buf, sizeof buf), AX_OK);
        EXPECT_STREQ(buf, word) << state;
    }
    char small[4];
    put_event("dhcp_server-status", "started");
    EXPECT_EQ(Ax_GetDHCPStatus(ctx, small, sizeof small), AX_OK);
    // Four bytes hold three characters and the terminator. The cut is not reported: the status is
    // AX_OK all the same.
    EXPECT_STREQ(small, "Ena");

    fail(PXCTX_OP_GET_EVENT, "dhcp_server-status");
    char buf[8] = "keep";
    EXPECT_EQ(Ax_GetDHCPStatus(ctx, buf, sizeof buf), AX_ERR_EVENT_READ);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(Ax_GetDHCPStatus(ctx, nullptr, 8), AX_ERR_NULL_ARG);
}

TEST_F(LanDhcp, LanMacAddressIsTheInterfacesLiveAddressWithItsLineFeed) {
    // The loopback interface has an all-zero hardware address on Linux, which gives a known answer
    // without a network card. It comes from the running system, not from the store.
    put("lan_ifname", "lo");
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(Ax_GetLANMacAddress(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "00:00:00:00:00:00\n");

    put("lan_ifname", "nosuchif0");
    char kept[8] = "keep";
    // An interface that does not exist is no error, and the buffer is left alone. A caller has to
    // set the buffer beforehand, since AX_OK does not prove that an address was written.
    EXPECT_EQ(Ax_GetLANMacAddress(ctx, kept, sizeof kept), AX_OK);
    EXPECT_STREQ(kept, "keep");

    fail(PXCTX_OP_GET, "lan_ifname");
    EXPECT_EQ(Ax_GetLANMacAddress(ctx, kept, sizeof kept), AX_ERR_READ);
    EXPECT_STREQ(kept, "keep");
}

TEST_F(LanDhcp, ReconnectPostsTheLanRestart) {
    EXPECT_EQ(Ax_LanReConnect(ctx), AX_OK);
    EXPECT_EQ(events(), kLanRestart);
    fail(PXCTX_OP_SET_EVENT, "lan-restart");
    EXPECT_EQ(Ax_LanReConnect(ctx), AX_ERR_EVENT);
}

TEST_F(LanDhcp, WakeOnLanHandsTheAddressToEtherWakeAsOneArgument) {
    fake_tool("ether-wake", "", 1);  // its own failure is not looked at
    EXPECT_EQ(Ax_WakeOnLAN(ctx, "00:11:22:aa:BB:cc"), AX_OK);
    // Groups of one digit are accepted and passed on as written, without padding or a change of
    // case.
    EXPECT_EQ(Ax_WakeOnLAN(ctx, "0:1:2:a:b:c"), AX_OK);
    EXPECT_EQ(calls("ether-wake"),
              (std::vector<std::vector<std::string>>{{"00:11:22:aa:BB:cc"}, {"0:1:2:a:b:c"}}));

    // Each text breaks one rule: exactly six groups, one or two hex digits in each, colons between
    // them and nothing after the last. "00::11:22:33:44" does have six groups, but one is empty,
    // and "-b" would reach the tool as an option.
    for (const char *refused : {"", "00:11:22:33:44", "00:11:22:33:44:55:66", "00:11:22:33:44:5g", "001:1:2:3:4:5",
                                "00::11:22:33:44", "-b", "00:11:22:33:44:55 -i eth0", "00:11:22:33:44:55;reboot",
                                "00:11:22:33:44:55\n", "00-11-22-33-44-55"}) {
        EXPECT_EQ(Ax_WakeOnLAN(ctx, refused), AX_ERR_INVALID) << refused;
    }
    EXPECT_EQ(Ax_WakeOnLAN(ctx, nullptr), AX_ERR_NULL_ARG);
    // Still the two calls from above: a refused address never starts the tool.
    EXPECT_EQ(calls("ether-wake").size(), 2u);
}

TEST_F(LanDhcp, WakeOnLanWithoutItsToolIs12) {
    // No fake tool is set up here, so ether-wake cannot be run. That is reported, unlike a tool
    // that runs and exits with an error.
    EXPECT_EQ(Ax_WakeOnLAN(ctx, "00:11:22:33:44:55"), AX_ERR_SYSTEM);
}

TEST_F(LanDhcp, StaticHostFieldsAreSplitAtEveryComma) {
    struct Case {
        const char *stored;
        const char *mac, *address, *name;
        bool enabled;
    };
    // Fields that are absent read as empty, and commas side by side keep their empty field, so
    // "aa,,tv,0" still has "tv" as its name. The flag is read as a number and means on only when
    // it is 1: " 1" and "01" are on, "2" and "yes" are off. No flag at all means on, and a fifth
    // field is ignored.
    const Case cases[] = {
        {"", "", "", "", true},
        {"00:11:22:33:44:55", "00:11:22:33:44:55", "", "", true},
        {"00:11:22:33:44:55,100", "00:11:22:33:44:55", "100", "", true},
        {"00:11:22:33:44:55,192.168.1.100,printer", "00:11:22:33:44:55", "192.168.1.100", "printer", true},
        {"00:11:22:33:44:55,100,printer,1", "00:11:22:33:44:55", "100", "printer", true},
        {"00:11:22:33:44:55,100,printer,0", "00:11:22:33:44:55", "100", "printer", false},
        {"00:11:22:33:44:55,100,printer,2", "00:11:22:33:44:55", "100", "printer", false},
        {"aa,100,tv, 1", "aa", "100", "tv", true},
        {"aa,100,tv,01,extra", "aa", "100", "tv", true},
        {"aa,100,tv,", "aa", "100", "tv", true},  // an empty flag is no flag
        {"aa,,tv,0", "aa", "", "tv", false},
        {",,,", "", "", "", true},
        {"my tv,100,living room,yes", "my tv", "100", "living room", false},
    };
    // The getters refuse an index above the count, so the count has to be there before host 1 can
    // be read.
    put("dhcp_num_static_hosts", "1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        put("dhcp_static_host_1", c.stored);
        EXPECT_EQ(host_text(Ax_GetDHCPStaticHostMACAddress, 1), c.mac);
        EXPECT_EQ(host_text(Ax_GetDHCPStaticHostIPAddress, 1), c.address);
        EXPECT_EQ(host_text(Ax_GetDHCPStaticHostDeviceName, 1), c.name);
        EXPECT_EQ(host_enabled(1), c.enabled);
    }
}

TEST_F(LanDhcp, StaticHostFieldsAreCutToTheBufferAndTerminated) {
    put("dhcp_num_static_hosts", "1");
    put("dhcp_static_host_1", "00:11:22:33:44:55,192.168.1.100,printer");
    // Six bytes leave room for five characters, "00:11"; a buffer of one byte gets only the
    // terminator.
    EXPECT_EQ(host_text(Ax_GetDHCPStaticHostMACAddress, 1, AX_OK, 6), "00:11");
    EXPECT_EQ(host_text(Ax_GetDHCPStaticHostIPAddress, 1, AX_OK, 4), "192");
    EXPECT_EQ(host_text(Ax_GetDHCPStaticHostDeviceName, 1, AX_OK, 1), "");
    EXPECT_EQ(Ax_GetDHCPStaticHostDeviceName(ctx, 1, nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetDHCPStaticAddressEnabled(ctx, 1, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(LanDhcp, StaticHostIndexesRunFromOneToTheCount) {
    const auto text_getters = {Ax_GetDHCPStaticHostMACAddress, Ax_GetDHCPStaticHostIPAddress,
                               Ax_GetDHCPStaticHostDeviceName};
    struct Case {
        const char *count;  // null: the count cannot be read
        uint32_t index;
        int status;
    };
    // The count alone decides which indexes exist. Host 3 has a record and is refused under a
    // count of 2, and a count of -1 means no hosts rather than a huge unsigned number. A count
    // that can't be read gives AX_ERR_READ instead of a range error.
    const Case cases[] = {
        {"0", 1, AX_ERR_RANGE},      {"2", 0, AX_ERR_RANGE}, {"2", 3, AX_ERR_RANGE},
        {"-1", 1, AX_ERR_RANGE},     {"2", UINT32_MAX, AX_ERR_RANGE}, {nullptr, 1, AX_ERR_READ},
    };
    // Records just outside the range, so that a getter without the index check would return their
    // text and a setter would overwrite it.
    put("dhcp_static_host_0", "00:00:00:00:00:00,1,zero");
    put("dhcp_static_host_1", "00:00:00:00:00:01,1,one");
    put("dhcp_static_host_3", "00:00:00:00:00:03,3,three");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.count ? c.count : "(unreadable)") + ", host " + std::to_string(c.index));
        // Lifts the failure from any earlier row, so that a row's own count decides its result
        // whatever the order of the rows.
        PXCTX_TestClearFailures();
        if (c.count != nullptr)
            put("dhcp_num_static_hosts", c.count);
        else
            fail(PXCTX_OP_GET, "dhcp_num_static_hosts");
        for (auto get : text_getters) EXPECT_EQ(host_text(get, c.index, c.status), "");  // cleared all the same
        bool enabled = false;
        EXPECT_EQ(Ax_GetDHCPStaticAddressEnabled(ctx, c.index, &enabled), c.status);
        EXPECT_FALSE(enabled);
        clear_events();
        EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, c.index, "aa", "1", "x"), c.status);
        EXPECT_EQ(Ax_SetDHCPStaticHostWithEnable(ctx, c.index, "aa", "1", "x", true), c.status);
        EXPECT_EQ(events(), Events{});
    }
    EXPECT_EQ(get("dhcp_static_host_0"), "00:00:00:00:00:00,1,zero");
    EXPECT_EQ(get("dhcp_static_host_3"), "00:00:00:00:00:03,3,three");
}

TEST_F(LanDhcp, StaticHostSettersWriteTheirFormats) {
    hosts(2);
    // This setter writes three fields without a flag and keeps the address whole. Such a host
    // reads as enabled, because an absent flag means on.
    EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, 2, "00:11:22:33:44:55", "192.168.1.100", "printer"), AX_OK);
    EXPECT_EQ(get("dhcp_static_host_2"), "00:11:22:33:44:55,192.168.1.100,printer");
    EXPECT_EQ(events(), kStaticHostChanged);
    clear_events();
    EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, 2, "00:11:22:33:44:55", "192.168.1.100", "printer"), AX_OK);
    EXPECT_EQ(events(), Events{});
    EXPECT_EQ(get("dhcp_static_host_1"), "host 1");

    struct Case {
        const char *address;
        bool enabled;
        const char *stored;
    };
    const Case cases[] = {
        {"192.168.1.100", true, "aa,100,tv,1"}, {"10.0.5", true, "aa,0,tv,1"},  {"77", false, "aa,77,tv,0"},
        {"1.2.3.4.5", true, "aa,4,tv,1"},       {"host", true, "aa,0,tv,1"},    {"", false, "aa,0,tv,0"},
        {"1.2.3.42abc", true, "aa,42,tv,1"},    {"1..2.3", true, "aa,3,tv,1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Ax_SetDHCPStaticHostWithEnable(ctx, 1, "aa", c.address, "tv", c.enabled), AX_OK) << c.address;
        EXPECT_EQ(get("dhcp_static_host_1"), c.stored) << c.address;
    }
}

TEST_F(LanDhcp, StaticHostSettersRefuseTextsThatWouldForgeFields) {
    hosts(1);
    const std::string long_name(240, 'n');
    // A comma inside a field would move the ones after it: the name "tv,0" would be stored as
    // aa,1,tv,0, which reads as a disabled host named tv.
    for (const char *bad : {"tv,0", "tv\n", "tv\r", ","}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, 1, bad, "1", "tv"), AX_ERR_INVALID);
        EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, 1, "aa", bad, "tv"), AX_ERR_INVALID);
        EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, 1, "aa", "1", bad), AX_ERR_INVALID);
        EXPECT_EQ(Ax_SetDHCPStaticHostWithEnable(ctx, 1, bad, "1", "tv", true), AX_ERR_INVALID);
        EXPECT_EQ(Ax_SetDHCPStaticHostWithEnable(ctx, 1, "aa", bad, "tv", true), AX_ERR_INVALID);
        EXPECT_EQ(Ax_SetDHCPStaticHostWithEnable(ctx, 1, "aa", "1", bad, true), AX_ERR_INVALID);
    }
    // Longer than a reader takes in whole: it would come back cut.
    EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, 1, "00:11:22:33:44:55", "192.168.1.100", long_name.c_str()),
              AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, 1, nullptr, "1", "tv"), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_SetDHCPStaticHostWithEnable(ctx, 1, "aa", nullptr, "tv", true), AX_ERR_NULL_ARG);
    // One record and one event list stand for all the refusals above: none of them wrote or posted
    // anything.
    EXPECT_EQ(get("dhcp_static_host_1"), "host 1");
    EXPECT_EQ(events(), Events{});

    // "aa,1," takes 5 characters, which leaves 250 for the name. The limit of 255 is for the whole
    // record, which is why the 240-character name was refused next to a full MAC and IP address.
    const std::string longest(255 - std::strlen("aa,1,"), 'n');  // exactly what a reader takes in
    EXPECT_EQ(Ax_SetDHCPStaticHost(ctx, 1, "aa", "1", longest.c_str()), AX_OK);
    // The 256-byte buffer is larger than the name, so a shorter result could only come from
    // reading the record.
    EXPECT_EQ(host_text(Ax_GetDHCPStaticHostDeviceName, 1, AX_OK, 256), longest);
}

TEST_F(LanDhcp, LoweringTheStaticHostCountRemovesTheHostsAboveIt) {
    hosts(5);
    clear_logs();
    EXPECT_EQ(Ax_SetDHCPStaticHostCount(ctx, 2), AX_OK);
    EXPECT_EQ(removed(), (axtest::Keys{"dhcp_static_host_3", "dhcp_static_host_4", "dhcp_static_host_5"}));
    Events posted;
    // Each removed host posts its own pair and so does the new count: 4 pairs, 8 events when going
    // from 5 hosts to 2.
    for (int k = 0; k < 4; ++k) posted.insert(posted.end(), kStaticHostChanged.begin(), kStaticHostChanged.end());
    EXPECT_EQ(events(), posted);  // three removals, then the count
    EXPECT_EQ(get("dhcp_num_static_hosts"), "2");
    EXPECT_EQ(get("dhcp_static_host_1"), "host 1");
    EXPECT_EQ(get("dhcp_static_host_2"), "host 2");

    // Makes removed() report on the next call alone, without the three keys from before.
    clear_logs();
    EXPECT_EQ(Ax_SetDHCPStaticHostCount(ctx, 4), AX_OK);  // new slots stay empty until set
    EXPECT_EQ(removed(), axtest::Keys{});
    EXPECT_EQ(get("dhcp_num_static_hosts"), "4");
    EXPECT_EQ(host_text(Ax_GetDHCPStaticHostMACAddress, 4), "");
}

TEST_F(LanDhcp, StaticHostCountIsBoundedAndAnUnreadableOneRemovesNothing) {
    hosts(2);
    EXPECT_EQ(Ax_SetDHCPStaticHostCount(ctx, 1001), AX_ERR_INVALID);
    EXPECT_EQ(get("dhcp_num_static_hosts"), "2");
    // 1000 is the largest count accepted. Going up from 2 creates no records.
    EXPECT_EQ(Ax_SetDHCPStaticHostCount(ctx, 1000), AX_OK);

    fail(PXCTX_OP_GET, "dhcp_num_static_hosts");
    clear_logs();
    // The old count is unknown, so there is no range to clear, yet the new count is written. Hosts
    // 1 and 2 therefore stay in the store under a count of 0, and host 2 is still there for the
    // last step.
    EXPECT_EQ(Ax_SetDHCPStaticHostCount(ctx, 0), AX_OK);
    EXPECT_EQ(removed(), axtest::Keys{});
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("dhcp_num_static_hosts"), "0");

    // A count another writer left far too high: never looped beyond the largest list.
    put("dhcp_num_static_hosts", "2000000000");
    // These two sit on either side of the limit. Going from 2000000000 to 1 removes hosts 2 to
    // 1000 and stops there, so 1000 is gone and 1001 remains.
    put("dhcp_static_host_1000", "last");
    put("dhcp_static_host_1001", "beyond");
    EXPECT_EQ(Ax_SetDHCPStaticHostCount(ctx, 1), AX_OK);
    EXPECT_FALSE(has("dhcp_static_host_2"));
    EXPECT_FALSE(has("dhcp_static_host_1000"));
    EXPECT_EQ(get("dhcp_static_host_1001"), "beyond");
    EXPECT_EQ(get("dhcp_num_static_hosts"), "1");
}

}  // namespace
