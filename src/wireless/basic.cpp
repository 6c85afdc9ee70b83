// wireless/basic.cpp: basic radio settings and what the driver reports about a running radio.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "axmor/wireless/basic.h"
#include "axmor/wireless/radios.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "wireless/basic.hpp"
#include "wireless/driver_output.hpp"
#include "wireless/radios.hpp"

namespace {

using ax::EnumEntry;
using ax::wireless::kChannelWidthTable;
using ax::wireless::kNetworkModeTable;
using ax::wireless::kStateTable;
using ax::wireless::kWifiConfigChanged;

// The stored words for the sideband. The key "sideband" is also among the settings copied from
// "wl1" to "wl2", so both radios rely on these words.
constexpr EnumEntry kSidebandTable[] = {
    {"lower", AX_WIFI_SIDEBAND_LOWER},
    {"upper", AX_WIFI_SIDEBAND_UPPER},
    {"auto", AX_WIFI_SIDEBAND_AUTO},
    {nullptr, 0},
};

// The firmware's lists of supported modes and its default mixed mode use these words for the same values.
constexpr EnumEntry kCompactModeTable[] = {
    {"11b", AX_WIFI_NETWORK_MODE_11B},
    {"11g", AX_WIFI_NETWORK_MODE_11G},
    {"11a", AX_WIFI_NETWORK_MODE_11A},
    {"11n", AX_WIFI_NETWORK_MODE_11N},
    {"11ac", AX_WIFI_NETWORK_MODE_11AC},
    {"11ax", AX_WIFI_NETWORK_MODE_11AX},
    {"11bg", AX_WIFI_NETWORK_MODE_11B_11G},
    {"11bn", AX_WIFI_NETWORK_MODE_11B_11N},
    {"11gn", AX_WIFI_NETWORK_MODE_11G_11N},
    {"11bgn", AX_WIFI_NETWORK_MODE_11B_11G_11N},
    {"11an", AX_WIFI_NETWORK_MODE_11A_11N},
    {"11anac", AX_WIFI_NETWORK_MODE_11A_11N_11AC},
    {"11anacax", AX_WIFI_NETWORK_MODE_11A_11N_11AC_11AX},
    {"11bgnac", AX_WIFI_NETWORK_MODE_11B_11G_11N_11AC},
    {"11bgnax", AX_WIFI_NETWORK_MODE_11B_11G_11N_11AX},
    {"mixed", AX_WIFI_NETWORK_MODE_MIXED},
    {nullptr, 0},
};
constexpr int32_t kLastSingleGeneration = 6;  // "11ax": a default mixed mode is never one of 1 ... 6

// Radio 4 keeps its SSID settings as "guest_..." rather than "wl0_guest_...".
const char *ssid_prefix(uint32_t radio) noexcept {
    // The SSID and the broadcast flag must both use this prefix in setter and getter alike; with
    // radio_prefix the guest radio's values would be looked for under other keys.
    return radio == ax::wireless::kGuestRadio0 ? "guest" : ax::wireless::radio_prefix(radio);
}

// Asks the driver one question; its answer is read by the driver output functions. An interface name from
// the store is an argument of its own: it never meets a shell. 0; 2 no output; 12 the tool could not be
// started.
int ask_driver(const char *ifname, const char *query, ax::ToolResult &answer) noexcept {
    // A tool that ran but printed nothing is turned into AX_ERR_READ, so that callers never take
    // silence for an answer.
    const int rc = ax::run_tool({"cfg80211tool", ifname, query}, answer);
    if (rc != AX_OK) return rc;
    return answer.output.empty() ? AX_ERR_READ : AX_OK;
}

// The channel `iwlist <ifname> channel | grep Current | awk '{print $(NF)}' | sed 's/)//'` shows; 0 without one.
int32_t driver_channel(const char *ifname) noexcept {
    ax::ToolResult result;
    // A tool that could not be run and an answer without a channel both give 0; callers treat any
    // value below 1 as unknown.
    if (ax::run_tool({"iwlist", ifname, "channel"}, result) != AX_OK) return 0;
    return ax::wireless::iwlist_current_channel(result.output);
}

}  // namespace

int Ax_SetWiFiSSID(PXCTX *ctx, uint32_t radio, const char *ssid) noexcept {
    return ax::set_setting_with_prefix(ctx, ssid_prefix(radio), "ssid", ssid, kWifiConfigChanged);
}

int Ax_GetWiFiSSID(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::get_setting_with_prefix(ctx, ssid_prefix(radio), "ssid", buf, size);
}

// The default SSID and passphrase are kept once for the device, so neither getter takes a radio.
int Ax_GetWiFiDefaultSSID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wl_default_ssid", buf, size);
}

int Ax_GetWiFiDefaultPassphrase(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::default_passphrase", buf, size);
}

// The flag is stored as the number given, not through the switch helpers, and the getter likewise
// returns a number and not a bool.
int Ax_SetWiFiSSIDBroadcast(PXCTX *ctx, uint32_t radio, int broadcast) noexcept {
    return ax::set_setting_int_with_prefix(ctx, ssid_prefix(radio), "ssid_broadcast", broadcast, kWifiConfigChanged);
}

