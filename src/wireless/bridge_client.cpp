// wireless/bridge_client.cpp: the upstream network of wireless bridge mode, the networks the radio sees, and
// the state of the connection, as the bridge script reports them.
#include "wireless/bridge_client.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "axmor/wireless/bridge_client.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "wireless/basic.hpp"
#include "wireless/radios.hpp"
#include "wireless/security.hpp"

namespace ax::wireless {

// Serves the bridge client from three sources: wifi_bridge settings hold its configuration, a
// sysevent holds the connection status, and the bridge script supplies the scan and the values of
// the live link. The configuration setters store one key and name kBridgeChanged as the event,
// except the mode setter that passes none. Short script answers go through ask_script and are then
// read as a number or a word. A scan goes through run_tool to read_bridge_networks, which hands
// its lines one by one to the reader below. A connection attempt is only started here, so its
// outcome is not in the return value.
bool read_bridge_network(std::string_view line, AxWiFiBridgeNetwork &network) noexcept {
    // A line starting with ';' has lost its SSID to the run of separators: its first field is the BSSID.
    const std::size_t wanted = line.starts_with(';') ? 4 : 5;
    std::string_view fields[5];
    std::size_t found = 0;
    for_each_word(line, ";", [&](std::string_view field) {
        // Returning false with the last wanted field ends the walk, so text after the band is
        // ignored and found cannot pass the five places of the array.
        fields[found++] = field;
        return found < wanted;
    });
    // Nothing has been written to network yet, so a refused line leaves the record as it was. An
    // empty field in the middle counts as missing: "Home;aa:bb;1;;5GHz" gives four fields where
    // five are wanted.
    if (found < wanted) return false;
    const std::string_view *field = fields;
    // Without an SSID this step is skipped and field still points at the BSSID. The record's ssid
    // is then empty only because read_bridge_networks has zeroed it.
    if (wanted == 5) copy_text(network.ssid, sizeof network.ssid, *field++);
    copy_text(network.bssid, sizeof network.bssid, *field++);
    // The field is a view into the line without a terminator, so it is copied before the number is
    // read. The buffer holds a whole line of kScanLineMax characters, so no field of such a line
    // is cut.
    char number[kScanLineMax + 1];
    copy_text(number, sizeof number, *field++);
    network.third_field = to_int32(number);
    // A word the table does not know is stored as -1 and the line still counts as read; only a
    // missing field makes it malformed.
    network.security = enum_from_string(kSecurityModeTable, *field++);
    network.band = enum_from_string(kScanBandTable, *field);
    return true;
}

int32_t read_bridge_networks(std::string_view output, AxWiFiBridgeNetwork *networks, int32_t room) noexcept {
    if (networks == nullptr || room <= 0) return 0;
    // All room records are cleared, also those beyond kMaxScannedNetworks, so networks must really
    // have room for that many.
    std::memset(networks, 0, sizeof *networks * static_cast<std::size_t>(room));
    int32_t filled = 0;
    while (filled < room && filled < kMaxScannedNetworks && !output.empty()) {
        const std::size_t end = output.find('\n');
        std::string_view line = output.substr(0, end);
        // On a last line without '\n', end is npos: the whole rest is taken off and the loop ends
        // after this line.
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // A blank line has no fields and therefore ends the reading like any malformed one; the
        // lines after it are dropped. The record being tried stays zeroed and is not counted.
        if (!read_bridge_network(line.substr(0, kScanLineMax), networks[filled])) break;
        ++filled;
    }
    return filled;
}

}  // namespace ax::wireless

