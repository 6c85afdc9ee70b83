/*
 * Tests the LAN host list, which is merged from dnsmasq leases, detected hosts, wireless station
 * tables, the neighbour table, the mesh device list and the configured DHCP options. A test writes
 * those files under the fixture's root, the fake wlanconfig and ip tools print some of them, and
 * hosts() returns the merged records as a vector. calls() then shows how often the tools ran and
 * with which arguments. The HostFiles tests at the end feed single lines straight to the parsers.
 */
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "axmor.h"
#include "lan/hosts.hpp"
#include "support/fixture.hpp"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// The list comes from the C interface as one block that the caller has to release with free(), so
// the default delete of unique_ptr would not match.
struct Freed {
    void operator()(LANHost *hosts) const { std::free(hosts); }
};

// What "wlanconfig <interface> list sta" prints, one station.
std::string station_table(const std::string &mac) {
    return "ADDR               AID CHAN TXRATE RXRATE RSSI MINRSSI MAXRSSI IDLE  TXSEQ  RXSEQ  CAPS XCAPS ACAPS     "
           "ERP    STATE MAXRATE(DOT11) HTCAPS   VHTCAPS ASSOCTIME    IEs   MODE RXNSS TXNSS                   PSMODE\n" +
           mac + "    1   36 866M   780M   -42   -47     -38    0      0   65535   EPSs         0          b     "
                 "         0           IEEE80211_MODE_11AC_VHT80  2 2   0\n";
}

std::string neigh(const std::string &address, const std::string &mac, const std::string &state) {
    return address + " dev br0 lladdr " + mac + " " + state + "\n";
}

// A title line and a heading line precede the device rows. The heading has the same semicolon form
// as a row, so a reader could mistake it for a device.
const std::string kDeviceHeadings = "Device list of the mesh\nID;MAC;IP;TYPE;NAME;ROLE;PORT;A8;A9;A10;A11;\n";

class Hosts : public axtest::Env {
protected:
    // Lease expiry is an absolute time, so tests build it from this start value.
    long now = 0;

    // Env::SetUp() comes first, since put(), path() and the fakes used afterwards belong to Env.
    // The server address set here marks 192.168.100.x as the setup network, whose hosts are left
    // out of the list.
    void SetUp() override {
        Env::SetUp();
        now = static_cast<long>(std::time(nullptr));
        put("lan_ifname", "br0");
        put("lan_wl_physical_ifnames", "ath0 ath1");
        put("smart_connect::serverip", "192.168.100.1");
        // Each interface lists what /tmp/sta.<interface> holds; "ip neigh" prints /tmp/neigh.<n> on its n-th
        // call (the last one that exists), so that a probe can make a host reachable.
        fake_tool_script("wlanconfig", "cat " + path("/tmp/sta.") + "\"$1\" 2>/dev/null\n");
        // Picks the table by the number of the run and falls back to number 1 when there is none
        // for it. A test that writes only /tmp/neigh.1 therefore gets the same answer from a
        // second run.
        fake_tool_script("ip", "read -r n < \"$FAKE_DIR/count\"\n"
                               "[ -f " + path("/tmp/neigh.") + "$n ] || n=1\n"
                               "cat " + path("/tmp/neigh.") + "$n 2>/dev/null\n");
        // This fake prints nothing and changes nothing, so a host becomes reachable after a probe
        // only if the next neighbour table says so.
        fake_tool("arping");
    }

    // Count and pointer start with values that cannot be right, so the call has to write both,
    // even for an empty list, where the pointer must be null.
    std::vector<LANHost> hosts() {
        uint32_t count = 99;
        LANHost *raw = reinterpret_cast<LANHost *>(1);
        EXPECT_EQ(Ax_GetLANHosts(ctx, &count, &raw), AX_OK);
        if (count == 0) {
            EXPECT_EQ(raw, nullptr);
            return {};
        }
        // Owns the block while the vector is copied from it, and frees it on return.
        std::unique_ptr<LANHost, Freed> held(raw);
        return {raw, raw + count};
    }
    // Writes a line in the field order of the dnsmasq lease file. "*" is the mark there for an
    // unknown name or client id.
    std::string lease(long expiry, const std::string &mac, const std::string &address, const std::string &name,
                      const std::string &id = "*") {
        return std::to_string(expiry) + " " + mac + " " + address + " " + name + " " + id + "\n";
    }
};

