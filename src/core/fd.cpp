#include "core/fd.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/system.hpp"

namespace ax {

ssize_t read_retry(int fd, void *buf, std::size_t size) noexcept {
    ssize_t n;
    do n = ::read(fd, buf, size);
    while (n < 0 && errno == EINTR);
    return n;
}

bool read_line(int fd, char *buf, std::size_t size) noexcept {
    return read_line_from([fd](void *into, std::size_t room) { return read_retry(fd, into, room); }, buf, size);
}

Fd open_for_reading(const char *router_path) noexcept {
    const HostPath path = sys_path(router_path);
    // Only a regular file is read: a FIFO planted under the name (in /tmp, by another user) would hang
    // the open and every read. O_NONBLOCK keeps the open from waiting; a regular file ignores it.
    int opened;
    do opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (opened < 0 && errno == EINTR);
    Fd fd(opened);
    struct stat st {};
    if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.reset();
    return fd;
}

}  // namespace ax
