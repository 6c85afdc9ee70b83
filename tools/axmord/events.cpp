/*
 * Turns the journal into a feed that a thread can block on. next reads what follows the caller's
 * offset and filters it by name; when nothing matches, it sleeps until the folder changes, the
 * daemon stops or the time is up. The position belongs to the caller.
 */
#include "events.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "core/secrets.hpp"

namespace axmord {

EventFeed::EventFeed(int stop_fd, std::vector<std::string> patterns, bool secrets)
    : stop_fd(stop_fd), notify_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), patterns(std::move(patterns)),
      secrets(secrets) {
    // The folder is watched, not the file: the journal may not exist yet, or be emptied and written anew.
    if (notify_fd >= 0)
        ::inotify_add_watch(notify_fd, axctl::store_dir().c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
}

EventFeed::~EventFeed() {
    // stop_fd is only borrowed, so it is not closed here.
    if (notify_fd >= 0) ::close(notify_fd);
}

std::vector<axctl::Event> EventFeed::next(std::uint64_t &offset, int timeout_ms, bool &stopped) {
    using namespace std::chrono;
    // A timeout of zero or less reads the journal once without waiting.
    const auto deadline = steady_clock::now() + milliseconds(std::max(timeout_ms, 0));
    stopped = false;
    for (;;) {
        std::vector<axctl::Event> matching;
        for (axctl::Event &e : journal.read(offset, journal.size())) {
            if (!axctl::matches_any(patterns, e.name)) continue;
            // The post is still delivered by name, without its value.
            if (!secrets && ax::is_secret_key(e.name)) e.value.reset();
            matching.push_back(std::move(e));
        }
        if (!matching.empty()) return matching;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) return matching;
        // A missed notification (or none at all, without inotify) only delays a post by a second.
        pollfd fds[2] = {{stop_fd, POLLIN, 0}, {notify_fd, POLLIN, 0}};
        // Without inotify only the first entry is passed, and the second keeps its zero revents.
        const int ready = ::poll(fds, notify_fd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready > 0 && fds[0].revents) {
            stopped = true;
            return matching;
        }
        if (ready > 0 && fds[1].revents) {
            char drain[4096];
            // The descriptor is non-blocking, so reading ends when the queue is empty. Unread
            // notifications would make each later poll return at once.
            while (::read(notify_fd, drain, sizeof drain) > 0) {
            }
        }
    }
}

std::string event_json(const axctl::Event &e) { return axctl::event_value(e).json(); }

}  // namespace axmord
