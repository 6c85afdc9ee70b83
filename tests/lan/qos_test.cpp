// QoS: the link's speeds and switches, switch port priorities, prioritized devices and applications.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Events;
using axtest::Keys;
using axtest::per_record;

// What one QoS change posts, fan-out included ("ctf_enable" is absent on a fresh store).
const Events kQoS = {"qos-restart", "fastpath-restart", "firewall-restart"};
// The two wireless switches post this single event in place of the kQoS group.
const Events kWifiChanged = {"wifi_config_changed"};

// Key patterns of one device, with % standing for its number. The order is part of the
// expectation, since tests compare this list element by element with removed(): the list key goes
// first, then the fields.
const Keys kDeviceRemoval = {"QoSMacAddr_%",     "qos_dev_%::name", "qos_dev_%::type",
                             "qos_dev_%::class", "qos_dev_%::mac",  "qos_dev_%::auto_assigned"};

// Removing application %, whose "portrange_count" is ranges.
Keys application_removal(int ranges) {
    // Port ranges come first, each as protocol, range, class, then the four plain fields, and the
    // list key last, the reverse of a device. With ranges = 2 this gives 2 * 3 + 4 + 1 = 11 keys;
    // with 0 it gives the last five alone.
    Keys keys;
    for (int k = 1; k <= ranges; ++k)
        for (const char *item : {"protocol_", "port_range_", "class_"})
            keys.push_back("qos_app_%::" + std::string(item) + std::to_string(k));
    for (const char *field : {"portrange_count", "type", "name", "auto_assigned"})
        keys.push_back("qos_app_%::" + std::string(field));
    keys.push_back("QoSUserDefinedPolicy_%");
    return keys;
}

// Fills the record number into each pattern and keeps the order, so at(kDeviceRemoval, 2) starts
// with "QoSMacAddr_2" and can be compared directly with removed().
Keys at(const Keys &patterns, uint32_t n) {
    Keys keys;
    for (const std::string &pattern : patterns) keys.push_back(axtest::record_key(pattern, n));
    return keys;
}

// Repeats a whole group of events in order. times(kQoS, 12) is 36 events, which also checks that
// the groups of separate changes do not interleave or merge.
Events times(const Events &events, int n) {
    Events all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), events.begin(), events.end());
    return all;
}

// Builds whole records straight in the store, without the setters under test, so a test can set up
// any state, including ones that no setter would leave behind.
class QoS : public axtest::AccessorEnv {
protected:
    // A stored record: its list key and every field, port ranges 1 and 2 of an application included.
    void device(uint32_t n, const char *missing = nullptr) {
        // missing is compared with finished keys, not patterns, so it has to carry the record
        // number, as in "qos_dev_2::mac". Only the list key gets a meaningful value, the namespace
        // it names; each field holds a plain "v".
        for (const std::string &key : at(kDeviceRemoval, n))
            if (missing == nullptr || key != missing)
                put(key, key.starts_with("QoSMacAddr_") ? "qos_dev_" + std::to_string(n) : "v");
    }
    void application(uint32_t n) {
        // All eleven keys of an application with two port ranges are stored here, the list key
        // again naming the application's own namespace.
        for (const std::string &key : at(application_removal(2), n))
            put(key, key.starts_with("QoSUser") ? "qos_app_" + std::to_string(n) : "v");
        // The loop has just stored "v" under this key too. It has to hold a number before a test
        // lowers the application count, because the removal takes the number of port ranges to
        // delete from it.
        put(axtest::record_key("qos_app_%::portrange_count", n), "2");
    }

    // Both ends start at -7, a value no test stores, so a returned -7 shows that the getter left
    // its output alone. The status is checked with EXPECT, which lets the pair be returned on an
    // expected failure as well.
    std::pair<int32_t, int32_t> port_range(uint32_t app, int32_t k, int expected_status = AX_OK) {
        int32_t first = -7;
        int32_t last = -7;
        EXPECT_EQ(Ax_GetQoSApplicationPortRange(ctx, app, k, &first, &last), expected_status);
        return {first, last};
    }
};

