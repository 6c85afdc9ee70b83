// wan/bridging.cpp: the running system's bridges, bridge ports, VLAN interfaces and link states, through
// brctl, vconfig, ip and ifconfig and the files under /sys/class/net. Nothing is stored.
#include "wan/bridging.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "axmor/wan/bridging.h"
#include "core/command.hpp"
#include "core/system.hpp"
#include "core/text.hpp"

namespace ax::wan {

// Changes and queries the live network devices: changes run a command line tool or write one sysfs
// attribute, and queries parse a tool's output or the first line of a sysfs file. Each public
// function has its arguments pass check_arguments before a name reaches a path or a command. Small
// helpers then build the path, run the tool or move the number, and turn the outcome into a status
// code. The two text readers at the top touch no device, so they work on any text handed to them.
// No state is kept between calls, so each query reads the system afresh.
bool ifconfig_lists(std::string_view listing, std::string_view name) noexcept {
    if (name.empty()) return false;
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        const std::string_view line = listing.substr(0, end);
        // The line is taken off the listing before it is judged, so each continue below still
        // makes progress. A last line without a line feed empties the listing and ends the loop.
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        if (!line.starts_with(name)) continue;
        const std::string_view rest = line.substr(name.size());
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        // For the name br0, a line starting br01 leaves '1' here, so neither test holds and the
        // search goes on. Carriage return counts as a blank, so a bare name before CR LF still
        // matches.
        if (rest.empty() || blank(rest[0])) return true;
        if (rest[0] == ':' && (rest.size() == 1 || blank(rest[1]))) return true;
    }
    return false;
}

int32_t attribute_value(std::string_view content, std::size_t max) noexcept {
    char line[kAttributeLineMax + 1];
    // The smallest of three limits wins: the line feed, max and the buffer's 255 characters.
    // Without a line feed find returns npos, the largest size_t, which then loses to the other
    // limits. "1\n" is cut at 1, so to_int32 sees the terminated text "1".
    copy_text(line, sizeof line, content.substr(0, std::min({content.find('\n'), max, kAttributeLineMax})));
    return to_int32(line);
}

