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

// An interface name that cannot lead the path out of its own folder under /sys/class/net.
bool is_plain_interface_name(const char *name) noexcept {
    return name != nullptr && *name != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0 && std::strlen(name) <= kOperstateNameMax;
}

}  // namespace

std::string sys_path(std::string_view router_path) {
    const char *root = std::getenv("AX_SYSROOT");
    if (root == nullptr || *root == '\0' || router_path.empty() || router_path.front() != '/')
        return std::string(router_path);
    return std::string(root).append(router_path);
}

int read_file(std::string_view router_path, std::string &out, std::size_t max) {
    try {
        Fd fd = open_for_reading(std::string(router_path).c_str());
        if (!fd) return AX_ERR_READ;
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

int read_first_line(std::string_view router_path, std::string &out, std::size_t max) {
    try {
        Fd fd = open_for_reading(std::string(router_path).c_str());
        if (!fd) return AX_ERR_READ;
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

int write_file_atomic(std::string_view router_path, std::string_view data, unsigned mode) {
    try {
        const std::string target = sys_path(router_path);
        std::string temp = target + ".XXXXXX";
        Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
        if (!fd) return AX_ERR_INVALID;
        const bool written = write_all(fd.get(), data.data(), data.size()) == data.size() &&
                             ::fchmod(fd.get(), static_cast<mode_t>(mode)) == 0 && ::fsync(fd.get()) == 0;
        fd.reset();
        if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
            ::unlink(temp.c_str());
            return AX_ERR_INVALID;
        }
        return AX_OK;
    } catch (const std::exception &) {
        return AX_ERR_SYSTEM;
    }
}

bool file_exists(std::string_view router_path) {
    struct stat st {};
    return ::stat(sys_path(router_path).c_str(), &st) == 0;
}

void remove_file(std::string_view router_path) { ::unlink(sys_path(router_path).c_str()); }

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
    if (list == nullptr || word == nullptr || *word == '\0') return 0;
    std::string_view rest(list, strnlen(list, 255));
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        if (rest.substr(0, space) == word) return 1;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return 0;
}

int get_interface_operstate(char *buf, std::size_t size, const char *ifname) noexcept {
    if (bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // A name that could lead out of its folder is not read; it names no interface, so it reads as one that
    // is missing would.
    if (!is_plain_interface_name(ifname)) {
        buf[0] = '\0';
        return AX_OK;
    }
    try {
        ToolResult cat;
        const std::string file = sys_path(std::string("/sys/class/net/") + ifname + "/operstate");
        if (run_tool({"cat", file}, cat, Stderr::discard, 254) != AX_OK) return AX_OK;
        copy_text(buf, size, std::string_view(cat.output).substr(0, cat.output.find('\n')));
    } catch (const std::bad_alloc &) {
    }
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

// Only a shell that cannot run is a failure; what ip itself answers, even that it is missing, is not looked at.
int Ax_ClearArpTable(void) noexcept { return ax::run_shell("ip neigh flush all") < 0 ? AX_ERR_SYSTEM : AX_OK; }
