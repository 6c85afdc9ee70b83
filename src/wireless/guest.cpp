// wireless/guest.cpp: the guest network, its LAN and the guest access service.
#include "wireless/guest.hpp"

#include <cstdint>
#include <cstring>

#include "axmor/wireless/basic.h"
#include "axmor/wireless/guest.h"
#include "axmor/wireless/radios.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/typed.hpp"
#include "wireless/basic.hpp"
#include "wireless/radios.hpp"

namespace ax::wireless {
namespace {

// Reads and writes the guest network's settings through the store helpers and names the events
// that go with each change. Calls for one radio first turn its number into a key prefix; a radio
// outside the table gives a null prefix, which ends the call with an error. Settings of the whole
// service use fixed keys. Address changes go with guest_access_lan-restart, limits with
// guest_access-restart, and what a radio broadcasts with kWifiConfigChanged. Nothing is kept here
// between calls: the state lives in the settings and events reached through ctx.
constexpr EnumEntry kGuestStatusTable[] = {
    {"starting", AX_GUEST_ACCESS_STATUS_STARTING},
    {"started", AX_GUEST_ACCESS_STATUS_STARTED},
    {"stopping", AX_GUEST_ACCESS_STATUS_STOPPING},
    {"stopped", AX_GUEST_ACCESS_STATUS_STOPPED},
    {"disabled", AX_GUEST_ACCESS_STATUS_DISABLED},
    {nullptr, 0},
};

// The guest network of radio r is keyed "<guest prefix>_<name>": radio 0's guest settings predate the others
// and carry no radio prefix.
constexpr EnumEntry kGuestPrefixTable[] = {
    {"guest", AX_RADIO_WL0},
    {"wl1_guest", AX_RADIO_WL1},
    {"wl2_guest", AX_RADIO_WL2},
    {"wl3_guest", AX_RADIO_WL3},
    {nullptr, 0},
};

// Only radios 0 to 3 have a guest network; the guest indices 4 to 6 would make keys nothing reads.
bool has_guest_network(uint32_t radio) noexcept { return radio <= AX_RADIO_WL3; }

// Null (refused with 6 by the store helpers) for a radio without a guest network.
const char *guest_prefix(uint32_t radio) noexcept {
    // The range test comes before the cast, so a huge unsigned number never reaches the table as a
    // negative one. Radio 1 gives "wl1_guest" and so the key "wl1_guest_ssid"; radio 0 gives plain
    // "guest_ssid".
    return has_guest_network(radio) ? enum_to_string(kGuestPrefixTable, static_cast<int32_t>(radio)) : nullptr;
}

// The guest access point switch alone keeps the radio's own prefix, radio 0 included.
const char *guest_ap_prefix(uint32_t radio) noexcept {
    // Built with guest_prefix, radio 0's switch would become "guest_guest_enabled", a different
    // key. The range test is repeated here because this path does not pass through guest_prefix.
    return has_guest_network(radio) ? radio_prefix(radio) : nullptr;
}

// Reads the flag as a number, and any value but 0 counts as on, so a stored 2 reads as true. *out
// is written only after a successful read; on an error the caller's value stays as it was.
int get_guest_flag(PXCTX *ctx, const char *prefix, const char *name, bool *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    int32_t value = 0;
    if (int status = get_setting_int_with_prefix(ctx, prefix, name, &value)) return status;
    *out = value != 0;
    return AX_OK;
}

// Interface names hold at most 31 characters: a longer one, cut, would name another interface's state.
constexpr std::size_t kInterfaceNameSize = 32;

}  // namespace

// The follow-up depends on a numeric comparison, not on on/off: with the old switch on, value 1
// posts nothing more, while 0 and also 2 post follow_up, since neither equals 1.
int set_switch_telling(PXCTX *ctx, const char *key, int value, const char *event, const char *follow_up) noexcept {
    bool was_on = false;
    // The old switch has to be read before the write replaces it; afterwards there would be
    // nothing left to compare with.
    if (int status = get_setting_bool(ctx, key, &was_on)) return status;
    if (int status = set_setting_int(ctx, key, value, event)) return status;
    // The write above happens even when the value is unchanged; only the second service is spared.
    if (value == (was_on ? 1 : 0)) return AX_OK;
    return set_sysevent(ctx, follow_up, nullptr);
}

}  // namespace ax::wireless

