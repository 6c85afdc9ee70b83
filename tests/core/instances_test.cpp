// Numbered instance lists, through the description of every list the library keeps.
#include <cstdio>
#include <string>
#include <vector>

#include "axmor/core.h"
#include "core/instances.hpp"
#include "lan/firewall.hpp"
#include "lan/parental_controls.hpp"
#include "lan/port_forwarding.hpp"
#include "lan/qos.hpp"
#include "support/accessors.hpp"
#include "wan/routing.hpp"
#include "wan/tr069.hpp"

namespace {

using axtest::Events;
using axtest::Keys;

// What one change posts, fan-out included ("ctf_enable" is absent on a fresh store).
const Events kFirewall = {"firewall-restart"};
// The order counts, because the tests compare whole event sequences and not sets.
const Events kTrigger = {"firewall_trigger_monitor-restart", "firewall-restart"};
const Events kIPv6 = {"ipv6_firewall", "firewall-restart"};
const Events kQoS = {"qos-restart", "fastpath-restart", "firewall-restart"};
const Events kGuardian = {"guardian-configured", "fastpath-restart", "firewall-restart"};
const Events kDHCPv6 = {"dhcpv6_client-restart"};
const Events kRoutes = {"staticroute-restart"};

// Selects what the tests expect of a list; it is not passed to the library. Lowering the count of
// a count_only list leaves its records alone. A built list creates a missing namespace so that it
// can remove the record anyway. A policy list skips such records, as a standard one does, but
// tolerates a failed count read. A fixed list derives the namespace from the index and does not
// look at its list key.
enum class Form { standard, count_only, built, policy, fixed };

// One library list with the behaviour expected of it. The list is held by reference, so the tests
// exercise the library's own description and not a copy; the removal order is spelled out here by
// hand to check that description independently.
struct ListCase {
    const char *name;
    const ax::InstanceList &list;
    const char *list_key;  // of record 7
    const char *ns;        // created for record 7
    Events posted;
    Form form;
    // True where a failed read of the list key is taken as "no namespace yet", so that ensure goes
    // on and stores the default name instead of returning AX_ERR_READ.
    bool ensure_despite_failed_read;
    // Removing record %, in order; "-" marks a removal that posts nothing. Nested counts are stored as 2.
    Keys removal;
};

// The table is built on the first call and shared by the tests. Its order matters: some tests pick
// rows by position, with 0 for single port forwarding, 8 for parental-control policies and 9 for
// static routes. Put new rows at the end, or adjust those indexes.
const std::vector<ListCase> &lists() {
    static const std::vector<ListCase> cases = {
        {"single port forwarding", ax::lan::kSinglePortForwarding, "SinglePortForward_7", "spf_7", kFirewall,
         Form::standard, false,
         {"spf_%::external_port", "spf_%::enabled", "spf_%::protocol", "spf_%::to_ip", "spf_%::from_ip",
          "spf_%::internal_port", "spf_%::name", "SinglePortForward_%"}},
        {"port range forwarding", ax::lan::kPortRangeForwarding, "PortRangeForward_7", "pfr_7", kFirewall,
         Form::standard, false,
         {"pfr_%::external_port_range", "pfr_%::enabled", "pfr_%::protocol", "pfr_%::to_ip", "pfr_%::internal_port",
          "pfr_%::name", "PortRangeForward_%"}},
        {"port range triggering", ax::lan::kPortRangeTriggering, "PortRangeTrigger_7", "prt_7", kTrigger,
         Form::standard, false,
         {"prt_%::trigger_range", "prt_%::enabled", "prt_%::forward_range", "prt_%::name", "prt_%::trigger_protocol",
          "prt_%::forward_protocol", "prt_%::trigger_id", "PortRangeTrigger_%"}},
        {"IPv6 pinholes", ax::lan::kIPv6Pinholes, "IPv6UnsolicitedConnectionAllow_7", "ifw_7", kIPv6, Form::standard,
         false,
         {"ifw_%::name", "ifw_%::enabled", "ifw_%::protocol", "ifw_%::dest_ip", "ifw_%::port_range",
          "IPv6UnsolicitedConnectionAllow_%"}},
        {"trusted domains", ax::lan::kTrustedDomains, "trustDomainIpTRIdx7", "trustDomainIp_7", kFirewall,
         Form::count_only, false,
         {"trustDomainIp_%::enabled", "trustDomainIp_%::ipaddr", "trustDomainIp_%::subnetmask",
          "trustDomainIpTRIdx%"}},
        {"DHCPv6 sent options", ax::wan::kDHCPv6SentOptions, "dhcpv6cSentOption7", "dhcpv6cSNT_7", kDHCPv6,
         Form::count_only, false,
         {"dhcpv6cSNT_%::enabled", "dhcpv6cSNT_%::tag", "dhcpv6cSNT_%::tr_value", "dhcpv6cSNT_%::value",
          "dhcpv6cSentOption%"}},
        {"QoS devices", ax::lan::kQoSDevices, "QoSMacAddr_7", "qos_dev_7", kQoS, Form::built, true,
         {"QoSMacAddr_%", "qos_dev_%::name", "qos_dev_%::type", "qos_dev_%::class", "qos_dev_%::mac",
          "qos_dev_%::auto_assigned"}},
        {"QoS applications", ax::lan::kQoSApplications, "QoSUserDefinedPolicy_7", "qos_app_7", kQoS, Form::built,
         true,
         {"qos_app_%::protocol_1", "qos_app_%::port_range_1", "qos_app_%::class_1", "qos_app_%::protocol_2",
          "qos_app_%::port_range_2", "qos_app_%::class_2", "qos_app_%::portrange_count", "qos_app_%::type",
          "qos_app_%::name", "qos_app_%::auto_assigned", "QoSUserDefinedPolicy_%"}},
        {"parental-control policies", ax::lan::kParentalControlPolicies, "parental_control_policy_7", "pcp_7",
         kGuardian, Form::policy, true,
         {"pcp_%::status",
          "pcp_%::name",
          "-pcp_%::alias",
          "pcp_%::number",
          "pcp_%::blocked_device_1",
          "pcp_%::blocked_device_2",
          "pcp_%::blocked_device_count",
          "pcp_%::blocked_url_1",
          "pcp_%::blocked_url_2",
          "pcp_%::blocked_url_count",
          "pcp_%::blocked_port_1",
          "pcp_%::blocked_port_2",
          "pcp_%::blocked_port_count",
          "pcp_%::sunday_time_blocks",
          "pcp_%::monday_time_blocks",
          "pcp_%::tuesday_time_blocks",
          "pcp_%::wednesday_time_blocks",
          "pcp_%::thursday_time_blocks",
          "pcp_%::friday_time_blocks",
          "pcp_%::saturday_time_blocks",
          "-pcp_%::schedule_alias_1",
          "-pcp_%::schedule_day_1",
          "-pcp_%::schedule_starttime_1",
          "-pcp_%::schedule_duration_1",
          "-pcp_%::schedule_alias_2",
          "-pcp_%::schedule_day_2",
          "-pcp_%::schedule_starttime_2",
          "-pcp_%::schedule_duration_2",
          "-pcp_%::schedule_added_count",
          "parental_control_policy_%"}},
        {"static routes", ax::wan::kStaticRoutes, "StaticRoute_7", "sroute_7", kRoutes, Form::fixed, false,
         {"StaticRoute_%", "sroute_%::name", "sroute_%::gw", "sroute_%::interface", "sroute_%::dest",
          "sroute_%::netmask"}},
    };
    return cases;
}

// Puts a record number in place of "%": at("spf_%::name", 2) gives "spf_2::name".
std::string at(const std::string &key, int n) { return axtest::record_key(key, static_cast<uint32_t>(n)); }

bool quiet(const std::string &key) { return !key.empty() && key[0] == '-'; }
// The "-" belongs to this table and not to the store, so a key must pass through here before it is
// looked up, stored or compared.
std::string plain(const std::string &key) { return quiet(key) ? key.substr(1) : key; }
// Matches nested counts such as "pcp_%::blocked_url_count", which need a number as their value for
// the removal to find the items below them.
bool is_count(const std::string &key) { return key.ends_with("_count"); }

// Adds to the accessor fixture what the list tests share: filling a list, predicting a removal,
// and reading a text field with its status checked.
class Instances : public axtest::AccessorEnv {
protected:
    // Records 1..n of a list, every key of its removal stored; list keys name their namespace.
    void fill(const ListCase &c, int n) {
        // Record 2 of single port forwarding gets "SinglePortForward_2" = "spf_2" and fields such
        // as "spf_2::name" = "v2". The number in the value lets a test tell which record it came
        // from.
        for (int k = 1; k <= n; ++k)
            for (const std::string &key : c.removal) {
                const std::string stored = at(plain(key), k);
                // A stored key that begins with the list key is the record's own list entry, so it
                // must hold the namespace; with a plain "v2" there, the library would look for the
                // fields elsewhere.
                if (stored.starts_with(c.list.list_key))
                    put(stored, c.list.prefix + std::to_string(k));
                else
                    put(stored, is_count(stored) ? "2" : "v" + std::to_string(k));
            }
        put(c.list.count_key, std::to_string(n));
    }