namespace {

using ax::EnumEntry;
using ax::wireless::kSecurityModeTable;

constexpr const char *kBridgeChanged = "wifi_bridge_config_changed";
constexpr const char *kBridgeScript = "/etc/init.d/service_wifi/wifi_bridge_api.sh";
// Far more than 100 lines of a realistic scan; what a runaway script prints beyond it is dropped.
constexpr std::size_t kScanOutputMax = 64 * 1024;

// These words are both the stored value of the radio setting and the script's band argument.
// Unlike the scan's table this one has no 6 GHz, so the scan and the connection check refuse such
// a band as AX_ERR_INVALID.
constexpr EnumEntry kBridgeBandTable[] = {
    {"2.4GHz", AX_WIFI_BRIDGE_BAND_2_4GHZ},
    {"5GHz", AX_WIFI_BRIDGE_BAND_5GHZ},
    {nullptr, 0},
};

constexpr EnumEntry kConnStatusTable[] = {
    {"idle", AX_WIFI_BRIDGE_CONN_STATUS_IDLE},
    {"connecting", AX_WIFI_BRIDGE_CONN_STATUS_CONNECTING},
    {"success", AX_WIFI_BRIDGE_CONN_STATUS_SUCCESS},
    {"failed", AX_WIFI_BRIDGE_CONN_STATUS_FAILED},
    {"", AX_WIFI_BRIDGE_CONN_STATUS_IDLE},
    {nullptr, 0},
};

// The record crosses the interface with exactly this layout.
static_assert(offsetof(AxWiFiBridgeNetwork, bssid) == 33 && offsetof(AxWiFiBridgeNetwork, passphrase) == 65 &&
              offsetof(AxWiFiBridgeNetwork, band) == 132 && offsetof(AxWiFiBridgeNetwork, third_field) == 136 &&
              offsetof(AxWiFiBridgeNetwork, security) == 140 && sizeof(AxWiFiBridgeNetwork) == 144);

// A text field of a caller's record, read no further than its width even when it lacks its terminator.
template <std::size_t N>
struct FieldText {
    // text is one byte longer than the field, so a field filled to its last byte is kept whole and
    // still gets a terminator.
    explicit FieldText(const char (&field)[N]) noexcept { ax::copy_text(text, sizeof text, {field, strnlen(field, N)}); }
    char text[N + 1];
};

// The words "check_connection" takes from a network: its SSID and pass phrase, and its security and band as
// the tables name them (null for a value outside its table).
struct ConnectionCheck {
    explicit ConnectionCheck(const AxWiFiBridgeNetwork &network) noexcept
        : ssid(network.ssid),
          passphrase(network.passphrase),
          security(ax::enum_to_string(kSecurityModeTable, network.security)),
          band(ax::enum_to_string(kBridgeBandTable, network.band)) {}
    // Must hold before security and band are passed to the script, as either may be a null
    // pointer. A network taken from a scan with an unknown security word carries -1 and fails
    // here.
    bool valid() const noexcept { return security != nullptr && band != nullptr; }

    FieldText<sizeof AxWiFiBridgeNetwork::ssid> ssid;
    FieldText<sizeof AxWiFiBridgeNetwork::passphrase> passphrase;
    const char *security;
    const char *band;
};

// The script's answer to a sub-command without arguments: its first line, 0; 2 it printed nothing; 12 it
// could not be started.
int ask_script(const char *subcommand, char *buf, std::size_t size) noexcept {
    return ax::run_tool_line({kBridgeScript, subcommand}, buf, size);
}

int script_number(const char *subcommand, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    // Room for 15 characters; the longest 32-bit number, "-2147483648", needs 11.
    char line[16];
    const int rc = ask_script(subcommand, line, sizeof line);
    // The caller's value is written only on success; after a failure it keeps what it held.
    if (rc == AX_OK) *out = ax::to_int32(line);
    return rc;
}

// The answer's word through a table, -1 for a word not in it; LineSize bounds what is read of it.
template <std::size_t LineSize>
int script_word(const char *subcommand, const EnumEntry *table, int *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    // LineSize must exceed the longest word of the table: the 17 characters of the longest network
    // mode fit the 64 bytes its getter asks for.
    char line[LineSize];
    const int rc = ask_script(subcommand, line, sizeof line);
    if (rc == AX_OK) *out = ax::enum_from_string(table, line);
    return rc;
}

}  // namespace

