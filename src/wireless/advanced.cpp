// wireless/advanced.cpp: the expert settings of each radio, and parameters set and read in the running driver.
#include "wireless/advanced.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "axmor/wireless/advanced.h"
#include "axmor/wireless/radios.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "wireless/driver_output.hpp"
#include "wireless/radios.hpp"

namespace ax::wireless {

// The buffer size sets how much of the answer counts: 15 characters and the terminator.
// driver_answer picks the text and to_int32 turns it into the number.
int32_t driver_number(std::string_view output) noexcept {
    char number[16];  // what run_command_int would read of the answer
    driver_answer(output, number, sizeof number);
    return to_int32(number);
}

// The pointer only probes for a digit behind blanks and one sign; the conversion then starts again
// from text. So " -5 dBm" gives true and -5, while "-x" and an empty text give false and 0. This
// is how a caller tells a real 0 from no number at all.
bool leading_number(const char *text, int32_t *value) noexcept {
    // The cast to unsigned char in the tests below is needed because isspace and isdigit are
    // undefined for negative values, which a plain char above 127 can have.
    const char *at = text;
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    if (*at == '+' || *at == '-') ++at;
    const bool found = std::isdigit(static_cast<unsigned char>(*at)) != 0;
    *value = found ? to_int32(text) : 0;
    return found;
}

// For "5 8 11" the slots become 5, 8, 11 and the count 3. Slots past the count are not cleared, so
// a reader must go by list.count.
void read_tx_power_list(std::string_view text, AxTxPowerList &list) noexcept {
    int32_t filled = 0;
    // The second condition keeps the writes inside the array: words beyond the last slot are
    // dropped without an error.
    while (!text.empty() && filled < AX_WIFI_TX_POWER_LIST_MAX) {
        const std::size_t space = text.find(' ');
        // With no space left, find gives npos and substr takes the whole rest as the last word.
        const std::string_view word = text.substr(0, space);
        // Two spaces in a row, or one at the start, make an empty word and end the list there: "5
        // 8" gives one entry.
        if (word.empty()) break;
        char number[16];  // longer words are no power value; their first 15 characters count
        // The word is a view into the middle of the text and has no terminator of its own, so it
        // is copied before the conversion.
        copy_text(number, sizeof number, word);
        list.power[filled++] = to_int32(number);
        // The last word needs its own case: npos + 1 wraps to 0, which would remove nothing and
        // read the same word again until the list was full.
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    list.count = filled;
}

}  // namespace ax::wireless

namespace {

using ax::EnumEntry;
using ax::wireless::kWifiConfigChanged;

// The setter and the getter share this table, so a changed word would no longer match values
// already in the store. The row with a null name closes it, as in the tables below.
constexpr EnumEntry kPowerLevelTable[] = {
    {"low", AX_WIFI_POWER_LEVEL_LOW},
    {"medium", AX_WIFI_POWER_LEVEL_MEDIUM},
    {"high", AX_WIFI_POWER_LEVEL_HIGH},
    {nullptr, 0},
};

// These words are what the store holds under "basic_rate"; callers see only the constants.
constexpr EnumEntry kBasicRateTable[] = {
    {"1-2mbs", AX_WIFI_BASIC_RATE_1_2MBS},
    {"all", AX_WIFI_BASIC_RATE_ALL},
    {"default", AX_WIFI_BASIC_RATE_DEFAULT},
    {nullptr, 0},
};

// Like the tables above, this one is read both ways: from constant to word on setting, from word
// to constant on reading.
constexpr EnumEntry kAuthenticationTypeTable[] = {
    {"open_system", AX_WIFI_AUTHENTICATION_TYPE_OPEN_SYSTEM},
    {"shared_key", AX_WIFI_AUTHENTICATION_TYPE_SHARED_KEY},
    {"auto", AX_WIFI_AUTHENTICATION_TYPE_AUTO},
    {nullptr, 0},
};

// What a second radio of the same band takes over from radio 1, in the order it is copied.
constexpr const char *kAdvancedSettings[] = {
    "ap_isolation", "frame_burst", "cts_protection_mode", "transmission_rate", "n_transmission_rate", "basic_rate",
    "transmission_power", "grn_field_pre", "ht_dup_mcs32", "stbc", "wmm_ps", "beacon_interval", "dtim_interval",
    "fragmentation_threshold", "rts_threshold", "authentication_type", "sideband", "pmf",
};

// "<prefix>_<name>" built here, for the store calls that take a whole key; false for an index outside the
// radio table.
bool radio_key(uint32_t radio, const char *name, char (&key)[32]) noexcept {
    // The prefix is null for an index outside the table and is tested before the format uses it. A
    // key may have 31 characters; a longer one gives false, because a cut key would name another
    // setting.
    const char *prefix = ax::wireless::radio_prefix(radio);
    return prefix != nullptr && std::snprintf(key, sizeof key, "%s_%s", prefix, name) < static_cast<int>(sizeof key);
}

// Sets a parameter of the running driver: `cfg80211tool <interface> <parameter> <value>`. A radio without an
// interface has no driver to tell: 0, nothing run.
int set_driver_parameter(PXCTX *ctx, uint32_t radio, const char *parameter, int value) noexcept {
    char ifname[32];
    // The interface name is looked at only after the call succeeded, since the buffer is not
    // initialised. With success and an empty name, rc is already AX_OK, so one return serves both
    // cases.
    int rc = Ax_GetWiFiPhysicalInterfaceName(ctx, radio, ifname, sizeof ifname);
    if (rc != AX_OK || ifname[0] == '\0') return rc;
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    // Each argument is handed over separately, so the interface name is not split or joined with
    // the others. A tool that does not succeed is reported as AX_ERR_SYSTEM, whatever the cause.
    return ax::tool_succeeds({"cfg80211tool", ifname, parameter, text}) ? AX_OK : AX_ERR_SYSTEM;
}

// Reads a parameter of the running driver: the number `cfg80211tool <interface> <query>` answers with.
// 0 with a value of 0 for a radio without an interface; 2 no answer; 12 the tool could not be started.
int get_driver_parameter(PXCTX *ctx, uint32_t radio, const char *query, int32_t *value) noexcept {
    // The result is set to 0 before anything can fail, so every error after the null check leaves
    // a defined value behind.
    if (value == nullptr) return AX_ERR_NULL_ARG;
    *value = 0;
    char ifname[32];
    int rc = Ax_GetWiFiPhysicalInterfaceName(ctx, radio, ifname, sizeof ifname);
    if (rc != AX_OK || ifname[0] == '\0') return rc;
    ax::ToolResult answer;
    rc = ax::run_tool({"cfg80211tool", ifname, query}, answer);
    if (rc != AX_OK) return rc;
    // An empty answer is an error here because driver_number could not tell it from a parameter
    // that is really 0.
    if (answer.output.empty()) return AX_ERR_READ;
    *value = ax::wireless::driver_number(answer.output);
    return AX_OK;
}

}  // namespace

// The integer settings from here to the key renewal interval follow one pattern: the radio's own
// key is written, with kWifiConfigChanged as the event, and the getter reads the same key back.
// Setter and getter must keep the same name.
int Ax_SetWiFiRTSThreshold(PXCTX *ctx, uint32_t radio, int threshold) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "rts_threshold", threshold, kWifiConfigChanged);
}

