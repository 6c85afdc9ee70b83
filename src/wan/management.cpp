// WAN instances by number, the HSI WAN (instance 1) with its VLAN move, and the management WAN (instance 2):
// its switch, its own settings and live state, its VLAN move, and the fallback to the primary WAN's functions
// while it is off, so that a client asking the management family always gets the connection that carries
// management traffic.
#include <cstdio>
#include <cstring>

#include "axmor/wan/connection.h"
#include "axmor/wan/ipv6.h"
#include "axmor/wan/management.h"
#include "axmor/wan/status.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "wan/connection.hpp"
#include "wan/ipv6.hpp"
#include "wan/status.hpp"

namespace ax::wan {
namespace {

// Switches, protocols and VLAN ids are read into the buffers they always had.
constexpr std::size_t kWordSize = 32;
// Interface names (parents, physical and VLAN interfaces) hold at most 31 characters.
constexpr std::size_t kInterfaceNameSize = 32;
constexpr std::size_t kDnsListSize = 64;
// The 802.1Q id field has 12 bits and its top value, 4095, is reserved, so 4094 is the highest id
// move_vlan accepts.
constexpr int32_t kVlanIdLast = 4094;

// "wan_<n>::<field>" of instance n, numbered from 1; a key that does not fit is refused, never cut.
struct InstanceKey {
    // Room for any instance number with the fields used here: the longest, "wan_physical_ifname",
    // with n = 2147483647 makes 4 + 10 + 2 + 19 = 35 characters and a terminator.
    char text[48];
};
// Instance 2 with field "wan_mtu" gives "wan_2::wan_mtu". The text may be used only after AX_OK:
// for n below 1 it is never written, and callers return the status before they reach the store.
int instance_key(InstanceKey &key, int n, const char *field) noexcept {
    if (n < 1) return AX_ERR_RANGE;
    const int length = std::snprintf(key.text, sizeof key.text, "wan_%d::%s", n, field);
    // snprintf returns the length the whole text needs, not what it wrote, so 48 or more means the
    // key was cut. A cut key would name a different setting.
    return length > 0 && static_cast<std::size_t>(length) < sizeof key.text ? AX_OK : AX_ERR_INVALID;
}

// The four accessors from here on build the key on their own stack and pass it straight to the
// store. A refused number or field returns first, so that no setting is read or written and no
// event is handed on.
int set_wan_text(PXCTX *ctx, int n, const char *field, const char *text, const char *event) noexcept {
    InstanceKey key;
    if (int status = instance_key(key, n, field)) return status;
    return ax::set_setting(ctx, key.text, text, event);
}

int get_wan_text(PXCTX *ctx, int n, const char *field, char *buf, std::size_t size) noexcept {
    InstanceKey key;
    if (int status = instance_key(key, n, field)) return status;
    return ax::get_setting(ctx, key.text, buf, size);
}

int set_wan_int(PXCTX *ctx, int n, const char *field, int32_t value, const char *event) noexcept {
    InstanceKey key;
    if (int status = instance_key(key, n, field)) return status;
    return ax::set_setting_int(ctx, key.text, value, event);
}

int get_wan_int(PXCTX *ctx, int n, const char *field, int32_t *value) noexcept {
    InstanceKey key;
    if (int status = instance_key(key, n, field)) return status;
    return ax::get_setting_int(ctx, key.text, value);
}

// Off only for '0' and 'false': an instance is on unless told otherwise, also when its switch cannot be read
// (whose status is returned).
int get_enabled(PXCTX *ctx, const char *key, bool *enabled) noexcept {
    // Refused before the store is read. Ax_GetManagementWanEnabled passes its own pointer through
    // unchecked and relies on this test.
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    char text[kWordSize];
    // The status is tested first, so the text is compared only after a successful read. The match
    // is exact and case-sensitive: "0" and "false" are off, while "1", "no", "False" and an empty
    // text are on.
    const int status = ax::get_setting(ctx, key, text, sizeof text);
    *enabled = status != AX_OK || (std::strcmp(text, "0") != 0 && std::strcmp(text, "false") != 0);
    return status;
}

// A management WAN without a protocol ('none', empty, or unreadable) has nothing to run.
bool management_wan_has_protocol(PXCTX *ctx) noexcept {
    // Reads the setting directly. Ax_GetManagementWanProtocol would ask the gate, the gate asks
    // this function, and the calls would never end.
    char protocol[kWordSize];
    if (ax::get_setting(ctx, "wan_2::wan_proto", protocol, sizeof protocol) != AX_OK) return false;
    // The text is not looked up in kWanProtocols: a word other than "none" counts as a protocol
    // here.
    return protocol[0] != '\0' && std::strcmp(protocol, "none") != 0;
}

// The gate of the management functions: a switch that cannot be read counts as on.
bool management_wan_on(PXCTX *ctx) noexcept {
    // The status can be dropped because the flag already carries the answer. The protocol has its
    // say after the switch: "1" with protocol "none" closes the gate, and so does an unreadable
    // switch with no protocol. Nothing is cached, so two calls in a row may reach different WANs
    // when the switch or the protocol changes in between.
    bool enabled = true;
    (void)Ax_GetManagementWanEnabled(ctx, &enabled);
    return enabled;
}

// Reads instance 2 without asking the gate. Its callers have already passed the gate, and a second
// check through the public getter could answer with the primary WAN's protocol.
int get_management_protocol(PXCTX *ctx, int *protocol) noexcept {
    return ax::get_setting_enum(ctx, "wan_2::wan_proto", kWanProtocols, protocol);
}

// An empty id means the instance runs without a VLAN.
int get_vlan_id(PXCTX *ctx, const char *key, int32_t *id) noexcept {
    if (id == nullptr) return AX_ERR_NULL_ARG;
    char text[kWordSize];
    // On a failed read the caller's id stays as it was; move_vlan then gives up before changing
    // anything.
    if (int status = ax::get_setting(ctx, key, text, sizeof text)) return status;
    *id = text[0] == '\0' ? AX_WAN_VLAN_NONE : ax::to_int32(text);
    return AX_OK;
}

// The settings a VLAN move of one instance rewrites: the instance's own, and those of the interface record
// that describes its VLAN interface.
struct VlanMove {
    // Holds the id in force. move_vlan compares the requested id with it to decide whether there
    // is anything to do.
    const char *vlan_key;
    // The interface the instance runs on: "<parent>.<id>" inside a VLAN, the physical name
    // outside.
    const char *ifname_key;
    // Only read, by leave_vlan, as the name to return to.
    const char *physical_key;
    // Only read, by join_vlan, as the part of the new name before the dot.
    const char *record_parent_key;
    // The two record settings below mirror the instance's id and name while it is in a VLAN. They
    // are written and removed without an event; the event comes with the instance's own settings.
    const char *record_vlan_key;
    const char *record_ifname_key;
    const char *event;     // posted by each change of the instance's settings
    bool reports_restart;  // the "interface-restart" post's outcome is the move's result
};

// The record number is one above the instance number: instance 1 goes with interface_2, instance 2
// with interface_3. The initializers are positional, so their order must follow the fields of
// VlanMove.
constexpr VlanMove kHsiVlanMove = {
    "wan_1::wan_virtual_ifnum", "wan_1::ifname",       "wan_1::wan_physical_ifname", "interface_2::dependency",
    "interface_2::virtual_ifnum", "interface_2::ifname", "hsi_wan-restart",            false,
};

constexpr VlanMove kManagementVlanMove = {
    "wan_2::wan_virtual_ifnum",   "wan_2::ifname",       "wan_2::wan_physical_ifname", "interface_3::dependency",
    "interface_3::virtual_ifnum", "interface_3::ifname", "management_wan-restart",     true,
};

// One byte more than a name holds, so that a longer stored name is refused instead of cut.
using InterfaceText = char[kInterfaceNameSize + 1];

// A VLAN interface is named after its parent, and leaving the VLAN needs the physical interface: an empty
// name would make the instance run on ".100" or on nothing.
int read_interface(PXCTX *ctx, const char *key, InterfaceText &name) noexcept {
    // The array is taken by reference, so sizeof gives its full 33 bytes; a plain char pointer
    // would give the size of a pointer.
    if (int status = ax::get_setting(ctx, key, name, sizeof name)) return status;
    if (name[0] == '\0') return AX_ERR_READ;
    // 31 characters pass. A name of 32 still fits the 33 bytes with its terminator and is refused
    // here.
    return std::strlen(name) < kInterfaceNameSize ? AX_OK : AX_ERR_INVALID;
}

// The parent is read and the new name built before the first write, so a missing or overlong name
// leaves the settings as they were. After that each write runs only if the one before it
// succeeded, and the first failure is returned.
int join_vlan(PXCTX *ctx, const VlanMove &move, int id) noexcept {
    InterfaceText parent;
    if (int status = read_interface(ctx, move.record_parent_key, parent)) return status;
    char vlan_ifname[kInterfaceNameSize];
    // Parent "eth0" and id 100 give "eth0.100". With a four-digit id the suffix takes 5
    // characters, so a parent of 26 characters still fits the 31 allowed and one of 27 is refused.
    const int length = std::snprintf(vlan_ifname, sizeof vlan_ifname, "%s.%d", parent, id);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof vlan_ifname) return AX_ERR_INVALID;
    int status = ax::set_setting_int(ctx, move.record_vlan_key, id, nullptr);
    if (status == AX_OK) status = ax::set_setting_int(ctx, move.vlan_key, id, move.event);
    if (status == AX_OK) status = ax::set_setting(ctx, move.record_ifname_key, vlan_ifname, nullptr);
    if (status == AX_OK) status = ax::set_setting(ctx, move.ifname_key, vlan_ifname, move.event);
    if (status != AX_OK) return status;
    // Posted after all four settings are stored, so that whoever reacts to it finds the new id and
    // name. Its value is the new VLAN interface, not the parent.
    const int posted = ax::set_sysevent(ctx, "interface-restart", vlan_ifname);
    // For the management WAN a failed post is the result although the settings are already stored;
    // for the HSI WAN it is ignored.
    return move.reports_restart ? posted : AX_OK;
}

// The way back from join_vlan: an instance on "eth0.100" whose physical interface is "eth0" ends
// with ifname "eth0". The physical name is read first, since without it nothing may be removed. No
// "interface-restart" is posted here, only the events of the instance's own settings.
int leave_vlan(PXCTX *ctx, const VlanMove &move) noexcept {
    InterfaceText physical;
    if (int status = read_interface(ctx, move.physical_key, physical)) return status;
    // The id and the record's name are removed rather than set to a number or an empty text; only
    // the instance's ifname gets a new value, in the last step.
    int status = ax::unset_setting(ctx, move.record_vlan_key, nullptr);
    if (status == AX_OK) status = ax::unset_setting(ctx, move.record_ifname_key, nullptr);
    if (status == AX_OK) status = ax::unset_setting(ctx, move.vlan_key, move.event);
    if (status == AX_OK) status = ax::set_setting(ctx, move.ifname_key, physical, move.event);
    return status;
}

// Compares with the instance's own VLAN id, whatever the management gate would answer for it.
int move_vlan(PXCTX *ctx, const VlanMove &move, int id) noexcept {
    // Checked before the store is touched, so an id out of range has no effect.
    if (id < AX_WAN_VLAN_NONE || id > kVlanIdLast) return AX_ERR_INVALID;
    int32_t current = 0;
    if (int status = get_vlan_id(ctx, move.vlan_key, &current)) return status;
    // Asking for the id already in force writes nothing and posts nothing, so the connection is
    // not restarted. This also covers leaving a VLAN when there is none, as get_vlan_id reports an
    // empty setting as AX_WAN_VLAN_NONE.
    if (current == id) return AX_OK;
    return id == AX_WAN_VLAN_NONE ? leave_vlan(ctx, move) : join_vlan(ctx, move, id);
}

}  // namespace
}  // namespace ax::wan

