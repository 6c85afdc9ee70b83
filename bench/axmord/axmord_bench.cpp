// A getter over axmord's local socket (HTTP keep-alive, JSON-RPC, a session token, a fresh context per
// request) against the same getter called in process, as ratios measured in one run: against the call on
// an open context, and against what the daemon does in process for one request (open, call, free).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "axmor.h"
#include "bench_store.hpp"
#include "http_client.hpp"

// Measures one host name getter two ways, through the daemon's socket and by direct library calls.
// The first benchmark to run starts the daemon on a temporary store, and both then share that
// process and its folder. Each benchmark opens its own connection, logs in once for a bearer
// token, and hands an in-process baseline and a socket call to bench::compare, which fills the
// counters that the per-second rates are computed from. Failed setup steps and wrong getter
// answers abort the run, so a failing call is not timed as a fast one.
extern char **environ;

namespace {

// axmord on a store of its own, started once for the run and ended with SIGTERM at exit.
class Daemon {
public:
    Daemon() {
        // mkdtemp rewrites the X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/axmord_bench.XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        dir = pattern;
        ::setenv("PXCTX_DIR", dir.c_str(), 1);
        PXCTX *ctx = nullptr;
        if (!PXCTX_InitStrict(&ctx)) std::abort();
        // The host name is what get_over_socket looks for in the reply, and the user and password
        // are the ones login sends; change them together.
        for (const auto &[key, value] : {std::pair{"hostname", "living-room-router"}, std::pair{"http_admin_user", "admin"},
                                         std::pair{"device::admin_password", "bench"}})
            if (!PXCTX_Set(ctx, nullptr, key, value, nullptr)) std::abort();
        PXCTX_Free(ctx);
        std::ofstream(dir + "/access.conf") << "role admin secrets *\n";
        socket = dir + "/axmord.sock";
        int ready[2];
        if (::pipe(ready) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The daemon's standard output becomes the pipe's write end, which lets the constructor
        // wait for its first line.
        posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
        const std::string access = dir + "/access.conf";
        const char *argv[] = {AXMORD_PROGRAM, "--socket", socket.c_str(), "--access", access.c_str(),
                              "--store", dir.c_str(), nullptr};
        if (::posix_spawn(&pid, AXMORD_PROGRAM, &actions, nullptr, const_cast<char **>(argv), environ) != 0) std::abort();
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        char c;
        // Blocks until the daemon has printed a full line. The parent's write end is already
        // closed, so a daemon that exits early ends the loop through end of file instead of
        // hanging it.
        while (::read(ready[0], &c, 1) == 1 && c != '\n') {
        }
        ::close(ready[0]);
    }
    ~Daemon() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        // Comes after the wait, so the daemon has exited before its store and socket are deleted.
        std::filesystem::remove_all(dir);
    }
    std::string dir, socket;
    pid_t pid = -1;
};

Daemon &daemon_process() {
    static Daemon d;
    return d;
}

std::string login(axtest::HttpConnection &c) {
    const nlohmann::json request = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "session.login"},
                                    {"params", {{"user", "admin"}, {"password", "bench"}}}};
    const nlohmann::json answer = nlohmann::json::parse(c.post("/rpc", request.dump()).body);
    return answer["result"]["token"];
}

void get_over_socket(axtest::HttpConnection &c, const std::map<std::string, std::string> &auth) {
    // Built once, so the timed calls don't include composing the request.
    static const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"GetHostname","params":{}})";
    const axtest::HttpResponse r = c.post("/rpc", body, auth);
    if (r.status != 200 || r.body.find("living-room-router") == std::string::npos) std::abort();
}

void get_in_process(PXCTX *ctx) {
    char buf[65536];  // the daemon's text buffer, as axctl's
    if (Ax_GetHostname(ctx, buf, sizeof buf) != AX_OK) std::abort();
    benchmark::DoNotOptimize(buf);
}

void BM_GetHostname_socket_vs_open_context(benchmark::State &state) {
    Daemon &d = daemon_process();
    axtest::HttpConnection c(d.socket);
    const std::map<std::string, std::string> auth = {{"Authorization", "Bearer " + login(c)}};
    PXCTX *ctx = nullptr;
    if (!Ax_Init(&ctx)) std::abort();
    // Each iteration times 8 in-process calls, then 8 socket calls; login and Ax_Init stay outside
    // the timing.
    bench::compare(state, 8, [&] { get_in_process(ctx); }, [&] { get_over_socket(c, auth); });
    Ax_Free(ctx);
    // Needs the counters compare has just set. They are microseconds per call, so 50 would give
    // 20,000 calls per second.
    state.counters["socket_calls_per_s"] = 1e6 / state.counters["call_us"];
    state.counters["in_process_calls_per_s"] = 1e6 / state.counters["baseline_us"];
}

void BM_GetHostname_socket_vs_context_per_call(benchmark::State &state) {
    Daemon &d = daemon_process();
    axtest::HttpConnection c(d.socket);
    const std::map<std::string, std::string> auth = {{"Authorization", "Bearer " + login(c)}};
    bench::compare(state, 8,
                   [&] {
                       // Opening and freeing the context belong to the timed baseline here, unlike
                       // in the benchmark above.
                       PXCTX *ctx = nullptr;
                       if (!Ax_Init(&ctx)) std::abort();
                       get_in_process(ctx);
                       Ax_Free(ctx);
                   },
                   [&] { get_over_socket(c, auth); });
    state.counters["socket_calls_per_s"] = 1e6 / state.counters["call_us"];
    state.counters["in_process_calls_per_s"] = 1e6 / state.counters["baseline_us"];
}

BENCHMARK(BM_GetHostname_socket_vs_open_context);
BENCHMARK(BM_GetHostname_socket_vs_context_per_call);

}  // namespace
