/*
 * Tests the stored static route list, the live routing table and the routing, RIP, UPnP and
 * express forwarding switches through the Ax_ functions. Route tests store records with
 * Ax_AddStaticRoute, act on them, then compare status codes, raw keys and posted events. Table
 * tests put a fake route command in place and check the records made from its output, as well as
 * the snapshot file. Events pile up across calls and an injected failure holds until
 * PXCTX_TestClearFailures, so the order of clearing, failing and calling inside a test matters.
 * Arrays the library returns belong to the caller and go into Routes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::Keys;
using axtest::per_record;
using axtest::reads;
using axtest::writes;

// Tests compare this with the whole event list, so it means exactly one restart, not at least one.
const Events kRouteChanged = {"staticroute-restart"};

// The library hands out arrays that must be released with free, so the default deleter of
// unique_ptr would be wrong. A null pointer is fine, as unique_ptr skips the deleter for it.
struct Freed {
    void operator()(RouteRecord *routes) const { std::free(routes); }
};
using Routes = std::unique_ptr<RouteRecord, Freed>;

// Builds a record from zeroed memory; snprintf cuts a long text to its field and always terminates
// it. A side of 0 is stored as "lan" and 1 as "wan".
RouteRecord route(const char *name, const char *dest, const char *mask, const char *gw, int32_t side) {
    RouteRecord r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::snprintf(r.destination, sizeof r.destination, "%s", dest);
    std::snprintf(r.subnet_mask, sizeof r.subnet_mask, "%s", mask);
    std::snprintf(r.gateway, sizeof r.gateway, "%s", gw);
    r.interface = side;
    return r;
}

// The per-field accessors take the index as a signed int; the harness passes the record number.
template <int (*Set)(PXCTX *, int, const char *)>
int set_at(PXCTX *ctx, uint32_t n, const char *text) {
    // Set is a template argument, so each instantiation is a plain function with an unsigned
    // record number, and no state has to be carried along.
    return Set(ctx, static_cast<int>(n), text);
}
template <int (*Get)(PXCTX *, int, char *, size_t)>
int get_at(PXCTX *ctx, uint32_t n, char *buf, size_t size) {
    return Get(ctx, static_cast<int>(n), buf, size);
}

// Fixture for the stored list. Its helpers look at the list from two sides: names() goes through
// Ax_GetStaticRoutes, while expect_no_route_keys() looks for the raw keys, which would show
// leftovers that the count hides from the API.
class StaticRoutes : public axtest::AccessorEnv {
protected:
    // Routes 1..n as a client left them through Ax_AddStaticRoute.
    void store_routes(const std::vector<RouteRecord> &routes) {
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with a
        // partly filled list and uncleared events.
        for (const RouteRecord &r : routes) ASSERT_EQ(Ax_AddStaticRoute(ctx, &r), AX_OK);
        // Adding routes posts events of its own. Dropping them here lets a test compare events()
        // with just what its own step caused.
        clear_events();
        clear_logs();
    }

    std::vector<std::string> names() {
        // The negative start value keeps the loop below from running if the call fails without
        // setting count. EXPECT is used because ASSERT cannot be used in a function that returns a
        // value.
        int32_t count = -7;
        RouteRecord *raw = nullptr;
        EXPECT_EQ(Ax_GetStaticRoutes(ctx, &count, &raw), AX_OK);
        Routes routes(raw);
        std::vector<std::string> out;
        for (int32_t i = 0; i < count; ++i) out.emplace_back(routes.get()[i].name);
        return out;
    }

    // Checks the five field keys and the list key of slot n; for 3 these are sroute_3::name and
    // its siblings, and StaticRoute_3.
    void expect_no_route_keys(int n) {
        for (const char *field : {"name", "dest", "netmask", "gw", "interface"})
            EXPECT_FALSE(has("sroute_" + std::to_string(n) + "::" + field)) << field;
        EXPECT_FALSE(has("StaticRoute_" + std::to_string(n)));
    }

    // The three routes differ where the tests need it: a has side 1 and a gateway, b has side 0
    // and a gateway, c has no gateway. A gateway left behind by a move or an edit therefore shows
    // up on c.
    const RouteRecord a = route("Office", "10.1.0.0", "255.255.0.0", "192.168.1.254", 1);
    const RouteRecord b = route("Lab", "10.2.0.0", "255.255.255.0", "192.168.1.253", 0);
    const RouteRecord c = route("Printers", "10.3.0.0", "255.255.255.128", "", 0);
};

TEST_F(StaticRoutes, FieldsOfARouteAreReadAndWrittenByIndex) {
    // The % stands for the record number, as in sroute_1::name. Interface is handled as text here,
    // although RouteRecord carries it as a number.
    const std::vector<Accessor> rows = {
        axtest::text("Name", per_record("sroute_%::name"), set_at<Ax_SetStaticRouteName>,
                     get_at<Ax_GetStaticRouteName>, kRouteChanged),
        axtest::text("LANDestination", per_record("sroute_%::dest"), set_at<Ax_SetStaticRouteLANDestination>,
                     get_at<Ax_GetStaticRouteLANDestination>, kRouteChanged),
        axtest::text("SubnetMask", per_record("sroute_%::netmask"), set_at<Ax_SetStaticRouteSubnetMask>,
                     get_at<Ax_GetStaticRouteSubnetMask>, kRouteChanged),
        axtest::text("Gateway", per_record("sroute_%::gw"), set_at<Ax_SetStaticRouteGateway>,
                     get_at<Ax_GetStaticRouteGateway>, kRouteChanged),
        axtest::text("Interface", per_record("sroute_%::interface"), set_at<Ax_SetStaticRouteInterface>,
                     get_at<Ax_GetStaticRouteInterface>, kRouteChanged),
    };
    // The key patterns stand in the order in which lowering the count removes them;
    // SetCountRewritesListKeysAndRemovesTheRoutesAbove expects the same order.
    axtest::RecordScope list{
        "StaticRouteCount",
        "StaticRoute_%",
        "sroute_%",
        [](PXCTX *c, int64_t count) { return Ax_SetStaticRouteCount(c, static_cast<uint32_t>(count)); },
        {"StaticRoute_%", "sroute_%::name", "sroute_%::gw", "sroute_%::interface", "sroute_%::dest",
         "sroute_%::netmask"},
        kRouteChanged,
    };
    list.setters_check_count = true;
    check_per_record(rows, list);
}

// Index 0 and negative indexes never name a route, whatever the count; neither does one above it.
TEST_F(StaticRoutes, IndexesOutsideTheListGive10AndTouchNothing) {
    store_routes({a, b});
    const std::vector<std::string> before = all_settings();
    // With two routes stored, 0 and 3 are the nearest indexes outside 1..2. INT_MIN and INT_MAX
    // would expose index arithmetic that wraps.
    for (int index : {0, -1, -2, INT_MIN, 3, INT_MAX}) {
        SCOPED_TRACE(index);
        // A known text in the buffer shows that the getters write nothing when they refuse the
        // index.
        char buf[16] = "untouched";
        EXPECT_EQ(Ax_SetStaticRouteName(ctx, index, "x"), AX_ERR_RANGE);
        // On a valid index a null gateway is a removal, so this shows that the range is checked
        // before the removal is tried.
        EXPECT_EQ(Ax_SetStaticRouteGateway(ctx, index, nullptr), AX_ERR_RANGE);
        EXPECT_EQ(Ax_GetStaticRouteName(ctx, index, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_EQ(Ax_GetStaticRouteInterface(ctx, index, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_STREQ(buf, "untouched");
        EXPECT_EQ(Ax_DeleteStaticRoute(ctx, index), AX_ERR_RANGE);
        // Editing reports a bad index as AX_ERR_SYSTEM, unlike the other calls here, so callers
        // cannot test for one common code.
        EXPECT_EQ(Ax_EditStaticRoute(ctx, index, &c), AX_ERR_SYSTEM);
    }
    EXPECT_EQ(all_settings(), before);
    EXPECT_EQ(events(), Events{});

    // Index 1 is valid, but the count cannot be read to prove it. All four calls report the read
    // failure, and Ax_EditStaticRoute does so too instead of falling back to AX_ERR_SYSTEM.
    fail(PXCTX_OP_GET, "StaticRouteCount");
    char buf[16];
    EXPECT_EQ(Ax_GetStaticRouteName(ctx, 1, buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(Ax_SetStaticRouteName(ctx, 1, "x"), AX_ERR_READ);
    EXPECT_EQ(Ax_DeleteStaticRoute(ctx, 1), AX_ERR_READ);
    EXPECT_EQ(Ax_EditStaticRoute(ctx, 1, &c), AX_ERR_READ);
}

TEST_F(StaticRoutes, ANullGatewayRemovesIt) {
    store_routes({a});
    EXPECT_EQ(Ax_SetStaticRouteGateway(ctx, 1, nullptr), AX_OK);
    EXPECT_FALSE(has("sroute_1::gw"));
    EXPECT_EQ(events(), kRouteChanged);
    clear_events();
    // Removing a gateway that is already gone succeeds and posts nothing, so a repeated call
    // causes no further restart.
    EXPECT_EQ(Ax_SetStaticRouteGateway(ctx, 1, nullptr), AX_OK);
    EXPECT_EQ(events(), Events{});
}

TEST_F(StaticRoutes, AddAppendsTheRouteWithItsSide) {
    RouteRecord wan = a;
    // Neither 0 nor 1, to show that the number itself is not kept: 5 is stored as "wan" and reads
    // back as AX_ROUTE_SIDE_WAN.
    wan.interface = 5;
    ASSERT_EQ(Ax_AddStaticRoute(ctx, &wan), AX_OK);
    ASSERT_EQ(Ax_AddStaticRoute(ctx, &c), AX_OK);
    EXPECT_EQ(get("StaticRouteCount"), "2");
    // A route takes two kinds of keys: StaticRoute_1 holds the namespace name, and the fields live
    // under that name.
    EXPECT_EQ(get("StaticRoute_1"), "sroute_1");
    EXPECT_EQ(get("StaticRoute_2"), "sroute_2");
    EXPECT_EQ(get("sroute_1::name"), "Office");
    EXPECT_EQ(get("sroute_1::dest"), "10.1.0.0");
    EXPECT_EQ(get("sroute_1::netmask"), "255.255.0.0");
    EXPECT_EQ(get("sroute_1::gw"), "192.168.1.254");
    EXPECT_EQ(get("sroute_1::interface"), "wan");
    EXPECT_EQ(get("sroute_2::interface"), "lan");
    EXPECT_FALSE(has("sroute_2::gw"));  // none given

    int32_t count = 0;
    RouteRecord *raw = nullptr;
    ASSERT_EQ(Ax_GetStaticRoutes(ctx, &count, &raw), AX_OK);
    Routes routes(raw);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(routes.get()[0].interface, AX_ROUTE_SIDE_WAN);
    EXPECT_STREQ(routes.get()[0].gateway, "192.168.1.254");
    EXPECT_EQ(routes.get()[1].interface, AX_ROUTE_SIDE_LAN);
    // The missing gateway key reads back as an empty text, not as an error.
    EXPECT_STREQ(routes.get()[1].gateway, "");
    EXPECT_STREQ(routes.get()[1].subnet_mask, "255.255.255.128");

    // Null arguments give -1 here, while Ax_EditStaticRoute answers them with AX_ERR_SYSTEM.
    EXPECT_EQ(Ax_AddStaticRoute(nullptr, &a), -1);
    EXPECT_EQ(Ax_AddStaticRoute(ctx, nullptr), -1);
}

TEST_F(StaticRoutes, TextsARecordFillsToTheEndAreCutNotOverrun) {
    RouteRecord full = a;
    // Fills the field including its last byte, which leaves no terminator. Code that treats the
    // field as a plain C string would run on into the next one.
    std::memset(full.name, 'n', sizeof full.name);
    std::memset(full.gateway, 'g', sizeof full.gateway);
    ASSERT_EQ(Ax_AddStaticRoute(ctx, &full), AX_OK);
    EXPECT_EQ(get("sroute_1::name"), std::string(sizeof full.name, 'n'));
    EXPECT_EQ(get("sroute_1::gw"), std::string(sizeof full.gateway, 'g'));
    // The store keeps all sizeof full.name characters, but reading back gives one fewer, because
    // the record needs its last byte for the terminator.
    EXPECT_EQ(names(), std::vector<std::string>{std::string(sizeof full.name - 1, 'n')});
    // The search also has to stop at the end of the unterminated field. A name of exactly that
    // length matches in either case, and one character more does not.
    EXPECT_EQ(Ax_FindStaticRoute(1, &full, std::string(sizeof full.name, 'N').c_str()), 1);
    EXPECT_EQ(Ax_FindStaticRoute(1, &full, std::string(sizeof full.name + 1, 'n').c_str()), -1);
}

TEST_F(StaticRoutes, AddRefusesTheThousandAndFirstRoute) {
    // Only the count is planted, with no routes behind it: the refusal rests on the stored number.
    // 1000 is the highest count accepted, so slot 1001 must stay unwritten.
    put("StaticRouteCount", "1000");
    EXPECT_EQ(Ax_AddStaticRoute(ctx, &a), AX_ERR_INVALID);
    EXPECT_EQ(get("StaticRouteCount"), "1000");
    EXPECT_FALSE(has("sroute_1001::name"));
    EXPECT_EQ(events(), Events{});
}

TEST_F(StaticRoutes, EditOverwritesTheRouteAndDropsAGatewayItNoLongerHas) {
    store_routes({a, b});
    ASSERT_EQ(Ax_EditStaticRoute(ctx, 2, &c), AX_OK);
    EXPECT_EQ(names(), (std::vector<std::string>{"Office", "Printers"}));
    EXPECT_EQ(get("sroute_2::dest"), "10.3.0.0");
    EXPECT_FALSE(has("sroute_2::gw"));
    EXPECT_EQ(get("StaticRouteCount"), "2");
    EXPECT_FALSE(events().empty());
    // The expected list is built to the length of the actual one, so this fixes the kind of event
    // but not the number. The check before it is needed, because an empty list would pass here.
    EXPECT_EQ(events(), Events(events().size(), "staticroute-restart"));

    EXPECT_EQ(Ax_EditStaticRoute(nullptr, 1, &c), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_EditStaticRoute(ctx, 1, nullptr), AX_ERR_SYSTEM);
}

// One deletion from the list Office, Lab, Printers: the 1-based index to delete, and the names
// that must remain, in order.
struct DeleteCase {
    const char *what;
    int index;
    std::vector<std::string> left;
};

TEST_F(StaticRoutes, DeleteClosesTheGap) {
    for (const DeleteCase &d : std::vector<DeleteCase>{{"first", 1, {"Lab", "Printers"}},
                                                      {"middle", 2, {"Office", "Printers"}},
                                                      {"last", 3, {"Office", "Lab"}}}) {
        SCOPED_TRACE(d.what);
        // Empties the list left by the previous pass. Otherwise its two remaining routes would
        // push the new ones to slots 3 to 5.
        ASSERT_EQ(Ax_SetStaticRouteCount(ctx, 0), AX_OK);
        store_routes({a, b, c});
        ASSERT_EQ(Ax_DeleteStaticRoute(ctx, d.index), AX_OK);
        EXPECT_EQ(get("StaticRouteCount"), "2");
        EXPECT_EQ(names(), d.left);
        EXPECT_EQ(get("StaticRoute_1"), "sroute_1");
        EXPECT_EQ(get("StaticRoute_2"), "sroute_2");
        // Whichever route goes, the slot to clear is the last one, since the routes behind the gap
        // move down by one.
        expect_no_route_keys(3);
        EXPECT_EQ(events(), Events(events().size(), "staticroute-restart"));
        // The route moved into slot 2 has no gateway, and does not inherit the one of the route it replaced.
        if (d.index <= 2) {
            // Deleting index 1 moves Lab to slot 1 and Printers to slot 2; deleting index 2 moves
            // only Printers. Deleting index 3 moves nothing, and slot 2 keeps Lab with its
            // gateway, which is why that case is left out.
            EXPECT_FALSE(has("sroute_2::gw"));
            EXPECT_EQ(get("sroute_2::dest"), "10.3.0.0");
        }
    }
}

TEST_F(StaticRoutes, DeletingTheOnlyRouteEmptiesTheList) {
    store_routes({a});
    ASSERT_EQ(Ax_DeleteStaticRoute(ctx, 1), AX_OK);
    EXPECT_EQ(get("StaticRouteCount"), "0");
    expect_no_route_keys(1);
    EXPECT_EQ(names(), std::vector<std::string>{});
    // The count is now 0, so index 1, valid a moment ago, is out of range.
    EXPECT_EQ(Ax_DeleteStaticRoute(ctx, 1), AX_ERR_RANGE);
    EXPECT_EQ(Ax_DeleteStaticRoute(nullptr, 1), -1);
}

// A stored count no list can have is never looped over, and nothing is changed.
TEST_F(StaticRoutes, AnImpossibleStoredCountIsRefused) {
    // One above the limit of 1000, the largest signed 32-bit value, and a negative number.
    for (const char *stored : {"1001", "2147483647", "-1"}) {
        SCOPED_TRACE(stored);
        put("StaticRouteCount", stored);
        // A field in slot 1 gives the delete and the add something to damage if they started work
        // before checking the count.
        put("sroute_1::name", "Office");
        clear_events();
        // On refusal both outputs stay as they were: count keeps 77 and raw stays null.
        int32_t count = 77;
        RouteRecord *raw = nullptr;
        EXPECT_EQ(Ax_GetStaticRoutes(ctx, &count, &raw), AX_ERR_INVALID);
        EXPECT_EQ(raw, nullptr);
        EXPECT_EQ(count, 77);
        EXPECT_EQ(Ax_DeleteStaticRoute(ctx, 1), AX_ERR_INVALID);
        EXPECT_EQ(Ax_AddStaticRoute(ctx, &a), AX_ERR_INVALID);
        EXPECT_EQ(get("StaticRouteCount"), stored);
        EXPECT_EQ(get("sroute_1::name"), "Office");
        EXPECT_EQ(events(), Events{});
    }
}

TEST_F(StaticRoutes, DeleteByNameIgnoresCase) {
    store_routes({a, route("LAB", "10.2.0.0", "255.255.255.0", "", 0), c});
    EXPECT_EQ(Ax_DeleteStaticRouteName(ctx, "lab"), AX_OK);
    EXPECT_EQ(names(), (std::vector<std::string>{"Office", "Printers"}));
    EXPECT_EQ(Ax_DeleteStaticRouteName(ctx, "cellar"), AX_ERR_SYSTEM);
    EXPECT_EQ(names(), (std::vector<std::string>{"Office", "Printers"}));
    EXPECT_EQ(Ax_DeleteStaticRouteName(ctx, nullptr), -1);
    EXPECT_EQ(Ax_DeleteStaticRouteName(nullptr, "Office"), -1);
    // With an empty list, a name lookup fails with the same code as an unknown name in a filled
    // one.
    ASSERT_EQ(Ax_SetStaticRouteCount(ctx, 0), AX_OK);
    EXPECT_EQ(Ax_DeleteStaticRouteName(ctx, "Office"), AX_ERR_SYSTEM);
}

TEST_F(StaticRoutes, FindGivesThePositionOfTheFirstMatch) {
    const RouteRecord list[] = {a, route("lab", "", "", "", 0), route("LAB", "", "", "", 0)};
    // Both "lab" at 2 and "LAB" at 3 match, and the lower position wins. Positions count from 1,
    // like the route indexes, which leaves -1 for no match.
    EXPECT_EQ(Ax_FindStaticRoute(3, list, "Lab"), 2);
    EXPECT_EQ(Ax_FindStaticRoute(3, list, "OFFICE"), 1);
    // A prefix is not a match; the whole name has to agree.
    EXPECT_EQ(Ax_FindStaticRoute(3, list, "La"), -1);
    // The count bounds the search: "lab" sits at position 2, beyond the one record allowed here. A
    // count of zero or below means an empty list.
    EXPECT_EQ(Ax_FindStaticRoute(1, list, "lab"), -1);
    EXPECT_EQ(Ax_FindStaticRoute(0, list, "Office"), -1);
    EXPECT_EQ(Ax_FindStaticRoute(-3, list, "Office"), -1);
    EXPECT_EQ(Ax_FindStaticRoute(3, nullptr, "Office"), -1);
    EXPECT_EQ(Ax_FindStaticRoute(3, list, nullptr), -1);
}

TEST_F(StaticRoutes, GetStaticRoutesReadsEmptySlotsAndMissingGateways) {
    store_routes({a, b, c});
    // The list key no longer names a namespace, though the fields of sroute_2 are still stored.
    put("StaticRoute_2", "none");
    // A store that reports a missing key as a failed read: the route still reads, without a gateway.
    fail(PXCTX_OP_GET, "sroute_3::gw");
    int32_t count = 0;
    RouteRecord *raw = nullptr;
    ASSERT_EQ(Ax_GetStaticRoutes(ctx, &count, &raw), AX_OK);
    Routes routes(raw);
    ASSERT_EQ(count, 3);
    const RouteRecord zero{};
    // Compares the whole record, so any of Lab's stored fields leaking into the empty slot would
    // show.
    EXPECT_EQ(std::memcmp(&routes.get()[1], &zero, sizeof zero), 0);
    EXPECT_STREQ(routes.get()[2].name, "Printers");
    EXPECT_STREQ(routes.get()[2].gateway, "");
    PXCTX_TestClearFailures();

    // Deleting across a route read that way completes instead of stopping half shifted.
    fail(PXCTX_OP_GET, "sroute_3::gw");
    EXPECT_EQ(Ax_DeleteStaticRoute(ctx, 1), AX_OK);
    PXCTX_TestClearFailures();
    // The empty slot is shifted like a route: it moves from 2 to 1 and Printers from 3 to 2, so
    // the list has two entries and the first has no name.
    EXPECT_EQ(names(), (std::vector<std::string>{"", "Printers"}));
}

TEST_F(StaticRoutes, GetStaticRoutesReportsFailuresAndFreesWhatItRead) {
    EXPECT_EQ(Ax_GetStaticRoutes(nullptr, nullptr, nullptr), AX_ERR_SYSTEM);
    int32_t count = 5;
    RouteRecord sentinel{};
    // A pointer that is not null at the start tells "left alone" apart from "set to null"; the
    // checks below need both outcomes.
    RouteRecord *raw = &sentinel;
    EXPECT_EQ(Ax_GetStaticRoutes(nullptr, &count, &raw), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_GetStaticRoutes(ctx, nullptr, &raw), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_GetStaticRoutes(ctx, &count, nullptr), AX_ERR_SYSTEM);

    put("StaticRouteCount", "0");
    EXPECT_EQ(Ax_GetStaticRoutes(ctx, &count, &raw), AX_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(raw, &sentinel);  // no routes: the pointer is left as it was

    store_routes({a, b});
    // Route 1 has been read by the time this fails. Unlike a gateway that cannot be read, a mask
    // that cannot be read fails the whole call, and the caller's pointer is set to null.
    fail(PXCTX_OP_GET, "sroute_2::netmask");
    EXPECT_EQ(Ax_GetStaticRoutes(ctx, &count, &raw), AX_ERR_READ);
    EXPECT_EQ(raw, nullptr);  // the routes read so far are freed: the sanitizer build sees a leak otherwise
}

TEST_F(StaticRoutes, SetCountRewritesListKeysAndRemovesTheRoutesAbove) {
    store_routes({a, b, c});
    // Spoils a list key below the new count. Adding had already set it correctly, so without this
    // the rewrite could not be seen.
    put("StaticRoute_1", "none");
    ASSERT_EQ(Ax_SetStaticRouteCount(ctx, 2), AX_OK);
    EXPECT_EQ(get("StaticRoute_1"), "sroute_1");
    EXPECT_EQ(get("StaticRoute_2"), "sroute_2");
    expect_no_route_keys(3);
    // The gateway key is asked to go even though Printers has none. That leaves five keys really
    // removed, which together with the changed count fits the six events below.
    EXPECT_EQ(removed(), (Keys{"StaticRoute_3", "sroute_3::name", "sroute_3::gw", "sroute_3::interface",
                               "sroute_3::dest", "sroute_3::netmask"}));
    // Printers had no gateway: its absent key posts nothing. Rewriting list keys posts nothing either.
    EXPECT_EQ(events(), Events(6, "staticroute-restart"));

    // Raising the count also gives every new slot its fixed namespace.
    ASSERT_EQ(Ax_SetStaticRouteCount(ctx, 4), AX_OK);
    EXPECT_EQ(get("StaticRoute_4"), "sroute_4");

    clear_events();
    // 1001 is one above the limit. The other two turn negative when taken as signed 32-bit
    // numbers, so a signed comparison with the limit alone would let them through.
    for (uint32_t count : {1001u, 2147483648u, UINT32_MAX}) {
        EXPECT_EQ(Ax_SetStaticRouteCount(ctx, count), AX_ERR_INVALID);
    }
    EXPECT_EQ(get("StaticRouteCount"), "4");
    // Slots 3 and 4 have list keys but no fields, and still read as routes without failing the
    // call.
    EXPECT_EQ(names().size(), 4u);
    EXPECT_EQ(events(), Events{});
}

TEST_F(StaticRoutes, AFailedFieldWriteIsReturnedAndLeavesTheFieldsBefore) {
    store_routes({a});
    // The name is written before the mask and the gateway after it. The edit stops at the failure
    // and rolls nothing back, so slot 1 is left with Lab's name and Office's mask and gateway.
    fail(PXCTX_OP_SET, "sroute_1::netmask");
    EXPECT_EQ(Ax_EditStaticRoute(ctx, 1, &b), AX_ERR_WRITE);
    EXPECT_EQ(get("sroute_1::name"), "Lab");
    EXPECT_EQ(get("sroute_1::netmask"), "255.255.0.0");
    EXPECT_EQ(get("sroute_1::gw"), "192.168.1.254");
}

// ---- The live routing table

// A row as route -n prints it.
std::string route_row(const char *dest, const char *gw, const char *mask, const char *flags, int metric,
                      const char *iface) {
    // The padded columns take 72 characters, which leaves ample room for the interface name and
    // the line feed.
    char row[160];
    std::snprintf(row, sizeof row, "%-15s %-15s %-15s %-5s %-6d %-3d %6d %s\n", dest, gw, mask, flags, metric, 0,
                  0, iface);
    return row;
}

const std::string kHeadings =
    "Kernel IP routing table\n"
    "Destination     Gateway         Genmask         Flags Metric Ref    Use Iface\n";

// Fixture for Ax_GetRoutingTable. It posts the interface names of two WANs and prepares a table
// with routes through both of them, the loopback and the LAN bridge; a test feeds that table, or
// its own output, to the fake route command.
class RoutingTable : public axtest::Env {
protected:
    void SetUp() override {
        Env::SetUp();
        // These names decide the interface number in the records: routes through eth0 get 1, those
        // through wwan0 get 2, and others get 0.
        put_event("wan_1_current_wan_ifname", "eth0");
        put_event("wan_2_current_wan_ifname", "wwan0");
        table = kHeadings + route_row("0.0.0.0", "100.64.0.1", "0.0.0.0", "UG", 0, "eth0") +
                route_row("10.8.0.0", "0.0.0.0", "255.255.255.0", "U", 0, "wwan0") +
                route_row("100.64.0.0", "0.0.0.0", "255.255.252.0", "U", 0, "eth0") +
                route_row("127.0.0.0", "0.0.0.0", "255.0.0.0", "U", 0, "lo") +
                route_row("192.168.1.0", "0.0.0.0", "255.255.255.0", "U", 0, "br-lan");
    }

    // The table read; the records are checked as text "destination gateway mask interface".
    int read_table(std::vector<std::string> &rows) {
        int32_t count = -1;
        RouteRecord *raw = nullptr;
        const int status = Ax_GetRoutingTable(ctx, &count, &raw);
        // Taken over before the status is looked at, so an array is freed on each path; after a
        // failure raw is normally still null and nothing happens.
        Routes routes(raw);
        rows.clear();
        // The status is part of the loop condition because count means nothing after a failure.
        for (int32_t i = 0; status == AX_OK && i < count; ++i) {
            const RouteRecord &r = routes.get()[i];
            // The kernel's table has no route names, so the field must stay empty.
            EXPECT_STREQ(r.name, "");
            rows.push_back(std::string(r.destination) + " " + r.gateway + " " + r.subnet_mask + " " +
                           std::to_string(r.interface));
        }
        return status;
    }

    std::string table;
};

TEST_F(RoutingTable, RoutesAreMarkedByTheWanTheyLeaveThrough) {
    fake_tool("route", table);
    std::vector<std::string> rows;
    ASSERT_EQ(read_table(rows), AX_OK);
    // Five rows go in and four come out: the one on lo is dropped, and br-lan belongs to neither
    // WAN, so it gets 0.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "0.0.0.0 100.64.0.1 0.0.0.0 1",
                        "10.8.0.0 0.0.0.0 255.255.255.0 2",
                        "100.64.0.0 0.0.0.0 255.255.252.0 1",
                        "192.168.1.0 0.0.0.0 255.255.255.0 0",
                    }));
    // One run with -n alone. Without that option route would try to print host names where the
    // records need addresses.
    EXPECT_EQ(calls("route"), (std::vector<std::vector<std::string>>{{"-n"}}));
    // The snapshot holds the routes without the headings and the loopback route.
    EXPECT_EQ(read_file("/tmp/.route_table_tmp"),
              route_row("0.0.0.0", "100.64.0.1", "0.0.0.0", "UG", 0, "eth0") +
                  route_row("10.8.0.0", "0.0.0.0", "255.255.255.0", "U", 0, "wwan0") +
                  route_row("100.64.0.0", "0.0.0.0", "255.255.252.0", "U", 0, "eth0") +
                  route_row("192.168.1.0", "0.0.0.0", "255.255.255.0", "U", 0, "br-lan"));
}

// A router with one WAN never posts the second one's interface; that must not fail the table.
TEST_F(RoutingTable, AnUnpostedSecondWanMatchesNoRoute) {
    fake_tool("route", table);
    std::vector<std::string> rows;
    // An empty name must count as no WAN, so the wwan0 route falls back to 0.
    put_event("wan_2_current_wan_ifname", "");
    ASSERT_EQ(read_table(rows), AX_OK);
    EXPECT_EQ(rows[1], "10.8.0.0 0.0.0.0 255.255.255.0 0");
    fail(PXCTX_OP_GET_EVENT, "wan_2_current_wan_ifname");
    ASSERT_EQ(read_table(rows), AX_OK);
    EXPECT_EQ(rows[0], "0.0.0.0 100.64.0.1 0.0.0.0 1");
    EXPECT_EQ(rows[1], "10.8.0.0 0.0.0.0 255.255.255.0 0");

    PXCTX_TestClearFailures();
    // The first WAN is not optional: failing to read its interface fails the call. The earlier
    // failure is cleared first, so this one alone is tested.
    fail(PXCTX_OP_GET_EVENT, "wan_1_current_wan_ifname");
    EXPECT_EQ(read_table(rows), AX_ERR_EVENT_READ);  // the records allocated are freed
}

TEST_F(RoutingTable, ARouteToolThatFailsGives12NotAnEmptyTable) {
    // Empty output with exit status 0 is a valid empty table, as the next test shows, so the exit
    // status has to tell the two apart.
    fake_tool("route", "", 1, "route: socket: Permission denied\n");
    int32_t count = 9;
    RouteRecord sentinel{};
    RouteRecord *raw = &sentinel;
    EXPECT_EQ(Ax_GetRoutingTable(ctx, &count, &raw), AX_ERR_SYSTEM);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(raw, &sentinel);
    EXPECT_EQ(Ax_GetRoutingTable(ctx, nullptr, &raw), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_GetRoutingTable(ctx, &count, nullptr), AX_ERR_SYSTEM);
}

TEST_F(RoutingTable, OnlyHeadingsGiveNoRoutesAndLeaveThePointer) {
    // Headings alone, headings cut before the last line feed, a table with only the loopback
    // route, and no output whatsoever all count as an empty table.
    for (const std::string &output : {kHeadings, kHeadings.substr(0, kHeadings.size() - 1),
                                      kHeadings + route_row("127.0.0.0", "0.0.0.0", "255.0.0.0", "U", 0, "lo"),
                                      std::string()}) {
        fake_tool("route", output);
        int32_t count = 9;
        RouteRecord sentinel{};
        RouteRecord *raw = &sentinel;
        EXPECT_EQ(Ax_GetRoutingTable(ctx, &count, &raw), AX_OK);
        EXPECT_EQ(count, 0);
        // Zero routes succeed without touching the pointer, so callers have to go by count before
        // using or freeing it.
        EXPECT_EQ(raw, &sentinel);
        EXPECT_EQ(read_file("/tmp/.route_table_tmp"), "");
    }
}

// Each line the table reads is one record; what is no route stays all zero. A last line without its line feed
// is a line like any other, and a line of more than 511 characters is read as two.
TEST_F(RoutingTable, LinesThatAreNoRouteKeepTheirSlot) {
    const std::string last = route_row("10.9.0.0", "10.8.0.1", "255.255.0.0", "UG", 5, "wwan0");
    // After the headings come the garbage line, the empty line and 600 characters read as 511 and
    // 89: four records that are no routes. Two real routes follow, one with a negative metric and
    // one without its line feed.
    fake_tool("route", kHeadings + "garbage here\n" + "\n" + std::string(600, 'x') + "\n" +
                           route_row("10.7.0.0", "0.0.0.0", "255.255.0.0", "U", -1, "eth0") +
                           last.substr(0, last.size() - 1));
    std::vector<std::string> rows;
    ASSERT_EQ(read_table(rows), AX_OK);
    // "   0" is three empty texts joined by spaces, followed by interface 0.
    EXPECT_EQ(rows, (std::vector<std::string>{"   0", "   0", "   0", "   0", "10.7.0.0 0.0.0.0 255.255.0.0 1",
                                              "10.9.0.0 10.8.0.1 255.255.0.0 2"}));
}

TEST_F(RoutingTable, ColumnsAreCutToTheirFields) {
    const std::string wide(60, '1');
    fake_tool("route", kHeadings + wide + " 0.0.0.0 0.0.0.0 U 0 0 0 eth0\n" +
                           "10.0.0.0 0.0.0.0 255.0.0.0 U 0 0 0 a-very-long-interface-name\n");
    // This is the first 15 characters of the interface name in the second row, so the WAN matches
    // only if the name from the table is cut at the same place.
    put_event("wan_1_current_wan_ifname", "a-very-long-int");
    int32_t count = 0;
    RouteRecord *raw = nullptr;
    ASSERT_EQ(Ax_GetRoutingTable(ctx, &count, &raw), AX_OK);
    Routes routes(raw);
    ASSERT_EQ(count, 2);
    // sscanf's way: the rest of the long word becomes the next column, and the line no longer parses.
    EXPECT_STREQ(routes.get()[0].destination, "");
    EXPECT_STREQ(routes.get()[1].destination, "10.0.0.0");
    EXPECT_EQ(routes.get()[1].interface, AX_ROUTE_VIA_WAN1);  // the interface name is read to 15 characters
}

TEST_F(RoutingTable, WhatRouteLeavesRunningDoesNotHoldTheCall) {
    // The table sits inside single quotes in the script, which works because it contains none
    // itself.
    fake_tool_script("route", "printf '%s' '" + table + "'\n" + background_sleep());
    std::vector<std::string> rows;
    ASSERT_EQ(read_table(rows), AX_OK);
    EXPECT_EQ(rows.size(), 4u);
}

// The snapshot is a new file of the library's own: a link planted under its name redirects nothing.
TEST_F(RoutingTable, APlantedLinkIsReplacedNotFollowed) {
    fake_tool("route", table);
    write_file("/etc/shadow", "root:secret\n");
    ASSERT_EQ(::symlink(path("/etc/shadow").c_str(), path("/tmp/.route_table_tmp").c_str()), 0);
    std::vector<std::string> rows;
    ASSERT_EQ(read_table(rows), AX_OK);
    EXPECT_EQ(read_file("/etc/shadow"), "root:secret\n");
    struct stat st {};
    // lstat looks at the name itself. stat would follow a link that was still there and report the
    // regular file behind it, so the check below would pass wrongly.
    ASSERT_EQ(::lstat(path("/tmp/.route_table_tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(RoutingTable, ASnapshotThatCannotBeWrittenGives12) {
    fake_tool("route", table);
    ASSERT_EQ(::mkdir(path("/tmp/.route_table_tmp").c_str(), 0755), 0);
    // The entry inside keeps the directory from being removed or replaced by a file, so the
    // snapshot has nowhere to go. The call fails even though route itself succeeded.
    ASSERT_EQ(::mkdir(path("/tmp/.route_table_tmp/inside").c_str(), 0755), 0);
    int32_t count = 0;
    RouteRecord *raw = nullptr;
    EXPECT_EQ(Ax_GetRoutingTable(ctx, &count, &raw), AX_ERR_SYSTEM);
    EXPECT_EQ(raw, nullptr);
}

// ---- Routing, RIP and router switches

using Switches = axtest::AccessorEnv;

TEST_F(Switches, PlainSettingsAreStoredReadBackAndPostOnlyOnChange) {
    // Rows with empty braces for the setter check only the getter; the RIP setters have their own
    // tests below because they also restart the daemon. The stored "3" that reads as "1" shows
    // that a flag is reduced to 0 or 1.
    const std::vector<Accessor> rows = {
        {"RoutingEnabled", "routing::enabled", writes(Ax_SetRoutingEnabled, 1), "1", {}, reads(Ax_GetRoutingEnabled),
         "1"},
        {"RoutingAlias", "routing::alias", writes(Ax_SetRoutingAlias, "Route-1"), "Route-1", {},
         reads(Ax_GetRoutingAlias), "Route-1"},
        {"RIPEnabled", "rip_enabled", {}, "1", {}, reads(Ax_GetRIPEnabled), "1"},
        {"RIPLANInterface", "rip_interface_lan", {}, "0", {}, reads(Ax_GetRIPLANInterfaceEnabled), "0"},
        {"RIPWANInterface", "rip_interface_wan", {}, "3", {}, reads(Ax_GetRIPWANInterfaceEnabled), "1"},
        {"RIPNoSplitHorizon", "rip_no_split_horizon", {}, "1", {}, reads(Ax_GetRIPNoSplitHorizonEnabled), "1"},
        {"RIPTextPassword", "rip_text_passwd", {}, "plain", {}, reads(Ax_GetRIPTextPassword), "plain"},
        {"RIPMD5Password", "rip_md5_passwd", {}, "digest", {}, reads(Ax_GetRIPMD5Password), "digest"},
        {"UPnP", "upnp_igd_enabled", writes(Ax_SetUPnPEnabled, 1), "1", {"igd-restart"}, reads(Ax_GetUPnPEnabled),
         "1"},
        {"UPnPUserConfig", "igd_allow_userconfig", writes(Ax_SetUserCanConfigureUPnP, 0), "0", {"igd-restart"},
         reads(Ax_GetUserCanConfigureUPnP), "0"},
        {"UPnPWANDisable", "igd_allow_wandisable", writes(Ax_SetUPnPUserCanDisableWAN, 1), "1", {"igd-restart"},
         reads(Ax_GetUPnPUserCanDisableWAN), "1"},
        {"HeartbeatInterval", "routerstatus::heartbeat_interval", writes(Ax_SetRouterHeartbeatInterval, 300), "300",
         {"router_status-restart"}, reads(Ax_GetRouterHeartbeatInterval), "300"},
        {"LocalDomain", "dot_local_domain", {}, "home.lan", {}, reads(Ax_GetRouterLocalDomain), "home.lan"},
    };
    check_global(rows, "something else");
    Accessor installed{"StaticRouteInstalledCt", "static_route_installed_ct", {}, "4", {},
                       reads(Ax_GetStaticRouteInstalledCt), "4"};
    // This value comes from an event, not from a stored setting, so it is checked apart from the
    // rows above.
    installed.source = axtest::Source::event;
    check_global({installed});
}

using FlagSetter = int (*)(PXCTX *, int);

struct RipFlag {
    const char *key;
    FlagSetter set;
};

// The RIP daemon is restarted after every request, even one that changed nothing.
TEST_F(Switches, RipFlagsRestartTheDaemonEveryTime) {
    for (const RipFlag &flag : {RipFlag{"rip_enabled", Ax_SetRIPEnabled},
                                RipFlag{"rip_interface_lan", Ax_SetRIPLANInterfaceEnabled},
                                RipFlag{"rip_interface_wan", Ax_SetRIPWANInterfaceEnabled},
                                RipFlag{"rip_no_split_horizon", Ax_SetRIPNoSplitHorizonEnabled}}) {
        SCOPED_TRACE(flag.key);
        clear_events();
        EXPECT_EQ(flag.set(ctx, 1), AX_OK);
        EXPECT_EQ(get(flag.key), "1");
        // The changed value posts firewall-restart and the request itself posts ripd-restart.
        // Repeating the same value below leaves only the second.
        EXPECT_EQ(events(), (Events{"firewall-restart", "ripd-restart"}));
        clear_events();
        EXPECT_EQ(flag.set(ctx, 1), AX_OK);
        EXPECT_EQ(events(), Events{"ripd-restart"});

        // The value is stored before the restart is posted, so AX_ERR_EVENT does not mean that
        // nothing changed: the flag already reads 0.
        fail(PXCTX_OP_SET_EVENT, "ripd-restart");
        EXPECT_EQ(flag.set(ctx, 0), AX_ERR_EVENT);
        EXPECT_EQ(get(flag.key), "0");
        PXCTX_TestClearFailures();
        // When the write fails, the setter returns before the restart, so no event is posted.
        fail(PXCTX_OP_SET, flag.key);
        clear_events();
        EXPECT_EQ(flag.set(ctx, 1), AX_ERR_WRITE);
        EXPECT_EQ(events(), Events{});
        PXCTX_TestClearFailures();
    }
}

using TextSetter = int (*)(PXCTX *, const char *);

struct RipPassword {
    const char *key;
    TextSetter set;
};

TEST_F(Switches, RipPasswordsAreNeverLoggedAndRestartTheDaemon) {
    for (const RipPassword &password : {RipPassword{"rip_text_passwd", Ax_SetRIPTextPassword},
                                        RipPassword{"rip_md5_passwd", Ax_SetRIPMD5Password}}) {
        SCOPED_TRACE(password.key);
        clear_events();
        clear_logs();
        EXPECT_EQ(password.set(ctx, "s3cr3t-rip"), AX_OK);
        EXPECT_EQ(get(password.key), "s3cr3t-rip");
        // The log may name the key that was set, but must not contain its value.
        EXPECT_TRUE(logged(password.key));
        EXPECT_FALSE(logged("s3cr3t-rip"));
        EXPECT_EQ(events(), (Events{"firewall-restart", "ripd-restart"}));
        clear_events();
        fail(PXCTX_OP_SET_EVENT, "ripd-restart");
        EXPECT_EQ(password.set(ctx, "s3cr3t-rip"), AX_OK);  // the restart's outcome is not reported
        PXCTX_TestClearFailures();
        fail(PXCTX_OP_SET, password.key);
        EXPECT_EQ(password.set(ctx, "other"), AX_ERR_WRITE);
        // Covers both calls since the last clearing: the unchanged password posts no
        // firewall-restart and its ripd-restart was made to fail, while the failed write ends
        // before any restart.
        EXPECT_EQ(events(), Events{});
        PXCTX_TestClearFailures();
        // Null is an error here and does not remove the password, unlike a null gateway on a
        // static route.
        EXPECT_EQ(password.set(ctx, nullptr), AX_ERR_NULL_ARG);
    }
}

// One starting state of the two ctf keys. writes_ctf is true only where ctf_support is "1" and
// ctf_enable already holds a text; an empty value counts the same as a missing one.
struct ForwardingCase {
    const char *what;
    const char *ctf_support;
    const char *ctf_enable;  // nullptr: not stored
    bool writes_ctf;
};

TEST_F(Switches, ExpressForwardingWritesCtfOnlyWhereThePlatformHasIt) {
    for (const ForwardingCase &f : {ForwardingCase{"no ctf", "0", "0", false},
                                    ForwardingCase{"ctf, set", "1", "0", true},
                                    ForwardingCase{"ctf, empty", "1", "", false},
                                    ForwardingCase{"ctf, never set", "1", nullptr, false}}) {
        SCOPED_TRACE(f.what);
        put("ctf_support", f.ctf_support);
        // Back to 0 in each pass, so that setting 1 is a real change and posts its events.
        put("fastpath_enable", "0");
        if (f.ctf_enable != nullptr) put("ctf_enable", f.ctf_enable);
        clear_events();
        EXPECT_EQ(Ax_SetExpressForwardingEnabled(ctx, 1), AX_OK);
        EXPECT_EQ(get("fastpath_enable"), "1");
        // Where ctf_enable is not written it must keep its old value; a key that was not stored
        // reads as an empty text.
        EXPECT_EQ(get("ctf_enable"), f.writes_ctf ? "1" : f.ctf_enable ? f.ctf_enable : "");
        const Events once = {"fastpath-restart", "firewall-restart", "dns-restart"};
        Events posted = once;
        // Each key written posts the same three events, so the case that writes both expects six.
        if (f.writes_ctf) posted.insert(posted.end(), once.begin(), once.end());
        EXPECT_EQ(events(), posted);
        // The last case needs the key to be absent, and it would otherwise find the empty value
        // from the pass before.
        PXCTX_Unset(ctx, nullptr, "ctf_enable", nullptr);
    }
    put("ctf_support", "1");
    put("ctf_enable", "0");
    fail(PXCTX_OP_GET, "ctf_support");
    EXPECT_EQ(Ax_SetExpressForwardingEnabled(ctx, 0), AX_ERR_READ);
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_GET, "ctf_enable");
    EXPECT_EQ(Ax_SetExpressForwardingEnabled(ctx, 0), AX_ERR_READ);
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_SET, "ctf_enable");
    EXPECT_EQ(Ax_SetExpressForwardingEnabled(ctx, 0), AX_ERR_WRITE);
    // Still 1 from the loop after three failed attempts to set 0: the ctf keys are dealt with
    // first, and a failure there ends the call before fastpath_enable is written.
    EXPECT_EQ(get("fastpath_enable"), "1");
    PXCTX_TestClearFailures();
    fail(PXCTX_OP_SET, "fastpath_enable");
    EXPECT_EQ(Ax_SetExpressForwardingEnabled(ctx, 0), AX_ERR_WRITE);
}

}  // namespace