TEST_F(QoS, LinkSettingsWriteAndReadTheirKeys) {
    // Written out by hand because the port number is an argument of its own: both lambdas ignore
    // the record number and use port 3. The closing sample says that an empty stored text reads as
    // 0, the normal priority.
    axtest::Accessor port{"SwitchPortPriority", "QoSEthernetPort_3",
                          [](PXCTX *c, uint32_t) { return Ax_SetQoSSwitchPortPriority(c, 3, AX_QOS_PRIORITY_HIGH); },
                          "$HIGH", kQoS,
                          [](PXCTX *c, uint32_t, std::string &out) {
                              // 777 is no priority, so it would show up in the text if the getter
                              // returned without storing a result.
                              uint32_t priority = 777;
                              const int rc = Ax_GetQoSSwitchPortPriority(c, 3, &priority);
                              out = std::to_string(priority);
                              return rc;
                          },
                          "3", axtest::Sample{"0", ""}};
    using axtest::reads;
    using axtest::writes;
    // Each row gives the key, a write with the text and events it must produce, then a read and
    // its result. The last sample pairs a result with a stored text: "12abc" reads as 12.000000
    // and a count of "-1" as 4294967295. Written and read values can differ: auto-prioritizing
    // stores 4 as "4" but reads as 1, since its getter yields a bool.
    const std::vector<axtest::Accessor> rows = {
        {"IsEnabled", "qos_enable", writes(Ax_SetQoSIsEnabled, 1), "1", kQoS, reads(Ax_GetQoSIsEnabled), "1",
         axtest::Sample{"0", "-3"}},
        {"AutoPrioritizingEnabled", "qos_auto_prioritize_enable", writes(Ax_SetQoSAutoPrioritizingEnabled, 4), "4",
         {"qos_auto_prioritize-start"}, reads(Ax_GetQoSAutoPrioritizingEnabled), "1", axtest::Sample{"0", "0"}},
        {"AutoPrioritizeTimestamp", "qos_auto_prioritize_timestamp",
         writes(Ax_SetQoSAutoPrioritizeTimestamp, 1700000000), "1700000000", {},
         reads(Ax_GetQoSAutoPrioritizeTimestamp), "1700000000", axtest::Sample{"-5", "-5"}},
        {"WanDownloadSpeed", "wan_download_speed", writes(Ax_SetQoSWanDownloadSpeed, 25.5), "25.500000", kQoS,
         reads(Ax_GetQoSWanDownloadSpeed), "25.500000", axtest::Sample{"12.000000", "12abc"}},
        {"WanUploadSpeed", "wan_upload_speed", writes(Ax_SetQoSWanUploadSpeed, 0.0), "0", kQoS,
         reads(Ax_GetQoSWanUploadSpeed), "0.000000", axtest::Sample{"1.250000", "1.25"}},
        {"WanUploadSpeedUnit", "wan_upload_speed_unit", writes(Ax_SetQoSWanUploadSpeedUnit, 2), "2", kQoS,
         reads(Ax_GetQoSWanUploadSpeedUnit), "2", axtest::Sample{"1", "1"}},
        port,
        {"WirelessAckEnabled", "wl_no_acknowledgement", writes(Ax_SetQoSWirelessAckEnabled, true), "disabled",
         kWifiChanged, reads(Ax_GetQoSWirelessAckEnabled), "1", axtest::Sample{"0", "enabled"}},
        {"WMMEnabled", "wl_wmm_support", writes(Ax_SetQoSWMMEnabled, true), "enabled", kWifiChanged,
         reads(Ax_GetQoSWMMEnabled), "1", axtest::Sample{"0", "DISABLED"}},
        {"DeviceCount", "QoSMacAddrCount", writes(Ax_SetQoSDeviceCount, 2), "2", kQoS, reads(Ax_GetQoSDeviceCount),
         "2", axtest::Sample{"4294967295", "-1"}},
        {"ApplicationCount", "QoSUserDefinedPolicyCount", writes(Ax_SetQoSApplicationCount, 3), "3", kQoS,
         reads(Ax_GetQoSApplicationCount), "3", axtest::Sample{"1", "1"}},
    };
    check_global(rows);
}

// Device and application accessors of one record, with port range 2 for the nested ones.
int set_portrange_count(PXCTX *ctx, uint32_t app, int count) {
    // The row for this setter passes an int like its neighbours, so the count is converted here. A
    // negative int would arrive as a huge count: -1 becomes 4294967295, which is above the
    // accepted 1000.
    return Ax_SetQoSPortRangeCount(ctx, app, static_cast<uint32_t>(count));
}
// This and the three wrappers below fix the port range at 2, which gives the nested accessors the
// same shape as those that take only a record number. The tables and rows using them therefore
// name keys ending in "_2".
int set_class(PXCTX *ctx, uint32_t app, int priority) { return Ax_SetQoSApplicationClass(ctx, app, 2, priority); }
int get_class(PXCTX *ctx, uint32_t app, uint32_t *priority) {
    return Ax_GetQoSApplicationClass(ctx, app, 2, priority);
}
int set_protocol(PXCTX *ctx, uint32_t app, int protocol) {
    return Ax_SetQoSApplicationProtocol(ctx, app, 2, protocol);
}
int get_protocol(PXCTX *ctx, uint32_t app, uint32_t *protocol) {
    return Ax_GetQoSApplicationProtocol(ctx, app, 2, protocol);
}

TEST_F(QoS, DeviceFieldsWriteAndReadTheirRecord) {
    // The second sample of a row is a stored text the setter need not produce: "HIGH" without its
    // dollar sign is no known class and reads as 4294967295, and an auto-assigned flag of "2"
    // reads as 1.
    const std::vector<axtest::Accessor> rows = {
        axtest::text("DeviceName", per_record("qos_dev_%::name"), Ax_SetQoSDeviceName, Ax_GetQoSDeviceName, kQoS),
        axtest::text("DeviceMacAddress", per_record("qos_dev_%::mac"), Ax_SetQoSDeviceMacAddress,
                     Ax_GetQoSDeviceMacAddress, kQoS),
        axtest::number("DeviceType", per_record("qos_dev_%::type"), Ax_SetQoSDeviceType, Ax_GetQoSDeviceType,
                       {"2", "bk"}, {"1", "video"}, kQoS),
        axtest::number("DeviceClass", per_record("qos_dev_%::class"), Ax_SetQoSDeviceClass, Ax_GetQoSDeviceClass,
                       {"3", "$HIGH"}, {"4294967295", "HIGH"}, kQoS),
        axtest::number("DeviceAutoAssigned", per_record("qos_dev_%::auto_assigned"), Ax_SetQoSDeviceAutoAssigned,
                       Ax_GetQoSDeviceAutoAssigned, {"0", "0"}, {"1", "2"}, kQoS),
    };
    // Describes the list the devices belong to: its count key, list key and namespace patterns,
    // how to set the count, and what lowering it removes and posts.
    axtest::RecordScope list{"QoSMacAddrCount",
                                   "QoSMacAddr_%",
                                   "qos_dev_%",
                                   [](PXCTX *c, int64_t count) {
                                       return Ax_SetQoSDeviceCount(c, static_cast<uint32_t>(count));
                                   },
                                   kDeviceRemoval,
                                   kQoS};
    // Getters do not compare the record number with the stored count, so a record beyond the count
    // is still readable.
    list.reads_any_index = true;
    check_per_record(rows, list);
}