int Ax_SetWiFiBridgeSSID(PXCTX *ctx, const char *ssid) noexcept {
    return ax::set_setting(ctx, "wifi_bridge::ssid", ssid, kBridgeChanged);
}

int Ax_GetWiFiBridgeSSID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wifi_bridge::ssid", buf, size);
}

// Answers with the configured SSID without asking the script, so it tells nothing about whether a
// connection stands. The BSSID and device getters of the connection do the same.
int Ax_GetWiFiBridgeConnSSID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return Ax_GetWiFiBridgeSSID(ctx, buf, size);
}

int Ax_SetWiFiBridgeBSSID(PXCTX *ctx, const char *bssid) noexcept {
    return ax::set_setting(ctx, "wifi_bridge::bssid", bssid, kBridgeChanged);
}

int Ax_GetWiFiBridgeBSSID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wifi_bridge::bssid", buf, size);
}

int Ax_GetWiFiBridgeConnBSSID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return Ax_GetWiFiBridgeBSSID(ctx, buf, size);
}

int Ax_SetWiFiBridgePassphrase(PXCTX *ctx, const char *passphrase) noexcept {
    return ax::set_setting(ctx, "wifi_bridge::passphrase", passphrase, kBridgeChanged);
}

int Ax_GetWiFiBridgePassphrase(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wifi_bridge::passphrase", buf, size);
}

int Ax_SetWiFiBridgeUsername(PXCTX *ctx, const char *username) noexcept {
    return ax::set_setting(ctx, "wifi_bridge::username", username, kBridgeChanged);
}

int Ax_GetWiFiBridgeUsername(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wifi_bridge::username", buf, size);
}

int Ax_SetWiFiBridgeSecurityType(PXCTX *ctx, int mode) noexcept {
    return ax::set_setting_enum(ctx, "wifi_bridge::security_mode", kSecurityModeTable, mode, kBridgeChanged);
}

int Ax_GetWiFiBridgeSecurityType(PXCTX *ctx, int *mode) noexcept {
    return ax::get_setting_enum(ctx, "wifi_bridge::security_mode", kSecurityModeTable, mode);
}

int Ax_SetWiFiBridgeDevice(PXCTX *ctx, int band) noexcept {
    return ax::set_setting_enum(ctx, "wifi_bridge::radio", kBridgeBandTable, band, kBridgeChanged);
}

int Ax_GetWiFiBridgeDevice(PXCTX *ctx, int *band) noexcept {
    return ax::get_setting_enum(ctx, "wifi_bridge::radio", kBridgeBandTable, band);
}

int Ax_GetWiFiBridgeConnDevice(PXCTX *ctx, int *band) noexcept { return Ax_GetWiFiBridgeDevice(ctx, band); }

int Ax_SetWiFiBridgeMode(PXCTX *ctx, int mode) noexcept {
    return ax::set_setting_int(ctx, "wifi_bridge::mode", mode, kBridgeChanged);
}

// Writes the same key as Ax_SetWiFiBridgeMode but with a null event, so this change does not
// announce itself through kBridgeChanged.
int Ax_SetWiFiBridgeMode_WO_Event(PXCTX *ctx, int mode) noexcept {
    return ax::set_setting_int(ctx, "wifi_bridge::mode", mode, nullptr);
}

int Ax_GetWiFiBridgeMode(PXCTX *ctx, int32_t *mode) noexcept {
    return ax::get_setting_int(ctx, "wifi_bridge::mode", mode);
}

