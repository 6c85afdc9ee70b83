// wan/routing.cpp: the static route list, the kernel's routing table, RIP and a few router-wide switches.
#include "wan/routing.hpp"

#include <strings.h>

#include <array>
#include <cstddef>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "axmor/wan/routing.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/fileops.hpp"
#include "core/store.hpp"
#include "core/typed.hpp"

namespace ax::wan {

// The record crosses the interface with exactly this layout.
static_assert(offsetof(RouteRecord, interface) == 188 && sizeof(RouteRecord) == 192);

// Reduces the output of "route -n" to the lines that become records, dropping the headings and the
// loopback routes. Each kept line gets a line feed, even if the last one came without.
// routes_from_snapshot counts and parses this text, so a line kept here adds to the count a client
// receives.
bool route_snapshot(std::string_view route_output, Buffer &snapshot) noexcept {
    constexpr int kHeadingLines = 2;
    int line_number = 0;
    while (!route_output.empty()) {
        const std::size_t end = route_output.find('\n');
        const std::string_view line = route_output.substr(0, end);
        route_output.remove_prefix(end == std::string_view::npos ? route_output.size() : end + 1);
        if (++line_number <= kHeadingLines || line.starts_with("127.0.0")) continue;
        snapshot.append(line);
        snapshot.append('\n');
    }
    // The appends are not checked one by one; this single answer covers them all.
    return snapshot.ok();
}

// Returns the line with its line feed, in pieces of at most kRouteLineMax characters. An overlong
// line therefore counts as several. The counting and the parsing loop both use this function,
// which keeps their numbers equal.
std::string_view next_route_line(std::string_view &rest) noexcept {
    const std::size_t end = rest.find('\n');
    // The size is at least 1 while rest holds text, because a blank line still has its line feed;
    // a loop until rest is empty therefore ends.
    const std::size_t size = std::min(end == std::string_view::npos ? rest.size() : end + 1, kRouteLineMax);
    const std::string_view line = rest.substr(0, size);
    rest.remove_prefix(size);
    return line;
}

// Reads one routing table row into a local record and copies it to route only when the row is
// complete, so a false result leaves route as it was.
bool parse_route_line(std::string_view line, std::string_view wan1, std::string_view wan2,
                      RouteRecord &route) noexcept {
    char text[kRouteLineMax + 1];
    // sscanf needs a terminated string, which a view into the snapshot is not.
    copy_text(text, sizeof text, line.substr(0, kRouteLineMax));
    RouteRecord parsed{};
    char iface[16];
    // Takes destination, gateway, mask and interface and skips flags, metric, ref and use between
    // them. Skipped fields do not count in the result, hence 4. The widths leave room for the
    // terminator: 15 characters go into iface[16].
    if (std::sscanf(text, "%40s %40s %40s %*s %*d %*d %*d %15s", parsed.destination, parsed.gateway,
                    parsed.subnet_mask, iface) != 4)
        return false;
    const std::string_view via = iface;
    // WAN 1 is tested first and wins if both names are equal. An empty name stands for a WAN
    // without an interface and is not compared.
    parsed.interface = !wan1.empty() && via == wan1   ? AX_ROUTE_VIA_WAN1
                       : !wan2.empty() && via == wan2 ? AX_ROUTE_VIA_WAN2
                                                      : AX_ROUTE_VIA_OTHER;
    route = parsed;
    return true;
}

}  // namespace ax::wan

