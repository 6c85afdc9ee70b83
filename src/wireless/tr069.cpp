// wireless/tr069.cpp: aliases, instances and beacon types of the TR-069 wireless objects, and the front-end
// lookup of a station.
#include "wireless/tr069.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

#include "axmor/wireless/security.h"
#include "axmor/wireless/tr069.h"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "lan/hosts.hpp"
#include "wireless/radios.hpp"
#include "wireless/stations.hpp"

namespace ax::wireless {

namespace {

// Carriage return and newline separate too, so a node name at the end of a line comes out without
// its line end and can be compared and copied as it is.
constexpr std::string_view kReportBlanks = " \t\r\n";

// The fourth blank-separated word of a line.
std::string_view fourth_word(std::string_view line) noexcept {
    std::string_view found;
    int at = 0;
    for_each_word(line, kReportBlanks, [&](std::string_view word) {
        if (++at < 4) return true;
        found = word;
        return false;
    });
    return found;
}

// The first word of a line.
std::string_view first_word(std::string_view line) noexcept {
    std::string_view found;
    for_each_word(line, kReportBlanks, [&](std::string_view word) {
        found = word;
        return false;
    });
    return found;
}

// Slides text along the line one position at a time. Empty text is refused because it would match
// every line, and adding at to the size, rather than subtracting the sizes, avoids an unsigned
// wrap when text is longer than the line.
bool holds_ignoring_case(std::string_view line, std::string_view text) noexcept {
    if (text.empty()) return false;
    for (std::size_t at = 0; at + text.size() <= line.size(); ++at)
        if (lan::equal_ignoring_case(line.substr(at, text.size()), text)) return true;
    return false;
}

}  // namespace

// The first line that starts with mac decides, even if it has fewer than four words; the result is
// then empty and the caller turns to the other report. The view points into report.
std::string_view frontend_in_wifi_report(std::string_view report, std::string_view mac) noexcept {
    std::string_view node;
    lan::for_each_line(report, kFrontendLineMax, [&](std::string_view line) {
        if (!lan::starts_ignoring_case(line, mac)) return true;
        node = fourth_word(line);
        return false;
    });
    return node;
}

// Unlike the wireless lookup, this one reads on after a match. Lines naming A and then B give B,
// but a line naming kThisNode ends the search at once, so A, kThisNode, B gives kThisNode.
std::string_view frontend_in_eth_report(std::string_view report, std::string_view mac) noexcept {
    std::string_view node;
    lan::for_each_line(report, kFrontendLineMax, [&](std::string_view line) {
        // Lines whose first word starts with "N/A" are passed over, whatever mac is.
        if (!lan::starts_ignoring_case(line, mac) || first_word(line).starts_with("N/A")) return true;
        const std::string_view word = fourth_word(line);
        // A matching line with fewer than four words keeps the node found earlier instead of
        // clearing it.
        if (!word.empty()) node = word;
        return node != kThisNode;
    });
    return node;
}

// The first line that holds name anywhere, in any case, supplies the id: its text up to the first
// ";" and then up to the first blank, so "17 kitchen; up" gives "17". An empty name finds nothing.
std::string_view frontend_device_id(std::string_view devices, std::string_view name) noexcept {
    std::string_view id;
    lan::for_each_line(devices, kFrontendDeviceLineMax, [&](std::string_view line) {
        if (!holds_ignoring_case(line, name)) return true;
        // Without a ";" the whole line is taken, which is why a line end may still have to be
        // removed.
        const std::string_view field = lan::without_line_end(line.substr(0, line.find(';')));
        id = field.substr(0, field.find_first_of(" \t"));
        return false;
    });
    return id;
}

}  // namespace ax::wireless

