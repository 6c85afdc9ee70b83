// Checking a login: the administrator against the store's credentials, other users against the access
// file's hashes, with the store's failed-login count and delay.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "access.hpp"

namespace axmord {

struct Identity {
    std::string user;
    const Role *role = nullptr;
};

enum class LoginOutcome { Accepted, Refused, StoreFailed };

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::Refused;
    Identity identity;
    std::string reason;  // for the log: never the user name or the password
};

struct LoginPolicy {
    unsigned delay_seconds = 300;
    unsigned fallback_limit = 5;  // when the store gives no positive limit
};

// Under the store's write lock, so that concurrent failures all count: a login during the delay is
// refused whatever its password, after the same work as any other; a failure counts, and the count
// reaching the limit starts the delay; a success clears both. now: seconds since the epoch, as the delay
// is stored.
LoginResult check_login(const AccessList &access, const LoginPolicy &policy, const std::string &user,
                        const std::string &password, std::time_t now);

}  // namespace axmord
