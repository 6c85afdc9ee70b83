/*
 * Checks the bridge, VLAN and link calls of axmor.h against fake command-line tools and a
 * /sys/class/net tree that the tests write themselves. The fixture installs fakes that record
 * their arguments; a test then sets a tool's output or some kernel files, makes the call, and
 * compares the result code, the out value and the recorded arguments. Order matters inside a test,
 * because recorded calls add up and a tool faked again answers differently from then on.
 */
#include <functional>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/fixture.hpp"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// Gives each test fakes for four tools these calls start. ls is not among them, so tests of
// Ax_IsLinkExisted that need a particular listing fake it on their own.
class Bridging : public axtest::Env {
protected:
    // The base set-up comes first because it prepares the environment the fakes go into. A fake
    // given no more than a name prints nothing and exits with 0, which the calls take as success.
    void SetUp() override {
        Env::SetUp();
        for (const char *tool : {"brctl", "vconfig", "ip", "ifconfig"}) fake_tool(tool);
    }

    // An interface under /sys/class/net with the kernel's type number (1 Ethernet, 772 loopback, 512 PPP).
    void interface(const std::string &name, const std::string &type) {
        write_file("/sys/class/net/" + name + "/type", type + "\n");
    }
};

// What busybox ifconfig prints on the router: the interfaces that are up, each block starting with its name.
const char *const kIfconfig =
    "br-lan    Link encap:Ethernet  HWaddr A4:91:B1:0C:22:E8  \n"
    "          inet addr:192.168.1.1  Bcast:192.168.1.255  Mask:255.255.255.0\n"
    "          inet6 addr: fe80::a691:b1ff:fe0c:22e8/64 Scope:Link\n"
    "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metric:1\n"
    "          RX packets:48211 errors:0 dropped:0 overruns:0 frame:0\n"
    "          TX packets:61027 errors:0 dropped:0 overruns:0 carrier:0\n"
    "          collisions:0 txqueuelen:1000 \n"
    "          RX bytes:5310233 (5.0 MiB)  TX bytes:71228901 (67.9 MiB)\n"
    "\n"
    "br10      Link encap:Ethernet  HWaddr A4:91:B1:0C:22:E9  \n"
    "          inet addr:192.168.10.1  Bcast:192.168.10.255  Mask:255.255.255.0\n"
    "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metric:1\n"
    "\n"
    "eth0:1    Link encap:Ethernet  HWaddr A4:91:B1:0C:22:EA  \n"
    "          inet addr:10.0.0.2  Bcast:10.0.0.255  Mask:255.255.255.0\n"
    "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metric:1\n"
    "\n"
    "lo        Link encap:Local Loopback  \n"
    "          inet addr:127.0.0.1  Mask:255.0.0.0\n"
    "          UP LOOPBACK RUNNING  MTU:65536  Metric:1\n";

// The same listing as net-tools 2.10 prints it.
const char *const kIfconfigNetTools =
    "br-guest: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500\n"
    "        inet 192.168.33.1  netmask 255.255.255.0  broadcast 192.168.33.255\n"
    "        ether a4:91:b1:0c:22:eb  txqueuelen 1000  (Ethernet)\n"
    "        RX packets 0  bytes 0 (0.0 B)\n"
    "\n"
    "wan0: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500\n"
    "        inet 203.0.113.9  netmask 255.255.255.0  broadcast 203.0.113.255\n";

