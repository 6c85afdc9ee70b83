/*
 * Checks the per-radio readers, the interface list and the ax::wireless helpers against a settings
 * store that each test fills itself. A test stores text with put, may make one operation on one
 * key fail with fail, makes the call through ctx, and then compares the status, the output and,
 * for the reset, the stored keys. Radios are numbers from 0 to 6 that select a key prefix, so a
 * wrong number shows up as a wrong key. What a failed call leaves in its output differs between
 * functions, so outputs start from values that a correct call could not leave by accident.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"
#include "wireless/radios.hpp"

namespace {

using axtest::Events;
using axtest::keyed;

const Events kWifiChanged = {"wifi_config_changed"};

class WirelessRadios : public axtest::AccessorEnv {};

// The row table needs a reader that takes only radio, buffer and size, so this adapter and the
// next bind the third argument: 0 reads user_vap, 1 reads guest_vap.
int virtual_ap(PXCTX *ctx, uint32_t radio, char *buf, size_t size) {
    return Ax_GetWiFiVirtualAPName(ctx, radio, 0, buf, size);
}
int guest_virtual_ap(PXCTX *ctx, uint32_t radio, char *buf, size_t size) {
    return Ax_GetWiFiVirtualAPName(ctx, radio, 1, buf, size);
}

TEST_F(WirelessRadios, PlainAccessorsReadTheRadiosKey) {
    axtest::Accessor chip = axtest::number("ChipType", keyed("chip"), nullptr, Ax_GetWiFiChipType, {}, {"3", "11ax"}, kWifiChanged);
    chip.untouched = "0";  // cleared before the read
    const std::vector<axtest::Accessor> rows = {
        axtest::text("PhysicalInterfaceName",
                     keyed("physical_ifname", {{4, "wl0_guest_vap"}, {5, "wl1_guest_vap"}}), nullptr,
                     Ax_GetWiFiPhysicalInterfaceName, kWifiChanged),
        axtest::text("VirtualAPName user", keyed("user_vap"), nullptr, virtual_ap, kWifiChanged),
        axtest::text("VirtualAPName guest", keyed("guest_vap"), nullptr, guest_virtual_ap, kWifiChanged),
        chip,
    };
    for (const axtest::Accessor &row : rows) check_per_radio(row);
}

TEST_F(WirelessRadios, RadioCount) {
    put("radio_num", "3");
    int32_t count = 0;
    EXPECT_EQ(Ax_GetWiFiRadioCount(ctx, &count), AX_OK);
    EXPECT_EQ(count, 3);
    // The second call reuses count, so the 3 expected after the failure is the value of the first
    // call: a failed read must not write the output.
    fail(PXCTX_OP_GET, "radio_num");
    EXPECT_EQ(Ax_GetWiFiRadioCount(ctx, &count), AX_ERR_READ);
    EXPECT_EQ(count, 3);
}

// The count argument works both ways: it brings in the room and takes back the number of slots
// filled. A name that is not in the prefix table still uses a slot, as -1: "wl0 ath0 wl3_guest"
// gives 0, -1, 6 and a count of 3.
TEST_F(WirelessRadios, DevicesMapsConfigurableInterfacesUpToTheRoom) {
    struct Case {
        const char *list;
        int32_t room;
        std::vector<int32_t> radios;  // the array afterwards; 99 marks a slot left as it was
    };
    const Case cases[] = {
        {"wl0 wl1 wl2", 8, {0, 1, 2, 99}},
        {"wl0 wl1 wl2", 2, {0, 1, 99, 99}},
        {"wl0 ath0 wl3_guest", 8, {0, -1, 6, 99}},
        {"  wl1   wl3  ", 8, {1, 3, 99, 99}},
        {"wl0 wl1 wl2", 0, {99, 99, 99, 99}},
        {"", 8, {99, 99, 99, 99}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.list + "\", room " + std::to_string(c.room));
        put("configurable_wl_ifs", c.list);
        // The array has four slots whatever the room, so with room 2 a write past the room would
        // show in slot 2. With room 8 the function is told of more space than there is, so a new
        // case with that room must list no more than four names.
        std::vector<int32_t> radios(4, 99);
        int32_t count = c.room;
        EXPECT_EQ(Ax_GetWiFiDevices(ctx, radios.data(), &count), AX_OK);
        EXPECT_EQ(radios, c.radios);
        // The expected count is the number of entries before the first 99, so 99 can't also serve
        // as an expected radio.
        int32_t used = 0;
        while (used < 4 && c.radios[used] != 99) ++used;
        EXPECT_EQ(count, used);
    }
}

TEST_F(WirelessRadios, DevicesReadFailureLeavesArrayAndCount) {
    put("configurable_wl_ifs", "wl0 wl1");
    fail(PXCTX_OP_GET, "configurable_wl_ifs");
    int32_t radios[2] = {99, 99};
    int32_t count = 2;
    EXPECT_EQ(Ax_GetWiFiDevices(ctx, radios, &count), AX_ERR_READ);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(radios[0], 99);
    // The read is still set to fail here, so AX_ERR_NULL_ARG instead of AX_ERR_READ shows that the
    // pointers are checked before the store is read.
    EXPECT_EQ(Ax_GetWiFiDevices(ctx, nullptr, &count), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWiFiDevices(ctx, radios, nullptr), AX_ERR_NULL_ARG);
}

// Two results must stay apart: a word that is not in the table reads as -1 with AX_OK, while a
// failed read gives 0 with AX_ERR_READ. The 7 would expose a call that wrote nothing.
TEST_F(WirelessRadios, ChipWordOutsideTheTableIsMinusOne) {
    put("wl1_chip", "11be");
    int chip = 7;
    EXPECT_EQ(Ax_GetWiFiChipType(ctx, 1, &chip), AX_OK);
    EXPECT_EQ(chip, -1);
    fail(PXCTX_OP_GET, "wl1_chip");
    EXPECT_EQ(Ax_GetWiFiChipType(ctx, 1, &chip), AX_ERR_READ);
    EXPECT_EQ(chip, 0);
}

// The stored name selects a network interface of the machine running the test. The loopback
// interface "lo" has an all-zero hardware address on Linux, so the expected text is known
// beforehand; the line feed at its end is part of the result.
TEST_F(WirelessRadios, BssidIsTheInterfacesHardwareAddress) {
    put("wl0_physical_ifname", "lo");
    char buf[32] = "untouched";
    EXPECT_EQ(Ax_GetWiFiBSSID(ctx, 0, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "00:00:00:00:00:00\n");

    // Six bytes hold five characters and the terminator, so the address is cut to "00:00" and the
    // status is still AX_OK.
    char small[6] = "xxxxx";
    EXPECT_EQ(Ax_GetWiFiBSSID(ctx, 0, small, sizeof small), AX_OK);
    EXPECT_STREQ(small, "00:00");

    // An interface that does not exist also gives AX_OK and leaves the buffer alone. A caller can
    // notice this only by filling the buffer beforehand, as done here.
    put("wl1_physical_ifname", "nosuchif0");
    std::strcpy(buf, "untouched");
    EXPECT_EQ(Ax_GetWiFiBSSID(ctx, 1, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "untouched");

    fail(PXCTX_OP_GET, "wl0_physical_ifname");
    EXPECT_EQ(Ax_GetWiFiBSSID(ctx, 0, buf, sizeof buf), AX_ERR_READ);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(Ax_GetWiFiBSSID(ctx, 9, buf, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_STREQ(buf, "untouched");
}

// The helper comes in two forms. The one that returns bool answers false both for an absent name
// and for a failed read; the one with an output pointer returns the status that tells them apart.
TEST_F(WirelessRadios, ThirdRadioIsPresentWhenTheConfigurableListHoldsItsName) {
    const std::pair<const char *, bool> cases[] = {
        {"wl0 wl1 wl2", true},
        {"wl0 wl1 wl2x", true},  // a substring counts
        {"wl0 wl1", false},
        {"wl0 wl1 wl3 wl0_guest wl1_guest wl2", true},  // after character 31: the whole list counts
        {"", false},
    };
    for (const auto &[list, present] : cases) {
        put("configurable_wl_ifs", list);
        EXPECT_EQ(ax::wireless::wl2_present(ctx), present) << list;
    }
    // Far beyond any fixed buffer, and just where a buffer's last character would cut the name.
    std::string lists[] = {std::string(300, ' ') + "wl2", std::string(61, ' ') + "wl2", std::string(62, ' ') + "wl2"};
    // The lengths are 303, 64 and 65. A 64-byte buffer keeps 63 characters, which would leave "wl"
    // after 61 spaces and "w" after 62, so the name is found only if the value is searched uncut.
    for (const std::string &list : lists) {
        put("configurable_wl_ifs", list);
        bool present = false;
        EXPECT_EQ(ax::wireless::wl2_present(ctx, &present), AX_OK) << list.size();
        EXPECT_TRUE(present) << list.size();
    }
    put("configurable_wl_ifs", std::string(200, 'x'));
    EXPECT_FALSE(ax::wireless::wl2_present(ctx));

    put("configurable_wl_ifs", "wl0 wl1 wl2");
    // A failure set without a count lasts over several calls: both forms below run into it.
    fail(PXCTX_OP_GET, "configurable_wl_ifs");
    EXPECT_FALSE(ax::wireless::wl2_present(ctx));
    bool present = true;
    EXPECT_EQ(ax::wireless::wl2_present(ctx, &present), AX_ERR_READ);
    EXPECT_FALSE(present);
}

// The lengths lie on both sides of 64 and 128, where a buffer that grows in steps would go wrong,
// with the empty text and 5000 characters as the extremes. Each round loads into a new object, so
// text from an earlier round can't satisfy the check.
TEST_F(WirelessRadios, WholeSettingReadsEveryLengthAndFailsOnEveryRead) {
    for (size_t length : {0, 1, 62, 63, 64, 127, 128, 5000}) {
        const std::string value(length, 'v');
        put("device::notes", value);
        ax::wireless::WholeSetting setting;
        EXPECT_EQ(setting.load(ctx, "device::notes"), AX_OK);
        EXPECT_EQ(std::string(setting.text()), value) << length;
    }
    // A failed read leaves no part of the text.
    fail(PXCTX_OP_GET, "device::notes");
    ax::wireless::WholeSetting setting;
    EXPECT_EQ(setting.load(ctx, "device::notes"), AX_ERR_READ);
    EXPECT_STREQ(setting.text(), "");
}

// Only wl0, wl1 and wl2 are reset; wl3 gets the same starting values to show that it is passed
// over. The reset posts no event, although it changes six settings.
TEST_F(WirelessRadios, ResetReturnsTheMainRadiosToAutomaticWidthAndChannel) {
    for (const char *radio : {"wl0", "wl1", "wl2", "wl3"}) {
        put(std::string(radio) + "_radio_band", "wide80");
        put(std::string(radio) + "_channel", "36");
    }
    clear_events();
    EXPECT_EQ(ax::wireless::reset_radio_channels(ctx), AX_OK);
    for (const char *radio : {"wl0", "wl1", "wl2"}) {
        EXPECT_EQ(get(std::string(radio) + "_radio_band"), "auto") << radio;
        EXPECT_EQ(get(std::string(radio) + "_channel"), "0") << radio;
    }
    EXPECT_EQ(get("wl3_radio_band"), "wide80");
    EXPECT_EQ(get("wl3_channel"), "36");
    EXPECT_EQ(events(), Events{});
}

// Writes go radio by radio, band before channel, and stop at the first failure with nothing rolled
// back. If wl1_channel fails, the three keys written before it keep their automatic values and the
// other three keep the old ones.
TEST_F(WirelessRadios, ResetStopsAtTheFirstFailingWrite) {
    struct Case {
        const char *failing;
        std::vector<std::string> reset;  // keys holding the automatic value afterwards, in write order
    };
    const Case cases[] = {
        {"wl0_radio_band", {}},
        {"wl1_channel", {"wl0_radio_band", "wl0_channel", "wl1_radio_band"}},
        {"wl2_channel", {"wl0_radio_band", "wl0_channel", "wl1_radio_band", "wl1_channel", "wl2_radio_band"}},
    };
    const std::vector<std::string> all = {"wl0_radio_band", "wl0_channel", "wl1_radio_band",
                                          "wl1_channel",    "wl2_radio_band", "wl2_channel"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        for (const std::string &key : all) put(key, key.find("band") != std::string::npos ? "wide" : "11");
        // The count of 1 limits the failure to one write. The first case fails wl0_radio_band, and
        // the next case needs that same key to be writable again.
        fail(PXCTX_OP_SET, c.failing, 1);
        EXPECT_EQ(ax::wireless::reset_radio_channels(ctx), AX_ERR_WRITE);
        for (const std::string &key : all) {
            const bool was_reset = std::find(c.reset.begin(), c.reset.end(), key) != c.reset.end();
            const char *automatic = key.find("band") != std::string::npos ? "auto" : "0";
            const char *before = key.find("band") != std::string::npos ? "wide" : "11";
            EXPECT_EQ(get(key), was_reset ? automatic : before) << key;
        }
    }
}

// The position in this table is the radio number used throughout the tests. There is no wl2 guest,
// so 6 is wl3_guest. The two large numbers would turn negative as signed values and slip past a
// check of the upper bound alone.
TEST_F(WirelessRadios, RadioPrefixesFollowTheTable) {
    const char *const expected[] = {"wl0", "wl1", "wl2", "wl3", "wl0_guest", "wl1_guest", "wl3_guest"};
    for (uint32_t radio = 0; radio < 7; ++radio) EXPECT_STREQ(ax::wireless::radio_prefix(radio), expected[radio]);
    EXPECT_EQ(ax::wireless::radio_prefix(7), nullptr);
    EXPECT_EQ(ax::wireless::radio_prefix(0x80000000u), nullptr);
    EXPECT_EQ(ax::wireless::radio_prefix(UINT32_MAX), nullptr);
}

}  // namespace