TEST_F(Hosts, MergesLeasesAndDetectedHosts) {
    write_file("/tmp/dnsmasq.leases",
               lease(now + 3600, "a4:83:e7:12:34:56", "192.168.1.20", "tv", "01:a4:83:e7:12:34:56") +
                   lease(now - 100, "3c:22:fb:aa:bb:01", "192.168.1.21", "*") +
                   lease(0, "f0:18:98:01:02:03", "192.168.1.22", "phone") +
                   lease(now + 60, "00:11:22:33:44:55", "192.168.100.23", "setup-client") + "\n");
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the b of "box" is one.
    write_file("/tmp/detected_hosts", "x 3c:22:fb:aa:bb:01 192.168.1.21 printer.local\n"
                                      "x 11:22:33:44:55:66 192.168.1.20 other-name\n"
                                      "x DE:AD:BE:EF:00:01 192.168.1.40 nas\x01" "box\n"
                                      "x de:ad:be:ef:00:02 192.168.1.41 asleep\n"
                                      "x de:ad:be:ef:00:03 192.168.100.42 setup-node\n");
    write_file("/tmp/sta.ath1", station_table("a4:83:e7:12:34:56"));
    write_file("/tmp/neigh.1", neigh("192.168.1.20", "a4:83:e7:12:34:56", "REACHABLE") +
                                   neigh("192.168.1.21", "3c:22:fb:aa:bb:01", "STALE") +
                                   neigh("192.168.1.40", "de:ad:be:ef:00:01", "REACHABLE") +
                                   neigh("192.168.100.42", "de:ad:be:ef:00:03", "REACHABLE"));
    const auto got = hosts();
    ASSERT_EQ(got.size(), 4u);

    EXPECT_STREQ(got[0].host_name, "tv");
    EXPECT_STREQ(got[0].client_id, "01:a4:83:e7:12:34:56");
    // 3500 and not 3600 leaves room for the time that passes between SetUp() and the call.
    EXPECT_GE(got[0].lease_time_remaining, 3500);
    EXPECT_EQ(got[0].address_source, AX_HOST_SOURCE_DHCP);
    // Wireless because its hardware address is in the station table of ath1; the next host is in
    // neither table and counts as wired.
    EXPECT_EQ(got[0].interface_type, AX_HOST_INTERFACE_WIRELESS);
    EXPECT_EQ(got[0].reachable, 1);
    EXPECT_STREQ(got[0].interface_name, "br0");
    EXPECT_STREQ(got[0].vendor_class_id, "unknown");
    EXPECT_STREQ(got[0].user_class_id, "unknown");

    // The word "local" is cut off the detected name and the dot before it stays.
    EXPECT_STREQ(got[1].host_name, "printer.");  // named by the detected host of its address
    EXPECT_EQ(got[1].lease_time_remaining, 0);
    EXPECT_EQ(got[1].interface_type, AX_HOST_INTERFACE_WIRED);
    EXPECT_EQ(got[1].reachable, 0);
    // dnsmasq writes expiry 0 for a lease without end, and it is reported as 0 remaining instead
    // of a large negative number.
    EXPECT_EQ(got[2].lease_time_remaining, 0);

    // The control character became a blank, and the address below is in lower case although the
    // file has it in capitals.
    EXPECT_STREQ(got[3].host_name, "nas box");
    EXPECT_STREQ(got[3].mac_address, "de:ad:be:ef:00:01");
    EXPECT_STREQ(got[3].client_id, "unknown");
    EXPECT_EQ(got[3].address_source, AX_HOST_SOURCE_DETECTED);
    EXPECT_EQ(got[3].reachable, 1);
    EXPECT_EQ(got[3].lease_time_remaining, 0);
}

