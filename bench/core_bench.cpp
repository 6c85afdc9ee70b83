// The access layer against what it wraps, as ratios measured in the same run: get_setting and a typed read
// against the raw PXCTX_Get on a store of 3000 settings, and running a one-line tool through run_command
// (shell) and run_tool_line (argument vector) against one bare posix_spawn and wait of it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/command.hpp"
#include "core/store.hpp"
#include "core/typed.hpp"
#include "bench_store.hpp"
#include "pxctx.h"

extern char **environ;

namespace {

constexpr const char *kTool = "/bin/echo";

using bench::compare;
using bench::store;

void raw_get(PXCTX *ctx) {
    char buf[256];
    if (!PXCTX_Get(ctx, "bench", "setting_1500", buf, sizeof buf, nullptr)) std::abort();
    benchmark::DoNotOptimize(buf);
}

void BM_GetSetting_vs_PXCTX_Get(benchmark::State &state) {
    PXCTX *ctx = store();
    compare(state, 16, [&] { raw_get(ctx); },
            [&] {
                char buf[256];
                if (ax::get_setting(ctx, "bench::setting_1500", buf, sizeof buf) != 0) std::abort();
                benchmark::DoNotOptimize(buf);
            });
}
BENCHMARK(BM_GetSetting_vs_PXCTX_Get);

void BM_GetSettingInt_vs_PXCTX_Get(benchmark::State &state) {
    PXCTX *ctx = store();
    compare(state, 16, [&] { raw_get(ctx); },
            [&] {
                int32_t value = 0;
                if (ax::get_setting_int(ctx, "bench::setting_1500", &value) != 0) std::abort();
                benchmark::DoNotOptimize(value);
            });
}
BENCHMARK(BM_GetSettingInt_vs_PXCTX_Get);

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

// How many processes a call starts: the tool asks for its parent, which is this process only when nothing
// stands in between.
double processes_of(bool through_shell) {
    char line[32];
    const int status = through_shell ? ax::run_command("sh -c 'echo $PPID'", line, sizeof line)
                                     : ax::run_tool_line({"sh", "-c", "echo $PPID"}, line, sizeof line);
    if (status != 0) std::abort();
    return std::atoi(line) == ::getpid() ? 1.0 : 2.0;
}

void BM_RunCommand_vs_Spawn(benchmark::State &state) {
    const std::string command = std::string(kTool) + " 42";
    compare(state, 1, bare_spawn, [&] {
        char line[16];
        if (ax::run_command(command.c_str(), line, sizeof line) != 0) std::abort();
        benchmark::DoNotOptimize(line);
    });
    state.counters["processes"] = processes_of(true);
}
BENCHMARK(BM_RunCommand_vs_Spawn)->Unit(benchmark::kMicrosecond);

void BM_RunToolLine_vs_Spawn(benchmark::State &state) {
    const std::vector<std::string> argv = {kTool, "42"};
    ::unsetenv("AX_SYSROOT");
    compare(state, 1, bare_spawn, [&] {
        char line[16];
        if (ax::run_tool_line(argv, line, sizeof line) != 0) std::abort();
        benchmark::DoNotOptimize(line);
    });
    state.counters["processes"] = processes_of(false);
}
BENCHMARK(BM_RunToolLine_vs_Spawn)->Unit(benchmark::kMicrosecond);

}  // namespace
