// wireless/features.cpp: the optional features of the radios and their support flags.
#include "wireless/features.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "axmor/wireless/features.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "wireless/radios.hpp"

namespace ax::wireless {

// Reads and writes the optional radio features, mostly as thin calls that join a key, a stored
// form and the event named with the change. Some functions take a radio index and go through the
// radio helpers, some use one key for the whole device, and the DFS and certification switches run
// over both 5 GHz radios through on_5ghz_radios. The event differs by feature: wireless settings
// mostly name kWifiConfigChanged, while the region code, airtime fairness, power table and
// Lifemote name others. WPS progress, the driver's DFS state and the refresh timestamp come from
// sysevents instead. Changes of several steps are not rolled back, so the order of their steps
// matters.
int32_t band_steering_modes(const char *list, int32_t *modes, int32_t room) noexcept {
    // room bounds the slots, so modes is written only within the caller's array: "1,3" puts 1 in
    // modes[0] and 3 in modes[1].
    return fill_slots(list, ",", room, [&](std::string_view word, int32_t slot) {
        modes[slot] = to_int32(word.data());  // the list is terminated, so the number ends at its comma
        return true;
    });
}

}  // namespace ax::wireless

namespace {

using ax::EnumEntry;
using ax::wireless::kWifiConfigChanged;

constexpr EnumEntry kWpsStateTable[] = {
    {"disabled", AX_WIFI_WPS_STATE_DISABLED},
    {"unconfigured", AX_WIFI_WPS_STATE_UNCONFIGURED},
    {"configured", AX_WIFI_WPS_STATE_CONFIGURED},
    {"error", AX_WIFI_WPS_STATE_ERROR},
    {nullptr, 0},
};

constexpr EnumEntry kWpsModeTable[] = {
    {"manual", AX_WIFI_WPS_MODE_MANUAL},
    {"wps", AX_WIFI_WPS_MODE_WPS},
    {nullptr, 0},
};

// AX_WIFI_WPS_STATUS_OTHER has no word here; Ax_GetWiFiWPSStatus gives it for any word this table
// lacks.
constexpr EnumEntry kWpsStatusTable[] = {
    {"running", AX_WIFI_WPS_STATUS_RUNNING},
    {"success", AX_WIFI_WPS_STATUS_SUCCESS},
    {"failed", AX_WIFI_WPS_STATUS_FAILED},
    {"idle", AX_WIFI_WPS_STATUS_IDLE},
    {nullptr, 0},
};

constexpr const char *kSystemRestart = "system-restart";
constexpr const char *kPowerTableChanged = "powertable_config_changed";
constexpr const char *kLifemoteRestart = "lifemote-restart";

// The stored form of a flag argument: 1 for any nonzero flag, else 0.
int32_t stored_flag(int flag) noexcept { return flag != 0 ? 1 : 0; }

// DFS and the certification mode switch the 5 GHz radios together: change runs for "wl1", then for "wl2"
// when the presence test finds it. 0, or the first failure (what ran before it stays done).
template <typename Change>
int on_5ghz_radios(PXCTX *ctx, Change change) noexcept {
    // Testing rc this way relies on AX_OK being zero, here and in the other functions that return
    // early on a failure.
    if (int rc = change("wl1")) return rc;
    bool wl2 = false;
    if (int rc = ax::wireless::wl2_present(ctx, &wl2)) return rc;
    // A device without wl2 is no error: the work on wl1 alone counts as success.
    return wl2 ? change("wl2") : AX_OK;
}

// A setting of both 5 GHz radios, on only when it is on for each of them.
int get_5ghz_flag(PXCTX *ctx, const char *name, bool *on) noexcept {
    if (on == nullptr) return AX_ERR_NULL_ARG;
    // Starts true and is narrowed by each radio: wl1 on and wl2 off gives false, while without a
    // wl2 the value of wl1 decides alone.
    bool all_on = true;
    const int rc = on_5ghz_radios(ctx, [&](const char *radio) {
        int32_t flag = 0;
        const int read = ax::get_setting_int_with_prefix(ctx, radio, name, &flag);
        all_on = all_on && flag != 0;
        return read;
    });
    // Written only when every read succeeded, so a failure on wl2 does not pass off the state of
    // wl1 as the answer.
    if (rc == AX_OK) *on = all_on;
    return rc;
}

int switch_dfs(PXCTX *ctx, const char *radio, int32_t flag) noexcept {
    int32_t was = 0;
    // The old value has to be read before the next step overwrites it. Only a change from on to
    // off resets the channel: switching DFS off when it is already off keeps the channel that is
    // set.
    if (int rc = ax::get_setting_int_with_prefix(ctx, radio, "dfs_enabled", &was)) return rc;
    // The flag is stored before the channel is reset, so if the reset fails the function reports
    // the failure with DFS already stored as off.
    if (int rc = ax::set_setting_int_with_prefix(ctx, radio, "dfs_enabled", flag, kWifiConfigChanged)) return rc;
    // Without DFS the radio may no longer use the channel it is on: automatic selection finds it another.
    if (flag == 0 && was != 0) return ax::set_setting_int_with_prefix(ctx, radio, "channel", 0, kWifiConfigChanged);
    return AX_OK;
}

// "wifi::<prefix>_mumimo_enabled"; false for an index outside the radio table.
bool mumimo_key(uint32_t radio, char (&key)[64]) noexcept {
    // The prefix also serves as the range check of the index; callers report its absence as
    // AX_ERR_NULL_ARG.
    const char *prefix = ax::wireless::radio_prefix(radio);
    if (prefix == nullptr) return false;
    char name[32];
    // 9 characters of prefix and 15 of suffix make 24, which fits name; with "wifi::" in front the
    // key has 30 of its 64 bytes in use.
    std::snprintf(name, sizeof name, "%s_mumimo_enabled", prefix);  // the longest prefix has 9 characters
    ax::build_key(key, sizeof key, "wifi", name);
    return true;
}

// Another country or region means other power limits, on which the radios choose their width and channel
// afresh; the same one changes nothing. The whole stored value is compared: a cut one could look the same.
int choose_power_table(PXCTX *ctx, const char *key, const char *choice) noexcept {
    // Checked first because strcmp below needs a real string.
    if (choice == nullptr) return AX_ERR_NULL_ARG;
    ax::wireless::WholeSetting current;
    if (int rc = current.load(ctx, key)) return rc;
    if (std::strcmp(current.text(), choice) == 0) return AX_OK;
    // The channels are reset before the choice is stored. If the reset fails, the old choice is
    // still in place and a second call tries again; in the other order that call would find the
    // choice equal and return without a reset.
    if (int rc = ax::wireless::reset_radio_channels(ctx)) return rc;
    return ax::set_setting(ctx, key, choice, kPowerTableChanged);
}

}  // namespace

