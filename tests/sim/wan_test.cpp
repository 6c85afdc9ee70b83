// The simulated router's WAN, routing, ports and bridges: what the library reads of them, what it changes
// in them, and the layouts their stand-in tools print.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sim_router.hpp"

namespace axtest {
namespace {

using WanSim = SimRouter;

// The buffer starts as "unset", so a getter that returns AX_OK without writing is told apart from
// one that writes an empty string, which is what the address getter gives while the WAN is down. A
// failed status is recorded but does not stop the test; the text is still returned.
std::string text_of(const std::function<int(char *, size_t)> &get) {
    char buf[128] = "unset";
    EXPECT_EQ(get(buf, sizeof buf), AX_OK);
    return buf;
}

// Works like text_of() for numbers: -99 is a value no check below expects, so it shows up when a
// getter leaves its result alone.
int int_of(const std::function<int(int *)> &get) {
    int value = -99;
    EXPECT_EQ(get(&value), AX_OK);
    return value;
}

// The live routing table as "destination gateway mask interface" rows.
std::vector<std::string> routing_table(PXCTX *ctx) {
    int32_t count = 0;
    // Null and a count of 0 cover a call that fails and leaves them alone: the loop then makes no
    // rows and free() accepts the null pointer.
    RouteRecord *routes = nullptr;
    EXPECT_EQ(Ax_GetRoutingTable(ctx, &count, &routes), AX_OK);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < count; ++i)
        rows.push_back(std::string(routes[i].destination) + " " + routes[i].gateway + " " + routes[i].subnet_mask + " " +
                       std::to_string(routes[i].interface));
    std::free(routes);
    return rows;
}

// Compares whole rows, so all four columns and the single spaces between them must match; the
// place of a row in the table does not matter.
bool has_row(const std::vector<std::string> &rows, const std::string &row) {
    for (const std::string &r : rows)
        if (r == row) return true;
    return false;
}

TEST_F(WanSim, TheDhcpConnectionIsReportedAsTheServicesPublishIt) {
    // One line per getter: what names it in a failure message, get binds its extra arguments such
    // as the DNS index, and expected is the exact text. The lambdas share one signature, so
    // text_of() can run them all.
    struct Row {
        const char *what;
        std::function<int(char *, size_t)> get;
        const char *expected;
    };
    const Row rows[] = {
        {"interface", [&](char *b, size_t n) { return Ax_GetWanCurrentIFName(ctx, b, n); }, "eth0"},
        {"address", [&](char *b, size_t n) { return Ax_GetWanCurrentIPAddress(ctx, b, n); }, "203.0.113.57"},
        {"mask", [&](char *b, size_t n) { return Ax_GetWanCurrentSubnetMask(ctx, b, n); }, "255.255.255.0"},
        {"gateway", [&](char *b, size_t n) { return Ax_GetWanCurrentGateway(ctx, b, n); }, "203.0.113.1"},
        {"dns 1", [&](char *b, size_t n) { return Ax_GetWanCurrentDNSAddress(ctx, 1, b, n); }, "203.0.113.53"},
        {"dns 2", [&](char *b, size_t n) { return Ax_GetWanCurrentDNSAddress(ctx, 2, b, n); }, "198.51.100.53"},
        {"dynamic dns", [&](char *b, size_t n) { return Ax_GetWanDynamicDNS(ctx, 1, 2, b, n); }, "198.51.100.53"},
        {"dhcp server", [&](char *b, size_t n) { return Ax_GetWanDHCPServerIP(ctx, b, n); }, "203.0.113.1"},
        {"ipv6", [&](char *b, size_t n) { return Ax_GetWanCurrentIPV6Address(ctx, b, n); },
         "2001:db8:a0::a691:b1ff:fe0c:22e7"},
        {"ipv6 dns", [&](char *b, size_t n) { return Ax_GetWanCurrentIPV6DNSAddress(ctx, 2, b, n); }, "2001:db8:a0::54"},
        {"dhcpv6 address", [&](char *b, size_t n) { return Ax_GetWanDHCPV6AddressAndPrefix(ctx, b, n); },
         "2001:db8:a0::1:22e7/128"},
        {"LAN's delegated prefix", [&](char *b, size_t n) { return Ax_GetWanDHCPV6LanPrefixAddress(ctx, b, n); },
         "2001:db8:a1::1"},
        {"management falls back", [&](char *b, size_t n) { return Ax_GetManagementWanCurrentIPAddress(ctx, b, n); },
         "203.0.113.57"},
    };
    for (const Row &row : rows) EXPECT_EQ(text_of(row.get), row.expected) << row.what;

    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanConnectionStatus(ctx, v); }), 4);  // started
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanConnectionPhyLinkStatus(ctx, v); }), 2);  // up
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetHSIWanConnectionStatus(ctx, v); }), 4);
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanDHCPStatus(ctx, 1, v); }), 4);  // bound
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanIPV6ConnectionType(ctx, v); }), 1);  // automatic
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetCurrentIPV6WanState(ctx, v); }), 1);
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanCurrentIPV6AutoType(ctx, v); }), 2);  // dhcp

    int32_t lease = 0, remaining = -1;
    uint32_t up = 0, valid = 0, preferred = 0;
    ASSERT_EQ(Ax_GetWanConnectionDHCPLeaseTime(ctx, &lease), AX_OK);
    EXPECT_EQ(lease, 86400);
    ASSERT_EQ(Ax_GetWanDHCPRemainingLeaseTime(ctx, &remaining), AX_OK);
    EXPECT_GT(remaining, 0);
    EXPECT_LT(remaining, lease);  // the router has been up for a while
    ASSERT_EQ(Ax_GetWanConnectionUpTime(ctx, &up), AX_OK);
    EXPECT_GE(up, 7000u);
    // With a lease of 86400 seconds, a connection up for 7200 has 79200 left, and the two add up
    // to the lease again.
    EXPECT_EQ(static_cast<int64_t>(up) + remaining, lease);  // both from the same start and uptime
    ASSERT_EQ(Ax_GetWanCurrentSLAACLifetime(ctx, &valid, &preferred), AX_OK);
    EXPECT_GT(valid, preferred);
    // The management WAN is off: it reports the primary connection's time and lease.
    ASSERT_EQ(Ax_GetManagementWanConnectionUpTime(ctx, &up), AX_OK);
    EXPECT_GE(up, 7000u);
    ASSERT_EQ(Ax_GetManagementWanDHCPRemainingLeaseTime(ctx, &remaining), AX_OK);
    EXPECT_GT(remaining, 0);
    EXPECT_LT(remaining, lease);

    char acs[AX_ACS_URL_SIZE] = "";
    ASSERT_EQ(Ax_GetAcsUrl(acs), AX_OK);
    EXPECT_STREQ(acs, "https://acs.isp.example:7547/cwmp");
}

