// The store's event journal, "events.log" in the store folder: one line per post, the name, then a tab and
// the value when the post had one (backslash, line feed and, in the name, tab written as \\ \n \t).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "value.hpp"

namespace axctl {

struct Event {
    std::string name;
    std::optional<std::string> value;
};

struct WatchOptions {
    bool from_start = false;            // the journal so far first
    std::size_t count = 0;              // stop after this many posts shown; 0: no limit
    long timeout_ms = -1;               // stop after this long; negative: never
    std::vector<std::string> patterns;  // glob patterns of the event names shown; none: every post
    bool time = false;                  // lead each post with the time it was read
    bool json = false;
};

// The folder the store uses: PXCTX_DIR when set, else the store's default.
std::string store_dir();

class Journal {
public:
    Journal() : path(store_dir() + "/events.log") {}
    // Bytes in the journal now; 0 when there is none.
    std::uint64_t size() const;
    // A store that keeps no journal (the platform's own, or one whose events.log is no regular file) shows no
    // posts: says so once on standard error, so that no output is taken for "nothing was posted".
    void tell_if_missing();
    // The complete lines between two sizes. A journal that shrank in between was emptied: it is read from
    // its start. from is moved past the last complete line read.
    std::vector<Event> read(std::uint64_t &from, std::uint64_t to) const;
    // Prints the posts that match as they arrive. Returns false when the timeout ended it before count posts.
    bool watch(const WatchOptions &options) const;

private:
    std::string path;
    bool told = false;
};

// True when name matches one of the glob patterns, or when there are none.
bool matches_any(const std::vector<std::string> &patterns, const std::string &name);
// {"name", "value"}, led by "time" when one is given.
Value event_value(const Event &e, const std::string *time = nullptr);
// "name" or "name=value", escaped to one line.
std::string event_line(const Event &e);

}  // namespace axctl