// Every command run for its effect, with its argument vector.
TEST_F(Bridging, CommandsRunWithTheirArgumentsInOrder) {
    struct Case {
        const char *tool;
        std::function<int(PXCTX *)> call;
        std::vector<std::string> argv;
    };
    // On/off values are taken as zero or not zero: STP status 5 gives on, bridge status -1 and
    // link status 2 give up. The delete call prints the VLAN id as unsigned: 4294967295 gives
    // eth0.4294967295, where a signed conversion would give eth0.-1. Adding a VLAN passes the
    // parent and the id as two arguments, while deleting joins them with a dot.
    const Case cases[] = {
        {"brctl", [](PXCTX *c) { return Ax_AddBridging(c, "br-guest"); }, {"addbr", "br-guest"}},
        {"brctl", [](PXCTX *c) { return Ax_DeleteBridging(c, "br-guest"); }, {"delbr", "br-guest"}},
        {"brctl", [](PXCTX *c) { return Ax_AddBridgePort(c, "br-lan", "eth1"); }, {"addif", "br-lan", "eth1"}},
        {"brctl", [](PXCTX *c) { return Ax_DeleteBridgePort(c, "br-lan", "eth1"); }, {"delif", "br-lan", "eth1"}},
        {"brctl", [](PXCTX *c) { return Ax_SetBridgingSTPStatus(c, "br-lan", 5); }, {"stp", "br-lan", "on"}},
        {"brctl", [](PXCTX *c) { return Ax_SetBridgingSTPStatus(c, "br-lan", 0); }, {"stp", "br-lan", "off"}},
        {"ifconfig", [](PXCTX *c) { return Ax_SetBridgingStatus(c, "br-lan", -1); }, {"br-lan", "up"}},
        {"ifconfig", [](PXCTX *c) { return Ax_SetBridgingStatus(c, "br-lan", 0); }, {"br-lan", "down"}},
        {"ip", [](PXCTX *c) { return Ax_SetBridgingPortStatus(c, "eth1", 1); }, {"link", "set", "eth1", "up"}},
        {"ip", [](PXCTX *c) { return Ax_SetBridgingPortStatus(c, "eth1", 0); }, {"link", "set", "eth1", "down"}},
        {"ip", [](PXCTX *c) { return Ax_SetLinkStatus(c, 2, "ath0"); }, {"link", "set", "ath0", "up"}},
        {"ip", [](PXCTX *c) { return Ax_SetLinkStatus(c, 0, "ath0"); }, {"link", "set", "ath0", "down"}},
        {"vconfig", [](PXCTX *c) { return Ax_AddVlanInterface(c, "eth0", 100); }, {"add", "eth0", "100"}},
        {"vconfig", [](PXCTX *c) { return Ax_AddVlanPortInterface(c, "eth1", 4094); }, {"add", "eth1", "4094"}},
        {"vconfig", [](PXCTX *c) { return Ax_DeleteVlanInterface(c, "eth0", 100); }, {"rem", "eth0.100"}},
        {"vconfig", [](PXCTX *c) { return Ax_DeleteVlanInterface(c, "eth0", 4294967295u); }, {"rem", "eth0.4294967295"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool + (" " + c.argv[0]));
        // Several rows use the same tool and its record keeps growing, so a row is judged by the
        // growth: one new entry, and that entry its own.
        const std::size_t before = calls(c.tool).size();
        EXPECT_EQ(c.call(ctx), AX_OK);
        const Calls after = calls(c.tool);
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.back(), c.argv);
    }
}

// A tool run for its effect that fails, or cannot be started, is a failure of the call.
TEST_F(Bridging, AFailingToolIsASystemFailure) {
    // The two port calls are left out, because they judge brctl by what it prints and give
    // AX_ERR_INVALID for a message like the one below.
    const std::vector<std::function<int(PXCTX *)>> calls_of = {
        [](PXCTX *c) { return Ax_AddBridging(c, "br-guest"); },
        [](PXCTX *c) { return Ax_DeleteBridging(c, "br-guest"); },
        [](PXCTX *c) { return Ax_SetBridgingSTPStatus(c, "br-guest", 1); },
        [](PXCTX *c) { return Ax_SetBridgingStatus(c, "br-guest", 1); },
        [](PXCTX *c) { return Ax_SetBridgingPortStatus(c, "eth9", 1); },
        [](PXCTX *c) { return Ax_SetLinkStatus(c, 1, "eth9"); },
        [](PXCTX *c) { return Ax_AddVlanInterface(c, "eth9", 100); },
        [](PXCTX *c) { return Ax_AddVlanPortInterface(c, "eth9", 100); },
        [](PXCTX *c) { return Ax_DeleteVlanInterface(c, "eth9", 100); },
    };
    // The arguments of fake_tool are the name, standard output, exit status and standard error.
    // These tools explain themselves on standard error, yet the result is AX_ERR_SYSTEM
    // throughout, and vconfig's status 3 counts the same as a 1.
    fake_tool("brctl", "", 1, "bridge br-guest doesn't exist; can't delete it\n");
    fake_tool("ifconfig", "", 1, "ifconfig: SIOCGIFFLAGS: No such device\n");
    fake_tool("ip", "", 1, "Cannot find device \"eth9\"\n");
    fake_tool("vconfig", "", 3, "ERROR: trying to add VLAN #100 to IF -:eth9:-  error: No such device\n");
    for (std::size_t i = 0; i < calls_of.size(); ++i) EXPECT_EQ(calls_of[i](ctx), AX_ERR_SYSTEM) << "call " << i;

    // brctl and vconfig are no tools of this host: without the fakes they cannot be started
    std::remove((bin + "/brctl").c_str());
    std::remove((bin + "/vconfig").c_str());
    EXPECT_EQ(Ax_AddBridging(ctx, "br-guest"), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_SetBridgingSTPStatus(ctx, "br-guest", 0), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_AddVlanInterface(ctx, "eth0", 100), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_DeleteVlanInterface(ctx, "eth0", 100), AX_ERR_SYSTEM);
    // A brctl that cannot be started gives AX_ERR_INVALID from the port calls, unlike one that
    // starts and fails silently, which gives AX_ERR_SYSTEM in the next test.
    EXPECT_EQ(Ax_AddBridgePort(ctx, "br-lan", "eth1"), AX_ERR_INVALID);
    EXPECT_EQ(Ax_DeleteBridgePort(ctx, "br-lan", "eth1"), AX_ERR_INVALID);
}