TEST_F(QoS, ApplicationFieldsWriteAndReadTheirRecord) {
    // A port range has two outputs, so they are joined into one text for comparison. The stored
    // "80" must read as "80 80", one port filling both ends. The final "-7 -7" equals the starting
    // values in the lambda, which is what remains when the getter stores nothing.
    axtest::Accessor ports{"ApplicationPortRange",
                           per_record("qos_app_%::port_range_2"),
                           [](PXCTX *c, uint32_t n) { return Ax_SetQoSApplicationPortRange(c, n, 2, 6000, 6100); },
                           "6000 6100",
                           kQoS,
                           [](PXCTX *c, uint32_t n, std::string &out) {
                               int32_t first = -7;
                               int32_t last = -7;
                               const int rc = Ax_GetQoSApplicationPortRange(c, n, 2, &first, &last);
                               out = std::to_string(first) + " " + std::to_string(last);
                               return rc;
                           },
                           "6000 6100",
                           axtest::Sample{"80 80", "80"},
                           "-7 -7"};
    // The name is the one field here that posts no events; a device name, in contrast, posts the
    // full kQoS group. A flag counts as set only above zero, so an auto-assigned value of "-1"
    // reads as 0.
    const std::vector<axtest::Accessor> rows = {
        axtest::text("ApplicationName", per_record("qos_app_%::name"), Ax_SetQoSApplicationName,
                     Ax_GetQoSApplicationName, {}),
        axtest::number("ApplicationType", per_record("qos_app_%::type"), Ax_SetQoSApplicationType,
                       Ax_GetQoSApplicationType, {"0", "voice"}, {"3", "be"}, kQoS),
        axtest::number("AppAutoAssigned", per_record("qos_app_%::auto_assigned"), Ax_SetQoSAppAutoAssigned,
                       Ax_GetQoSAppAutoAssigned, {"1", "1"}, {"0", "-1"}, kQoS),
        axtest::number("PortRangeCount", per_record("qos_app_%::portrange_count"), set_portrange_count,
                       Ax_GetQoSPortRangeCount, {"3", "3"}, {"5", "5"}, kQoS),
        axtest::number("ApplicationClass", per_record("qos_app_%::class_2"), set_class, get_class, {"1", "$LOW"},
                       {"2", "$MEDIUM"}, kQoS),
        axtest::number("ApplicationProtocol", per_record("qos_app_%::protocol_2"), set_protocol, get_protocol,
                       {"0", "udp"}, {"2", "both"}, kQoS),
        ports,
    };
    // application_removal(3) lists 3 * 3 + 5 = 14 keys. Its 3 is the same number of ranges that
    // the PortRangeCount row writes.
    axtest::RecordScope list{"QoSUserDefinedPolicyCount",
                                   "QoSUserDefinedPolicy_%",
                                   "qos_app_%",
                                   [](PXCTX *c, int64_t count) {
                                       return Ax_SetQoSApplicationCount(c, static_cast<uint32_t>(count));
                                   },
                                   application_removal(3),
                                   kQoS};
    // As with devices, an application can be read whatever the stored count says.
    list.reads_any_index = true;
    check_per_record(rows, list);
}

