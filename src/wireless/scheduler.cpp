// wireless/scheduler.cpp: when the radios may run, which stations they let in, and whether the management
// pages can be reached over them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "axmor/wireless/scheduler.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "wireless/guest.hpp"
#include "wireless/radios.hpp"

namespace ax::wireless {
namespace {

// There is no row for an empty word, so Ax_GetWiFiAccessRestriction handles an empty setting
// itself before it looks here.
constexpr EnumEntry kAccessRestrictionTable[] = {
    {"disabled", AX_WIFI_ACCESS_RESTRICTION_DISABLED},
    {"deny", AX_WIFI_ACCESS_RESTRICTION_DENY},
    {"allow", AX_WIFI_ACCESS_RESTRICTION_ALLOW},
    {nullptr, 0},
};

// Used only to build the time block keys; the other scheduler keys spell the same prefix out, so
// the two must change together.
constexpr const char *kScheduler = "wifi_scheduler";
// One event serves the main switch, the time blocks and the radio list, so a listener must read
// all three again to learn what changed.
constexpr const char *kSchedulerChanged = "wifi_scheduler_changed";

// The scheduled radios' list holds at most this many characters.
constexpr std::size_t kScheduledListSize = 64;

// "wifi_scheduler::<day>_time_blocks"; false for a day outside the day table.
bool time_blocks_key(int day, char (&key)[64]) noexcept {
    // The day is checked before anything is written: on false, key is left unset and must not be
    // used.
    const char *word = enum_to_string(kDayTable, day);
    if (word == nullptr) return false;
    std::snprintf(key, sizeof key, "%s::%s_time_blocks", kScheduler, word);
    return true;
}

// The list without prefix, or with it added at the end, its words joined by single spaces. False when the
// result does not fit the list's size (a cut list would lose or maim a radio).
bool edit_list(std::string_view list, std::string_view prefix, bool add, char (&out)[kScheduledListSize]) noexcept {
    // The result is joined here first and measured afterwards, so out is written only when the
    // whole list fits.
    Buffer joined;
    auto append = [&](std::string_view word) {
        // A space goes only between words, so the result has none at its start or end.
        if (!joined.empty()) joined.append(' ');
        joined.append(word);
    };
    for_each_word(list, " ", [&](std::string_view word) {
        // Whole words are compared, so taking out "wl0" keeps "wl0_guest". Every copy of the
        // prefix is dropped, also when adding, which leaves it in the list once: "wl0 wl1 wl0"
        // with "wl0" added becomes "wl1 wl0".
        if (word != prefix) append(word);
        return true;
    });
    if (add) append(prefix);
    // The size includes the terminator, so 63 characters pass and 64 do not. All seven prefixes of
    // kRadioTable with their spaces take 45, so only repeated or foreign words can reach the
    // limit.
    if (!joined.ok() || joined.size() >= sizeof out) return false;
    return copy_text(out, sizeof out, joined.view());
}

}  // namespace
}  // namespace ax::wireless

using ax::wireless::kSchedulerChanged;

int Ax_SetWiFiSchedulerEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "wifi_scheduler::enabled", enabled, kSchedulerChanged);
}

int Ax_GetWiFiSchedulerEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "wifi_scheduler::enabled", enabled);
}

int Ax_SetWiFiSchedulerTimeBlocks(PXCTX *ctx, int day, const char *blocks) noexcept {
    char key[64];
    if (!ax::wireless::time_blocks_key(day, key)) return AX_ERR_INVALID;
    return ax::set_setting(ctx, key, blocks, kSchedulerChanged);
}

int Ax_GetWiFiSchedulerTimeBlocks(PXCTX *ctx, int day, char *buf, size_t size) noexcept {
    char key[64];
    if (!ax::wireless::time_blocks_key(day, key)) return AX_ERR_INVALID;
    return ax::get_setting(ctx, key, buf, size);
}