using ax::wan::get_wan_int;
using ax::wan::get_wan_text;
using ax::wan::management_wan_on;
using ax::wan::set_wan_int;
using ax::wan::set_wan_text;

// The setters by number hand on "wan-restart" for whatever instance they address, also for 2,
// where most setters of the management family use "management_wan-restart". They do not ask the
// management gate either.
int Ax_SetWanEnabledByIndex(PXCTX *ctx, int n, int enabled) noexcept {
    return set_wan_int(ctx, n, "enabled", enabled, "wan-restart");
}

// Looks at the switch alone. For n = 2 it can report on while Ax_GetManagementWanEnabled reports
// off, because that one also wants a protocol. A refused n returns before the flag is written.
int Ax_GetWanEnabledByIndex(PXCTX *ctx, int n, bool *enabled) noexcept {
    ax::wan::InstanceKey key;
    if (int status = ax::wan::instance_key(key, n, "enabled")) return status;
    return ax::wan::get_enabled(ctx, key.text, enabled);
}

// Takes the stored word itself, not a protocol number, and does not check it against
// kWanProtocols.
int Ax_SetWanProtocolByIndex(PXCTX *ctx, int n, const char *protocol) noexcept {
    return set_wan_text(ctx, n, "wan_proto", protocol, "wan-restart");
}

