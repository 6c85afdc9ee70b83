// lan/qos.cpp: quality of service on the WAN link: its speeds and switches, prioritized switch ports, devices
// and applications.
#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "axmor/lan/qos.h"
#include "core/instances.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "lan/qos.hpp"
#include "wireless/radios.hpp"

namespace {

using ax::EnumEntry;
using ax::FieldName;
using ax::wireless::kWifiConfigChanged;
using ax::lan::kQoSApplications;
using ax::lan::kQoSDevices;
using ax::lan::kQoSPortRanges;

// Reads and writes quality-of-service settings in three ways. Plain switches, speeds and port
// priorities are single settings, while devices and applications are numbered records reached
// through list descriptors. Each application also holds numbered port ranges, whose class,
// protocol and ports share the index k. Small helpers turn numbers into stored text and back, and
// word tables translate priorities, types and protocols. Setters of single settings also name the
// event to raise, and that event depends on which part of the system uses the setting.
constexpr const char *kQoSRestart = "qos-restart";

// The stored words begin with a literal dollar sign. The null row ends the table, so new words go
// above it.
constexpr EnumEntry kPriorityTable[] = {
    {"$NORMAL", AX_QOS_PRIORITY_NORMAL},
    {"$LOW", AX_QOS_PRIORITY_LOW},
    {"$MEDIUM", AX_QOS_PRIORITY_MEDIUM},
    {"$HIGH", AX_QOS_PRIORITY_HIGH},
    {nullptr, 0},
};

constexpr EnumEntry kTypeTable[] = {
    {"voice", AX_QOS_TYPE_VOICE},
    {"video", AX_QOS_TYPE_VIDEO},
    {"bk", AX_QOS_TYPE_BK},
    {"be", AX_QOS_TYPE_BE},
    {nullptr, 0},
};

constexpr EnumEntry kProtocolTable[] = {
    {"udp", AX_QOS_PROTOCOL_UDP},
    {"tcp", AX_QOS_PROTOCOL_TCP},
    {"both", AX_QOS_PROTOCOL_BOTH},
    {nullptr, 0},
};

constexpr std::size_t kSpeedTextSize = 32;      // read back into 32 bytes: a longer text would not round-trip
constexpr std::size_t kPortKeySize = 32;        // "QoSEthernetPort_" and any port number
constexpr std::size_t kPriorityWordSize = 32;   // a switch port's priority, as read
constexpr std::size_t kSwitchWordSize = 16;     // the wireless switches' 'enabled' or 'disabled', as read
constexpr std::size_t kPortRangeTextSize = 64;  // "first last", as read
constexpr const char *kBlanks = " \t";

// Table values reach the client as unsigned numbers: -1 for a word outside the table arrives with all bits set.
int32_t *as_signed(uint32_t *out) noexcept { return reinterpret_cast<int32_t *>(out); }

// On when the stored integer is greater than 0; off also when it cannot be read.
int get_switch(PXCTX *ctx, const char *key, bool *on) noexcept {
    // Checked before the next line writes through the pointer.
    if (on == nullptr) return AX_ERR_NULL_ARG;
    *on = false;
    // The output is already false here, so a failed read leaves the switch off while its status
    // still reaches the caller.
    return ax::get_setting_positive(ctx, key, on);
}

// A decimal fraction, any sign: "nan" and "inf" are none.
int set_speed(PXCTX *ctx, const char *key, double speed) noexcept {
    // printf would write these as words, which are not decimal fractions, so they are refused
    // before any formatting.
    if (!std::isfinite(speed)) return AX_ERR_INVALID;
    // Zero keeps this short text instead of "0.000000". Negative zero compares equal to 0.0 and is
    // stored as "0" too.
    char text[kSpeedTextSize] = "0";
    if (speed != 0.0) {
        // "%f" writes six decimals, so 12.5 becomes "12.500000".
        const int len = std::snprintf(text, sizeof text, "%f", speed);
        // snprintf returns the length it wanted, so a result of 32 or more means the text was cut.
        // A positive speed with 24 digits before the point needs 24 + 1 + 6 = 31 characters and
        // fits; one with 25 is refused instead of being stored shortened.
        if (len < 0 || static_cast<std::size_t>(len) >= sizeof text) return AX_ERR_INVALID;
    }
    return ax::set_setting(ctx, key, text, kQoSRestart);
}

// Ports are numbered from 0; a negative one names no port.
bool make_port_key(char (&key)[kPortKeySize], int32_t port) noexcept {
    // The longest key is 16 characters of prefix plus 10 digits, well within 32 bytes. The sign
    // test comes first, so a negative port leaves the key buffer unset and callers must check the
    // result before using it.
    return port >= 0 && std::snprintf(key, sizeof key, "QoSEthernetPort_%d", port) > 0;
}

// "first last", or one port for both; text without a number leaves both as they were.
void read_port_range(const char *text, int32_t &first, int32_t &last) noexcept {
    // Skips leading blanks, so that the test below sees either a word or the end of the text.
    const char *word = text + std::strspn(text, kBlanks);
    // Empty or blank text ends here, before either port is written.
    if (*word == '\0') return;
    first = ax::to_int32(word);
    // Steps over the first word and then over the blanks behind it. With "3000 3010" this stops at
    // "3010"; with "80" or "80 " it stops at the end of the text.
    const char *second = word + std::strcspn(word, kBlanks);
    second += std::strspn(second, kBlanks);
    // A lone port stands for both ends, so "80" reads as 80 and 80. This matches how
    // Ax_SetQoSApplicationPortRange stores equal ports.
    last = *second == '\0' ? first : ax::to_int32(second);
}

}  // namespace

