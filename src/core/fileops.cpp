/*
 * Creates, writes, removes and locks files given by router path, each translated by sys_path
 * before the system is called. write_new_file chains create_new_file, write_all and the close, and
 * removes the file again if one of the later steps fails. clear_tree opens the top directory and
 * hands its descriptor to clear_directory, which recurses with descriptor-relative calls while one
 * shared TreePath tracks the router path shown to the keep test. FileLock keeps its descriptor
 * open for as long as the object lives, because the record lock depends on it.
 */
#include "core/fileops.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/system.hpp"
#include "core/text.hpp"

namespace ax {

Fd create_new_file(std::string_view router_path, unsigned mode) noexcept {
    const HostPath path = sys_path(router_path);
    if (!path.ok()) return Fd();
    // A failed unlink (a file of another owner in a sticky /tmp) makes the exclusive create fail below.
    ::unlink(path.c_str());
    int fd;
    do {
        // O_EXCL makes the open fail if the name exists again after the unlink, even as a dangling
        // link. The process umask still applies to mode.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return Fd(fd);
}

std::size_t write_all(const Fd &fd, const void *data, std::size_t size) noexcept {
    const char *bytes = static_cast<const char *>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd.get(), bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 also ends the loop, which would otherwise spin without progress; the
        // caller sees the short count.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

int write_new_file(std::string_view router_path, std::string_view data, unsigned mode) noexcept {
    Fd fd = create_new_file(router_path, mode);
    if (!fd) return AX_ERR_INVALID;
    const bool complete = write_all(fd, data.data(), data.size()) == data.size();
    // close comes first in the condition so that it runs even after a short write; its result
    // matters because some write errors surface only then.
    if (fd.close() && complete) return AX_OK;
    remove_file(router_path);
    return AX_ERR_INVALID;
}

RemoveOnExit::RemoveOnExit(std::initializer_list<const char *> router_paths) noexcept {
    // The guard has kMaxPaths slots and passes over further paths, so raise the constant before
    // listing more than four.
    std::size_t n = 0;
    for (const char *path : router_paths)
        if (n < kMaxPaths) paths_[n++] = path;
}

RemoveOnExit::~RemoveOnExit() {
    for (const char *path : paths_)
        if (path != nullptr) remove_file(path);
}

namespace {

struct CloseDir {
    void operator()(DIR *dir) const noexcept { ::closedir(dir); }
};

// A router path grown and cut back level by level, in place.
struct TreePath {
    char text[kHostPathSize];
    std::size_t size = 0;

    bool push(std::string_view name) noexcept {
        // Counts the slash and the name and keeps one byte for the terminator. On false the path
        // is unchanged, so the caller has nothing to pop.
        if (size + 1 + name.size() >= sizeof text) return false;
        text[size] = '/';
        std::memcpy(text + size + 1, name.data(), name.size());
        size += 1 + name.size();
        text[size] = '\0';
        return true;
    }
    void pop(std::size_t to) noexcept {
        size = to;
        text[size] = '\0';
    }
};

// Owns dir_fd from the call on: closed on every path.
void clear_directory(int dir_fd, TreePath &router_path, const KeepTest &keep, int depth) noexcept {
    // On success the stream owns dir_fd and closes it when this function returns, so the
    // descriptor stays valid for the *at calls below.
    const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(dir_fd));
    if (!dir) {
        ::close(dir_fd);
        return;
    }
    // Names first, NUL-separated: what readdir returns for entries removed during the scan is unspecified.
    Buffer names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // The extra byte takes in d_name's terminator, which serves both as separator and as the
        // end of c_name later.
        if (name != "." && name != "..") names.append(std::string_view(name.data(), name.size() + 1));
    }
    if (!names.ok()) return;
    const std::size_t own_size = router_path.size;
    for (std::string_view rest = names.view(); !rest.empty();) {
        const std::string_view name = rest.substr(0, rest.find('\0'));
        rest.remove_prefix(name.size() + 1);
        const char *c_name = name.data();  // terminated inside the buffer
        struct stat st;
        // The push comes last, so both failures reach continue with router_path still at own_size.
        if (::fstatat(dir_fd, c_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !router_path.push(name)) continue;
        const std::string_view entry_path(router_path.text, router_path.size);
        if (S_ISREG(st.st_mode)) {
            if (!keep(entry_path)) ::unlinkat(dir_fd, c_name, 0);
        } else if (S_ISDIR(st.st_mode) && !keep(entry_path) && depth < kMaxTreeDepth) {
            // O_NOFOLLOW: an entry swapped for a link since the fstatat is not entered.
            const int sub = ::openat(dir_fd, c_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                // The callee closes sub. The top directory is depth 1, so the deepest one entered
                // is depth 32: its files are handled but its subdirectories are not.
                clear_directory(sub, router_path, keep, depth + 1);
                ::unlinkat(dir_fd, c_name, AT_REMOVEDIR);  // fails while kept entries remain inside
            }
        }
        router_path.pop(own_size);
    }
}

}  // namespace

void clear_tree(std::string_view router_dir, KeepTest keep) noexcept {
    const HostPath top = sys_path(router_dir);
    TreePath router_path;
    if (!top.ok() || router_dir.size() >= sizeof router_path.text) return;
    std::memcpy(router_path.text, router_dir.data(), router_dir.size());
    // Sets the size and the terminator for the text just copied; the length test above left room
    // for both.
    router_path.pop(router_dir.size());
    const int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    clear_directory(fd, router_path, keep, 1);
    ::rmdir(top.c_str());
}

FileLock::FileLock(std::string_view router_path, unsigned mode) noexcept {
    const HostPath path = sys_path(router_path);
    if (!path.ok()) return;
    // O_NONBLOCK: a FIFO planted under the name must not hang the open.
    fd_.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, static_cast<mode_t>(mode)));
    struct stat st;
    // An early return leaves held_ false, so the destructor skips the unlock; fd_ closes itself.
    if (!fd_ || ::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The zeroed l_start and l_len mean from the first byte to the end of the file, however far it
    // grows.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    held_ = ::fcntl(fd_.get(), F_SETLK, &whole) == 0;
}

// POSIX drops a process's record locks on a file when it closes any descriptor for it, so opening
// and closing the locked file elsewhere in the process would end the lock early.
FileLock::~FileLock() {
    if (!held_) return;
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(fd_.get(), F_SETLK, &whole);
}

}  // namespace ax