int Ax_GetWanProtocolByIndex(PXCTX *ctx, int n, char *buf, size_t size) noexcept {
    return get_wan_text(ctx, n, "wan_proto", buf, size);
}

int Ax_GetWanVendorClassByIndex(PXCTX *ctx, int n, char *buf, size_t size) noexcept {
    return get_wan_text(ctx, n, "vendorclass", buf, size);
}

int Ax_SetWanMTUByIndex(PXCTX *ctx, int n, int mtu) noexcept {
    return set_wan_int(ctx, n, "wan_mtu", mtu, "wan-restart");
}

int Ax_GetWanMTUByIndex(PXCTX *ctx, int n, int32_t *mtu) noexcept { return get_wan_int(ctx, n, "wan_mtu", mtu); }

// Works on "wan_<n>::vlan_id", a different setting from the "wan_virtual_ifnum" that move_vlan
// compares and rewrites. No interface is renamed here.
int Ax_SetWanVLANIdByIndex(PXCTX *ctx, int n, int id) noexcept {
    return set_wan_int(ctx, n, "vlan_id", id, "wan-restart");
}

int Ax_GetWanVLANIdByIndex(PXCTX *ctx, int n, int32_t *id) noexcept { return get_wan_int(ctx, n, "vlan_id", id); }

