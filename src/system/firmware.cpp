// Firmware update: the update service's settings and status, its trigger, and flashing an image into the
// inactive boot partition.
#include "system/firmware.hpp"

#include <string_view>

#include "axmor/system/firmware.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/fileops.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/typed.hpp"

namespace {

// Texts of the "fwup_state" event and the codes they map to; "2" has no row. The null row closes
// the table, so a new state goes above it.
constexpr ax::EnumEntry kUpdateStateTable[] = {
    {"1", AX_FIRMWARE_UPDATE_STATE_CODE_1},
    {"3", AX_FIRMWARE_UPDATE_STATE_CODE_3},
    {"4", AX_FIRMWARE_UPDATE_STATE_CODE_4},
    {"5", AX_FIRMWARE_UPDATE_STATE_CODE_5},
    {"0", AX_FIRMWARE_UPDATE_STATE_CODE_0},
    {nullptr, 0},
};

// Only these two words are known for "fwup_cleanup_status". Ax_GetFirmwareUpdateCleanupStatus
// turns a failed lookup into AX_ERR_READ.
constexpr ax::EnumEntry kCleanupStateTable[] = {
    {"cleaning", AX_FIRMWARE_CLEANUP_STATE_CLEANING}, {"done", AX_FIRMWARE_CLEANUP_STATE_DONE}, {nullptr, 0},
};

// The setter and the getter of the policy share this table, so a policy written by one maps back
// to the same number in the other. A row changed here changes both directions at once.
constexpr ax::EnumEntry kAutoUpdatePolicyTable[] = {
    {"1", AX_FIRMWARE_AUTO_UPDATE_POLICY_FLAGS_1},
    {"2", AX_FIRMWARE_AUTO_UPDATE_POLICY_FLAGS_2},
    {"0", AX_FIRMWARE_AUTO_UPDATE_POLICY_FLAGS_0},
    {nullptr, 0},
};

// The lock excludes only processes that lock this same path, so another flashing program has to
// use it too.
constexpr const char *kLockFile = "/tmp/.fw_upgrade_lock";
// Created empty after a good flash: its presence carries the message, not its content.
constexpr const char *kUpdatedMarker = "/tmp/var/config/updated";

// The active partition as given, or as the boot environment names it; the argument when it names none.
int active_partition(int given) noexcept {
    // A caller that knows the partition saves the tool run. Any other number, such as 0, means
    // that the boot environment is asked.
    if (given == 1 || given == 2) return given;
    ax::ToolResult env;
    // If the tool cannot be run, the odd number goes back to the caller unchanged, so this
    // function may return something other than 1 or 2.
    if (ax::run_tool({"fw_printenv", "boot_part"}, env) != AX_OK) return given;
    return ax::system::partition_from_printenv(env.output, given);
}

// Flashes under the lock; true when "update" succeeded. The lock is a record lock: only one process at a
// time flashes, and a second one fails at once rather than wait.
bool flash_image(const char *image, bool model_ok) noexcept {
    // The lock lives as long as this object, which covers the whole run of "update" up to the
    // return. Moving it into a narrower scope would let a second process start while the partition
    // is still being written.
    ax::FileLock lock(kLockFile, 0644);
    // The model verdict was reached by the caller before the lock was tried; here it only decides
    // whether to go on.
    if (!lock.held() || !model_ok) return false;
    // Keep this object in a variable: the log call and the tool's argument list both use the
    // pointer that c_str() returns.
    const ax::HostPath host = ax::sys_path(image);
    // Logged before ok() is looked at, so the line records an attempt and does not prove that
    // "update" was started.
    ax::log(ax::Channel::access, "upgrade firmware using: update %s", host.c_str());
    return host.ok() && ax::tool_succeeds({"update", host.c_str()});
}

}  // namespace

namespace ax::system {

// "boot_part=2\n" loses its first ten characters, leaving the value "2" and the result 2.
// "boot_part_ready=3" does not start with "boot_part=" because of the underscore, so given comes
// back.
int partition_from_printenv(std::string_view output, int given) noexcept {
    constexpr std::string_view kListed = "boot_part=";
    if (!output.starts_with(kListed)) return given;
    output.remove_prefix(kListed.size());
    // Only the first line counts. For "boot_part=2\nx=1" the cut leaves "2"; without it the 1 of
    // the second line would be found first and the answer would be 1. With no line feed, find
    // gives npos and substr keeps the whole rest.
    const std::string_view value = output.substr(0, output.find('\n'));
    if (value.find('1') != std::string_view::npos) return 1;
    if (value.find('2') != std::string_view::npos) return 2;
    return given;
}

}  // namespace ax::system