namespace {

using ax::wan::kStaticRoutes;

// Event names handed to the setters along with a value. kRipdRestart is the exception: the RIP
// setters post it themselves through set_sysevent.
constexpr const char *kFirewallRestart = "firewall-restart";
constexpr const char *kRipdRestart = "ripd-restart";
constexpr const char *kIgdRestart = "igd-restart";
constexpr const char *kFastpathRestart = "fastpath-restart";
// The two words write_route stores in a route's "interface" field; read_route compares with the
// first only.
constexpr const char *kWanSide = "wan";
constexpr const char *kLanSide = "lan";
constexpr const char *kEmptySlot = "none";  // a list key marking a route slot without a route
// Receives a copy of the filtered table on each Ax_GetRoutingTable call.
constexpr const char *kRouteTableFile = "/tmp/.route_table_tmp";
// The three static-route functions that report a null argument with -1 instead of a status code.
constexpr int kNullRoute = -1;

// A client's index as a route number: 0, which every route operation refuses with 10, for any below 1.
uint32_t route_number(int index) noexcept { return index > 0 ? static_cast<uint32_t>(index) : 0; }

// "StaticRoute_<n>".
void list_key(char (&key)[ax::kListKeySize], uint32_t n) noexcept {
    std::snprintf(key, sizeof key, "%s%" PRIu32, kStaticRoutes.list_key, n);
}

// The stored count of routes, refused with 11 when no list can be that long, before anything loops over it.
int stored_route_count(PXCTX *ctx, int32_t &count) noexcept {
    if (int status = ax::get_instance_count(ctx, kStaticRoutes, &count)) return status;
    return count < 0 || count > ax::kMaxInstanceCount ? AX_ERR_INVALID : AX_OK;
}

// A text field of a client's record, terminated even where the client filled it to the end.
template <std::size_t N>
std::array<char, N + 1> terminated(const char (&field)[N]) noexcept {
    // One byte longer than the field and zeroed, so a field filled to its last byte still ends in
    // a terminator.
    std::array<char, N + 1> text{};
    std::memcpy(text.data(), field, strnlen(field, N));
    return text;
}

int set_route_text(PXCTX *ctx, uint32_t n, const char *field, const char *text) noexcept {
    return ax::set_instance_text(ctx, kStaticRoutes, n, field, text);
}

int set_route_gateway(PXCTX *ctx, uint32_t n, const char *gateway) noexcept {
    // Null removes the key instead of storing an empty text. Ax_SetStaticRouteGateway passes its
    // argument here unchanged, so a client clears a gateway with null.
    if (gateway == nullptr) return ax::remove_instance_field(ctx, kStaticRoutes, n, "gw");
    return ax::set_instance_text(ctx, kStaticRoutes, n, "gw", gateway);
}

// Route n from a record, field by field; a failure leaves the fields written so far. An empty gateway is
// stored as none, so that a route moved into the slot never keeps the gateway of the route it replaces.
int write_route(PXCTX *ctx, uint32_t n, const RouteRecord &route) noexcept {
    ax::InstanceName ns;
    // The route's namespace has to exist before its fields are written, so this comes first.
    if (int status = ax::ensure_instance_namespace(ctx, kStaticRoutes, n, ns)) return status;
    // Kept in a variable because the call below both tests it and passes it on.
    const auto gateway = terminated(route.gateway);
    if (int status = set_route_text(ctx, n, "name", terminated(route.name).data())) return status;
    if (int status = set_route_text(ctx, n, "dest", terminated(route.destination).data())) return status;
    if (int status = set_route_text(ctx, n, "netmask", terminated(route.subnet_mask).data())) return status;
    if (int status = set_route_gateway(ctx, n, gateway[0] != '\0' ? gateway.data() : nullptr)) return status;
    // Any nonzero interface value is stored as the WAN side, so a record from the live table with
    // another nonzero value becomes "wan" as well.
    return set_route_text(ctx, n, "interface", route.interface != 0 ? kWanSide : kLanSide);
}

// Route n into a zeroed record; an empty slot leaves it zero. A route without a gateway reads with an empty
// one: its missing key must not make the whole list unreadable.
int read_route(PXCTX *ctx, uint32_t n, RouteRecord &route) noexcept {
    char key[ax::kListKeySize];
    list_key(key, n);
    char slot[128];
    // The list key is read first: without it the route counts as unreadable, while "none" in it
    // marks a slot that is skipped with success.
    if (int status = ax::get_setting(ctx, key, slot, sizeof slot)) return status;
    if (std::strcmp(slot, kEmptySlot) == 0) return AX_OK;
    const auto read_field = [&](const char *field, char *buf, std::size_t size) {
        return ax::get_instance_text(ctx, kStaticRoutes, n, field, buf, size);
    };
    char side[128];
    if (int status = read_field("name", route.name, sizeof route.name)) return status;
    if (int status = read_field("dest", route.destination, sizeof route.destination)) return status;
    if (int status = read_field("netmask", route.subnet_mask, sizeof route.subnet_mask)) return status;
    if (int status = read_field("interface", side, sizeof side)) return status;
    if (read_field("gw", route.gateway, sizeof route.gateway) != AX_OK) route.gateway[0] = '\0';
    // Case does not matter, and any word other than "wan" reads as the LAN side.
    route.interface = strcasecmp(side, kWanSide) == 0 ? AX_ROUTE_SIDE_WAN : AX_ROUTE_SIDE_LAN;
    return AX_OK;
}

// Removes route index and moves every later route down one index; a failure in the middle leaves the list
// part-shifted.
int delete_route(PXCTX *ctx, int index) noexcept {
    int32_t count = 0;
    if (int status = stored_route_count(ctx, count)) return status;
    // Checked before anything is removed, so an index outside 1 to count changes nothing.
    if (index < 1 || index > count) return AX_ERR_RANGE;
    char key[ax::kListKeySize];
    list_key(key, route_number(index));
    if (int status = ax::unset_setting(ctx, key, nullptr)) return status;
    if (index < count) {
        // With 4 routes and index 2, route 3 is copied to 2 and then 4 to 3. Going upwards
        // matters: each slot is read before the next round overwrites it.
        for (int32_t j = index; j < count; ++j) {
            RouteRecord moved{};
            if (int status = read_route(ctx, static_cast<uint32_t>(j + 1), moved)) return status;
            if (int status = write_route(ctx, static_cast<uint32_t>(j), moved)) return status;
        }
        // After the shift the last slot still holds a copy of the route now one place lower, so
        // its list key goes too. When the last route itself was deleted, the first unset already
        // did this.
        list_key(key, static_cast<uint32_t>(count));
        if (int status = ax::unset_setting(ctx, key, nullptr)) return status;
    }
    // The count is lowered last, once the remaining routes are in their places.
    return ax::set_instance_count(ctx, kStaticRoutes, count - 1);
}

// Compares without regard to case, reading at most one character of name beyond the stored length.
// For a stored "Office" of 6, "office" matches, while "office2" measures 7 and does not. An empty
// name matches a record without one.
bool same_name(const RouteRecord &route, const char *name) noexcept {
    const std::size_t size = strnlen(route.name, sizeof route.name);
    return strnlen(name, size + 1) == size && strncasecmp(route.name, name, size) == 0;
}

// The RIP daemon rereads its configuration after every change request, even one that changed nothing.
int set_rip_flag(PXCTX *ctx, const char *key, int enabled) noexcept {
    // The daemon's event is posted only after the value was stored, and its status becomes the
    // caller's result.
    if (int status = ax::set_setting_int(ctx, key, enabled, kFirewallRestart)) return status;
    return ax::set_sysevent(ctx, kRipdRestart, nullptr);
}

// Works like set_rip_flag, except that the result depends on storing the password alone, not on
// the event.
int set_rip_password(PXCTX *ctx, const char *key, const char *password) noexcept {
    if (int status = ax::set_setting(ctx, key, password, kFirewallRestart)) return status;
    ax::set_sysevent(ctx, kRipdRestart, nullptr);
    return AX_OK;
}

// The live table from the snapshot: one record per line the table reads, parsed or not.
int routes_from_snapshot(PXCTX *ctx, std::string_view snapshot, int32_t *count, RouteRecord **routes) noexcept {
    int32_t lines = 0;
    // A first pass that only counts, so the table can be allocated in one piece.
    for (std::string_view rest = snapshot; !rest.empty(); ax::wan::next_route_line(rest)) ++lines;
    *count = lines;
    // An empty table is a success with a count of 0; routes is not written then, so callers should
    // go by the count.
    if (lines == 0) return AX_OK;
    // calloc zeroes the records, which is what a line that does not parse leaves behind in its
    // place.
    auto *table = static_cast<RouteRecord *>(std::calloc(static_cast<std::size_t>(lines), sizeof(RouteRecord)));
    if (table == nullptr) return AX_ERR_SYSTEM;
    char wan1[16] = "";
    char wan2[16] = "";
    // The first WAN's interface name is required: without it no record could be assigned to a
    // side, so the table is released and the call fails.
    if (int status = ax::get_sysevent(ctx, "wan_1_current_wan_ifname", wan1, sizeof wan1)) {
        std::free(table);
        return status;
    }
    // A router with one WAN never posts the second one's interface: that matches no route.
    if (ax::get_sysevent(ctx, "wan_2_current_wan_ifname", wan2, sizeof wan2) != AX_OK) wan2[0] = '\0';
    // Forces a terminator into both buffers, because they are turned into string views below.
    wan1[sizeof wan1 - 1] = wan2[sizeof wan2 - 1] = '\0';
    std::string_view rest = snapshot;
    // The parse result is ignored on purpose of the count: a line that fails keeps its zero
    // record, and the number of records stays equal to the number of lines.
    for (int32_t i = 0; i < lines; ++i) ax::wan::parse_route_line(ax::wan::next_route_line(rest), wan1, wan2, table[i]);
    *routes = table;
    return AX_OK;
}

}  // namespace