int Ax_GetWanPhysicalIfnameByIndex(PXCTX *ctx, int n, char *buf, size_t size) noexcept {
    return get_wan_text(ctx, n, "wan_physical_ifname", buf, size);
}

// Changes the instance's name only; the interface record that a VLAN move keeps in step is left
// alone.
int Ax_SetWanIfnameByIndex(PXCTX *ctx, int n, const char *ifname) noexcept {
    return set_wan_text(ctx, n, "ifname", ifname, "wan-restart");
}

int Ax_GetWanIfnameByIndex(PXCTX *ctx, int n, char *buf, size_t size) noexcept {
    return get_wan_text(ctx, n, "ifname", buf, size);
}

// The configured name, which a later VLAN move overwrites. Ax_GetHSIWanCurrentIfname reads the
// live one from an event instead.
int Ax_SetHSIWanIfName(PXCTX *ctx, const char *ifname) noexcept {
    return ax::set_setting(ctx, "wan_1::ifname", ifname, "wan-restart");
}

int Ax_GetHSIWanIfName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_1::ifname", buf, size);
}

// No event goes with the name, so changing it asks for no restart.
int Ax_SetHSIWanConnectionName(PXCTX *ctx, const char *name) noexcept {
    return ax::set_setting(ctx, "hsi_wan_conn_name", name, nullptr);
}