TEST_F(WanSim, PullingTheWanCableTakesTheConnectionItsRoutesAndItsPortDown) {
    // Checked first, so that the route found missing after the cable is pulled is known to have
    // been there. The last column is the interface number, 1 for the WAN and 0 for the LAN.
    EXPECT_TRUE(has_row(routing_table(ctx), "0.0.0.0 203.0.113.1 0.0.0.0 1"));
    scenario("wan down\n");
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanConnectionStatus(ctx, v); }), 1);  // stopped
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanConnectionPhyLinkStatus(ctx, v); }), 1);
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetEthPortStatusByPNum(ctx, v, 5); }), 0);
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetInterfaceStatus(ctx, b, n, "eth0"); }), "down");
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetWanCurrentIPAddress(ctx, b, n); }), "");
    // 77 is only a marker: the call returns AX_OK yet leaves the variable alone, so a caller has
    // to give it a start value of its own.
    uint32_t up = 77;
    EXPECT_EQ(Ax_GetWanConnectionUpTime(ctx, &up), AX_OK);
    EXPECT_EQ(up, 77u);  // not up: nothing to tell
    const std::vector<std::string> down = routing_table(ctx);
    EXPECT_FALSE(has_row(down, "0.0.0.0 203.0.113.1 0.0.0.0 1"));
    EXPECT_TRUE(has_row(down, "192.168.1.0 0.0.0.0 255.255.255.0 0"));
    EXPECT_EQ(tool_output("ifconfig", "eth0").find("RUNNING"), std::string::npos);

    scenario("wan up\n");
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanConnectionStatus(ctx, v); }), 4);
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetInterfaceStatus(ctx, b, n, "eth0"); }), "up");
    EXPECT_TRUE(has_row(routing_table(ctx), "0.0.0.0 203.0.113.1 0.0.0.0 1"));
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetEthPortStatusByPNum(ctx, v, 5); }), 1);
}

