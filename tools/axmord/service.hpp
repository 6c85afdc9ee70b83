// The daemon's work on one request, apart from HTTP: who calls, what the role allows, and the calls on a
// fresh context of the store.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "access.hpp"
#include "config.hpp"
#include "login.hpp"
#include "request.hpp"
#include "sessions.hpp"

namespace axmord {

// What a request carries to prove its session.
struct Credentials {
    std::optional<std::string> bearer;  // Authorization: Bearer <token>
    std::optional<std::string> cookie;  // axmor_session=<token>
    std::optional<std::string> csrf;    // X-Axmor-CSRF, or the csrf query argument of /events
};

struct Reply {
    unsigned http_status = 200;
    std::string body;        // empty: nothing to answer (notifications only)
    std::string set_cookie;  // a Set-Cookie value, when the session changed
};

// Every refused call is told here: method and reason, never an argument.
void log_refusal(const std::string &method, const std::string &reason);

class Service {
public:
    Service(const Config &config, AccessList access, int stop_fd);

    Reply handle(std::string_view body, const Credentials &credentials);
    // The session of a request, or none (refusal logged under what).
    std::optional<Session> authenticate(const Credentials &credentials, const std::string &what);
    const Role *role_of(const Session &s) const;
    int stop_fd() const { return stop; }

private:
    nlohmann::ordered_json run_daemon_method(Call &call, std::optional<Session> &session, Reply &reply);
    nlohmann::ordered_json run_function(Call &call, const Session &session, PXCTX *shared);
    nlohmann::ordered_json login(const Call &call, Reply &reply);
    nlohmann::ordered_json poll_events(const Call &call, const Role &role);
    nlohmann::ordered_json methods_for(const Role &role) const;

    const Config &config;
    AccessList access;
    SessionTable sessions;
    LoginPolicy policy;
    int stop;
};

}  // namespace axmord