int Ax_GetHSIWanConnectionName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "hsi_wan_conn_name", buf, size);
}

int Ax_GetHSIWanVlanID(PXCTX *ctx, int32_t *id) noexcept {
    return ax::wan::get_vlan_id(ctx, "wan_1::wan_virtual_ifnum", id);
}

// AX_OK means the settings are stored or already matched; the outcome of the "interface-restart"
// post is not reported.
int Ax_SetHSIWanVlanID(PXCTX *ctx, int id) noexcept { return ax::wan::move_vlan(ctx, ax::wan::kHsiVlanMove, id); }

int Ax_GetHSIWanCurrentIfname(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "wan_1_current_wan_ifname", buf, size);
}

int Ax_GetHSIWanConnectionStatus(PXCTX *ctx, int *status) noexcept {
    return ax::wan::get_event_word(ctx, "wan_1-status", ax::wan::kConnectionStatuses, AX_WAN_STATUS_UNKNOWN,
                                   status);
}

int Ax_GetHSIWanConnectionPhyLinkStatus(PXCTX *ctx, int *status) noexcept {
    return ax::wan::get_event_word(ctx, "wan_1_phylink_wan_state", ax::wan::kLinkStates, AX_WAN_LINK_UNKNOWN,
                                   status);
}

int Ax_GetHSIWanCurrentIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "wan_1_ipv4_wan_ipaddr", buf, size);
}

int Ax_GetHSIWanCurrentSubnetMask(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "wan_1_ipv4_wan_subnet", buf, size);
}

// This and the next two store no setting; they differ only in the event they post, and return the
// status of that post.
int Ax_HSIWanConnect(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "hsi_wan-start", nullptr); }

int Ax_HSIWanTerminate(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "hsi_wan-stop", nullptr); }

int Ax_HSIWanReConnect(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "hsi_wan-restart", nullptr); }

int Ax_GetManagementWanEnabled(PXCTX *ctx, bool *enabled) noexcept {
    // The switch is read first and the protocol may then overrule it: "1" with protocol "none"
    // gives false and AX_OK. The status speaks for the switch alone, so an unreadable protocol
    // shows only as false.
    const int status = ax::wan::get_enabled(ctx, "wan_2::enabled", enabled);
    // The null test is needed because get_enabled refuses a null pointer but does not end this
    // function.
    if (enabled != nullptr && !ax::wan::management_wan_has_protocol(ctx)) *enabled = false;
    return status;
}

int Ax_SetManagementWanEnabled(PXCTX *ctx, int enabled) noexcept {
    bool protocol_changed = false;
    // Switching an instance on gives it a protocol to run.
    if (!ax::wan::management_wan_has_protocol(ctx)) {
        // Stored without an event and with a change flag instead, so that the restart waits until
        // the switch is written too. If this write fails, the switch stays untouched.
        if (int status = ax::set_setting(ctx, "wan_2::wan_proto", "dhcp", nullptr, &protocol_changed)) return status;
    }
    // The longest int, "-2147483648", takes 11 characters and a terminator, so the text is never
    // cut.
    char number[16];
    std::snprintf(number, sizeof number, "%d", enabled);
    bool switch_changed = false;
    // The status is kept rather than returned at once: when the protocol was changed above, the
    // restart must still be posted even if this write fails.
    const int status = ax::set_setting(ctx, "wan_2::enabled", number, nullptr, &switch_changed);
    // One restart applies whatever changed; as for any setter, the post's outcome is not the result.
    if (protocol_changed || switch_changed) (void)ax::set_sysevent(ctx, "wan-restart", nullptr);
    return status;
}

