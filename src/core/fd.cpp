#include "core/fd.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/system.hpp"

namespace ax {

ssize_t read_retry(int fd, void *buf, std::size_t size) noexcept {
    ssize_t n;
    do n = ::read(fd, buf, size);
    while (n < 0 && errno == EINTR);
    return n;
}

bool read_line(int fd, char *buf, std::size_t size) noexcept {
    if (size <= 1) {
        char probe;
        return read_retry(fd, &probe, 1) == 1;
    }
    const std::size_t room = size - 1;
    std::size_t len = 0;
    while (len < room) {
        const ssize_t n = read_retry(fd, buf + len, room - len);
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

Fd open_for_reading(const char *router_path) noexcept {
    try {
        const std::string path = sys_path(router_path);
        // Only a regular file is read: a FIFO planted under the name (in /tmp, by another user) would hang
        // the open and every read. O_NONBLOCK keeps the open from waiting; a regular file ignores it.
        Fd fd;
        int opened;
        do opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        while (opened < 0 && errno == EINTR);
        fd.reset(opened);
        struct stat st {};
        if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.reset();
        return fd;
    } catch (const std::bad_alloc &) {
        return Fd();
    }
}

}  // namespace ax