namespace {

constexpr std::size_t kNameMax = 15;  // a Linux interface name, without its terminator
// The type file holds one short number; this bounds both the read and the parse in is_ethernet.
constexpr std::size_t kTypeMax = 15;
constexpr int32_t kEthernetType = 1;  // the kernel's ARPHRD_ETHER

// A name an interface can have, which keeps every path built from it inside its folder.
bool fits_interface_name(const char *name) noexcept {
    // strnlen looks at no more than 16 characters, one past the limit, so an overlong name shows
    // up as size 16 and is refused without being scanned to its end.
    const std::string_view text(name, strnlen(name, kNameMax + 1));
    return text.size() <= kNameMax && text.find('/') == std::string_view::npos && text != "." && text != "..";
}

// The checks every function makes before anything runs or opens: a context and the out value (7), every
// name present (7), then every name one an interface can have (11).
int check_arguments(PXCTX *ctx, const void *out, std::initializer_list<const char *> names) noexcept {
    if (ctx == nullptr || out == nullptr) return AX_ERR_BAD_NAME;
    for (const char *name : names)
        if (name == nullptr || *name == '\0') return AX_ERR_BAD_NAME;
    // A second pass, so that a missing name outranks a malformed one: "a/b" followed by a null
    // name gives AX_ERR_BAD_NAME, not AX_ERR_INVALID.
    for (const char *name : names)
        if (!fits_interface_name(name)) return AX_ERR_INVALID;
    return AX_OK;
}

int check_arguments(PXCTX *ctx, std::initializer_list<const char *> names) noexcept {
    // For functions without an out value ctx is passed in its place: it is null exactly when the
    // context check fails anyway.
    return check_arguments(ctx, ctx, names);
}

// A file under /sys/class/net; checked names keep it well inside the buffer.
struct SysfsPath {
    // The longest path built here is a port's priority file: 15 characters of folder, 15 of
    // bridge, 6 for "/brif/", 15 of port and 9 for "/priority", 60 in all. A longer file name or
    // folder has to be weighed against this size.
    char text[128];
};

SysfsPath interface_file(const char *interface, const char *file) noexcept {
    SysfsPath path;
    std::snprintf(path.text, sizeof path.text, "/sys/class/net/%s/%s", interface, file);
    return path;
}

SysfsPath port_file(const char *bridge, const char *port, const char *file) noexcept {
    SysfsPath path;
    std::snprintf(path.text, sizeof path.text, "/sys/class/net/%s/brif/%s/%s", bridge, port, file);
    return path;
}

const char *up_or_down(int flag) noexcept { return flag != 0 ? "up" : "down"; }
const char *on_or_off(int flag) noexcept { return flag != 0 ? "on" : "off"; }

// The caller learns only that the tool failed, not why; change_port is the variant that looks at
// the output as well.
int run_for_effect(ax::ToolArgs argv) noexcept { return ax::tool_succeeds(argv) ? AX_OK : AX_ERR_SYSTEM; }

// brctl prints nothing when it changes a port, so anything it prints is its error message.
int change_port(const char *verb, const char *bridge, const char *port) noexcept {
    ax::ToolResult brctl;
    // Standard error is kept in the output, because that is where the message would appear. The
    // output is tested before the exit status, so a printed complaint gives AX_ERR_INVALID and
    // only a silent non-zero exit gives AX_ERR_SYSTEM.
    if (ax::run_tool({"brctl", verb, bridge, port}, brctl, ax::Stderr::keep, kAttributeLineMax) != AX_OK ||
        !brctl.output.empty())
        return AX_ERR_INVALID;
    return brctl.exit_status == 0 ? AX_OK : AX_ERR_SYSTEM;
}

// A number from a sysfs file into *out; a file that cannot be read gives `unreadable`, or reads as empty
// where that is AX_OK.
int read_attribute(const SysfsPath &path, int32_t *out, int unreadable) noexcept {
    std::string content;
    // The limit leaves room for a full line of 255 characters and its line feed.
    if (ax::read_file(path.text, content, kAttributeLineMax + 1) != AX_OK) {
        if (unreadable != AX_OK) return unreadable;
        // Whatever a failed read may have left is dropped, so attribute_value gets an empty text
        // and the caller gets 0 with AX_OK.
        content.clear();
    }
    *out = attribute_value(content);
    return AX_OK;
}

int write_attribute(const SysfsPath &path, int value) noexcept {
    char text[16];
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes hold any
    // value.
    std::snprintf(text, sizeof text, "%d", value);
    return ax::write_existing_file(path.text, text);
}

int operational_state(PXCTX *ctx, char *buf, size_t size, const char *interface) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_BAD_NAME;
    if (int status = check_arguments(ctx, {interface})) return status;
    return ax::get_interface_operstate(buf, size, interface);
}

int add_vlan(PXCTX *ctx, const char *parent, uint32_t vlan_id) noexcept {
    if (int status = check_arguments(ctx, {parent})) return status;
    char id[16];
    // A uint32_t has at most ten digits, so the id is never cut.
    std::snprintf(id, sizeof id, "%" PRIu32, vlan_id);
    return run_for_effect({"vconfig", "add", parent, id});
}

bool is_ethernet(const char *interface) noexcept {
    std::string type;
    // A type file that cannot be read counts as not Ethernet. The loopback interface, whose type
    // is 772, is turned down by the comparison. The temporary path lives until the whole
    // expression ends, so its text stays valid during the read.
    return ax::read_file(interface_file(interface, "type").text, type, kTypeMax) == AX_OK &&
           attribute_value(type, kTypeMax) == kEthernetType;
}

}  // namespace
}  // namespace ax::wan

using ax::wan::check_arguments;
using ax::wan::interface_file;
using ax::wan::port_file;
using ax::wan::run_for_effect;

int Ax_AddBridging(PXCTX *ctx, const char *bridge) noexcept {
    if (int status = check_arguments(ctx, {bridge})) return status;
    return run_for_effect({"brctl", "addbr", bridge});
}