// Not gated: the name goes to instance 2 even while the management WAN is off, unlike the address
// setters further down, which then write to the primary WAN.
int Ax_SetManagementWanIfname(PXCTX *ctx, const char *ifname) noexcept {
    return ax::set_setting(ctx, "wan_2::ifname", ifname, "management_wan-restart");
}

int Ax_GetManagementWanIfname(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_2::ifname", buf, size);
}

int Ax_SetManagementWanConnectionName(PXCTX *ctx, const char *name) noexcept {
    return ax::set_setting(ctx, "management_wan_conn_name", name, nullptr);
}

int Ax_GetManagementWanConnectionName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "management_wan_conn_name", buf, size);
}

// Moves instance 2 whether or not it is on, while Ax_GetManagementWanVlanID answers with the
// primary WAN's id when it is off. A failed "interface-restart" post is returned.
int Ax_SetManagementWanVlanID(PXCTX *ctx, int id) noexcept {
    return ax::wan::move_vlan(ctx, ax::wan::kManagementVlanMove, id);
}

// Connect, terminate and reconnect address instance 2 without asking the gate, so they never act
// on the primary WAN's events.
int Ax_ManagementWanConnect(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "management_wan-start", nullptr); }

int Ax_ManagementWanTerminate(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "management_wan-stop", nullptr); }

int Ax_ManagementWanReConnect(PXCTX *ctx) noexcept {
    return ax::set_sysevent(ctx, "management_wan-restart", nullptr);
}

// The event's value selects the instance. Ax_ManagementRenewWanDHCPLease posts the same event with
// "wan_2".
int Ax_NonManagementRenewWanDHCPLease(PXCTX *ctx) noexcept {
    return ax::set_sysevent(ctx, "dhcp_client-release_renew", "wan_1");
}

// Also passed as the InterfaceGetter in Ax_GetManagementWanDHCPV6AddressAndPrefix, so its
// signature, noexcept included, must keep matching that type.
int Ax_GetManagementWanCurrentIfname(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanCurrentIFName(ctx, buf, size);
    return ax::get_sysevent(ctx, "wan_2_current_wan_ifname", buf, size);
}

// The pattern of the setters that follow: while the gate is closed, the call changes the primary
// WAN's setting and instance 2 keeps its own.
int Ax_SetManagementWanStaticIPAddress(PXCTX *ctx, const char *address) noexcept {
    if (!management_wan_on(ctx)) return Ax_SetWanStaticIPAddress(ctx, address);
    return ax::set_setting(ctx, "wan_2::wan_ipaddr", address, "management_wan-restart");
}

int Ax_GetManagementWanStaticIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanStaticIPAddress(ctx, buf, size);
    return ax::get_setting(ctx, "wan_2::wan_ipaddr", buf, size);
}

int Ax_SetManagementWanStaticSubnetMask(PXCTX *ctx, const char *mask) noexcept {
    if (!management_wan_on(ctx)) return Ax_SetWanStaticSubnetMask(ctx, mask);
    return ax::set_setting(ctx, "wan_2::wan_netmask", mask, "management_wan-restart");
}

int Ax_GetManagementWanStaticSubnetMask(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanStaticSubnetMask(ctx, buf, size);
    return ax::get_setting(ctx, "wan_2::wan_netmask", buf, size);
}

int Ax_SetManagementWanStaticDefaultGateway(PXCTX *ctx, const char *gateway) noexcept {
    if (!management_wan_on(ctx)) return Ax_SetWanStaticDefaultGateway(ctx, gateway);
    return ax::set_setting(ctx, "wan_2::wan_default_gateway", gateway, "management_wan-restart");
}