    // The removals of records from..to and the events they post.
    static void expect_removal(const ListCase &c, int from, int to, Keys &keys, Events &events) {
        // Appends to keys and events without clearing them, so a caller can add further events
        // afterwards. For single port forwarding, records 2 to 3 give 16 keys, 8 per record, and
        // 16 events. A trigger record posts two events per key, so the two lists need not be
        // equally long.
        for (int k = from; k <= to; ++k)
            for (const std::string &key : c.removal) {
                keys.push_back(at(plain(key), k));
                if (!quiet(key)) events.insert(events.end(), c.posted.begin(), c.posted.end());
            }
    }

    std::string text(const ListCase &c, uint32_t n, ax::FieldName field, int expected_status = AX_OK) {
        // The preset text shows whether a failing getter wrote to the buffer: callers expect
        // "untouched" back whenever the status is an error.
        char buf[64] = "untouched";
        EXPECT_EQ(ax::get_instance_text(ctx, c.list, n, field, buf, sizeof buf), expected_status);
        return buf;
    }
};

// A field of the list that its setter posts the list's event for: the first one removed.
std::string field_of(const ListCase &c) {
    // QoS devices and static routes remove their list key first, and that key has no "::" to split
    // at, so the second entry is taken there. For QoS devices this turns "qos_dev_%::name" into
    // "name".
    const std::string first = plain(c.removal[c.list.list_key_first ? 1 : 0]);
    return first.substr(first.find("::") + 2);
}

// Uses record 7 with no records before it, which shows that the setter needs neither lower records
// nor, except on a fixed list, a stored count. The getters then run against several counts to
// separate lists that check the count from those that do not.
TEST_F(Instances, SetterCreatesTheNamespaceOnFirstWriteAndGettersSeeItOnceCountedOrAtAnyIndex) {
    for (const ListCase &c : lists()) {
        if (c.form == Form::policy) continue;  // reads any record (below)
        SCOPED_TRACE(c.name);
        const std::string name = field_of(c);
        const char *field = name.c_str();
        if (c.form == Form::fixed) {
            EXPECT_EQ(ax::set_instance_text(ctx, c.list, 7, field, "x"), AX_ERR_RANGE);  // checks the count itself
            put(c.list.count_key, "7");
        }
        clear_events();
        ASSERT_EQ(ax::set_instance_text(ctx, c.list, 7, field, "seven"), AX_OK);
        // A fixed list leaves its list key unwritten, since the namespace follows from the index
        // alone.
        EXPECT_EQ(get(c.list_key), c.form == Form::fixed ? "" : c.ns);
        EXPECT_EQ(get(std::string(c.ns) + "::" + field), "seven");
        EXPECT_EQ(events(), c.posted);
        clear_events();
        // Writing the value that is already stored succeeds but posts nothing, so repeated
        // settings cause no restarts.
        ASSERT_EQ(ax::set_instance_text(ctx, c.list, 7, field, "seven"), AX_OK);
        EXPECT_EQ(events(), Events{});

        // Lists that read any index find record 7 above the count, and record 1 without a namespace.
        const bool counted = !c.list.reads_any_index;
        // The text expected when the count does not cover record 7: a list that checks the count
        // leaves the buffer as it was, while one that reads any index still finds "seven".
        const std::string uncounted = counted ? "untouched" : "seven";
        put(c.list.count_key, "6");
        EXPECT_EQ(text(c, 7, field, counted ? AX_ERR_RANGE : AX_OK), uncounted);
        put(c.list.count_key, "0");
        // Record 1 was not written. With a count of 0, a counted list stops at the range check,
        // while the others get as far as the missing namespace and return AX_ERR_READ.
        EXPECT_EQ(text(c, 1, field, counted ? AX_ERR_RANGE : AX_ERR_READ), "untouched");
        put(c.list.count_key, "7");
        EXPECT_EQ(text(c, 7, field), "seven");
        EXPECT_EQ(text(c, 0, field, AX_ERR_RANGE), "untouched");
        // Lists that read any index do not depend on the count, so a failing count read must not
        // affect them.
        fail(PXCTX_OP_GET, c.list.count_key);
        EXPECT_EQ(text(c, 7, field, counted ? AX_ERR_READ : AX_OK), uncounted);
        PXCTX_TestClearFailures();
        // Record 5 lies within the count of 7 but has no list key. A fixed list is left out
        // because its namespace exists for any index.
        if (c.form != Form::fixed) {
            EXPECT_EQ(text(c, 5, field, AX_ERR_READ), "untouched");  // no namespace
        }

        clear_events();
        // Records start at 1, so 0 is refused even by setters that accept an index above the
        // count.
        EXPECT_EQ(ax::set_instance_text(ctx, c.list, 0, field, "zero"), AX_ERR_RANGE);
        EXPECT_EQ(events(), Events{});
    }
}

TEST_F(Instances, PolicyGettersReadAnyRecordThatHasANamespace) {
    const ax::InstanceList &policies = ax::lan::kParentalControlPolicies;
    const auto read = [&](uint32_t n, int status) {
        char buf[16] = "untouched";
        EXPECT_EQ(ax::get_instance_text(ctx, policies, n, "name", buf, sizeof buf), status) << "policy " << n;
        return std::string(buf);
    };
    // This write stores the namespace but no count, so the first read below has nothing to check
    // the index against.
    ASSERT_EQ(ax::set_instance_text(ctx, policies, 7, "name", "seven"), AX_OK);
    EXPECT_EQ(read(7, AX_OK), "seven");  // no count stored at all
    put(policies.count_key, "2");
    EXPECT_EQ(read(7, AX_OK), "seven");
    EXPECT_EQ(read(5, AX_ERR_READ), "untouched");  // no namespace
    EXPECT_EQ(read(0, AX_ERR_RANGE), "untouched");
    // The failure is set on the list key and not on the field: a namespace that cannot be read is
    // an error, as a missing one is.
    fail(PXCTX_OP_GET, "parental_control_policy_7");
    EXPECT_EQ(read(7, AX_ERR_READ), "untouched");
}

// Takes each list through four states of its list key: absent, already set, unreadable and
// unwritable. No events are cleared on the way, so the check at the end of the loop shows that
// none of these calls posts one.
TEST_F(Instances, EnsureFollowsEachListsForm) {
    for (const ListCase &c : lists()) {
        SCOPED_TRACE(c.name);
        ax::InstanceName ns = "";
        ASSERT_EQ(ax::ensure_instance_namespace(ctx, c.list, 7, ns), AX_OK);
        EXPECT_STREQ(ns, c.ns);
        EXPECT_EQ(get(c.list_key), c.ns);

        // A namespace stored earlier stays, except on a list whose namespaces are fixed.
        put(c.list_key, "moved_9");
        // "moved_9" does not match the index 7, so a list that honours stored names must return it
        // as it stands.
        ASSERT_EQ(ax::ensure_instance_namespace(ctx, c.list, 7, ns), AX_OK);
        EXPECT_STREQ(ns, c.form == Form::fixed ? c.ns : "moved_9");

        put(c.list_key, "");
        fail(PXCTX_OP_GET, c.list_key);
        // InstanceName is a character array and cannot be assigned to, hence the snprintf to reset
        // it.
        std::snprintf(ns, sizeof ns, "untouched");
        const int status = ax::ensure_instance_namespace(ctx, c.list, 7, ns);
        PXCTX_TestClearFailures();
        // A fixed list gets here because it does not read the key; the QoS lists and the policies
        // because they treat the failure as an empty key. In both cases the default name ends up
        // stored.
        if (c.ensure_despite_failed_read || c.form == Form::fixed) {
            EXPECT_EQ(status, AX_OK);
            EXPECT_STREQ(ns, c.ns);
            EXPECT_EQ(get(c.list_key), c.ns);
        } else {
            // The other lists give up before writing, so a passing read error cannot replace a
            // namespace that is really there.
            EXPECT_EQ(status, AX_ERR_READ);
            EXPECT_STREQ(ns, "untouched");
            EXPECT_EQ(get(c.list_key), "");
        }

        put(c.list_key, "");
        fail(PXCTX_OP_SET, c.list_key);
        std::snprintf(ns, sizeof ns, "untouched");
        EXPECT_EQ(ax::ensure_instance_namespace(ctx, c.list, 7, ns), AX_ERR_WRITE);
        // The name is already in the buffer when the write fails, so a caller must go by the
        // status and not by whether ns was filled.
        EXPECT_STREQ(ns, c.ns);
        PXCTX_TestClearFailures();

        EXPECT_EQ(ax::ensure_instance_namespace(ctx, c.list, 0, ns), AX_ERR_RANGE);
        EXPECT_EQ(events(), Events{});
    }
}

TEST_F(Instances, ANamespaceTooLongForItsBufferIsRefusedNotCut) {
    // The buffer size includes the terminating null, so the longest name that fits has one
    // character less.
    const std::string longest(ax::kInstanceNameSize - 1, 'n');
    const std::string too_long(ax::kInstanceNameSize, 'm');
    for (const ListCase &c : lists()) {
        if (c.form == Form::fixed) continue;  // never reads its list keys
        SCOPED_TRACE(c.name);
        const std::string name = field_of(c);
        const char *field = name.c_str();
        // The count covers record 7, so that the getter below reaches the overlong name and does
        // not stop at the range check.
        put(c.list.count_key, "7");
        put(c.list_key, longest);
        EXPECT_EQ(ax::set_instance_text(ctx, c.list, 7, field, "fits"), AX_OK);
        EXPECT_EQ(get(longest + "::" + field), "fits");

        put(c.list_key, too_long);
        clear_events();
        EXPECT_EQ(ax::set_instance_text(ctx, c.list, 7, field, "cut"), AX_ERR_INVALID);
        EXPECT_EQ(get(c.list_key), too_long);
        // A cut name would be the first kInstanceNameSize - 1 characters, and the value would land
        // in a namespace that no list key refers to.
        EXPECT_FALSE(has(too_long.substr(0, ax::kInstanceNameSize - 1) + "::" + field));
        EXPECT_EQ(text(c, 7, field, AX_ERR_INVALID), "untouched");
        EXPECT_EQ(events(), Events{});
    }
}

TEST_F(Instances, NamesAtTheLargestIndexFitAndOverlongFieldsAreRefused) {
    for (const ListCase &c : lists()) {
        SCOPED_TRACE(c.name);
        if (c.form == Form::fixed) continue;
        ax::InstanceName ns;
        // 4294967295 has ten digits, the most a 32-bit index can have, so default names that fit
        // here fit for smaller indexes too.
        ASSERT_EQ(ax::ensure_instance_namespace(ctx, c.list, UINT32_MAX, ns), AX_OK);
        EXPECT_EQ(ns, c.list.prefix + std::string("4294967295"));
        EXPECT_EQ(get(c.list.list_key + std::string("4294967295")), ns);
    }
    const ax::InstanceList &list = ax::lan::kSinglePortForwarding;
    // This length is one too many, and the last call, one character shorter, is accepted. The
    // bound leaves room for a namespace of full size and does not depend on the one in use: with
    // the short "spf_1" the whole key would still fit in kFieldKeySize.
    const std::string field(ax::kFieldKeySize - ax::kInstanceNameSize - 2, 'f');
    EXPECT_EQ(ax::set_instance_text(ctx, list, 1, field.c_str(), "x"), AX_ERR_INVALID);
    // The field name is checked before the namespace is created, so a refused write leaves no
    // half-made record.
    EXPECT_FALSE(has("SinglePortForward_1"));
    EXPECT_EQ(ax::set_instance_text(ctx, list, 1, field.substr(1).c_str(), "x"), AX_OK);
}

TEST_F(Instances, TypedFieldsConvertAsTheCoreDoes) {
    // The entry with a null name ends the table, so the lookups need no length.
    constexpr ax::EnumEntry kProtocols[] = {{"tcp", 0}, {"udp", 1}, {"both", 2}, {nullptr, 0}};
    const ax::InstanceList &list = ax::lan::kSinglePortForwarding;
    put(list.count_key, "1");
    // The integer accessors convert but do not judge: a negative port is stored as "-8080" and
    // read back unchanged.
    ASSERT_EQ(ax::set_instance_int(ctx, list, 1, "external_port", -8080), AX_OK);
    EXPECT_EQ(get("spf_1::external_port"), "-8080");
    int32_t port = 0;
    ASSERT_EQ(ax::get_instance_int(ctx, list, 1, "external_port", &port), AX_OK);
    EXPECT_EQ(port, -8080);

    ASSERT_EQ(ax::set_instance_enum(ctx, list, 1, "protocol", kProtocols, 2), AX_OK);
    EXPECT_EQ(get("spf_1::protocol"), "both");
    // Starts at 7, which is not in the table, so a getter that reports success without writing
    // would be noticed.
    int32_t protocol = 7;
    ASSERT_EQ(ax::get_instance_enum(ctx, list, 1, "protocol", kProtocols, &protocol), AX_OK);
    EXPECT_EQ(protocol, 2);
    // Matching is case-sensitive. Text that is not in the table is no error: the status is AX_OK
    // and the value -1, so callers have to check for -1 themselves.
    put("spf_1::protocol", "TCP");
    ASSERT_EQ(ax::get_instance_enum(ctx, list, 1, "protocol", kProtocols, &protocol), AX_OK);
    EXPECT_EQ(protocol, -1);
    clear_events();
    // 3 has no entry in the table, so the setter refuses it before touching the store, and the
    // unknown "TCP" stays.
    EXPECT_EQ(ax::set_instance_enum(ctx, list, 1, "protocol", kProtocols, 3), AX_ERR_INVALID);
    EXPECT_EQ(get("spf_1::protocol"), "TCP");
    EXPECT_EQ(events(), Events{});

    struct BoolCase {
        const char *stored;
        bool value;
    };
    // The text counts as a number and is true when positive: "2" is true, while "-1" and the
    // non-numeric "yes" are false. The setter writes "1" for true.
    const BoolCase bools[] = {{"1", true}, {"2", true}, {"0", false}, {"-1", false}, {"yes", false}};
    for (const BoolCase &b : bools) {
        SCOPED_TRACE(b.stored);
        put("spf_1::enabled", b.stored);
        // Starting from the opposite value proves that the getter wrote its result.
        bool enabled = !b.value;
        ASSERT_EQ(ax::get_instance_bool(ctx, list, 1, "enabled", &enabled), AX_OK);
        EXPECT_EQ(enabled, b.value);
    }
    ASSERT_EQ(ax::set_instance_bool(ctx, list, 1, "enabled", true), AX_OK);
    EXPECT_EQ(get("spf_1::enabled"), "1");

    fail(PXCTX_OP_GET, "spf_1::external_port");
    // A failed read must leave the caller's variable alone; 5 differs from the stored -8080.
    port = 5;
    EXPECT_EQ(ax::get_instance_int(ctx, list, 1, "external_port", &port), AX_ERR_READ);
    EXPECT_EQ(port, 5);
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_SET, "spf_1::external_port");
    EXPECT_EQ(ax::set_instance_int(ctx, list, 1, "external_port", 1), AX_ERR_WRITE);
    PXCTX_TestClearFailures();