TEST_F(WanSim, TheWanServicesApplyWhatTheLibraryChanges) {
    // PPPoE without an account: the server turns the session away.
    ASSERT_EQ(Ax_SetWanProtocol(ctx, 2), AX_OK);
    // The services work after the setter has returned, so each group of changes is followed by
    // applied() before its effects are read.
    applied();
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanPPPStatus(ctx, v); }), 3);
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanConnectionStatus(ctx, v); }), 1);
    ASSERT_EQ(Ax_SetWanProtocolUsername(ctx, "home@isp"), AX_OK);
    applied();
    // The status goes from 3 to 2 once a username is set, with no further call to reconnect:
    // setting the username is itself enough to bring the session up.
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWanPPPStatus(ctx, v); }), 2);
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetWanCurrentGateway(ctx, b, n); }), "100.64.0.1");
    EXPECT_NE(tool_output("ifconfig", "ppp0").find("inet addr:100.64.17.201  P-t-P:100.64.0.1"), std::string::npos);
    EXPECT_TRUE(has_row(routing_table(ctx), "0.0.0.0 100.64.0.1 0.0.0.0 1"));

    // Static addressing, then the HSI WAN moved onto VLAN 100 of its port.
    ASSERT_EQ(Ax_SetWanStaticIPAddress(ctx, "198.51.100.7"), AX_OK);
    ASSERT_EQ(Ax_SetWanStaticSubnetMask(ctx, "255.255.255.0"), AX_OK);
    ASSERT_EQ(Ax_SetWanStaticDefaultGateway(ctx, "198.51.100.1"), AX_OK);
    ASSERT_EQ(Ax_SetWanProtocol(ctx, 1), AX_OK);
    ASSERT_EQ(Ax_SetHSIWanVlanID(ctx, 100), AX_OK);
    applied();
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetWanCurrentIFName(ctx, b, n); }), "eth0.100");
    EXPECT_NE(tool_output("ip", "addr show dev eth0.100").find("inet 198.51.100.7/24 brd 198.51.100.255"),
              std::string::npos);
    const std::vector<std::string> rows = routing_table(ctx);
    EXPECT_TRUE(has_row(rows, "0.0.0.0 198.51.100.1 0.0.0.0 1"));
    EXPECT_TRUE(has_row(rows, "198.51.100.0 0.0.0.0 255.255.255.0 1"));

    // A static route through the WAN, installed by the routing service.
    RouteRecord route{};
    std::strcpy(route.name, "office");
    std::strcpy(route.destination, "10.20.0.0");
    std::strcpy(route.subnet_mask, "255.255.0.0");
    std::strcpy(route.gateway, "198.51.100.9");
    route.interface = 1;
    ASSERT_EQ(Ax_AddStaticRoute(ctx, &route), AX_OK);
    applied();
    EXPECT_TRUE(has_row(routing_table(ctx), "10.20.0.0 198.51.100.9 255.255.0.0 1"));
    int32_t installed = 0;
    ASSERT_EQ(Ax_GetStaticRouteInstalledCt(ctx, &installed), AX_OK);
    EXPECT_EQ(installed, 1);
}

