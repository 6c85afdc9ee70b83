// The LAN side of the simulated router: its hosts as the library merges them from the reports, the
// neighbour table and its probes, Wake-on-LAN, and the LAN and DHCP settings applied to the hosts.
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sim_router.hpp"

namespace axtest {
namespace {

// Lower case matters here: find() compares the text exactly, and the library lists addresses in
// lower case.
constexpr const char *kNas = "00:1e:06:31:4a:10";      // wired, port 1
constexpr const char *kPrinter = "b8:27:eb:5d:02:30";  // wired, port 3

// A final newline adds no empty line, and empty text gives an empty vector, so a loop over the
// result then runs zero times.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class SimLan : public SimRouter {
protected:
    // The checks in here must be EXPECT, because ASSERT returns without a value and cannot be used
    // in a function that returns one.
    std::vector<LANHost> hosts() {
        uint32_t count = 0;
        LANHost *raw = nullptr;
        EXPECT_EQ(Ax_GetLANHosts(ctx, &count, &raw), AX_OK);
        // The library hands over an array that the caller must release with free. Holding it here
        // releases it even if copying into the vector throws, and a null array is harmless because
        // free accepts null.
        std::unique_ptr<LANHost, decltype(&std::free)> held(raw, &std::free);
        return raw == nullptr ? std::vector<LANHost>{} : std::vector<LANHost>(raw, raw + count);
    }
    // The result points into the list passed in, so that list must outlive it and must not be
    // reassigned while the pointer is in use; find(hosts(), mac) would leave it dangling. An
    // address that is not listed gives nullptr.
    const LANHost *find(const std::vector<LANHost> &list, const std::string &mac) {
        for (const LANHost &host : list)
            if (mac == host.mac_address) return &host;
        return nullptr;
    }
    // A tool's exit status, its output discarded.
    int exit_status(const std::string &tool, const std::string &args) {
        // The quotes keep a directory with spaces in one piece, while args stays unquoted so that
        // the shell splits it into words. WEXITSTATUS means something only after a normal exit, so
        // other endings give -1. A tool that cannot be found gives the shell's 127. Neither value
        // is expected by a test here.
        const int status = std::system(("'" + dir + "/bin/" + tool + "' " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SimLan, TheScenariosHostsAreListedWithTheirLeases) {
    const auto list = hosts();
    ASSERT_EQ(list.size(), 6u);
    for (const LANHost &host : list) {
        // The simulator's state is keyed by the address with dashes for colons: 00:1e:06:31:4a:10
        // is found under hosts/00-1e-06-31-4a-10.
        const std::string key = [&] {
            std::string k = host.mac_address;
            for (char &c : k)
                if (c == ':') c = '-';
            return k;
        }();
        SCOPED_TRACE(host.mac_address);
        EXPECT_EQ(host.host_name, state("hosts/" + key + "/name"));
        EXPECT_EQ(host.ip_address, state("hosts/" + key + "/ip"));
        // A DHCP client identifier starts with the hardware type, 01 for Ethernet, followed by the
        // address.
        EXPECT_EQ(host.client_id, "01:" + std::string(host.mac_address));
        EXPECT_EQ(host.address_source, AX_HOST_SOURCE_DHCP);
        // The remaining time counts down while the test runs, so it is held to a range, above zero
        // and up to one day of 86400 seconds.
        EXPECT_GT(host.lease_time_remaining, 0);
        EXPECT_LE(host.lease_time_remaining, 86400);
        EXPECT_EQ(host.reachable, 1);
        EXPECT_STREQ(host.interface_name, "br0");
        // The id is the address without its colons, so 00:1e:06:31:4a:10 becomes dev-001e06314a10.
        EXPECT_EQ(std::string(host.device_id), "dev-" + std::regex_replace(host.mac_address, std::regex(":"), ""));
        EXPECT_STREQ(host.device_role, "client");
        EXPECT_STREQ(host.vendor_class_id, "unknown");
        // Whether a wireless host is a station of a radio is for wlanconfig to say.
        EXPECT_EQ(host.interface_type, state("hosts/" + key + "/link") == "wired" ? AX_HOST_INTERFACE_WIRED
                                                                                  : AX_HOST_INTERFACE_WIRELESS);
    }
}

TEST_F(SimLan, ReportsHaveTheirLayouts) {
    const std::string mac = "[0-9a-f]{2}(:[0-9a-f]{2}){5}", ip = "[0-9]+(\\.[0-9]+){3}";
    // headings is the number of leading lines that row does not describe. row has to match a whole
    // line, so an extra or missing field fails.
    struct Report {
        std::string path;
        std::size_t headings;
        std::string row;
    } const reports[] = {
        {"/tmp/dnsmasq.leases", 0, "[0-9]+ " + mac + " " + ip + " [^ ]+ 01:" + mac},
        {"/tmp/detected_hosts", 0, "br0 " + mac + " " + ip + " [^ ]+"},
        {"/tmp/cache_show_devices", 2, "([^; ]+;)([^;]+;){10}"},
        {"/tmp/output_eth", 2, mac + " lan[1-4] [0-9]+ master"},
        {"/tmp/output_eth_report", 2, mac + " lan[1-4] [0-9]+ master"},
        {"/tmp/ManageDevs.list", 0, "[^=]+==(wired|wifi)==" + ip + "==[a-z0-9]+==" + mac + "==fe80::[0-9a-f:]+"},
    };
    for (const Report &report : reports) {
        const auto lines = lines_of(router_file(report.path));
        SCOPED_TRACE(report.path);
        // At least one row must follow the headings, or the loop below would pass without having
        // matched anything.
        ASSERT_GT(lines.size(), report.headings);
        for (std::size_t i = report.headings; i < lines.size(); ++i)
            EXPECT_TRUE(std::regex_match(lines[i], std::regex(report.row))) << lines[i];
    }
    for (const std::string &line : lines_of(tool_output("ip", "neigh")))
        EXPECT_TRUE(std::regex_match(line, std::regex(ip + " dev br0 lladdr " + mac + " REACHABLE"))) << line;
    // The report tools print what the reports hold.
    EXPECT_EQ(tool_output("show_devices").substr(0, 40), router_file("/tmp/cache_show_devices").substr(0, 40));
    EXPECT_EQ(tool_output("eth_report"), router_file("/tmp/output_eth"));
}

TEST_F(SimLan, ScenarioHostsComeAndGo) {
    // One host is added and one removed, so the count stays at 6 and only the two lookups tell the
    // new list from the old. The last argument, 4, is the port, seen as lan4 in the Ethernet
    // report.
    scenario("host add 02:00:00:00:00:99 192.168.1.99 guest-laptop wired 4\nhost remove " + std::string(kPrinter) +
             "\n");
    auto list = hosts();
    ASSERT_EQ(list.size(), 6u);
    ASSERT_NE(find(list, "02:00:00:00:00:99"), nullptr);
    EXPECT_STREQ(find(list, "02:00:00:00:00:99")->host_name, "guest-laptop");
    EXPECT_EQ(find(list, kPrinter), nullptr);
    EXPECT_NE(router_file("/tmp/output_eth").find("02:00:00:00:00:99 lan4"), std::string::npos);
    uint32_t count = 0;
    AxManagedDevice *devices = nullptr;
    ASSERT_EQ(Ax_GetManageDevs(&devices, &count), AX_OK);
    // Only the count is of interest, so the array, which the caller owns, is released at once. The
    // call takes the array before the count, the reverse of Ax_GetLANHosts.
    std::free(devices);
    EXPECT_EQ(count, 6u);
}

TEST_F(SimLan, HostsWithoutALeaseOrAName) {
    // One keeps an address of its own, one sends no name, one is switched off.
    scenario(std::string("lanhost ") + kNas + " unleased\nlanhost " + kPrinter + " anonymous\n" +
             "lanhost 3c:7c:3f:a2:11:20 off\n");
    // Each host lacks something different. Without a lease, the source is the detection and the
    // client id "unknown". Without a name, the lease still exists but has "*" as its client id. A
    // host that is off stays listed through its lease, but is unreachable and has no device id.
    const auto list = hosts();
    ASSERT_NE(find(list, kNas), nullptr);
    EXPECT_EQ(find(list, kNas)->address_source, AX_HOST_SOURCE_DETECTED);
    EXPECT_STREQ(find(list, kNas)->client_id, "unknown");
    ASSERT_NE(find(list, kPrinter), nullptr);
    EXPECT_STREQ(find(list, kPrinter)->host_name, "printer");  // from the detected hosts
    EXPECT_STREQ(find(list, kPrinter)->client_id, "*");
    ASSERT_NE(find(list, "3c:7c:3f:a2:11:20"), nullptr);  // its lease still runs
    EXPECT_EQ(find(list, "3c:7c:3f:a2:11:20")->reachable, 0);
    EXPECT_STREQ(find(list, "3c:7c:3f:a2:11:20")->device_id, "");
    // The failed entry has no lladdr, and two spaces stand between br0 and FAILED; the search
    // needs both.
    EXPECT_NE(tool_output("ip", "neigh").find("192.168.1.11 dev br0  FAILED"), std::string::npos);
}

TEST_F(SimLan, WakeOnLANWakesAHostThatIsOff) {
    scenario(std::string("lanhost ") + kNas + " off\n");
    // The host must be missing first, so that finding it in the same report later can be put down
    // to the wake-up.
    EXPECT_EQ(router_file("/tmp/detected_hosts").find(kNas), std::string::npos);
    // The address is given in upper case while the state key and the reports use lower case, so
    // this also covers the change of case.
    ASSERT_EQ(Ax_WakeOnLAN(ctx, "00:1E:06:31:4A:10"), AX_OK);
    EXPECT_EQ(state("hosts/00-1e-06-31-4a-10/power"), "on");
    EXPECT_NE(router_file("/tmp/detected_hosts").find(kNas), std::string::npos);
    const auto list = hosts();
    ASSERT_NE(find(list, kNas), nullptr);
    EXPECT_EQ(find(list, kNas)->reachable, 1);
}

TEST_F(SimLan, NeighbourTableFlushedAndProbed) {
    ASSERT_EQ(Ax_ClearArpTable(), AX_OK);
    // Starting from an empty table is what makes the single line expected after the probe
    // meaningful.
    EXPECT_EQ(tool_output("ip", "neigh"), "");
    // A host that is on answers a probe and is back in the table; no host answers for a free address.
    const std::string reply = tool_output("arping", "-I br0 -c 1 -w 1 192.168.1.12");
    EXPECT_NE(reply.find("Unicast reply from 192.168.1.12 [B8:27:EB:5D:02:30]"), std::string::npos) << reply;
    // With a device selected, the entries leave out "dev br0", unlike those of the plain listing.
    // The whole output is compared, so it also shows that only the probed host came back.
    EXPECT_EQ(tool_output("ip", "neigh show dev br0"), "192.168.1.12 lladdr b8:27:eb:5d:02:30 REACHABLE\n");
    EXPECT_EQ(exit_status("arping", "-I br0 -c 1 -w 1 192.168.1.99"), 1);
    scenario(std::string("lanhost ") + kPrinter + " stale\n");
    EXPECT_NE(tool_output("ip", "neigh").find("192.168.1.12 dev br0 lladdr b8:27:eb:5d:02:30 STALE"),
              std::string::npos);
}

TEST_F(SimLan, ToolsRefuseWhatTheRealOnesRefuse) {
    // The statuses differ by tool and by mistake: ip gives 255 for an unknown command or a flush
    // without a selector, but 1 for an address it cannot read, and arping gives 2.
    struct Case {
        const char *tool, *args;
        int status;
    } const cases[] = {
        {"ip", "neigh frobnicate", 255},
        {"ip", "neigh flush", 255},
        {"ip", "neigh show 192.168.1.999x", 1},
        {"arping", "-I eth9 -c 1 192.168.1.10", 2},
        {"arping", "-c x 192.168.1.10", 2},
        {"ether-wake", "not-a-mac", 1},
        {"ether-wake", "-i eth9 00:1e:06:31:4a:10", 1},
        {"eth_report", "extra", 64},
    };
    for (const Case &c : cases) EXPECT_EQ(exit_status(c.tool, c.args), c.status) << c.tool << " " << c.args;
}

TEST_F(SimLan, LanAndDhcpSettingsReachTheHosts) {
    ASSERT_EQ(Ax_SetLANIPAddress(ctx, "192.168.7.1"), AX_OK);
    ASSERT_EQ(Ax_SetDHCPLeaseTime(ctx, "1h"), AX_OK);
    ASSERT_EQ(Ax_SetDHCPStaticHostCount(ctx, 1), AX_OK);
    ASSERT_EQ(Ax_SetDHCPStaticHost(ctx, 1, "00:1E:06:31:4A:10", "192.168.7.99", "nas"), AX_OK);
    applied();
    auto list = hosts();
    ASSERT_EQ(list.size(), 6u);
    for (const LANHost &host : list) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(std::string(host.ip_address).rfind("192.168.7.", 0), 0u) << host.ip_address;
        // One hour is 3600 seconds, well below the day that the leases of a fresh router may run.
        EXPECT_LE(host.lease_time_remaining, 3600);
    }
    EXPECT_STREQ(find(list, kNas)->ip_address, "192.168.7.99");
    EXPECT_NE(tool_output("ip", "neigh").find("192.168.7.99 dev br0 lladdr 00:1e:06:31:4a:10"), std::string::npos);

    // Without the DHCP server the hosts are only detected.
    ASSERT_EQ(Ax_SetDHCPEnabled(ctx, 0), AX_OK);
    applied();
    EXPECT_EQ(router_file("/tmp/dnsmasq.leases"), "");
    // Assigning the new list invalidates pointers that find() took from the old one. All six hosts
    // must remain although the lease file is empty, since detection alone now supplies them.
    list = hosts();
    ASSERT_EQ(list.size(), 6u);
    for (const LANHost &host : list) EXPECT_EQ(host.address_source, AX_HOST_SOURCE_DETECTED);
}

TEST_F(SimLan, FrontendOfAWiredHostIsThisRouter) {
    // The call is given no buffer sizes, so both arrays must be large enough for whatever it
    // writes.
    char name[256], id[256];
    ASSERT_EQ(Ax_FindFrontendHostnameAndID(kNas, name, id), AX_OK);
    EXPECT_STREQ(name, "master");
    // The id is "node-" and twelve hex digits, of which the first six are the OUI C4411E that the
    // model getters report.
    EXPECT_STREQ(id, "node-c4411e7a5200");
}

}  // namespace
}  // namespace axtest
