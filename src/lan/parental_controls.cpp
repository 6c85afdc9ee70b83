// Parental controls: the feature switch, its limits, and the policies with their blocked devices, URLs and
// ports, weekly time blocks and schedules.
#include "lan/parental_controls.hpp"

#include <strings.h>

#include <cinttypes>
#include <cstdio>

#include "axmor/lan/parental_controls.h"
#include "core/store.hpp"
#include "core/typed.hpp"

namespace ax::lan {
namespace {

// "status" is read into 16 bytes: "Enabled" with anything after it reads as off.
constexpr std::size_t kStatusSize = 16;
// "wednesday_time_blocks", the longest weekday field, terminated.
constexpr std::size_t kDayFieldSize = 32;

// A number the interface passes unsigned, stored as its own decimal text.
struct Decimal {
    // Ten digits for the largest uint32_t and the terminating null fill the 11 bytes exactly; a
    // wider number type would need a larger array, or snprintf would cut its text.
    char text[11];  // "4294967295"
};
Decimal decimal(uint32_t value) noexcept {
    Decimal d{};
    // PRIu32 keeps the value unsigned: 3000000000 is written as "3000000000", where a trip through
    // int32_t would give a negative number.
    std::snprintf(d.text, sizeof d.text, "%" PRIu32, value);
    return d;
}

// The weekday's time-block field ("monday_time_blocks"); false for a weekday outside the day table.
bool time_block_field(int weekday, char (&field)[kDayFieldSize]) noexcept {
    // The day's text comes from kDayTable, so the weekday numbers accepted here are exactly the
    // ones in that table.
    const char *day = enum_to_string(kDayTable, weekday);
    // The null test has to come first, because a null pointer must not reach "%s". The suffix
    // takes 12 characters and the terminator one, which leaves 19 of the 32 bytes for the day:
    // "wednesday" (9) gives 21 characters plus the null. snprintf returns the length it wanted, so
    // the test for a positive result does not detect a cut name; any new day text has to stay
    // within those 19.
    return day != nullptr && std::snprintf(field, sizeof field, "%s_time_blocks", day) > 0;
}

}  // namespace
}  // namespace ax::lan

using ax::lan::kParentalControlPolicies;

int Ax_GetParentalControlsEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "parental_control_enabled", enabled);
}

// The number is stored as given, not reduced to 0 or 1: passing 2 stores "2". The feature switch
// is a single setting outside the policy table, but it is written with the policies' own event.
int Ax_SetParentalControlsEnabled(PXCTX *ctx, uint32_t enabled) noexcept {
    return ax::set_setting(ctx, "parental_control_enabled", ax::lan::decimal(enabled).text,
                           kParentalControlPolicies.event);
}

int Ax_GetParentalControlPolicyCount(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_instance_count(ctx, kParentalControlPolicies, count);
}

int Ax_SetParentalControlPolicyCount(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kParentalControlPolicies, count);
}

// Takes the same table and count as Ax_SetParentalControlPolicyCount but goes through
// write_instance_count instead of set_instance_count; keep the two paths apart, since callers
// choose between them by function.
int Ax_SetParentalControlPolicyCountNoClear(PXCTX *ctx, uint32_t count) noexcept {
    return ax::write_instance_count(ctx, kParentalControlPolicies, count);
}

// The limit is not stored as such but derived from the first and last policy numbers, both
// inclusive: first 1 and last 20 give 20 - 1 + 1 = 20. The subtraction is done in 64 bits, so last
// 2147483647 with first 0 gives 2147483648, which overflows int32_t but fits the unsigned result.
int Ax_GetParentalControlMaxRules(PXCTX *ctx, uint32_t *max) noexcept {
    // Checked here because this function writes the result itself, after both reads have gone into
    // locals.
    if (max == nullptr) return AX_ERR_NULL_ARG;
    int32_t last = 0;
    int32_t first = 0;
    // A nonzero status from either read is returned as it is, before *max is touched, so the
    // caller's value survives a failure.
    if (int status = ax::get_setting_int(ctx, "parental_control_maxpolicynumber", &last)) return status;
    if (int status = ax::get_setting_int(ctx, "parental_control_firstaccesspolicynumber", &first)) return status;
    *max = static_cast<uint32_t>(int64_t{last} - first + 1);
    return AX_OK;
}

// This limit and the three after it are read from settings on each call instead of being compiled
// in.
int Ax_GetParentalControlMaxBlockedURLs(PXCTX *ctx, uint32_t *max) noexcept {
    return ax::get_setting_int_unsigned(ctx, "parental_control_maxblockedurlarray", max);
}

int Ax_GetParentalControlMaxBlockedURLLength(PXCTX *ctx, uint32_t *max) noexcept {
    return ax::get_setting_int_unsigned(ctx, "parental_control_maxblockedurlstring", max);
}

int Ax_GetParentalControlMaxAppliedDevices(PXCTX *ctx, uint32_t *max) noexcept {
    return ax::get_setting_int_unsigned(ctx, "parental_control_maxapplieddevicelist", max);
}