// A WAN VLAN change restarts the WAN on a model of the restart list and reprograms the switch on any other,
// whose product is read anew at each change; turning tagging off takes a reboot.
TEST_F(WanSim, WanVlanChangesTakeTheServiceOfTheModel) {
    const auto sim_log = [&] {
        std::ostringstream text;
        text << std::ifstream(dir + "/sim.log").rdbuf();
        return text.str();
    };
    // Marks the end of the log before the first change, so what the services did at start-up is
    // left out. The lambda below holds it by reference and moves it forward, so each look reports
    // only newer entries.
    std::size_t seen = sim_log().size();
    const auto services_applied = [&] {  // the services applied since the last look, in their order
        applied();
        const std::string log = sim_log();
        // "applying " is 9 characters long, so the service name runs from at + 9 to the next
        // space. Entries for wan-restart and then program_switch come out as "wan-restart
        // program_switch ", each name with a space after it.
        std::string services;
        for (std::size_t at = log.find("applying ", seen); at != std::string::npos; at = log.find("applying ", at + 1))
            services += log.substr(at + 9, log.find(' ', at + 9) - at - 9) + " ";
        seen = log.size();
        return services;
    };
    ASSERT_EQ(Ax_SetWanVLANId(ctx, 20), AX_OK);
    ASSERT_EQ(Ax_SetWanVLANPriority(ctx, 5), AX_OK);
    ASSERT_EQ(Ax_SetWanVLANTaggingStatus(ctx, 1), AX_OK);
    ASSERT_EQ(Ax_SetWanVLANTaggingEnabled(ctx, 1), AX_OK);
    // One restart for each of the four setters: the services do not merge them, and the product at
    // the start is on the restart list.
    EXPECT_EQ(services_applied(), "wan-restart wan-restart wan-restart wan-restart ");
    int32_t id = 0, priority = 0;
    int tagged = 0;
    bool enabled = false;
    ASSERT_EQ(Ax_GetWanVLANId(ctx, &id), AX_OK);
    ASSERT_EQ(Ax_GetWanVLANPriority(ctx, &priority), AX_OK);
    ASSERT_EQ(Ax_GetWanVLANTaggingStatus(ctx, &tagged), AX_OK);
    ASSERT_EQ(Ax_GetWanVLANTaggingEnabled(ctx, &enabled), AX_OK);
    EXPECT_EQ(id, 20);
    EXPECT_EQ(priority, 5);
    EXPECT_EQ(tagged, 1);
    EXPECT_TRUE(enabled);

    // Changes the model while the context stays open; the next setter must already act on it and
    // lead to program_switch instead of a restart.
    std::ofstream(dir + "/root/etc/product") << "orrin\n";
    ASSERT_EQ(Ax_SetWanVLANId(ctx, 30), AX_OK);
    EXPECT_EQ(services_applied(), "program_switch ");
    ASSERT_EQ(Ax_SetWanVLANTaggingEnabled(ctx, 0), AX_OK);
    EXPECT_EQ(services_applied(), "system-restart ");
    EXPECT_EQ(state("system/reboots"), "1");
}

TEST_F(WanSim, TheRoutingTableLeavesOutTheLoopbackAndNamesTheWanInterface) {
    const std::string printed = tool_output("route", "-n");
    // A match at position 0 fixes the title, the column heads and the default route as the first
    // lines, down to the spacing. Further lines may follow.
    EXPECT_EQ(printed.rfind("Kernel IP routing table\n"
                            "Destination     Gateway         Genmask         Flags Metric Ref    Use Iface\n"
                            "0.0.0.0         203.0.113.1     0.0.0.0         UG    0      0        0 eth0\n",
                            0),
              0u)
        << printed;
    EXPECT_NE(printed.find("\n127.0.0.0 "), std::string::npos);
    const std::vector<std::string> rows = routing_table(ctx);
    // The tool prints the loopback network, checked above, and the library drops it, which leaves
    // the default route, the WAN network and the LAN network.
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_TRUE(has_row(rows, "203.0.113.0 0.0.0.0 255.255.255.0 1"));
    EXPECT_EQ(router_file("/tmp/.route_table_tmp").find("127.0.0"), std::string::npos);
}