// Hosts 5 and 6 are STALE in the first table, so they are probed and the table is read again. The
// second table still has the STALE line of host 6 ahead of its REACHABLE one, and the later line
// is enough. Six hosts cost two runs of ip and one run of wlanconfig per interface.
TEST_F(Hosts, AsksEachSourceOnceAndProbesOnlyWhatIsNotReachable) {
    std::string leases, table;
    for (int i = 1; i <= 6; ++i) {
        const std::string mac = "02:00:00:00:00:0" + std::to_string(i), address = "192.168.1." + std::to_string(i);
        leases += lease(now + 60, mac, address, "host" + std::to_string(i));
        table += neigh(address, mac, i <= 4 ? "REACHABLE" : "STALE");
    }
    write_file("/tmp/dnsmasq.leases", leases);
    write_file("/tmp/neigh.1", table);
    write_file("/tmp/neigh.2", table + neigh("192.168.1.6", "02:00:00:00:00:06", "REACHABLE"));
    const auto got = hosts();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[4].reachable, 0);
    EXPECT_EQ(got[5].reachable, 1);
    EXPECT_EQ(calls("wlanconfig"), (Calls{{"ath0", "list", "sta"}, {"ath1", "list", "sta"}}));
    EXPECT_EQ(calls("ip"), (Calls{{"neigh"}, {"neigh"}}));
    // The probes are not waited for; each is collected, none is left to the client as a zombie.
    for (pid_t pid; (pid = ::waitpid(-1, nullptr, WNOHANG)) != -1;) EXPECT_EQ(pid, 0) << "a child was left unreaped";
    // Tells "no children" apart from any other error that would also end the loop.
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(Hosts, ReadsTheNeighbourTableOnceWhenAllAreReachable) {
    write_file("/tmp/dnsmasq.leases", lease(now + 60, "02:00:00:00:00:01", "192.168.1.2", "a"));
    write_file("/tmp/neigh.1", neigh("192.168.1.2", "02:00:00:00:00:01", "REACHABLE"));
    ASSERT_EQ(hosts().size(), 1u);
    EXPECT_EQ(calls("ip").size(), 1u);
    EXPECT_TRUE(calls("arping").empty());
}

TEST_F(Hosts, DropsTheSetupNetwork) {
    write_file("/tmp/dnsmasq.leases",
               lease(now, "02:00:00:00:00:01", "192.168.1.23", "kept") + lease(now, "02:00:00:00:00:02", "bogus", "x"));
    // With a valid server address the lease whose address is "bogus" is still listed.
    EXPECT_EQ(hosts().size(), 2u);
    // An empty server and an address that is no address both convert to 255.255.255.255.
    put("smart_connect::serverip", "");
    const auto got = hosts();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].host_name, "kept");
}

