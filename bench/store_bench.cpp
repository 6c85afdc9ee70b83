// The raw store calls on a store of 3000 settings: the yardstick that the library's accessors are reported
// against, as a ratio measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_store.hpp"
#include "pxctx.h"

namespace {


using bench::store;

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