TEST_F(WanSim, PortsLinksAndWanDetectionFollowTheHostsOnTheSwitch) {
    int32_t ports = 0, wan_port = -1, index = 0;
    ASSERT_EQ(Ax_GetNumEthernetPorts(ctx, &ports), AX_OK);
    EXPECT_EQ(ports, 2);
    ASSERT_EQ(Ax_GetWANPort(ctx, &wan_port), AX_OK);
    EXPECT_EQ(wan_port, 1);
    ASSERT_EQ(Ax_GetEthInfIdxByIfname(ctx, "eth0", &index), AX_OK);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetIfnameByPNum(ctx, b, n, 3); }), "eth1");
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetWANProtocolDetectionStatus(ctx, v); }), 2);
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetDetectedWANType(ctx, v); }), 0);
    // count is the size of the array on the way in and the number of ports on the way out. 2 come
    // back, so only the first two entries are checked.
    int statuses[4] = {-1, -1, -1, -1};
    int32_t count = 4;
    ASSERT_EQ(Ax_GetPortConnectionStatus(ctx, statuses, &count), AX_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(statuses[0], 1);
    EXPECT_EQ(statuses[1], 1);
    EthPortProp *table = nullptr;
    ASSERT_EQ(Ax_GetEthPortsPropTab(ctx, &table, &count), AX_OK);
    ASSERT_EQ(count, 5);
    // The array counts from 0, so port 5 is entry 4; the ASSERT on count keeps the index inside
    // the array. The caller frees the table.
    EXPECT_STREQ(table[4].port_name, "WAN");
    std::free(table);

    // Hosts on ports 1-3 at 1000 full duplex; nobody on port 4.
    struct Port {
        // link and lan_link tell the same thing on two scales: the first is 1 or 0, the second 1
        // for up and 2 for down. A speed of 0 stands for a port whose speed cannot be read.
        int port;
        int link;
        uint32_t lan_link;
        int32_t speed;
    };
    for (const Port &p : {Port{1, 1, 1, 1000}, Port{3, 1, 1, 1000}, Port{4, 0, 2, 0}}) {
        EXPECT_EQ(int_of([&](int *v) { return Ax_GetEthPortStatusByPNum(ctx, v, p.port); }), p.link) << p.port;
        uint32_t lan_link = 0, duplex = 0;
        ASSERT_EQ(Ax_GetLANEthernetInterfacePortStatus(ctx, p.port, &lan_link), AX_OK);
        EXPECT_EQ(lan_link, p.lan_link) << p.port;
        ASSERT_EQ(Ax_GetLANEthernetInterfacePortDuplex(ctx, p.port, &duplex), AX_OK);
        EXPECT_EQ(duplex, 2u) << p.port;
        int32_t speed = 0;
        EXPECT_EQ(Ax_GetEthPortSpeed(&speed, p.port), p.speed ? AX_OK : AX_ERR_READ) << p.port;
        EXPECT_EQ(speed, p.speed) << p.port;
    }
    uint32_t changed = 0;
    ASSERT_EQ(Ax_GetEthPortLastChange(ctx, &changed, 1), AX_OK);
    EXPECT_GT(changed, 0u);

    // Three changes in one scenario. Port 4 gets its link from the host added to it, not from a
    // port line, and comes up at 1000 full duplex; port 3 loses its link and is then missing from
    // the linkstate list.
    scenario("port 2 speed 100 half\nport 3 down\nhost add 02:00:00:00:00:44 192.168.1.44 tv wired 4\n");
    int32_t speed = 0;
    ASSERT_EQ(Ax_GetEthPortSpeed(&speed, 2), AX_OK);
    EXPECT_EQ(speed, 100);
    uint32_t duplex = 0, link = 0;
    ASSERT_EQ(Ax_GetLANEthernetInterfacePortDuplex(ctx, 2, &duplex), AX_OK);
    EXPECT_EQ(duplex, 1u);  // half
    ASSERT_EQ(Ax_GetLANEthernetInterfacePortStatus(ctx, 3, &link), AX_OK);
    EXPECT_EQ(link, 2u);
    EXPECT_EQ(int_of([&](int *v) { return Ax_GetEthPortStatusByPNum(ctx, v, 4); }), 1);
    EXPECT_EQ(tool_output("linkstate", "-l"),
              "port1: link up, speed 1000, full duplex\nport2: link up, speed 100, half duplex\n"
              "port4: link up, speed 1000, full duplex\n");
}

