// Vocabulary tables and typed reads and writes.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "axmor/core.h"
#include "core/typed.hpp"
#include "support/fixture.hpp"

namespace {

// Rows collide on purpose: "bound" appears with 4 and 9, and "renew" shares 4 with it. The empty
// text is an ordinary row with value 0; only the null text ends a table, so "init" further down
// must still be found.
constexpr ax::EnumEntry kShared[] = {{"bound", 4}, {"renew", 4}, {"", 0}, {"bound", 9}, {"init", 1}, {nullptr, 0}};
// Here -1 is a real row, the same number that a failed lookup by text returns. The callers of
// enum_from_string can't tell the two apart, while enum_to_string can: -1 gives "unknown" here and
// null for kShared.
constexpr ax::EnumEntry kWithUnknown[] = {{"daily", 1}, {"weekly", 7}, {"unknown", -1}, {nullptr, 0}};

TEST(EnumTable, TextToValueTakesTheFirstExactMatch) {
    EXPECT_EQ(ax::enum_from_string(kShared, "bound"), 4);  // not the later "bound" = 9
    EXPECT_EQ(ax::enum_from_string(kShared, "renew"), 4);
    EXPECT_EQ(ax::enum_from_string(kShared, ""), 0);
    EXPECT_EQ(ax::enum_from_string(kShared, "Bound"), -1);
    EXPECT_EQ(ax::enum_from_string(kShared, "boun"), -1);
    EXPECT_EQ(ax::enum_from_string(kShared, nullptr), -1);
    EXPECT_EQ(ax::enum_from_string(nullptr, "bound"), -1);
    EXPECT_EQ(ax::enum_from_string(kWithUnknown, "unknown"), -1);
}

TEST(EnumTable, ValueToTextTakesTheFirstRowWithIt) {
    EXPECT_STREQ(ax::enum_to_string(kShared, 4), "bound");
    // Duplicated texts do not round trip: 9 becomes "bound", and "bound" becomes 4.
    EXPECT_STREQ(ax::enum_to_string(kShared, 9), "bound");
    EXPECT_STREQ(ax::enum_to_string(kShared, 0), "");
    EXPECT_STREQ(ax::enum_to_string(kWithUnknown, -1), "unknown");
    EXPECT_EQ(ax::enum_to_string(kShared, -1), nullptr);
    EXPECT_EQ(ax::enum_to_string(kShared, 2), nullptr);
    EXPECT_EQ(ax::enum_to_string(nullptr, 0), nullptr);
}

TEST(EnumTable, WordListsMapEachWordIntoTheRoomGiven) {
    struct Case {
        const char *text;
        const char *separators;
        int32_t room;
        std::vector<int> values;
    };
    // Separators in a row or at the end make no empty words. The shared table maps "" to 0, so an
    // empty word in "init,,renew," would show up as an extra 0 between 1 and 4.
    const Case cases[] = {
        {"init  bound\tfoo", " \t", 8, {1, 4, -1}},
        {"init,,renew,", ",", 8, {1, 4}},
        {"init bound init", " ", 2, {1, 4}},  // no word beyond the room
        {"init", " ", 0, {}},
        {"init", " ", -3, {}},
        {"   ", " ", 8, {}},
        {"init\tbound", " ", 8, {-1}},  // a tab is no separator here
    };
    for (const Case &c : cases) {
        // One slot more than the largest room, 8, so that values[stored] stays inside the array
        // even when every place is filled.
        int values[9];
        std::fill(std::begin(values), std::end(values), 77);
        const int32_t stored = ax::words_to_values(c.text, c.separators, kShared, values, c.room);
        EXPECT_EQ(std::vector<int>(values, values + stored), c.values) << c.text;
        // 77 is neither a table value nor -1, so it shows that nothing was written past the
        // returned count. For a room of 0 or -3 that covers the very first slot.
        EXPECT_EQ(values[stored], 77) << c.text;
    }
}

TEST(EnumTable, DayTableRunsFromSundayToSaturday) {
    const char *days[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    for (int32_t day = 0; day < 7; ++day) {
        EXPECT_STREQ(ax::enum_to_string(ax::kDayTable, day), days[day]);
        EXPECT_EQ(ax::enum_from_string(ax::kDayTable, days[day]), day);
    }
    // Day numbers don't wrap: 7 has no name rather than being a second Sunday.
    EXPECT_EQ(ax::enum_to_string(ax::kDayTable, 7), nullptr);
}

class Typed : public axtest::Env {};

struct IntCase {
    std::string stored;
    int32_t value;
};

TEST_F(Typed, IntegersReadAsAtoiReadsTheFirst31Characters) {
    // 31 characters survive the 32-byte buffer: "0...01" then "2345678" is cut away.
    const std::string forty = std::string(30, '0') + "1" + "234567890";
    // Text past the number is ignored, text without a number is 0, and numbers out of range stop
    // at the nearest 32-bit limit instead of wrapping. The lowest value is written as a
    // subtraction because 2147483648 doesn't fit an int.
    const IntCase cases[] = {
        {"12abc", 12}, {"-5", -5}, {"", 0}, {"yes", 0}, {"  7", 7}, {"+8", 8}, {"2147483647", 2147483647},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {forty, 1},
    };
    for (const IntCase &c : cases) {
        SCOPED_TRACE(c.stored);
        put("num", c.stored);
        // The prefixed reader joins "wl0" and "num" with an underscore, so both readers see the
        // same text and must agree on it.
        put("wl0_num", c.stored);
        // No case expects 123, so a reader that returned AX_OK without storing anything would be
        // caught. It is set again before the second read for the same reason.
        int32_t value = 123;
        EXPECT_EQ(ax::get_setting_int(ctx, "num", &value), AX_OK);
        EXPECT_EQ(value, c.value);
        value = 123;
        EXPECT_EQ(ax::get_setting_int_with_prefix(ctx, "wl0", "num", &value), AX_OK);
        EXPECT_EQ(value, c.value);
    }
}

// Words are not recognised: "yes" and "true" parse as the number 0 and so read as false.
TEST_F(Typed, BooleansAreNonzeroIntegers) {
    const std::pair<const char *, bool> cases[] = {{"1", true}, {"2", true}, {"-1", true}, {"0", false},
                                                   {"yes", false}, {"true", false}, {"", false}};
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored);
        put("flag", stored);
        // Starting from the opposite value forces the getter to write its result.
        bool value = !expected;
        EXPECT_EQ(ax::get_setting_bool(ctx, "flag", &value), AX_OK);
        EXPECT_EQ(value, expected);
    }
}

