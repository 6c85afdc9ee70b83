// Port forwarding, port triggering and IPv6 pinholes: the four rule lists as a client sees them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "axmor/lan/port_forwarding.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::Keys;
using axtest::per_record;
using axtest::Sample;

// What one change posts, fan-out included.
const Events kFirewall = {"firewall-restart"};
// Both names are expected in this order, because the tests compare event lists element by element;
// a change to a trigger record posts the monitor restart first and the firewall restart second.
const Events kTrigger = {"firewall_trigger_monitor-restart", "firewall-restart"};
const Events kIPv6 = {"ipv6_firewall", "firewall-restart"};

// In a Sample the first text is the value at the C interface and the second is the text in the
// store. Pairs named Written go from value to text, pairs named Read from text to value.
const Sample kPortWritten{"8080", "8080"};
// The stored text has a trailing letter to show that a port is read from its leading digits: "-1x"
// gives -1, and the negative value comes back unchanged.
const Sample kPortRead{"-1", "-1x"};
const Sample kFlagWritten{"1", "1"};
const Sample kFlagRead{"0", "-1"};  // on only above 0
// A protocol is a number for callers but a word in the store, so setting 1 must store "udp".
const Sample kProtocolWritten{"1", "udp"};
const Sample kProtocolRead{"4294967295", "TCP"};  // words compare exactly; all bits set for none
const Sample kRangeWritten{"6000 6010", "6000 6010"};
// A range stored as one word still reads successfully; the missing second port comes back as 0.
const Sample kRangeRead{"443 0", "443"};

// Ties one list's field accessors to the keys and events of its records, so that a test can loop
// over the four lists and make the same checks on each. A list added to the table is picked up by
// those loops.
struct RuleList {
    const char *name;
    std::vector<Accessor> rows;
    // Holds the count key, the list key and namespace patterns, the count setter, the keys that a
    // removal deletes in order, and the events that one change posts.
    axtest::RecordScope scope;
    // The count getter is kept apart from the scope, which carries only the setter;
    // CountsReadTheirKey is where it gets called.
    std::function<int(PXCTX *, uint32_t *)> get_count;
};

// Builds the removal order of one record. The list key must come last, since
// LoweringACountRemovesEachRecordAboveItInOrder takes the final element for the list key and all
// the earlier ones for fields. For instance "ifw_%" and "name" give "ifw_%::name".
Keys fields_of(const char *ns, std::vector<const char *> fields, const char *list_key) {
    Keys keys;
    for (const char *field : fields) keys.push_back(std::string(ns) + "::" + field);
    keys.push_back(list_key);
    return keys;
}

// Adapts a count setter to the int64_t signature used by the table. The setter is a template
// argument, so the lambda captures nothing. The cast keeps UINT32_MAX as 4294967295, which lets
// the tests pass it on as a count that is too large.
template <int (*Set)(PXCTX *, uint32_t)>
std::function<int(PXCTX *, int64_t)> count_setter() {
    return [](PXCTX *ctx, int64_t count) { return Set(ctx, static_cast<uint32_t>(count)); };
}

