// What the targets share: the input as text, the field check, and, for the core's readers that open a file
// themselves, a private sysroot made once per process with logging silenced, into which an input is written
// where the reader looks for it. Removed again when the process ends. It lies in memory where the machine has
// /dev/shm: on a disk, every file rewritten waits for the disk, a hundred times what the reader itself costs.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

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
        std::string folder = (base() / "axmor_fuzz.XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) fail("mkdtemp");
        top_ = folder;
        std::filesystem::create_directories(top_ / "root");
        setenv("AX_SYSROOT", (top_ / "root").c_str(), 1);
    }
    ~Sandbox() {
        std::error_code ignored;
        std::filesystem::remove_all(top_, ignored);
    }
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    // Replaces the file at a router path in the sysroot with data, its folders made the first time.
    void write(std::string_view router_path, std::string_view data) const {
        const std::string file = (top_ / "root").string().append(router_path);
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }
        const bool written = fd >= 0 && ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
        if (fd >= 0) close(fd);
        if (!written) fail(file.c_str());
    }

private:
    static std::filesystem::path base() {
        std::error_code ignored;
        const char *memory = "/dev/shm";
        if (std::filesystem::is_directory(memory, ignored) && access(memory, W_OK | X_OK) == 0) return memory;
        return std::filesystem::temp_directory_path();
    }
    [[noreturn]] static void fail(const char *what) {
        std::fprintf(stderr, "fuzz sandbox: %s failed\n", what);
        std::abort();
    }

    std::filesystem::path top_;
};

// The one sandbox of the process, made on first use, before the first input reaches the library.
inline Sandbox &sandbox() {
    static Sandbox one;
    return one;
}

}  // namespace fuzz