int Ax_GetWiFiWPSState(PXCTX *ctx, uint32_t radio, int *state) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "wps_state", kWpsStateTable, state);
}

int Ax_SetWiFiWPSMode(PXCTX *ctx, uint32_t radio, int mode) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "wps_mode", kWpsModeTable, mode);
}

int Ax_GetWiFiWPSMode(PXCTX *ctx, uint32_t radio, int *mode) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "wps_mode", kWpsModeTable, mode);
}

// Kept as a word, not as 0 or 1, under one key for all radios; the getter compares against the
// same "disabled".
int Ax_SetWiFiWPSEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting(ctx, "wps_user_setting", enabled ? "enabled" : "disabled", kWifiConfigChanged);
}

int Ax_GetWiFiWPSEnabled(PXCTX *ctx, bool *enabled) noexcept {
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    *enabled = true;  // WPS is on unless the user switched it off
    char text[32];
    int rc = ax::get_setting(ctx, "wps_user_setting", text, sizeof text);
    // When the setting cannot be read the caller gets the error code, but enabled already holds
    // the default of true.
    if (rc != AX_OK) return rc;
    *enabled = std::strcmp(text, "disabled") != 0;
    // Any stored word other than "disabled" has counted as on.
    return AX_OK;
}

int Ax_GetWiFiWPSStatus(PXCTX *ctx, int *status) noexcept {
    if (status == nullptr) return AX_ERR_NULL_ARG;
    char text[256] = {};
    if (int rc = ax::get_sysevent(ctx, "wl_wps_status", text, sizeof text)) return rc;
    // The lookup gives -1 for an unknown word. That is turned into the OTHER status here, so a new
    // word from the WPS process is an answer and not an error.
    const int32_t value = ax::enum_from_string(kWpsStatusTable, text);
    *status = value == -1 ? AX_WIFI_WPS_STATUS_OTHER : value;
    return AX_OK;
}