// Two leases share a hardware address, and a record takes one device row, so dev-tv and dev-tv2 go
// to different records. node-12 is in the ethernet report: if ids were compared by their
// beginning, node-1 would take the address ending in 12 from there instead of the one from the
// wireless report.
TEST_F(Hosts, DescribesHostsFromTheDeviceList) {
    write_file("/tmp/dnsmasq.leases", lease(now, "a4:83:e7:12:34:56", "192.168.1.20", "tv") +
                                          lease(now, "66:55:44:33:22:11", "192.168.1.30", "node-1") +
                                          lease(now, "02:00:00:00:00:09", "192.168.1.31", "bare") +
                                          lease(now, "a4:83:e7:12:34:56", "192.168.1.32", "tv-again") +
                                          lease(now, "77:00:00:00:00:01", "192.168.1.50", "*"));
    write_file("/tmp/detected_hosts", "x 77:00:00:00:00:01 192.168.1.50\n");
    write_file("/tmp/cache_show_devices",
               kDeviceHeadings +
                   "dev-tv;a4:83:e7:12:34:56;192.168.1.20;tv;TV;client;lan1;a;b;c;d;\n"
                   "dev-tv2;a4:83:e7:12:34:56;192.168.1.32;tv;TV;client;lan1;e;f;g;h;\n"
                   "dev-tv3;a4:83:e7:12:34:56;192.168.1.32;tv;TV;client;lan1;e;f;g;h;\n"
                   "node-1;66:55:44:33:22:11;192.168.1.30;mesh;Node;slave;wan;8;9;10;11;\n"
                   "node-12;aa:aa:aa:aa:aa:12;192.168.1.30;mesh;Node;slave;wan;8;9;10;11;\n"
                   "node-1;66:55:44:33:22:12;192.168.1.99;radio;Node;slave;5g;8;9;10;11;\n"
                   "dev-bare;02:00:00:00:00:09;192.168.1.31;;Bare;client;x;y;z;w;v;\n");
    write_file("/tmp/output_eth_report", "AA:AA:AA:AA:AA:12 x y master\n");
    write_file("/tmp/output_wifi", "Client RSSI Mode Band Node Interface Extra\n--\n"
                                   "66:55:44:33:22:12 40 11ac 5G master ath1 -\n");
    const auto got = hosts();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_STREQ(got[0].device_id, "dev-tv");
    EXPECT_STREQ(got[0].device_role, "client");
    EXPECT_STREQ(got[0].device_attr_8, "a");
    EXPECT_STREQ(got[0].device_attr_11, "d");
    EXPECT_STREQ(got[3].device_id, "dev-tv2");  // the third row with that address finds no record left
    // A mesh node takes the address its wireless interface has in the station report; "node-12" is not "node-1".
    EXPECT_STREQ(got[1].device_id, "node-1");
    EXPECT_STREQ(got[1].mac_address, "66:55:44:33:22:12");
    // An empty fourth field ends the row.
    EXPECT_STREQ(got[2].device_id, "dev-bare");
    EXPECT_STREQ(got[2].device_role, "");
    EXPECT_STREQ(got[2].device_attr_8, "");
    // A detected host without a name names nothing and takes no address from a heading line.
    EXPECT_STREQ(got[4].host_name, "*");
    EXPECT_STREQ(got[4].mac_address, "77:00:00:00:00:01");
}

// The lease has the address ending in 11, but the ethernet report lists the one ending in 10,
// which another row of the same node id carries. The host is reported with that address.
TEST_F(Hosts, MeshNodeSeenOverEthernet) {
    write_file("/tmp/dnsmasq.leases", lease(now, "66:55:44:33:22:11", "192.168.1.30", "node"));
    write_file("/tmp/cache_show_devices", kDeviceHeadings +
                                              "node-1;66:55:44:33:22:11;192.168.1.30;mesh;Node;slave;wan;8;9;10;11;\n"
                                              "node-1;66:55:44:33:22:10;192.168.1.30;eth;Node;slave;lan;8;9;10;11;\n");
    write_file("/tmp/output_eth_report", "66:55:44:33:22:10 lan2 1000 master\n");
    const auto got = hosts();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].mac_address, "66:55:44:33:22:10");
}

// The count says 100000, but reading stops after option 200, so option 201 has no effect. Missing
// numbers such as 2 are skipped, class names match in any case, and the last matching option wins:
// "last" replaces "first".
TEST_F(Hosts, ClassesFromTheConfiguredOptions) {
    put("dhcp_num_options", "100000");
    put("dhcp_option_1", "60,Vendor-Class,MSFT 5.0");
    put("dhcp_option_3", "77,user-class,first");
    put("dhcp_option_200", "77,USER-CLASS,last");
    put("dhcp_option_201", "60,vendor-class,never read");
    write_file("/tmp/dnsmasq.leases", lease(now, "02:00:00:00:00:01", "192.168.1.2", "a"));
    auto got = hosts();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].vendor_class_id, "MSFT 5.0");
    EXPECT_STREQ(got[0].user_class_id, "last");
    // With a count of 1 just the first option is read, which holds the vendor class, so the user
    // class falls back to "unknown".
    put("dhcp_num_options", "1");
    got = hosts();
    EXPECT_STREQ(got[0].user_class_id, "unknown");

    // Long classes are cut: the vendor class to 255 characters, the user class to 127.
    put("dhcp_num_options", "2");
    put("dhcp_option_1", "60,vendor-class," + std::string(300, 'v'));
    put("dhcp_option_2", "77,user-class," + std::string(300, 'u'));
    got = hosts();
    EXPECT_EQ(std::string(got[0].vendor_class_id), std::string(255, 'v'));
    EXPECT_EQ(std::string(got[0].user_class_id), std::string(127, 'u'));
}

