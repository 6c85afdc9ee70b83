/*
 * Turns the store's event journal into Event values and prints them, once or as they arrive. The
 * caller holds the byte offset: read() returns the complete lines between it and a given size and
 * moves it past them, so watch() can loop over size() and read() without repeating or splitting a
 * post. Inotify only wakes that loop early; the file size decides what is new. Names and values
 * are unescaped on reading and escaped again by event_line().
 */
#include "journal.hpp"

#include <fcntl.h>
#include <fnmatch.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "pxctx.h"
#include "session.hpp"

namespace axctl {

namespace {

// Closes its descriptor when it goes out of scope, so an early return leaks nothing. A copy would
// close the same number twice, hence none can be made.
class Fd {
public:
    explicit Fd(int fd) : fd(fd) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }

private:
    int fd;
};

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        // Any other escaped character stands for itself, so a doubled backslash gives one.
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

Event parse_line(std::string_view line) {
    // The split comes before unescaping: a tab inside a name is still a backslash and a t here, so
    // the first real tab is the separator. A line ending in that tab has an empty value, not a
    // missing one.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return {unescape(line), std::nullopt};
    return {unescape(line.substr(0, tab)), unescape(line.substr(tab + 1))};
}

}  // namespace

std::string store_dir() {
    const char *dir = std::getenv("PXCTX_DIR");
    return dir && *dir ? dir : PXCTX_DefaultDir();
}

std::uint64_t Journal::size() const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void Journal::tell_if_missing() {
    struct stat st;
    if (told || (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))) return;
    told = true;
    say("the store in " + store_dir() + " keeps no event journal (events.log): posted events are not shown");
}

std::vector<Event> Journal::read(std::uint64_t &from, std::uint64_t to) const {
    std::vector<Event> events;
    if (to < from) from = 0;
    if (to == from) return events;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return events;
    std::string data(static_cast<std::size_t>(to - from), '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::pread(fd.get(), data.data() + got, data.size() - got, static_cast<off_t>(from + got));
        // The end of the file or an error stops the loop; the complete lines among the bytes read
        // so far still count.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    std::size_t start = 0;
    for (std::size_t nl; (nl = data.find('\n', start)) != std::string::npos; start = nl + 1)
        events.push_back(parse_line(std::string_view(data).substr(start, nl - start)));
    // With from 0 and the bytes "a\nb", start ends at 2: "a" is returned and from becomes 2, so
    // the unfinished "b" is read again once its line feed is there.
    from += start;
    return events;
}

namespace {

// The local time to the millisecond with its offset from UTC, "2025-03-01T14:05:09.042+0100". The journal
// keeps no time of its own: this is when the post was read, a second at most after it was made.
std::string now_text() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    char date[32], millis[24], zone[8];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::snprintf(millis, sizeof millis, ".%03ld", ts.tv_nsec / 1000000);
    std::strftime(zone, sizeof zone, "%z", &local);
    return std::string(date) + millis + zone;
}

}  // namespace

bool Journal::watch(const WatchOptions &o) const {
    const std::size_t count = o.count;
    const long timeout_ms = o.timeout_ms;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    // The folder is watched, not the file: the journal may not exist yet, or be emptied and written anew.
    Fd notify(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    const std::string dir = path.substr(0, path.rfind('/'));
    if (notify) ::inotify_add_watch(notify.get(), dir.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    std::uint64_t offset = o.from_start ? 0 : size();
    std::size_t seen = 0;
    for (;;) {
        for (const Event &e : read(offset, size())) {
            if (!matches_any(o.patterns, e.name)) continue;
            std::string line;
            if (o.json) {
                const std::string time = o.time ? now_text() : "";
                line = event_value(e, o.time ? &time : nullptr).json() + "\n";
            } else {
                line = (o.time ? now_text() + " " : "") + event_line(e) + "\n";
            }
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
            // With count 0 the test stops before seen is raised, so there is no limit.
            if (count && ++seen == count) return true;
        }
        // A missed notification (or none at all, without inotify) only delays a post by a second.
        int wait_ms = 1000;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // The time is checked after a read, so a timeout of 0 still shows what is there.
            if (left <= 0) return count == 0;
            wait_ms = static_cast<int>(std::min<long long>(left, wait_ms));
        }
        pollfd p{notify.get(), POLLIN, 0};
        if (::poll(&p, notify ? 1 : 0, wait_ms) > 0) {
            char drain[4096];
            // Empties the queue, since unread notifications would make the next poll return at
            // once. IN_NONBLOCK makes the last read fail instead of hanging.
            while (::read(notify.get(), drain, sizeof drain) > 0) {
            }
        }
    }
}

// Case counts here, and without fnmatch flags a * also spans slashes and leading dots.
bool matches_any(const std::vector<std::string> &patterns, const std::string &name) {
    if (patterns.empty()) return true;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string &p) { return ::fnmatch(p.c_str(), name.c_str(), 0) == 0; });
}

Value event_value(const Event &e, const std::string *time) {
    Value v = Value::object();
    if (time) v.add("time", Value::text(*time));
    v.add("name", Value::text(e.name));
    v.add("value", e.value ? Value::text(*e.value) : Value());
    return v;
}

std::string event_line(const Event &e) {
    return escape_line_text(e.name) + (e.value ? "=" + escape_line_text(*e.value) : "");
}

}  // namespace axctl
