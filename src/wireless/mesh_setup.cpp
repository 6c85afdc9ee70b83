// wireless/mesh_setup.cpp: what the management programs and the smart-connect and Bluetooth setup services
// exchange while a new node or client is set up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "axmor/wireless/mesh_setup.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/typed.hpp"
#include "wireless/security.hpp"

namespace ax::wireless {
namespace {

// Carries setup data between management programs and setup services, as stored settings for what
// must be kept and as events for progress and triggers. Names that depend on a band, PIN or device
// identifier are built in fixed buffers and checked before use. Where a call prepares data for a
// service, it writes the data first and posts the start trigger last, so the service finds it in
// place. A failure midway returns at once and leaves the earlier writes standing. The many status
// calls at the end are plain pairs, a reader and a writer over one event name.
constexpr EnumEntry kSetupBandTable[] = {
    {"24GHz", AX_SMART_CONNECT_BAND_24GHZ},
    {"5GHz", AX_SMART_CONNECT_BAND_5GHZ},
    {"6GHz", AX_SMART_CONNECT_BAND_6GHZ},
    {nullptr, 0},
};

constexpr const char *kSmartConnect = "smart_connect";
// Goes with the write of each band's SSID, passphrase and security mode. The name carries no band,
// so a listener has to look at the settings to learn which band changed.
constexpr const char *kCredentialsChanged = "smart_connect::WiFi_Changed";
// One slot shared by both roles: Ax_SetSmartConnectServer and Ax_StartSmartConnectClient both
// store the PIN here, and the later call replaces the earlier one's.
constexpr const char *kClientPin = "smart_connect::client_pin";
constexpr const char *kSetupAp = "smart_connect::setup_ap";
constexpr const char *kSetupMode = "smart_connect::setup_mode";
// Ax_StartSmartConnectClient goes ahead only while this reads "READY";
// Ax_SetSmartConnectSetupRestart sets it to "AUTH".
constexpr const char *kSetupStatus = "smart_connect::setup_status";
constexpr const char *kClientStart = "smartconnect_client-start";
constexpr const char *kConnectClient = "smart_connect::connect_client";
constexpr const char *kConfigureSelf = "/usr/sbin/pub_configure_self";

// Names made from a PIN or a device identifier; one that does not fit is refused, never cut.
constexpr std::size_t kIdentifierKeySize = 64;
// Larger than the other names' buffer, yet it does not set the limit for a PIN: "CONFIG-ME_"
// leaves room for 69 characters, while "smart_connect::uuid_" in 64 bytes leaves 43, and
// Ax_SetSmartConnectServer needs both names.
constexpr std::size_t kConfigMeKeySize = 80;
// A self-configuration request fills at most this buffer, terminator included.
constexpr std::size_t kRequestSize = 60;
// The longest name built here, "smart_connect::24GHz_security_mode", has 34 characters, so the
// bands and names in use fit with room to spare.
constexpr std::size_t kBandKeySize = 64;
constexpr std::size_t kSetupStatusSize = 32;
constexpr std::size_t kReadyStatusSize = 64;

// pattern, one "%s", filled with id; false when id is null or the name does not fit.
template <std::size_t N>
bool identifier_key(char (&key)[N], const char *pattern, const char *id) noexcept {
    if (id == nullptr) return false;
    const int length = std::snprintf(key, N, pattern, id);
    // snprintf returns the length the whole text would have had, so a result of N or more means it
    // was cut. With N of 64, 63 characters pass and 64 do not, as the terminator needs the last
    // byte.
    return length >= 0 && static_cast<std::size_t>(length) < N;
}

// "smart_connect::<band>_<name>"; false for a band outside the table.
bool band_key(char (&key)[kBandKeySize], int band, const char *name) noexcept {
    // The band number becomes the text used in the key, so AX_SMART_CONNECT_BAND_5GHZ with "ssid"
    // gives "smart_connect::5GHz_ssid". Changing a text in the table would move that band's stored
    // credentials to other keys.
    const char *text = enum_to_string(kSetupBandTable, band);
    if (text == nullptr) return false;
    const int length = std::snprintf(key, sizeof key, "%s::%s_%s", kSmartConnect, text, name);
    return length > 0 && static_cast<std::size_t>(length) < sizeof key;
}

// An unknown band gives AX_ERR_INVALID before the store is touched; otherwise the status is that
// of the store.
int get_band_text(PXCTX *ctx, int band, const char *name, char *buf, std::size_t size) noexcept {
    char key[kBandKeySize];
    if (!band_key(key, band, name)) return AX_ERR_INVALID;
    return get_setting(ctx, key, buf, size);
}

// Each value is stored on its own with its own event, so a new SSID and a new passphrase reach a
// listener as two changes.
int set_band_text(PXCTX *ctx, int band, const char *name, const char *value) noexcept {
    char key[kBandKeySize];
    if (!band_key(key, band, name)) return AX_ERR_INVALID;
    return set_setting(ctx, key, value, kCredentialsChanged);
}

// Posts the caller's text; a null text is refused rather than posted as a bare trigger.
int post_text(PXCTX *ctx, const char *name, const char *value) noexcept {
    return value != nullptr ? set_sysevent(ctx, name, value) : AX_ERR_NULL_ARG;
}

// A null uuid is tested first because identifier_key answers false both for null and for a name
// too long, and the two must give different errors. "smart_connect::status_" leaves 41 characters
// for the identifier, "smart_connect::error_" 42.
int read_device_event(PXCTX *ctx, const char *pattern, const char *uuid, char *buf, std::size_t size) noexcept {
    if (uuid == nullptr) return AX_ERR_NULL_ARG;
    char name[kIdentifierKeySize];
    if (!identifier_key(name, pattern, uuid)) return AX_ERR_INVALID;
    return get_sysevent(ctx, name, buf, size);
}

// Hands a waiting self-configuration request of the device to its program and clears it. 0 also when there
// is none or the program cannot be run; 11 for a request that does not fit its buffer, left as it is.
int configure_self(PXCTX *ctx, const char *config_me) noexcept {
    char request[kRequestSize + 1] = {};  // the byte beyond tells a request too long for its buffer
    // An event that cannot be read counts as no request, so a PIN for which none was ever posted
    // does not stop the server from starting.
    if (get_sysevent(ctx, config_me, request, sizeof request) != AX_OK || request[0] == '\0') return AX_OK;
    // At most 59 characters pass. A request of 60 or more still fills the 61-byte buffer to at
    // least 60 characters, so it is refused instead of being handed on cut.
    if (std::strlen(request) >= kRequestSize) return AX_ERR_INVALID;
    ToolResult result;  // its output goes unread; unlike the silent runner, this one tells a program not started
    if (run_tool({kConfigureSelf, request}, result, Stderr::discard, 0) != AX_OK)
        log(Channel::access, "Failed to run %s", kConfigureSelf);
    // The empty text is what the test above takes for no request, so a second call does not run
    // the program again. This is reached after a failed start too: the request is then dropped,
    // not kept for another try.
    set_sysevent(ctx, config_me, "");
    return AX_OK;
}

// Publishes the device under its PIN, resets its status and error, and only then posts the two
// triggers, so that a service woken by them finds the names filled. Posts made before a failure
// are not undone.
int post_server_start(PXCTX *ctx, const char *pin_uuid, const char *uuid, const char *status_name,
                      const char *error_name) noexcept {
    // Without a uuid the PIN's entry is posted with no value, and status_name and error_name are
    // not used: the caller leaves them empty in that case.
    if (uuid != nullptr) {
        // The chain stops at the first failed post. Clearing the error here keeps one from an
        // earlier setup of the same device from being read as belonging to this one.
        if (set_sysevent(ctx, pin_uuid, uuid) != AX_OK || set_sysevent(ctx, status_name, "setup_ready") != AX_OK ||
            set_sysevent(ctx, error_name, nullptr) != AX_OK)
            return AX_ERR_EVENT;
    } else if (set_sysevent(ctx, pin_uuid, nullptr) != AX_OK) {
        return AX_ERR_EVENT;
    }
    // The ready event goes out only if the run event was accepted.
    if (set_sysevent(ctx, "wifi_smart_connect_setup-run", nullptr) != AX_OK ||
        set_sysevent(ctx, "smart_connect::wifi_setupap_ready", nullptr) != AX_OK)
        return AX_ERR_EVENT;
    return AX_OK;
}

}  // namespace
}  // namespace ax::wireless