namespace {

using ax::EnumEntry;

// The words are the prefixes under which a radio's settings are stored, so changing one loses
// touch with values already saved.
inline constexpr EnumEntry kTr069RadioTable[] = {
    {"wl0", AX_TR069_RADIO_WL0},
    {"wl1", AX_TR069_RADIO_WL1},
    {nullptr, 0},
};

inline constexpr EnumEntry kInstanceTable[] = {
    {"wlan0", AX_WIFI_INSTANCE_WLAN0},
    {"wlan1", AX_WIFI_INSTANCE_WLAN1},
    {nullptr, 0},
};

// These are the words the beacon type setter stores. The getter below does not read them back; it
// works from the security mode.
inline constexpr EnumEntry kBeaconTypeTable[] = {
    {"none", AX_WIFI_BEACON_TYPE_NONE},
    {"basic", AX_WIFI_BEACON_TYPE_BASIC},
    {"wpa", AX_WIFI_BEACON_TYPE_WPA},
    {"11i", AX_WIFI_BEACON_TYPE_11I},
    {"basic_and_wpa", AX_WIFI_BEACON_TYPE_BASIC_AND_WPA},
    {"basic_and_11i", AX_WIFI_BEACON_TYPE_BASIC_AND_11I},
    {"wpa_11i", AX_WIFI_BEACON_TYPE_WPA_11I},
    {"basic_and_wpa_11i", AX_WIFI_BEACON_TYPE_BASIC_AND_WPA_11I},
    {nullptr, 0},
};

// An index above INT32_MAX would turn negative in the cast and could be taken for another table
// value, so it gives a null prefix instead.
const char *in_table(const EnumEntry *table, uint32_t index) noexcept {
    return index > INT32_MAX ? nullptr : ax::enum_to_string(table, static_cast<int32_t>(index));
}

// The key of TR-069 instance n from its format, in 64 bytes.
struct InstanceKey {
    // The longest key, from "wifi_ap_%d_ssid_reference" with an eleven-character number, takes 35
    // bytes with its terminator.
    char text[64];
    // Used as a temporary, the object lasts until the end of the full expression, so text is valid
    // during the settings call it is passed to and must not be kept beyond it.
    InstanceKey(const char *format, int32_t n) noexcept { std::snprintf(text, sizeof text, format, static_cast<int>(n)); }
};

}  // namespace

// Passes kWifiConfigChanged along with the value, while the setters by instance number further
// down pass nullptr in that place.
int Ax_SetWifiAlias(PXCTX *ctx, uint32_t radio, const char *alias) noexcept {
    return ax::set_setting_with_prefix(ctx, in_table(kTr069RadioTable, radio), "alias", alias,
                                       ax::wireless::kWifiConfigChanged);
}

int Ax_GetWifiAlias(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::get_setting_with_prefix(ctx, in_table(kTr069RadioTable, radio), "alias", buf, size);
}

// Takes its prefix from kInstanceTable, not from the radio table, so the index is an
// AX_WIFI_INSTANCE value.
int Ax_SetWifiInstance(PXCTX *ctx, uint32_t instance, const char *text) noexcept {
    return ax::set_setting_with_prefix(ctx, in_table(kInstanceTable, instance), "instance", text,
                                       ax::wireless::kWifiConfigChanged);
}

int Ax_GetWifiInstance(PXCTX *ctx, uint32_t instance, char *buf, size_t size) noexcept {
    return ax::get_setting_with_prefix(ctx, in_table(kInstanceTable, instance), "instance", buf, size);
}

int Ax_SetWifiBeaconType(PXCTX *ctx, uint32_t radio, int type) noexcept {
    return ax::set_setting_enum_with_prefix(ctx, in_table(kTr069RadioTable, radio), "beacon_type", kBeaconTypeTable,
                                            type, ax::wireless::kWifiConfigChanged);
}

// Derived from the radio's security mode, so a change of that mode shows here without any call to
// the setter. On an error from the mode lookup, *type is not written.
int Ax_GetWifiBeaconType(PXCTX *ctx, uint32_t radio, int *type) noexcept {
    if (type == nullptr) return AX_ERR_NULL_ARG;
    int mode = 0;
    const int rc = Ax_GetWiFiSecurityMode(ctx, radio, &mode);
    if (rc != AX_OK) return rc;
    switch (mode) {
    case AX_WIFI_SECURITY_MODE_WEP: *type = AX_WIFI_BEACON_TYPE_BASIC; break;
    // The personal and enterprise forms of a mode share one beacon type, and the two mixed modes
    // give the combined WPA and 11i type.
    case AX_WIFI_SECURITY_MODE_WPA_PERSONAL:
    case AX_WIFI_SECURITY_MODE_WPA_ENTERPRISE: *type = AX_WIFI_BEACON_TYPE_WPA; break;
    case AX_WIFI_SECURITY_MODE_WPA2_PERSONAL:
    case AX_WIFI_SECURITY_MODE_WPA2_ENTERPRISE: *type = AX_WIFI_BEACON_TYPE_11I; break;
    case AX_WIFI_SECURITY_MODE_WPA_MIXED:
    case AX_WIFI_SECURITY_MODE_WPA_ENTERPRISE_MIXED: *type = AX_WIFI_BEACON_TYPE_WPA_11I; break;
    // Takes in disabled, radius and all the WPA3 modes, as well as any value without a case above.
    default: *type = AX_WIFI_BEACON_TYPE_NONE; break;
    }
    return AX_OK;
}