int Ax_GetWiFiRTSThreshold(PXCTX *ctx, uint32_t radio, int32_t *threshold) noexcept {
    return ax::wireless::get_radio_int(ctx, radio, "rts_threshold", threshold);
}

int Ax_SetWiFiFragmentationThreshold(PXCTX *ctx, uint32_t radio, int threshold) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "fragmentation_threshold", threshold, kWifiConfigChanged);
}

int Ax_GetWiFiFragmentationThreshold(PXCTX *ctx, uint32_t radio, int32_t *threshold) noexcept {
    return ax::wireless::get_radio_int(ctx, radio, "fragmentation_threshold", threshold);
}

// This is the stored interval; the value in the running driver is handled by Ax_SetDTIMPeriod and
// Ax_GetDTIMPeriod.
int Ax_SetWiFiDTimInterval(PXCTX *ctx, uint32_t radio, int interval) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "dtim_interval", interval, kWifiConfigChanged);
}

int Ax_GetWiFiDTimInterval(PXCTX *ctx, uint32_t radio, int32_t *interval) noexcept {
    return ax::wireless::get_radio_int(ctx, radio, "dtim_interval", interval);
}

// The configured interval can differ from what the driver uses at the moment, which
// Ax_GetBeaconPeriod reads.
int Ax_SetWiFiBeaconInterval(PXCTX *ctx, uint32_t radio, int interval) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "beacon_interval", interval, kWifiConfigChanged);
}

