// System preferences: language, time zone, LEDs, logging, notifications, remote access, cloud, registration.
#include <cstdlib>

#include "axmor/system/preferences.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/typed.hpp"

namespace {

// Serves both the setter and the getter, so every text stored from it can be read back. "unknown"
// is an ordinary row with its own code, not a fallback; the null row must stay last.
constexpr ax::EnumEntry kLocaleTable[] = {
    {"en-US", AX_LOCALE_EN_US},
    {"ar-SA", AX_LOCALE_AR_SA},
    {"fr-FR", AX_LOCALE_FR_FR},
    {"fr-CA", AX_LOCALE_FR_CA},
    {"de-DE", AX_LOCALE_DE_DE},
    {"es-ES", AX_LOCALE_ES_ES},
    {"it-IT", AX_LOCALE_IT_IT},
    {"pl-PL", AX_LOCALE_PL_PL},
    {"sv-SE", AX_LOCALE_SV_SE},
    {"tr-TR", AX_LOCALE_TR_TR},
    {"pt-PT", AX_LOCALE_PT_PT},
    {"nl-NL", AX_LOCALE_NL_NL},
    {"ru-RU", AX_LOCALE_RU_RU},
    {"unknown", AX_LOCALE_UNKNOWN},
    {nullptr, 0},
};

// "auto_dst" and "cloud::stunnel_verify" are read into a 4-byte buffer: three characters at most.
constexpr std::size_t kShortFlagSize = 4;

}  // namespace

int Ax_SetLocale(PXCTX *ctx, int locale) noexcept {
    return ax::set_setting_enum(ctx, "locale", kLocaleTable, locale, nullptr);
}

int Ax_GetLocale(PXCTX *ctx, int *locale) noexcept {
    return ax::get_setting_enum(ctx, "locale", kLocaleTable, locale);
}

int Ax_SetTimeZone(PXCTX *ctx, const char *tz) noexcept {
    // Names "ntpclient-restart" as its event, as the daylight saving setter does.
    return ax::set_setting(ctx, "TZ", tz, "ntpclient-restart");
}

int Ax_GetTimeZone(PXCTX *ctx, char *buf, size_t size) noexcept { return ax::get_setting(ctx, "TZ", buf, size); }

// The range holds exactly the numbers of at most three characters, sign included: -99 and 999 fit,
// while 1000 would come back as 100. It depends on kShortFlagSize, so change the two together.
int Ax_SetAutoAdjustDST(PXCTX *ctx, int value) noexcept {
    // The reader sees three characters: a longer number would read back as another one.
    if (value < -99 || value > 999) return AX_ERR_INVALID;
    return ax::set_setting_int(ctx, "auto_dst", value, "ntpclient-restart");
}

int Ax_GetAutoAdjustDST(PXCTX *ctx, int32_t *value) noexcept {
    if (value == nullptr) return AX_ERR_NULL_ARG;
    *value = 2;  // the platform's default when nothing is stored
    char stored[kShortFlagSize];
    const int status = ax::get_setting(ctx, "auto_dst", stored, sizeof stored);
    // The default 2 survives both a failed read and an empty value; after a failure the caller
    // gets the error as well. Text that is not a number gives 0 through atoi.
    if (status == AX_OK && stored[0] != '\0') *value = std::atoi(stored);
    return status;
}

int Ax_SetLEDsEnabled(PXCTX *ctx, int enabled) noexcept {
    // The number is stored as given, while the event depends only on whether it is zero: 5 stores
    // 5 and names "led_ethernet_on".
    return ax::set_setting_int(ctx, "led_ui_rearport", enabled, enabled ? "led_ethernet_on" : "led_ethernet_off");
}

int Ax_GetLEDsEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "led_ui_rearport", enabled);
}

int Ax_SetLoggingEnabled(PXCTX *ctx, int enabled) noexcept {
    // Logging on is level 2 and off is level 1, never 0; the getter's test for a level above 1
    // relies on this.
    const int32_t new_level = enabled ? 2 : 1;
    int32_t old_level = 0;
    // The old level has to be read before it is overwritten, for the comparison at the end.
    int status = ax::get_setting_int(ctx, "log_level", &old_level);
    if (status != AX_OK) return status;
    // The firewall flag is written before the log level. If the second write fails while logging
    // is being turned on from level 1, the getter still reports off, because it wants both.
    status = ax::set_setting_int(ctx, "fw_log_level", enabled, "firewall-restart");
    if (status != AX_OK) return status;
    status = ax::set_setting_int(ctx, "log_level", new_level, "syslog-restart");
    if (status != AX_OK) return status;
    // The DHCP server event is set only when the level really changed: going from 1 to 2 sets it,
    // from 2 to 2 does not. The firewall and syslog events are named on every call.
    if (old_level == new_level) return AX_OK;
    return ax::set_sysevent(ctx, "dhcp_server-restart", nullptr);
}

