#include "core/system.hpp"

#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "axmor/core.h"
#include "core/command.hpp"
#include "core/fd.hpp"
#include "core/fileops.hpp"
#include "core/text.hpp"

namespace ax {
namespace {

bool is_blank(char c) noexcept { return c == '\n' || c == '\r' || c == ' '; }

// The operational-state command is bounded like every fixed command line: "cat /sys/class/net/" name
// "/operstate" in 256 bytes.
constexpr std::size_t kOperstateNameMax = 255 - (sizeof "cat /sys/class/net//operstate" - 1);
constexpr std::size_t kOperstateLineMax = 254;

// An interface name that cannot lead the path out of its own folder under /sys/class/net.
bool is_plain_interface_name(const char *name) noexcept {
    return name != nullptr && *name != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0 && std::strlen(name) <= kOperstateNameMax;
}

}  // namespace

HostPath::HostPath(std::string_view router_path, std::string_view lead) noexcept {
    text_[0] = '\0';
    const char *root = std::getenv("AX_SYSROOT");
    const std::string_view prefix =
        root != nullptr && !router_path.empty() && router_path.front() == '/' ? std::string_view(root) : "";
    if (lead.size() + prefix.size() + router_path.size() >= sizeof text_) return;
    for (const std::string_view part : {lead, prefix, router_path}) {
        if (!part.empty()) std::memcpy(text_ + size_, part.data(), part.size());
        size_ += part.size();
    }
    text_[size_] = '\0';
    ok_ = true;
}

int read_file(std::string_view router_path, std::string &out, std::size_t max) noexcept {
    char name[kHostPathSize];
    if (!copy_text(name, sizeof name, router_path) || router_path.size() >= sizeof name) return AX_ERR_READ;
    Fd fd = open_for_reading(name);
    if (!fd) return AX_ERR_READ;
    try {
        std::string data;
        char chunk[4096];
        while (data.size() < max) {
            const std::size_t want = max - data.size() < sizeof chunk ? max - data.size() : sizeof chunk;
            const ssize_t n = read_retry(fd.get(), chunk, want);
            if (n < 0) return AX_ERR_READ;
            if (n == 0) break;
            data.append(chunk, static_cast<std::size_t>(n));
        }
        out = std::move(data);
        return AX_OK;
    } catch (const std::exception &) {
        return AX_ERR_SYSTEM;
    }
}

int read_first_line(std::string_view router_path, std::string &out, std::size_t max) noexcept {
    char name[kHostPathSize];
    if (!copy_text(name, sizeof name, router_path) || router_path.size() >= sizeof name) return AX_ERR_READ;
    Fd fd = open_for_reading(name);
    if (!fd) return AX_ERR_READ;
    try {
        std::string line(max + 2, '\0');  // max characters, the line feed, the terminator
        if (!read_line(fd.get(), line.data(), line.size())) return AX_ERR_READ;
        line.resize(std::strlen(line.c_str()));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > max) line.resize(max);
        out = std::move(line);
        return AX_OK;
    } catch (const std::exception &) {
        return AX_ERR_SYSTEM;
    }
}

int write_file_atomic(std::string_view router_path, std::string_view data, unsigned mode) noexcept {
    const HostPath target = sys_path(router_path);
    char temp[kHostPathSize];
    if (!target.ok() || std::snprintf(temp, sizeof temp, "%s.XXXXXX", target.c_str()) >= static_cast<int>(sizeof temp))
        return AX_ERR_INVALID;
    Fd fd(::mkostemp(temp, O_CLOEXEC));
    if (!fd) return AX_ERR_INVALID;
    const bool written = write_all(fd, data.data(), data.size()) == data.size() &&
                         ::fchmod(fd.get(), static_cast<mode_t>(mode)) == 0 && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temp, target.c_str()) != 0) {
        ::unlink(temp);
        return AX_ERR_INVALID;
    }
    return AX_OK;
}

int write_existing_file(std::string_view router_path, std::string_view data) noexcept {
    const HostPath path = sys_path(router_path);
    if (!path.ok()) return AX_ERR_INVALID;
    // Non-blocking, so that a FIFO without a reader fails at once instead of holding the caller.
    Fd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return AX_ERR_INVALID;
    const bool written = write_all(fd, data.data(), data.size()) == data.size();
    return fd.close() && written ? AX_OK : AX_ERR_INVALID;
}

