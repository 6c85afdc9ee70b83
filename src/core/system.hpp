// The sysroot, files, and the small system helpers (product, uptime, interfaces).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ax {

// The longest host path the core builds: the kernel's own limit.
constexpr std::size_t kHostPathSize = 4096;

// An absolute router path as the host sees it: AX_SYSROOT prefixed when set and not empty, else the path
// itself (a relative path is never prefixed), after lead when one is given ("file:" for a tool that takes
// the path in an argument of that form). Held in place: making one never allocates. A path that does not
// fit kHostPathSize is empty and not ok(), so that nothing opens, creates or runs a cut path.
class HostPath {
public:
    explicit HostPath(std::string_view router_path, std::string_view lead = {}) noexcept;
    const char *c_str() const noexcept { return text_; }
    std::string_view view() const noexcept { return {text_, size_}; }
    bool ok() const noexcept { return ok_; }

private:
    char text_[kHostPathSize];
    std::size_t size_ = 0;
    bool ok_ = false;
};

// Every absolute path the library opens, creates, removes, lists or runs goes through here.
inline HostPath sys_path(std::string_view router_path) noexcept { return HostPath(router_path); }

// The file helpers take router paths; 12 when memory runs out.
// Reads a whole file into out (written only on success), at most max bytes. 0; 2 missing, unreadable or no
// regular file (a FIFO planted in /tmp must not hang the caller).
int read_file(std::string_view router_path, std::string &out, std::size_t max = 1 << 20) noexcept;
// First line of a file without its line end ("\n" or "\r\n"), at most max characters. 0; 2 missing, empty
// or no regular file.
int read_first_line(std::string_view router_path, std::string &out, std::size_t max = 255) noexcept;
// Replaces a file so that a reader never sees it half written (written and flushed beside it, then
// renamed over it), with exactly mode. 0; 11 when it cannot be written.
int write_file_atomic(std::string_view router_path, std::string_view data, unsigned mode = 0644) noexcept;
// Writes data over an existing file from its start, the way a kernel attribute under /sys takes a value:
// nothing is created, renamed or removed, and a final link is not followed. 0; 11 when it cannot be opened
// for writing or does not take all of data.
int write_existing_file(std::string_view router_path, std::string_view data) noexcept;
bool file_exists(std::string_view router_path) noexcept;
// Removes a file; a missing file is no error.
void remove_file(std::string_view router_path) noexcept;
// Renames a file within the sysroot. False when it could not be moved.
bool rename_file(std::string_view from, std::string_view to) noexcept;

// Removes blanks (line feed, carriage return, space; not tab) at both ends in place; returns text.
char *trim_whitespace(char *text) noexcept;

// 1 when the first line of "/etc/product" (at most 63 characters of it), trimmed, equals code exactly; else 0,
// also for a missing or empty file. Read anew on every call.
int is_product(const char *code) noexcept;

// Whole seconds since boot from "/proc/uptime", read directly: the text before its first dot, cut to 15
// characters and trimmed, through strtoul. 0; 2 missing or empty; 6 null out.
int get_uptime_seconds(uint32_t *seconds) noexcept;

// 1 when word is one of the space-separated words of list (at most 255 characters of it; runs of spaces
// are one separator), else 0. Null texts and the empty word are 0. The list is not changed.
int word_in_list(const char *list, const char *word) noexcept;

// Operational state of an interface ("up", "down", ...): "cat /sys/class/net/<ifname>/operstate" run as a
// tool (the path under the sysroot), read as operstate_from_output reads it. Empty when ifname cannot name
// an interface folder (null, empty, ".", "..", holding a '/', or longer than the 256-byte command line
// allows: cat is not run). 0, also when cat cannot be started: then buf is untouched. 6 null buffer or
// size 0.
int get_interface_operstate(char *buf, std::size_t size, const char *ifname) noexcept;
// What cat printed: its first 254 characters, up to the first line feed, copied into buf cut to size less
// one and terminated.
void operstate_from_output(std::string_view output, char *buf, std::size_t size) noexcept;

// "xx:xx:xx:xx:xx:xx\n" (lowercase) of an interface through SIOCGIFHWADDR, cut to size less one and
// terminated. Asked on a raw socket, or on a datagram socket when the caller may not open a raw one. The
// buffer is untouched when the interface has no address, does not exist, or the name does not fit the
// kernel's 16-byte interface name with its terminator.
void get_interface_mac(const char *ifname, char *buf, std::size_t size) noexcept;

}  // namespace ax
