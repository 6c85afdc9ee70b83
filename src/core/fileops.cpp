#include "core/fileops.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "core/system.hpp"

namespace ax {

int create_new_file(std::string_view router_path, unsigned mode) noexcept {
    try {
        const std::string path = sys_path(router_path);
        // A failed unlink (a file of another owner in a sticky /tmp) makes the exclusive create fail below.
        ::unlink(path.c_str());
        int fd;
        do {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        } while (fd < 0 && errno == EINTR);
        return fd;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

std::size_t write_all(int fd, const void *data, std::size_t size) noexcept {
    const char *bytes = static_cast<const char *>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool close_file(int fd) noexcept { return ::close(fd) == 0; }

int write_new_file(std::string_view router_path, std::string_view data, unsigned mode) noexcept {
    const int fd = create_new_file(router_path, mode);
    if (fd < 0) return AX_ERR_INVALID;
    const bool complete = write_all(fd, data.data(), data.size()) == data.size();
    const bool closed = close_file(fd);
    if (complete && closed) return AX_OK;
    remove_file(router_path);
    return AX_ERR_INVALID;
}

RemoveOnExit::RemoveOnExit(std::initializer_list<std::string_view> router_paths)
    : paths_(router_paths.begin(), router_paths.end()) {}

RemoveOnExit::~RemoveOnExit() {
    for (const std::string &path : paths_) remove_file(path);
}

namespace {

struct CloseDir {
    void operator()(DIR *dir) const noexcept { ::closedir(dir); }
};

// Owns dir_fd from the call on: closed on every path, also when keep throws or memory runs out, so that
// an error never leaves one descriptor open per level of the walk.
void clear_directory(int dir_fd, const std::string &router_dir,
                     const std::function<bool(const std::string &)> &keep, int depth) {
    const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(dir_fd));
    if (!dir) {
        ::close(dir_fd);
        return;
    }
    // Names first: what readdir returns for entries removed during the scan is unspecified.
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    for (const std::string &name : names) {
        struct stat st;
        if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const std::string router_path = router_dir + "/" + name;
        if (S_ISREG(st.st_mode)) {
            if (!keep(router_path)) ::unlinkat(dir_fd, name.c_str(), 0);
        } else if (S_ISDIR(st.st_mode)) {
            if (keep(router_path) || depth >= kMaxTreeDepth) continue;
            // O_NOFOLLOW: an entry swapped for a link since the fstatat is not entered.
            const int sub = ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            clear_directory(sub, router_path, keep, depth + 1);
            ::unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR);  // fails while kept entries remain inside
        }
    }
}

}  // namespace

void clear_tree(std::string_view router_dir, const std::function<bool(const std::string &router_path)> &keep) {
    const std::string top = sys_path(router_dir);
    const std::string top_router_path(router_dir);  // made before the open: nothing may throw with fd unowned
    const int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    clear_directory(fd, top_router_path, keep, 1);
    ::rmdir(top.c_str());
}

FileLock::FileLock(std::string_view router_path, unsigned mode) noexcept {
    try {
        const std::string path = sys_path(router_path);
        // O_NONBLOCK: a FIFO planted under the name must not hang the open.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, static_cast<mode_t>(mode));
    } catch (const std::bad_alloc &) {
        fd_ = -1;
    }
    if (fd_ < 0) return;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    held_ = ::fcntl(fd_, F_SETLK, &whole) == 0;
}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    if (held_) {
        struct flock whole {};
        whole.l_type = F_UNLCK;
        whole.l_whence = SEEK_SET;
        ::fcntl(fd_, F_SETLK, &whole);
    }
    ::close(fd_);
}

}  // namespace ax