TEST_F(Hosts, GuestSubnetTakesTheGuestInterface) {
    put("guest_enabled", "1");
    put("guest_lan_ifname", "br1");
    write_file("/tmp/dnsmasq.leases", lease(now, "02:00:00:00:00:01", "192.168.3.20", "a") +
                                          lease(now, "02:00:00:00:00:02", "192.168.33.20", "b") +
                                          lease(now, "02:00:00:00:00:03", "192.3", "c"));
    auto got = hosts();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_STREQ(got[0].interface_name, "br1");
    EXPECT_STREQ(got[1].interface_name, "br0");
    EXPECT_STREQ(got[2].interface_name, "br0");
    put("guest_enabled", "0");
    EXPECT_STREQ(hosts()[0].interface_name, "br0");
}

TEST_F(Hosts, EmptySourcesAndBadArguments) {
    EXPECT_TRUE(hosts().empty());
    // Without hosts there is nothing to look up, so the neighbour table is not read.
    EXPECT_TRUE(calls("ip").empty());
    uint32_t count = 0;
    LANHost *list = nullptr;
    // Null arguments give AX_ERR_READ here, not the AX_ERR_NULL_ARG of the accessors that return a
    // single value.
    EXPECT_EQ(Ax_GetLANHosts(nullptr, &count, &list), AX_ERR_READ);
    EXPECT_EQ(Ax_GetLANHosts(ctx, nullptr, &list), AX_ERR_READ);
    EXPECT_EQ(Ax_GetLANHosts(ctx, &count, nullptr), AX_ERR_READ);
}

// Names, addresses and interface settings full of shell characters must arrive in a tool's
// argument list unchanged, as one argument. The fake pwn tool logs any run, so an empty log shows
// that no shell took the texts apart.
TEST_F(Hosts, OutsideTextsReachToolsOnlyAsSingleArguments) {
    axtest::Adopter adopter;  // the probe is not waited for: adopted here to see it done
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    fake_tool("pwn");  // what any of the texts below would run, were it spliced into a shell line
    const std::string evil = "x;pwn|pwn&&$(pwn)`pwn`>p";
    put("lan_ifname", "br0;pwn");
    put("lan_wl_physical_ifnames", "ath0$(pwn)");
    // The lease has no name, so it takes the one of the detected host with the same address; that
    // is how the long text gets into host_name.
    write_file("/tmp/dnsmasq.leases", lease(now, "02:00:00:00:00:01", "192.168.1.2", "*"));
    write_file("/tmp/neigh.1", neigh("192.168.1.2", "02:00:00:00:00:01", "REACHABLE"));  // one probe only
    write_file("/tmp/detected_hosts", "x 02:00:00:00:00:0f 192.168.1.2 " + evil + "\n"
                                      "x 02:00:00:00:00:0e 192.168.1.3;pwn n\n");
    write_file("/tmp/cache_show_devices", kDeviceHeadings + evil + ";" + evil + ";a;b;c;slave;d;e;f;g;h;\n");
    const auto got = hosts();
    ASSERT_EQ(got.size(), 1u);
    // Has to come before the arping log is read, as the probe may still be running when hosts()
    // returns.
    ASSERT_TRUE(adopter.reap());
    EXPECT_STREQ(got[0].host_name, evil.c_str());
    EXPECT_TRUE(calls("pwn").empty());
    EXPECT_EQ(calls("wlanconfig"), (Calls{{"ath0$(pwn)", "list", "sta"}}));
    EXPECT_EQ(calls("arping"), (Calls{{"-I", "br0;pwn", "-c", "1", "-w", "1", "192.168.1.3;pwn"}}));
}

