// Dynamic DNS: the DDNS client's settings, the providers the firmware supports, and the client's last result.
#include "system/ddns.hpp"

#include "axmor/system/ddns.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/typed.hpp"
#include "system/enum_lists.hpp"

namespace {

// One table serves the service type's setter and getter and the supported list, so a new provider
// added here reaches all three. The null entry ends the table and must stay last.
constexpr ax::EnumEntry kProviderTable[] = {
    {"dyndns", AX_DDNS_PROVIDER_DYNDNS},
    {"dyndns-static", AX_DDNS_PROVIDER_DYNDNS_STATIC},
    {"dyndns-custom", AX_DDNS_PROVIDER_DYNDNS_CUSTOM},
    {"tzo", AX_DDNS_PROVIDER_TZO},
    {"noip", AX_DDNS_PROVIDER_NOIP},
    {nullptr, 0},
};

// Words missing here do not fail a read: ddns_return_status turns them into
// AX_DDNS_RETURN_STATUS_UNKNOWN.
constexpr ax::EnumEntry kReturnStatusTable[] = {
    {"success", AX_DDNS_RETURN_STATUS_SUCCESS},
    {"error-auth", AX_DDNS_RETURN_STATUS_ERROR_AUTH},
    {"error-connect", AX_DDNS_RETURN_STATUS_ERROR_CONNECT},
    {"error-server", AX_DDNS_RETURN_STATUS_ERROR_SERVER},
    {"error-abuse", AX_DDNS_RETURN_STATUS_ERROR_ABUSE},
    {"error-hostname", AX_DDNS_RETURN_STATUS_ERROR_HOSTNAME},
    {"error-feature", AX_DDNS_RETURN_STATUS_ERROR_FEATURE},
    {"error-badagent", AX_DDNS_RETURN_STATUS_ERROR_BADAGENT},
    {nullptr, 0},
};

// Every setter below passes this event with its write, so changing several settings names it once
// for each of them.
constexpr const char *kDdnsStart = "ddns-start";
// All five provider words joined by blanks take 39 + 4 = 43 characters, so there is ample room.
// 256 is also the most that get_setting_values reads, and a larger value here would have no
// effect.
constexpr std::size_t kProvidersTextSize = 256;  // the supported providers, terminated
// The longest known words, "error-hostname" and "error-badagent", have 14 characters.
constexpr std::size_t kReturnStatusSize = 32;

}  // namespace

namespace ax::system {

int ddns_return_status(const char *text) noexcept {
    // A negative number is the lookup's sign for a word outside the table; it is replaced here so
    // that callers do not see it.
    const int32_t status = enum_from_string(kReturnStatusTable, text);
    return status < 0 ? AX_DDNS_RETURN_STATUS_UNKNOWN : status;
}

}  // namespace ax::system

int Ax_SetDDNSEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "ddns_enable", enabled, kDdnsStart);
}

int Ax_GetDDNSEnabled(PXCTX *ctx, bool *enabled) noexcept { return ax::get_setting_bool(ctx, "ddns_enable", enabled); }

// The setting holds the provider's word, not its number: AX_DDNS_PROVIDER_NOIP is stored as
// "noip". Renumbering the constants therefore leaves stored settings valid, while changing a word
// in the table does not.
int Ax_SetDDNSServiceType(PXCTX *ctx, int provider) noexcept {
    return ax::set_setting_enum(ctx, "ddns_service", kProviderTable, provider, kDdnsStart);
}

int Ax_GetDDNSServiceType(PXCTX *ctx, int *provider) noexcept {
    return ax::get_setting_enum(ctx, "ddns_service", kProviderTable, provider);
}

int Ax_SetDDNSUsername(PXCTX *ctx, const char *username) noexcept {
    return ax::set_setting(ctx, "ddns_username", username, kDdnsStart);
}

int Ax_GetDDNSUsername(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "ddns_username", buf, size);
}

int Ax_SetDDNSPassword(PXCTX *ctx, const char *password) noexcept {
    return ax::set_setting(ctx, "ddns_password", password, kDdnsStart);
}

int Ax_GetDDNSPassword(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "ddns_password", buf, size);
}

int Ax_SetDDNSHostname(PXCTX *ctx, const char *hostname) noexcept {
    return ax::set_setting(ctx, "ddns_hostname", hostname, kDdnsStart);
}

int Ax_GetDDNSHostname(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "ddns_hostname", buf, size);
}

int Ax_SetDDNSMailExchangeHostname(PXCTX *ctx, const char *hostname) noexcept {
    return ax::set_setting(ctx, "ddns_mx", hostname, kDdnsStart);
}

int Ax_GetDDNSMailExchangeHostname(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "ddns_mx", buf, size);
}

int Ax_SetDDNSMailExchangeBackup(PXCTX *ctx, int backup) noexcept {
    return ax::set_setting_int(ctx, "ddns_mx_backup", backup, kDdnsStart);
}

int Ax_GetDDNSMailExchangeBackup(PXCTX *ctx, bool *backup) noexcept {
    return ax::get_setting_bool(ctx, "ddns_mx_backup", backup);
}

int Ax_SetDDNSWildcardEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "ddns_wildcard", enabled, kDdnsStart);
}

int Ax_GetDDNSWildcardEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "ddns_wildcard", enabled);
}

// *count is read as well as written: the caller puts the room in providers there before the call
// and finds the number stored afterwards.
int Ax_GetDDNSSupportedProviders(PXCTX *ctx, int *providers, int32_t *count) noexcept {
    return ax::system::get_setting_values(ctx, "ddns_supported_providers", kProvidersTextSize, kProviderTable,
                                          providers, count);
}

// A failed event read returns its own status and leaves *status untouched. Text that was read but
// is not in the table is still AX_OK, with the unknown status as the answer.
int Ax_GetDDNSReturnStatus(PXCTX *ctx, int *status) noexcept {
    if (status == nullptr) return AX_ERR_NULL_ARG;
    char text[kReturnStatusSize] = {};
    if (int rc = ax::get_sysevent(ctx, "ddns_return_status", text, sizeof text)) return rc;
    *status = ax::system::ddns_return_status(text);
    return AX_OK;
}