bool file_exists(std::string_view router_path) noexcept {
    struct stat st {};
    const HostPath path = sys_path(router_path);
    return path.ok() && ::stat(path.c_str(), &st) == 0;
}

void remove_file(std::string_view router_path) noexcept {
    const HostPath path = sys_path(router_path);
    if (path.ok()) ::unlink(path.c_str());
}

bool rename_file(std::string_view from, std::string_view to) noexcept {
    const HostPath source = sys_path(from), target = sys_path(to);
    return source.ok() && target.ok() && ::rename(source.c_str(), target.c_str()) == 0;
}

char *trim_whitespace(char *text) noexcept {
    if (text == nullptr) return text;
    std::size_t lead = 0;
    while (is_blank(text[lead])) ++lead;
    if (lead > 0) std::memmove(text, text + lead, std::strlen(text + lead) + 1);
    for (std::size_t len = std::strlen(text); len > 0 && is_blank(text[len - 1]); --len) text[len - 1] = '\0';
    return text;
}

int is_product(const char *code) noexcept {
    if (code == nullptr) return 0;
    Fd fd = open_for_reading("/etc/product");
    if (!fd) return 0;
    char line[64] = {};
    if (!read_line(fd.get(), line, sizeof line)) return 0;
    return std::strcmp(trim_whitespace(line), code) == 0 ? 1 : 0;
}

// What "cat /proc/uptime | cut -d'.' -f1" gives as a first line in 16 bytes: the text before the first dot,
// at most 15 characters of it, trimmed.
int get_uptime_seconds(uint32_t *seconds) noexcept {
    if (seconds == nullptr) return AX_ERR_NULL_ARG;
    Fd fd = open_for_reading("/proc/uptime");
    char line[16] = {};
    if (!fd || !read_line(fd.get(), line, sizeof line)) return AX_ERR_READ;
    line[std::strcspn(line, ".")] = '\0';
    *seconds = static_cast<uint32_t>(std::strtoul(trim_whitespace(line), nullptr, 10));
    return AX_OK;
}

int word_in_list(const char *list, const char *word) noexcept {
    if (list == nullptr || word == nullptr) return 0;
    return has_word(std::string_view(list, strnlen(list, 255)), " ", word) ? 1 : 0;
}

void operstate_from_output(std::string_view output, char *buf, std::size_t size) noexcept {
    const std::string_view line = output.substr(0, kOperstateLineMax);
    copy_text(buf, size, line.substr(0, line.find('\n')));
}

int get_interface_operstate(char *buf, std::size_t size, const char *ifname) noexcept {
    if (bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // A name that could lead out of its folder is not read; it names no interface, so it reads as one that
    // is missing would.
    if (!is_plain_interface_name(ifname)) {
        buf[0] = '\0';
        return AX_OK;
    }
    char file[kHostPathSize];
    const HostPath folder = sys_path("/sys/class/net/");
    if (std::snprintf(file, sizeof file, "%s%s/operstate", folder.c_str(), ifname) >= static_cast<int>(sizeof file))
        return AX_OK;
    ToolResult cat;
    if (run_tool({"cat", file}, cat, Stderr::discard, kOperstateLineMax) == AX_OK)
        operstate_from_output(cat.output, buf, size);
    return AX_OK;
}

void get_interface_mac(const char *ifname, char *buf, std::size_t size) noexcept {
    if (ifname == nullptr || bad_buffer(buf, size) || std::strlen(ifname) >= IFNAMSIZ) return;
    // The hardware-address request needs no privilege; the raw socket does, so an unprivileged caller asks
    // through a datagram socket instead.
    Fd sock(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, 255));
    if (!sock && (errno == EPERM || errno == EACCES)) sock.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sock) return;
    struct ifreq request {};
    std::memcpy(request.ifr_name, ifname, std::strlen(ifname));
    if (::ioctl(sock.get(), SIOCGIFHWADDR, &request) != 0) return;
    const auto *mac = reinterpret_cast<const unsigned char *>(request.ifr_hwaddr.sa_data);
    char text[32];
    std::snprintf(text, sizeof text, "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x\n", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    copy_text(buf, size, text);
}

}  // namespace ax