TEST_F(Typed, SwitchesAreOnOnlyAboveZeroAndUnsignedNumbersKeepTheirBits) {
    // The difference from get_setting_bool is "-1": true there, off here.
    const std::pair<const char *, bool> switches[] = {{"1", true}, {"2", true}, {"-1", false}, {"0", false},
                                                      {"yes", false}, {"", false}};
    for (const auto &[stored, expected] : switches) {
        SCOPED_TRACE(stored);
        put("flag", stored);
        bool value = !expected;
        EXPECT_EQ(ax::get_setting_positive(ctx, "flag", &value), AX_OK);
        EXPECT_EQ(value, expected);
    }
    put("num", "-1");
    uint32_t number = 0;
    EXPECT_EQ(ax::get_setting_int_unsigned(ctx, "num", &number), AX_OK);
    // The stored -1 comes back as its 32-bit pattern, 4294967295.
    EXPECT_EQ(number, UINT32_MAX);

    EXPECT_EQ(ax::set_setting_int_unsigned(ctx, "num", INT32_MAX, "firewall-restart"), AX_OK);
    EXPECT_EQ(get("num"), "2147483647");
    // The largest number this setter takes is INT32_MAX. One more is refused before anything is
    // stored or posted, so the earlier text and the single event remain. The sum is done in
    // uint32_t because it would overflow an int.
    EXPECT_EQ(ax::set_setting_int_unsigned(ctx, "num", uint32_t{INT32_MAX} + 1, "firewall-restart"), AX_ERR_INVALID);
    EXPECT_EQ(get("num"), "2147483647");
    EXPECT_EQ(events(), std::vector<std::string>{"firewall-restart"});

    // With a null key the failure hits reads of "flag" and "num" alike.
    fail(PXCTX_OP_GET, nullptr);
    bool flag = true;
    number = 77;
    EXPECT_EQ(ax::get_setting_positive(ctx, "flag", &flag), AX_ERR_READ);
    EXPECT_EQ(ax::get_setting_int_unsigned(ctx, "num", &number), AX_ERR_READ);
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 77u);
    // Reads are still set to fail here, yet the answer is the null argument error: the out pointer
    // is checked before the store's failure is reported.
    EXPECT_EQ(ax::get_setting_positive(ctx, "flag", nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_setting_int_unsigned(ctx, "num", nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Typed, FloatsReadAsAtof) {
    const std::string forty = std::string(30, '0') + "1.5";  // 31 characters survive: the fraction is cut away
    // The pointers for the long case point into forty, which has to outlive this array.
    const std::pair<const char *, double> cases[] = {
        {"2.5", 2.5}, {"-0.25x", -0.25}, {"abc", 0.0}, {"1e3", 1000.0}, {forty.c_str(), 1.0}};
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored);
        put("ratio", stored);
        double value = 9.0;
        EXPECT_EQ(ax::get_setting_float(ctx, "ratio", &value), AX_OK);
        EXPECT_DOUBLE_EQ(value, expected);
    }
}

// The values run from 0 to 2, which makes 3 the first one the write test can use as having no
// word.
constexpr ax::EnumEntry kBands[] = {{"2.4GHz", 0}, {"5GHz", 1}, {"6GHz", 2}, {nullptr, 0}};

TEST_F(Typed, EnumerationsMapStoredWordsAndUnknownWordsGiveMinusOne) {
    put("wifi_bridge::band", "5GHz");
    put("wl1_band", "60GHz");
    int32_t value = 7;
    EXPECT_EQ(ax::get_setting_enum(ctx, "wifi_bridge::band", kBands, &value), AX_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ax::get_setting_enum_with_prefix(ctx, "wl1", "band", kBands, &value), AX_OK);
    // An unknown word is not an error: the status is AX_OK and only the value -1 tells.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(ax::get_setting_enum_with_prefix(ctx, nullptr, "band", kBands, &value), AX_ERR_NULL_ARG);
}

