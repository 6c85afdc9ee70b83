// Health check and speed test: the manager's candidates, requests, state and results, all events but one.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "axmor/system/health_check.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace {

// Room for 15 characters and the terminating NUL.
constexpr std::size_t kValueSize = 16;  // state and results
// The smallest buffer used to read back the modules event; a long request gets a bigger one.
constexpr std::size_t kModulesSize = 64;

// The events of candidate n are "<prefix><n>", read in field order.
struct ServerField {
    // Followed directly by the candidate's number to make the event name, so the prefix ends in an
    // underscore.
    const char *prefix;
    // Byte position inside AxSpeedTestServer, which lets one loop fill every field.
    std::size_t offset;
    std::size_t size;
};
// One row for each field. The sizes come from the struct itself, so a changed array length needs
// no edit here, but each field has to be a char array, since the loop writes text into it.
constexpr ServerField kServerFields[] = {
    {"healthcheck::speedtest_server_id_", offsetof(AxSpeedTestServer, server_id), sizeof(AxSpeedTestServer::server_id)},
    {"healthcheck::speedtest_server_name_", offsetof(AxSpeedTestServer, name), sizeof(AxSpeedTestServer::name)},
    {"healthcheck::speedtest_server_location_", offsetof(AxSpeedTestServer, location),
     sizeof(AxSpeedTestServer::location)},
    {"healthcheck::speedtest_server_country_", offsetof(AxSpeedTestServer, country),
     sizeof(AxSpeedTestServer::country)},
    {"healthcheck::speedtest_server_host_", offsetof(AxSpeedTestServer, host), sizeof(AxSpeedTestServer::host)},
    {"healthcheck::speedtest_server_port_", offsetof(AxSpeedTestServer, port), sizeof(AxSpeedTestServer::port)},
};

}  // namespace

int Ax_GetSpeedTestSamKnowsEnabled(PXCTX *ctx, bool *enabled) noexcept {
    // This flag is a stored setting; the rest of the family works on events.
    return ax::get_setting_bool(ctx, "samknows::enabled", enabled);
}

int Ax_GetHealthCheckAgentName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "healthcheck::agentName", buf, size);
}

int Ax_GetHealthCheckCloseServerCount(PXCTX *ctx, int32_t *count) noexcept {
    return ax::get_sysevent_int(ctx, "healthcheck::speedtest_server_count", count);
}

int Ax_GetHealthCheckCloseServerInfo(PXCTX *ctx, uint32_t index, AxSpeedTestServer *server) noexcept {
    // The record is not cleared beforehand. A read that fails part way returns at once, with the
    // earlier fields already filled in, so the record is to be used only after AX_OK.
    if (server == nullptr) return AX_ERR_NULL_ARG;
    for (const ServerField &field : kServerFields) {
        // The longest prefix, the location one, has 39 characters; with ten digits for the largest
        // 32-bit index and the NUL that makes 50 bytes, so names are not cut. Recount when a
        // longer prefix is added.
        char name[64];
        std::snprintf(name, sizeof name, "%s%u", field.prefix, static_cast<unsigned>(index));
        // The offset counts bytes, so the pointer must be a char pointer before it is added.
        char *text = reinterpret_cast<char *>(server) + field.offset;
        if (int status = ax::read_sysevent(ctx, name, text, field.size)) return status;
    }
    return AX_OK;
}

int Ax_SetHealthCheckTargetServer(PXCTX *ctx, const char *server_id) noexcept {
    // Every failure is reported as AX_ERR_EVENT, whatever code set_sysevent gave.
    return ax::set_sysevent(ctx, "healthcheck::speedtest_target_id", server_id) == AX_OK ? AX_OK : AX_ERR_EVENT;
}

int Ax_SetHealthCheckModulesToRun(PXCTX *ctx, const char *modules) noexcept {
    if (modules == nullptr) return AX_ERR_NULL_ARG;
    // Read with room for one character more than the request, so that a longer value never looks equal.
    const std::size_t size = std::max(kModulesSize, std::strlen(modules) + 2);
    // The function is noexcept, so a throwing new would end the process; nothrow gives a null
    // pointer that can be reported. "SpeedTest" needs 9 + 2 = 11 bytes and gets the minimum of 64,
    // while a request of 100 characters gets 102.
    std::unique_ptr<char[]> current(new (std::nothrow) char[size]);
    if (current == nullptr) return AX_ERR_SYSTEM;
    if (ax::read_sysevent(ctx, "healthcheck::modules_to_run", current.get(), size) != AX_OK) return AX_ERR_READ;
    // When the event already holds the requested text, it is first set to null, so that the set
    // that follows is again a change of value. A different text is simply overwritten.
    if (std::strcmp(current.get(), modules) == 0 &&
        ax::set_sysevent(ctx, "healthcheck::modules_to_run", nullptr) != AX_OK)
        return AX_ERR_EVENT;
    return ax::set_sysevent(ctx, "healthcheck::modules_to_run", modules) == AX_OK ? AX_OK : AX_ERR_EVENT;
}