// The table is built on the first call and lives until the program ends, so the references that
// the tests take into it stay valid.
const std::vector<RuleList> &rule_lists() {
    using axtest::flag;
    using axtest::number;
    using axtest::text;
    using axtest::two_numbers;
    // In each entry the rows come first, then the scope, then the count getter. The field names
    // given to fields_of are in removal order, which differs from the order of the rows: single
    // port records lose external_port first and name last. Reordering them changes what the
    // removal test expects.
    static const std::vector<RuleList> lists = {
        {"single port forwarding",
         {
             text("SinglePortForwardingDescription", per_record("spf_%::name"), Ax_SetSinglePortForwardingDescription,
                  Ax_GetSinglePortForwardingDescription, kFirewall),
             flag("SinglePortForwardingEnabled", per_record("spf_%::enabled"), Ax_SetSinglePortForwardingEnabled,
                  Ax_GetSinglePortForwardingEnabled, kFlagWritten, kFlagRead, kFirewall),
             number("SinglePortForwardingProtocol", per_record("spf_%::protocol"), Ax_SetSinglePortForwardingProtocol,
                    Ax_GetSinglePortForwardingProtocol, kProtocolWritten, kProtocolRead, kFirewall),
             number("SinglePortForwardingExternalPort", per_record("spf_%::external_port"),
                    Ax_SetSinglePortForwardingExternalPort, Ax_GetSinglePortForwardingExternalPort, kPortWritten,
                    kPortRead, kFirewall),
             number("SinglePortForwardingInternalPort", per_record("spf_%::internal_port"),
                    Ax_SetSinglePortForwardingInternalPort, Ax_GetSinglePortForwardingInternalPort, kPortWritten,
                    kPortRead, kFirewall),
             text("SinglePortForwardingExternalIPAddress", per_record("spf_%::from_ip"),
                  Ax_SetSinglePortForwardingExternalIPAddress, Ax_GetSinglePortForwardingExternalIPAddress, kFirewall),
             text("SinglePortForwardingInternalIPAddress", per_record("spf_%::to_ip"),
                  Ax_SetSinglePortForwardingInternalIPAddress, Ax_GetSinglePortForwardingInternalIPAddress, kFirewall),
         },
         {"SinglePortForwardCount", "SinglePortForward_%", "spf_%", count_setter<Ax_SetSinglePortForwardingCount>(),
          fields_of("spf_%", {"external_port", "enabled", "protocol", "to_ip", "from_ip", "internal_port", "name"},
                    "SinglePortForward_%"),
          kFirewall},
         Ax_GetSinglePortForwardingCount},
        {"port range forwarding",
         {
             text("PortRangeForwardingDescription", per_record("pfr_%::name"), Ax_SetPortRangeForwardingDescription,
                  Ax_GetPortRangeForwardingDescription, kFirewall),
             flag("PortRangeForwardingEnabled", per_record("pfr_%::enabled"), Ax_SetPortRangeForwardingEnabled,
                  Ax_GetPortRangeForwardingEnabled, kFlagWritten, kFlagRead, kFirewall),
             number("PortRangeForwardingProtocol", per_record("pfr_%::protocol"), Ax_SetPortRangeForwardingProtocol,
                    Ax_GetPortRangeForwardingProtocol, kProtocolWritten, kProtocolRead, kFirewall),
             number("PortRangeForwardingInternalPort", per_record("pfr_%::internal_port"),
                    Ax_SetPortRangeForwardingInternalPort, Ax_GetPortRangeForwardingInternalPort, kPortWritten,
                    kPortRead, kFirewall),
             text("PortRangeForwardingInternalIPAddress", per_record("pfr_%::to_ip"),
                  Ax_SetPortRangeForwardingInternalIPAddress, Ax_GetPortRangeForwardingInternalIPAddress, kFirewall),
             two_numbers("PortForwardingExternalPortRange", per_record("pfr_%::external_port_range"),
                         Ax_SetPortForwardingExternalPortRange, Ax_GetPortForwardingExternalPortRange, kRangeWritten,
                         kRangeRead, kFirewall),
         },
         {"PortRangeForwardCount", "PortRangeForward_%", "pfr_%", count_setter<Ax_SetPortRangeForwardingCount>(),
          fields_of("pfr_%", {"external_port_range", "enabled", "protocol", "to_ip", "internal_port", "name"},
                    "PortRangeForward_%"),
          kFirewall},
         Ax_GetPortRangeForwardingCount},
        {"port range triggering",
         {
             text("PortTriggerDescription", per_record("prt_%::name"), Ax_SetPortTriggerDescription,
                  Ax_GetPortTriggerDescription, kTrigger),
             flag("PortTriggerEnabled", per_record("prt_%::enabled"), Ax_SetPortTriggerEnabled,
                  Ax_GetPortTriggerEnabled, kFlagWritten, kFlagRead, kTrigger),
             number("PortTriggerProtocol", per_record("prt_%::trigger_protocol"), Ax_SetPortTriggerProtocol,
                    Ax_GetPortTriggerProtocol, kProtocolWritten, kProtocolRead, kTrigger),
             number("PortTriggerForwardProtocol", per_record("prt_%::forward_protocol"),
                    Ax_SetPortTriggerForwardProtocol, Ax_GetPortTriggerForwardProtocol, {"2", "both"}, {"0", "tcp"},
                    kTrigger),
             number("PortTriggerId", per_record("prt_%::trigger_id"), Ax_SetPortTriggerId, Ax_GetPortTriggerId,
                    {"-3", "-3"}, {"12", "12abc"}, kTrigger),
             two_numbers("PortTriggerRange", per_record("prt_%::trigger_range"), Ax_SetPortTriggerRange,
                         Ax_GetPortTriggerRange, kRangeWritten, kRangeRead, kTrigger),
             two_numbers("PortTriggerForwardRange", per_record("prt_%::forward_range"), Ax_SetPortTriggerForwardRange,
                         Ax_GetPortTriggerForwardRange, {"7000 7100", "7000 7100"}, {"0 0", ""}, kTrigger),
         },
         {"PortRangeTriggerCount", "PortRangeTrigger_%", "prt_%", count_setter<Ax_SetPortTriggerCount>(),
          fields_of("prt_%",
                    {"trigger_range", "enabled", "forward_range", "name", "trigger_protocol", "forward_protocol",
                     "trigger_id"},
                    "PortRangeTrigger_%"),
          kTrigger},
         Ax_GetPortTriggerCount},
        {"IPv6 pinholes",
         {
             text("IPv6PortForwardDescription", per_record("ifw_%::name"), Ax_SetIPv6PortForwardDescription,
                  Ax_GetIPv6PortForwardDescription, kIPv6),
             flag("IPv6PortForwardEnabled", per_record("ifw_%::enabled"), Ax_SetIPv6PortForwardEnabled,
                  Ax_GetIPv6PortForwardEnabled, kFlagWritten, kFlagRead, kIPv6),
             number("IPv6PortForwardProtocol", per_record("ifw_%::protocol"), Ax_SetIPv6PortForwardProtocol,
                    Ax_GetIPv6PortForwardProtocol, {"0", "tcp"}, {"4294967295", ""}, kIPv6),
             text("IPv6PortForwardIPAddress", per_record("ifw_%::dest_ip"), Ax_SetIPv6PortForwardIPAddress,
                  Ax_GetIPv6PortForwardIPAddress, kIPv6),
             two_numbers("IPv6PortForwardRange", per_record("ifw_%::port_range"), Ax_SetIPv6PortForwardRange,
                         Ax_GetIPv6PortForwardRange, {"-1 65536", "-1 65536"}, {"22 23", "  22   23 24"}, kIPv6),
         },
         {"IPv6UnsolicitedConnectionAllow_count", "IPv6UnsolicitedConnectionAllow_%", "ifw_%",
          count_setter<Ax_SetIPv6PortForwardCount>(),
          fields_of("ifw_%", {"name", "enabled", "protocol", "dest_ip", "port_range"},
                    "IPv6UnsolicitedConnectionAllow_%"),
          kIPv6},
         Ax_GetIPv6PortForwardCount},
    };
    return lists;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own while ctx,
// put, get, has, fail and the event helpers come from the base.
class PortForwarding : public axtest::AccessorEnv {};

TEST_F(PortForwarding, EveryRuleAccessorWorksOnItsRecordsField) {
    for (const RuleList &list : rule_lists()) {
        // The assertions run inside a shared helper, so the trace is what tells which of the four
        // lists a failure belongs to.
        SCOPED_TRACE(list.name);
        check_per_record(list.rows, list.scope);
    }
}

// Every getter of the family, to walk the index checks over all of them.
std::vector<std::function<int(PXCTX *, uint32_t)>> every_getter() {
    // Wraps each reader so that one returned number covers two checks. When a read fails, its
    // status is passed on only if the out value still holds one of the starting marks; otherwise
    // -1 takes its place.
    std::vector<std::function<int(PXCTX *, uint32_t)>> getters;
    for (const RuleList &list : rule_lists())
        for (const Accessor &a : list.rows)
            getters.push_back([read = a.read](PXCTX *ctx, uint32_t n) {
                std::string value;
                const int status = read(ctx, n, value);
                // On success the value is not looked at. On failure "untouched", "777" and "777
                // 777" are the accepted marks, the last one for getters with two outs.
                return status == AX_OK || value == "untouched" || value == "777" || value == "777 777" ? status : -1;
            });
    return getters;
}

// Walks the getters through four states of the counts: zero, one, negative and unreadable. The
// getters span all four lists, so each state is put into every count key before the getters run.
TEST_F(PortForwarding, GettersRefuseRecordZeroAndRecordsOutsideTheCountWithoutTouchingTheirOut) {
    const auto getters = every_getter();
    for (const RuleList &list : rule_lists()) put(list.scope.count_key, "0");
    for (const auto &getter : getters) EXPECT_EQ(getter(ctx, 1), AX_ERR_RANGE);
    for (const RuleList &list : rule_lists()) {
        // Record 1 gets a proper list key and namespace, so the refusals below can only come from
        // the index and not from a record that is absent.
        put(list.scope.count_key, "1");
        put(axtest::record_key(list.scope.list_key, 0), "spf_1");  // a record 0 is never looked at
        put(axtest::record_key(list.scope.list_key, 1), axtest::record_key(list.scope.ns, 1));
    }
    for (const auto &getter : getters) {
        EXPECT_EQ(getter(ctx, 0), AX_ERR_RANGE);
        EXPECT_EQ(getter(ctx, 2), AX_ERR_RANGE);
        EXPECT_EQ(getter(ctx, UINT32_MAX), AX_ERR_RANGE);
    }
    // A negative count means no records. Taken as unsigned, -4 would be 4294967292 and record 1
    // would wrongly pass the range check.
    for (const RuleList &list : rule_lists()) put(list.scope.count_key, "-4");
    for (const auto &getter : getters) EXPECT_EQ(getter(ctx, 1), AX_ERR_RANGE);
    // The stored count is still -4, which would give AX_ERR_RANGE; the read error must be reported
    // instead of being treated as an empty list.
    for (const RuleList &list : rule_lists()) fail(PXCTX_OP_GET, list.scope.count_key.c_str());
    for (const auto &getter : getters) EXPECT_EQ(getter(ctx, 1), AX_ERR_READ);
}

// Setters and getters check the index differently. A setter may fill a record above the count, so
// a caller can write the fields first and raise the count afterwards; a getter refuses that record
// until the count includes it.
TEST_F(PortForwarding, SettersWriteAboveTheCountButNeverRecordZero) {
    put("SinglePortForwardCount", "2");
    ASSERT_EQ(Ax_SetSinglePortForwardingExternalPort(ctx, 3, 8080), AX_OK);
    // The setter made the list key itself, naming the default namespace for record 3, and left the
    // count at 2.
    EXPECT_EQ(get("SinglePortForward_3"), "spf_3");
    EXPECT_EQ(get("spf_3::external_port"), "8080");
    int32_t port = 0;
    EXPECT_EQ(Ax_GetSinglePortForwardingExternalPort(ctx, 3, &port), AX_ERR_RANGE);
    // Raising the count is enough to make the record readable; the field written earlier is kept.
    ASSERT_EQ(Ax_SetSinglePortForwardingCount(ctx, 3), AX_OK);
    ASSERT_EQ(Ax_GetSinglePortForwardingExternalPort(ctx, 3, &port), AX_OK);
    EXPECT_EQ(port, 8080);

    // Drops the events of the successful calls above, so that the empty list expected at the end
    // speaks for the two refused calls alone.
    clear_events();
    EXPECT_EQ(Ax_SetSinglePortForwardingExternalPort(ctx, 0, 80), AX_ERR_RANGE);
    EXPECT_EQ(Ax_SetPortTriggerRange(ctx, 0, 1, 2), AX_ERR_RANGE);
    EXPECT_FALSE(has("SinglePortForward_0"));
    EXPECT_FALSE(has("PortRangeTrigger_0"));
    EXPECT_EQ(events(), Events{});
}

// A record's number and its namespace are separate things. Accessors must follow the list key:
// here record 2 lives in pfr_9, and building "pfr_2" from the number would read and write the
// wrong fields.
TEST_F(PortForwarding, RecordsKeepTheNamespaceTheirListKeyNames) {
    put("PortRangeForwardCount", "2");
    put("PortRangeForward_2", "pfr_9");
    put("pfr_9::to_ip", "192.168.1.50");
    char address[32];
    ASSERT_EQ(Ax_GetPortRangeForwardingInternalIPAddress(ctx, 2, address, sizeof address), AX_OK);
    EXPECT_STREQ(address, "192.168.1.50");
    ASSERT_EQ(Ax_SetPortForwardingExternalPortRange(ctx, 2, 5000, 5010), AX_OK);
    EXPECT_EQ(get("pfr_9::external_port_range"), "5000 5010");
    EXPECT_FALSE(has("pfr_2::external_port_range"));
    // Writing a field leaves an existing list key alone, so the record is not moved to the
    // namespace of its own number.
    EXPECT_EQ(get("PortRangeForward_2"), "pfr_9");

    // An empty list key within the count names no record: getters find nothing, a setter creates it.
    put("PortRangeForward_1", "");
    EXPECT_EQ(Ax_GetPortRangeForwardingInternalIPAddress(ctx, 1, address, sizeof address), AX_ERR_READ);
    // With no namespace to follow, the setter falls back to the record's number, writes "pfr_1"
    // into the list key and then stores the field there.
    ASSERT_EQ(Ax_SetPortRangeForwardingInternalPort(ctx, 1, 22), AX_OK);
    EXPECT_EQ(get("PortRangeForward_1"), "pfr_1");
    EXPECT_EQ(get("pfr_1::internal_port"), "22");

    // A list key too long for a namespace is refused, not cut.
    put("PortRangeForward_1", std::string(40, 'p'));
    EXPECT_EQ(Ax_SetPortRangeForwardingInternalPort(ctx, 1, 23), AX_ERR_INVALID);
    EXPECT_EQ(Ax_GetPortRangeForwardingInternalIPAddress(ctx, 1, address, sizeof address), AX_ERR_INVALID);
}

// A setter first reads the list key, writes it if the record has none, and only then stores the
// field. An error in the first two steps ends the call, so no field is left behind without a list
// key that leads to it.
TEST_F(PortForwarding, SettersStopWhenTheRecordCannotBeCreated) {
    fail(PXCTX_OP_SET, "SinglePortForward_1");
    EXPECT_EQ(Ax_SetSinglePortForwardingDescription(ctx, 1, "web"), AX_ERR_WRITE);
    EXPECT_FALSE(has("spf_1::name"));
    // An injected failure stays in force until it is cleared, and would otherwise carry over into
    // the next case.
    PXCTX_TestClearFailures();
    // A list key that cannot be read is not the same as one that is absent. Treating it as absent
    // would make the setter overwrite a record that may already exist.
    fail(PXCTX_OP_GET, "PortRangeTrigger_1");
    EXPECT_EQ(Ax_SetPortTriggerId(ctx, 1, 4), AX_ERR_READ);
    EXPECT_FALSE(has("PortRangeTrigger_1"));
    EXPECT_FALSE(has("prt_1::trigger_id"));
    EXPECT_EQ(events(), Events{});

    // A null text is refused before the record is created, which is why neither list key exists
    // afterwards.
    EXPECT_EQ(Ax_SetIPv6PortForwardDescription(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_SetSinglePortForwardingInternalIPAddress(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    EXPECT_FALSE(has("IPv6UnsolicitedConnectionAllow_1"));
    EXPECT_FALSE(has("SinglePortForward_1"));
}

// The setter stores the integer unchanged, and the getter turns it into a bool by asking whether
// it is above 0. So 5 is stored as "5" and would read as on, while -1 is stored as "-1" and would
// read as off.
TEST_F(PortForwarding, EnabledIsOnOnlyAboveZeroAndStoredAsGiven) {
    put("PortRangeTriggerCount", "1");
    put("PortRangeTrigger_1", "prt_1");
    struct Case {
        const char *stored;
        bool on;
    };
    // The text is read as a leading integer: "2junk" gives 2 and is on, while "yes" and the empty
    // text give 0 and are off without an error.
    for (const Case &c : {Case{"1", true}, Case{"7", true}, Case{"0", false}, Case{"-1", false},
                          Case{"yes", false}, Case{"", false}, Case{"2junk", true}}) {
        put("prt_1::enabled", c.stored);
        // Starts from the opposite of the expected result, so a getter that returns AX_OK without
        // writing its out is caught.
        bool on = !c.on;
        ASSERT_EQ(Ax_GetPortTriggerEnabled(ctx, 1, &on), AX_OK) << c.stored;
        EXPECT_EQ(on, c.on) << c.stored;
    }
    for (int32_t given : {5, -1, INT32_MIN}) {
        ASSERT_EQ(Ax_SetPortTriggerEnabled(ctx, 1, given), AX_OK);
        EXPECT_EQ(get("prt_1::enabled"), std::to_string(given));
    }
    EXPECT_EQ(Ax_GetPortTriggerEnabled(ctx, 1, nullptr), AX_ERR_NULL_ARG);
}

using ProtocolSet = int (*)(PXCTX *, uint32_t, uint32_t);
using ProtocolGet = int (*)(PXCTX *, uint32_t, uint32_t *);
// One protocol field with its accessors and keys for record 1. A trigger record has two such
// fields, so two rows of the table below share a count key and a list key.
struct ProtocolField {
    ProtocolSet set;
    ProtocolGet get;
    const char *count_key;
    const char *list_key;  // of record 1
    const char *key;       // of record 1
};
const ProtocolField kProtocolFields[] = {
    {Ax_SetSinglePortForwardingProtocol, Ax_GetSinglePortForwardingProtocol, "SinglePortForwardCount",
     "SinglePortForward_1", "spf_1::protocol"},
    {Ax_SetPortRangeForwardingProtocol, Ax_GetPortRangeForwardingProtocol, "PortRangeForwardCount",
     "PortRangeForward_1", "pfr_1::protocol"},
    {Ax_SetIPv6PortForwardProtocol, Ax_GetIPv6PortForwardProtocol, "IPv6UnsolicitedConnectionAllow_count",
     "IPv6UnsolicitedConnectionAllow_1", "ifw_1::protocol"},
    {Ax_SetPortTriggerProtocol, Ax_GetPortTriggerProtocol, "PortRangeTriggerCount", "PortRangeTrigger_1",
     "prt_1::trigger_protocol"},
    {Ax_SetPortTriggerForwardProtocol, Ax_GetPortTriggerForwardProtocol, "PortRangeTriggerCount",
     "PortRangeTrigger_1", "prt_1::forward_protocol"},
};

TEST_F(PortForwarding, ProtocolsTravelThroughTheForwardingTable) {
    struct Word {
        const char *stored;
        uint32_t value;
    };
    // UINT32_MAX marks words that read as no protocol. Only exact lower-case words count: "TCP",
    // "tcp " with its trailing space and the digit "0" are all unknown, yet reading them still
    // succeeds.
    const Word words[] = {{"tcp", AX_FORWARDING_PROTOCOL_TCP},  {"udp", AX_FORWARDING_PROTOCOL_UDP},
                          {"both", AX_FORWARDING_PROTOCOL_BOTH}, {"TCP", UINT32_MAX},
                          {"tcp ", UINT32_MAX},                  {"", UINT32_MAX},
                          {"0", UINT32_MAX}};
    for (const ProtocolField &field : kProtocolFields) {
        SCOPED_TRACE(field.key);
        put(field.count_key, "1");
        // The order matters at the start: "tcp" is first and goes through the setter, which
        // creates the list key of record 1 that the getter calls then rely on.
        for (const Word &w : words) {
            if (w.value != UINT32_MAX) {
                ASSERT_EQ(field.set(ctx, 1, w.value), AX_OK);
                EXPECT_EQ(get(field.key), w.stored);
            }
            put(field.key, w.stored);
            // 7 is none of the expected values, so an out that was left alone shows up as a
            // mismatch.
            uint32_t value = 7;
            ASSERT_EQ(field.get(ctx, 1, &value), AX_OK) << w.stored;
            EXPECT_EQ(value, w.value) << w.stored;
        }
        clear_events();
        // Puts a known word in place so that the refused values below can be seen to leave it
        // unchanged.
        put(field.key, "udp");
        // 3 is the first value past the table; the other two would be negative in a signed
        // comparison and could slip under an upper bound.
        for (uint32_t outside : {3u, 0x80000000u, UINT32_MAX}) EXPECT_EQ(field.set(ctx, 1, outside), AX_ERR_INVALID);
        // Record 2 is above the count, where a setter may create records, so this shows that the
        // value is checked before the record is made.
        EXPECT_EQ(field.set(ctx, 2, 7), AX_ERR_INVALID);
        EXPECT_EQ(get(field.key), "udp");
        EXPECT_EQ(events(), Events{});
        EXPECT_EQ(field.get(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    }
    EXPECT_FALSE(has("SinglePortForward_2"));  // a refused value creates no record
}

using RangeGet = int (*)(PXCTX *, uint32_t, int32_t *, int32_t *);
using RangeSet = int (*)(PXCTX *, uint32_t, int32_t, int32_t);
// One range field of record 1. The namespace is listed as well because the range tests write the
// list key directly instead of letting a setter create it.
struct RangeField {
    RangeSet set;
    RangeGet get;
    const char *count_key;
    const char *list_key;  // of record 1
    const char *ns;        // of record 1
    const char *key;       // of record 1
};
const RangeField kRangeFields[] = {
    {Ax_SetPortForwardingExternalPortRange, Ax_GetPortForwardingExternalPortRange, "PortRangeForwardCount",
     "PortRangeForward_1", "pfr_1", "pfr_1::external_port_range"},
    {Ax_SetPortTriggerRange, Ax_GetPortTriggerRange, "PortRangeTriggerCount", "PortRangeTrigger_1", "prt_1",
     "prt_1::trigger_range"},
    {Ax_SetPortTriggerForwardRange, Ax_GetPortTriggerForwardRange, "PortRangeTriggerCount", "PortRangeTrigger_1",
     "prt_1", "prt_1::forward_range"},
    {Ax_SetIPv6PortForwardRange, Ax_GetIPv6PortForwardRange, "IPv6UnsolicitedConnectionAllow_count",
     "IPv6UnsolicitedConnectionAllow_1", "ifw_1", "ifw_1::port_range"},
};

// The getter splits the text at spaces, skips leading and repeated ones, and reads each of the
// first two words as a leading integer. A missing word or one without digits gives 0, further
// words are ignored, and numbers too large for int32_t stop at its limits.
TEST_F(PortForwarding, RangesAreTheFirstTwoWordsOfTheirText) {
    struct Case {
        std::string stored;
        int32_t first, last;
    };
    // The last two cases mark the edge of the 32-byte read, which leaves 31 characters. After 29
    // spaces the 5 is character 30 and the 6 is character 32, so it is cut and reads as 0. After
    // 28 spaces the 6 is character 31 and still fits.
    const Case cases[] = {
        {"6000 6010", 6000, 6010},
        {"443", 443, 0},
        {"", 0, 0},
        {"   80     90  ", 80, 90},
        {"1 2 3", 1, 2},
        {"abc 5", 0, 5},
        {"12abc 7x", 12, 7},
        {"-5 +9", -5, 9},
        {"99999999999 -99999999999", INT32_MAX, INT32_MIN},
        {"1\t2", 1, 0},  // only spaces separate
        // Read into 32 bytes: the second word begins beyond the 31st character.
        {std::string(29, ' ') + "5 6", 5, 0},
        {std::string(28, ' ') + "5 6", 5, 6},
    };
    for (const RangeField &field : kRangeFields) {
        SCOPED_TRACE(field.key);
        put(field.count_key, "1");
        put(field.list_key, field.ns);
        for (const Case &c : cases) {
            put(field.key, c.stored);
            int32_t first = 777, last = 777;
            ASSERT_EQ(field.get(ctx, 1, &first, &last), AX_OK) << '"' << c.stored << '"';
            EXPECT_EQ(first, c.first) << '"' << c.stored << '"';
            EXPECT_EQ(last, c.last) << '"' << c.stored << '"';
        }
        // The widest pair takes 11 + 1 + 10 = 22 characters, so whatever the setter writes for two
        // int32_t values fits within the getter's 31.
        ASSERT_EQ(field.set(ctx, 1, INT32_MIN, INT32_MAX), AX_OK);
        EXPECT_EQ(get(field.key), "-2147483648 2147483647");
        ASSERT_EQ(field.set(ctx, 1, 10, 1), AX_OK);  // stored as given, in the given order
        EXPECT_EQ(get(field.key), "10 1");
    }
}

// Fixes the order of steps in a range getter: null checks, then the record number against the
// count, then both outs to 0, then the namespace and the field. The out values after each failure
// show how far the call got.
TEST_F(PortForwarding, RangeGettersZeroBothPortsOnceTheRecordIsFound) {
    for (const RangeField &field : kRangeFields) {
        SCOPED_TRACE(field.key);
        put(field.count_key, "1");
        put(field.list_key, field.ns);
        put(field.key, "100 200");
        int32_t first = 777, last = 777;
        // Both pointers are checked before either is written, so the valid one keeps its 777 when
        // the other is null.
        EXPECT_EQ(field.get(ctx, 1, nullptr, &last), AX_ERR_NULL_ARG);
        EXPECT_EQ(field.get(ctx, 1, &first, nullptr), AX_ERR_NULL_ARG);
        EXPECT_EQ(first, 777);
        EXPECT_EQ(last, 777);

        // The count is read before the outs are cleared, so this failure leaves them as they were.
        fail(PXCTX_OP_GET, field.count_key);
        EXPECT_EQ(field.get(ctx, 1, &first, &last), AX_ERR_READ);
        EXPECT_EQ(first, 777);
        EXPECT_EQ(last, 777);
        PXCTX_TestClearFailures();

        // By the time the field is read the outs have been cleared, so the caller gets 0 and 0
        // rather than old values.
        fail(PXCTX_OP_GET, field.key);
        EXPECT_EQ(field.get(ctx, 1, &first, &last), AX_ERR_READ);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 0);
        PXCTX_TestClearFailures();

        // Resets the marks, because the previous case left zeros that would hide whether this call
        // wrote anything.
        first = last = 777;
        // The record is within the count but has no namespace; the outs are cleared even though no
        // field can be read.
        put(field.list_key, "");
        EXPECT_EQ(field.get(ctx, 1, &first, &last), AX_ERR_READ);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 0);
    }
}

TEST_F(PortForwarding, IPv6PinholeGettersPrintNothing) {
    put("IPv6UnsolicitedConnectionAllow_count", "1");
    put("IPv6UnsolicitedConnectionAllow_1", "ifw_1");
    put("ifw_1::port_range", "8000 8080");
    put("ifw_1::dest_ip", "2001:db8::10");
    // Capturing covers the two getter calls only. Their statuses are kept and asserted after the
    // capture ends, since a failure message printed by the test framework would otherwise land in
    // the captured text.
    testing::internal::CaptureStdout();
    int32_t first = 0, last = 0;
    char address[64];
    const int range_status = Ax_GetIPv6PortForwardRange(ctx, 1, &first, &last);
    const int address_status = Ax_GetIPv6PortForwardIPAddress(ctx, 1, address, sizeof address);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(range_status, AX_OK);
    EXPECT_EQ(address_status, AX_OK);
    EXPECT_EQ(first, 8000);
    EXPECT_EQ(last, 8080);
    EXPECT_STREQ(address, "2001:db8::10");
}

TEST_F(PortForwarding, CountsReadTheirKey) {
    for (const RuleList &list : rule_lists()) {
        SCOPED_TRACE(list.name);
        // 7 differs from both expected counts. An absent count key must overwrite it with 0, while
        // a failed read must leave it in place.
        uint32_t count = 7;
        ASSERT_EQ(list.get_count(ctx, &count), AX_OK);  // a fresh store holds none
        EXPECT_EQ(count, 0u);
        put(list.scope.count_key, "12");
        ASSERT_EQ(list.get_count(ctx, &count), AX_OK);
        EXPECT_EQ(count, 12u);
        fail(PXCTX_OP_GET, list.scope.count_key.c_str());
        count = 7;
        EXPECT_EQ(list.get_count(ctx, &count), AX_ERR_READ);
        EXPECT_EQ(count, 7u);
        // The failure is cleared before the null check and before the next list is tried.
        PXCTX_TestClearFailures();
        EXPECT_EQ(list.get_count(ctx, nullptr), AX_ERR_NULL_ARG);
    }
}

// Lowering a count from 3 to 1: record 2 goes field by field and then its list key, record 3 after it;
// fields that are not stored post nothing. A record without a namespace is skipped.
TEST_F(PortForwarding, LoweringACountRemovesEachRecordAboveItInOrder) {
    for (const RuleList &list : rule_lists()) {
        SCOPED_TRACE(list.name);
        const axtest::RecordScope &scope = list.scope;
        // Going from 4 to 1 puts records 2, 3 and 4 up for removal. Record 5 has a list key but
        // lies outside the old count, so it must survive.
        put(scope.count_key, "4");
        put(axtest::record_key(scope.list_key, 2), axtest::record_key(scope.ns, 2));
        put(axtest::record_key(scope.list_key, 3), axtest::record_key(scope.ns, 7));  // not renumbered
        put(axtest::record_key(scope.list_key, 4), "");
        put(axtest::record_key(scope.list_key, 5), axtest::record_key(scope.ns, 5));  // above the count
        Keys expected;
        Events posted;
        // Each pair is a record number and the number of its namespace. Record 3 lives in
        // namespace 7, so for single port forwarding its fields are under spf_7 while its list key
        // is SinglePortForward_3.
        for (const auto &[n, ns] : {std::pair{2u, 2u}, std::pair{3u, 7u}}) {
            for (std::size_t i = 0; i < scope.removal.size(); ++i) {
                const bool is_list_key = i + 1 == scope.removal.size();
                const std::string key = axtest::record_key(scope.removal[i], is_list_key ? n : ns);
                // Absent fields are expected here too, because a removal is attempted for each
                // key; only keys that were stored add events. Single port forwarding has 7 fields,
                // of which 3 are stored, so a record gives 8 removals but 4 posts. Two records and
                // the count make 9 posts.
                expected.push_back(key);
                if (!is_list_key && i % 2 == 0) continue;  // every other field is absent
                if (!is_list_key) put(key, "x");
                posted.insert(posted.end(), scope.posted.begin(), scope.posted.end());
            }
        }
        posted.insert(posted.end(), scope.posted.begin(), scope.posted.end());  // the count
        // Both the events and the removal log are emptied after the setup, so they hold nothing
        // but the work of the call below.
        clear_events();
        clear_logs();
        ASSERT_EQ(scope.set_count(ctx, 1), AX_OK);
        // The whole sequence is compared, so a removal that takes the list key before the fields,
        // or record 3 before record 2, fails here.
        EXPECT_EQ(removed(), expected);
        EXPECT_EQ(events(), posted);
        EXPECT_EQ(get(scope.count_key), "1");
        EXPECT_TRUE(has(axtest::record_key(scope.list_key, 4)));  // skipped
        EXPECT_TRUE(has(axtest::record_key(scope.list_key, 5)));
        EXPECT_FALSE(has(axtest::record_key(scope.list_key, 2)));
        EXPECT_FALSE(has(axtest::record_key(scope.list_key, 3)));
    }
}

TEST_F(PortForwarding, RaisingOrKeepingACountOnlyWritesIt) {
    for (const RuleList &list : rule_lists()) {
        SCOPED_TRACE(list.name);
        const axtest::RecordScope &scope = list.scope;
        put(scope.count_key, "1");
        // This record lies above the old count and inside the new one. Raising the count takes it
        // in as it stands, without clearing it.
        put(axtest::record_key(scope.list_key, 2), axtest::record_key(scope.ns, 2));
        clear_events();
        ASSERT_EQ(scope.set_count(ctx, 3), AX_OK);
        EXPECT_EQ(get(scope.count_key), "3");
        EXPECT_EQ(events(), scope.posted);
        clear_events();
        // Setting the count it already has succeeds but posts nothing, so a repeated call does not
        // restart the firewall.
        ASSERT_EQ(scope.set_count(ctx, 3), AX_OK);
        EXPECT_EQ(events(), Events{});
        // A larger count does not create the records it makes room for; record 3 still has no list
        // key.
        EXPECT_FALSE(has(axtest::record_key(scope.list_key, 3)));
        EXPECT_TRUE(has(axtest::record_key(scope.list_key, 2)));
    }
}

TEST_F(PortForwarding, ACountThatCannotBeSetChangesNothing) {
    for (const RuleList &list : rule_lists()) {
        SCOPED_TRACE(list.name);
        const axtest::RecordScope &scope = list.scope;
        const std::string list_key = axtest::record_key(scope.list_key, 2);
        // The first key in the removal order would be the first to go, so its survival shows that
        // no removal had begun.
        const std::string field = axtest::record_key(scope.removal.front(), 2);
        put(scope.count_key, "2");
        put(list_key, axtest::record_key(scope.ns, 2));
        put(field, "1");
        clear_events();
        // 1000 is the largest count accepted. One above it and UINT32_MAX are refused before the
        // store is changed.
        EXPECT_EQ(scope.set_count(ctx, 1001), AX_ERR_INVALID);
        EXPECT_EQ(scope.set_count(ctx, UINT32_MAX), AX_ERR_INVALID);
        fail(PXCTX_OP_GET, scope.count_key.c_str());
        // The old count decides which records to remove, so when it cannot be read the call stops
        // instead of guessing.
        EXPECT_EQ(scope.set_count(ctx, 0), AX_ERR_READ);
        PXCTX_TestClearFailures();
        EXPECT_EQ(get(scope.count_key), "2");
        EXPECT_EQ(get(field), "1");
        EXPECT_TRUE(has(list_key));
        EXPECT_EQ(events(), Events{});

        // A refused count write is reported, after the records above it are gone.
        fail(PXCTX_OP_SET, scope.count_key.c_str());
        // Records are removed first and the count is written last, so a failure here leaves the
        // count at 2 with record 2 already gone. The call is not rolled back.
        EXPECT_EQ(scope.set_count(ctx, 1), AX_ERR_WRITE);
        PXCTX_TestClearFailures();
        EXPECT_FALSE(has(list_key));
        EXPECT_EQ(get(scope.count_key), "2");
        // The upper limit itself is accepted, and this also shows that the count can be set again
        // after the failed write.
        EXPECT_EQ(scope.set_count(ctx, 1000), AX_OK);
    }
}

}  // namespace
