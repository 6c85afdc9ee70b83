// Administrator credentials, login lockout counters and the user password file.
#include "system/admin.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cinttypes>
#include <string>
#include <string_view>

#include "axmor/system/admin.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace {

constexpr const char *kPasswordEvent = "http_admin_password";
constexpr const char *kHttpdUtil = "/etc/init.d/service_httpd/httpd_util.sh";
// The web server reads its authentication line into a buffer of this many characters.
constexpr std::size_t kAuthLineMax = 127;
constexpr std::size_t kHashOutputMax = 4096;
constexpr std::size_t kPasswordCompareSize = 1024;

constexpr std::size_t kUserAuthPathSize = 256;
constexpr std::size_t kUserAuthLineMax = 255;

// Writes one of the two password settings, their values never logged, and posts "http_admin_password" when
// the store saw a change; the caller learns whether the password really changed.
int write_password(PXCTX *ctx, const char *key, const char *value, bool *changed) noexcept {
    if (int status = ax::write_secret_setting(ctx, key, value, changed)) return status;
    if (!*changed) return AX_OK;
    ax::log(ax::Channel::access, "%s value changed, setting event %s", key, kPasswordEvent);
    return ax::set_sysevent(ctx, kPasswordEvent, nullptr);
}

// The web server's authentication line for the password, made by the platform script, trimmed into line.
// The password is one argument of its own, whole: no shell sees it, so it needs no escaping and is never
// cut.
bool hash_password(const char *password, char (&line)[kAuthLineMax + 1]) noexcept {
    ax::ToolResult result;
    if (ax::run_tool({kHttpdUtil, "generate_authfile", "admin", password}, result, ax::Stderr::discard,
                     kHashOutputMax) != AX_OK ||
        result.exit_status != 0)
        return false;
    std::string_view first = std::string_view(result.output).substr(0, result.output.find('\n'));
    constexpr std::string_view kBlanks = " \r\n";
    const std::size_t start = first.find_first_not_of(kBlanks);
    first = start == std::string_view::npos ? std::string_view() : first.substr(start, first.find_last_not_of(kBlanks) + 1 - start);
    // A cut line would be a hash of nothing the user typed.
    return !first.empty() && first.size() <= kAuthLineMax && ax::copy_text(line, sizeof line, first);
}

// Whether the stored password is exactly this one. A stored text that fills the buffer may be cut, so it
// counts as another.
bool is_current_password(PXCTX *ctx, const char *password) noexcept {
    char stored[kPasswordCompareSize];
    return ax::get_setting(ctx, "device::admin_password", stored, sizeof stored) == AX_OK &&
           std::strlen(stored) < sizeof stored - 1 && std::strcmp(stored, password) == 0;
}

// Event counters whose read failures all report as 2.
int get_counter_event(PXCTX *ctx, const char *name, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    return ax::get_sysevent_int(ctx, name, out) == AX_OK ? AX_OK : AX_ERR_READ;
}

int get_user_auth_path(PXCTX *ctx, char (&path)[kUserAuthPathSize]) noexcept {
    return ax::get_setting(ctx, "user_auth_file", path, sizeof path) != AX_OK || path[0] == '\0' ? AX_ERR_READ : AX_OK;
}

bool is_white(char c) noexcept { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A record's text as it can be stored: within its field, terminated, and free of white space, which would
// split the line or end the text early when it is read back.
bool storable_info(const AxUserPasswordInfo &record, std::string_view &info) noexcept {
    const std::size_t length = strnlen(record.info, sizeof record.info);
    if (length == sizeof record.info) return false;
    info = std::string_view(record.info, length);
    return std::none_of(info.begin(), info.end(), is_white);
}

// "id:word": the text starts after the colon, past any white space, and ends at the next white space.
AxUserPasswordInfo parse_user_password_line(std::string_view line) noexcept {
    AxUserPasswordInfo record{};
    char text[kUserAuthLineMax + 1];
    ax::copy_text(text, sizeof text, line);
    char *after_id = text;
    const long id = std::strtol(text, &after_id, 10);
    if (after_id == text) return record;
    record.id = static_cast<int32_t>(std::clamp<long>(id, INT32_MIN, INT32_MAX));
    if (*after_id != ':') return record;
    std::string_view rest(after_id + 1);
    rest.remove_prefix(std::find_if_not(rest.begin(), rest.end(), is_white) - rest.begin());
    rest = rest.substr(0, std::find_if(rest.begin(), rest.end(), is_white) - rest.begin());
    ax::copy_text(record.info, sizeof record.info, rest);
    return record;
}

}  // namespace