// Returns the stored count without the limit that stored_route_count applies before a loop.
int Ax_GetStaticRouteCount(PXCTX *ctx, int32_t *count) noexcept {
    return ax::get_instance_count(ctx, kStaticRoutes, count);
}

int Ax_SetStaticRouteCount(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kStaticRoutes, count);
}

// Like the other single-field functions below, works on one key of one route, with the index
// passed through route_number so that a negative one cannot turn into a large unsigned number.
int Ax_SetStaticRouteName(PXCTX *ctx, int index, const char *name) noexcept {
    return set_route_text(ctx, route_number(index), "name", name);
}

int Ax_GetStaticRouteName(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kStaticRoutes, route_number(index), "name", buf, size);
}

int Ax_SetStaticRouteLANDestination(PXCTX *ctx, int index, const char *destination) noexcept {
    return set_route_text(ctx, route_number(index), "dest", destination);
}

int Ax_GetStaticRouteLANDestination(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kStaticRoutes, route_number(index), "dest", buf, size);
}

int Ax_SetStaticRouteSubnetMask(PXCTX *ctx, int index, const char *mask) noexcept {
    return set_route_text(ctx, route_number(index), "netmask", mask);
}

int Ax_GetStaticRouteSubnetMask(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kStaticRoutes, route_number(index), "netmask", buf, size);
}