// Reads the list, edits it and writes it back as one text, so every failure before the final write
// leaves the stored list unchanged. There is no lock here between the read and the write.
int Ax_SetWiFiSchedulerIFEnabled(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    const char *prefix = ax::wireless::radio_prefix(radio);
    if (prefix == nullptr) return AX_ERR_NULL_ARG;
    // One byte more than the list may hold tells a list that is too long from one that just fits.
    char list[ax::wireless::kScheduledListSize + 1];
    if (int status = ax::get_setting(ctx, "wifi_scheduler::if_enabled", list, sizeof list)) return status;
    // With 65 bytes to read into, a list of 63 characters is accepted, while a longer one fills at
    // least 64 and is refused rather than written back shortened.
    if (std::strlen(list) >= ax::wireless::kScheduledListSize) return AX_ERR_INVALID;
    // When the radio is already in the wanted state nothing is written, so the order of the list
    // stays as it is and no event is posted.
    if (ax::has_word(list, " ", prefix) == (enabled != 0)) return AX_OK;
    char edited[ax::wireless::kScheduledListSize];
    if (!ax::wireless::edit_list(list, prefix, enabled != 0, edited)) return AX_ERR_INVALID;
    return ax::set_setting(ctx, "wifi_scheduler::if_enabled", edited, kSchedulerChanged);
}

int Ax_GetWiFiSchedulerIFEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    const char *prefix = ax::wireless::radio_prefix(radio);
    // An unknown radio and a null out pointer give the same status. *enabled is written only after
    // a successful read.
    if (prefix == nullptr || enabled == nullptr) return AX_ERR_NULL_ARG;
    char list[ax::wireless::kScheduledListSize];
    if (int status = ax::get_setting(ctx, "wifi_scheduler::if_enabled", list, sizeof list)) return status;
    *enabled = ax::has_word(list, " ", prefix);
    return AX_OK;
}

int Ax_SetWiFiMACFilterAddresses(PXCTX *ctx, const char *addresses) noexcept {
    return ax::set_setting(ctx, "wl_mac_filter", addresses, "mac_filter_changed");
}

int Ax_GetWiFiMACFilterAddresses(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wl_mac_filter", buf, size);
}

// Posts the same event as Ax_SetWiFiMACFilterAddresses, since the mode and the address list
// together decide which stations get in.
int Ax_SetWiFiAccessRestriction(PXCTX *ctx, int restriction) noexcept {
    return ax::set_setting_enum(ctx, "wl_access_restriction", ax::wireless::kAccessRestrictionTable, restriction,
                                "mac_filter_changed");
}

// An empty setting means that no restriction was chosen and reads as disabled. A word that is
// neither empty nor in the table, such as "block", gives -1 with AX_OK, so callers must be ready
// for a value outside the enumeration.
int Ax_GetWiFiAccessRestriction(PXCTX *ctx, int *restriction) noexcept {
    if (restriction == nullptr) return AX_ERR_NULL_ARG;
    char word[32];
    if (int status = ax::get_setting(ctx, "wl_access_restriction", word, sizeof word)) return status;
    *restriction = word[0] == '\0' ? AX_WIFI_ACCESS_RESTRICTION_DISABLED
                                   : ax::enum_from_string(ax::wireless::kAccessRestrictionTable, word);
    return AX_OK;
}

int Ax_SetWiFiManagementEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "mgmt_wifi_access", enabled, "firewall-restart");
}

int Ax_GetWiFiManagementEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "mgmt_wifi_access", enabled);
}

int Ax_SetHTTPManagementEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "mgmt_http_enable", enabled, "firewall-restart");
}

int Ax_GetHTTPManagementEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "mgmt_http_enable", enabled);
}

// Names two events where the plain HTTP switch names one: the web server has to hear of this
// change as well as the firewall.
int Ax_SetHTTPSManagementEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::wireless::set_switch_telling(ctx, "mgmt_https_enable", enabled, "firewall-restart", "httpd-restart");
}

int Ax_GetHTTPSManagementEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "mgmt_https_enable", enabled);
}

// Support is assumed unless the setting says otherwise: "1" and an empty text both give true, and
// only a text starting with '0' gives false. When the read fails *supported stays true, so the
// status must be checked first.
int Ax_GetWiFiManagementSupported(PXCTX *ctx, bool *supported) noexcept {
    if (supported == nullptr) return AX_ERR_NULL_ARG;
    *supported = true;
    char text[8];
    if (int status = ax::get_setting(ctx, "mgmt_wifi_support", text, sizeof text)) return status;
    if (text[0] == '0') *supported = false;
    return AX_OK;
}
