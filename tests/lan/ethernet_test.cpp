/*
 * Runs the LAN ethernet accessors against fake linkstate and swconfig tools and compares both the
 * answers and the command lines the tools were given. Text goes in through fake_tool() or
 * fake_swconfig(), the accessor runs the tool and parses it, and calls() hands back the logged
 * arguments. A fake has to be in place before the query that needs it. The interface settings and
 * counters are fixed answers, so their tests set up no tool.
 */
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// What linkstate -l prints: one line per port that has a link.
const std::string kLinkedPorts =
    "port3: link up, speed 1000, full duplex\n"
    "port10: link up, speed 100, half duplex\n";

// Pasted between single quotes into shell scripts below, so a single quote in this text would end
// the shell string early.
const std::string kSwitchList = "Found: switch0 - mdio-bus.0\nFound: switch1 - 90000000.mdio\n";

class LanEthernet : public axtest::AccessorEnv {
protected:
    // The dev branch prints the same link line whatever switch or port is asked for, so a wrong
    // switch shows up in calls("swconfig") and not in the answer.
    void fake_swconfig(const std::string &link_output) {
        fake_tool_script("swconfig", "case \"$1\" in\n"
                                     "list) printf '%s' '" + kSwitchList + "' ;;\n"
                                     "dev) printf '%s' '" + link_output + "' ;;\n"
                                     "esac\n");
    }
    // Starting from 77 makes an accessor that returns AX_OK without writing its result visible as
    // a wrong mode.
    uint32_t duplex(int32_t port) {
        uint32_t mode = 77;
        EXPECT_EQ(Ax_GetLANEthernetInterfacePortDuplex(ctx, port, &mode), AX_OK);
        return mode;
    }
    uint32_t link(int32_t port) {
        uint32_t state = 77;
        EXPECT_EQ(Ax_GetLANEthernetInterfacePortStatus(ctx, port, &state), AX_OK);
        return state;
    }
};