TEST_F(QoS, TablesMapEveryWordAndRefuseOtherValues) {
    using Setter = int (*)(PXCTX *, uint32_t, int);
    using Getter = int (*)(PXCTX *, uint32_t, uint32_t *);
    // Pairs a key with its setter, getter and words. The position in words is the numeric value,
    // so {"udp", "tcp", "both"} makes 2 mean "both", and its size is the first value the setter
    // must refuse.
    struct Table {
        const char *key;
        Setter set;
        Getter get;
        std::vector<std::string> words;  // by value from 0
    };
    const std::vector<std::string> priorities = {"$NORMAL", "$LOW", "$MEDIUM", "$HIGH"};
    const std::vector<std::string> types = {"voice", "video", "bk", "be"};
    const Table tables[] = {
        {"qos_dev_1::type", Ax_SetQoSDeviceType, Ax_GetQoSDeviceType, types},
        {"qos_dev_1::class", Ax_SetQoSDeviceClass, Ax_GetQoSDeviceClass, priorities},
        {"qos_app_1::type", Ax_SetQoSApplicationType, Ax_GetQoSApplicationType, types},
        {"qos_app_1::class_2", set_class, get_class, priorities},
        {"qos_app_1::protocol_2", set_protocol, get_protocol, {"udp", "tcp", "both"}},
    };
    // Each table goes through three stages on record 1: every valid value is written and read
    // back, the values just outside are refused, and then unknown words are put under the key
    // directly.
    for (const Table &t : tables) {
        SCOPED_TRACE(t.key);
        for (std::size_t value = 0; value < t.words.size(); ++value) {
            ASSERT_EQ(t.set(ctx, 1, static_cast<int>(value)), AX_OK);
            EXPECT_EQ(get(t.key), t.words[value]);
            uint32_t read = 777;
            ASSERT_EQ(t.get(ctx, 1, &read), AX_OK);
            EXPECT_EQ(read, value);
        }
        clear_events();
        // These are the nearest values on either side of the table: -1 and 4 for priorities and
        // types, -1 and 3 for protocols.
        for (int outside : {-1, static_cast<int>(t.words.size())}) {
            EXPECT_EQ(t.set(ctx, 1, outside), AX_ERR_INVALID);
        }
        // The first loop ended on the last word, so finding that word still stored shows that the
        // refused values wrote nothing.
        EXPECT_EQ(get(t.key), t.words.back());
        EXPECT_EQ(events(), Events{});
        // Words match only as a whole and in exact case, so "Voice" is not "voice" and "tcp " is
        // not "tcp". An unknown or empty word is not an error: the getter returns AX_OK and
        // reports UINT32_MAX as the value.
        for (const char *stranger : {"", "HIGH", "Voice", "tcp "}) {
            put(t.key, stranger);
            uint32_t read = 777;
            ASSERT_EQ(t.get(ctx, 1, &read), AX_OK);
            EXPECT_EQ(read, UINT32_MAX) << '"' << stranger << '"';
        }
        EXPECT_EQ(t.get(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    }
}

TEST_F(QoS, SwitchPortsReadNormalWithoutAPriorityAndRefuseNegativePorts) {
    // Port 0 is valid and has no key here. A missing priority reads as normal, while a stored word
    // outside the table, such as "$TOP", reads as UINT32_MAX. The device and application tables
    // differ: there an empty text also reads as UINT32_MAX.
    uint32_t priority = 777;
    ASSERT_EQ(Ax_GetQoSSwitchPortPriority(ctx, 0, &priority), AX_OK);
    EXPECT_EQ(priority, uint32_t{AX_QOS_PRIORITY_NORMAL});
    put("QoSEthernetPort_4", "$TOP");
    ASSERT_EQ(Ax_GetQoSSwitchPortPriority(ctx, 4, &priority), AX_OK);
    EXPECT_EQ(priority, UINT32_MAX);

    // The largest port number gives the longest key, which must come out whole, with all ten
    // digits.
    ASSERT_EQ(Ax_SetQoSSwitchPortPriority(ctx, INT32_MAX, AX_QOS_PRIORITY_LOW), AX_OK);
    EXPECT_EQ(get("QoSEthernetPort_2147483647"), "$LOW");
    clear_events();
    // Here the port is fine and the priority is not: 4 is one past "$HIGH", which is 3. The two
    // refusals have different codes, AX_ERR_INVALID for the value and AX_ERR_RANGE for a negative
    // port.
    EXPECT_EQ(Ax_SetQoSSwitchPortPriority(ctx, 4, 4), AX_ERR_INVALID);
    EXPECT_EQ(get("QoSEthernetPort_4"), "$TOP");
    EXPECT_EQ(Ax_SetQoSSwitchPortPriority(ctx, -1, AX_QOS_PRIORITY_LOW), AX_ERR_RANGE);
    EXPECT_FALSE(has("QoSEthernetPort_-1"));
    EXPECT_EQ(events(), Events{});
    // The earlier read left UINT32_MAX here. Starting again from 777 shows that a refused port
    // leaves the output untouched.
    priority = 777;
    EXPECT_EQ(Ax_GetQoSSwitchPortPriority(ctx, INT32_MIN, &priority), AX_ERR_RANGE);
    EXPECT_EQ(priority, 777u);
    EXPECT_EQ(Ax_GetQoSSwitchPortPriority(ctx, 4, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(QoS, SpeedsAreStoredWithSixDecimalsAndOnlyWhenTheyReadBack) {
    // One speed is given to both the download and the upload setter, which must agree on the
    // stored text or on the refusal.
    struct Case {
        double speed;
        const char *stored;  // nullptr: refused with 11
    };
    // Zero of either sign is stored as a bare "0", but 0.0000001 is not zero and becomes
    // "0.000000". The limit is the length of the text: 1e24 prints as 24 digits, a point and six
    // decimals, 31 characters, and is accepted. 1e25 and -1e24 each need one more and are refused,
    // as are values that are not finite.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {25.5, "25.500000"},
        {0.0000001, "0.000000"},
        {1e24, "999999999999999983222784.000000"},  // just below 1e24: still fits the buffer it is read with
        {1e25, nullptr},
        {-1.5, "-1.500000"},
        {-1e24, nullptr},  // its sign leaves no room for the last decimal
        {std::numeric_limits<double>::infinity(), nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::numeric_limits<double>::max(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        // Both keys start from a text that no case produces, so a refusal can be seen to keep it.
        // This is repeated for each case because an accepted speed overwrites it.
        put("wan_download_speed", "7");
        put("wan_upload_speed", "7");
        clear_events();
        const int download = Ax_SetQoSWanDownloadSpeed(ctx, c.speed);
        const int upload = Ax_SetQoSWanUploadSpeed(ctx, c.speed);
        if (c.stored == nullptr) {
            EXPECT_EQ(download, AX_ERR_INVALID);
            EXPECT_EQ(upload, AX_ERR_INVALID);
            EXPECT_EQ(get("wan_download_speed"), "7");
            EXPECT_EQ(get("wan_upload_speed"), "7");
            EXPECT_EQ(events(), Events{});
            continue;
        }
        EXPECT_EQ(download, AX_OK);
        EXPECT_EQ(upload, AX_OK);
        EXPECT_EQ(get("wan_download_speed"), c.stored);
        EXPECT_EQ(get("wan_upload_speed"), c.stored);
        // The result is compared with the stored text, not with the speed passed in, since six
        // decimals lose precision: 0.0000001 reads back as 0.
        double read = -1;
        ASSERT_EQ(Ax_GetQoSWanUploadSpeed(ctx, &read), AX_OK);
        EXPECT_EQ(read, std::atof(c.stored));
    }
}

TEST_F(QoS, UploadSpeedUnitIsOneOrTwo) {
    put("wan_upload_speed_unit", "1");
    clear_events();
    // 0 and 3 are the neighbours of the accepted units 1 and 2. A refused unit must leave the
    // stored "1" and post nothing.
    for (int32_t unit : {0, 3, -1, INT32_MAX}) {
        EXPECT_EQ(Ax_SetQoSWanUploadSpeedUnit(ctx, unit), AX_ERR_INVALID) << unit;
    }
    EXPECT_EQ(get("wan_upload_speed_unit"), "1");
    EXPECT_EQ(events(), Events{});
}

TEST_F(QoS, SwitchesReadOnlyAboveZeroAndReportOffWhenUnreadable) {
    using Getter = int (*)(PXCTX *, bool *);
    using Setter = int (*)(PXCTX *, uint32_t);
    struct Switch {
        const char *key;
        Getter get;
        Setter set;
    };
    // Both switches follow the same rules, although they post different events when they change.
    const Switch switches[] = {
        {"qos_enable", Ax_GetQoSIsEnabled, Ax_SetQoSIsEnabled},
        {"qos_auto_prioritize_enable", Ax_GetQoSAutoPrioritizingEnabled, Ax_SetQoSAutoPrioritizingEnabled},
    };
    for (const Switch &s : switches) {
        SCOPED_TRACE(s.key);
        put(s.key, "1");
        // The key holds "1" and the bool starts as true, so the false below can only come from the
        // getter writing its default on the failed read.
        fail(PXCTX_OP_GET, s.key);
        bool on = true;
        EXPECT_EQ(s.get(ctx, &on), AX_ERR_READ);
        EXPECT_FALSE(on);
        PXCTX_TestClearFailures();
        EXPECT_EQ(s.get(ctx, nullptr), AX_ERR_NULL_ARG);

        // Stored as "%d", these would read back as off.
        clear_events();
        // Printed as a signed number, 2147483648 would become -2147483648 and 4294967295 would
        // become -1. Neither is above zero, so a switch turned on this way would read as off; the
        // setter refuses both values.
        for (uint32_t value : {uint32_t{INT32_MAX} + 1, UINT32_MAX}) {
            EXPECT_EQ(s.set(ctx, value), AX_ERR_INVALID);
        }
        EXPECT_EQ(get(s.key), "1");
        EXPECT_EQ(events(), Events{});
        // The largest value that survives the signed format is accepted and stored as it is, not
        // reduced to "1".
        ASSERT_EQ(s.set(ctx, INT32_MAX), AX_OK);
        EXPECT_EQ(get(s.key), "2147483647");
    }
}

TEST_F(QoS, AutoPrioritizationStartsAndStopsOnChange) {
    struct Step {
        uint32_t value;
        Events posted;
    };
    // The steps build on each other, each starting from the value the previous one stored. Writing
    // the same value again posts nothing. The comparison is between values, not between on and
    // off: going from 7 to 2 posts a start although the switch was on already.
    const Step steps[] = {
        {1, {"qos_auto_prioritize-start"}},
        {1, {}},
        {0, {"qos_auto_prioritize-stop"}},
        {0, {}},
        {7, {"qos_auto_prioritize-start"}},
        {2, {"qos_auto_prioritize-start"}},
    };
    for (const Step &step : steps) {
        clear_events();
        ASSERT_EQ(Ax_SetQoSAutoPrioritizingEnabled(ctx, step.value), AX_OK);
        EXPECT_EQ(get("qos_auto_prioritize_enable"), std::to_string(step.value));
        EXPECT_EQ(events(), step.posted) << step.value;
    }
}

TEST_F(QoS, TimestampReadsZeroWhenUnreadable) {
    put("qos_auto_prioritize_timestamp", "1700000000");
    fail(PXCTX_OP_GET, "qos_auto_prioritize_timestamp");
    // The starting 5 tells a written 0 from an output left alone: a failed read must store 0 as
    // well as return the error.
    int32_t timestamp = 5;
    EXPECT_EQ(Ax_GetQoSAutoPrioritizeTimestamp(ctx, &timestamp), AX_ERR_READ);
    EXPECT_EQ(timestamp, 0);
    PXCTX_TestClearFailures();
    EXPECT_EQ(Ax_GetQoSAutoPrioritizeTimestamp(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(QoS, WirelessSwitchesReadTheirOppositeWord) {
    struct Case {
        const char *stored;
        bool ack;  // "wl_no_acknowledgement" holding stored
        bool wmm;  // "wl_wmm_support" holding stored
    };
    // Each setting is on unless its key holds one particular word. Acknowledgement is off only for
    // "enabled" in exact case, since its key states the negative; "Enabled" does not count. WMM is
    // off only for "disabled", in any case, so "DisAbled" counts, but a trailing space makes it
    // another word.
    const Case cases[] = {
        {"", true, true},
        {"enabled", false, true},
        {"Enabled", true, true},
        {"disabled", true, false},
        {"DisAbled", true, false},
        {"disabled ", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        put("wl_no_acknowledgement", c.stored);
        put("wl_wmm_support", c.stored);
        // Starting from the opposite of the expected result makes the check fail if a getter
        // leaves its output unwritten.
        bool ack = !c.ack;
        bool wmm = !c.wmm;
        ASSERT_EQ(Ax_GetQoSWirelessAckEnabled(ctx, &ack), AX_OK);
        ASSERT_EQ(Ax_GetQoSWMMEnabled(ctx, &wmm), AX_OK);
        EXPECT_EQ(ack, c.ack);
        EXPECT_EQ(wmm, c.wmm);
    }
    // Turning acknowledgement off stores "enabled", because the key is about having none. WMM uses
    // the word in its direct sense.
    ASSERT_EQ(Ax_SetQoSWirelessAckEnabled(ctx, false), AX_OK);
    EXPECT_EQ(get("wl_no_acknowledgement"), "enabled");
    ASSERT_EQ(Ax_SetQoSWMMEnabled(ctx, false), AX_OK);
    EXPECT_EQ(get("wl_wmm_support"), "disabled");

    // Unreadable: on, as if nothing were stored.
    fail(PXCTX_OP_GET, nullptr);
    // Both start as false, so the true values below have to be written by the getters together
    // with the error code.
    bool ack = false;
    bool wmm = false;
    EXPECT_EQ(Ax_GetQoSWirelessAckEnabled(ctx, &ack), AX_ERR_READ);
    EXPECT_EQ(Ax_GetQoSWMMEnabled(ctx, &wmm), AX_ERR_READ);
    EXPECT_TRUE(ack);
    EXPECT_TRUE(wmm);
    PXCTX_TestClearFailures();
    EXPECT_EQ(Ax_GetQoSWirelessAckEnabled(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetQoSWMMEnabled(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(QoS, PortRangesStoreOnePortAloneAndReadWhatTheTextHolds) {
    // A range with equal ends is stored as one number, and the getter turns that number back into
    // both ends. The setter puts no limit on the ports themselves: negative and very large values
    // are stored as given.
    ASSERT_EQ(Ax_SetQoSApplicationPortRange(ctx, 1, 2, 80, 80), AX_OK);
    EXPECT_EQ(get("qos_app_1::port_range_2"), "80");
    EXPECT_EQ(port_range(1, 2), std::make_pair(80, 80));
    ASSERT_EQ(Ax_SetQoSApplicationPortRange(ctx, 1, 2, INT32_MIN, INT32_MAX), AX_OK);
    EXPECT_EQ(get("qos_app_1::port_range_2"), "-2147483648 2147483647");
    EXPECT_EQ(port_range(1, 2), std::make_pair(INT32_MIN, INT32_MAX));

    struct Case {
        const char *stored;
        std::pair<int32_t, int32_t> read;
    };
    // Numbers are split at spaces or tabs and only the first two count, so "5 6 7" gives 5 and 6.
    // A blank text leaves both outputs at -7. A lone number fills both ends, but a second word
    // that is no number reads as 0, so "10 x" gives 10 and 0. A number too large for the type is
    // held at INT32_MAX.
    const Case cases[] = {
        {"", {-7, -7}},
        {" \t ", {-7, -7}},
        {"443", {443, 443}},
        {"  443  ", {443, 443}},
        {"1000\t2000", {1000, 2000}},
        {"5 6 7", {5, 6}},
        {"abc", {0, 0}},
        {"10 x", {10, 0}},
        {"99999999999 1", {INT32_MAX, 1}},
    };
    for (const Case &c : cases) {
        put("qos_app_1::port_range_2", c.stored);
        EXPECT_EQ(port_range(1, 2), c.read) << '"' << c.stored << '"';
    }
    // Each output is required on its own; passing just one of the two is refused.
    int32_t port = 0;
    EXPECT_EQ(Ax_GetQoSApplicationPortRange(ctx, 1, 2, nullptr, &port), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetQoSApplicationPortRange(ctx, 1, 2, &port, nullptr), AX_ERR_NULL_ARG);
    fail(PXCTX_OP_GET, "qos_app_1::port_range_2");
    // A failed read leaves both ends as they were, unlike the switches and the timestamp, which
    // write a default.
    EXPECT_EQ(port_range(1, 2, AX_ERR_READ), std::make_pair(-7, -7));
}

TEST_F(QoS, PortRangeNumbersBelowOneAreRefused) {
    // The application exists and has a "class_0" key, so the refusals below come from the number
    // itself and not from a missing record, and a setter that let 0 through would overwrite
    // "$HIGH".
    put("QoSUserDefinedPolicy_1", "qos_app_1");
    put("qos_app_1::class_0", "$HIGH");
    clear_events();
    for (int32_t k : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Ax_SetQoSApplicationClass(ctx, 1, k, AX_QOS_PRIORITY_LOW), AX_ERR_RANGE);
        EXPECT_EQ(Ax_SetQoSApplicationProtocol(ctx, 1, k, AX_QOS_PROTOCOL_TCP), AX_ERR_RANGE);
        EXPECT_EQ(Ax_SetQoSApplicationPortRange(ctx, 1, k, 1, 2), AX_ERR_RANGE);
        // One variable serves both getters, since neither may write to it when the range number is
        // refused.
        uint32_t value = 777;
        EXPECT_EQ(Ax_GetQoSApplicationClass(ctx, 1, k, &value), AX_ERR_RANGE);
        EXPECT_EQ(Ax_GetQoSApplicationProtocol(ctx, 1, k, &value), AX_ERR_RANGE);
        EXPECT_EQ(value, 777u);
        EXPECT_EQ(port_range(1, k, AX_ERR_RANGE), std::make_pair(-7, -7));
    }
    EXPECT_EQ(get("qos_app_1::class_0"), "$HIGH");
    EXPECT_FALSE(has("qos_app_1::protocol_0"));
    EXPECT_FALSE(has("qos_app_1::port_range_0"));
    EXPECT_EQ(events(), Events{});
}

TEST_F(QoS, NullTextsAndRecordZeroWriteNothing) {
    using TextSet = int (*)(PXCTX *, uint32_t, const char *);
    // A null text and record number 0 have separate error codes. The other argument is valid in
    // each call, so only one check can be the cause.
    for (TextSet set : {Ax_SetQoSDeviceName, Ax_SetQoSDeviceMacAddress, Ax_SetQoSApplicationName}) {
        EXPECT_EQ(set(ctx, 1, nullptr), AX_ERR_NULL_ARG);
        EXPECT_EQ(set(ctx, 0, "zero"), AX_ERR_RANGE);
    }
    EXPECT_EQ(Ax_SetQoSDeviceType(ctx, 0, AX_QOS_TYPE_BE), AX_ERR_RANGE);
    EXPECT_EQ(Ax_SetQoSPortRangeCount(ctx, 0, 1), AX_ERR_RANGE);
    // The whole store has to be empty, which covers the list key too: arguments are checked before
    // a setter creates the record's namespace.
    EXPECT_EQ(all_settings(), std::vector<std::string>{});
    EXPECT_EQ(events(), Events{});

    // Record 0 is now fully present in the store and would be readable by its keys, yet its number
    // alone is enough for the refusal.
    put("QoSMacAddr_0", "qos_dev_0");
    put("qos_dev_0::name", "zero");
    char name[16] = "untouched";
    EXPECT_EQ(Ax_GetQoSDeviceName(ctx, 0, name, sizeof name), AX_ERR_RANGE);
    EXPECT_STREQ(name, "untouched");
}

TEST_F(QoS, KeysOfTheLargestNumbersAreWholeNotCut) {
    // The first write to a record also creates its list key, so both texts carry the full ten
    // digits. The longest key here, "qos_app_4294967295::protocol_2147483647", has 39 characters.
    // As a record number UINT32_MAX is ordinary; it marks an unknown word only as a value that is
    // read.
    ASSERT_EQ(Ax_SetQoSDeviceName(ctx, UINT32_MAX, "last"), AX_OK);
    EXPECT_EQ(get("QoSMacAddr_4294967295"), "qos_dev_4294967295");
    EXPECT_EQ(get("qos_dev_4294967295::name"), "last");
    ASSERT_EQ(Ax_SetQoSApplicationProtocol(ctx, UINT32_MAX, INT32_MAX, AX_QOS_PROTOCOL_BOTH), AX_OK);
    EXPECT_EQ(get("QoSUserDefinedPolicy_4294967295"), "qos_app_4294967295");
    EXPECT_EQ(get("qos_app_4294967295::protocol_2147483647"), "both");
    uint32_t protocol = 777;
    ASSERT_EQ(Ax_GetQoSApplicationProtocol(ctx, UINT32_MAX, INT32_MAX, &protocol), AX_OK);
    EXPECT_EQ(protocol, uint32_t{AX_QOS_PROTOCOL_BOTH});
}

TEST_F(QoS, RecordsAreReadAtAnyNumberAndFromTheNamespaceTheirListKeyNames) {
    // With a count of 0, device 5 can still be written and read: neither direction looks at the
    // count, and writing the field does not raise it.
    put("QoSMacAddrCount", "0");
    ASSERT_EQ(Ax_SetQoSDeviceName(ctx, 5, "printer"), AX_OK);
    char name[16] = "";
    ASSERT_EQ(Ax_GetQoSDeviceName(ctx, 5, name, sizeof name), AX_OK);
    EXPECT_STREQ(name, "printer");

    // The list key decides where a record lives. Application 2 points to "qos_app_9", so both the
    // getter and the setter must use that namespace and must not create anything under
    // "qos_app_2".
    put("QoSUserDefinedPolicy_2", "qos_app_9");
    put("qos_app_9::name", "games");
    ASSERT_EQ(Ax_GetQoSApplicationName(ctx, 2, name, sizeof name), AX_OK);
    EXPECT_STREQ(name, "games");
    ASSERT_EQ(Ax_SetQoSApplicationType(ctx, 2, AX_QOS_TYPE_VIDEO), AX_OK);
    EXPECT_EQ(get("qos_app_9::type"), "video");
    EXPECT_FALSE(has("qos_app_2::type"));

    // An unreadable list key is taken as empty: the namespace is created again.
    fail(PXCTX_OP_GET, "QoSMacAddr_6");
    // The setter still succeeds: it stores the default namespace name under the list key and then
    // the field below it.
    ASSERT_EQ(Ax_SetQoSDeviceMacAddress(ctx, 6, "00:11:22:33:44:55"), AX_OK);
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("QoSMacAddr_6"), "qos_dev_6");
    EXPECT_EQ(get("qos_dev_6::mac"), "00:11:22:33:44:55");
}

// The namespace step never fails a setter: a refused list key still leaves the field under its namespace.
TEST_F(QoS, ARefusedListKeyStillLeavesTheFieldWritten) {
    // Wraps a complete setter call, because the setters differ in their arguments: texts, numbers,
    // a port range and a count all go through the same namespace step.
    struct Case {
        const char *list_key;
        std::function<int(PXCTX *)> set;
        const char *field_key;
        const char *stored;
    };
    // Record 3 can be reused from case to case, because its list key is refused each time and so
    // stays absent. The next setter meets the same starting state.
    const Case cases[] = {
        {"QoSMacAddr_3", [](PXCTX *c) { return Ax_SetQoSDeviceName(c, 3, "tv"); }, "qos_dev_3::name", "tv"},
        {"QoSMacAddr_3", [](PXCTX *c) { return Ax_SetQoSDeviceClass(c, 3, AX_QOS_PRIORITY_HIGH); },
         "qos_dev_3::class", "$HIGH"},
        {"QoSUserDefinedPolicy_3", [](PXCTX *c) { return Ax_SetQoSApplicationName(c, 3, "games"); },
         "qos_app_3::name", "games"},
        {"QoSUserDefinedPolicy_3", [](PXCTX *c) { return Ax_SetQoSApplicationPortRange(c, 3, 1, 80, 81); },
         "qos_app_3::port_range_1", "80 81"},
        {"QoSUserDefinedPolicy_3", [](PXCTX *c) { return Ax_SetQoSPortRangeCount(c, 3, 2); },
         "qos_app_3::portrange_count", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field_key);
        // Only writes of the list key fail. The field has a different key, so its own write goes
        // through and decides the result of the setter.
        fail(PXCTX_OP_SET, c.list_key);
        EXPECT_EQ(c.set(ctx), AX_OK);
        PXCTX_TestClearFailures();
        EXPECT_FALSE(has(c.list_key));
        EXPECT_EQ(get(c.field_key), c.stored);
    }
}

TEST_F(QoS, LoweringTheDeviceCountRemovesEachDeviceListKeyFirst) {
    // Device 2 lacks one field. Its removal is still requested and so appears in removed(), but it
    // changes nothing in the store and posts no events.
    for (uint32_t n : {1u, 2u, 3u}) device(n, n == 2 ? "qos_dev_2::mac" : nullptr);
    put("QoSMacAddr_3", "elsewhere");  // the removal builds the namespace from the number
    put("QoSMacAddrCount", "3");
    clear_events();
    clear_logs();
    ASSERT_EQ(Ax_SetQoSDeviceCount(ctx, 1), AX_OK);
    // Records go in ascending order, each one complete before the next: all six keys of device 2,
    // then all six of device 3. Device 3 is removed under "qos_dev_3" although its list key names
    // another place.
    Keys removal = at(kDeviceRemoval, 2);
    const Keys third = at(kDeviceRemoval, 3);
    removal.insert(removal.end(), third.begin(), third.end());
    EXPECT_EQ(removed(), removal);
    EXPECT_EQ(events(), times(kQoS, 12));  // 11 removals that changed the store, and the count
    for (const std::string &key : removal) EXPECT_FALSE(has(key)) << key;
    for (const std::string &key : at(kDeviceRemoval, 1)) EXPECT_TRUE(has(key)) << key;
    EXPECT_EQ(get("QoSMacAddrCount"), "1");

    // removed() would otherwise still report the removals from the first call.
    clear_logs();
    ASSERT_EQ(Ax_SetQoSDeviceCount(ctx, 4), AX_OK);  // raising creates nothing
    EXPECT_EQ(removed(), Keys{});
    EXPECT_FALSE(has("QoSMacAddr_2"));
}

TEST_F(QoS, LoweringTheApplicationCountRemovesPortRangesFlagAndListKey) {
    for (uint32_t n : {1u, 2u, 3u}) application(n);
    // The keys of port range 2 stay in the store, so application 3 has more ranges than its count
    // admits. The removal goes by the count, not by which keys exist.
    put("qos_app_3::portrange_count", "1");  // each application's own count of ranges
    put("QoSUserDefinedPolicyCount", "3");
    clear_events();
    clear_logs();
    ASSERT_EQ(Ax_SetQoSApplicationCount(ctx, 1), AX_OK);
    // Application 2 contributes 11 keys and application 3, with its single range, 3 + 5 = 8. All
    // 19 exist, so each removal posts a kQoS group, and writing the count adds the twentieth.
    Keys removal = at(application_removal(2), 2);
    const Keys third = at(application_removal(1), 3);
    removal.insert(removal.end(), third.begin(), third.end());
    EXPECT_EQ(removed(), removal);
    EXPECT_EQ(events(), times(kQoS, static_cast<int>(removal.size()) + 1));
    EXPECT_FALSE(has("qos_app_2::auto_assigned"));  // a later application 2 starts unassigned
    EXPECT_FALSE(has("qos_app_3::auto_assigned"));
    EXPECT_TRUE(has("qos_app_3::class_2"));  // beyond its count of ranges
    for (const std::string &key : at(application_removal(2), 1)) EXPECT_TRUE(has(key)) << key;
    EXPECT_EQ(get("QoSUserDefinedPolicyCount"), "1");
}

TEST_F(QoS, AnUnreadableCountSkipsTheRemovalButIsStillWritten) {
    // kept is a field of record 2, which lowering the count from 2 to 1 would delete if the old
    // count could be read.
    struct List {
        const char *count_key;
        int (*set)(PXCTX *, uint32_t);
        const char *kept;
    };
    const List lists[] = {
        {"QoSMacAddrCount", Ax_SetQoSDeviceCount, "qos_dev_2::name"},
        {"QoSUserDefinedPolicyCount", Ax_SetQoSApplicationCount, "qos_app_2::name"},
    };
    device(2);
    application(2);
    for (const List &list : lists) {
        SCOPED_TRACE(list.count_key);
        put(list.count_key, "2");
        // Only reading the old count fails. Without it the setter does not know which records lie
        // above the new one, so it removes nothing, yet it writes the new count and returns AX_OK.
        fail(PXCTX_OP_GET, list.count_key);
        clear_logs();
        EXPECT_EQ(list.set(ctx, 1), AX_OK);
        PXCTX_TestClearFailures();
        EXPECT_EQ(removed(), Keys{});
        EXPECT_TRUE(has(list.kept));
        EXPECT_EQ(get(list.count_key), "1");
    }
}

TEST_F(QoS, CountsAboveAThousandAreRefused) {
    device(2);
    application(2);
    put("QoSMacAddrCount", "2");
    put("QoSUserDefinedPolicyCount", "2");
    clear_events();
    clear_logs();
    // 1001 is the first refused count. All three setters share the limit, and they check it before
    // removing anything, so both records and all stored counts must survive.
    for (uint32_t count : {1001u, UINT32_MAX}) {
        EXPECT_EQ(Ax_SetQoSDeviceCount(ctx, count), AX_ERR_INVALID);
        EXPECT_EQ(Ax_SetQoSApplicationCount(ctx, count), AX_ERR_INVALID);
        EXPECT_EQ(Ax_SetQoSPortRangeCount(ctx, 2, count), AX_ERR_INVALID);
    }
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(events(), Events{});
    EXPECT_EQ(get("QoSMacAddrCount"), "2");
    EXPECT_EQ(get("QoSUserDefinedPolicyCount"), "2");
    EXPECT_EQ(get("qos_app_2::portrange_count"), "2");
    // The limit itself is accepted. Going from 2 to 1000 is a raise, so no range is removed.
    ASSERT_EQ(Ax_SetQoSPortRangeCount(ctx, 2, 1000), AX_OK);
    EXPECT_EQ(get("qos_app_2::portrange_count"), "1000");
}

TEST_F(QoS, LoweringThePortRangeCountRemovesTheRangesAbove) {
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        put("qos_app_4::class_" + n, "$LOW");
        put("qos_app_4::port_range_" + n, n);
        // Range 3 gets no protocol, so one of the six removals below finds nothing to delete and
        // posts no events.
        if (k != 3) put("qos_app_4::protocol_" + n, "tcp");
    }
    put("qos_app_4::portrange_count", "3");
    clear_events();
    clear_logs();
    ASSERT_EQ(Ax_SetQoSPortRangeCount(ctx, 4, 1), AX_OK);
    // The record had no list key until this call, so the setter created it. The event count below
    // has no room for it, which shows that creating the list key posts nothing.
    EXPECT_EQ(get("QoSUserDefinedPolicy_4"), "qos_app_4");
    // Ranges go in ascending order, each as protocol, range, class, the same order as when a whole
    // application is removed.
    EXPECT_EQ(removed(), (Keys{"qos_app_4::protocol_2", "qos_app_4::port_range_2", "qos_app_4::class_2",
                               "qos_app_4::protocol_3", "qos_app_4::port_range_3", "qos_app_4::class_3"}));
    EXPECT_EQ(events(), times(kQoS, 6));  // 5 removals that changed the store, and the count
    EXPECT_EQ(get("qos_app_4::portrange_count"), "1");
    EXPECT_EQ(get("qos_app_4::class_1"), "$LOW");

    clear_logs();
    ASSERT_EQ(Ax_SetQoSPortRangeCount(ctx, 4, 5), AX_OK);  // raising creates nothing
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(get("qos_app_4::portrange_count"), "5");

    // An unreadable count of ranges removes nothing; the new count is written all the same.
    fail(PXCTX_OP_GET, "qos_app_4::portrange_count");
    ASSERT_EQ(Ax_SetQoSPortRangeCount(ctx, 4, 0), AX_OK);
    PXCTX_TestClearFailures();
    EXPECT_EQ(removed(), Keys{});
    EXPECT_EQ(get("qos_app_4::portrange_count"), "0");
    // Range 1 now lies above the count of 0, but it stays because the old count was not available
    // to tell how far to remove.
    EXPECT_TRUE(has("qos_app_4::class_1"));
}

}  // namespace