    EXPECT_EQ(ax::get_instance_int(ctx, list, 1, "external_port", nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_instance_text(ctx, list, 1, "name", nullptr, 8), AX_ERR_NULL_ARG);
    // Record 2 does not exist yet, so this also shows that the null check comes before the
    // namespace is created.
    EXPECT_EQ(ax::set_instance_text(ctx, list, 2, "name", nullptr), AX_ERR_NULL_ARG);
    EXPECT_FALSE(has("SinglePortForward_2"));

    uint32_t count = 0;
    // The stored count is handed out as an unsigned number without a limit, so "-1" becomes
    // 4294967295. A caller that loops up to it needs a bound of its own.
    put(list.count_key, "-1");
    ASSERT_EQ(ax::get_instance_count(ctx, list, &count), AX_OK);
    EXPECT_EQ(count, UINT32_MAX);
}

// Some fields are stored without notifying anyone. The cases pair them with fields of the same
// lists that do post, so the silence is shown to belong to the field and not to the list.
TEST_F(Instances, QuietFieldsChangeTheStoreWithoutAnEvent) {
    struct Case {
        const ax::InstanceList &list;
        // A field is given either as a plain name or as a stem with an item number:
        // {"schedule_day_", 3} becomes "schedule_day_3".
        ax::FieldName field;
        const char *key;
        Events posted;
    };
    const Case cases[] = {
        {ax::lan::kQoSApplications, "name", "qos_app_1::name", {}},
        {ax::lan::kQoSApplications, "type", "qos_app_1::type", kQoS},
        {ax::lan::kParentalControlPolicies, "alias", "pcp_1::alias", {}},
        {ax::lan::kParentalControlPolicies, "name", "pcp_1::name", kGuardian},
        {ax::lan::kParentalControlPolicies, "schedule_added_count", "pcp_1::schedule_added_count", {}},
        {ax::lan::kParentalControlPolicies, {"schedule_day_", 3}, "pcp_1::schedule_day_3", {}},
        {ax::lan::kParentalControlPolicies, {"blocked_url_", 3}, "pcp_1::blocked_url_3", kGuardian},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        clear_events();
        ASSERT_EQ(ax::set_instance_text(ctx, c.list, 1, c.field, "new"), AX_OK);
        EXPECT_EQ(get(c.key), "new");
        EXPECT_EQ(events(), c.posted);
    }
    // Item numbers start at 1 as record numbers do, and a 0 is refused before a key is formed from
    // it.
    EXPECT_EQ(ax::set_instance_text(ctx, ax::lan::kParentalControlPolicies, 1, {"blocked_url_", 0}, "x"),
              AX_ERR_RANGE);
    EXPECT_FALSE(has("pcp_1::blocked_url_0"));
}

// Goes from three records to one. Removal runs upwards, record 2 and then record 3, with the keys
// of a record in the order of the table, and the count comes last.
TEST_F(Instances, LoweringTheCountRemovesTheRecordsAboveInOrder) {
    for (const ListCase &c : lists()) {
        SCOPED_TRACE(c.name);
        fill(c, 3);
        clear_events();
        clear_logs();
        ASSERT_EQ(ax::set_instance_count(ctx, c.list, 1), AX_OK);
        Keys keys;
        Events posted;
        if (c.form != Form::count_only) expect_removal(c, 2, 3, keys, posted);
        // The event for the count follows those of the removals, since the count is written once
        // the records are gone.
        posted.insert(posted.end(), c.posted.begin(), c.posted.end());  // the count
        EXPECT_EQ(removed(), keys);
        EXPECT_EQ(events(), posted);
        EXPECT_EQ(get(c.list.count_key), "1");
        for (const std::string &key : c.removal) {
            EXPECT_TRUE(has(at(plain(key), 1))) << at(plain(key), 1);
            // On a count_only list, record 3 is still stored in full although the count no longer
            // covers it.
            EXPECT_EQ(has(at(plain(key), 3)), c.form == Form::count_only) << at(plain(key), 3);
        }

        clear_logs();
        clear_events();
        ASSERT_EQ(ax::set_instance_count(ctx, c.list, 4), AX_OK);  // raising creates nothing
        EXPECT_EQ(removed(), Keys{});
        // Raising the count posts the event for the count alone, and record 4 comes into being
        // when something is first written to it.
        EXPECT_EQ(events(), c.posted);
        EXPECT_FALSE(has(at(c.removal.back(), 4)));
    }
}

TEST_F(Instances, LoweringSkipsRecordsWithoutANamespaceUnlessItBuildsThem) {
    for (const ListCase &c : lists()) {
        if (c.form == Form::count_only) continue;
        SCOPED_TRACE(c.name);
        fill(c, 2);
        const std::string list_key = at(c.list.list_key + std::string("%"), 2);
        // Emptying the list key cuts record 2 off from its fields, which are still stored.
        put(list_key, "");
        clear_logs();
        ASSERT_EQ(ax::set_instance_count(ctx, c.list, 1), AX_OK);
        Keys keys;
        Events unused;
        // Built and fixed lists can still name the namespace, so they remove all the keys of the
        // record. On standard and policy lists the record is skipped and its fields stay behind in
        // the store.
        if (c.form == Form::built || c.form == Form::fixed) expect_removal(c, 2, 2, keys, unused);
        EXPECT_EQ(removed(), keys);
    }
}

// Without the old count the library cannot tell which records to remove, and the lists differ in
// what follows. Standard and fixed lists return the error and keep the old count; the others write
// the new count and leave the records above it stored.
TEST_F(Instances, AFailedCountReadStopsOrSkipsTheRemovalByForm) {
    for (const ListCase &c : lists()) {
        SCOPED_TRACE(c.name);
        fill(c, 2);
        fail(PXCTX_OP_GET, c.list.count_key);
        clear_logs();
        const int status = ax::set_instance_count(ctx, c.list, 1);
        PXCTX_TestClearFailures();
        EXPECT_EQ(removed(), Keys{});
        const bool stops = c.form == Form::standard || c.form == Form::fixed;
        EXPECT_EQ(status, stops ? AX_ERR_READ : AX_OK);
        EXPECT_EQ(get(c.list.count_key), stops ? "2" : "1");
    }
}

TEST_F(Instances, CountsOutsideZeroToAThousandAreRefused) {
    for (const ListCase &c : lists()) {
        SCOPED_TRACE(c.name);
        fill(c, 2);
        clear_logs();
        clear_events();
        // These are one below the range, one above it, and -1 as it looks after passing through an
        // unsigned 32-bit variable. Both functions take the value in 64 bits, so the last is seen
        // as too large.
        for (int64_t count : {int64_t{-1}, int64_t{1001}, int64_t{UINT32_MAX}}) {
            EXPECT_EQ(ax::set_instance_count(ctx, c.list, count), AX_ERR_INVALID);
            EXPECT_EQ(ax::write_instance_count(ctx, c.list, count), AX_ERR_INVALID);
        }
        // Refusal comes before the removal: a count of -1 must not clear the two records on its
        // way to the error.
        EXPECT_EQ(removed(), Keys{});
        EXPECT_EQ(events(), Events{});
        EXPECT_EQ(get(c.list.count_key), "2");
        if (c.form == Form::fixed) continue;  // would rewrite a thousand list keys
        EXPECT_EQ(ax::set_instance_count(ctx, c.list, 1000), AX_OK);
        EXPECT_EQ(get(c.list.count_key), "1000");
    }
}

TEST_F(Instances, AHugeStoredCountIsLoopedOnlyToTheLimit) {
    // Lowering from 2147483647 to 0 would otherwise mean over two thousand million removals. The
    // loop stops at index 1000, the highest count the setters accept, so record 1000 goes and
    // record 1001 stays although the stored count covered it.
    const ax::InstanceList &list = ax::lan::kQoSDevices;  // builds every namespace: a removal per index
    put(list.count_key, "2147483647");
    put("qos_dev_1000::name", "last");
    put("qos_dev_1001::name", "beyond");
    ASSERT_EQ(ax::set_instance_count(ctx, list, 0), AX_OK);
    EXPECT_FALSE(has("qos_dev_1000::name"));
    EXPECT_EQ(get("qos_dev_1001::name"), "beyond");
    EXPECT_EQ(get(list.count_key), "0");
}

TEST_F(Instances, WritingOnlyTheCountKeepsTheRecords) {
    const ListCase &policies = lists()[8];
    // Guards the index above: if the rows are reordered, the test stops here and does not run on
    // another list.
    ASSERT_EQ(&policies.list, &ax::lan::kParentalControlPolicies);
    fill(policies, 3);
    clear_logs();
    ASSERT_EQ(ax::write_instance_count(ctx, policies.list, 1), AX_OK);
    EXPECT_EQ(removed(), Keys{});
    // Unlike set_instance_count, this call removes nothing, so record 3 remains stored above a
    // count of 1. Clearing such records is up to the caller.
    EXPECT_EQ(get("pcp_3::name"), "v3");
}

// Clearing leaves a gap: record 3 keeps its number, nothing moves down, and the count still says
// 3. The events are those of the removed keys, with none for the count.
TEST_F(Instances, ClearingOneRecordRemovesItInOrderAndKeepsTheCount) {
    for (const ListCase &c : lists()) {
        SCOPED_TRACE(c.name);
        fill(c, 3);
        clear_events();
        clear_logs();
        ASSERT_EQ(ax::clear_instance(ctx, c.list, 2), AX_OK);
        Keys keys;
        Events posted;
        expect_removal(c, 2, 2, keys, posted);
        EXPECT_EQ(removed(), keys);
        EXPECT_EQ(events(), posted);
        EXPECT_EQ(get(c.list.count_key), "3");
        for (const std::string &key : c.removal) EXPECT_TRUE(has(at(plain(key), 3))) << at(plain(key), 3);

        clear_logs();
        EXPECT_EQ(ax::clear_instance(ctx, c.list, 0), AX_ERR_RANGE);
        // Lists that read any record also clear beyond the count; the others refuse that.
        EXPECT_EQ(ax::clear_instance(ctx, c.list, 4), c.list.reads_any_index ? AX_ERR_READ : AX_ERR_RANGE);
        // The first clearing also removed the list key, so a second one finds no namespace. A
        // fixed list works its namespace out from the index and is left out of this check.
        if (c.form != Form::fixed) {
            EXPECT_EQ(ax::clear_instance(ctx, c.list, 2), AX_ERR_READ);  // gone: no namespace
        }
        EXPECT_EQ(removed(), Keys{});
    }
}

TEST_F(Instances, NestedCountsRemoveTheItemsAbove) {
    const ax::InstanceList &policies = ax::lan::kParentalControlPolicies;
    // Only the items and their count are stored here, not the list key of policy 2, so the call
    // below has to create the namespace first.
    for (int k = 1; k <= 3; ++k) put("pcp_2::blocked_url_" + std::to_string(k), "url");
    put("pcp_2::blocked_url_count", "3");
    clear_events();
    clear_logs();
    ASSERT_EQ(ax::set_nested_count(ctx, policies, 2, ax::lan::kBlockedURLs, 1), AX_OK);
    EXPECT_EQ(get("parental_control_policy_2"), "pcp_2");
    EXPECT_EQ(removed(), (Keys{"pcp_2::blocked_url_2", "pcp_2::blocked_url_3"}));
    EXPECT_TRUE(has("pcp_2::blocked_url_1"));
    EXPECT_EQ(get("pcp_2::blocked_url_count"), "1");
    Events posted;
    // Three rounds of events: two for the removed addresses and one for the count. Creating the
    // namespace adds none.
    for (int i = 0; i < 3; ++i) posted.insert(posted.end(), kGuardian.begin(), kGuardian.end());
    EXPECT_EQ(events(), posted);

    const ax::InstanceList &apps = ax::lan::kQoSApplications;
    put("qos_app_1::portrange_count", "2");
    put("qos_app_1::class_2", "$HIGH");
    clear_logs();
    ASSERT_EQ(ax::set_nested_count(ctx, apps, 1, ax::lan::kQoSPortRanges, 1), AX_OK);
    // One item can span several fields. Port range 2 is removed as protocol, range and class
    // together, and the log names the keys even though the first two were not stored.
    EXPECT_EQ(removed(), (Keys{"qos_app_1::protocol_2", "qos_app_1::port_range_2", "qos_app_1::class_2"}));
    EXPECT_EQ(get("qos_app_1::portrange_count"), "1");
    EXPECT_EQ(ax::set_nested_count(ctx, apps, 1, ax::lan::kQoSPortRanges, -1), AX_ERR_INVALID);
    // Nested counts obey the same limits as list counts, 0 to 1000.
    EXPECT_EQ(ax::set_nested_count(ctx, apps, 1, ax::lan::kQoSPortRanges, 1001), AX_ERR_INVALID);

    put("pcp_2::schedule_alias_2", "nap");
    put("pcp_2::schedule_added_count", "2");
    clear_events();
    clear_logs();
    // Clears a single schedule entry, which consists of four fields. These are quiet fields, so
    // nothing is posted, and the count stays at 2 just as when a whole record is cleared.
    ASSERT_EQ(ax::clear_nested_item(ctx, policies, 2, ax::lan::kSchedules, 2), AX_OK);
    EXPECT_EQ(removed(), (Keys{"pcp_2::schedule_alias_2", "pcp_2::schedule_day_2", "pcp_2::schedule_starttime_2",
                               "pcp_2::schedule_duration_2"}));
    EXPECT_EQ(events(), Events{});
    EXPECT_EQ(get("pcp_2::schedule_added_count"), "2");
    EXPECT_EQ(ax::clear_nested_item(ctx, policies, 2, ax::lan::kSchedules, 0), AX_ERR_RANGE);
    // Policy 9 has no namespace. Clearing does not create one, unlike setting a nested count, so
    // this is a read error.
    EXPECT_EQ(ax::clear_nested_item(ctx, policies, 9, ax::lan::kSchedules, 1), AX_ERR_READ);
}

TEST_F(Instances, StaticRoutesUseTheirFixedNamespaceAndRewriteListKeys) {
    const ax::InstanceList &routes = ax::wan::kStaticRoutes;
    put("StaticRouteCount", "3");
    // Both list keys are made wrong on purpose, to show below that fields ignore them and that
    // changing the count repairs them.
    put("StaticRoute_1", "none");
    put("StaticRoute_2", "elsewhere");
    ASSERT_EQ(ax::set_instance_text(ctx, routes, 2, "name", "office"), AX_OK);
    EXPECT_EQ(get("sroute_2::name"), "office");
    EXPECT_EQ(get("StaticRoute_2"), "elsewhere");  // fields never follow the list key
    EXPECT_EQ(text(lists()[9], 2, "name"), "office");

    ASSERT_EQ(ax::set_instance_text(ctx, routes, 2, "gw", "10.0.0.1"), AX_OK);
    clear_events();
    ASSERT_EQ(ax::remove_instance_field(ctx, routes, 2, "gw"), AX_OK);
    EXPECT_FALSE(has("sroute_2::gw"));
    EXPECT_EQ(events(), kRoutes);
    // Removing a field checks the count as the setter does: 4 is above the stored 3.
    EXPECT_EQ(ax::remove_instance_field(ctx, routes, 4, "gw"), AX_ERR_RANGE);

    clear_events();
    // Going from 3 to 2 removes record 3 and writes the fixed names into the list keys of the
    // records that remain. Record 3 was counted but had nothing stored, so its removal adds no
    // event.
    ASSERT_EQ(ax::set_instance_count(ctx, routes, 2), AX_OK);
    EXPECT_EQ(get("StaticRoute_1"), "sroute_1");
    EXPECT_EQ(get("StaticRoute_2"), "sroute_2");
    EXPECT_EQ(get("StaticRouteCount"), "2");
    EXPECT_EQ(events(), kRoutes);  // the count; the list keys are rewritten without an event
}

// Unlike the numbered lists above, the namespace here comes from a token: "pptp" stands for the
// record "blockpptp". Setting the list overwrites the entries from 1 upwards, removes the surplus
// ones and then stores the new count.
TEST_F(Instances, WellKnownFirewallRulesAreRewrittenFromTheirTokens) {
    const ax::NamedRecordList &rules = ax::lan::kWellKnownFirewallRules;
    put("W2LWellKnownFirewallRuleCount", "3");
    // All three old entries name the same record, so any of them left over would be seen at once.
    for (int k = 1; k <= 3; ++k) put("W2LWellKnownFirewallRule_" + std::to_string(k), "blockipsec");
    put("blockipsec::name", "ipsec");
    clear_events();
    ASSERT_EQ(ax::set_named_records(ctx, rules, "pptp,l2tp"), AX_OK);
    EXPECT_EQ(get("W2LWellKnownFirewallRule_1"), "blockpptp");
    EXPECT_EQ(get("W2LWellKnownFirewallRule_2"), "blockl2tp");
    EXPECT_FALSE(has("W2LWellKnownFirewallRule_3"));
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "2");
    EXPECT_EQ(get("blockpptp::name"), "pptp");
    EXPECT_EQ(get("blockl2tp::result"), "$DROP");
    EXPECT_EQ(events(), Events(8, "firewall-restart"));  // 2 entries, 4 fields, 1 removal, the count