int Ax_SetStaticRouteGateway(PXCTX *ctx, int index, const char *gateway) noexcept {
    return set_route_gateway(ctx, route_number(index), gateway);
}

int Ax_GetStaticRouteGateway(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kStaticRoutes, route_number(index), "gw", buf, size);
}

// The word is stored as given. Reading the list later treats anything but "wan" as the LAN side.
int Ax_SetStaticRouteInterface(PXCTX *ctx, int index, const char *side) noexcept {
    return set_route_text(ctx, route_number(index), "interface", side);
}

int Ax_GetStaticRouteInterface(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kStaticRoutes, route_number(index), "interface", buf, size);
}

// On success the caller owns the list and releases it with free. With no routes stored the call
// succeeds with a count of 0 and leaves routes unwritten, so a caller should set it to null
// beforehand, as Ax_DeleteStaticRouteName does.
int Ax_GetStaticRoutes(PXCTX *ctx, int32_t *count, RouteRecord **routes) noexcept {
    if (ctx == nullptr || count == nullptr || routes == nullptr) return AX_ERR_SYSTEM;
    int32_t stored = 0;
    if (int status = stored_route_count(ctx, stored)) return status;
    *count = stored;
    if (stored == 0) return AX_OK;
    auto *list = static_cast<RouteRecord *>(std::calloc(static_cast<std::size_t>(stored), sizeof(RouteRecord)));
    if (list == nullptr) return AX_ERR_SYSTEM;
    for (int32_t i = 0; i < stored; ++i) {
        // One unreadable route fails the whole call. The list is released and routes set to null,
        // while count keeps the stored number.
        if (int status = read_route(ctx, static_cast<uint32_t>(i + 1), list[i])) {
            std::free(list);
            *routes = nullptr;
            return status;
        }
    }
    *routes = list;
    return AX_OK;
}

