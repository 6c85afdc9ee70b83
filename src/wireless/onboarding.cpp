// wireless/onboarding.cpp: steering by the mesh, the devices pre-authorized to join it, and the automatic
// onboarding of new nodes.
#include "wireless/onboarding.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "axmor/wireless/onboarding.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace ax::wireless {
namespace {

constexpr EnumEntry kInternetStateTable[] = {
    {"up", AX_ICC_INTERNET_STATE_UP},
    {"down", AX_ICC_INTERNET_STATE_DOWN},
    {"", AX_ICC_INTERNET_STATE_DOWN},  // the mesh has not said yet
    {nullptr, 0},
};

constexpr const char *kDeviceCount = "smart_connect::preauth_device_count";
constexpr const char *kDeviceKey = "smart_connect::preauth_device_%d";
constexpr const char *kDeviceErrorEvent = "onboard_preauth_device-errinfo_%d";

// Keys and event names of one device or node.
using Name = char[64];

// A numbered name always fits: "%d" makes at most 11 characters of its 2.
constexpr bool numbered_name_fits(const char *format) noexcept {
    return std::char_traits<char>::length(format) + 9 < sizeof(Name);
}
static_assert(numbered_name_fits(kDeviceKey) && numbered_name_fits(kDeviceErrorEvent));

// False when the name would be cut: a cut name would be another device's or node's.
template <typename Part>
bool make_name(Name &name, const char *format, Part part) noexcept {
    const int length = std::snprintf(name, sizeof name, format, part);
    return length >= 0 && static_cast<std::size_t>(length) < sizeof name;
}

// A device is named by 1 to 63 characters, the most an entry of the list holds.
int check_device(const char *device) noexcept {
    if (device == nullptr) return AX_ERR_NULL_ARG;
    const std::size_t length = strnlen(device, kDeviceSize);
    return length == 0 || length == kDeviceSize ? AX_ERR_INVALID : AX_OK;
}

// The number of devices; an empty or absent count, or one below 0, is an empty list.
int read_device_count(PXCTX *ctx, int32_t &count) noexcept {
    int32_t stored = 0;
    if (int status = get_setting_int(ctx, kDeviceCount, &stored)) return status;
    count = std::clamp(stored, 0, kMaxPreauthorizedDevices);
    return AX_OK;
}

int read_device(PXCTX *ctx, int32_t n, char *buf, std::size_t size) noexcept {
    Name key;
    make_name(key, kDeviceKey, n);
    return get_setting(ctx, key, buf, size);
}

// The place of device in the list (1 or more), 0 when it is not there, and the list's length. A read that
// fails is reported: a device that cannot be looked at may be the one asked for.
int find_preauthorized_device(PXCTX *ctx, const char *device, int32_t &place, int32_t &count) noexcept {
    if (int status = check_device(device)) return status;
    if (int status = read_device_count(ctx, count)) return status;
    return find_device(device, count, [ctx](int32_t n, char *buf, std::size_t size) noexcept {
        return read_device(ctx, n, buf, size);
    }, place);
}

}  // namespace
}  // namespace ax::wireless

using ax::wireless::find_preauthorized_device;
using ax::wireless::kDeviceCount;
using ax::wireless::kDeviceErrorEvent;
using ax::wireless::kDeviceKey;
using ax::wireless::kDeviceSize;
using ax::wireless::kMaxPreauthorizedDevices;
using ax::wireless::make_name;
using ax::wireless::Name;
using ax::wireless::read_device;
using ax::wireless::read_device_count;

int Ax_SetNodeSteeringEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "kaleth::node_steer_enabled", enabled, "kaleth-restart");
}

int Ax_GetNodeSteeringEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "kaleth::node_steer_enabled", enabled);
}

int Ax_SetClientSteeringEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "kaleth::client_steer_enabled", enabled, "kaleth-restart");
}

int Ax_GetClientSteeringEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "kaleth::client_steer_enabled", enabled);
}