int Ax_GetWiFiBeaconInterval(PXCTX *ctx, uint32_t radio, int32_t *interval) noexcept {
    return ax::wireless::get_radio_int(ctx, radio, "beacon_interval", interval);
}

// "key_renewal" is not in kAdvancedSettings, so Ax_UpdateAdvancedWiFiConfiguration does not carry
// it over to "wl2".
int Ax_SetWiFiKeyRenewal(PXCTX *ctx, uint32_t radio, int interval) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "key_renewal", interval, kWifiConfigChanged);
}

int Ax_GetWiFiKeyRenewal(PXCTX *ctx, uint32_t radio, int32_t *interval) noexcept {
    return ax::wireless::get_radio_int(ctx, radio, "key_renewal", interval);
}

int Ax_SetWiFiCTSProtectionMode(PXCTX *ctx, uint32_t radio, int automatic) noexcept {
    // Only exactly 1 selects "auto"; any other number, 2 or -1 included, stores "disabled".
    const char *mode = automatic == 1 ? "auto" : "disabled";
    return ax::wireless::set_radio_text(ctx, radio, "cts_protection_mode", mode, kWifiConfigChanged);
}

int Ax_GetWiFiCTSProtectionMode(PXCTX *ctx, uint32_t radio, bool *automatic) noexcept {
    if (automatic == nullptr) return AX_ERR_NULL_ARG;
    *automatic = false;
    // A stored word longer than the buffer could not be "auto" anyway. Any word but "auto", in
    // either case of letters, reads as false.
    char mode[64];
    int rc = ax::wireless::get_radio_text(ctx, radio, "cts_protection_mode", mode, sizeof mode);
    if (rc != AX_OK) return rc;
    // Protection is automatic unless it was switched off.
    *automatic = mode[0] == '\0' || strcasecmp(mode, "auto") == 0;
    return AX_OK;
}