// Overlong fields are cut: 30 characters of address to 18, 140 of name to 131. The two bytes of
// the accented letter become two blanks, "local" is removed and the line end is dropped. A line of
// nothing but white space is refused.
TEST(HostFiles, DetectedHostsAreCutAndCleaned) {
    ax::lan::DetectedHost host{};
    ASSERT_TRUE(ax::lan::parse_detected_host("x " + std::string(30, 'M') + " 10.0.0.1 " + std::string(140, 'n') +
                                                 "\n",
                                             host));
    EXPECT_EQ(std::strlen(host.mac), 18u);
    EXPECT_EQ(std::strlen(host.name), 131u);
    ASSERT_TRUE(ax::lan::parse_detected_host("x a b caf\xc3\xa9local\r\n", host));
    EXPECT_STREQ(host.name, "caf  ");
    EXPECT_FALSE(ax::lan::parse_detected_host(" \t\n", host));
}

TEST(HostFiles, DeviceRowsAndOptions) {
    const std::string line = "id;" + std::string(70, 'm') + ";ip;;five;six;\n";
    const auto row = ax::lan::parse_device_row(line);
    EXPECT_EQ(row.field[0], "id");
    EXPECT_EQ(row.field[1].size(), 64u);
    EXPECT_EQ(row.field[2], "ip");
    // The fourth field is empty and ends the row, so "five" and "six" are not taken over.
    EXPECT_EQ(row.field[4], "");
    EXPECT_EQ(row.field[5], "");
    EXPECT_EQ(ax::lan::parse_device_row("a;b").field[1], "b");

    using ax::lan::parse_dhcp_option;
    EXPECT_EQ(parse_dhcp_option("12").code, AX_DHCP_OPTION_UNKNOWN);
    EXPECT_EQ(parse_dhcp_option("12,ntp-server").tag, 12);
    // The name is a known one, as the next line shows, but without a value the option stays
    // unknown; the number is still read.
    EXPECT_EQ(parse_dhcp_option("12,ntp-server").code, AX_DHCP_OPTION_UNKNOWN);
    EXPECT_EQ(parse_dhcp_option("1,NTP-Server,a,b").code, AX_DHCP_OPTION_NTP_SERVER);
    // The value is the rest of the line after the second comma, so commas inside it are kept.
    EXPECT_EQ(parse_dhcp_option("1,NTP-Server,a,b").value, "a,b");
    EXPECT_EQ(parse_dhcp_option("1,bogus,v").code, AX_DHCP_OPTION_UNKNOWN);
    EXPECT_EQ(parse_dhcp_option("1,x," + std::string(300, 'v')).value.size(), 255u);
    EXPECT_EQ(ax::lan::dhcp_option_code("fqdn"), AX_DHCP_OPTION_FQDN);
    // An overlong name must not turn into a known one by being cut short.
    EXPECT_EQ(ax::lan::dhcp_option_code("classless-static-route" + std::string(40, 'x')),
              AX_DHCP_OPTION_UNKNOWN);

    EXPECT_TRUE(ax::lan::neighbour_reachable("10.0.0.2 dev br0 lladdr aa:bb REACHABLE\n", "aa:bb"));
    // The state has to stand on the line of the address itself; REACHABLE on the next line belongs
    // to aa:cc.
    EXPECT_FALSE(ax::lan::neighbour_reachable("10.0.0.2 dev br0 lladdr aa:bb STALE\naa:cc REACHABLE\n", "aa:bb"));
    // An empty address is found in any text, so it has to be refused explicitly or it would match
    // the first reachable line.
    EXPECT_FALSE(ax::lan::neighbour_reachable("10.0.0.2 dev br0 lladdr aa:bb REACHABLE\n", ""));
}

}  // namespace
