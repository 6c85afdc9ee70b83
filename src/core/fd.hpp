// The owning descriptor the core hands out (a created file), and the reads the core's file and process
// helpers share.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace ax {

// Owns one descriptor and closes it when it goes.
class Fd {
public:
    Fd() noexcept = default;
    explicit Fd(int fd) noexcept : fd_(fd) {}
    Fd(Fd &&other) noexcept : fd_(other.release()) {}
    Fd &operator=(Fd &&other) noexcept {
        reset(other.release());
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes it now; false when the close reported an error (a write that did not reach the file).
    bool close() noexcept {
        if (fd_ < 0) return false;
        return ::close(release()) == 0;
    }

private:
    int fd_ = -1;
};

// read(2), retried when a signal interrupts it.
ssize_t read_retry(int fd, void *buf, std::size_t size) noexcept;

// Reads the way fgets does, from read(buf, size) (a read(2)-like source: bytes, 0 at the end, < 0 an
// error): up to and including the first line feed, at most size - 1 bytes, into buf, which the caller has
// zero-filled (bytes read past the line feed are cleared again). True when the source gave at least one
// byte, even if none of it fitted.
template <typename Read>
bool read_line_from(Read read, char *buf, std::size_t size) noexcept {
    if (size <= 1) {
        char probe;
        return read(&probe, 1) == 1;
    }
    const std::size_t room = size - 1;
    std::size_t len = 0;
    while (len < room) {
        const ssize_t n = read(buf + len, room - len);
        if (n <= 0) break;
        const auto got = static_cast<std::size_t>(n);
        if (void *lf = std::memchr(buf + len, '\n', got)) {
            const std::size_t end = static_cast<std::size_t>(static_cast<char *>(lf) - buf) + 1;
            std::memset(buf + end, 0, len + got - end);
            return true;
        }
        len += got;
    }
    return len > 0;
}

// read_line_from a descriptor.
bool read_line(int fd, char *buf, std::size_t size) noexcept;

// Opens a router path (under the sysroot) for reading, close-on-exec; only a regular file (a link to one
// included) opens, anything else (a FIFO, a device, a folder) reads as missing.
Fd open_for_reading(const char *router_path) noexcept;

}  // namespace ax