int Ax_DeleteBridging(PXCTX *ctx, const char *bridge) noexcept {
    if (int status = check_arguments(ctx, {bridge})) return status;
    return run_for_effect({"brctl", "delbr", bridge});
}

int Ax_AddBridgePort(PXCTX *ctx, const char *bridge, const char *port) noexcept {
    if (int status = check_arguments(ctx, {bridge, port})) return status;
    return ax::wan::change_port("addif", bridge, port);
}

int Ax_DeleteBridgePort(PXCTX *ctx, const char *bridge, const char *port) noexcept {
    if (int status = check_arguments(ctx, {bridge, port})) return status;
    return ax::wan::change_port("delif", bridge, port);
}

int Ax_SetBridgingSTPStatus(PXCTX *ctx, const char *bridge, int flag) noexcept {
    if (int status = check_arguments(ctx, {bridge})) return status;
    return run_for_effect({"brctl", "stp", bridge, ax::wan::on_or_off(flag)});
}

int Ax_GetBridgeSTPStatus(PXCTX *ctx, int32_t *status, const char *bridge) noexcept {
    // The check's result is called refused because status is the out value here.
    if (int refused = check_arguments(ctx, status, {bridge})) return refused;
    // A missing bridge, or one without this file, reads as 0 with AX_OK, which looks the same to
    // the caller as spanning tree switched off.
    return ax::wan::read_attribute(interface_file(bridge, "bridge/stp_state"), status, AX_OK);
}

int Ax_SetBridgingStatus(PXCTX *ctx, const char *bridge, int flag) noexcept {
    if (int status = check_arguments(ctx, {bridge})) return status;
    return run_for_effect({"ifconfig", bridge, ax::wan::up_or_down(flag)});
}

int Ax_GetBridgeStatus(PXCTX *ctx, int32_t *up, const char *bridge) noexcept {
    if (int status = check_arguments(ctx, up, {bridge})) return status;
    ax::ToolResult ifconfig;
    // Without arguments ifconfig lists only the interfaces that are up, so being listed is what
    // counts as up. A bridge that does not exist therefore gives 0 and AX_OK, not an error.
    if (ax::run_tool({"ifconfig"}, ifconfig) != AX_OK || ifconfig.exit_status != 0) return AX_ERR_SYSTEM;
    *up = ax::wan::ifconfig_lists(ifconfig.output, bridge) ? 1 : 0;
    return AX_OK;
}

int Ax_SetBridgePortIngressFiltering(PXCTX *ctx, int value, const char *bridge) noexcept {
    if (int status = check_arguments(ctx, {bridge})) return status;
    return ax::wan::write_attribute(interface_file(bridge, "bridge/vlan_filtering"), value);
}

int Ax_GetBridgePortIngressFiltering(PXCTX *ctx, int32_t *value, const char *bridge) noexcept {
    if (int status = check_arguments(ctx, value, {bridge})) return status;
    // Unlike the spanning tree state, an unreadable file is an error here, and *value keeps what
    // it held.
    return ax::wan::read_attribute(interface_file(bridge, "bridge/vlan_filtering"), value, AX_ERR_INVALID);
}

int Ax_SetBridgePortUserPriority(PXCTX *ctx, const char *bridge, const char *port, int priority) noexcept {
    if (int status = check_arguments(ctx, {bridge, port})) return status;
    return ax::wan::write_attribute(port_file(bridge, port, "priority"), priority);
}

int Ax_GetBridgePortUserPriority(PXCTX *ctx, int32_t *priority, const char *bridge, const char *port) noexcept {
    if (int status = check_arguments(ctx, priority, {bridge, port})) return status;
    // An unreadable file gives AX_ERR_SYSTEM and leaves *priority alone, so a port outside the
    // bridge is not mistaken for one with priority 0.
    return ax::wan::read_attribute(port_file(bridge, port, "priority"), priority, AX_ERR_SYSTEM);
}

