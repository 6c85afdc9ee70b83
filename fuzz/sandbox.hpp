// What the targets that drive the library's own readers share: a private sysroot made once per process (with
// a settings store for the readers that consult settings, and a folder of fake tools first on PATH), the
// input written where the reader looks for it, logging silenced. Removed again when the process ends.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "pxctx.h"
#include "pxlog_test.h"

namespace fuzz {

inline std::string_view as_text(const uint8_t *data, std::size_t size) {
    return {reinterpret_cast<const char *>(data), size};
}

// True when text is terminated within its field: what every reader promises about the fields it fills.
template <std::size_t N>
bool fits(const char (&field)[N]) {
    return strnlen(field, N) < N;
}

class Sandbox {
public:
    Sandbox() {
        pxlog_set_sink([](void *, int, int, int, const char *) {}, nullptr);
        std::string folder = (std::filesystem::temp_directory_path() / "axmor_fuzz.XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) fail("mkdtemp");
        top_ = folder;
        std::filesystem::create_directories(top_ / "root");
        std::filesystem::create_directories(top_ / "bin");
        setenv("AX_SYSROOT", (top_ / "root").c_str(), 1);
        setenv("PXCTX_DIR", (top_ / "store").c_str(), 1);
        const char *path = getenv("PATH");
        setenv("PATH", ((top_ / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    ~Sandbox() {
        if (ctx_ != nullptr) PXCTX_Free(ctx_);
        std::error_code ignored;
        std::filesystem::remove_all(top_, ignored);
    }
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    // The store, opened on first use, kept open for the whole run.
    PXCTX *ctx() {
        if (ctx_ == nullptr && !PXCTX_InitNoStrict(&ctx_)) fail("PXCTX_InitNoStrict");
        return ctx_;
    }
    void put(const char *key, const char *value) {
        int changed = 0;
        if (!PXCTX_Set(ctx(), nullptr, key, value, &changed)) fail(key);
    }

    // Where a router path lies in the sysroot.
    std::string path(std::string_view router_path) const {
        return (top_ / "root").string().append(router_path);
    }
    void write(std::string_view router_path, std::string_view data) const {
        const std::filesystem::path file = path(router_path);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out.flush()) fail(file.c_str());
    }
    void remove(std::string_view router_path) const {
        std::error_code ignored;
        std::filesystem::remove_all(path(router_path), ignored);
    }
    // A fake tool on PATH that runs script with /bin/sh.
    void tool(const char *name, std::string_view script) const {
        const std::filesystem::path file = top_ / "bin" / name;
        std::ofstream out(file, std::ios::trunc);
        if (!(out << "#!/bin/sh\n" << script << "\n").flush()) fail(file.c_str());
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

private:
    [[noreturn]] static void fail(const char *what) {
        std::fprintf(stderr, "fuzz sandbox: %s failed\n", what);
        std::abort();
    }

    std::filesystem::path top_;
    PXCTX *ctx_ = nullptr;
};

// The one sandbox of the process, made on first use, before the first input reaches the library.
inline Sandbox &sandbox() {
    static Sandbox one;
    return one;
}

}  // namespace fuzz
