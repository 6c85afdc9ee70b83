// Time and NTP: the NTP client's settings and status, and the time zone the running system uses.
#include "axmor/system/time.h"

#include "core/events.hpp"
#include "core/store.hpp"
#include "core/typed.hpp"

namespace {

// Passes the NTP switch and three server names to the settings store and reads them back, while
// the client's status and the time zone go through system events instead. Each NTP setter hands
// the store kNtpRestart along with the value. No state is held here, and each function returns the
// status of its single call unchanged.
constexpr const char *kNtpRestart = "ntpclient-restart";

}  // namespace

// The int is passed on as given, while Ax_GetNTPEnabled reads the same key back as a bool.
int Ax_SetNTPEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "ntp_enabled", enabled, kNtpRestart);
}

int Ax_GetNTPEnabled(PXCTX *ctx, bool *enabled) noexcept { return ax::get_setting_bool(ctx, "ntp_enabled", enabled); }

int Ax_SetNTPServer1(PXCTX *ctx, const char *server) noexcept {
    return ax::set_setting(ctx, "ntp_server1", server, kNtpRestart);
}

int Ax_SetNTPServer2(PXCTX *ctx, const char *server) noexcept {
    return ax::set_setting(ctx, "ntp_server2", server, kNtpRestart);
}

int Ax_SetNTPServer3(PXCTX *ctx, const char *server) noexcept {
    return ax::set_setting(ctx, "ntp_server3", server, kNtpRestart);
}

int Ax_GetNTPServer1(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "ntp_server1", buf, size);
}

int Ax_GetNTPServer2(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "ntp_server2", buf, size);
}

int Ax_GetNTPServer3(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "ntp_server3", buf, size);
}

int Ax_GetNTPClientStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "ntpclient-status", buf, size);
}

int Ax_GetTimeZoneEvent(PXCTX *ctx, char *buf, size_t size) noexcept { return ax::get_sysevent(ctx, "TZ", buf, size); }

// Touches the event that Ax_GetTimeZoneEvent reads; no setting is written here.
int Ax_SetTimeZoneEvent(PXCTX *ctx, const char *tz) noexcept { return ax::set_sysevent(ctx, "TZ", tz); }