int Ax_SetWiFiWPSPin(PXCTX *ctx, const char *pin) noexcept {
    // A station that knows the PIN is handed the pass phrase: the PIN is a secret its name does not give away.
    return ax::set_setting(ctx, "device::wps_pin", pin, kWifiConfigChanged, ax::Logged::key_only);
}

int Ax_GetWiFiWPSPin(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::wps_pin", buf, size);
}

int Ax_SetWiFiDFSEnabled(PXCTX *ctx, int enabled) noexcept {
    const int32_t flag = stored_flag(enabled);
    // Each radio is judged by its own old state: with DFS on for wl1 and off for wl2, switching
    // off sends only wl1 back to automatic channel selection.
    return on_5ghz_radios(ctx, [&](const char *radio) { return switch_dfs(ctx, radio, flag); });
}

int Ax_GetWiFiDFSEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return get_5ghz_flag(ctx, "dfs_enabled", enabled);
}

int Ax_GetWiFiDFSSupported(PXCTX *ctx, bool *supported) noexcept {
    return ax::get_setting_bool(ctx, "wifi::dfs_supported", supported);
}

// Works on dfs_enabled of the one radio named by the index, and unlike switch_dfs it leaves the
// channel setting alone.
int Ax_SetWiFiIEEE80211hEnabled(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "dfs_enabled", stored_flag(enabled), kWifiConfigChanged);
}

int Ax_GetWiFiIEEE80211hEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    const char *prefix = ax::wireless::radio_prefix(radio);
    // The prefix is needed for the event name below, so an index without one is refused before
    // anything is read.
    if (enabled == nullptr || prefix == nullptr) return AX_ERR_NULL_ARG;
    int32_t configured = 0;
    if (int rc = ax::wireless::get_radio_int(ctx, radio, "dfs_enabled", &configured)) return rc;
    // The driver may run DFS on a radio where the setting is off: the region demands it.
    char event[64];
    // At most 9 + 16 = 25 characters, so the name is never cut.
    std::snprintf(event, sizeof event, "%s_drv_dfs_enabled", prefix);
    int32_t driver = 0;
    // A sysevent that cannot be read is not an error and counts as the driver not running DFS, as
    // does any value but 1. With the setting at 0 and the driver at 1 the answer is true, so this
    // getter may report on right after the setter stored 0.
    const bool driver_runs_dfs = ax::get_sysevent_int(ctx, event, &driver) == AX_OK && driver == 1;
    *enabled = configured != 0 || driver_runs_dfs;
    return AX_OK;
}

int Ax_SetWiFiCertificationSupportEnabled(PXCTX *ctx, int enabled) noexcept {
    const int32_t flag = stored_flag(enabled);
    // The certification mode is kept as the "ampdu" setting of the 5 GHz radios. When wl2 fails,
    // wl1 keeps the new value.
    return on_5ghz_radios(ctx, [&](const char *radio) {
        return ax::set_setting_int_with_prefix(ctx, radio, "ampdu", flag, kWifiConfigChanged);
    });
}

int Ax_GetWiFiCertificationSupportEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return get_5ghz_flag(ctx, "ampdu", enabled);
}

int Ax_SetWiFiQualcommMUMIMOEnabled(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    char key[64];
    if (!mumimo_key(radio, key)) return AX_ERR_NULL_ARG;
    return ax::set_setting_int(ctx, key, enabled, kWifiConfigChanged);
}

int Ax_GetWiFiQualcommMUMIMOEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    char key[64];
    if (!mumimo_key(radio, key)) return AX_ERR_NULL_ARG;
    return ax::get_setting_bool(ctx, key, enabled);
}

// The argument is stored as passed, without stored_flag. The getter takes any nonzero value as on,
// so 2 reads back as true.
int Ax_SetWiFiQualcommTxBFEnabled(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "txbf_enabled", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiQualcommTxBFEnabled(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    int32_t value = 0;
    if (int rc = ax::wireless::get_radio_int(ctx, radio, "txbf_enabled", &value)) return rc;
    *enabled = value != 0;
    return AX_OK;
}

// Names the system restart as its event, where the neighbouring wireless switches name
// kWifiConfigChanged.
int Ax_SetWiFiAirtimeFairnessEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "wifi::atf_enable", enabled, kSystemRestart);
}

int Ax_GetWiFiAirtimeFairnessEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "wifi::atf_enable", enabled);
}

int Ax_GetWiFiAirtimeFairnessSupported(PXCTX *ctx, bool *supported) noexcept {
    return ax::get_setting_bool(ctx, "wifi::atf_supported", supported);
}

int Ax_SetWiFiBandSteeringEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "wifi::band_steering_enable", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiBandSteeringEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "wifi::band_steering_enable", enabled);
}

int Ax_SetWiFiBandSteeringMode(PXCTX *ctx, int mode) noexcept {
    return ax::set_setting_int(ctx, "wifi::band_steering_mode", mode, kWifiConfigChanged);
}

int Ax_GetWiFiBandSteeringMode(PXCTX *ctx, int32_t *mode) noexcept {
    return ax::get_setting_int(ctx, "wifi::band_steering_mode", mode);
}

int Ax_GetWiFiBandSteeringSupported(PXCTX *ctx, bool *supported) noexcept {
    return ax::get_setting_bool(ctx, "wifi::band_steering_configure", supported);
}

int Ax_GetWiFiBandSteeringConfigured(PXCTX *ctx, bool *configured) noexcept {
    return ax::get_setting_bool(ctx, "wifi::band_steering_configure", configured);
}

// count holds the room of modes on entry and the result of the reading on return. If the setting
// cannot be read, neither modes nor count is changed.
int Ax_GetWiFiBandSteeringSupportedModes(PXCTX *ctx, int32_t *modes, int32_t *count) noexcept {
    if (modes == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    char list[32];
    if (int rc = ax::get_setting(ctx, "wifi::band_steering_supported_modes", list, sizeof list)) return rc;
    *count = ax::wireless::band_steering_modes(list, modes, *count);
    return AX_OK;
}

int Ax_SetRegionCode(PXCTX *ctx, const char *region) noexcept {
    return ax::set_setting(ctx, "device::cert_region", region, kSystemRestart);
}

int Ax_GetRegionCode(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::cert_region", buf, size);
}

int Ax_GetPowerTableIsSupported(PXCTX *ctx, bool *supported) noexcept {
    return ax::get_setting_bool(ctx, "wifi::multiregion_support", supported);
}

int Ax_GetPowerTableIsEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "wifi::multiregion_enable", enabled);
}

int Ax_GetPowerTableSupportedCountries(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wifi::multiregion_supportedcountries", buf, size);
}

// Goes through choose_power_table, so a new country also resets the radio channels, while choosing
// the stored one again has no effect and names no event.
int Ax_SetPowerTableCountry(PXCTX *ctx, const char *country) noexcept {
    return choose_power_table(ctx, "wifi::multiregion_selectedcountry", country);
}