int Ax_GetPreauthorizedDevices(PXCTX *ctx, AxPreauthorizedDevice *devices, int32_t *count) noexcept {
    if (devices == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    int32_t stored = 0;
    if (int status = read_device_count(ctx, stored)) return status;
    const int32_t wanted = std::clamp(*count, 0, stored);
    for (int32_t n = 1; n <= wanted; ++n)
        if (int status = read_device(ctx, n, devices[n - 1].device, kDeviceSize)) return status;
    *count = wanted;
    return AX_OK;
}

int Ax_AddPreauthorizedDevice(PXCTX *ctx, const char *device) noexcept {
    int32_t place = 0, count = 0;
    if (int status = find_preauthorized_device(ctx, device, place, count)) return status;
    if (place != 0) return AX_OK;
    if (count == kMaxPreauthorizedDevices) return AX_ERR_RANGE;
    Name key;
    make_name(key, kDeviceKey, count + 1);
    // The entry may be left from an add whose count was refused: it is written again, changed or not, and the
    // service hears of the device once it is counted.
    if (int status = ax::set_setting(ctx, key, device, nullptr)) return status;
    if (int status = ax::set_setting_int(ctx, kDeviceCount, count + 1, nullptr)) return status;
    (void)ax::set_sysevent(ctx, "preauth_devices_changed", nullptr);
    return AX_OK;
}

int Ax_SetOnboardPreauthDeviceErrorInfo(PXCTX *ctx, const char *device, const char *value) noexcept {
    int32_t place = 0, count = 0;
    if (int status = find_preauthorized_device(ctx, device, place, count)) return status;
    if (place == 0) return AX_OK;
    Name event;
    make_name(event, kDeviceErrorEvent, place);
    return ax::set_sysevent(ctx, event, value);
}

int Ax_GetOnboardPreauthDeviceErrorInfo(PXCTX *ctx, const char *device, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    int32_t place = 0, count = 0;
    if (int status = find_preauthorized_device(ctx, device, place, count)) return status;
    if (place == 0) return AX_ERR_RANGE;
    Name event;
    make_name(event, kDeviceErrorEvent, place);
    return ax::get_sysevent(ctx, event, buf, size) == AX_OK ? AX_OK : AX_ERR_READ;
}

int Ax_SetOnboardWiFiPreauthErrorInfo(PXCTX *ctx, const char *value) noexcept {
    return ax::set_sysevent(ctx, "onboard_wifi_preauth-errinfo", value);
}

int Ax_GetOnboardWiFiPreauthErrorInfo(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "onboard_wifi_preauth-errinfo", buf, size);
}

int Ax_SetOnboardWiFiPreauthTimestamp(PXCTX *ctx, const char *value) noexcept {
    return ax::set_sysevent(ctx, "onboard_wifi_preauth-timestamp", value);
}

int Ax_GetOnboardWiFiPreauthTimestamp(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "onboard_wifi_preauth-timestamp", buf, size);
}

int Ax_SetOnboardWiFiPreauthStatus(PXCTX *ctx, const char *value) noexcept {
    return ax::set_sysevent(ctx, "onboard_wifi_preauth-status", value);
}

int Ax_GetOnboardWiFiPreauthStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "onboard_wifi_preauth-status", buf, size);
}

int Ax_GetBluetoothAutoOnboardingStatus(PXCTX *ctx, bool *running) noexcept {
    if (running == nullptr) return AX_ERR_NULL_ARG;
    char word[32];
    if (int status = ax::read_sysevent(ctx, "bt_auto_onboard::status", word, sizeof word)) return status;
    *running = std::strcmp(word, "running") == 0;
    return AX_OK;
}

int Ax_StartBluetoothAutoOnboarding(PXCTX *ctx) noexcept {
    return ax::set_sysevent(ctx, "bt_auto_onboard::start", nullptr);
}

int Ax_SetBluetoothAutoOnboardingEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "auto_onboarding::bt_enabled", enabled, nullptr);
}

int Ax_GetBluetoothAutoOnboardingEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "auto_onboarding::bt_enabled", enabled);
}

int Ax_SetWiredAutoOnboardingEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "auto_onboarding::wired_enabled", enabled, nullptr);
}

int Ax_GetWiredAutoOnboardingEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "auto_onboarding::wired_enabled", enabled);
}

int Ax_GetSlaveBackhaulRefreshError(PXCTX *ctx, const char *node, char *buf, size_t size) noexcept {
    if (node == nullptr) return AX_ERR_NULL_ARG;
    Name event;
    if (!make_name(event, "backhaul::refresh_error_%s", node)) return AX_ERR_INVALID;
    return ax::get_sysevent(ctx, event, buf, size);
}

int Ax_SetWiFiClientSiteSurvey(PXCTX *ctx, const char *value) noexcept {
    return ax::set_sysevent(ctx, "wifi_client_site_survey", value);
}

int Ax_GetSubscriberFilePrefix(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "subscriber::file_prefix", buf, size);
}

int Ax_GetICCInternetState(PXCTX *ctx, int *state) noexcept {
    if (state == nullptr) return AX_ERR_NULL_ARG;
    char word[32];
    if (int status = ax::read_sysevent(ctx, "icc_internet_state", word, sizeof word)) return status;
    *state = ax::enum_from_string(ax::wireless::kInternetStateTable, word);
    return AX_OK;
}