namespace ax::system {

int32_t user_password_records(std::string_view content, AxUserPasswordInfo *records, int32_t room) noexcept {
    int32_t read = 0;
    for (std::string_view rest = content; !rest.empty() && read < room; ++read) {
        const std::size_t end = rest.find('\n');
        records[read] = parse_user_password_line(rest.substr(0, std::min(end, kUserAuthLineMax)));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return read;
}

}  // namespace ax::system

// The hash line is stored before the password itself: when the script fails, the stored password stays the
// old one, so that a retry with the same password runs the script again instead of finding nothing to do.
int Ax_SetAdminPassword(PXCTX *ctx, const char *password, bool *changed) noexcept {
    if (password == nullptr) return AX_ERR_NULL_ARG;
    if (is_current_password(ctx, password)) {
        if (changed != nullptr) *changed = false;
        return AX_OK;
    }
    char auth_line[kAuthLineMax + 1];
    if (!hash_password(password, auth_line)) {
        ax::log_text(ax::Channel::access, "ERROR: Failed generating hashed password");
        return AX_ERR_SYSTEM;
    }
    bool line_changed = false;
    if (const int status = write_password(ctx, "http_admin_password", auth_line, &line_changed)) return status;
    bool password_changed = false;
    const int status = write_password(ctx, "device::admin_password", password, &password_changed);
    if (status == AX_OK && changed != nullptr) *changed = password_changed;
    return status;
}

int Ax_GetAdminPasswordRaw(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::admin_password", buf, size);
}

int Ax_GetAdminPassword(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "http_admin_password", buf, size);
}

int Ax_GetAdminUserName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "http_admin_user", buf, size);
}

int Ax_SetAdminPasswordIsDefault(PXCTX *ctx, int is_default) noexcept {
    return ax::set_setting_int(ctx, "http_admin_is_default", is_default, kPasswordEvent);
}

int Ax_GetAdminPasswordIsDefault(PXCTX *ctx, bool *is_default) noexcept {
    return ax::get_setting_bool(ctx, "http_admin_is_default", is_default);
}

int Ax_SetAdminPasswordHint(PXCTX *ctx, const char *hint) noexcept {
    if (hint == nullptr) return ax::unset_setting(ctx, "http_admin_password_hint", nullptr);
    return ax::set_setting(ctx, "http_admin_password_hint", hint, nullptr);
}

int Ax_GetAdminPasswordHint(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "http_admin_password_hint", buf, size);
}

int Ax_GetUserAuthFilePath(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "user_auth_file", buf, size);
}

int Ax_SetIsAdminAccountLocked(PXCTX *ctx, int locked) noexcept {
    return ax::set_setting_int(ctx, "admin_account_is_locked", locked, nullptr);
}

int Ax_GetIsAdminAccountLocked(PXCTX *ctx, bool *locked) noexcept {
    return ax::get_setting_bool(ctx, "admin_account_is_locked", locked);
}

int Ax_GetAdminAuthFailedLimit(PXCTX *ctx, int32_t *limit) noexcept {
    return ax::get_setting_int(ctx, "admin_auth_failed_limit", limit);
}

int Ax_SetAdminAuthFailedAttempts(PXCTX *ctx, int32_t attempts) noexcept {
    return ax::set_sysevent_int(ctx, "admin_auth_failed_attempts", attempts);
}

int Ax_GetAdminAuthFailedAttempts(PXCTX *ctx, int32_t *attempts) noexcept {
    return get_counter_event(ctx, "admin_auth_failed_attempts", attempts);
}