// The on/off settings from here to AP isolation go through the switch helpers in both directions,
// so the stored form of on and off is decided in one place.
int Ax_SetWiFiMultimediaPowerSave(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_switch(ctx, radio, "wmm_ps", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiMultimediaPowerSave(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    return ax::wireless::get_radio_switch(ctx, radio, "wmm_ps", enabled);
}

int Ax_SetWiFiSpaceTimeBlockCode(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_switch(ctx, radio, "stbc", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiSpaceTimeBlockCode(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    return ax::wireless::get_radio_switch(ctx, radio, "stbc", enabled);
}

// The key "ht_dup_mcs32" differs from the function's name; kAdvancedSettings lists it under the
// same spelling, and the two must stay equal for the copy to find it.
int Ax_SetWiFiHTDuplicate(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_switch(ctx, radio, "ht_dup_mcs32", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiHTDuplicate(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    return ax::wireless::get_radio_switch(ctx, radio, "ht_dup_mcs32", enabled);
}

int Ax_SetWiFiGreenFieldPreamble(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_switch(ctx, radio, "grn_field_pre", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiGreenFieldPreamble(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    return ax::wireless::get_radio_switch(ctx, radio, "grn_field_pre", enabled);
}

int Ax_SetWiFiFrameBurst(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_switch(ctx, radio, "frame_burst", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiFrameBurst(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    return ax::wireless::get_radio_switch(ctx, radio, "frame_burst", enabled);
}

int Ax_SetWiFiAPIsolation(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_switch(ctx, radio, "ap_isolation", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiAPIsolation(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    return ax::wireless::get_radio_switch(ctx, radio, "ap_isolation", enabled);
}

// This stores a level as a word under "transmission_power". It is separate from the number under
// "txpower", which Ax_SetWiFiTxPower writes; neither call changes the other key.
int Ax_SetWiFiTransmissionPower(PXCTX *ctx, uint32_t radio, int level) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "transmission_power", kPowerLevelTable, level);
}

int Ax_GetWiFiTransmissionPower(PXCTX *ctx, uint32_t radio, int *level) noexcept {
    int rc = ax::wireless::get_radio_enum(ctx, radio, "transmission_power", kPowerLevelTable, level);
    // A level the table does not know runs the radio at full power.
    if (rc == AX_OK && *level == -1) *level = AX_WIFI_POWER_LEVEL_HIGH;
    return rc;
}

int Ax_SetWiFiBasicRate(PXCTX *ctx, uint32_t radio, int rate) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "basic_rate", kBasicRateTable, rate);
}

// A stored word that is not in the table is not replaced by a default here, unlike in
// Ax_GetWiFiTransmissionPower.
int Ax_GetWiFiBasicRate(PXCTX *ctx, uint32_t radio, int *rate) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "basic_rate", kBasicRateTable, rate);
}

int Ax_SetWiFiAuthenticationType(PXCTX *ctx, uint32_t radio, int type) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "authentication_type", kAuthenticationTypeTable, type);
}

int Ax_GetWiFiAuthenticationType(PXCTX *ctx, uint32_t radio, int *type) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "authentication_type", kAuthenticationTypeTable, type);
}

// Rates are kept as text and passed on as given, with no table to limit the words.
int Ax_SetWiFiTransmissionRate(PXCTX *ctx, uint32_t radio, const char *rate) noexcept {
    return ax::wireless::set_radio_text(ctx, radio, "transmission_rate", rate, kWifiConfigChanged);
}

int Ax_GetWiFiTransmissionRate(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, "transmission_rate", buf, size);
}

int Ax_SetWiFiNTransmissionRate(PXCTX *ctx, uint32_t radio, const char *rate) noexcept {
    return ax::wireless::set_radio_text(ctx, radio, "n_transmission_rate", rate, kWifiConfigChanged);
}

int Ax_GetWiFiNTransmissionRate(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, "n_transmission_rate", buf, size);
}

// With post at 0 the power is stored without the event, so a caller can make several changes and
// have only the last one announce them.
int Ax_SetWiFiTxPower(PXCTX *ctx, uint32_t radio, int power, int post) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "txpower", power, post ? kWifiConfigChanged : nullptr);
}

int Ax_ClearWiFiTxPower(PXCTX *ctx, uint32_t radio, int post) noexcept {
    char key[32];
    // The store call for removal takes a whole key, so it is built here. An unknown radio gives
    // the same code as a null argument.
    if (!radio_key(radio, "txpower", key)) return AX_ERR_NULL_ARG;
    return ax::unset_setting(ctx, key, post ? kWifiConfigChanged : nullptr);
}

// The power is read as text so that a missing number can be told from 0: an empty or non-numeric
// setting gives AX_ERR_INVALID with *power at 0. If the store cannot be read, *power is left as it
// was.
int Ax_GetWiFiTxPower(PXCTX *ctx, uint32_t radio, int32_t *power) noexcept {
    if (power == nullptr) return AX_ERR_NULL_ARG;
    char text[32];
    int rc = ax::wireless::get_radio_text(ctx, radio, "txpower", text, sizeof text);
    if (rc != AX_OK) return rc;
    return ax::wireless::leading_number(text, power) ? AX_OK : AX_ERR_INVALID;
}

