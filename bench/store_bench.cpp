// The raw store calls on a store of 3000 settings: the yardstick that the library's accessors are reported
// against, as a ratio measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pxctx.h"

namespace {

constexpr int kSettings = 3000;

// One store for every benchmark of this file, in a temporary folder that is removed at exit.
class BenchStore {
public:
    BenchStore() {
        char pattern[] = "/tmp/pxctx_bench.XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        dir_ = pattern;
        const char *previous = std::getenv("PXCTX_DIR");
        const std::string saved = previous ? previous : "";
        ::setenv("PXCTX_DIR", dir_.c_str(), 1);
        const bool opened = PXCTX_InitStrict(&ctx_) != 0;
        if (previous)
            ::setenv("PXCTX_DIR", saved.c_str(), 1);
        else
            ::unsetenv("PXCTX_DIR");
        if (!opened) std::abort();
        for (int i = 0; i < kSettings; ++i) {
            const std::string n = std::to_string(i);
            if (!PXCTX_Set(ctx_, "bench", ("setting_" + n).c_str(), ("value of setting " + n).c_str(), nullptr))
                std::abort();
        }
    }
    ~BenchStore() {
        PXCTX_Free(ctx_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    PXCTX *ctx() const { return ctx_; }

private:
    std::string dir_;
    PXCTX *ctx_ = nullptr;
};

PXCTX *store() {
    static BenchStore bench_store;
    return bench_store.ctx();
}

void BM_PXCTX_Get(benchmark::State &state) {
    PXCTX *ctx = store();
    char buf[256];
    for (auto _ : state) {
        if (!PXCTX_Get(ctx, "bench", "setting_1500", buf, sizeof buf, nullptr)) state.SkipWithError("get failed");
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_PXCTX_Get);

// Every call stores a different value: the full write path (rewrite, flush, rename).
void BM_PXCTX_Set(benchmark::State &state) {
    PXCTX *ctx = store();
    bool flip = false;
    int changed = 0;
    for (auto _ : state) {
        flip = !flip;
        if (!PXCTX_Set(ctx, "bench", "setting_1500", flip ? "one value" : "another value", &changed))
            state.SkipWithError("set failed");
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_PXCTX_Set)->Unit(benchmark::kMicrosecond);

// The value is already stored: the store only compares.
void BM_PXCTX_SetUnchanged(benchmark::State &state) {
    PXCTX *ctx = store();
    int changed = 0;
    for (auto _ : state) {
        if (!PXCTX_Set(ctx, "bench", "setting_1499", "value of setting 1499", &changed))
            state.SkipWithError("set failed");
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_PXCTX_SetUnchanged);

}  // namespace