int Ax_SetFirmwareUpdateServerURI(PXCTX *ctx, const char *uri) noexcept {
    // The last argument names the event that goes with the change; null, here and in most setters
    // below, means that none is named.
    return ax::set_setting(ctx, "fwup_server_uri", uri, nullptr);
}

int Ax_GetFirmwareUpdateServerURI(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "fwup_server_uri", buf, size);
}

int Ax_SetUserUpdateServerURI(PXCTX *ctx, const char *uri) noexcept {
    return ax::set_setting(ctx, "usr_update_serv", uri, nullptr);
}

int Ax_GetUserUpdateServerURI(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "usr_update_serv", buf, size);
}

int Ax_SetWarrantyDate(PXCTX *ctx, const char *date) noexcept {
    return ax::set_setting(ctx, "warranty_date", date, nullptr);
}

int Ax_GetWarrantyDate(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "warranty_date", buf, size);
}

int Ax_SetFirmwareUpdateAlternateServerURL(PXCTX *ctx, const char *url) noexcept {
    // This check must come first, because the next line reads through the pointer.
    if (url == nullptr) return AX_ERR_NULL_ARG;
    // An empty address removes the setting instead of storing an empty text.
    if (*url == '\0') return ax::unset_setting(ctx, "fwup_altserver_uri", nullptr);
    return ax::set_setting(ctx, "fwup_altserver_uri", url, nullptr);
}

int Ax_GetFirmwareUpdateAlternateServerURL(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "fwup_altserver_uri", buf, size);
}

int Ax_GetNewFirmwareVersion(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "fwup_newfirmware_version", buf, size);
}

int Ax_GetNewFirmwareDetails(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "fwup_newfirmware_details", buf, size);
}

int Ax_GetFirmwareUpdateStatusDetails(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "fwup_newfirmware_status_details", buf, size);
}

int Ax_GetFirmwareDate(PXCTX *ctx, int32_t *seconds) noexcept {
    // The same setting also feeds the two build date getters in identity.cpp, so the key and its
    // meaning as a count of seconds must stay the same in both places.
    return ax::get_setting_int(ctx, "fwup_firmware_date", seconds);
}

int Ax_GetNewFirmwareDate(PXCTX *ctx, int32_t *seconds) noexcept {
    return ax::get_setting_int(ctx, "fwup_newfirmware_date", seconds);
}

int Ax_GetFirmwareAutoUpdateLastCheckTime(PXCTX *ctx, int32_t *seconds) noexcept {
    return ax::get_setting_int(ctx, "fwup_lastsuccess_checktime", seconds);
}

int Ax_SetFirmwareAutoUpdateCheckLimit(PXCTX *ctx, int limit) noexcept {
    return ax::set_setting_int(ctx, "fwup_checklimit", limit, nullptr);
}

int Ax_GetFirmwareAutoUpdateCheckLimit(PXCTX *ctx, int32_t *limit) noexcept {
    return ax::get_setting_int(ctx, "fwup_checklimit", limit);
}

int Ax_SetFirmwareAutoUpdateCheckInterval(PXCTX *ctx, int interval) noexcept {
    return ax::set_setting_int(ctx, "fwup_periodic_checktime", interval, nullptr);
}

int Ax_GetFirmwareAutoUpdateCheckInterval(PXCTX *ctx, int32_t *interval) noexcept {
    return ax::get_setting_int(ctx, "fwup_periodic_checktime", interval);
}

int Ax_SetFirmwareAutoUpdatePolicy(PXCTX *ctx, int policy) noexcept {
    // The event named as the last argument has the same text as the setting itself.
    return ax::set_setting_enum(ctx, "fwup_autoupdate_flags", kAutoUpdatePolicyTable, policy, "fwup_autoupdate_flags");
}

int Ax_GetFirmwareAutoUpdatePolicy(PXCTX *ctx, int *policy) noexcept {
    return ax::get_setting_enum(ctx, "fwup_autoupdate_flags", kAutoUpdatePolicyTable, policy);
}

int Ax_SetUserDBSupportEnabled(PXCTX *ctx, int enabled) noexcept {
    // The number is passed on as given, not folded to 0 or 1, and the getter below reads it
    // through get_setting_positive. The flag pairs that follow, down to the shared password, work
    // the same way.
    return ax::set_setting_int(ctx, "usr_db_supported", enabled, nullptr);
}

int Ax_GetUserDBSupportEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "usr_db_supported", enabled);
}

int Ax_SetUpgradeAvailableEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "upgrade_available", enabled, nullptr);
}