// The instance number becomes part of the key: n = 1 stores under "wifi_radio_1_alias". The getter
// must build its key from the same format.
int Ax_SetWifiRadioAlias(PXCTX *ctx, int32_t n, const char *alias) noexcept {
    return ax::set_setting(ctx, InstanceKey("wifi_radio_%d_alias", n).text, alias, nullptr);
}

int Ax_GetWifiRadioAlias(PXCTX *ctx, int32_t n, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, InstanceKey("wifi_radio_%d_alias", n).text, buf, size);
}

int Ax_SetWifiSSIDAlias(PXCTX *ctx, int32_t n, const char *alias) noexcept {
    return ax::set_setting(ctx, InstanceKey("wifi_ssid_%d_alias", n).text, alias, nullptr);
}

int Ax_GetWifiSSIDAlias(PXCTX *ctx, int32_t n, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, InstanceKey("wifi_ssid_%d_alias", n).text, buf, size);
}

int Ax_SetWifiAPAlias(PXCTX *ctx, int32_t n, const char *alias) noexcept {
    return ax::set_setting(ctx, InstanceKey("wifi_ap_%d_alias", n).text, alias, nullptr);
}

int Ax_GetWifiAPAlias(PXCTX *ctx, int32_t n, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, InstanceKey("wifi_ap_%d_alias", n).text, buf, size);
}

// Stores the number as given; whether an SSID instance with that number exists is not checked
// here.
int Ax_SetWiFiAPSSIDReference(PXCTX *ctx, int32_t n, int32_t ssid) noexcept {
    return ax::set_setting_int(ctx, InstanceKey("wifi_ap_%d_ssid_reference", n).text, ssid, nullptr);
}

int Ax_GetWiFiAPSSIDReference(PXCTX *ctx, int32_t n, int32_t *ssid) noexcept {
    return ax::get_setting_int(ctx, InstanceKey("wifi_ap_%d_ssid_reference", n).text, ssid);
}

// Call this before the lookup below, which only reads the files. If one of the three is missing or
// too old, all three are regenerated. The station report and the timestamp are shared with
// Ax_PrepareGetWifiAssociatedDevs.
int Ax_PrepareFindFrontendHostname(PXCTX *) noexcept {
    ax::wireless::refresh_reports({{"wlan_report", "/tmp/output_wifi"},
                                   {"eth_report", "/tmp/output_eth"},
                                   {"show_devices", "/tmp/cache_show_devices"}},
                                  ax::wireless::Freshness::timestamp_and_reports);
    return AX_OK;
}

int Ax_FindFrontendHostnameAndID(const char *mac, char name[256], char id[256]) noexcept {
    using namespace ax::wireless;
    // The copy limit for both outputs, terminator included; it must not exceed the 256 bytes the
    // caller provides.
    constexpr std::size_t kOut = kFrontendTextMax + 1;
    if (mac == nullptr || name == nullptr || id == nullptr) return AX_ERR_NULL_ARG;
    // Both outputs are emptied first, so a station that is not found gives AX_OK with empty texts,
    // and callers must test name rather than the return code.
    name[0] = id[0] = '\0';
    std::string report;
    if (ax::read_file("/tmp/output_wifi", report) == AX_OK)
        ax::copy_text(name, kOut, frontend_in_wifi_report(report, mac));
    // The wired report is asked only when the wireless one gave no name. Reusing report is
    // possible because the name was already copied out of it; the views returned by the lookups do
    // not outlive the next read.
    if (name[0] == '\0' && ax::read_file("/tmp/output_eth", report) == AX_OK)
        ax::copy_text(name, kOut, frontend_in_eth_report(report, mac));
    // The id is looked up by name, so without a name there is nothing to search for.
    if (name[0] == '\0') return AX_OK;
    if (ax::read_file("/tmp/cache_show_devices", report) == AX_OK)
        ax::copy_text(id, kOut, frontend_device_id(report, name));
    return AX_OK;
}
