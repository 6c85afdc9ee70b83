/* axmor: health check and speed test, through the health-check manager's events. */
#ifndef AXMOR_SYSTEM_HEALTH_CHECK_H
#define AXMOR_SYSTEM_HEALTH_CHECK_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A candidate speed-test server, as the manager publishes it. */
typedef struct AxSpeedTestServer {
    char server_id[16];
    char name[32];
    char location[32];
    char country[32];
    char host[64];
    char port[16];
} AxSpeedTestServer;

/* Speed test by SamKnows ("samknows::enabled"). */
AX_API int Ax_GetSpeedTestSamKnowsEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Name of the health-check agent (event "healthcheck::agentName"). 8 when it cannot be read. */
AX_API int Ax_GetHealthCheckAgentName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Number of candidate speed-test servers (event "healthcheck::speedtest_server_count"). 8 when it cannot be
   read. */
AX_API int Ax_GetHealthCheckCloseServerCount(PXCTX *ctx, int32_t *count) AX_NOEXCEPT;

/* Candidate server index (event "healthcheck::speedtest_server_id_<n>", event
   "healthcheck::speedtest_server_name_<n>", event "healthcheck::speedtest_server_location_<n>", event
   "healthcheck::speedtest_server_country_<n>", event "healthcheck::speedtest_server_host_<n>", event
   "healthcheck::speedtest_server_port_<n>"), each cut to its field. 2 at the first that cannot be read (the
   fields before it are filled). */
AX_API int Ax_GetHealthCheckCloseServerInfo(PXCTX *ctx, uint32_t index, AxSpeedTestServer *server) AX_NOEXCEPT;

/* Server of the next speed test: posts "healthcheck::speedtest_target_id" with the identifier. 4 for any
   failure. */
AX_API int Ax_SetHealthCheckTargetServer(PXCTX *ctx, const char *server_id) AX_NOEXCEPT;

/* Modules to run: posts "healthcheck::modules_to_run" with the text, first with no value when it holds that
   text already, so that the manager sees a change. 2 when the current value cannot be read; 4 when a post
   fails. */
AX_API int Ax_SetHealthCheckModulesToRun(PXCTX *ctx, const char *modules) AX_NOEXCEPT;

/* Stops the running modules: script "/etc/init.d/service_healthcheck_manager.sh" with
   'healthcheck::modules_to_stop'. No context. 12 when it cannot be run or exits with another status than 0. */
AX_API int Ax_SetHealthCheckModulesToStop(void) AX_NOEXCEPT;

/* Clears the results and state of module 'SpeedTest' (exactly): posts "healthcheck::latency",
   "healthcheck::download_speed", "healthcheck::upload_speed", "healthcheck::speedtest" with no value; any other
   module changes nothing. 4 when a post fails. */
AX_API int Ax_CleanHealthCheckResultAndState(PXCTX *ctx, const char *module) AX_NOEXCEPT;

/* Speed-test state (event "healthcheck::speedtest", at most 15 characters). 2 when it cannot be read. */
AX_API int Ax_GetHealthCheckState(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Speed-test state (event "healthcheck::speedtest"), read whole into the buffer. 2 when it cannot be read. */
AX_API int Ax_GetHealthCheckSpeedTestStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Last results as "<latency>:<download>:<upload>" (event "healthcheck::latency", event
   "healthcheck::download_speed", event "healthcheck::upload_speed", at most 15 characters each). 2 at the first
   that cannot be read. */
AX_API int Ax_GetHealthCheckResult(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Latency of the last speed test (event "healthcheck::latency"). 8 when it cannot be read. */
AX_API int Ax_GetHealthCheckSpeedTestLatency(PXCTX *ctx, int32_t *latency) AX_NOEXCEPT;

/* Download speed of the last speed test (event "healthcheck::download_speed"). 8 when it cannot be read. */
AX_API int Ax_GetHealthCheckSpeedTestDownloadBandwidth(PXCTX *ctx, int32_t *bandwidth) AX_NOEXCEPT;

/* Upload speed of the last speed test (event "healthcheck::upload_speed"). 8 when it cannot be read. */
AX_API int Ax_GetHealthCheckSpeedTestUploadBandwidth(PXCTX *ctx, int32_t *bandwidth) AX_NOEXCEPT;

/* Server of the last speed test (event "healthcheck::serverid"). 2 when it cannot be read. */
AX_API int Ax_GetHealthCheckSpeedTestServerID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* A speed test runs: posts "speedtest::running" with the number. 4 when the post fails. */
AX_API int Ax_SetHealthCheckSpeedTestIsRunning(PXCTX *ctx, int32_t running) AX_NOEXCEPT;

/* A speed test runs: true only when event "speedtest::running" is 1. 8 when it cannot be read. */
AX_API int Ax_GetHealthCheckSpeedTestIsRunning(PXCTX *ctx, bool *running) AX_NOEXCEPT;

/* Identifier of the last result: posts "healthcheck::resultID" with the number. 4 when the post fails. */
AX_API int Ax_SetHealthCheckResultID(PXCTX *ctx, int32_t id) AX_NOEXCEPT;

/* Identifier of the last result (event "healthcheck::resultID"). 8 when it cannot be read. */
AX_API int Ax_GetHealthCheckResultID(PXCTX *ctx, int32_t *id) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