TEST_F(WanSim, CountersAgreeBetweenProcAndSysAndIfconfig) {
    WanTrafficInfo wan{};
    ASSERT_EQ(Ax_GetWanTrafficInfo("eth0", &wan), AX_OK);
    EXPECT_GT(wan.rx_bytes, wan.tx_bytes);  // a household downloads
    EXPECT_GT(wan.rx_packets, 0u);
    DeviceTrafficStats lan{};
    ASSERT_EQ(Ax_GetDeviceTrafficStats("br0", &lan), AX_OK);
    EXPECT_GT(lan.tx_bytes, 0u);
    EXPECT_GT(lan.rx_multicast, 0u);
    uint32_t rx_bytes = 0, tx_packets = 0;
    ASSERT_EQ(Ax_GetIfStatsByCounterName(AX_IF_COUNTER_RX_BYTES, "eth0", &rx_bytes), AX_OK);
    // Two separate calls must give the same number, so the simulated counters have to stand still
    // between these reads.
    EXPECT_EQ(rx_bytes, wan.rx_bytes);
    ASSERT_EQ(Ax_GetIfStatsByCounterName(AX_IF_COUNTER_TX_PACKETS, "br0", &tx_packets), AX_OK);
    EXPECT_EQ(tx_packets, lan.tx_packets);
    const std::string dev = router_file("/proc/net/dev");
    EXPECT_EQ(dev.rfind("Inter-|   Receive ", 0), 0u);
    EXPECT_NE(dev.find("\n  eth0:"), std::string::npos) << dev;
    // The " (" after the number closes it off: without it, 1234 would also match a printed 12345.
    EXPECT_NE(tool_output("ifconfig", "eth0").find("RX bytes:" + std::to_string(wan.rx_bytes) + " ("), std::string::npos);
}

TEST_F(WanSim, Ipv6AddressesComeFromIfconfigAndIp6calc) {
    int32_t count = 0;
    ASSERT_EQ(Ax_GetIPv6PrefixCountOnInterface("br0", &count), AX_OK);
    EXPECT_EQ(count, 2);
    char address[AX_IPV6_IF_TEXT_SIZE], prefix[AX_IPV6_IF_TEXT_SIZE];
    ASSERT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("br0", "Global", address, prefix), AX_OK);
    EXPECT_STREQ(address, "2001:db8:a1:0:a691:b1ff:fe0c:22e8");
    // The prefix is the address cut to 64 bits: 2001:db8:a1:0 stays, and its zero fourth group
    // folds into the double colon.
    EXPECT_STREQ(prefix, "2001:db8:a1::");
    EXPECT_EQ(Ax_GetIPv6AddressAndPrefixFromInterface("eth1", "Global", address, prefix), AX_ERR_READ);

    struct Case {
        const char *address;
        const char *printed;
    };
    // A /60 keeps three groups and the top 12 bits of the fourth, so 12ff becomes 12f0. The ends
    // of the range are covered too: /128 keeps every bit and /0 none, which prints as ::.
    for (const Case &c : {Case{"fe80::a691:b1ff:fe0c:22e8/64", "PREFIX=fe80::\n"},
                          Case{"2001:db8:abcd:12ff::1/60", "PREFIX=2001:db8:abcd:12f0::\n"},
                          Case{"1:2:3:4:5:6:7:8/128", "PREFIX=1:2:3:4:5:6:7:8\n"}, Case{"::1/0", "PREFIX=::\n"}})
        EXPECT_EQ(tool_output("ip6calc", std::string("-p ") + c.address), c.printed) << c.address;
}