TEST_F(Typed, FailedReadsLeaveTheOutValueAlone) {
    put("num", "5");
    put("wl0_num", "5");
    // Armed after the keys were put, so a reader that ignored the failure would find "5" and turn
    // number into 5 or, through kBands, -1.
    fail(PXCTX_OP_GET, nullptr);
    int32_t number = 77;
    bool flag = true;
    double real = 1.5;
    EXPECT_EQ(ax::get_setting_int(ctx, "num", &number), AX_ERR_READ);
    EXPECT_EQ(ax::get_setting_int_with_prefix(ctx, "wl0", "num", &number), AX_ERR_READ);
    EXPECT_EQ(ax::get_setting_enum(ctx, "num", kBands, &number), AX_ERR_READ);
    EXPECT_EQ(ax::get_setting_enum_with_prefix(ctx, "wl0", "num", kBands, &number), AX_ERR_READ);
    EXPECT_EQ(ax::get_setting_bool(ctx, "num", &flag), AX_ERR_READ);
    EXPECT_EQ(ax::get_setting_float(ctx, "num", &real), AX_ERR_READ);
    EXPECT_EQ(number, 77);
    EXPECT_TRUE(flag);
    EXPECT_EQ(real, 1.5);

    EXPECT_EQ(ax::get_setting_int(ctx, "num", nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_setting_bool(ctx, "num", nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_setting_float(ctx, "num", nullptr), AX_ERR_NULL_ARG);
    // A null prefix is refused like a null out pointer, also ahead of the failing read.
    EXPECT_EQ(ax::get_setting_int_with_prefix(ctx, nullptr, "num", &number), AX_ERR_NULL_ARG);
}

TEST_F(Typed, WritesStoreDecimalTextAndPostOnChange) {
    EXPECT_EQ(ax::set_setting_int(ctx, "dhcp_num", -1, "dhcp_server-restart"), AX_OK);
    EXPECT_EQ(get("dhcp_num"), "-1");
    // The same value again succeeds but posts nothing, which is why the list at the end holds
    // dhcp_server-restart once.
    EXPECT_EQ(ax::set_setting_int(ctx, "dhcp_num", -1, "dhcp_server-restart"), AX_OK);
    // A null event stores the value silently. Of the five writes here only two post: one repeats
    // its value and two name no event.
    EXPECT_EQ(ax::set_setting_int_with_prefix(ctx, "wl2", "channel", -2147483647 - 1, nullptr), AX_OK);
    EXPECT_EQ(get("wl2_channel"), "-2147483648");
    EXPECT_EQ(ax::set_setting_bool(ctx, "upnp_enabled", true, "igd-restart"), AX_OK);
    EXPECT_EQ(get("upnp_enabled"), "1");
    EXPECT_EQ(ax::set_setting_bool(ctx, "upnp_enabled", false, nullptr), AX_OK);
    EXPECT_EQ(get("upnp_enabled"), "0");
    EXPECT_EQ(events(), (std::vector<std::string>{"dhcp_server-restart", "igd-restart"}));
}

TEST_F(Typed, EnumerationWritesStoreTheWordOrRefuseAValueOutsideTheTable) {
    EXPECT_EQ(ax::set_setting_enum(ctx, "wifi_bridge::band", kBands, 2, "wifi_bridge_config_changed"), AX_OK);
    EXPECT_EQ(get("wifi_bridge::band"), "6GHz");
    EXPECT_EQ(ax::set_setting_enum_with_prefix(ctx, "wl1", "band", kBands, 1, "radio_band_changed"), AX_OK);
    EXPECT_EQ(get("wl1_band"), "5GHz");
    EXPECT_EQ(events(), (std::vector<std::string>{"wifi_bridge_config_changed", "radio_band_changed"}));

    // Emptied so that the checks at the end cover the refused writes alone.
    clear_events();
    clear_logs();
    EXPECT_EQ(ax::set_setting_enum(ctx, "wifi_bridge::band", kBands, 3, "wifi_bridge_config_changed"), AX_ERR_INVALID);
    // -1 is what the enum readers give for an unknown word, so such a reading cannot be written
    // back through this table.
    EXPECT_EQ(ax::set_setting_enum(ctx, "wifi_bridge::band", kBands, -1, nullptr), AX_ERR_INVALID);
    EXPECT_EQ(ax::set_setting_enum_with_prefix(ctx, "wl1", "band", kBands, 3, "x"), AX_ERR_INVALID);
    // 1 is a valid band, which leaves the null prefix as the only reason to refuse.
    EXPECT_EQ(ax::set_setting_enum_with_prefix(ctx, nullptr, "band", kBands, 1, "x"), AX_ERR_NULL_ARG);
    EXPECT_EQ(get("wifi_bridge::band"), "6GHz");
    EXPECT_EQ(get("wl1_band"), "5GHz");
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(logs().empty());
}

}  // namespace