int Ax_GetQoSIsEnabled(PXCTX *ctx, bool *enabled) noexcept { return get_switch(ctx, "qos_enable", enabled); }

int Ax_SetQoSIsEnabled(PXCTX *ctx, uint32_t enabled) noexcept {
    return ax::set_setting_int_unsigned(ctx, "qos_enable", enabled, kQoSRestart);
}

int Ax_GetQoSAutoPrioritizingEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return get_switch(ctx, "qos_auto_prioritize_enable", enabled);
}

// The event depends on the value: any nonzero number asks for a start and 0 for a stop, instead of
// the general restart.
int Ax_SetQoSAutoPrioritizingEnabled(PXCTX *ctx, uint32_t enabled) noexcept {
    return ax::set_setting_int_unsigned(ctx, "qos_auto_prioritize_enable", enabled,
                                        enabled != 0 ? "qos_auto_prioritize-start" : "qos_auto_prioritize-stop");
}

int Ax_GetQoSAutoPrioritizeTimestamp(PXCTX *ctx, int32_t *timestamp) noexcept {
    // The pointer must be valid before the default is written through it.
    if (timestamp == nullptr) return AX_ERR_NULL_ARG;
    *timestamp = 0;  // what a failed read leaves
    return ax::get_setting_int(ctx, "qos_auto_prioritize_timestamp", timestamp);
}

// Passes no event name, unlike the other setters of single settings here.
int Ax_SetQoSAutoPrioritizeTimestamp(PXCTX *ctx, int32_t timestamp) noexcept {
    return ax::set_setting_int(ctx, "qos_auto_prioritize_timestamp", timestamp, nullptr);
}

int Ax_GetQoSWanDownloadSpeed(PXCTX *ctx, double *speed) noexcept {
    return ax::get_setting_float(ctx, "wan_download_speed", speed);
}

// Returns AX_ERR_INVALID, with nothing stored, for a speed that set_speed cannot write as text.
int Ax_SetQoSWanDownloadSpeed(PXCTX *ctx, double speed) noexcept {
    return set_speed(ctx, "wan_download_speed", speed);
}

int Ax_GetQoSWanUploadSpeed(PXCTX *ctx, double *speed) noexcept {
    return ax::get_setting_float(ctx, "wan_upload_speed", speed);
}

int Ax_SetQoSWanUploadSpeed(PXCTX *ctx, double speed) noexcept { return set_speed(ctx, "wan_upload_speed", speed); }

int Ax_GetQoSWanUploadSpeedUnit(PXCTX *ctx, int32_t *unit) noexcept {
    return ax::get_setting_int(ctx, "wan_upload_speed_unit", unit);
}

// Only 1 and 2 are accepted, and the check comes before the write, so a refused unit changes
// nothing and raises no event. The getter returns the stored number without this check.
int Ax_SetQoSWanUploadSpeedUnit(PXCTX *ctx, int32_t unit) noexcept {
    if (unit != 1 && unit != 2) return AX_ERR_INVALID;
    return ax::set_setting_int(ctx, "wan_upload_speed_unit", unit, kQoSRestart);
}

int Ax_GetQoSSwitchPortPriority(PXCTX *ctx, int32_t port, uint32_t *priority) noexcept {
    if (priority == nullptr) return AX_ERR_NULL_ARG;
    char key[kPortKeySize];
    // A negative port is refused before any setting is read.
    if (!make_port_key(key, port)) return AX_ERR_RANGE;
    char word[kPriorityWordSize];
    // On failure the caller's priority is left as it was.
    if (int status = ax::get_setting(ctx, key, word, sizeof word)) return status;
    // A setting that is present but empty counts as normal priority. Only a nonempty word goes to
    // the table.
    const int32_t value = word[0] == '\0' ? AX_QOS_PRIORITY_NORMAL : ax::enum_from_string(kPriorityTable, word);
    *priority = static_cast<uint32_t>(value);
    return AX_OK;
}