TEST_F(WanSim, BridgesMadeThroughTheLibraryAreWhatBrctlAndSysfsShow) {
    ASSERT_EQ(Ax_AddBridging(ctx, "br-guest"), AX_OK);
    EXPECT_EQ(Ax_AddBridging(ctx, "br-guest"), AX_ERR_SYSTEM);  // it exists
    EXPECT_EQ(Ax_AddBridgePort(ctx, "br-guest", "ath1"), AX_ERR_INVALID);  // still a port of the LAN
    // An interface can be a port of one bridge at a time, so ath1 has to leave br0 before br-guest
    // can take it.
    ASSERT_EQ(Ax_DeleteBridgePort(ctx, "br0", "ath1"), AX_OK);
    ASSERT_EQ(Ax_AddBridgePort(ctx, "br-guest", "ath1"), AX_OK);
    ASSERT_EQ(Ax_SetBridgingSTPStatus(ctx, "br-guest", 1), AX_OK);
    const std::string shown = tool_output("brctl", "show");
    EXPECT_EQ(shown.rfind("bridge name\tbridge id\t\tSTP enabled\tinterfaces\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("br-guest\t\t8000."), std::string::npos) << shown;
    EXPECT_NE(shown.find("\tyes\t\tath1\n"), std::string::npos) << shown;
    // The first port of a bridge stands on the bridge's line and the next on a line of its own
    // behind seven tabs. With ath1 gone, br0 lists ath0 and eth1.
    EXPECT_NE(shown.find("\tno\t\tath0\n\t\t\t\t\t\t\teth1\n"), std::string::npos) << shown;

    int32_t value = -1;
    ASSERT_EQ(Ax_GetBridgeSTPStatus(ctx, &value, "br-guest"), AX_OK);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(Ax_GetBridgeStatus(ctx, &value, "br-guest"), AX_OK);
    EXPECT_EQ(value, 0);  // a new bridge is down
    ASSERT_EQ(Ax_SetBridgingStatus(ctx, "br-guest", 1), AX_OK);
    ASSERT_EQ(Ax_GetBridgeStatus(ctx, &value, "br-guest"), AX_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetBridgePortStatus(ctx, b, n, "br-guest"); }), "up");
    bool exists = false;
    ASSERT_EQ(Ax_IsLinkExisted(ctx, &exists, "br-guest"), AX_OK);
    EXPECT_TRUE(exists);
    ASSERT_EQ(Ax_GetBridgePortState(ctx, &value, "br-guest", "ath1"), AX_OK);
    EXPECT_EQ(value, 3);  // forwarding

    ASSERT_EQ(Ax_SetBridgePortUserPriority(ctx, "br0", "eth1", 12), AX_OK);
    ASSERT_EQ(Ax_SetBridgePortIngressFiltering(ctx, 1, "br0"), AX_OK);
    scenario("wan down\n");  // a refresh keeps what was written
    ASSERT_EQ(Ax_GetBridgePortUserPriority(ctx, &value, "br0", "eth1"), AX_OK);
    EXPECT_EQ(value, 12);
    ASSERT_EQ(Ax_GetBridgePortIngressFiltering(ctx, &value, "br0"), AX_OK);
    EXPECT_EQ(value, 1);

    EXPECT_EQ(Ax_DeleteBridging(ctx, "br-guest"), AX_ERR_SYSTEM);  // still up
    // A bridge must be taken down before it can be deleted; the refusal just above leaves it in
    // place.
    ASSERT_EQ(Ax_SetBridgingStatus(ctx, "br-guest", 0), AX_OK);
    ASSERT_EQ(Ax_DeleteBridging(ctx, "br-guest"), AX_OK);
    ASSERT_EQ(Ax_IsLinkExisted(ctx, &exists, "br-guest"), AX_OK);
    EXPECT_FALSE(exists);
    EXPECT_EQ(tool_output("brctl", "show").find("br-guest"), std::string::npos);
}