// brctl says nothing when it changes a port: whatever it prints, on either output, is its error message.
TEST_F(Bridging, PortChangesFailOnAnythingBrctlPrints) {
    struct Case {
        const char *what, *out, *err;
        int exit_status, expected;
    };
    // Printed text is weighed before the exit status: "warning" with status 0 is AX_ERR_INVALID,
    // and so is an error with status 1. The status counts when both outputs are empty, where 0
    // gives AX_OK and 1 gives AX_ERR_SYSTEM. A message needs no line feed to be noticed.
    const Case cases[] = {
        {"silent success", "", "", 0, AX_OK},
        {"a port already in a bridge", "",
         "device eth1 is already a member of a bridge; can't enslave it to bridge br-lan.\n", 1, AX_ERR_INVALID},
        {"an error without a line feed", "", "can't delete eth1 from br-lan: Invalid argument", 1, AX_ERR_INVALID},
        {"a message on standard output", "interface eth1 does not exist!\n", "", 1, AX_ERR_INVALID},
        {"a message with success", "", "warning\n", 0, AX_ERR_INVALID},
        {"a silent failure", "", "", 1, AX_ERR_SYSTEM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake_tool("brctl", c.out, c.exit_status, c.err);
        EXPECT_EQ(Ax_AddBridgePort(ctx, "br-lan", "eth1"), c.expected);
        EXPECT_EQ(Ax_DeleteBridgePort(ctx, "br-lan", "eth1"), c.expected);
    }
}

// Names reach the tools as arguments of their own: shell syntax in them is text.
TEST_F(Bridging, ShellSyntaxInNamesIsNeverRun) {
    // These names pass the name check, since none has a slash and the longest has 12 characters,
    // so they do get as far as the tools. A shell would split them at ; | & and > and run what
    // stands in $( ) or backquotes.
    const std::string bridge = "br;touch pwn", port = "$(reboot)|x&", iface = "`id`>out";
    fake_tool("brctl");
    EXPECT_EQ(Ax_AddBridging(ctx, bridge.c_str()), AX_OK);
    EXPECT_EQ(Ax_AddBridgePort(ctx, bridge.c_str(), port.c_str()), AX_OK);
    EXPECT_EQ(Ax_SetBridgingSTPStatus(ctx, bridge.c_str(), 1), AX_OK);
    // Comparing the whole record shows that each name arrived as a single argument, the space in
    // "br;touch pwn" included, and that brctl was started three times and no more.
    EXPECT_EQ(calls("brctl"), (Calls{{"addbr", bridge}, {"addif", bridge, port}, {"stp", bridge, "on"}}));
    EXPECT_EQ(Ax_SetLinkStatus(ctx, 1, iface.c_str()), AX_OK);
    EXPECT_EQ(Ax_SetBridgingStatus(ctx, iface.c_str(), 0), AX_OK);
    EXPECT_EQ(Ax_DeleteVlanInterface(ctx, iface.c_str(), 7), AX_OK);
    EXPECT_EQ(calls("ip"), (Calls{{"link", "set", iface, "up"}}));
    EXPECT_EQ(calls("ifconfig"), (Calls{{iface, "down"}}));
    EXPECT_EQ(calls("vconfig"), (Calls{{"rem", iface + ".7"}}));
    int32_t up = 1;
    fake_tool("ifconfig", kIfconfig);
    EXPECT_EQ(Ax_GetBridgeStatus(ctx, &up, "br;touch pwn"), AX_OK);
    EXPECT_EQ(up, 0);
    EXPECT_FALSE(exists("/pwn"));
}

// Every function refuses a missing name with 7 and one that is no interface name (it would lead a path out
// of its folder, or is longer than 15 characters) with 11, before any tool runs or file opens;
// Ax_SetBridgingPortStatus gives 11 for both.
TEST_F(Bridging, NamesThatCannotBeInterfacesAreRefusedFirst) {
    using Call = std::function<int(PXCTX *, const char *)>;
    int32_t number = 5;
    bool flag = true;
    char buf[16] = "untouched";
    // Calls with two names appear twice, with the tested name in one place and a valid one in the
    // other, so the refusal has to come from the tested name. The position in this list is the
    // call number in the trace.
    const Call calls_of[] = {
        [](PXCTX *c, const char *n) { return Ax_AddBridging(c, n); },
        [](PXCTX *c, const char *n) { return Ax_DeleteBridging(c, n); },
        [](PXCTX *c, const char *n) { return Ax_AddBridgePort(c, n, "eth1"); },
        [](PXCTX *c, const char *n) { return Ax_AddBridgePort(c, "br-lan", n); },
        [](PXCTX *c, const char *n) { return Ax_DeleteBridgePort(c, n, "eth1"); },
        [](PXCTX *c, const char *n) { return Ax_DeleteBridgePort(c, "br-lan", n); },
        [](PXCTX *c, const char *n) { return Ax_SetBridgingSTPStatus(c, n, 1); },
        [&](PXCTX *c, const char *n) { return Ax_GetBridgeSTPStatus(c, &number, n); },
        [](PXCTX *c, const char *n) { return Ax_SetBridgingStatus(c, n, 1); },
        [&](PXCTX *c, const char *n) { return Ax_GetBridgeStatus(c, &number, n); },
        [](PXCTX *c, const char *n) { return Ax_SetBridgePortIngressFiltering(c, 1, n); },
        [&](PXCTX *c, const char *n) { return Ax_GetBridgePortIngressFiltering(c, &number, n); },
        [](PXCTX *c, const char *n) { return Ax_SetBridgePortUserPriority(c, n, "eth1", 4); },
        [](PXCTX *c, const char *n) { return Ax_SetBridgePortUserPriority(c, "br-lan", n, 4); },
        [&](PXCTX *c, const char *n) { return Ax_GetBridgePortUserPriority(c, &number, n, "eth1"); },
        [&](PXCTX *c, const char *n) { return Ax_GetBridgePortUserPriority(c, &number, "br-lan", n); },
        [&](PXCTX *c, const char *n) { return Ax_GetBridgePortState(c, &number, n, "eth1"); },
        [&](PXCTX *c, const char *n) { return Ax_GetBridgePortState(c, &number, "br-lan", n); },
        [&](PXCTX *c, const char *n) { return Ax_GetBridgePortStatus(c, buf, sizeof buf, n); },
        [](PXCTX *c, const char *n) { return Ax_AddVlanInterface(c, n, 100); },
        [](PXCTX *c, const char *n) { return Ax_AddVlanPortInterface(c, n, 100); },
        [](PXCTX *c, const char *n) { return Ax_DeleteVlanInterface(c, n, 100); },
        [](PXCTX *c, const char *n) { return Ax_SetLinkStatus(c, 1, n); },
        [&](PXCTX *c, const char *n) { return Ax_GetInterfaceStatus(c, buf, sizeof buf, n); },
        [&](PXCTX *c, const char *n) { return Ax_IsLinkExisted(c, &flag, n); },
        [&](PXCTX *c, const char *n) { return Ax_GetLinkIfMacAddr(c, buf, sizeof buf, n); },
    };
    // Files a name that leaves its folder would reach.
    write_file("/sys/class/net/bridge/vlan_filtering", "0\n");
    // With the name "." the path /sys/class/net/./operstate is this very file. A getter that
    // opened it before checking the name would succeed and put "up" into buf.
    write_file("/sys/class/net/operstate", "up\n");
    write_file("/sys/class/net/address", "a4:91:b1:0c:22:e8\n");
    write_file("/sys/class/net/br-lan/brif/priority", "32\n");
    // sixteen-chars-xx has 16 characters, one more than Linux allows for an interface name, whose
    // 16 bytes include the terminating zero.
    const struct {
        const char *name;
        int refusal;
    } names[] = {{nullptr, AX_ERR_BAD_NAME}, {"", AX_ERR_BAD_NAME}, {".", AX_ERR_INVALID}, {"..", AX_ERR_INVALID},
                 {"../..", AX_ERR_INVALID}, {"br/lan", AX_ERR_INVALID}, {"/", AX_ERR_INVALID},
                 {"sixteen-chars-xx", AX_ERR_INVALID}};
    for (const auto &name : names) {
        for (std::size_t i = 0; i < std::size(calls_of); ++i) {
            SCOPED_TRACE(std::string(name.name ? name.name : "(null)") + ", call " + std::to_string(i));
            EXPECT_EQ(calls_of[i](ctx, name.name), name.refusal);
        }
        EXPECT_EQ(Ax_SetBridgingPortStatus(ctx, name.name, 1), AX_ERR_INVALID);
    }
    // The out values were shared by the getters above and are compared once after the loop, so a
    // single write by one of the refused calls shows here.
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(flag);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(read_file("/sys/class/net/bridge/vlan_filtering"), "0\n");
    EXPECT_EQ(read_file("/sys/class/net/br-lan/brif/priority"), "32\n");
    // Has to come before the accepted name below, which does run brctl and adds to its record.
    for (const char *tool : {"brctl", "vconfig", "ip", "ifconfig"}) EXPECT_EQ(calls(tool), Calls{}) << tool;

    // the longest interface name is taken
    EXPECT_EQ(Ax_AddBridging(ctx, "fifteen-chars-x"), AX_OK);
}

// The names passed here are valid, so each refusal comes from the null context or the out value.
// Ax_SetBridgingPortStatus again answers with AX_ERR_INVALID where the others give
// AX_ERR_BAD_NAME.
TEST_F(Bridging, NullContextsAndOutValuesAreRefused) {
    int32_t number = 0;
    bool flag = false;
    char buf[8];
    EXPECT_EQ(Ax_AddBridging(nullptr, "br0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_DeleteBridging(nullptr, "br0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_AddBridgePort(nullptr, "br0", "eth1"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_SetBridgingSTPStatus(nullptr, "br0", 1), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_SetBridgingStatus(nullptr, "br0", 1), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_SetBridgePortIngressFiltering(nullptr, 1, "br0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_SetBridgePortUserPriority(nullptr, "br0", "eth1", 1), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_SetBridgingPortStatus(nullptr, "eth1", 1), AX_ERR_INVALID);
    EXPECT_EQ(Ax_AddVlanInterface(nullptr, "eth0", 1), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_SetLinkStatus(nullptr, 1, "eth0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetInterfaceStatus(nullptr, buf, sizeof buf, "eth0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_IsLinkExisted(nullptr, &flag, "eth0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetBridgeSTPStatus(nullptr, &number, "br0"), AX_ERR_BAD_NAME);

    EXPECT_EQ(Ax_GetBridgeSTPStatus(ctx, nullptr, "br0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetBridgeStatus(ctx, nullptr, "br0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetBridgePortIngressFiltering(ctx, nullptr, "br0"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetBridgePortUserPriority(ctx, nullptr, "br0", "eth1"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_GetBridgePortState(ctx, nullptr, "br0", "eth1"), AX_ERR_BAD_NAME);
    EXPECT_EQ(Ax_IsLinkExisted(ctx, nullptr, "eth0"), AX_ERR_BAD_NAME);
    // These three share one signature, which lets their addresses stand in one list. A length of 0
    // is refused like a null buffer, since it leaves no room even for the terminating zero.
    for (auto get : {Ax_GetBridgePortStatus, Ax_GetInterfaceStatus, Ax_GetLinkIfMacAddr}) {
        EXPECT_EQ(get(ctx, nullptr, 8, "eth0"), AX_ERR_BAD_NAME);
        EXPECT_EQ(get(ctx, buf, 0, "eth0"), AX_ERR_BAD_NAME);
    }
    for (const char *tool : {"brctl", "vconfig", "ip", "ifconfig"}) EXPECT_EQ(calls(tool), Calls{}) << tool;
}

// A bridge is up when ifconfig lists an interface of exactly its name: "br1" is not up because "br10" is.
TEST_F(Bridging, ABridgeIsUpWhenIfconfigListsItsName) {
    struct Case {
        const char *listing, *bridge;
        int32_t up;
    };
    const Case cases[] = {
        {kIfconfig, "br-lan", 1},  {kIfconfig, "br10", 1},         {kIfconfig, "br1", 0},
        {kIfconfig, "br", 0},      {kIfconfig, "eth0", 0},         {kIfconfig, "eth0:1", 1},
        {kIfconfig, "Link", 0},    {kIfconfig, "192.168.1.1", 0},  {kIfconfig, "br-guest", 0},
        {kIfconfigNetTools, "br-guest", 1}, {kIfconfigNetTools, "br-gues", 0}, {kIfconfigNetTools, "wan0", 1},
        {"", "br-lan", 0},
        {"br-lan    Link encap:Ethernet  HWaddr A4:91:B1:0C:22:E8", "br-lan", 1},  // no final line feed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bridge);
        fake_tool("ifconfig", c.listing);
        // 7 is neither answer, so both up and down have to be written by the call.
        int32_t up = 7;
        ASSERT_EQ(Ax_GetBridgeStatus(ctx, &up, c.bridge), AX_OK);
        EXPECT_EQ(up, c.up);
    }
    // ifconfig is run without arguments, which lists the interfaces that are up. With -a it would
    // list those that are down as well, and being listed would no longer mean being up.
    EXPECT_EQ(calls("ifconfig").back(), std::vector<std::string>{});

    // A failed ifconfig is not the same as an empty listing: the call fails and the out value
    // keeps its 7, rather than the bridge being reported as down.
    fake_tool("ifconfig", "", 1, "ifconfig: /proc/net/dev: No such file or directory\n");
    int32_t up = 7;
    EXPECT_EQ(Ax_GetBridgeStatus(ctx, &up, "br-lan"), AX_ERR_SYSTEM);
    EXPECT_EQ(up, 7);
}

// The readers stop when the tool has ended and its output is read, not when what it left running ends.
TEST_F(Bridging, ToolsThatLeaveAChildRunningDoNotHoldTheCall) {
    // The listing holds no single quote, so it can stand between single quotes in the script. A
    // child left behind may keep the tool's output open, and a reader waiting for end of file
    // would then wait for the child too.
    fake_tool_script("ifconfig", std::string("printf '%s' '") + kIfconfig + "'\n" + background_sleep());
    int32_t up = 0;
    ASSERT_EQ(Ax_GetBridgeStatus(ctx, &up, "br10"), AX_OK);
    EXPECT_EQ(up, 1);
    // The script ends with status 0, as the silent one below shows, so the printed text alone has
    // to cause the refusal.
    fake_tool_script("brctl", "echo \"can't add eth1 to bridge br-lan: Device or resource busy\" >&2\n" +
                                  background_sleep());
    EXPECT_EQ(Ax_AddBridgePort(ctx, "br-lan", "eth1"), AX_ERR_INVALID);
    fake_tool_script("brctl", background_sleep());
    EXPECT_EQ(Ax_DeleteBridgePort(ctx, "br-lan", "eth1"), AX_OK);
    interface("eth0", "1");
    // The doubled backslash leaves \n for the script, where printf turns it into line feeds, one
    // name on each line.
    fake_tool_script("ls", "printf 'eth0\\nlo\\n'\n" + background_sleep());
    bool exists = false;
    ASSERT_EQ(Ax_IsLinkExisted(ctx, &exists, "eth0"), AX_OK);
    EXPECT_TRUE(exists);
}

// Numbers of the kernel's bridge files: the first line as atoi reads it.
TEST_F(Bridging, BridgeFilesAreReadAsNumbers) {
    write_file("/sys/class/net/br-lan/bridge/stp_state", "1\n");
    write_file("/sys/class/net/br-lan/bridge/vlan_filtering", "0\n");
    write_file("/sys/class/net/br-lan/brif/eth1/priority", "32\n");
    write_file("/sys/class/net/br-lan/brif/eth1/state", "3\n");
    // ath0 covers the odd contents: an empty file reads as 0, and 48 without a line feed reads the
    // same as with one.
    write_file("/sys/class/net/br-lan/brif/ath0/state", "");
    write_file("/sys/class/net/br-lan/brif/ath0/priority", "48");  // no line feed
    int32_t value = -9;
    ASSERT_EQ(Ax_GetBridgeSTPStatus(ctx, &value, "br-lan"), AX_OK);
    EXPECT_EQ(value, AX_BRIDGE_STP_KERNEL);
    ASSERT_EQ(Ax_GetBridgePortIngressFiltering(ctx, &value, "br-lan"), AX_OK);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(Ax_GetBridgePortUserPriority(ctx, &value, "br-lan", "eth1"), AX_OK);
    EXPECT_EQ(value, 32);
    ASSERT_EQ(Ax_GetBridgePortState(ctx, &value, "br-lan", "eth1"), AX_OK);
    EXPECT_EQ(value, AX_BRIDGE_PORT_STATE_FORWARDING);
    ASSERT_EQ(Ax_GetBridgePortUserPriority(ctx, &value, "br-lan", "ath0"), AX_OK);
    EXPECT_EQ(value, 48);
    value = -9;
    ASSERT_EQ(Ax_GetBridgePortState(ctx, &value, "br-lan", "ath0"), AX_OK);
    EXPECT_EQ(value, 0);
}

// The states read through cat give 0 for a file cat cannot read; vlan_filtering gives 11 and the priority 12.
TEST_F(Bridging, MissingBridgeFiles) {
    // A missing state file is reported as 0 with AX_OK, so a caller cannot tell it from a bridge
    // or port whose file says 0.
    int32_t value = -9;
    ASSERT_EQ(Ax_GetBridgeSTPStatus(ctx, &value, "br-guest"), AX_OK);
    EXPECT_EQ(value, 0);
    value = -9;
    ASSERT_EQ(Ax_GetBridgePortState(ctx, &value, "br-guest", "eth1"), AX_OK);
    EXPECT_EQ(value, 0);
    // One mark serves both failing calls, since neither may write the out value.
    value = -9;
    EXPECT_EQ(Ax_GetBridgePortIngressFiltering(ctx, &value, "br-guest"), AX_ERR_INVALID);
    EXPECT_EQ(Ax_GetBridgePortUserPriority(ctx, &value, "br-guest", "eth1"), AX_ERR_SYSTEM);
    EXPECT_EQ(value, -9);
}

// Kernel attributes take a value in place: the file is written from its start and never created.
TEST_F(Bridging, BridgeFilesAreWrittenInPlace) {
    write_file("/sys/class/net/br-lan/bridge/vlan_filtering", "0\n");
    write_file("/sys/class/net/br-lan/brif/eth1/priority", "32\n");
    ASSERT_EQ(Ax_SetBridgePortIngressFiltering(ctx, 1, "br-lan"), AX_OK);
    // The old text is gone as a whole. Writing "1" over the start of "0\n" without emptying the
    // file would leave "1\n", and "-4" over "32\n" would leave "-4\n".
    EXPECT_EQ(read_file("/sys/class/net/br-lan/bridge/vlan_filtering"), "1");
    ASSERT_EQ(Ax_SetBridgePortUserPriority(ctx, "br-lan", "eth1", -4), AX_OK);
    EXPECT_EQ(read_file("/sys/class/net/br-lan/brif/eth1/priority"), "-4");

    // br-guest and port eth2 have no files in this test. Both setters give AX_ERR_INVALID then,
    // the priority one too, although its getter gives AX_ERR_SYSTEM for a missing file.
    EXPECT_EQ(Ax_SetBridgePortIngressFiltering(ctx, 1, "br-guest"), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetBridgePortUserPriority(ctx, "br-lan", "eth2", 4), AX_ERR_INVALID);
    EXPECT_FALSE(exists("/sys/class/net/br-guest/bridge/vlan_filtering"));
    EXPECT_FALSE(exists("/sys/class/net/br-lan/brif/eth2/priority"));
}

TEST_F(Bridging, OperationalStateIsTheKernelsWord) {
    write_file("/sys/class/net/eth1/operstate", "up\n");
    write_file("/sys/class/net/ath0/operstate", "lowerlayerdown\n");
    for (auto get : {Ax_GetBridgePortStatus, Ax_GetInterfaceStatus}) {
        char buf[16] = "untouched";
        ASSERT_EQ(get(ctx, buf, sizeof buf, "eth1"), AX_OK);
        EXPECT_STREQ(buf, "up");
        // 6 bytes hold 5 characters and the terminating zero, so "lowerlayerdown" becomes "lower"
        // and the call still succeeds.
        ASSERT_EQ(get(ctx, buf, 6, "ath0"), AX_OK);
        EXPECT_STREQ(buf, "lower");
        // eth9 has no file: the call succeeds with an empty text, and "lower" from the call before
        // must not remain.
        ASSERT_EQ(get(ctx, buf, sizeof buf, "eth9"), AX_OK);
        EXPECT_STREQ(buf, "");
    }
}

// Reads like the operational state: the line feed is dropped, a short buffer cuts the text without
// an error, and a missing file gives an empty one. With 9 bytes there is room for 8 characters,
// the first three pairs with their colons.
TEST_F(Bridging, MacAddressIsTheKernelsText) {
    write_file("/sys/class/net/br-lan/address", "a4:91:b1:0c:22:e8\n");
    char buf[32] = "untouched";
    ASSERT_EQ(Ax_GetLinkIfMacAddr(ctx, buf, sizeof buf, "br-lan"), AX_OK);
    EXPECT_STREQ(buf, "a4:91:b1:0c:22:e8");
    ASSERT_EQ(Ax_GetLinkIfMacAddr(ctx, buf, 9, "br-lan"), AX_OK);
    EXPECT_STREQ(buf, "a4:91:b1");
    ASSERT_EQ(Ax_GetLinkIfMacAddr(ctx, buf, sizeof buf, "eth9"), AX_OK);
    EXPECT_STREQ(buf, "");
}

// Only an existing Ethernet interface that is no VLAN interface counts; a bridge is Ethernet too.
TEST_F(Bridging, ALinkExistsWhenItIsListedAsEthernet) {
    // eth0.100 has the same type number as eth0, so its name is what marks it as a VLAN interface.
    // eth10 is present and eth1 is not, so a search that accepts part of a listed name would
    // wrongly find eth1, and eth as well.
    interface("eth0", "1");
    interface("eth0.100", "1");
    interface("br-lan", "1");
    interface("lo", "772");
    interface("ppp0", "512");
    interface("eth10", "1");
    write_file("/sys/class/net/ath0/operstate", "up\n");  // no type file
    const struct {
        const char *name;
        bool exists;
    } cases[] = {{"eth0", true}, {"br-lan", true}, {"eth10", true}, {"eth1", false}, {"eth0.100", false},
                 {"lo", false}, {"ppp0", false}, {"ath0", false}, {"eth", false}};
    for (const auto &c : cases) {
        // Starts as the opposite of the expected answer, so a call that writes nothing fails the
        // row.
        bool exists = !c.exists;
        ASSERT_EQ(Ax_IsLinkExisted(ctx, &exists, c.name), AX_OK) << c.name;
        EXPECT_EQ(exists, c.exists) << c.name;
    }
}

// Two conditions must hold: ls names the interface, and its type file says Ethernet. A faked ls
// lets the two disagree: eth0 is listed without a file, and eth1 later gets a file without being
// listed.
TEST_F(Bridging, ALinkListedByLsOnlyWithoutItsFolderDoesNotExist) {
    fake_tool("ls", "eth0\nbr-lan\n");
    interface("br-lan", "1");
    bool exists = true;
    ASSERT_EQ(Ax_IsLinkExisted(ctx, &exists, "eth0"), AX_OK);
    EXPECT_FALSE(exists);
    ASSERT_EQ(Ax_IsLinkExisted(ctx, &exists, "br-lan"), AX_OK);
    EXPECT_TRUE(exists);
    // -1 makes ls print one name on each line, the form the faked listing has too.
    EXPECT_EQ(calls("ls").back(), (std::vector<std::string>{"-1", path("/sys/class/net/")}));
    // an interface the listing does not name is not looked at
    interface("eth1", "1");
    ASSERT_EQ(Ax_IsLinkExisted(ctx, &exists, "eth1"), AX_OK);
    EXPECT_FALSE(exists);
}

}  // namespace