    struct Query {
        const char *token;
        bool found;
    };
    // "blockipsec::name" is still stored, but no entry refers to it any more, so the query must go
    // through the list and not straight to the record.
    const Query queries[] = {{"ipsec", false}, {"pptp", true}, {"l2tp", true}, {"gre", false}};
    for (const Query &q : queries) {
        bool found = !q.found;
        ASSERT_EQ(ax::has_named_record(ctx, rules, q.token, &found), AX_OK);
        EXPECT_EQ(found, q.found) << q.token;
    }

    // Four tokens give three entries: "gre" is not a known rule and is dropped, while the repeated
    // "ipsec" is kept, which makes entry 3 "blockipsec" again.
    ASSERT_EQ(ax::set_named_records(ctx, rules, "ipsec,gre,pptp,ipsec"), AX_OK);
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "3");
    EXPECT_EQ(get("W2LWellKnownFirewallRule_3"), "blockipsec");

    // Only the first 255 characters count: the last token is cut to "ipse".
    ASSERT_EQ(ax::set_named_records(ctx, rules, (std::string(251, ',') + "ipsec").c_str()), AX_OK);
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "0");
    // After 250 commas the token ends exactly at character 255 and survives whole. The empty
    // pieces between commas produce no entries.
    ASSERT_EQ(ax::set_named_records(ctx, rules, (std::string(250, ',') + "ipsec").c_str()), AX_OK);
    EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "1");

    // A null string and an empty one both mean an empty list, not an error. The list is filled
    // before each, so that there is an entry to remove.
    for (const char *none : {static_cast<const char *>(nullptr), ""}) {
        ASSERT_EQ(ax::set_named_records(ctx, rules, "pptp"), AX_OK);
        ASSERT_EQ(ax::set_named_records(ctx, rules, none), AX_OK);
        EXPECT_FALSE(has("W2LWellKnownFirewallRule_1"));
        EXPECT_EQ(get("W2LWellKnownFirewallRuleCount"), "0");
        EXPECT_EQ(get("blockpptp::name"), "pptp");  // the rules' own fields stay
    }

    ASSERT_EQ(ax::set_named_records(ctx, rules, "l2tp"), AX_OK);
    fail(PXCTX_OP_GET, "W2LWellKnownFirewallRuleCount");
    EXPECT_EQ(ax::set_named_records(ctx, rules, "pptp"), AX_ERR_READ);
    // The count is read before anything is written, so the old entry is still in place after the
    // failure.
    EXPECT_EQ(get("W2LWellKnownFirewallRule_1"), "blockl2tp");
    bool found = true;
    EXPECT_EQ(ax::has_named_record(ctx, rules, "l2tp", &found), AX_ERR_READ);
    // Here the output is set to false even though the read failed, whereas the instance getters
    // leave theirs alone. The status has to be checked to tell "not listed" from "not known".
    EXPECT_FALSE(found);
    PXCTX_TestClearFailures();
    // The lookup also reads the name of the record behind an entry, and a failure there is
    // reported and not taken as "not found".
    fail(PXCTX_OP_GET, "blockl2tp::name");
    EXPECT_EQ(ax::has_named_record(ctx, rules, "l2tp", &found), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(ax::has_named_record(ctx, rules, "l2tp", nullptr), AX_ERR_NULL_ARG);
}

