// What a client calls, against what each call wraps, as ratios measured in one run: four exported accessors
// (a text, an integer, an enumeration and a per-radio text) against the raw PXCTX_Get each makes, on a store
// of 3000 settings; and tool runs against one bare posix_spawn and wait of the same tool, from a caller
// holding 256 MiB of resident memory. The processes a call starts are counted by the kernel ("processes"
// of /proc/stat, forks since boot) over many calls, not inferred.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "axmor.h"
#include "bench_store.hpp"
#include "core/command.hpp"
#include "pxctx.h"

extern char **environ;

namespace {

constexpr const char *kTool = "/bin/echo";

using bench::compare;
using bench::processes_per_call;

// The store with the settings the measured accessors read, beside the 3000 of the benchmark store.
PXCTX *client_store() {
    static PXCTX *ctx = [] {
        PXCTX *opened = bench::store();
        for (const auto &[key, value] : {std::pair{"hostname", "living-room-router"}, std::pair{"fwup_checklimit", "12"},
                                         std::pair{"locale", "fr-CA"}, std::pair{"wl1_ssid", "home 5 GHz"}})
            if (!PXCTX_Set(opened, nullptr, key, value, nullptr)) std::abort();
        return opened;
    }();
    return ctx;
}

// The raw store read the accessor makes: its key, into a buffer of the size the accessor reads with.
template <std::size_t Size>
void raw_get(PXCTX *ctx, const char *key) {
    char buf[Size];
    if (!PXCTX_Get(ctx, nullptr, key, buf, sizeof buf, nullptr)) std::abort();
    benchmark::DoNotOptimize(buf);
}

void BM_GetHostname_vs_PXCTX_Get(benchmark::State &state) {
    PXCTX *ctx = client_store();
    compare(state, 16, [&] { raw_get<256>(ctx, "hostname"); },
            [&] {
                char buf[256];
                if (Ax_GetHostname(ctx, buf, sizeof buf) != AX_OK) std::abort();
                benchmark::DoNotOptimize(buf);
            });
}
BENCHMARK(BM_GetHostname_vs_PXCTX_Get);

void BM_GetFirmwareAutoUpdateCheckLimit_vs_PXCTX_Get(benchmark::State &state) {
    PXCTX *ctx = client_store();
    compare(state, 16, [&] { raw_get<32>(ctx, "fwup_checklimit"); },
            [&] {
                int32_t limit = 0;
                if (Ax_GetFirmwareAutoUpdateCheckLimit(ctx, &limit) != AX_OK) std::abort();
                benchmark::DoNotOptimize(limit);
            });
}
BENCHMARK(BM_GetFirmwareAutoUpdateCheckLimit_vs_PXCTX_Get);

void BM_GetLocale_vs_PXCTX_Get(benchmark::State &state) {
    PXCTX *ctx = client_store();
    compare(state, 16, [&] { raw_get<2048>(ctx, "locale"); },
            [&] {
                int locale = 0;
                if (Ax_GetLocale(ctx, &locale) != AX_OK || locale != 3) std::abort();
                benchmark::DoNotOptimize(locale);
            });
}
BENCHMARK(BM_GetLocale_vs_PXCTX_Get);

void BM_GetWiFiSSID_vs_PXCTX_Get(benchmark::State &state) {
    PXCTX *ctx = client_store();
    compare(state, 16, [&] { raw_get<64>(ctx, "wl1_ssid"); },
            [&] {
                char buf[64];
                if (Ax_GetWiFiSSID(ctx, 1, buf, sizeof buf) != AX_OK) std::abort();
                benchmark::DoNotOptimize(buf);
            });
}
BENCHMARK(BM_GetWiFiSSID_vs_PXCTX_Get);

// ---- tool runs from a large caller ----

// 256 MiB, every page touched so that it is resident: what a web or remote-management agent holds.
void hold_large_memory() {
    static std::vector<char> *held = [] {
        auto *memory = new std::vector<char>(256u << 20);
        for (std::size_t at = 0; at < memory->size(); at += 4096) (*memory)[at] = static_cast<char>(at);
        return memory;
    }();
    benchmark::DoNotOptimize(held->data());
}

// The baseline: one posix_spawn of the tool, output to /dev/null, and its wait.
void bare_spawn() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char echo[] = "echo", text[] = "42";
    char *argv[] = {echo, text, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, kTool, &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
}

// What a forking runner pays from the same caller: fork, exec and wait.
void fork_exec() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null_fd = ::open("/dev/null", O_WRONLY);
        ::dup2(null_fd, 1);
        ::execl(kTool, "echo", "42", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
}

template <class Call>
void tool_run(benchmark::State &state, Call call) {
    hold_large_memory();
    ::unsetenv("AX_SYSROOT");
    compare(state, 1, bare_spawn, call);
    state.counters["processes"] = processes_per_call(call);
    state.counters["bare_processes"] = processes_per_call(bare_spawn);
}

void BM_RunToolLine_vs_Spawn_256MiB(benchmark::State &state) {
    tool_run(state, [] {
        char line[16];
        if (ax::run_tool_line({kTool, "42"}, line, sizeof line) != AX_OK) std::abort();
        benchmark::DoNotOptimize(line);
    });
}
BENCHMARK(BM_RunToolLine_vs_Spawn_256MiB)->Unit(benchmark::kMicrosecond);

void BM_RunToolSilent_vs_Spawn_256MiB(benchmark::State &state) {
    tool_run(state, [] {
        if (!ax::tool_succeeds({kTool, "42"})) std::abort();
    });
}
BENCHMARK(BM_RunToolSilent_vs_Spawn_256MiB)->Unit(benchmark::kMicrosecond);

void BM_RunCommand_vs_Spawn_256MiB(benchmark::State &state) {
    tool_run(state, [] {
        char line[16];
        if (ax::run_command("/bin/echo 42", line, sizeof line) != AX_OK) std::abort();
        benchmark::DoNotOptimize(line);
    });
}
BENCHMARK(BM_RunCommand_vs_Spawn_256MiB)->Unit(benchmark::kMicrosecond);

// The cost the runner no longer pays: a fork of the large caller against the same bare spawn.
void BM_ForkExec_vs_Spawn_256MiB(benchmark::State &state) { tool_run(state, fork_exec); }
BENCHMARK(BM_ForkExec_vs_Spawn_256MiB)->Unit(benchmark::kMicrosecond);

}  // namespace