int Ax_GetWiFiBridgeSupportedSecTypes(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) noexcept {
    const char *prefix = ax::wireless::radio_prefix(radio);
    if (prefix == nullptr || modes == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    char key[64];
    // With the longest radio prefix of 9 characters the key has 13 + 9 + 20 = 42 characters, well
    // within the buffer.
    std::snprintf(key, sizeof key, "wifi_bridge::%s_supported_sec_types", prefix);
    char list[256];
    const int rc = ax::get_setting(ctx, key, list, sizeof list);
    // count works both ways: on entry the room of modes, on return the result of the reading. It
    // is left alone when the setting cannot be read.
    if (rc == AX_OK) *count = ax::wireless::security_modes_of(list, modes, *count);
    return rc;
}

int Ax_GetWiFiBridgeConnStatus(PXCTX *ctx, int *state) noexcept {
    return ax::get_sysevent_enum(ctx, "wifi_bridge_conn_status", kConnStatusTable, state);
}

int Ax_GetWiFiBridgeWirelessNetworks(PXCTX *, int band, AxWiFiBridgeNetwork *networks, int32_t *count) noexcept {
    if (networks == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    const char *band_text = ax::enum_to_string(kBridgeBandTable, band);
    // A room of 0 is accepted: the script still runs and the count comes back as 0.
    if (band_text == nullptr || *count < 0) return AX_ERR_INVALID;
    ax::ToolResult scan;
    // Any failure of the run becomes AX_ERR_READ and leaves networks and count untouched, while a
    // run that prints nothing succeeds with a count of 0.
    if (ax::run_tool({kBridgeScript, "get_wireless_networks", band_text}, scan, ax::Stderr::discard,
                     kScanOutputMax) != AX_OK)
        return AX_ERR_READ;
    *count = ax::wireless::read_bridge_networks(scan.output, networks, *count);
    return AX_OK;
}

int Ax_InitWiFiBridgeConnection(PXCTX *, const AxWiFiBridgeNetwork *network) noexcept {
    if (network == nullptr) return AX_ERR_NULL_ARG;
    // check owns the terminated copies whose pointers go into the command below, so it has to
    // outlive that call.
    const ConnectionCheck check(*network);
    if (!check.valid()) return AX_ERR_INVALID;
    // The script takes these words by position: SSID, security, band, pass phrase. AX_OK says only
    // that it was started.
    if (ax::spawn_detached({kBridgeScript, "check_connection", check.ssid.text, check.security, check.band,
                            check.passphrase.text}) == AX_OK)
        return AX_OK;
    // The detached start looks for the script before it makes a process: a script that is not there (or
    // cannot run) is told apart from a system that cannot start one.
    if (ax::tool_available(kBridgeScript))
        ax::log(ax::Channel::access, "[Ax_InitWiFiBridgeConnection] Failed to fork.\n");
    else
        ax::log(ax::Channel::access, "[Ax_InitWiFiBridgeConnection] execv returned an error %s...\n",
                std::strerror(ax::file_exists(kBridgeScript) ? EACCES : ENOENT));
    // Both causes return the same code; only the log tells them apart.
    return AX_ERR_SYSTEM;
}

int Ax_GetWiFiBridgeConnSignalStrength(PXCTX *, int32_t *strength) noexcept {
    return script_number("get_conn_signal_strength", strength);
}

int Ax_GetWiFiBridgeConnChannel(PXCTX *, int32_t *channel) noexcept {
    return script_number("get_conn_channel", channel);
}

int Ax_GetWiFiBridgeConnChannelWidth(PXCTX *, int *width) noexcept {
    return script_word<32>("get_conn_channel_width", ax::wireless::kChannelWidthTable, width);
}

int Ax_GetWiFiBridgeConnNetworkMode(PXCTX *, int *mode) noexcept {
    return script_word<64>("get_conn_network_mode", ax::wireless::kNetworkModeTable, mode);
}

int Ax_GetWiFiBridgeIsConnected(PXCTX *, bool *connected) noexcept {
    if (connected == nullptr) return AX_ERR_NULL_ARG;
    char line[16];
    const int rc = ask_script("is_connected", line, sizeof line);
    // An answer that does not begin with "yes" means not connected. When the script gives no
    // answer, connected is not written and the code is returned instead, so the two cases stay
    // distinct.
    if (rc == AX_OK) *connected = std::string_view(line).starts_with("yes");
    return rc;
}