int Ax_GetWiFiTxPowerList(PXCTX *ctx, uint32_t radio, AxTxPowerList *list) noexcept {
    char event[32];
    // The null test comes first; the key is then used as an event name, because the list is posted
    // by the wireless service and is not a setting.
    if (list == nullptr || !radio_key(radio, "txpower_list", event)) return AX_ERR_NULL_ARG;
    char text[256] = {};
    int rc = ax::get_sysevent(ctx, event, text, sizeof text);
    if (rc != AX_OK) return rc;
    // This puts a terminator in the last byte whatever the read left there, since the text is next
    // taken as a C string. The list is filled only after a successful read, so on failure it keeps
    // its old contents.
    text[sizeof text - 1] = '\0';
    ax::wireless::read_tx_power_list(text, *list);
    return AX_OK;
}

// Copies the settings of "wl1" to "wl2" one at a time. It can be run again at will: the same
// values are simply written once more.
int Ax_UpdateAdvancedWiFiConfiguration(PXCTX *ctx) noexcept {
    // An unreadable radio list fails the copy rather than reading as a list without "wl2".
    bool wl2 = false;
    if (ax::wireless::wl2_present(ctx, &wl2) != AX_OK) return AX_ERR_READ;
    if (!wl2) return AX_OK;
    for (const char *name : kAdvancedSettings) {
        char value[2049];
        if (ax::get_setting_with_prefix(ctx, "wl1", name, value, sizeof value) != AX_OK) return AX_ERR_READ;
        // A setting that is empty on "wl1" is skipped, so "wl2" keeps its own value and is not
        // blanked.
        if (value[0] == '\0') continue;
        // The copy stops at the first failure and does not undo the settings already written, so
        // "wl2" may then hold a mix of old and new values.
        if (ax::set_setting_with_prefix(ctx, "wl2", name, value, kWifiConfigChanged) != AX_OK) return AX_ERR_WRITE;
    }
    return AX_OK;
}

// This call and the ones below work on the running driver through cfg80211tool and write nothing
// to the store.
int Ax_SetPreambleType(PXCTX *ctx, uint32_t radio, int value) noexcept {
    return set_driver_parameter(ctx, radio, "shpreamble", value);
}

int Ax_GetPreambleType(PXCTX *ctx, uint32_t radio, int32_t *value) noexcept {
    return get_driver_parameter(ctx, radio, "get_shpreamble", value);
}

int Ax_SetGuardInterval(PXCTX *ctx, uint32_t radio, int value) noexcept {
    return set_driver_parameter(ctx, radio, "shortgi", value);
}

int Ax_GetGuardInterval(PXCTX *ctx, uint32_t radio, int32_t *value) noexcept {
    return get_driver_parameter(ctx, radio, "get_shortgi", value);
}

// The driver calls this parameter "bintval" for setting and "get_bintval" for reading; the stored
// "beacon_interval" is not touched.
int Ax_SetBeaconPeriod(PXCTX *ctx, uint32_t radio, int value) noexcept {
    return set_driver_parameter(ctx, radio, "bintval", value);
}

int Ax_GetBeaconPeriod(PXCTX *ctx, uint32_t radio, int32_t *value) noexcept {
    return get_driver_parameter(ctx, radio, "get_bintval", value);
}

int Ax_SetDTIMPeriod(PXCTX *ctx, uint32_t radio, int value) noexcept {
    return set_driver_parameter(ctx, radio, "dtim_period", value);
}

int Ax_GetDTIMPeriod(PXCTX *ctx, uint32_t radio, int32_t *value) noexcept {
    return get_driver_parameter(ctx, radio, "get_dtim_period", value);
}