// The word written comes from the same table that the getter searches, so a stored priority reads
// back as the same value.
int Ax_SetQoSSwitchPortPriority(PXCTX *ctx, int32_t port, int priority) noexcept {
    char key[kPortKeySize];
    if (!make_port_key(key, port)) return AX_ERR_RANGE;
    return ax::set_setting_enum(ctx, key, kPriorityTable, priority, kQoSRestart);
}

int Ax_GetQoSWirelessAckEnabled(PXCTX *ctx, bool *enabled) noexcept {
    // This getter writes its output on failure too, so the pointer is checked first.
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    char text[kSwitchWordSize];
    // The status is tested before the text is compared, so the buffer is not examined after a
    // failed read. Acknowledgements then count as on, and the error is still returned. Only the
    // exact word "enabled" turns them off; any other text leaves them on.
    const int status = ax::get_setting(ctx, "wl_no_acknowledgement", text, sizeof text);
    *enabled = status != AX_OK || std::strcmp(text, "enabled") != 0;
    return status;
}

// The setting names the opposite mode: acknowledgements on means "no acknowledgement" disabled.
int Ax_SetQoSWirelessAckEnabled(PXCTX *ctx, bool enabled) noexcept {
    // The wireless settings raise the wireless change event and not the QoS restart.
    return ax::set_setting(ctx, "wl_no_acknowledgement", enabled ? "disabled" : "enabled", kWifiConfigChanged);
}

int Ax_GetQoSWMMEnabled(PXCTX *ctx, bool *enabled) noexcept {
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    char text[kSwitchWordSize];
    // Enabled is the default here as well: a failed read or any word but "disabled" gives true.
    // Case does not matter in this comparison, so "Disabled" also reads as off.
    const int status = ax::get_setting(ctx, "wl_wmm_support", text, sizeof text);
    *enabled = status != AX_OK || strcasecmp(text, "disabled") != 0;
    return status;
}

int Ax_SetQoSWMMEnabled(PXCTX *ctx, bool enabled) noexcept {
    // Not inverted, unlike the acknowledgement setting: true is stored as "enabled".
    return ax::set_setting(ctx, "wl_wmm_support", enabled ? "enabled" : "disabled", kWifiConfigChanged);
}

int Ax_GetQoSDeviceCount(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_instance_count(ctx, kQoSDevices, count);
}

// Devices and applications are separate lists with separate counts.
int Ax_SetQoSDeviceCount(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kQoSDevices, count);
}

int Ax_GetQoSDeviceName(PXCTX *ctx, uint32_t dev, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kQoSDevices, dev, "name", buf, size);
}

int Ax_SetQoSDeviceName(PXCTX *ctx, uint32_t dev, const char *name) noexcept {
    return ax::set_instance_text(ctx, kQoSDevices, dev, "name", name);
}

int Ax_GetQoSDeviceMacAddress(PXCTX *ctx, uint32_t dev, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kQoSDevices, dev, "mac", buf, size);
}

int Ax_SetQoSDeviceMacAddress(PXCTX *ctx, uint32_t dev, const char *mac) noexcept {
    return ax::set_instance_text(ctx, kQoSDevices, dev, "mac", mac);
}

int Ax_GetQoSDeviceType(PXCTX *ctx, uint32_t dev, uint32_t *type) noexcept {
    // as_signed changes only the pointer type, so the accessor writes straight into the caller's
    // variable. A null pointer stays null and is passed on.
    return ax::get_instance_enum(ctx, kQoSDevices, dev, "type", kTypeTable, as_signed(type));
}

int Ax_SetQoSDeviceType(PXCTX *ctx, uint32_t dev, int type) noexcept {
    return ax::set_instance_enum(ctx, kQoSDevices, dev, "type", kTypeTable, type);
}

int Ax_GetQoSDeviceClass(PXCTX *ctx, uint32_t dev, uint32_t *priority) noexcept {
    // The device class uses the same priority words as the switch ports.
    return ax::get_instance_enum(ctx, kQoSDevices, dev, "class", kPriorityTable, as_signed(priority));
}

int Ax_SetQoSDeviceClass(PXCTX *ctx, uint32_t dev, int priority) noexcept {
    return ax::set_instance_enum(ctx, kQoSDevices, dev, "class", kPriorityTable, priority);
}

int Ax_GetQoSDeviceAutoAssigned(PXCTX *ctx, uint32_t dev, bool *assigned) noexcept {
    return ax::get_instance_bool(ctx, kQoSDevices, dev, "auto_assigned", assigned);
}

// Takes an integer and passes it on unchanged, while the getter reports a bool.
int Ax_SetQoSDeviceAutoAssigned(PXCTX *ctx, uint32_t dev, int32_t assigned) noexcept {
    return ax::set_instance_int(ctx, kQoSDevices, dev, "auto_assigned", assigned);
}