int Ax_GetPowerTableCountry(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wifi::multiregion_selectedcountry", buf, size);
}

// Follows the same path as the country but under its own key, so a change of both resets the
// channels twice.
int Ax_SetPowerTableRegion(PXCTX *ctx, const char *region) noexcept {
    return choose_power_table(ctx, "wifi::multiregion_region", region);
}

int Ax_GetPowerTableRegion(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wifi::multiregion_region", buf, size);
}

int Ax_SetWiFiChannelsAvailable(PXCTX *ctx, uint32_t radio, const char *channels) noexcept {
    return ax::wireless::set_radio_text(ctx, radio, "available_channels", channels, kWifiConfigChanged);
}

int Ax_GetWiFiChannelsAvailable(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, "available_channels", buf, size);
}

int Ax_GetWiFiSupportedChannelsForChannelWidth(PXCTX *ctx, uint32_t radio, const char *width, char *buf,
                                                size_t size) noexcept {
    if (width == nullptr) return AX_ERR_NULL_ARG;
    char name[ax::kPrefixedKeySize];
    // The width becomes part of the setting's name as it is given: "80" reads
    // available_channels_80 of the radio.
    const int length = std::snprintf(name, sizeof name, "available_channels_%s", width);
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) return AX_ERR_INVALID;  // a cut name is another key
    return ax::wireless::get_radio_text(ctx, radio, name, buf, size);
}

int Ax_GetWiFiSupportedChannelWidths(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, "supported_channel_widths", buf, size);
}

// The event is set without a value: the request lies in the event itself. Its time is stored
// separately through the timestamp setter, which this call does not touch.
int Ax_SetRefreshWiFiSignalStrength(PXCTX *ctx) noexcept {
    return ax::set_sysevent(ctx, "wlan::user-req-refresh-subdev", nullptr);
}

int Ax_SetRefreshWiFiSignalStrengthTimestamp(PXCTX *ctx, const char *timestamp) noexcept {
    // A null is refused here, because this event is meant to carry a value, unlike the refresh
    // request above.
    if (timestamp == nullptr) return AX_ERR_NULL_ARG;
    return ax::set_sysevent(ctx, "wlan::user-req-refresh-subdev-timestamp", timestamp);
}

int Ax_GetRefreshWiFiSignalStrengthTimestamp(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "wlan::user-req-refresh-subdev-timestamp", buf, size);
}

int Ax_SetLifemoteEnable(PXCTX *ctx, int enabled) noexcept {
    // The event depends on the direction: switching on names the restart event, switching off
    // names lifemote-stop.
    return ax::set_setting_int(ctx, "lifemote::enabled", stored_flag(enabled),
                               enabled ? kLifemoteRestart : "lifemote-stop");
}

int Ax_GetLifemoteEnable(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "lifemote::enabled", enabled);
}

int Ax_SetLifemoteURL(PXCTX *ctx, const char *url) noexcept {
    if (url == nullptr) return AX_ERR_NULL_ARG;
    // An empty URL removes the setting instead of storing an empty text. Both ways name the
    // restart event.
    if (url[0] == '\0') return ax::unset_setting(ctx, "lifemote::URL", kLifemoteRestart);
    return ax::set_setting(ctx, "lifemote::URL", url, kLifemoteRestart);
}

int Ax_GetLifemoteURL(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "lifemote::URL", buf, size);
}

// Looks for the running process and not at the setting, so the answer can differ from
// Ax_GetLifemoteEnable.
int Ax_GetLifemoteState(PXCTX *, bool *running) noexcept {
    if (running == nullptr) return AX_ERR_NULL_ARG;
    *running = ax::tool_succeeds({"pidof", "lifemote_deployer.sh"});
    ax::log_text(ax::Channel::access,
                 *running ? "lifemote_deployer.sh is running" : "lifemote_deployer.sh is NOT running");
    // Not running is an answer too: the return value is AX_OK either way and only running tells
    // them apart.
    return AX_OK;
}
