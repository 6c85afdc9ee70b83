// File primitives for the maintenance families: files that nothing planted can redirect, a tree walk that
// never follows links, and an fcntl record lock.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "axmor/core.h"

namespace ax {

// Creates a fresh file at a router path: whatever entry has that name is removed first, then the file is
// created exclusively without following a symbolic link, so a link or a file planted there (in /tmp, by
// another user) cannot redirect the write: either the file is ours and new, or the call fails. Returns a
// write-only, close-on-exec descriptor, or -1.
int create_new_file(std::string_view router_path, unsigned mode) noexcept;

// Writes all of data to fd, going on after short writes; returns the number of bytes written, which is less
// than size only when the file refused more.
std::size_t write_all(int fd, const void *data, std::size_t size) noexcept;

// Closes a descriptor of create_new_file; false when the close reports that the data may not have reached
// the file.
bool close_file(int fd) noexcept;

// create_new_file, all of data written and the file closed. 0; 11 when it cannot be created or written in
// full (a partial file is removed).
int write_new_file(std::string_view router_path, std::string_view data, unsigned mode) noexcept;

// Removes the named router paths when it goes out of scope: files that must not outlive a call on any path.
class RemoveOnExit {
public:
    RemoveOnExit(std::initializer_list<std::string_view> router_paths);
    ~RemoveOnExit();
    RemoveOnExit(const RemoveOnExit &) = delete;
    RemoveOnExit &operator=(const RemoveOnExit &) = delete;

private:
    std::vector<std::string> paths_;
};

// Empties a directory tree depth first without ever following a symbolic link. keep is asked for each
// regular file and each directory with its router path (router_dir "/" name ...); a kept directory is not
// entered. Files not kept are removed; directories not kept are emptied the same way and removed once
// empty; links, devices and the like stay. Finally router_dir itself is removed when it is empty. The top
// directory may be reached through links (as /var is on a router); nothing below it is. Directories nested
// deeper than kMaxTreeDepth levels are left as they are. An exception from keep (or a failed allocation)
// ends the walk and passes on, with every descriptor of the walk closed.
constexpr int kMaxTreeDepth = 32;
void clear_tree(std::string_view router_dir, const std::function<bool(const std::string &router_path)> &keep);

// An exclusive fcntl record lock on a whole file, taken without waiting and held until destruction. The
// file is opened (created with mode when missing) without following a link, and must be a regular file.
// Being a record lock, it is per process: it serialises processes, not contexts of one process.
class FileLock {
public:
    FileLock(std::string_view router_path, unsigned mode) noexcept;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    // False when the file could not be opened or another process holds the lock.
    bool held() const noexcept { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace ax