using ax::wireless::band_key;
using ax::wireless::configure_self;
using ax::wireless::get_band_text;
using ax::wireless::identifier_key;
using ax::wireless::kBandKeySize;
using ax::wireless::kClientPin;
using ax::wireless::kClientStart;
using ax::wireless::kConfigMeKeySize;
using ax::wireless::kConnectClient;
using ax::wireless::kCredentialsChanged;
using ax::wireless::kIdentifierKeySize;
using ax::wireless::kReadyStatusSize;
using ax::wireless::kSecurityModeTable;
using ax::wireless::kSetupAp;
using ax::wireless::kSetupMode;
using ax::wireless::kSetupStatus;
using ax::wireless::kSetupStatusSize;
using ax::wireless::post_server_start;
using ax::wireless::post_text;
using ax::wireless::read_device_event;
using ax::wireless::set_band_text;

int Ax_SetSmartConnectWiFiSSID(PXCTX *ctx, int band, const char *ssid) noexcept {
    return set_band_text(ctx, band, "ssid", ssid);
}

int Ax_GetSmartConnectWiFiSSID(PXCTX *ctx, int band, char *buf, size_t size) noexcept {
    return get_band_text(ctx, band, "ssid", buf, size);
}

int Ax_SetSmartConnectWiFiPassphrase(PXCTX *ctx, int band, const char *passphrase) noexcept {
    return set_band_text(ctx, band, "passphrase", passphrase);
}