TEST_F(LanEthernet, FixedAnswersForEachInterfaceAndRangeForOthers) {
    using Answer = std::function<int(PXCTX *, int, uint32_t *)>;
    // Adapts a bool getter to the uint32_t signature of the table. A null out is passed on as null
    // so that the getter's own argument check is reached, and out is written on AX_OK alone so
    // that 77 survives a refusal.
    auto flag = [](int (*get)(PXCTX *, int, bool *)) {
        return [get](PXCTX *c, int i, uint32_t *out) {
            bool value = false;
            const int rc = get(c, i, out != nullptr ? &value : nullptr);
            if (rc == AX_OK) *out = value;
            return rc;
        };
    };
    const struct {
        const char *function;
        Answer get;
        uint32_t value;
    } rows[] = {
        {"Enabled", flag(Ax_GetLANEthernetInterfaceEnabled), 1},
        {"MACAddressControlEnabled", flag(Ax_GetLANEthernetMACAddressControlEnabled), 0},
        {"PortSpeed", Ax_GetLANEthernetInterfacePortSpeed, AX_LAN_ETH_BIT_RATE},
        {"PacketsReceived", Ax_GetLANEthernetInterfacePacketsReceived, 0},
        {"PacketsSent", Ax_GetLANEthernetInterfacePacketsSent, 0},
        {"BytesReceived", Ax_GetLANEthernetInterfaceBytesReceived, 0},
        {"BytesSent", Ax_GetLANEthernetInterfaceBytesSent, 0},
    };
    for (const auto &row : rows) {
        for (int i = 0; i < 4; ++i) {
            uint32_t value = 77;
            EXPECT_EQ(row.get(ctx, i, &value), AX_OK) << row.function << " " << i;
            EXPECT_EQ(value, row.value) << row.function << " " << i;
        }
        // The valid indexes are 0 to 3: -1 and 4 are the nearest values outside, 2147483647 the
        // largest int. A refused index must leave the result at 77.
        for (int i : {-1, 4, 2147483647}) {
            uint32_t value = 77;
            EXPECT_EQ(row.get(ctx, i, &value), AX_ERR_RANGE) << row.function << " " << i;
            EXPECT_EQ(value, 77u) << row.function;
        }
        EXPECT_EQ(row.get(ctx, 0, nullptr), AX_ERR_NULL_ARG) << row.function;
    }
    uint32_t count = 0;
    ASSERT_EQ(Ax_GetLANEthernetInterfaceCount(ctx, &count), AX_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(Ax_GetLANEthernetInterfaceCount(ctx, nullptr), AX_ERR_NULL_ARG);
}

// Indexes count from 0 but names from 1: index 0 is "br0:1" and index 3 is "br0:4". Looking a name
// up must give back the index, not the number in the name.
TEST_F(LanEthernet, InterfaceNamesAndTheirNumbers) {
    char name[16];
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Ax_GetLANEthernetInterfaceName(ctx, i, name, sizeof name), AX_OK);
        EXPECT_EQ(name, "br0:" + std::to_string(i + 1));
        uint32_t number = 77;
        ASSERT_EQ(Ax_GetLANEthernetInterfacePortByName(ctx, &number, name), AX_OK);
        EXPECT_EQ(number, static_cast<uint32_t>(i));
    }
    // Four bytes hold three characters and the terminator, so "br0:1" is cut to "br0" and the call
    // still succeeds.
    char cut[4];
    ASSERT_EQ(Ax_GetLANEthernetInterfaceName(ctx, 0, cut, sizeof cut), AX_OK);
    EXPECT_STREQ(cut, "br0");
    std::snprintf(name, sizeof name, "untouched");
    EXPECT_EQ(Ax_GetLANEthernetInterfaceName(ctx, 4, name, sizeof name), AX_ERR_RANGE);
    EXPECT_EQ(Ax_GetLANEthernetInterfaceName(ctx, -1, name, sizeof name), AX_ERR_RANGE);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(Ax_GetLANEthernetInterfaceName(ctx, 0, nullptr, 16), AX_ERR_NULL_ARG);

    // Near misses, which force a match of the whole name: "br0:10" begins with "br0:1", and "br0:1
    // " has a trailing blank.
    for (const char *other : {"br0:5", "br0:0", "br0:", "br0:1 ", "br0:10", "", "br1:1"}) {
        uint32_t number = 77;
        EXPECT_EQ(Ax_GetLANEthernetInterfacePortByName(ctx, &number, other), AX_ERR_NO_MATCH) << other;
        EXPECT_EQ(number, 77u) << other;
    }
    uint32_t number = 77;
    EXPECT_EQ(Ax_GetLANEthernetInterfacePortByName(ctx, nullptr, "br0:1"), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetLANEthernetInterfacePortByName(ctx, &number, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(LanEthernet, LinkStateIsWhetherLinkstateListsThePort) {
    fake_tool("linkstate", kLinkedPorts);
    EXPECT_EQ(link(3), AX_LAN_ETH_LINK_UP);
    EXPECT_EQ(link(10), AX_LAN_ETH_LINK_UP);
    EXPECT_EQ(link(1), AX_LAN_ETH_LINK_DOWN);  // "port10" is no line of port 1
    EXPECT_EQ(link(4), AX_LAN_ETH_LINK_DOWN);
    // Four queries give four runs, so no earlier output is reused.
    EXPECT_EQ(calls("linkstate"), (Calls{{"-l"}, {"-l"}, {"-l"}, {"-l"}}));

    fake_tool("linkstate", "port1");  // no final line feed
    EXPECT_EQ(link(1), AX_LAN_ETH_LINK_UP);
    // A failing tool reads as link down and not as an error of the accessor.
    fake_tool("linkstate", "", 1, "linkstate: cannot open switch\n");
    EXPECT_EQ(link(3), AX_LAN_ETH_LINK_DOWN);
    // PATH is narrowed to the fake directory first, so that removing the fake cannot uncover a
    // real linkstate on the machine.
    setenv("PATH", bin.c_str(), 1);
    std::remove((bin + "/linkstate").c_str());
    EXPECT_EQ(link(3), AX_LAN_ETH_LINK_DOWN);
    EXPECT_EQ(Ax_GetLANEthernetInterfacePortStatus(ctx, 3, nullptr), AX_ERR_NULL_ARG);
}

// Half duplex is reported when the fourth word says so; other lines fall back to full. In "port:3
// link:up half-duplex" the word stands third, so the answer is full.
TEST_F(LanEthernet, DuplexIsTheFourthWordOfTheSwitchLink) {
    const struct {
        const char *line;
        uint32_t mode;
    } cases[] = {
        {"port:3 link:up speed:100baseT half-duplex auto\n", AX_LAN_ETH_DUPLEX_HALF},
        {"port:3 link:up speed:10baseT half-duplex", AX_LAN_ETH_DUPLEX_HALF},
        {"port:3 link:up speed:1000baseT full-duplex txflow rxflow auto\n", AX_LAN_ETH_DUPLEX_FULL},
        {"port:3 link:down\n", AX_LAN_ETH_DUPLEX_FULL},
        {"port:3 link:up half-duplex\n", AX_LAN_ETH_DUPLEX_FULL},
        {"", AX_LAN_ETH_DUPLEX_FULL},
    };
    for (const auto &c : cases) {
        fake_swconfig(c.line);
        EXPECT_EQ(duplex(3), c.mode) << c.line;
    }
    // Index 1 is the second run of the tool. It must be the port query, sent to switch1 with the
    // port number unchanged.
    EXPECT_EQ(calls("swconfig")[1], (std::vector<std::string>{"dev", "switch1", "port", "3", "get", "link"}));
    setenv("PATH", bin.c_str(), 1);
    std::remove((bin + "/swconfig").c_str());
    EXPECT_EQ(duplex(3), AX_LAN_ETH_DUPLEX_FULL);
    EXPECT_EQ(Ax_GetLANEthernetInterfacePortDuplex(ctx, 3, nullptr), AX_ERR_NULL_ARG);
}

// With this product name port 1 becomes port 2 of switch0, while port 4 stays port 4 of switch1.
// The log holds just the two dev runs, so the switch list is not asked for here.
TEST_F(LanEthernet, OnTheTwoSwitchModelPortOneIsPortTwoOfTheFirstSwitch) {
    write_file("/etc/product", "gorse\n");
    fake_swconfig("port:2 link:up speed:100baseT half-duplex auto\n");
    EXPECT_EQ(duplex(1), AX_LAN_ETH_DUPLEX_HALF);
    EXPECT_EQ(duplex(4), AX_LAN_ETH_DUPLEX_HALF);
    EXPECT_EQ(calls("swconfig"),
              (Calls{{"dev", "switch0", "port", "2", "get", "link"}, {"dev", "switch1", "port", "4", "get", "link"}}));
}

// Both scripts print their answer and then start a background process. The accessors must return
// the printed answer without waiting for that process to end.
TEST_F(LanEthernet, SwitchReadsDoNotWaitForWhatTheToolLeavesRunning) {
    fake_tool_script("linkstate", "printf '%s' '" + kLinkedPorts + "'\n" + background_sleep());
    fake_tool_script("swconfig", "case \"$1\" in list) printf '%s' '" + kSwitchList + "' ;;\n"
                                 "*) echo 'port:3 link:up speed:100baseT half-duplex auto' ;; esac\n" +
                                     background_sleep());
    EXPECT_EQ(link(3), AX_LAN_ETH_LINK_UP);
    EXPECT_EQ(duplex(3), AX_LAN_ETH_DUPLEX_HALF);
}

TEST_F(LanEthernet, StoredHardwareAddress) {
    check_global({axtest::global_text("Ax_GetLANMACAddress", "lan_mac_addr", nullptr, Ax_GetLANMACAddress, {})});
}

}  // namespace