int Ax_GetParentalControlMaxPolicyNameLength(PXCTX *ctx, uint32_t *max) noexcept {
    return ax::get_setting_int_unsigned(ctx, "parental_control_maxpolicyname", max);
}

int Ax_GetParentalControlPolicyName(PXCTX *ctx, uint32_t policy, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kParentalControlPolicies, policy, "name", buf, size);
}

int Ax_SetParentalControlPolicyName(PXCTX *ctx, uint32_t policy, const char *name) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, "name", name);
}

int Ax_GetParentalControlPolicyAlias(PXCTX *ctx, uint32_t policy, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kParentalControlPolicies, policy, "alias", buf, size);
}

int Ax_SetParentalControlPolicyAlias(PXCTX *ctx, uint32_t policy, const char *alias) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, "alias", alias);
}

int Ax_GetParentalControlPolicyNumber(PXCTX *ctx, uint32_t policy, int32_t *number) noexcept {
    return ax::get_instance_int(ctx, kParentalControlPolicies, policy, "number", number);
}

int Ax_SetParentalControlPolicyNumber(PXCTX *ctx, uint32_t policy, int32_t number) noexcept {
    return ax::set_instance_int(ctx, kParentalControlPolicies, policy, "number", number);
}

// Unlike the feature switch, which is stored as a number, a policy's state is stored as a word.
int Ax_GetParentalControlPolicyEnabled(PXCTX *ctx, uint32_t policy, bool *enabled) noexcept {
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    *enabled = false;
    char status[ax::lan::kStatusSize];
    const int read = ax::get_instance_text(ctx, kParentalControlPolicies, policy, "status", status, sizeof status);
    // Compared only after a successful read, since status is uninitialised until then. "enabled"
    // and "ENABLED" count as on; "Disabled", "1" or an empty text count as off. After a failed
    // read the result stays false and the error is returned.
    if (read == AX_OK) *enabled = strcasecmp(status, "Enabled") == 0;
    return read;
}

// Any nonzero value stores "Enabled", so 2 reads back as true. The spelling has to stay in step
// with the word the getter compares against.
int Ax_SetParentalControlPolicyEnabled(PXCTX *ctx, uint32_t policy, uint32_t enabled) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, "status", enabled ? "Enabled" : "Disabled");
}

// A weekday outside the day table names no field, so there is nothing to read.
int Ax_GetParentalControlTimeBlocks(PXCTX *ctx, uint32_t policy, int weekday, char *buf, size_t size) noexcept {
    char field[ax::lan::kDayFieldSize];
    // A bad weekday is reported as a failed read here, while the setter reports it as an invalid
    // argument; callers may tell the two codes apart.
    if (!ax::lan::time_block_field(weekday, field)) return AX_ERR_READ;
    return ax::get_instance_text(ctx, kParentalControlPolicies, policy, field, buf, size);
}

int Ax_SetParentalControlTimeBlocks(PXCTX *ctx, uint32_t policy, int weekday, const char *blocks) noexcept {
    // The field name is built in this local buffer, which lives only as long as this call.
    char field[ax::lan::kDayFieldSize];
    if (!ax::lan::time_block_field(weekday, field)) return AX_ERR_INVALID;
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, field, blocks);
}

// The prefix and k together name the field of one list item. k is passed on without adjustment, so
// getter and setter use the same numbering.
int Ax_GetParentalControlBlockedDevice(PXCTX *ctx, uint32_t policy, int32_t k, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kParentalControlPolicies, policy, {"blocked_device_", k}, buf, size);
}

int Ax_SetParentalControlBlockedDevice(PXCTX *ctx, uint32_t policy, int32_t k, const char *device) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, {"blocked_device_", k}, device);
}

int Ax_GetParentalControlBlockedDeviceCount(PXCTX *ctx, uint32_t policy, int32_t *count) noexcept {
    return ax::get_instance_int(ctx, kParentalControlPolicies, policy, "blocked_device_count", count);
}

// The getter reads "blocked_device_count" directly, while this setter takes its fields from
// kBlockedDevices; the two agree only while that description names the same count field. The URL
// and port counts are paired in the same way.
int Ax_SetParentalControlBlockedDeviceCount(PXCTX *ctx, uint32_t policy, int32_t count) noexcept {
    return ax::set_nested_count(ctx, kParentalControlPolicies, policy, ax::lan::kBlockedDevices, count);
}

int Ax_GetParentalControlBlockedURL(PXCTX *ctx, uint32_t policy, int32_t k, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kParentalControlPolicies, policy, {"blocked_url_", k}, buf, size);
}

int Ax_SetParentalControlBlockedURL(PXCTX *ctx, uint32_t policy, int32_t k, const char *url) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, {"blocked_url_", k}, url);
}

int Ax_GetParentalControlBlockedURLCount(PXCTX *ctx, uint32_t policy, int32_t *count) noexcept {
    return ax::get_instance_int(ctx, kParentalControlPolicies, policy, "blocked_url_count", count);
}