int Ax_GetLoggingEnabled(PXCTX *ctx, bool *enabled) noexcept {
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    *enabled = false;
    // Both settings are read into locals, and the flag, false until then, is set only after both
    // reads worked. Level 2 with firewall logging off counts as disabled.
    int32_t level = 0;
    bool firewall_logging = false;
    int status = ax::get_setting_int(ctx, "log_level", &level);
    if (status != AX_OK) return status;
    status = ax::get_setting_bool(ctx, "fw_log_level", &firewall_logging);
    if (status != AX_OK) return status;
    *enabled = firewall_logging && level > 1;
    return AX_OK;
}

int Ax_SetNotificationSystemEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "notification_system_enabled", enabled, nullptr);
}

int Ax_GetNotificationSystemEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "notification_system_enabled", enabled);
}

int Ax_SetDeviceNotificationEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "device_notification_enabled", enabled, nullptr);
}

int Ax_GetDeviceNotificationEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "device_notification_enabled", enabled);
}

// Stored inverted, and as "0" or "1" only: any other number would read back as the opposite of what was asked.
int Ax_SetRemoteUIEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "ui::remote_disabled", enabled ? 0 : 1, "httpd-restart");
}

int Ax_GetRemoteUIEnabled(PXCTX *ctx, bool *enabled) noexcept {
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    // The stored flag means disabled, so it is read into a local and turned round. On a failed
    // read the caller's flag keeps its old value.
    bool disabled = false;
    const int status = ax::get_setting_bool(ctx, "ui::remote_disabled", &disabled);
    if (status == AX_OK) *enabled = !disabled;
    return status;
}

int Ax_SetDataUploadUserConsent(PXCTX *ctx, int consented) noexcept {
    // The event has the same name as the setting.
    return ax::set_setting_int(ctx, "user_consented_data_upload", consented, "user_consented_data_upload");
}

int Ax_GetDataUploadUserConsent(PXCTX *ctx, bool *consented) noexcept {
    return ax::get_setting_bool(ctx, "user_consented_data_upload", consented);
}

int Ax_SetCloudHost(PXCTX *ctx, const char *host) noexcept {
    return ax::set_setting(ctx, "cloud::host", host, nullptr);
}

int Ax_GetCloudHost(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "cloud::host", buf, size);
}

int Ax_SetCloudSTunnelVerify(PXCTX *ctx, int verify) noexcept {
    return ax::set_setting_int(ctx, "cloud::stunnel_verify", verify, nullptr);
}

int Ax_GetCloudSTunnelVerify(PXCTX *ctx, bool *verify) noexcept {
    if (verify == nullptr) return AX_ERR_NULL_ARG;
    // An empty value or "1" gives true and "0" gives false; text that is not a number also gives
    // false, since atoi turns it into 0. When the read fails, the caller's flag is not written.
    char stored[kShortFlagSize];
    const int status = ax::get_setting(ctx, "cloud::stunnel_verify", stored, sizeof stored);
    if (status != AX_OK) return status;
    // Verification is on unless explicitly turned off.
    *verify = stored[0] == '\0' || std::atoi(stored) > 0;
    return AX_OK;
}

int Ax_SetKaltrixToken(PXCTX *ctx, const char *token, int suppress_event) noexcept {
    // A nonzero suppress_event stores the token without naming "device_registered".
    return ax::set_setting(ctx, "device::kaltrix_token", token, suppress_event ? nullptr : "device_registered");
}

int Ax_GetKaltrixToken(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::kaltrix_token", buf, size);
}

int Ax_GetSmartConnectServerEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "smart_connect::server_enabled", enabled);
}

int Ax_SetUserAcceptsWiFiIsUnsecure(PXCTX *ctx, int accepts) noexcept {
    // Names "fastpath-restart" as the event for the change.
    return ax::set_setting_int(ctx, "User_Accepts_WiFi_Is_Unsecure", accepts, "fastpath-restart");
}

int Ax_GetUserAcceptsWiFiIsUnsecure(PXCTX *ctx, bool *accepts) noexcept {
    return ax::get_setting_bool(ctx, "User_Accepts_WiFi_Is_Unsecure", accepts);
}

int Ax_SetSoftSKUByProduct(PXCTX *ctx, const char *product) noexcept {
    // Only sets an event carrying the product and stores nothing itself. The event named by
    // Ax_SetDeviceModelNumber is a different one, "soft_sku_changed".
    return ax::set_sysevent(ctx, "soft_sku_changing", product);
}

// Sets the event with a null value and returns at once; the result is that of setting the event,
// not of a restart.
int Ax_SystemReboot(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "system-restart", nullptr); }

// The answer is a fixed false, so the context is left unnamed and unused; only a null flag pointer
// makes the call fail.
int Ax_IsOpenVPNSupported(PXCTX *, bool *supported) noexcept {
    if (supported == nullptr) return AX_ERR_NULL_ARG;
    *supported = false;
    return AX_OK;
}