int Ax_GetManagementWanStaticDefaultGateway(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanStaticDefaultGateway(ctx, buf, size);
    return ax::get_setting(ctx, "wan_2::wan_default_gateway", buf, size);
}

int Ax_SetManagementWanMTU(PXCTX *ctx, int mtu) noexcept {
    if (!management_wan_on(ctx)) return Ax_SetWanMTU(ctx, mtu);
    return ax::set_setting_int(ctx, "wan_2::wan_mtu", mtu, "management_wan-restart");
}

int Ax_GetManagementWanMTU(PXCTX *ctx, int32_t *mtu) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanMTU(ctx, mtu);
    return ax::get_setting_int(ctx, "wan_2::wan_mtu", mtu);
}

// Without a protocol the management WAN counts as off, so this call then goes to the primary WAN.
// Ax_SetManagementWanEnabled gives instance 2 its first protocol, and Ax_SetWanProtocolByIndex
// with n = 2 reaches the setting regardless of the gate.
int Ax_SetManagementWanProtocol(PXCTX *ctx, int protocol) noexcept {
    if (!management_wan_on(ctx)) return Ax_SetWanProtocol(ctx, protocol);
    return ax::set_setting_enum(ctx, "wan_2::wan_proto", ax::wan::kWanProtocols, protocol, "management_wan-restart");
}

int Ax_GetManagementWanProtocol(PXCTX *ctx, int *protocol) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanProtocol(ctx, protocol);
    return ax::wan::get_management_protocol(ctx, protocol);
}

int Ax_GetManagementWanVlanID(PXCTX *ctx, int32_t *id) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanVLANId(ctx, id);
    return ax::wan::get_vlan_id(ctx, "wan_2::wan_virtual_ifnum", id);
}

int Ax_GetManagementWanConnectionStatus(PXCTX *ctx, int *status) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanConnectionStatus(ctx, status);
    return ax::wan::get_event_word(ctx, "wan_2-status", ax::wan::kConnectionStatuses, AX_WAN_STATUS_UNKNOWN,
                                   status);
}

int Ax_GetManagementWanConnectionPhyLinkStatus(PXCTX *ctx, int *status) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanConnectionPhyLinkStatus(ctx, status);
    return ax::wan::get_event_word(ctx, "wan_2_phylink_wan_state", ax::wan::kLinkStates, AX_WAN_LINK_UNKNOWN,
                                   status);
}

int Ax_GetManagementWanConnectionUpTime(PXCTX *ctx, uint32_t *seconds) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanConnectionUpTime(ctx, seconds);
    return ax::wan::get_connection_uptime(ctx, "wan_2_wan_start_time", seconds);
}

int Ax_GetManagementWanConnectionDHCPLeaseTime(PXCTX *ctx, int32_t *seconds) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanConnectionDHCPLeaseTime(ctx, seconds);
    return ax::get_sysevent_int(ctx, "wan_2_dhcp_lease", seconds);
}

// Both events must belong to the same instance, as the lease is measured from that connection's
// own start.
int Ax_GetManagementWanDHCPRemainingLeaseTime(PXCTX *ctx, int32_t *seconds) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanDHCPRemainingLeaseTime(ctx, seconds);
    return ax::wan::get_remaining_lease(ctx, "wan_2_dhcp_lease", "wan_2_wan_start_time", seconds);
}

int Ax_GetManagementWanDHCPServerIP(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanDHCPServerIP(ctx, buf, size);
    return ax::get_sysevent(ctx, "wan_2_dhcp_server_id", buf, size);
}

int Ax_GetManagementWanCurrentIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanCurrentIPAddress(ctx, buf, size);
    return ax::get_sysevent(ctx, "wan_2_ipv4_wan_ipaddr", buf, size);
}