int Ax_GetWiFiSSIDBroadcast(PXCTX *ctx, uint32_t radio, int32_t *broadcast) noexcept {
    return ax::get_setting_int_with_prefix(ctx, ssid_prefix(radio), "ssid_broadcast", broadcast);
}

// For the guest radios this writes only the wanted state. Ax_GetWiFiState reads theirs from a
// sysevent, so a read right after a write can still show the old state.
int Ax_SetWiFiState(PXCTX *ctx, uint32_t radio, int state) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "state", kStateTable, state);
}

int Ax_GetWiFiState(PXCTX *ctx, uint32_t radio, int *state) noexcept {
    // The main path passes state on unchecked, while the guest path below writes through it
    // directly and so tests it for null itself.
    if (radio != ax::wireless::kGuestRadio0 && radio != ax::wireless::kGuestRadio1)
        return ax::wireless::get_radio_enum(ctx, radio, "state", kStateTable, state);
    if (state == nullptr) return AX_ERR_NULL_ARG;
    // The guest access points report their state live; their stored state is only what was asked for.
    char text[16] = {};
    const char *event = radio == ax::wireless::kGuestRadio0 ? "wl0_guest_status" : "wl1_guest_status";
    if (ax::get_sysevent(ctx, event, text, sizeof text) != AX_OK) return AX_ERR_READ;
    // The match is exact and case-sensitive: "up" gives 1 and "down" gives 0.
    if (std::strcmp(text, "up") == 0) {
        *state = 1;
    } else if (std::strcmp(text, "down") == 0) {
        *state = 0;
    } else {
        // Any other text, an empty one included, is an error and leaves *state unwritten, so a
        // guest network in between the two states is not reported as either.
        return AX_ERR_INVALID;
    }
    return AX_OK;
}

// A channel of 0 stands for automatic selection; Ax_SetWifiAutoChannelStatus relies on this.
int Ax_SetWiFiChannel(PXCTX *ctx, uint32_t radio, int channel) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "channel", channel, kWifiConfigChanged);
}

int Ax_GetWiFiChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) noexcept {
    return ax::wireless::get_radio_int(ctx, radio, "channel", channel);
}

// The width is stored under "radio_band", not under a name with "width" in it.
int Ax_SetWiFiChannelWidth(PXCTX *ctx, uint32_t radio, int width) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "radio_band", kChannelWidthTable, width);
}

int Ax_GetWiFiChannelWidth(PXCTX *ctx, uint32_t radio, int *width) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "radio_band", kChannelWidthTable, width);
}

int Ax_SetWiFiSideBand(PXCTX *ctx, uint32_t radio, int sideband) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "sideband", kSidebandTable, sideband);
}

int Ax_GetWiFiSideBand(PXCTX *ctx, uint32_t radio, int *sideband) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "sideband", kSidebandTable, sideband);
}

// The stored mode uses the words of kNetworkModeTable. The compact words in kCompactModeTable
// appear only in the supported list and the default mixed mode, so the two tables are not
// interchangeable.
int Ax_SetWiFiNetworkMode(PXCTX *ctx, uint32_t radio, int mode) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "network_mode", kNetworkModeTable, mode);
}

int Ax_GetWiFiNetworkMode(PXCTX *ctx, uint32_t radio, int *mode) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "network_mode", kNetworkModeTable, mode);
}

int Ax_GetWiFiNetworkModes(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) noexcept {
    // *count is read as well as written: the caller must set it before the call, and it is passed
    // on as the limit for the slots. On return it holds what fill_slots reports.
    if (modes == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    char list[64];
    int rc = ax::wireless::get_radio_text(ctx, radio, "network_modes", list, sizeof list);
    if (rc != AX_OK) return rc;
    *count = ax::wireless::fill_slots(list, ",", *count, [&](std::string_view word, int32_t slot) {
        int32_t mode = ax::enum_from_string(kCompactModeTable, word);
        // A word the table does not know writes nothing, so its slot keeps what the caller had
        // there.
        if (mode != -1) modes[slot] = mode;
        return true;
    });
    return AX_OK;
}

int Ax_GetWiFiDefaultMixedMode(PXCTX *ctx, uint32_t radio, int *mode) noexcept {
    if (mode == nullptr) return AX_ERR_NULL_ARG;
    // Never fails: an unreadable setting, an index outside the radio table included, reads as no mixed mode.
    char word[32] = {};
    (void)ax::wireless::get_radio_text(ctx, radio, "default_mixed_mode", word, sizeof word);
    // "11bgn" gives its constant. "11ax" is 6, not above the limit, and becomes 0. An unknown or
    // empty word gives -1 and becomes 0 as well.
    int32_t value = ax::enum_from_string(kCompactModeTable, word);
    *mode = value > kLastSingleGeneration ? value : 0;
    return AX_OK;
}

int Ax_SetWiFiDescription(PXCTX *ctx, uint32_t radio, const char *description) noexcept {
    return ax::wireless::set_radio_text(ctx, radio, "description", description, kWifiConfigChanged);
}

int Ax_GetWiFiDescription(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, "description", buf, size);
}