using ax::wireless::guest_ap_prefix;
using ax::wireless::guest_prefix;
using ax::wireless::kWifiConfigChanged;

// Turning the service on or off also concerns the radios, hence the second event. Repeating the
// current state leaves kWifiConfigChanged unposted.
int Ax_SetGuestAccessEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::wireless::set_switch_telling(ctx, "guest_enabled", enabled, "guest_access-restart",
                                            kWifiConfigChanged);
}

int Ax_GetGuestAccessEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "guest_enabled", enabled);
}

int Ax_GetGuestAccessSecured(PXCTX *ctx, bool *secured) noexcept {
    return ax::get_setting_bool(ctx, "guest_secured", secured);
}

// The answer comes from an event, not a setting: it is the last state posted, which may lag behind
// what Ax_SetGuestAccessEnabled stored.
int Ax_GetGuestAccessStatus(PXCTX *ctx, int *status) noexcept {
    return ax::get_sysevent_enum(ctx, "guest_access-status", ax::wireless::kGuestStatusTable, status);
}

// Subnet, address and netmask are three separate writes, each with the same restart event, so a
// caller changing all of them passes through states where they do not yet match.
int Ax_SetGuestAccessSubnet(PXCTX *ctx, const char *subnet) noexcept {
    return ax::set_setting(ctx, "guest_subnet", subnet, "guest_access_lan-restart");
}

int Ax_GetGuestAccessSubnet(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "guest_subnet", buf, size);
}

int Ax_SetGuestAccessLANIPAddress(PXCTX *ctx, const char *address) noexcept {
    return ax::set_setting(ctx, "guest_lan_ipaddr", address, "guest_access_lan-restart");
}

int Ax_GetGuestAccessLANIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "guest_lan_ipaddr", buf, size);
}

int Ax_SetGuestAccessLANSubnetMask(PXCTX *ctx, const char *netmask) noexcept {
    return ax::set_setting(ctx, "guest_lan_netmask", netmask, "guest_access_lan-restart");
}

int Ax_GetGuestAccessLANSubnetMask(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "guest_lan_netmask", buf, size);
}

// The number is not compared here with guest_max_allowed_limit, which Ax_GetGuestAccessMaxLimit
// reads.
int Ax_SetGuestAccessMaxAllowed(PXCTX *ctx, int allowed) noexcept {
    return ax::set_setting_int(ctx, "guest_max_allowed", allowed, "guest_access-restart");
}

int Ax_GetGuestAccessMaxAllowed(PXCTX *ctx, int32_t *allowed) noexcept {
    return ax::get_setting_int(ctx, "guest_max_allowed", allowed);
}

int Ax_GetGuestAccessMaxLimit(PXCTX *ctx, int32_t *limit) noexcept {
    return ax::get_setting_int(ctx, "guest_max_allowed_limit", limit);
}

int Ax_SetGuestAccessMaxDuration(PXCTX *ctx, int duration) noexcept {
    return ax::set_setting_int(ctx, "guest_max_duration", duration, "guest_access-restart");
}

int Ax_GetGuestAccessMaxDuration(PXCTX *ctx, int32_t *duration) noexcept {
    return ax::get_setting_int(ctx, "guest_max_duration", duration);
}

int Ax_GetWiFiDefaultGuestPassphrase(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "default_guest_password", buf, size);
}

int Ax_SetGuestAccessSSID(PXCTX *ctx, uint32_t radio, const char *ssid) noexcept {
    return ax::set_setting_with_prefix(ctx, guest_prefix(radio), "ssid", ssid, kWifiConfigChanged);
}

