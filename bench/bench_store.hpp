// The store every benchmark measures on: 3000 settings "bench::setting_<n>" in a temporary folder that is
// removed at exit (other sizes for the store's own benchmarks). The yardstick of the library's accessors is the raw store call on this same store, timed
// against it by compare().
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pxctx.h"

namespace bench {

constexpr int kSettings = 3000;

// A store of its own folder holding settings "bench::setting_<n>", for n below count. The environment's
// PXCTX_DIR is left as it was.
class Store {
public:
    explicit Store(int count) {
        char pattern[] = "/tmp/axmor_bench.XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        dir_ = pattern;
        const char *previous = std::getenv("PXCTX_DIR");
        const std::string restore = previous ? previous : "";
        ::setenv("PXCTX_DIR", dir_.c_str(), 1);
        if (!PXCTX_InitStrict(&ctx_)) std::abort();
        if (previous)
            ::setenv("PXCTX_DIR", restore.c_str(), 1);
        else
            ::unsetenv("PXCTX_DIR");
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            if (!PXCTX_Set(ctx_, "bench", ("setting_" + n).c_str(), ("value of setting " + n).c_str(), nullptr))
                std::abort();
        }
    }
    ~Store() {
        PXCTX_Free(ctx_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    PXCTX *ctx() const { return ctx_; }
    const std::string &dir() const { return dir_; }

private:
    std::string dir_;
    PXCTX *ctx_ = nullptr;
};

inline Store &shared_store() {
    static Store one(kSettings);
    return one;
}

inline PXCTX *store() { return shared_store().ctx(); }

// Times batches of the baseline and of the call under test alternately, so that both see the same machine
// state, and reports the time of each per call and their ratio.
template <class Baseline, class Measured>
void compare(benchmark::State &state, int batch, Baseline baseline, Measured measured) {
    using clock = std::chrono::steady_clock;
    std::chrono::nanoseconds base{0}, wrapped{0};
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (int i = 0; i < batch; ++i) baseline();
        const auto t1 = clock::now();
        for (int i = 0; i < batch; ++i) measured();
        const auto t2 = clock::now();
        base += t1 - t0;
        wrapped += t2 - t1;
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    state.counters["baseline_us"] = static_cast<double>(base.count()) / calls / 1000.0;
    state.counters["call_us"] = static_cast<double>(wrapped.count()) / calls / 1000.0;
    state.counters["ratio"] = static_cast<double>(wrapped.count()) / static_cast<double>(base.count());
}


// Forks since boot, as the kernel counts them system-wide.
inline long long forks_so_far() {
    std::ifstream stat("/proc/stat");
    for (std::string word; stat >> word;)
        if (word == "processes") {
            long long count = 0;
            stat >> count;
            return count;
        }
    std::abort();
}

// Processes one call starts, as the kernel numbers them: the calls run in the first process of a fresh PID
// namespace, where process ids are handed out in order from 2, so a probe started after them gets 2 plus
// the number they started. Without user namespaces, the system-wide fork count over the calls stands in
// (other processes forking meanwhile can only add to it).
template <class Call>
double processes_per_call(Call call, int kCalls = 50) {
    int report[2];
    if (::pipe(report) != 0) std::abort();
    const pid_t outer = ::fork();
    if (outer == 0) {
        ::close(report[0]);
        if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) ::_exit(1);
        const pid_t first = ::fork();
        if (first == 0) {
            for (int i = 0; i < kCalls; ++i) call();
            const pid_t probe = ::fork();
            if (probe == 0) ::_exit(0);
            ::waitpid(probe, nullptr, 0);
            const long started = static_cast<long>(probe) - 2;
            if (::write(report[1], &started, sizeof started) != sizeof started) ::_exit(1);
            ::_exit(0);
        }
        ::waitpid(first, nullptr, 0);
        ::_exit(0);
    }
    ::close(report[1]);
    long started = -1;
    const bool counted = ::read(report[0], &started, sizeof started) == sizeof started;
    ::close(report[0]);
    ::waitpid(outer, nullptr, 0);
    if (counted) return static_cast<double>(started) / kCalls;
    const long long before = forks_so_far();
    for (int i = 0; i < kCalls; ++i) call();
    return static_cast<double>(forks_so_far() - before) / kCalls;
}

}  // namespace bench
