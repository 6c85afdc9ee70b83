// The open sessions: a random token (and a second one against cross-site requests) per login, dropped
// after an idle time.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axmord {

using Clock = std::chrono::steady_clock;

struct Session {
    std::string user;
    std::string role;
    std::string token;  // 256 bits from getrandom, in hexadecimal
    std::string csrf;   // the same, for browsers, which send the token as a cookie
    Clock::time_point last_use;
};

// Compares without leaving a timing hint of where two texts differ.
bool same_secret(std::string_view a, std::string_view b);
// 32 random bytes from getrandom in hexadecimal; empty when the kernel gives none.
std::string random_token();

class SessionTable {
public:
    SessionTable(std::chrono::seconds idle_timeout, std::size_t capacity)
        : idle_timeout(idle_timeout), capacity(capacity) {}

    // A new session; the one used least recently gives way when the table is full. Empty without a token.
    std::optional<Session> open(const std::string &user, const std::string &role, Clock::time_point now);
    // The session of a token, its idle time restarted; csrf, when given, must be its CSRF token as well.
    // An expired session is dropped.
    std::optional<Session> find(std::string_view token, const std::string *csrf, Clock::time_point now);
    void close(std::string_view token);

private:
    const std::chrono::seconds idle_timeout;
    const std::size_t capacity;
    std::mutex mutex;
    std::vector<Session> sessions;
};

}  // namespace axmord