int Ax_GetGuestAccessSSID(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::get_setting_with_prefix(ctx, guest_prefix(radio), "ssid", buf, size);
}

int Ax_SetGuestAccessPassword(PXCTX *ctx, uint32_t radio, const char *password) noexcept {
    // Both arguments are tested before anything is written. Leaving a null prefix to the store
    // helper would still refuse the write, but the event below would go out for a radio that has
    // no guest network.
    const char *prefix = guest_prefix(radio);
    if (prefix == nullptr || password == nullptr) return AX_ERR_NULL_ARG;
    // The wireless service re-reads the password when told, so it is told once the write is done, and told
    // whether or not the store took it.
    const int status = ax::set_setting_with_prefix(ctx, prefix, "password", password, "guest_access-restart");
    (void)ax::set_sysevent(ctx, kWifiConfigChanged, nullptr);
    // The caller gets the status of the write; a failure to post the second event is dropped.
    return status;
}

int Ax_GetGuestAccessPassword(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::get_setting_with_prefix(ctx, guest_prefix(radio), "password", buf, size);
}

// Stored as the number given; Ax_GetGuestAccessBroadcastSSID reads any value but 0 back as true.
int Ax_SetGuestAccessBroadcastSSID(PXCTX *ctx, uint32_t radio, int broadcast) noexcept {
    return ax::set_setting_int_with_prefix(ctx, guest_prefix(radio), "ssid_broadcast", broadcast, kWifiConfigChanged);
}

int Ax_GetGuestAccessBroadcastSSID(PXCTX *ctx, uint32_t radio, bool *broadcast) noexcept {
    return ax::wireless::get_guest_flag(ctx, guest_prefix(radio), "ssid_broadcast", broadcast);
}

// Not the same switch as in Ax_SetGuestAccessEnabled: that one is the bare key "guest_enabled" for
// the whole service, this one carries the radio's prefix.
int Ax_SetGuestApEnabled(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::set_setting_int_with_prefix(ctx, guest_ap_prefix(radio), "guest_enabled", enabled, kWifiConfigChanged);
}

int Ax_GetGuestApEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    return ax::wireless::get_guest_flag(ctx, guest_ap_prefix(radio), "guest_enabled", enabled);
}

int Ax_GetGuestAccessInterfaceName(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::get_setting_with_prefix(ctx, guest_prefix(radio), "wifi_phy_ifname", buf, size);
}

// Works in two lookups: the radio's guest interface name, then that name used as the prefix of the
// "state" key. *state is written only when both succeed.
int Ax_GetGuestAccessInterfaceState(PXCTX *ctx, uint32_t radio, int *state) noexcept {
    if (state == nullptr) return AX_ERR_NULL_ARG;
    // One byte more than a valid name needs, so that a name too long still shows as too long after
    // being cut: 40 characters arrive as 32 and are refused below, where a 32-byte buffer would
    // have shown a plausible 31.
    char ifname[ax::wireless::kInterfaceNameSize + 1];
    if (int status = Ax_GetGuestAccessInterfaceName(ctx, radio, ifname, sizeof ifname)) return status;
    if (std::strlen(ifname) >= ax::wireless::kInterfaceNameSize) return AX_ERR_INVALID;
    char word[ax::wireless::kInterfaceNameSize];
    // A prefixed key is never split, whatever the interface is called.
    if (int status = ax::get_setting_with_prefix(ctx, ifname, "state", word, sizeof word)) return status;
    *state = ax::enum_from_string(ax::wireless::kStateTable, word);
    return AX_OK;
}

// *restarted is set before the post and does not depend on it; the returned status tells whether
// the event went out.
int Ax_SetWifiGuestRestart(PXCTX *ctx, bool *restarted) noexcept {
    if (restarted == nullptr) return AX_ERR_NULL_ARG;
    *restarted = true;
    return ax::set_sysevent(ctx, "wifi_guest-restart", nullptr);
}