int Ax_SetParentalControlBlockedURLCount(PXCTX *ctx, uint32_t policy, int32_t count) noexcept {
    return ax::set_nested_count(ctx, kParentalControlPolicies, policy, ax::lan::kBlockedURLs, count);
}

// Ports are read and written as integers, where the devices and URLs are text.
int Ax_GetParentalControlBlockedPort(PXCTX *ctx, uint32_t policy, int32_t k, int32_t *port) noexcept {
    return ax::get_instance_int(ctx, kParentalControlPolicies, policy, {"blocked_port_", k}, port);
}

int Ax_SetParentalControlBlockedPort(PXCTX *ctx, uint32_t policy, int32_t k, int32_t port) noexcept {
    return ax::set_instance_int(ctx, kParentalControlPolicies, policy, {"blocked_port_", k}, port);
}

int Ax_GetParentalControlBlockedPortCount(PXCTX *ctx, uint32_t policy, int32_t *count) noexcept {
    return ax::get_instance_int(ctx, kParentalControlPolicies, policy, "blocked_port_count", count);
}

int Ax_SetParentalControlBlockedPortCount(PXCTX *ctx, uint32_t policy, int32_t count) noexcept {
    return ax::set_nested_count(ctx, kParentalControlPolicies, policy, ax::lan::kBlockedPorts, count);
}

int Ax_GetParentalControlPolicyScheduleCount(PXCTX *ctx, uint32_t policy, int32_t *count) noexcept {
    return ax::get_instance_int(ctx, kParentalControlPolicies, policy, "schedule_added_count", count);
}

// The schedule count is written as a plain integer field, not through set_nested_count with
// kSchedules as the other three lists do with theirs.
int Ax_SetParentalControlPolicyScheduleCount(PXCTX *ctx, uint32_t policy, uint32_t count) noexcept {
    // The limit itself is accepted. The test must precede the cast: without it, 4294967295 would
    // be stored as -1.
    if (count > ax::kMaxInstanceCount) return AX_ERR_INVALID;
    return ax::set_instance_int(ctx, kParentalControlPolicies, policy, "schedule_added_count",
                                static_cast<int32_t>(count));
}

int Ax_GetParentalControlPolicyScheduleAlias(PXCTX *ctx, uint32_t policy, int32_t k, char *buf,
                                             size_t size) noexcept {
    return ax::get_instance_text(ctx, kParentalControlPolicies, policy, {"schedule_alias_", k}, buf, size);
}

int Ax_SetParentalControlPolicyScheduleAlias(PXCTX *ctx, uint32_t policy, int32_t k, const char *alias) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, {"schedule_alias_", k}, alias);
}

int Ax_GetParentalControlPolicyScheduleDay(PXCTX *ctx, uint32_t policy, int32_t k, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kParentalControlPolicies, policy, {"schedule_day_", k}, buf, size);
}

int Ax_SetParentalControlPolicyScheduleDay(PXCTX *ctx, uint32_t policy, int32_t k, const char *day) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, {"schedule_day_", k}, day);
}

int Ax_GetParentalControlPolicyScheduleStartTime(PXCTX *ctx, uint32_t policy, int32_t k, char *buf,
                                                 size_t size) noexcept {
    return ax::get_instance_text(ctx, kParentalControlPolicies, policy, {"schedule_starttime_", k}, buf, size);
}

int Ax_SetParentalControlPolicyScheduleStartTime(PXCTX *ctx, uint32_t policy, int32_t k, const char *start) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, {"schedule_starttime_", k}, start);
}

int Ax_GetParentalControlPolicyScheduleDuration(PXCTX *ctx, uint32_t policy, int32_t k, int32_t *duration) noexcept {
    return ax::get_instance_int(ctx, kParentalControlPolicies, policy, {"schedule_duration_", k}, duration);
}

// The duration arrives unsigned, so it is stored through its decimal text instead of the integer
// setter: 3600 becomes "3600", which the getter reads back as a number. The getter returns
// int32_t, so 2147483647 is the largest duration it can report.
int Ax_SetParentalControlPolicyScheduleDuration(PXCTX *ctx, uint32_t policy, int32_t k, uint32_t duration) noexcept {
    return ax::set_instance_text(ctx, kParentalControlPolicies, policy, {"schedule_duration_", k},
                                 ax::lan::decimal(duration).text);
}

// What is cleared for item k is decided by kSchedules, not by a field name given here; check that
// description when adding another schedule field to this group.
int Ax_ClearParentalControlsScheduleAliasByIndex(PXCTX *ctx, uint32_t policy, int32_t k) noexcept {
    return ax::clear_nested_item(ctx, kParentalControlPolicies, policy, ax::lan::kSchedules, k);
}

// Acts on the whole policy, where the function above acts on one schedule within it.
int Ax_ClearParentalControlsByIndex(PXCTX *ctx, uint32_t policy) noexcept {
    return ax::clear_instance(ctx, kParentalControlPolicies, policy);
}