int Ax_GetSmartConnectWiFiPassphrase(PXCTX *ctx, int band, char *buf, size_t size) noexcept {
    return get_band_text(ctx, band, "passphrase", buf, size);
}

// Builds the key itself instead of using set_band_text, because the mode is a number that has to
// be translated through kSecurityModeTable before it is stored.
int Ax_SetSmartConnectWiFiSecurityMode(PXCTX *ctx, int band, int mode) noexcept {
    char key[kBandKeySize];
    if (!band_key(key, band, "security_mode")) return AX_ERR_INVALID;
    return ax::set_setting_enum(ctx, key, kSecurityModeTable, mode, kCredentialsChanged);
}

int Ax_GetSmartConnectWiFiSecurityMode(PXCTX *ctx, int band, int *mode) noexcept {
    char key[kBandKeySize];
    if (!band_key(key, band, "security_mode")) return AX_ERR_INVALID;
    return ax::get_setting_enum(ctx, key, kSecurityModeTable, mode);
}

// Passes no event, unlike the setters by band: the configured SSID and passphrase are only
// recorded, and a program that needs them has to read them.
int Ax_SetSmartConnectConfiguredSSID(PXCTX *ctx, const char *ssid) noexcept {
    return ax::set_setting(ctx, "smart_connect::configured_vap_ssid", ssid, nullptr);
}

int Ax_GetSmartConnectConfiguredSSID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "smart_connect::configured_vap_ssid", buf, size);
}

int Ax_SetSmartConnectConfiguredPassphrase(PXCTX *ctx, const char *passphrase) noexcept {
    return ax::set_setting(ctx, "smart_connect::configured_vap_passphrase", passphrase, nullptr);
}

int Ax_GetSmartConnectConfiguredPassphrase(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "smart_connect::configured_vap_passphrase", buf, size);
}

int Ax_SetSmartConnectAuthLogin(PXCTX *ctx, const char *login) noexcept {
    return ax::set_setting(ctx, "smart_connect::auth_login", login, nullptr);
}

int Ax_GetSmartConnectAuthLogin(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "smart_connect::auth_login", buf, size);
}

int Ax_SetSmartConnectAuthPass(PXCTX *ctx, const char *password) noexcept {
    // "pass" alone is no word the log's secret test knows.
    return ax::set_setting(ctx, "smart_connect::auth_pass", password, nullptr, ax::Logged::key_only);
}

int Ax_GetSmartConnectAuthPass(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "smart_connect::auth_pass", buf, size);
}

// Returns the PIN stored last, whether by the server or by the client side.
int Ax_GetSmartConnectPIN(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, kClientPin, buf, size);
}

// Reads "smart_connect::setup_vap_ssid", a different key from kSetupAp, so it does not return the
// name given to Ax_SetSmartConnectClient or Ax_StartSmartConnectClient.
int Ax_GetSetupAP(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "smart_connect::setup_vap_ssid", buf, size);
}

int Ax_GetSmartMode(PXCTX *ctx, int32_t *mode) noexcept {
    return ax::get_setting_int(ctx, "smart_mode::mode", mode);
}

int Ax_GetSmartModeLimit(PXCTX *ctx, int32_t *limit) noexcept {
    return ax::get_setting_int(ctx, "smart_mode::ML", limit);
}