int Ax_AddStaticRoute(PXCTX *ctx, const RouteRecord *route) noexcept {
    if (ctx == nullptr || route == nullptr) return kNullRoute;
    int32_t count = 0;
    if (int status = stored_route_count(ctx, count)) return status;
    // The count goes up first, then the new last slot is filled: with 3 routes stored it becomes 4
    // and the record goes to route 4. The sum is taken in 64 bits, so it cannot overflow.
    if (int status = ax::set_instance_count(ctx, kStaticRoutes, int64_t{count} + 1)) return status;
    return write_route(ctx, static_cast<uint32_t>(count) + 1, *route);
}

int Ax_EditStaticRoute(PXCTX *ctx, int index, const RouteRecord *route) noexcept {
    if (ctx == nullptr || route == nullptr || index <= 0) return AX_ERR_SYSTEM;
    int32_t count = 0;
    // Uses the plain count, since it only bounds the index here and no loop runs over it.
    if (int status = ax::get_instance_count(ctx, kStaticRoutes, &count)) return status;
    if (index > count) return AX_ERR_SYSTEM;
    return write_route(ctx, route_number(index), *route);
}

int Ax_DeleteStaticRoute(PXCTX *ctx, int index) noexcept {
    if (ctx == nullptr) return kNullRoute;
    return delete_route(ctx, index);
}

int Ax_DeleteStaticRouteName(PXCTX *ctx, const char *name) noexcept {
    if (ctx == nullptr || name == nullptr) return kNullRoute;
    int32_t count = 0;
    RouteRecord *routes = nullptr;
    // The routes are read in full to find the index. With an empty list routes stays null, which
    // both the search and free accept.
    if (int status = Ax_GetStaticRoutes(ctx, &count, &routes)) return status;
    const int found = Ax_FindStaticRoute(count, routes, name);
    std::free(routes);
    // A found index is at least 1, so the -1 of a failed search ends up as AX_ERR_SYSTEM.
    return found > 0 ? delete_route(ctx, found) : AX_ERR_SYSTEM;
}

// Returns the index counted from 1, as the other route functions expect it, so a match in
// routes[0] gives 1. When names repeat, the first one wins.
int Ax_FindStaticRoute(int count, const RouteRecord *routes, const char *name) noexcept {
    if (routes == nullptr || name == nullptr) return -1;
    for (int i = 0; i < count; ++i)
        if (same_name(routes[i], name)) return i + 1;
    return -1;
}

int Ax_GetStaticRouteInstalledCt(PXCTX *ctx, int32_t *count) noexcept {
    return ax::get_sysevent_int(ctx, "static_route_installed_ct", count);
}

// Runs "route -n", filters its output, saves it to kRouteTableFile and parses it from memory. As
// with Ax_GetStaticRoutes, the caller frees the records, and an empty table leaves routes
// unwritten.
int Ax_GetRoutingTable(PXCTX *ctx, int32_t *count, RouteRecord **routes) noexcept {
    if (count == nullptr || routes == nullptr) return AX_ERR_SYSTEM;
    ax::ToolResult route;
    // A successful run_tool does not cover the tool's own exit status, so both are tested before
    // the output is used.
    if (ax::run_tool({"route", "-n"}, route) != AX_OK || route.exit_status != 0) return AX_ERR_SYSTEM;
    ax::Buffer snapshot;
    if (!ax::wan::route_snapshot(route.output, snapshot)) return AX_ERR_SYSTEM;
    // The records come from memory and not from this file, yet a failed write still fails the
    // call.
    if (ax::write_new_file(kRouteTableFile, snapshot.view(), 0644) != AX_OK) return AX_ERR_SYSTEM;
    return routes_from_snapshot(ctx, snapshot.view(), count, routes);
}

// Stored without an event name, as the alias below is; the RIP and UPnP setters pass one.
int Ax_SetRoutingEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "routing::enabled", enabled, nullptr);
}

int Ax_GetRoutingEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "routing::enabled", enabled);
}

int Ax_SetRoutingAlias(PXCTX *ctx, const char *alias) noexcept {
    return ax::set_setting(ctx, "routing::alias", alias, nullptr);
}