TEST_F(WanSim, LinksAndVlansChangedThroughTheLibraryShowInIpAndSysfs) {
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetLinkIfMacAddr(ctx, b, n, "eth0"); }), "a4:91:b1:0c:22:e7");
    ASSERT_EQ(Ax_SetLinkStatus(ctx, 0, "ath0"), AX_OK);
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetInterfaceStatus(ctx, b, n, "ath0"); }), "down");
    // Taking the link down does not take ath0 out of its bridge: master br0 is still printed while
    // the UP flag is gone.
    EXPECT_NE(tool_output("ip", "link show ath0").find("<BROADCAST,MULTICAST> mtu 1500 qdisc noop master br0 state DOWN"),
              std::string::npos);
    ASSERT_EQ(Ax_SetBridgingPortStatus(ctx, "ath0", 1), AX_OK);
    EXPECT_EQ(text_of([&](char *b, size_t n) { return Ax_GetInterfaceStatus(ctx, b, n, "ath0"); }), "up");
    EXPECT_EQ(Ax_SetLinkStatus(ctx, 1, "eth9"), AX_ERR_SYSTEM);

    // The new interface is named after its parent and the VLAN number, eth0.300, and the parent
    // must exist: the same call on eth9 fails further down.
    ASSERT_EQ(Ax_AddVlanInterface(ctx, "eth0", 300), AX_OK);
    EXPECT_NE(tool_output("ip", "link show eth0.300").find("eth0.300@eth0: <BROADCAST,MULTICAST>"), std::string::npos);
    bool exists = true;
    ASSERT_EQ(Ax_IsLinkExisted(ctx, &exists, "eth0.300"), AX_OK);
    EXPECT_FALSE(exists);  // a VLAN interface does not count
    EXPECT_EQ(Ax_AddVlanInterface(ctx, "eth9", 300), AX_ERR_SYSTEM);
    ASSERT_EQ(Ax_AddVlanPortInterface(ctx, "eth1", 10), AX_OK);
    EXPECT_NE(tool_output("ip", "link show eth1.10").find("eth1.10@eth1: <BROADCAST,MULTICAST>"), std::string::npos);
    ASSERT_EQ(Ax_DeleteVlanInterface(ctx, "eth0", 300), AX_OK);
    // A missing file reads as an empty string, so this holds once the interface's entry is gone
    // from sysfs.
    EXPECT_EQ(router_file("/sys/class/net/eth0.300/operstate"), "");
}

// Names that reach a stand-in are data: nothing outside the simulator's folder is touched or run.
TEST_F(WanSim, HostileNamesAreRefusedAsTheRealToolsRefuseUnknownDevices) {
    // Each name tries another way out: a path upwards, a hidden file, an option, a name that
    // splits in two, and two forms of command substitution. The touch would leave a file that the
    // last check looks for.
    for (const char *name : {"../../x", ".hidden", "-rf", "a b", "$(touch /tmp/axmor-sim-pwned)", "`id`"}) {
        EXPECT_NE(Ax_AddBridging(ctx, name), AX_OK) << name;
        EXPECT_NE(Ax_SetLinkStatus(ctx, 1, name), AX_OK) << name;
        EXPECT_NE(Ax_AddVlanInterface(ctx, name, 5), AX_OK) << name;
    }
    EXPECT_EQ(tool_output("brctl", "show").find("hidden"), std::string::npos);
    // std::system gives the wait status: test exits with 1 when the file is not there, and 1 in
    // the high byte reads as 256.
    EXPECT_EQ(std::system("test -e /tmp/axmor-sim-pwned"), 256);
}

}  // namespace
}  // namespace axtest
