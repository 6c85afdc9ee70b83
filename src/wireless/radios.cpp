// wireless/radios.cpp: the radios themselves, and the per-radio accessors the wireless families share.
#include "wireless/radios.hpp"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <strings.h>

#include "axmor/wireless/radios.h"
#include "core/events.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"

namespace ax::wireless {

// Turns the index a client passes into the first half of a settings key, so the per-radio
// accessors below need no table of their own. The range test comes before the cast because an
// index above INT32_MAX would turn negative as int32_t: 4294967295 would be looked up as -1.
const char *radio_prefix(uint32_t radio) noexcept {
    return radio > INT32_MAX ? nullptr : enum_to_string(kRadioTable, static_cast<int32_t>(radio));
}

int get_radio_text(PXCTX *ctx, uint32_t radio, const char *name, char *buf, std::size_t size) noexcept {
    return get_setting_with_prefix(ctx, radio_prefix(radio), name, buf, size);
}

int set_radio_text(PXCTX *ctx, uint32_t radio, const char *name, const char *value, const char *event,
                   Logged logged) noexcept {
    return set_setting_with_prefix(ctx, radio_prefix(radio), name, value, event, logged);
}

int get_radio_int(PXCTX *ctx, uint32_t radio, const char *name, int32_t *out) noexcept {
    return get_setting_int_with_prefix(ctx, radio_prefix(radio), name, out);
}

int set_radio_int(PXCTX *ctx, uint32_t radio, const char *name, int32_t value, const char *event) noexcept {
    return set_setting_int_with_prefix(ctx, radio_prefix(radio), name, value, event);
}

int get_radio_enum(PXCTX *ctx, uint32_t radio, const char *name, const EnumEntry *table, int32_t *out) noexcept {
    return get_setting_enum_with_prefix(ctx, radio_prefix(radio), name, table, out);
}

int set_radio_enum(PXCTX *ctx, uint32_t radio, const char *name, const EnumEntry *table, int32_t value) noexcept {
    return set_setting_enum_with_prefix(ctx, radio_prefix(radio), name, table, value, kWifiConfigChanged);
}

// Goes through set_radio_text, so both words follow the same key and event rules as other
// per-radio text. Only the value 1 switches on; 2 or -1 stores "disabled".
int set_radio_switch(PXCTX *ctx, uint32_t radio, const char *name, int value, const char *event) noexcept {
    return set_radio_text(ctx, radio, name, value == 1 ? "enabled" : "disabled", event);
}

int get_radio_switch(PXCTX *ctx, uint32_t radio, const char *name, bool *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    *out = false;
    // Leaves ample room for "enabled"; a different or empty word simply reads as false, with
    // AX_OK.
    char text[64];
    int rc = get_radio_text(ctx, radio, name, text, sizeof text);
    if (rc != AX_OK) return rc;
    *out = strcasecmp(text, "enabled") == 0;
    return AX_OK;
}

int WholeSetting::load(PXCTX *ctx, const char *key) noexcept {
    // Drops the buffer of an earlier load first: text() prefers large_ whenever it is set, so
    // without this a reused object would go on showing the old long text instead of what is read
    // into small_.
    large_.reset();
    int rc = get_setting(ctx, key, small_, sizeof small_);
    // A text that fills its buffer may have been cut: read it again with twice the room.
    for (std::size_t size = sizeof small_; rc == AX_OK && std::strlen(text()) == size - 1; size *= 2) {
        // Doubling a size above this would wrap round and allocate too little.
        if (size > SIZE_MAX / 2) return AX_ERR_SYSTEM;
        // The setting is read again from its start, so nothing is copied from the smaller buffer.
        // A text of 70 characters shows up as 63 in the 64-byte buffer, is read again into 128
        // bytes, and ends the loop because 70 is not 127.
        large_.reset(new (std::nothrow) char[size * 2]);
        if (!large_) return AX_ERR_SYSTEM;
        rc = get_setting(ctx, key, large_.get(), size * 2);
    }
    // A later read may fail after an earlier one succeeded; both buffers are emptied so that
    // text() does not return a partial list.
    if (rc != AX_OK) {
        large_.reset();
        small_[0] = '\0';
    }
    return rc;
}

int wl2_present(PXCTX *ctx, bool *present) noexcept {
    *present = false;
    // Unlike the 64-byte copy in Ax_GetWiFiDevices, this holds the whole list, so a "wl2" far
    // along in it is still found.
    WholeSetting list;
    const int rc = list.load(ctx, "configurable_wl_ifs");
    if (rc == AX_OK) *present = std::strstr(list.text(), "wl2") != nullptr;
    return rc;
}

bool wl2_present(PXCTX *ctx) noexcept {
    bool present = false;
    (void)wl2_present(ctx, &present);  // an unreadable list holds no radio
    return present;
}

// Each radio gets its width before its channel, and the first failure ends the run. If the channel
// of "wl1" is refused, "wl0" is fully reset, "wl1" already has "auto" as its width, and "wl2" is
// untouched. A caller that wants the change acted on must post an event itself.
int reset_radio_channels(PXCTX *ctx) noexcept {
    for (const char *radio : {"wl0", "wl1", "wl2"}) {
        int rc = set_setting_with_prefix(ctx, radio, "radio_band", "auto", nullptr);
        if (rc == AX_OK) rc = set_setting_int_with_prefix(ctx, radio, "channel", 0, nullptr);
        if (rc != AX_OK) return rc;
    }
    return AX_OK;
}

}  // namespace ax::wireless

using ax::wireless::kGuestRadio0;
using ax::wireless::kGuestRadio1;

int Ax_GetWiFiRadioCount(PXCTX *ctx, int32_t *count) noexcept {
    return ax::get_setting_int(ctx, "radio_num", count);
}

// On entry *count is the room in radios, on success the number of values stored there. A failed
// read leaves both as they were.
int Ax_GetWiFiDevices(PXCTX *ctx, int32_t *radios, int32_t *count) noexcept {
    if (radios == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    char list[64];
    int rc = ax::get_setting(ctx, "configurable_wl_ifs", list, sizeof list);
    if (rc != AX_OK) return rc;
    *count = ax::words_to_values(list, " ", ax::wireless::kRadioTable, radios, *count);
    return AX_OK;
}

int Ax_GetWiFiPhysicalInterfaceName(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    // The guest access points of radios 0 and 1 have an interface of their own, named by "<prefix>_vap".
    const bool guest_vap = radio == kGuestRadio0 || radio == kGuestRadio1;
    return ax::wireless::get_radio_text(ctx, radio, guest_vap ? "vap" : "physical_ifname", buf, size);
}

// Any guest value but 0 picks the guest name; the radio's own prefix is used in both cases.
int Ax_GetWiFiVirtualAPName(PXCTX *ctx, uint32_t radio, int guest, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, guest ? "guest_vap" : "user_vap", buf, size);
}

int Ax_GetWiFiChipType(PXCTX *ctx, uint32_t radio, int *chip) noexcept {
    if (chip == nullptr) return AX_ERR_NULL_ARG;
    *chip = 0;
    return ax::wireless::get_radio_enum(ctx, radio, "chip", ax::wireless::kChipTable, chip);
}

int Ax_GetWiFiBSSID(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    char ifname[32];
    // For the two guest radios this yields the interface of the guest access point, so the address
    // placed in buf is that interface's and not the main radio's.
    int rc = Ax_GetWiFiPhysicalInterfaceName(ctx, radio, ifname, sizeof ifname);
    if (rc != AX_OK) return rc;
    ax::get_interface_mac(ifname, buf, size);
    return AX_OK;
}