int Ax_GetRoutingAlias(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "routing::alias", buf, size);
}

// The four RIP switches differ only in their key; set_rip_flag stores the value and then posts the
// daemon's event.
int Ax_SetRIPEnabled(PXCTX *ctx, int enabled) noexcept { return set_rip_flag(ctx, "rip_enabled", enabled); }

int Ax_GetRIPEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "rip_enabled", enabled);
}

int Ax_SetRIPLANInterfaceEnabled(PXCTX *ctx, int enabled) noexcept {
    return set_rip_flag(ctx, "rip_interface_lan", enabled);
}

int Ax_GetRIPLANInterfaceEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "rip_interface_lan", enabled);
}

int Ax_SetRIPWANInterfaceEnabled(PXCTX *ctx, int enabled) noexcept {
    return set_rip_flag(ctx, "rip_interface_wan", enabled);
}

int Ax_GetRIPWANInterfaceEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "rip_interface_wan", enabled);
}

int Ax_SetRIPNoSplitHorizonEnabled(PXCTX *ctx, int enabled) noexcept {
    return set_rip_flag(ctx, "rip_no_split_horizon", enabled);
}

int Ax_GetRIPNoSplitHorizonEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "rip_no_split_horizon", enabled);
}

int Ax_SetRIPTextPassword(PXCTX *ctx, const char *password) noexcept {
    return set_rip_password(ctx, "rip_text_passwd", password);
}

int Ax_GetRIPTextPassword(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "rip_text_passwd", buf, size);
}

int Ax_SetRIPMD5Password(PXCTX *ctx, const char *password) noexcept {
    return set_rip_password(ctx, "rip_md5_passwd", password);
}

int Ax_GetRIPMD5Password(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "rip_md5_passwd", buf, size);
}

// This switch and the two UPnP permissions below pass the same kIgdRestart event.
int Ax_SetUPnPEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "upnp_igd_enabled", enabled, kIgdRestart);
}

int Ax_GetUPnPEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "upnp_igd_enabled", enabled);
}

int Ax_SetUserCanConfigureUPnP(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "igd_allow_userconfig", enabled, kIgdRestart);
}

int Ax_GetUserCanConfigureUPnP(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "igd_allow_userconfig", enabled);
}

int Ax_SetUPnPUserCanDisableWAN(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "igd_allow_wandisable", enabled, kIgdRestart);
}

int Ax_GetUPnPUserCanDisableWAN(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "igd_allow_wandisable", enabled);
}

int Ax_SetRouterHeartbeatInterval(PXCTX *ctx, int interval) noexcept {
    return ax::set_setting_int(ctx, "routerstatus::heartbeat_interval", interval, "router_status-restart");
}

int Ax_GetRouterHeartbeatInterval(PXCTX *ctx, int32_t *interval) noexcept {
    return ax::get_setting_int(ctx, "routerstatus::heartbeat_interval", interval);
}

int Ax_GetRouterLocalDomain(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dot_local_domain", buf, size);
}

// Writes up to two settings: "ctf_enable" where it is supported and already in use, then
// "fastpath_enable" in any case. Failures of the store are reduced to AX_ERR_READ or AX_ERR_WRITE.
int Ax_SetExpressForwardingEnabled(PXCTX *ctx, int enabled) noexcept {
    bool supported = false;
    if (ax::get_setting_bool(ctx, "ctf_support", &supported) != AX_OK) return AX_ERR_READ;
    if (supported) {
        char ctf[8];
        if (ax::get_setting(ctx, "ctf_enable", ctf, sizeof ctf) != AX_OK) return AX_ERR_READ;
        // An empty "ctf_enable" is left empty, so the switch does not create a value the device
        // did not have.
        if (ctf[0] != '\0' && ax::set_setting_int(ctx, "ctf_enable", enabled, kFastpathRestart) != AX_OK)
            return AX_ERR_WRITE;
    }
    // Reached only if the first write succeeded or was not needed; if this one fails, "ctf_enable"
    // keeps its new value.
    return ax::set_setting_int(ctx, "fastpath_enable", enabled, kFastpathRestart) == AX_OK ? AX_OK : AX_ERR_WRITE;
}