int Ax_SetHealthCheckModulesToStop(void) noexcept {
    // Starts as a failure, so a run that never fills in an exit status cannot pass for success.
    int exit_status = -1;
    const int status =
        ax::run_tool_silent({"/etc/init.d/service_healthcheck_manager.sh", "healthcheck::modules_to_stop"}, &exit_status);
    // Both must hold: the script could be run, and it ended with 0.
    return status == AX_OK && exit_status == 0 ? AX_OK : AX_ERR_SYSTEM;
}

int Ax_CleanHealthCheckResultAndState(PXCTX *ctx, const char *module) noexcept {
    // Only the exact text "SpeedTest" has anything to clean. Null and other names succeed without
    // touching an event.
    if (module == nullptr || std::strcmp(module, "SpeedTest") != 0) return AX_OK;
    // The three results go first and the state last. A failure stops the loop, so the state event
    // is still in place when a result could not be cleared, and calling again starts over from the
    // top.
    for (const char *event : {"healthcheck::latency", "healthcheck::download_speed", "healthcheck::upload_speed",
                              "healthcheck::speedtest"})
        if (ax::set_sysevent(ctx, event, nullptr) != AX_OK) return AX_ERR_EVENT;
    return AX_OK;
}

int Ax_GetHealthCheckState(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // Read into a local first, so the caller's buffer stays untouched when the read fails.
    // Ax_GetHealthCheckSpeedTestStatus reads the same event straight into the caller's buffer
    // instead.
    char state[kValueSize];
    if (int status = ax::read_sysevent(ctx, "healthcheck::speedtest", state, sizeof state)) return status;
    ax::copy_text(buf, size, state);
    return AX_OK;
}

int Ax_GetHealthCheckSpeedTestStatus(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::read_sysevent(ctx, "healthcheck::speedtest", buf, size);
}

int Ax_GetHealthCheckResult(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // Each value has at most 15 characters, so the joined text needs up to 3 * 15 + 2 colons + NUL
    // = 48 bytes.
    char latency[kValueSize], download[kValueSize], upload[kValueSize];
    // All three reads come before the buffer is written, so a failed one leaves it as it was.
    if (int status = ax::read_sysevent(ctx, "healthcheck::latency", latency, sizeof latency)) return status;
    if (int status = ax::read_sysevent(ctx, "healthcheck::download_speed", download, sizeof download)) return status;
    if (int status = ax::read_sysevent(ctx, "healthcheck::upload_speed", upload, sizeof upload)) return status;
    // Latency 12, download 95000 and upload 20000 give "12:95000:20000". A buffer that is too
    // small gets a shortened text, still with AX_OK.
    std::snprintf(buf, size, "%s:%s:%s", latency, download, upload);
    return AX_OK;
}

int Ax_GetHealthCheckSpeedTestLatency(PXCTX *ctx, int32_t *latency) noexcept {
    return ax::get_sysevent_int(ctx, "healthcheck::latency", latency);
}

int Ax_GetHealthCheckSpeedTestDownloadBandwidth(PXCTX *ctx, int32_t *bandwidth) noexcept {
    return ax::get_sysevent_int(ctx, "healthcheck::download_speed", bandwidth);
}

int Ax_GetHealthCheckSpeedTestUploadBandwidth(PXCTX *ctx, int32_t *bandwidth) noexcept {
    return ax::get_sysevent_int(ctx, "healthcheck::upload_speed", bandwidth);
}

int Ax_GetHealthCheckSpeedTestServerID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::read_sysevent(ctx, "healthcheck::serverid", buf, size);
}

int Ax_SetHealthCheckSpeedTestIsRunning(PXCTX *ctx, int32_t running) noexcept {
    return ax::set_sysevent_int(ctx, "speedtest::running", running);
}

int Ax_GetHealthCheckSpeedTestIsRunning(PXCTX *ctx, bool *running) noexcept {
    if (running == nullptr) return AX_ERR_NULL_ARG;
    // Read through a local, so the caller's flag changes only after a good read. Just the value 1
    // counts as running; the setter above stores other numbers as they come.
    int32_t value = 0;
    if (int status = ax::get_sysevent_int(ctx, "speedtest::running", &value)) return status;
    *running = value == 1;
    return AX_OK;
}

int Ax_SetHealthCheckResultID(PXCTX *ctx, int32_t id) noexcept {
    return ax::set_sysevent_int(ctx, "healthcheck::resultID", id);
}

int Ax_GetHealthCheckResultID(PXCTX *ctx, int32_t *id) noexcept {
    return ax::get_sysevent_int(ctx, "healthcheck::resultID", id);
}