// Accessors on a list as a family writes them, to run the accessor harness over records.
constexpr ax::EnumEntry kForwardingProtocols[] = {{"tcp", 0}, {"udp", 1}, {"both", 2}, {nullptr, 0}};
// The accessors below are bound to this list, and the test at the end takes its removal keys from
// lists()[0]; the two must stay the same list.
const ax::InstanceList &kForwards = ax::lan::kSinglePortForwarding;

// The harness calls accessors by context, record number and value, so these wrappers fix the list,
// the field and, for the protocol, the table of names.
int set_external_port(PXCTX *ctx, uint32_t n, int port) {
    return ax::set_instance_int(ctx, kForwards, n, "external_port", port);
}
int get_external_port(PXCTX *ctx, uint32_t n, int32_t *port) {
    return ax::get_instance_int(ctx, kForwards, n, "external_port", port);
}
int set_protocol(PXCTX *ctx, uint32_t n, int protocol) {
    return ax::set_instance_enum(ctx, kForwards, n, "protocol", kForwardingProtocols, protocol);
}
int get_protocol(PXCTX *ctx, uint32_t n, int32_t *protocol) {
    return ax::get_instance_enum(ctx, kForwards, n, "protocol", kForwardingProtocols, protocol);
}
int set_description(PXCTX *ctx, uint32_t n, const char *name) {
    return ax::set_instance_text(ctx, kForwards, n, "name", name);
}
int get_description(PXCTX *ctx, uint32_t n, char *buf, size_t size) {
    return ax::get_instance_text(ctx, kForwards, n, "name", buf, size);
}