int Ax_GetBridgePortState(PXCTX *ctx, int32_t *state, const char *bridge, const char *port) noexcept {
    if (int status = check_arguments(ctx, state, {bridge, port})) return status;
    // An unreadable file reads as 0, which is also the kernel's number for a disabled port.
    return ax::wan::read_attribute(port_file(bridge, port, "state"), state, AX_OK);
}

int Ax_GetBridgePortStatus(PXCTX *ctx, char *buf, size_t size, const char *interface) noexcept {
    // This is the interface's own operational state as text, not its state within a bridge, so no
    // bridge name is needed.
    return ax::wan::operational_state(ctx, buf, size, interface);
}

int Ax_SetBridgingPortStatus(PXCTX *ctx, const char *interface, int flag) noexcept {
    // Each refusal becomes AX_ERR_INVALID here, while Ax_SetLinkStatus runs the same command but
    // passes on the check's own code.
    if (check_arguments(ctx, {interface}) != AX_OK) return AX_ERR_INVALID;
    return run_for_effect({"ip", "link", "set", interface, ax::wan::up_or_down(flag)});
}

int Ax_AddVlanInterface(PXCTX *ctx, const char *parent, uint32_t vlan_id) noexcept {
    return ax::wan::add_vlan(ctx, parent, vlan_id);
}

int Ax_AddVlanPortInterface(PXCTX *ctx, const char *parent, uint32_t vlan_id) noexcept {
    return ax::wan::add_vlan(ctx, parent, vlan_id);
}

int Ax_DeleteVlanInterface(PXCTX *ctx, const char *parent, uint32_t vlan_id) noexcept {
    if (int status = check_arguments(ctx, {parent})) return status;
    // sizeof counts the terminator: 15 for the parent plus 12 for a dot, ten digits and the final
    // null make 27 bytes.
    char vlan[ax::wan::kNameMax + sizeof ".4294967295"];
    // The interface is removed by its joined name, so parent eth0 and id 100 give "eth0.100",
    // whereas adding passes the two apart.
    std::snprintf(vlan, sizeof vlan, "%s.%" PRIu32, parent, vlan_id);
    return run_for_effect({"vconfig", "rem", vlan});
}

int Ax_SetLinkStatus(PXCTX *ctx, int flag, const char *interface) noexcept {
    if (int status = check_arguments(ctx, {interface})) return status;
    return run_for_effect({"ip", "link", "set", interface, ax::wan::up_or_down(flag)});
}

int Ax_GetInterfaceStatus(PXCTX *ctx, char *buf, size_t size, const char *interface) noexcept {
    return ax::wan::operational_state(ctx, buf, size, interface);
}

int Ax_IsLinkExisted(PXCTX *ctx, bool *exists, const char *interface) noexcept {
    if (int status = check_arguments(ctx, exists, {interface})) return status;
    const ax::HostPath folder = ax::sys_path("/sys/class/net/");
    ax::ToolResult ls;
    // Only a folder path that is not ok or a failure to run ls is an error. A name missing from
    // the listing gives false with AX_OK, and the interface's type file is read only once the name
    // has been found.
    if (!folder.ok() || ax::run_tool({"ls", "-1", folder.c_str()}, ls) != AX_OK) return AX_ERR_BAD_NAME;
    // A VLAN interface, "eth0.100", is Ethernet too; only the name tells it apart.
    *exists = std::strchr(interface, '.') == nullptr && ax::has_word(ls.output, "\n", interface) &&
              ax::wan::is_ethernet(interface);
    return AX_OK;
}

int Ax_GetLinkIfMacAddr(PXCTX *ctx, char *buf, size_t size, const char *interface) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_BAD_NAME;
    if (int status = check_arguments(ctx, {interface})) return status;
    std::string address;  // stays empty when the file cannot be read
    // The result of the read is not looked at, so an interface without a readable address does not
    // turn into an error status.
    ax::read_file(interface_file(interface, "address").text, address, ax::wan::kAttributeLineMax);
    // One line cut at its line feed, as the operational state is read.
    ax::operstate_from_output(address, buf, size);
    return AX_OK;
}
