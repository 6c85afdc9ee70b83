// The store every benchmark measures on: 3000 settings "bench::setting_<n>" in a temporary folder that is
// removed at exit. The yardstick of the library's accessors is the raw store call on this same store.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pxctx.h"

namespace bench {

constexpr int kSettings = 3000;

inline PXCTX *store() {
    class Store {
    public:
        Store() {
            char pattern[] = "/tmp/axmor_bench.XXXXXX";
            if (!::mkdtemp(pattern)) std::abort();
            dir_ = pattern;
            ::setenv("PXCTX_DIR", dir_.c_str(), 1);
            if (!PXCTX_InitStrict(&ctx_)) std::abort();
            for (int i = 0; i < kSettings; ++i) {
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
        PXCTX *ctx() const { return ctx_; }

    private:
        std::string dir_;
        PXCTX *ctx_ = nullptr;
    };
    static Store one;
    return one.ctx();
}

}  // namespace bench