TEST_F(Instances, AccessorHarnessRunsOverRecords) {
    // A pair holds the number passed to the setter and the text expected in the store: {"2",
    // "both"} means that protocol 2 is stored as "both". The second pair gives the harness another
    // value to change to.
    const std::vector<axtest::Accessor> rows = {
        axtest::number("ExternalPort", axtest::per_record("spf_%::external_port"), set_external_port,
                       get_external_port, {"8080", "8080"}, {"443", "443"}, kFirewall),
        axtest::number("Protocol", axtest::per_record("spf_%::protocol"), set_protocol, get_protocol,
                       {"2", "both"}, {"1", "udp"}, kFirewall),
        axtest::text("Description", axtest::per_record("spf_%::name"), set_description, get_description, kFirewall),
    };
    // Describes the list around the rows: its count key, the patterns for list key and namespace,
    // how to set the count, and what removing a record deletes and posts. The lambda captures
    // nothing, as it reaches the list through the reference at namespace scope.
    const axtest::RecordScope list{
        "SinglePortForwardCount", "SinglePortForward_%", "spf_%",
        [](PXCTX *c, int64_t count) { return ax::set_instance_count(c, kForwards, count); },
        lists()[0].removal, kFirewall};
    check_per_record(rows, list);
}

}  // namespace