int Ax_GetWiFiCurrentChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) noexcept {
    // The prefix serves only as a test for a valid index, so that an index outside the table is an
    // error while a guest radio gets 0.
    if (channel == nullptr || ax::wireless::radio_prefix(radio) == nullptr) return AX_ERR_NULL_ARG;
    // Only the three main radios have a configured channel to report; the others report 0.
    constexpr const char *kMainRadioChannels[] = {"wl0_channel", "wl1_channel", "wl2_channel"};
    // This test also guards the array below, which has entries for 0 to 2 only.
    if (radio > 2) {
        *channel = 0;
        return AX_OK;
    }
    char text[256];
    int rc = ax::get_setting(ctx, kMainRadioChannels[radio], text, sizeof text);
    if (rc != AX_OK) return rc;
    *channel = ax::to_int32(text);
    return AX_OK;
}

// Reports the channel in use as iwlist shows it, where Ax_GetWiFiCurrentChannel gives the
// configured one. A radio without an interface gives AX_OK and 0, and so does a failed tool.
int Ax_GetWiFiEXACTCurrentChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) noexcept {
    if (channel == nullptr) return AX_ERR_NULL_ARG;
    *channel = 0;
    char ifname[32];
    int rc = Ax_GetWiFiPhysicalInterfaceName(ctx, radio, ifname, sizeof ifname);
    if (rc != AX_OK || ifname[0] == '\0') return rc;
    *channel = driver_channel(ifname);
    return AX_OK;
}

int Ax_SetWifiAutoChannelStatus(PXCTX *ctx, uint32_t radio, int enable) noexcept {
    // Switching on just stores channel 0, so the channel set before is overwritten and is not
    // restored when the mode is switched off.
    if (enable) return Ax_SetWiFiChannel(ctx, radio, 0);
    // Switching automatic selection off keeps the radio on the channel it uses now.
    int32_t channel = 0;
    (void)Ax_GetWiFiEXACTCurrentChannel(ctx, radio, &channel);
    // The return code above can be ignored because the channel stays 0 on every failure, and 0
    // must not be stored: it would switch automatic selection on again. A radio now on channel 36
    // gets 36 stored.
    if (channel < 1) return AX_ERR_NO_MATCH;
    return Ax_SetWiFiChannel(ctx, radio, channel);
}

int Ax_GetAutoChannelStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    // All failures are reported as AX_ERR_READ, so the cause is not passed on to the caller.
    return ax::get_sysevent(ctx, "autochannel-status", buf, size) == AX_OK ? AX_OK : AX_ERR_READ;
}

// The event carries no value; setting it is the request itself. Progress is read separately with
// Ax_GetAutoChannelStatus.
int Ax_SetAutoChannelStart(PXCTX *ctx) noexcept {
    return ax::set_sysevent(ctx, "autochannel-start", nullptr);
}

int Ax_GetWifiStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "wifi-status", buf, size) == AX_OK ? AX_OK : AX_ERR_READ;
}

int Ax_GetWiFiMaxBitRate(PXCTX *ctx, uint32_t radio, int chip, int32_t *rate) noexcept {
    if (rate == nullptr) return AX_ERR_NULL_ARG;
    *rate = 0;
    char ifname[32];
    int rc = Ax_GetWiFiPhysicalInterfaceName(ctx, radio, ifname, sizeof ifname);
    // Without an interface there is no driver to ask, and the rate of 0 set above is returned with
    // AX_OK.
    if (rc != AX_OK || ifname[0] == '\0') return rc;
    ax::ToolResult answer;
    // The rate is worked out from the driver's "get_nss" answer together with the radio and the
    // chip given by the caller. It is a computed maximum, not a measured speed.
    rc = ask_driver(ifname, "get_nss", answer);
    if (rc != AX_OK) return rc;
    *rate = ax::wireless::max_bit_rate(answer.output, radio, chip);
    return AX_OK;
}

// Gives the width the running driver uses, derived from its mode, whereas Ax_GetWiFiChannelWidth
// reads the stored setting.
int Ax_GetCurrentChannelBandwidth(PXCTX *ctx, uint32_t radio, int *width) noexcept {
    if (width == nullptr) return AX_ERR_NULL_ARG;
    *width = 0;
    char ifname[32];
    int rc = Ax_GetWiFiPhysicalInterfaceName(ctx, radio, ifname, sizeof ifname);
    if (rc != AX_OK || ifname[0] == '\0') return rc;
    ax::ToolResult answer;
    rc = ask_driver(ifname, "get_mode", answer);
    *width = ax::wireless::channel_width_of_mode(answer.output);
    // The width is derived before the code is returned, so a caller must check the code before
    // using *width.
    return rc;
}