int Ax_GetUpgradeAvailableEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "upgrade_available", enabled);
}

int Ax_SetPasswordSelectEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "pwd_usr_selectable", enabled, nullptr);
}

int Ax_GetPasswordSelectEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "pwd_usr_selectable", enabled);
}

int Ax_SetPasswordRequiredEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "pwd_required", enabled, nullptr);
}

int Ax_GetPasswordRequiredEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "pwd_required", enabled);
}

int Ax_SetSharedPasswordEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "shared_pwd", enabled, nullptr);
}

int Ax_GetSharedPasswordEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "shared_pwd", enabled);
}

int Ax_GetFirmwareUpdateStatus(PXCTX *ctx, int *state) noexcept {
    return ax::get_sysevent_enum(ctx, "fwup_state", kUpdateStateTable, state);
}

int Ax_GetFirmwareUpdateProgress(PXCTX *ctx, int32_t *progress) noexcept {
    if (progress == nullptr) return AX_ERR_NULL_ARG;
    *progress = 0;
    // Progress was set to 0 just before, so a read that leaves it alone gives 0 and not whatever
    // the caller had in the variable.
    return ax::get_sysevent_int(ctx, "fwup_progress", progress);
}

int Ax_GetFirmwareUpdateCleanupStatus(PXCTX *ctx, int *state) noexcept {
    if (state == nullptr) return AX_ERR_NULL_ARG;
    // Every failure of the read or of the table lookup becomes AX_ERR_READ, while
    // Ax_GetFirmwareUpdateStatus hands its status on unchanged.
    return ax::get_sysevent_enum(ctx, "fwup_cleanup_status", kCleanupStateTable, state) == AX_OK ? AX_OK
                                                                                                 : AX_ERR_READ;
}

int Ax_StartFirmwareUpdateCleanup(void) noexcept {
    // The result tells whether the launch worked; no exit status of the cleanup program is
    // collected here.
    return ax::spawn_detached({"/usr/bin/fwup_cleanup"}) == AX_OK ? AX_OK : AX_ERR_SYSTEM;
}

int Ax_UpdateFirmwareNow(PXCTX *ctx, int mode) noexcept {
    // Only modes 1 and 2 exist; anything else is refused before the event is touched. The mode
    // then travels as the text "1" or "2".
    if (mode != 1 && mode != 2) return AX_ERR_INVALID;
    return ax::set_sysevent(ctx, "update_firmware_now", mode == 1 ? "1" : "2");
}

int Ax_CheckFirmwareModel(const char *image) noexcept {
    // A null image gives the same code as a failed check, not AX_ERR_NULL_ARG, so callers see a
    // single kind of failure.
    if (image == nullptr) return AX_ERR_SYSTEM;
    const ax::HostPath host = ax::sys_path(image);
    return host.ok() && ax::tool_succeeds({"/usr/sbin/fwcc", "verify_kaltrix", host.c_str()}) ? AX_OK : AX_ERR_SYSTEM;
}

int Ax_FirmwareUpgradeQCA(int partition, const char *image) noexcept {
    // Worked out before the flash; the value is needed at the end to choose the partition for the
    // next boot.
    const int active = active_partition(partition);
    // An image that is missing returns here, before the removal guard exists.
    if (image == nullptr || !ax::file_exists(image)) return AX_ERR_SYSTEM;
    const ax::RemoveOnExit consumed{image};  // an image once found is gone after the call, whatever the outcome
    // The argument is evaluated first, so the model check runs before flash_image tries the lock.
    // A wrong model is then refused inside, without running "update".
    if (!flash_image(image, Ax_CheckFirmwareModel(image) == AX_OK)) return AX_ERR_SYSTEM;
    // Both writes and the marker follow every good flash; a failed write makes the result 12, since the old
    // firmware may then run at the next boot.
    const bool ready = ax::tool_succeeds({"fw_setenv", "boot_part_ready", "3"});
    // Both results are kept in variables on purpose: joining the two calls with && would skip this
    // write whenever the first one failed. With partition 1 active, "2" is written; with 2, or any
    // other number, "1".
    const bool switched = ax::tool_succeeds({"fw_setenv", "boot_part", active == 1 ? "2" : "1"});
    // A marker that cannot be created is only logged; it does not change the result, which depends
    // on the two environment writes.
    if (ax::write_new_file(kUpdatedMarker, "", 0644) != AX_OK)
        ax::log_error(ax::Channel::access, "upgrade firmware: cannot create %s", kUpdatedMarker);
    return ready && switched ? AX_OK : AX_ERR_SYSTEM;
}