int Ax_SetAdminAuthDelayExpiration(PXCTX *ctx, const int64_t *expiration) noexcept {
    if (expiration == nullptr) return ax::set_sysevent(ctx, "admin_auth_delay_expiration", nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%" PRId64, *expiration);
    return ax::set_sysevent(ctx, "admin_auth_delay_expiration", text);
}

int Ax_GetAdminAuthDelayExpiration(PXCTX *ctx, int64_t **expiration) noexcept {
    if (expiration == nullptr) return AX_ERR_NULL_ARG;
    char text[64] = {};
    if (ax::get_sysevent(ctx, "admin_auth_delay_expiration", text, sizeof text) != AX_OK) return AX_ERR_READ;
    if (text[0] == '\0') {
        *expiration = nullptr;
        return AX_OK;
    }
    if (*expiration == nullptr) return AX_ERR_NULL_ARG;
    **expiration = std::strtoll(text, nullptr, 10);
    return AX_OK;
}

int Ax_ResetZESTAuthFailedAttempts(PXCTX *ctx) noexcept {
    return ax::set_sysevent(ctx, "zest_auth_failed_attempts", "0");
}

int Ax_GetZESTAuthFailedAttempts(PXCTX *ctx, int32_t *attempts) noexcept {
    return get_counter_event(ctx, "zest_auth_failed_attempts", attempts);
}

int Ax_SetNodeAdminPasswordFailedAttempts(PXCTX *ctx, int attempts) noexcept {
    return ax::set_sysevent_int(ctx, "admin_password::failed_attempts", attempts);
}

int Ax_GetNodeAdminPasswordFailedAttempts(PXCTX *ctx, int32_t *attempts) noexcept {
    return ax::get_sysevent_int(ctx, "admin_password::failed_attempts", attempts);
}

int Ax_SetNodeAdminPasswordFailedExpiration(PXCTX *ctx, int expiration) noexcept {
    return ax::set_sysevent_int(ctx, "admin_password::expiration", expiration);
}

int Ax_GetNodeAdminPasswordFailedExpiration(PXCTX *ctx, int32_t *expiration) noexcept {
    return ax::get_sysevent_int(ctx, "admin_password::expiration", expiration);
}

int Ax_GetNodeAdminPasswordFailedLimit(PXCTX *ctx, int32_t *limit) noexcept {
    return ax::get_setting_int(ctx, "admin_password::failed_limit", limit);
}

int Ax_SetNodeUserSetAdminPassword(PXCTX *ctx, const char *password) noexcept {
    return ax::set_setting(ctx, "user_set_admin_password", password, nullptr);
}

int Ax_GetNodeUserSetAdminPassword(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "user_set_admin_password", buf, size);
}

int Ax_SetNodesNotificationSystemEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "notification::enabled", enabled, nullptr);
}

int Ax_GetNodesNotificationSystemEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "notification::enabled", enabled);
}

int Ax_SaveUserPasswordInfo(PXCTX *ctx, const AxUserPasswordInfo *records, int count) noexcept {
    if (count < 0) return AX_ERR_INVALID;
    if (records == nullptr && count > 0) return AX_ERR_NULL_ARG;
    char path[kUserAuthPathSize];
    if (const int status = get_user_auth_path(ctx, path)) return status;
    ax::Buffer lines;
    for (int i = 0; i < count; ++i) {
        std::string_view info;
        if (!storable_info(records[i], info)) return AX_ERR_INVALID;
        lines.append_format("%d:%.*s\n", static_cast<int>(records[i].id), static_cast<int>(info.size()), info.data());
    }
    // The records are credentials: readable by their owner only, and never seen half written.
    if (!lines.ok() || ax::write_file_atomic(path, lines.view(), 0600) != AX_OK) return AX_ERR_SYSTEM;
    return ax::set_sysevent(ctx, "file_sharing-restart", nullptr);
}

int Ax_GetUserPasswordInfo(PXCTX *ctx, AxUserPasswordInfo *records, int32_t *count) noexcept {
    if (count == nullptr || (records == nullptr && *count > 0)) return AX_ERR_NULL_ARG;
    char path[kUserAuthPathSize];
    if (const int status = get_user_auth_path(ctx, path)) return status;
    std::string content;
    if (ax::read_file(path, content) != AX_OK) return AX_ERR_SYSTEM;
    *count = ax::system::user_password_records(content, records, *count);
    return AX_OK;
}