int Ax_GetManagementWanCurrentSubnetMask(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanCurrentSubnetMask(ctx, buf, size);
    return ax::get_sysevent(ctx, "wan_2_ipv4_wan_subnet", buf, size);
}

// With a static protocol the configured gateway is the answer; otherwise it is the router
// published for the connection. A protocol that cannot be read ends the call with its status,
// since the source cannot be chosen without it.
int Ax_GetManagementWanCurrentGateway(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanCurrentGateway(ctx, buf, size);
    int protocol = 0;
    if (int status = ax::wan::get_management_protocol(ctx, &protocol)) return status;
    if (protocol == AX_WAN_PROTOCOL_STATIC) return ax::get_setting(ctx, "wan_2::wan_default_gateway", buf, size);
    return ax::get_sysevent(ctx, "wan_2_ipv4_default_router", buf, size);
}

// The index is passed on unchecked. For protocols other than DHCP, pick_word gets an empty list
// instead of the call returning early, so that it still decides how index, buf and size are
// answered.
int Ax_GetManagementWanCurrentDNSAddress(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanCurrentDNSAddress(ctx, index, buf, size);
    int protocol = 0;
    if (int status = ax::wan::get_management_protocol(ctx, &protocol)) return status;
    // Only the DHCP client publishes this WAN's servers: for the other protocols the list is empty.
    if (protocol != AX_WAN_PROTOCOL_DHCP) return ax::wan::pick_word({}, index, buf, size);
    return ax::wan::pick_event_word<ax::wan::kDnsListSize>(ctx, "wan_2_dynamic_dns", index, buf, size);
}

int Ax_ManagementRenewWanDHCPLease(PXCTX *ctx) noexcept {
    if (!management_wan_on(ctx)) return Ax_RenewWanDHCPLease(ctx);
    return ax::set_sysevent(ctx, "dhcp_client-release_renew", "wan_2");
}

// The key has a single underscore after the number, not "::", so instance_key cannot build it.
int Ax_GetManagementWanDHCPV6CEnabled(PXCTX *ctx, int32_t *enabled) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanDHCPV6CEnabled(ctx, enabled);
    return ax::get_setting_int(ctx, "wan_2_dhcpv6c_enable", enabled);
}

// A published "2001:db8::1/64" comes back as "2001:db8::1".
int Ax_GetManagementWanCurrentIPV6Address(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanCurrentIPV6Address(ctx, buf, size);
    return ax::wan::get_event_address(ctx, "wan_2_current_wan_ipv6address", buf, size);
}

int Ax_GetManagementWanCurrentIPV6AutoType(PXCTX *ctx, int *owner) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanCurrentIPV6AutoType(ctx, owner);
    return ax::wan::get_event_word(ctx, "wan_2_current_wan_ipv6address_owner", ax::wan::kAddressOwners, -1, owner);
}

// The event names go in as preferred, then valid, but the out pointers as valid, then preferred.
// Each pair shares one type, so a swap would compile and exchange the two lifetimes.
int Ax_GetManagementWanCurrentSLAACLifetime(PXCTX *ctx, uint32_t *valid, uint32_t *preferred) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanCurrentSLAACLifetime(ctx, valid, preferred);
    return ax::wan::get_slaac_lifetimes(ctx, "wan_2_preferred_time_slaac", "wan_2_valid_time_slaac", valid, preferred);
}

// The event is named after the live interface, not after "wan_2": on "eth0.100" it is
// "eth0.100_dhcpv6_ia_na". The name is read into 16 bytes, so one longer than 15 characters gives
// an error although a VLAN move accepts up to 31.
int Ax_GetManagementWanDHCPV6AddressAndPrefix(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (!management_wan_on(ctx)) return Ax_GetWanDHCPV6AddressAndPrefix(ctx, buf, size);
    return ax::wan::get_interface_event(ctx, Ax_GetManagementWanCurrentIfname, "dhcpv6_ia_na", buf, size);
}