// Accepts only 1 and 2, and the two are not alike: 1 is just stored, while 2 is stored and
// followed by four events that make services take up the new role.
int Ax_SetSmartMode(PXCTX *ctx, int mode) noexcept {
    if (mode != 1 && mode != 2) return AX_ERR_INVALID;
    if (mode == 1) return ax::set_setting_int(ctx, "smart_mode::mode", 1, nullptr);
    int32_t bridge = 0;  // unreadable: no bridge
    ax::get_setting_int(ctx, "bridge_mode", &bridge);
    // Stored before the events, so that a service restarted by them reads 2 and not the old mode.
    // If the write fails, no event is posted.
    if (int status = ax::set_setting_int(ctx, "smart_mode::mode", 2, nullptr)) return status;
    ax::set_sysevent(ctx, "node-mode-restart", nullptr);
    // Restarts whichever of the two matches the current setup: bridge_mode 0 gives "lan-restart",
    // any other number "bridge-restart". The results of these posts are ignored, so success means
    // that the mode was stored.
    ax::set_sysevent(ctx, bridge != 0 ? "bridge-restart" : "lan-restart", nullptr);
    ax::set_sysevent(ctx, "btsetup-update", nullptr);
    ax::set_sysevent(ctx, "self_setup-start", nullptr);
    return AX_OK;
}

// An empty status counts as ready, as does "READY"; any other word gives false. *ready is left
// alone when the status cannot be read.
int Ax_IsSmartConnectWiFiReady(PXCTX *ctx, bool *ready) noexcept {
    if (ready == nullptr) return AX_ERR_NULL_ARG;
    char status[kReadyStatusSize] = {};
    if (ax::get_sysevent(ctx, "smart_connect::WiFi_Changed_status", status, sizeof status) != AX_OK)
        return AX_ERR_READ;
    *ready = status[0] == '\0' || std::strcmp(status, "READY") == 0;
    return AX_OK;
}

// For a device passed to Ax_SetSmartConnectServer this reads "setup_ready" at first, until another
// status is posted under the same name.
int Ax_GetSmartConnectSetupStatus(PXCTX *ctx, const char *uuid, char *buf, size_t size) noexcept {
    return read_device_event(ctx, "smart_connect::status_%s", uuid, buf, size);
}

int Ax_GetSmartConnectSetupError(PXCTX *ctx, const char *uuid, char *buf, size_t size) noexcept {
    return read_device_event(ctx, "smart_connect::error_%s", uuid, buf, size);
}

// Starts the setup of a device known by its PIN and, if given, its uuid. The order is: build all
// the names, run a waiting self-configuration if asked, store the PIN, then post the events.
int Ax_SetSmartConnectServer(PXCTX *ctx, const char *pin, const char *uuid, int self_configure) noexcept {
    if (pin == nullptr) return AX_ERR_NULL_ARG;
    // The status and error names start out empty because they are filled only when there is a
    // uuid.
    char config_me[kConfigMeKeySize], pin_uuid[kIdentifierKeySize], status_name[kIdentifierKeySize] = {},
        error_name[kIdentifierKeySize] = {};
    // All names are built before anything is stored or posted, so an identifier too long for its
    // key is refused with nothing half done.
    if (!identifier_key(config_me, "CONFIG-ME_%s", pin) || !identifier_key(pin_uuid, "smart_connect::uuid_%s", pin))
        return AX_ERR_INVALID;
    if (uuid != nullptr && (!identifier_key(status_name, "smart_connect::status_%s", uuid) ||
                            !identifier_key(error_name, "smart_connect::error_%s", uuid)))
        return AX_ERR_INVALID;
    // A request too long for its buffer ends the call here, before the PIN is stored. A program
    // that could not be run does not: configure_self logs that and returns AX_OK.
    if (self_configure != 0) {
        if (int status = configure_self(ctx, config_me)) return status;
    }
    if (int status = ax::set_setting(ctx, kClientPin, pin, nullptr)) return status;
    return post_server_start(ctx, pin_uuid, uuid, status_name, error_name);
}

