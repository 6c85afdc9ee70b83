// Descriptor handling shared by the core's file and process helpers; families never include this.
#pragma once

#include <unistd.h>

#include <cstddef>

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

private:
    int fd_ = -1;
};

// read(2), retried when a signal interrupts it.
ssize_t read_retry(int fd, void *buf, std::size_t size) noexcept;

// Reads the way fgets does: up to and including the first line feed, at most size - 1 bytes, into buf, which
// the caller has zero-filled (bytes read past the line feed are cleared again). True when the source gave at
// least one byte, even if none of it fitted.
bool read_line(int fd, char *buf, std::size_t size) noexcept;

// Opens a router path (under the sysroot) for reading, close-on-exec; only a regular file (a link to one
// included) opens, anything else (a FIFO, a device, a folder) reads as missing.
Fd open_for_reading(const char *router_path) noexcept;

}  // namespace ax
