// The raw store calls, and how their cost holds as the store grows. On the shared store of 3000 settings: a
// read, a changing write and an unchanged one (the yardstick the library's accessors are reported against).
// Ratios in one run: a changing write on stores of 1000, 10,000 and 50,000 settings against one of 100, and a
// batch of 1000 changing calls through axctl against a program doing 1000 durable SQLite commits itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench_store.hpp"
#include "pxctx.h"

extern char **environ;

namespace {

using bench::compare;
using bench::Store;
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

// Every call stores a value never stored before: a durable commit.
void changing_set(PXCTX *ctx) {
    static unsigned long serial = 0;
    const std::string value = "value " + std::to_string(++serial);
    int changed = 0;
    if (!PXCTX_Set(ctx, "bench", "setting_50", value.c_str(), &changed) || !changed) std::abort();
}

void BM_PXCTX_Set(benchmark::State &state) {
    PXCTX *ctx = store();
    for (auto _ : state) changing_set(ctx);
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

// Filled key by key through the store, once per process; the fill time is reported with it.
struct SizedStore {
    std::unique_ptr<Store> store;
    double fill_seconds;
};

SizedStore &store_of(int count) {
    static std::map<int, SizedStore> stores;
    auto it = stores.find(count);
    if (it == stores.end()) {
        const auto start = std::chrono::steady_clock::now();
        auto filled = std::make_unique<Store>(count);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        it = stores.emplace(count, SizedStore{std::move(filled), took.count()}).first;
    }
    return it->second;
}

void BM_PXCTX_Set_vs_100Settings(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    PXCTX *small = store_of(100).store->ctx();
    const SizedStore &large = store_of(count);
    compare(state, 4, [&] { changing_set(small); }, [&] { changing_set(large.store->ctx()); });
    state.counters["fill_s"] = large.fill_seconds;
}
BENCHMARK(BM_PXCTX_Set_vs_100Settings)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

constexpr int kBatchCalls = 1000;

// What a C program writing to SQLite itself does for the same work: open a database of kSettings entries in
// WAL mode, one durable commit per changed value, close.
class SqliteProgram {
public:
    SqliteProgram() : folder_(0) {
        sqlite3 *db = open();
        exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID; BEGIN;");
        for (int i = 0; i < bench::kSettings; ++i)
            exec(db, ("INSERT INTO settings VALUES ('bench::setting_" + std::to_string(i) + "', 'value')").c_str());
        exec(db, "INSERT INTO settings VALUES ('TZ', ''); COMMIT;");
        sqlite3_close(db);
    }

    void run() const {
        sqlite3 *db = open();
        sqlite3_stmt *update = nullptr;
        if (sqlite3_prepare_v2(db, "UPDATE settings SET value = ?1 WHERE key = 'TZ'", -1, &update, nullptr) != SQLITE_OK)
            std::abort();
        for (int i = 0; i < kBatchCalls; ++i) {
            const std::string value = "zone_" + std::to_string(i);
            sqlite3_bind_text(update, 1, value.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(db) != 1) std::abort();
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

private:
    sqlite3 *open() const {
        sqlite3 *db = nullptr;
        if (sqlite3_open((folder_.dir() + "/program.db").c_str(), &db) != SQLITE_OK) std::abort();
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
        return db;
    }
    static void exec(sqlite3 *db, const char *sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }

    Store folder_;  // an empty store: only its folder is used, on the same file system as the others
};

// axctl batch on the shared store, its output to /dev/null; every line stores a value other than the one before.
class AxctlBatch {
public:
    AxctlBatch() : folder_(bench::shared_store().dir()), script_(folder_ + "/batch.txt") {
        std::ofstream out(script_);
        for (int i = 0; i < kBatchCalls; ++i) out << "SetTimeZone zone_" << i << "\n";
    }

    void run() const {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, script_.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string program = AXMOR_AXCTL, option = "--store", folder = folder_, command = "batch";
        char *argv[] = {program.data(), option.data(), folder.data(), command.data(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) std::abort();
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    }

private:
    std::string folder_;
    std::string script_;
};

void BM_AxctlBatch_vs_SqliteCommits(benchmark::State &state) {
    const SqliteProgram program;
    const AxctlBatch batch;
    compare(state, 1, [&] { program.run(); }, [&] { batch.run(); });
    state.counters["calls"] = kBatchCalls;
}
BENCHMARK(BM_AxctlBatch_vs_SqliteCommits)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
