/*
 * Keeps login sessions in one mutex-guarded vector and finds them by secret token. A login adds an
 * entry through open, each successful find restarts its idle time, and close removes it. No timer
 * runs: expired entries go when open purges them or find meets them. Callers receive copies, not
 * references into the table.
 */
#include "sessions.hpp"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>

namespace axmord {

bool same_secret(std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    // The loop pads the shorter text with zeros, so without this "a" and "a\0" would compare
    // equal.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

std::string random_token() {
    unsigned char bytes[32];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        // High half first: byte 0x3f becomes "3f", and 32 bytes make 64 characters.
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

std::optional<Session> SessionTable::open(const std::string &user, const std::string &role, Clock::time_point now) {
    Session s{user, role, random_token(), random_token(), now};
    if (s.token.empty() || s.csrf.empty()) return std::nullopt;
    std::lock_guard lock(mutex);
    // Purging first means a live session is evicted only if the table is still full; capacity 0
    // sets no limit.
    std::erase_if(sessions, [&](const Session &x) { return now - x.last_use > idle_timeout; });
    if (capacity && sessions.size() >= capacity)
        sessions.erase(std::min_element(sessions.begin(), sessions.end(), [](const Session &a, const Session &b) {
            return a.last_use < b.last_use;
        }));
    sessions.push_back(s);
    return s;
}

std::optional<Session> SessionTable::find(std::string_view token, const std::string *csrf, Clock::time_point now) {
    std::lock_guard lock(mutex);
    // Every session is compared, so that the time taken tells nothing of which token came close.
    Session *match = nullptr;
    for (Session &s : sessions)
        if (same_secret(s.token, token)) match = &s;
    // A wrong CSRF token returns before last_use changes, so it neither renews nor drops the
    // session.
    if (!match || (csrf && !same_secret(match->csrf, *csrf))) return std::nullopt;
    if (now - match->last_use > idle_timeout) {
        sessions.erase(sessions.begin() + (match - sessions.data()));
        return std::nullopt;
    }
    match->last_use = now;
    return *match;
}

void SessionTable::close(std::string_view token) {
    std::lock_guard lock(mutex);
    // An unknown token removes nothing.
    std::erase_if(sessions, [&](const Session &s) { return same_secret(s.token, token); });
}

}  // namespace axmord