// Unlike Ax_StartSmartConnectClient, this does not look at the setup status, takes no PIN and lets
// the caller choose a wired setup.
int Ax_SetSmartConnectClient(PXCTX *ctx, int wired, const char *setup_ap) noexcept {
    if (ax::set_sysevent(ctx, kSetupMode, wired != 0 ? "wired" : "wireless") != AX_OK) return AX_ERR_EVENT;
    // A null setup_ap leaves the stored one in place for the client to use; it does not clear it.
    if (setup_ap != nullptr) {
        if (int status = ax::set_setting(ctx, kSetupAp, setup_ap, nullptr)) return status;
    }
    // The trigger comes last, once mode and access point are in place. Its failure is reported as
    // AX_ERR_EVENT, whatever code the post gave.
    return ax::set_sysevent(ctx, kClientStart, nullptr) == AX_OK ? AX_OK : AX_ERR_EVENT;
}

// Starts a wireless setup with the given access point and PIN, both required, and only while the
// client reports "READY".
int Ax_StartSmartConnectClient(PXCTX *ctx, const char *setup_ap, const char *pin) noexcept {
    if (setup_ap == nullptr || pin == nullptr) return AX_ERR_NULL_ARG;
    char status[kSetupStatusSize] = {};
    if (ax::get_sysevent(ctx, kSetupStatus, status, sizeof status) != AX_OK) return AX_ERR_READ;
    // The match is exact, so an empty status is refused here, though Ax_IsSmartConnectWiFiReady
    // takes an empty one as ready for its own event.
    if (std::strcmp(status, "READY") != 0) {
        ax::log(ax::Channel::access, "SmartConnect client is not ready (status: %s)", status);
        return AX_ERR_SYSTEM;
    }
    // The last error is emptied before the start, so that one read afterwards belongs to this
    // attempt.
    if (ax::set_sysevent(ctx, kSetupMode, "wireless") != AX_OK ||
        ax::set_sysevent(ctx, "smart_connect::setup_lasterror", "") != AX_OK)
        return AX_ERR_EVENT;
    if (int written = ax::set_setting(ctx, kSetupAp, setup_ap, nullptr)) return written;
    if (int written = ax::set_setting(ctx, kClientPin, pin, nullptr)) return written;
    return ax::set_sysevent(ctx, kClientStart, nullptr) == AX_OK ? AX_OK : AX_ERR_EVENT;
}

// Once "AUTH" is posted, Ax_StartSmartConnectClient refuses to start until the status reads
// "READY" again.
int Ax_SetSmartConnectSetupRestart(PXCTX *ctx) noexcept {
    if (ax::set_sysevent(ctx, kSetupStatus, "AUTH") != AX_OK ||
        ax::set_sysevent(ctx, "forwarding-restart", nullptr) != AX_OK)
        return AX_ERR_EVENT;
    return AX_OK;
}

int Ax_GetSmartConnectStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, kSetupStatus, buf, size);
}

// Stored as the words "true" and "false", not as a number; any value but 0 gives "true".
int Ax_SetSmartConnectPresetup(PXCTX *ctx, int presetup) noexcept {
    return ax::set_sysevent(ctx, "setup::presetup", presetup != 0 ? "true" : "false");
}

int Ax_GetPreSetupDeviceID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "presetup::last_device_id", buf, size);
}

// A null device is refused by post_text, so null cannot be used to clear the identifier; an empty
// text is passed on.
int Ax_SetPreSetupDeviceID(PXCTX *ctx, const char *device) noexcept {
    return post_text(ctx, "presetup::last_device_id", device);
}

int Ax_GetSmartConnectCurrentDevice(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "smart_connect::current_device", buf, size);
}

int Ax_GetSmartConnectConnectClient(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, kConnectClient, buf, size);
}

// Asking for the same client twice must still be seen as a new request, so a value equal to the
// current one is first cleared and then posted again.
int Ax_SetSmartConnectConnectClient(PXCTX *ctx, const char *client) noexcept {
    if (client == nullptr) return AX_ERR_NULL_ARG;
    // Room for the text and one byte more, so that a longer value never compares equal once cut.
    const std::size_t room = std::strlen(client) + 2;
    // For "ab" the room is 4: a current value "abcd" is read as "abc" and differs, where 3 bytes
    // would have cut it to "ab" and made it look equal. The nothrow form matters because the
    // function is noexcept, and a throwing allocation would end the program.
    const std::unique_ptr<char[]> current(new (std::nothrow) char[room]());
    if (!current) return AX_ERR_SYSTEM;
    // A request never posted before cannot be read and simply goes out.
    if (ax::get_sysevent(ctx, kConnectClient, current.get(), room) == AX_OK && std::strcmp(current.get(), client) == 0) {
        // If the clearing fails, the call stops and the old request stays as the current value.
        if (int status = ax::set_sysevent(ctx, kConnectClient, nullptr)) return status;
    }
    return ax::set_sysevent(ctx, kConnectClient, client);
}

int Ax_GetSmartConnectConnectClientStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "smart_connect::connect_client_status", buf, size);
}

// The text is not checked against a list of known words here; reader and writer have to agree on
// them. The same holds for the other status setters below.
int Ax_SetSmartConnectConnectClientStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "smart_connect::connect_client_status", status);
}

int Ax_GetSmartConnectConnectClientTimestamp(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "smart_connect::connect_client_timestamp", buf, size);
}

int Ax_SetSmartConnectConnectClientTimestamp(PXCTX *ctx, const char *timestamp) noexcept {
    return post_text(ctx, "smart_connect::connect_client_timestamp", timestamp);
}

int Ax_GetSmartConnectGetSurveyResultStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "smart_connect::get_survey_result_status", buf, size);
}

int Ax_SetSmartConnectGetSurveyResultStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "smart_connect::get_survey_result_status", status);
}

// A bare trigger without a value. The outcome is read elsewhere, from the search client's status
// and timestamp events.
int Ax_SetSmartConnectSearchClient(PXCTX *ctx) noexcept {
    return ax::set_sysevent(ctx, "smart_connect::master_search_client", nullptr);
}

int Ax_GetSmartConnectSearchClientStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "smart_connect::master_search_client_status", buf, size);
}

int Ax_SetSmartConnectSearchClientStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "smart_connect::master_search_client_status", status);
}

int Ax_GetSmartConnectSearchClientTimestamp(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "smart_connect::master_search_client_timestamp", buf, size);
}

// Status and timestamp are separate events, so a reader can see a new status beside an old
// timestamp between the two posts.
int Ax_SetSmartConnectSearchClientTimestamp(PXCTX *ctx, const char *timestamp) noexcept {
    return post_text(ctx, "smart_connect::master_search_client_timestamp", timestamp);
}

int Ax_GetBTScanBackhaulDownSlaveStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "bt::scanbackhauldownslave_status", buf, size);
}

int Ax_SetBTScanBackhaulDownSlaveStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "bt::scanbackhauldownslave_status", status);
}

int Ax_GetBTDisconnectStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "bt::disconnect_status", buf, size);
}

int Ax_SetBTDisconnectStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "bt::disconnect_status", status);
}

int Ax_GetBTConnectStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "bt::connect_status", buf, size);
}

int Ax_SetBTConnectStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "bt::connect_status", status);
}

int Ax_GetBTScanUnconfiguredStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "bt::scanunconfigured_status", buf, size);
}

int Ax_SetBTScanUnconfiguredStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "bt::scanunconfigured_status", status);
}

// From here on the event names begin with "btsmart_connect::" instead of "bt::"; a listener on the
// first group's names does not cover these.
int Ax_GetBTGetVersionInfoStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "btsmart_connect::getversioninfo_status", buf, size);
}

int Ax_SetBTGetVersionInfoStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "btsmart_connect::getversioninfo_status", status);
}

// The doubled word is meant: the name ends in "getslavesetupstatus_status", the status of the
// request that asks for the setup status.
int Ax_GetBTGetSlaveSetupStatusStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "btsmart_connect::getslavesetupstatus_status", buf, size);
}

int Ax_SetBTGetSlaveSetupStatusStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "btsmart_connect::getslavesetupstatus_status", status);
}

int Ax_GetBTStartSmartConnectClientStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "btsmart_connect::startsmartconnectclient_status", buf, size);
}

int Ax_SetBTStartSmartConnectClientStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "btsmart_connect::startsmartconnectclient_status", status);
}

int Ax_GetBTGetSmartConnectStatusStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "btsmart_connect::getsmartconnectstatus_status", buf, size);
}

int Ax_SetBTGetSmartConnectStatusStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "btsmart_connect::getsmartconnectstatus_status", status);
}

int Ax_GetBTGetSmartConnectPINStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "btsmart_connect::getsmartconnectpin_status", buf, size);
}

int Ax_SetBTGetSmartConnectPINStatus(PXCTX *ctx, const char *status) noexcept {
    return post_text(ctx, "btsmart_connect::getsmartconnectpin_status", status);
}
