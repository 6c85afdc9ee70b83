// Following the store's event journal for a client: the posts after an offset that match its patterns,
// waiting for the next ones a bounded time, and waking at once when the daemon stops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "journal.hpp"

namespace axmord {

class EventFeed {
public:
    // stop_fd: becomes readable when the daemon stops.
    EventFeed(int stop_fd, std::vector<std::string> patterns, bool secrets);
    ~EventFeed();
    EventFeed(const EventFeed &) = delete;
    EventFeed &operator=(const EventFeed &) = delete;

    // The journal's end now: where a client that wants the posts from now on starts.
    std::uint64_t end() const { return journal.size(); }
    // The matching posts after offset, which moves past them; waits up to timeout_ms for a first one.
    // stopped is set when the daemon stops meanwhile.
    std::vector<axctl::Event> next(std::uint64_t &offset, int timeout_ms, bool &stopped);

private:
    axctl::Journal journal;
    int stop_fd;
    int notify_fd;
    std::vector<std::string> patterns;
    bool secrets;  // else the value of a post whose name names a secret is withheld
};

// {"name": "...", "value": "..." or null}
std::string event_json(const axctl::Event &e);

}  // namespace axmord
