// File primitives for the maintenance families: files that nothing planted can redirect, a tree walk that
// never follows links, and an fcntl record lock.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

#include "axmor/core.h"
#include "core/fd.hpp"

namespace ax {

// Creates a fresh file at a router path: whatever entry has that name is removed first, then the file is
// created exclusively without following a symbolic link, so a link or a file planted there (in /tmp, by
// another user) cannot redirect the write: either the file is ours and new, or the call fails. Returns its
// write-only, close-on-exec descriptor, empty on failure.
Fd create_new_file(std::string_view router_path, unsigned mode) noexcept;

// Writes all of data to fd, going on after short writes; returns the number of bytes written, which is less
// than size only when the file refused more.
std::size_t write_all(const Fd &fd, const void *data, std::size_t size) noexcept;

// create_new_file, all of data written and the file closed. 0; 11 when it cannot be created or written in
// full (a partial file is removed).
int write_new_file(std::string_view router_path, std::string_view data, unsigned mode) noexcept;

// Removes the named router paths when it goes out of scope: files that must not outlive a call on any path.
// The texts are the caller's and must outlive the guard (string literals, a caller's argument).
class RemoveOnExit {
public:
    static constexpr std::size_t kMaxPaths = 4;
    RemoveOnExit(std::initializer_list<const char *> router_paths) noexcept;
    ~RemoveOnExit();
    RemoveOnExit(const RemoveOnExit &) = delete;
    RemoveOnExit &operator=(const RemoveOnExit &) = delete;

private:
    const char *paths_[kMaxPaths] = {};
};

// What clear_tree asks of each entry: a reference to the caller's callable, bool(std::string_view), which
// must not throw.
class KeepTest {
public:
    template <typename F>
    KeepTest(F &&test) noexcept  // NOLINT: made from a lambda at the call
        : object_(const_cast<void *>(static_cast<const void *>(&test))),
          call_([](void *object, std::string_view path) noexcept {
              return static_cast<bool>((*static_cast<std::remove_reference_t<F> *>(object))(path));
          }) {}
    bool operator()(std::string_view router_path) const noexcept { return call_(object_, router_path); }

private:
    void *object_;
    bool (*call_)(void *, std::string_view) noexcept;
};

// Empties a directory tree depth first without ever following a symbolic link. keep is asked for each
// regular file and each directory with its router path (router_dir "/" name ...); a kept directory is not
// entered. Files not kept are removed; directories not kept are emptied the same way and removed once
// empty; links, devices and the like stay. Finally router_dir itself is removed when it is empty. The top
// directory may be reached through links (as /var is on a router); nothing below it is. Directories nested
// deeper than kMaxTreeDepth levels, and entries whose path does not fit kHostPathSize, are left as they are;
// so is a folder whose names cannot be listed for want of memory.
constexpr int kMaxTreeDepth = 32;
void clear_tree(std::string_view router_dir, KeepTest keep) noexcept;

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
    Fd fd_;
    bool held_ = false;
};

}  // namespace ax