int Ax_GetQoSApplicationCount(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_instance_count(ctx, kQoSApplications, count);
}

int Ax_SetQoSApplicationCount(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kQoSApplications, count);
}

int Ax_GetQoSApplicationName(PXCTX *ctx, uint32_t app, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kQoSApplications, app, "name", buf, size);
}

int Ax_SetQoSApplicationName(PXCTX *ctx, uint32_t app, const char *name) noexcept {
    return ax::set_instance_text(ctx, kQoSApplications, app, "name", name);
}

int Ax_GetQoSApplicationType(PXCTX *ctx, uint32_t app, uint32_t *type) noexcept {
    return ax::get_instance_enum(ctx, kQoSApplications, app, "type", kTypeTable, as_signed(type));
}

int Ax_SetQoSApplicationType(PXCTX *ctx, uint32_t app, int type) noexcept {
    return ax::set_instance_enum(ctx, kQoSApplications, app, "type", kTypeTable, type);
}

int Ax_GetQoSAppAutoAssigned(PXCTX *ctx, uint32_t app, bool *assigned) noexcept {
    return ax::get_instance_bool(ctx, kQoSApplications, app, "auto_assigned", assigned);
}

int Ax_SetQoSAppAutoAssigned(PXCTX *ctx, uint32_t app, int32_t assigned) noexcept {
    return ax::set_instance_int(ctx, kQoSApplications, app, "auto_assigned", assigned);
}

int Ax_GetQoSPortRangeCount(PXCTX *ctx, uint32_t app, uint32_t *count) noexcept {
    // The nested count is an ordinary integer field of the application record, so it is read as
    // one. The name comes from kQoSPortRanges, which keeps reader and writer on the same field.
    return ax::get_instance_int(ctx, kQoSApplications, app, kQoSPortRanges.count_field, as_signed(count));
}

int Ax_SetQoSPortRangeCount(PXCTX *ctx, uint32_t app, uint32_t count) noexcept {
    // Goes through the nested-list accessor and not a plain integer write, so the descriptor of
    // the port ranges is at hand along with the new count.
    return ax::set_nested_count(ctx, kQoSApplications, app, kQoSPortRanges, count);
}

int Ax_GetQoSApplicationClass(PXCTX *ctx, uint32_t app, int32_t k, uint32_t *priority) noexcept {
    // The field name is built from a prefix and k, which picks one of the application's port
    // ranges. Here k is not compared with the stored count.
    return ax::get_instance_enum(ctx, kQoSApplications, app, {"class_", k}, kPriorityTable, as_signed(priority));
}

int Ax_SetQoSApplicationClass(PXCTX *ctx, uint32_t app, int32_t k, int priority) noexcept {
    return ax::set_instance_enum(ctx, kQoSApplications, app, {"class_", k}, kPriorityTable, priority);
}

int Ax_GetQoSApplicationProtocol(PXCTX *ctx, uint32_t app, int32_t k, uint32_t *protocol) noexcept {
    // The same k must be used for the class, the protocol and the port range that belong together.
    return ax::get_instance_enum(ctx, kQoSApplications, app, {"protocol_", k}, kProtocolTable, as_signed(protocol));
}

int Ax_SetQoSApplicationProtocol(PXCTX *ctx, uint32_t app, int32_t k, int protocol) noexcept {
    return ax::set_instance_enum(ctx, kQoSApplications, app, {"protocol_", k}, kProtocolTable, protocol);
}

int Ax_GetQoSApplicationPortRange(PXCTX *ctx, uint32_t app, int32_t k, int32_t *first, int32_t *last) noexcept {
    // Both outputs are needed, because read_port_range takes them by reference.
    if (first == nullptr || last == nullptr) return AX_ERR_NULL_ARG;
    char text[kPortRangeTextSize];
    if (int status = ax::get_instance_text(ctx, kQoSApplications, app, {"port_range_", k}, text, sizeof text))
        return status;
    // Blank text still returns AX_OK but leaves both ports unchanged, so a caller that must notice
    // this should set them beforehand.
    read_port_range(text, *first, *last);
    return AX_OK;
}

int Ax_SetQoSApplicationPortRange(PXCTX *ctx, uint32_t app, int32_t k, int32_t first, int32_t last) noexcept {
    char text[kPortRangeTextSize];
    // Equal ends are stored as one number: 80 and 80 become "80", while 3000 and 3010 become "3000
    // 3010". Even two of the longest integers take 23 characters, so the 64-byte buffer is ample.
    if (first == last)
        std::snprintf(text, sizeof text, "%d", first);
    else
        std::snprintf(text, sizeof text, "%d %d", first, last);
    return ax::set_instance_text(ctx, kQoSApplications, app, {"port_range_", k}, text);
}
