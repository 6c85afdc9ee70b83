/*
 * Answers one JSON-RPC body. Service::handle parses it, settles the session once for the whole
 * body, opens a shared locked context if a member asks for it, then runs the members in order and
 * gathers their answers. run_function checks the role before it calls a library function;
 * run_daemon_method does the daemon's own work, where login and logout also set the reply's
 * cookie. A Session names its role by text, which role_of looks up again when a call needs it.
 */
#include "service.hpp"

#include <axmor.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "events.hpp"
#include "value.hpp"

namespace axmord {

namespace {

using json = nlohmann::ordered_json;  // answers keep their members in order
using in_json = nlohmann::json;

constexpr char kCookieName[] = "axmor_session";
constexpr int kMaxPollMs = 30000;
// The messages in poll_events repeat this number and the next as text, so they must change
// together.
constexpr std::size_t kMaxPatterns = 16;
constexpr std::size_t kMaxPatternLength = 128;
constexpr std::size_t kLoggedMethodLength = 80;

json result_response(const json &id, json result) { return {{"jsonrpc", "2.0"}, {"result", std::move(result)}, {"id", id}}; }

// The reason goes to the caller as well as to the log, so login, which hides why it refused, does
// not use this.
json refusal(const Call &call, int code, const std::string &message, const std::string &reason) {
    log_refusal(call.method, reason);
    return error_response(call.id, {code, message, json{{"reason", reason}}});
}

json invalid_params(const Call &call, const std::string &why) {
    return error_response(call.id, {kInvalidParams, "invalid params", json{{"reason", why}}});
}

bool only_members(const in_json &params, std::initializer_list<const char *> names) {
    return std::all_of(params.items().begin(), params.items().end(), [&](const auto &item) {
        return std::any_of(names.begin(), names.end(), [&](const char *n) { return item.key() == n; });
    });
}

// Token "ab" gives "axmor_session=ab; HttpOnly; SameSite=Strict; Path=/". An empty token adds
// Max-Age=0, which makes the browser drop the cookie.
std::string session_cookie(const std::string &token) {
    return std::string(kCookieName) + "=" + token + "; HttpOnly; SameSite=Strict; Path=/" + (token.empty() ? "; Max-Age=0" : "");
}

bool needs_context(const axctl::Function &f) {
    const auto params = f.params();
    return std::any_of(params.begin(), params.end(), [](const axctl::Param &p) { return p.kind == axctl::ParamKind::Context; });
}

// A context of the store for one call or one locked batch, freed with it.
struct ContextDeleter {
    void operator()(PXCTX *ctx) const { Ax_Free(ctx); }
};
using OwnedContext = std::unique_ptr<PXCTX, ContextDeleter>;

OwnedContext open_context() {
    PXCTX *ctx = nullptr;
    // Ax_Init is true on success, where other calls are compared with AX_OK. A failure leaves an
    // empty owner, which callers must test.
    return OwnedContext(Ax_Init(&ctx) ? ctx : nullptr);
}

RpcError status_error(int status) {
    const char *name = axctl::status_name(status);
    const std::string text = name ? name : "status " + std::to_string(status);
    return {kStatusError, text, json{{"status", status}, {"name", text}}};
}

}  // namespace

// The method is the caller's own text. It is cut first and escaped after, so a 100-byte name shows
// its first 80 bytes, escaped, and "...". The single fwrite keeps lines from several connection
// threads from mixing.
void log_refusal(const std::string &method, const std::string &reason) {
    std::string name = axctl::escape_message_text(method.substr(0, kLoggedMethodLength));
    if (method.size() > kLoggedMethodLength) name += "...";
    const std::string line = "axmord: refused " + (name.empty() ? "-" : name) + ": " + reason + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Inside the initialisers, access and config mean the parameters, and access must not be read once
// it is moved from. stop_fd is the read end of main's pipe, which main closes after the service is
// gone.
Service::Service(const Config &config, AccessList access, int stop_fd)
    : config(config), access(std::move(access)),
      sessions(std::chrono::seconds(config.idle_timeout), config.max_sessions),
      policy{config.login_delay, config.login_failure_limit}, stop(stop_fd) {}

// Login stores only the role's name, so the administrator's role must be named "admin" to be found
// here again. The result can be null, and callers then refuse the call.
const Role *Service::role_of(const Session &s) const {
    return s.role == "admin" ? &access.admin_role() : access.role(s.role);
}

std::optional<Session> Service::authenticate(const Credentials &c, const std::string &what) {
    std::optional<Session> session;
    std::string reason;
    // A bearer token is tried alone: if it fails, a cookie sent with it is not looked at. It needs
    // no CSRF token, since a browser does not attach it by itself as it does a cookie.
    if (c.bearer) {
        session = sessions.find(*c.bearer, nullptr, Clock::now());
        reason = "unknown or expired session";
    } else if (c.cookie && c.csrf) {
        session = sessions.find(*c.cookie, &*c.csrf, Clock::now());
        reason = "unknown or expired session, or a wrong CSRF token";
    } else {
        reason = c.cookie ? "a session cookie without the CSRF token" : "no session";
    }
    if (!session) log_refusal(what, reason);
    return session;
}

Reply Service::handle(std::string_view body, const Credentials &credentials) {
    Reply reply;
    Request request = parse_request(body);
    if (request.error) {
        log_refusal("-", request.error->message);
        reply.body = error_response(nullptr, *request.error).dump();
        return reply;
    }
    // Malformed members count too, so without a session a bad envelope gets the 401 and not its
    // own error. A batch of login and whoami without a session is refused whole, before the login
    // runs.
    const bool needs_session = std::any_of(request.calls.begin(), request.calls.end(),
                                           [](const Call &c) { return c.method != "session.login"; });
    std::optional<Session> session;
    if (needs_session || credentials.bearer || credentials.cookie) {
        std::string methods;
        for (const Call &c : request.calls) methods += (methods.empty() ? "" : ",") + c.method;
        session = needs_session ? authenticate(credentials, methods) : std::nullopt;
        if (needs_session && !session) {
            reply.http_status = 401;
            reply.body = error_response(nullptr, {kUnauthenticated, "unauthenticated", nullptr}).dump();
            return reply;
        }
    }
    // A batch with any locked member runs whole under one write lock, on one context.
    OwnedContext shared;
    std::optional<RpcError> lock_error;
    // A member already refused does not bring on the lock. Once taken, the shared context also
    // serves the unlocked members and lives until handle returns.
    if (std::any_of(request.calls.begin(), request.calls.end(), [](const Call &c) { return c.locked && !c.error; })) {
        shared = open_context();
        if (!shared) lock_error = RpcError{kInternalError, "the settings store cannot be opened", nullptr};
        else if (const int status = Ax_WriteLock(shared.get()); status != AX_OK) lock_error = status_error(status);
    }
    json answers = json::array();
    // The order of the tests matters: a refused call may lack its function or args. The session is
    // tested again because a logout earlier in the batch clears it: after session.logout, a
    // GetWiFiSSID is answered with kUnauthenticated. A failed lock stops the library functions but
    // not the daemon methods.
    for (Call &call : request.calls) {
        json answer;
        if (call.error) answer = error_response(call.id, *call.error);
        else if (!call.function) answer = run_daemon_method(call, session, reply);
        else if (lock_error) answer = error_response(call.id, *lock_error);
        else if (!session) answer = refusal(call, kUnauthenticated, "unauthenticated", "the session was closed");
        else answer = run_function(call, *session, shared.get());
        // A notification has run, or been refused, all the same; only its answer is dropped.
        if (!call.notification) answers.push_back(std::move(answer));
    }
    // With notifications alone the body is left unset. Text that is not valid UTF-8 would make
    // dump throw; the handler writes a replacement character instead.
    if (!answers.empty())
        reply.body = (request.batch ? answers : answers[0]).dump(-1, ' ', false, json::error_handler_t::replace);
    return reply;
}

json Service::run_function(Call &call, const Session &session, PXCTX *shared) {
    const axctl::Function &f = *call.function;
    const Role *role = role_of(session);
    const std::string name(method_name(f));
    if (!role || !AccessList::allows(*role, name))
        return refusal(call, kForbidden, "forbidden", "the role " + session.role + " may not call it");
    if (!role->secrets && returns_secret(f))
        return refusal(call, kForbidden, "forbidden", "it returns a secret, which the role " + session.role + " may not receive");
    OwnedContext own;
    if (needs_context(f)) {
        if (!shared) {
            own = open_context();
            if (!own) return error_response(call.id, {kInternalError, "the settings store cannot be opened", nullptr});
        }
        // Only lent to args: a context opened here is freed on return, so the pointer is cleared
        // right after the call.
        call.args->context = shared ? shared : own.get();
    }
    const int status = f.call(*call.args);
    call.args->context = nullptr;
    if (status != AX_OK) return error_response(call.id, status_error(status));
    return result_response(call.id, call.args->outputs().to_json());
}

json Service::run_daemon_method(Call &call, std::optional<Session> &session, Reply &reply) {
    // Login comes before the session test as it needs none. Logout and whoami ask only for a
    // session, while methods.list and events.poll must also be allowed by the role.
    if (call.method == "session.login") return login(call, reply);
    if (!session) return refusal(call, kUnauthenticated, "unauthenticated", "the session was closed");
    if (!call.params.empty() && call.method != "events.poll") return invalid_params(call, "it takes no arguments");
    if (call.method == "session.logout") {
        sessions.close(session->token);
        session.reset();
        reply.set_cookie = session_cookie("");
        return result_response(call.id, json::object());
    }
    if (call.method == "session.whoami") return result_response(call.id, {{"user", session->user}, {"role", session->role}});
    const Role *role = role_of(*session);
    if (!role || !AccessList::allows(*role, call.method))
        return refusal(call, kForbidden, "forbidden", "the role " + session->role + " may not call it");
    if (call.method == "methods.list") return result_response(call.id, methods_for(*role));
    return poll_events(call, *role);
}

json Service::login(const Call &call, Reply &reply) {
    const in_json &p = call.params;
    const auto user = p.find("user"), password = p.find("password");
    if (user == p.end() || password == p.end() || !user->is_string() || !password->is_string() ||
        !only_members(p, {"user", "password"}))
        return invalid_params(call, "session.login takes {\"user\": text, \"password\": text}");
    const LoginResult r = check_login(access, policy, user->get<std::string>(), password->get<std::string>(), std::time(nullptr));
    if (r.outcome == LoginOutcome::StoreFailed) {
        log_refusal(call.method, r.reason);
        return error_response(call.id, {kInternalError, r.reason, nullptr});
    }
    // A refused login tells nothing of why: a wrong password and a delayed login look the same.
    if (r.outcome == LoginOutcome::Refused || !r.identity.role) {
        log_refusal(call.method, r.reason);
        return error_response(call.id, {kLoginFailed, "login failed", nullptr});
    }
    const std::optional<Session> s = sessions.open(r.identity.user, r.identity.role->name, Clock::now());
    if (!s) return error_response(call.id, {kInternalError, "no random token could be made", nullptr});
    reply.set_cookie = session_cookie(s->token);
    // The token is in the body for clients that send it as a bearer. A client that relies on the
    // cookie takes csrf from here, as authenticate wants both.
    return result_response(call.id, {{"token", s->token},
                                     {"csrf", s->csrf},
                                     {"role", s->role},
                                     {"idle_timeout", config.idle_timeout}});
}

json Service::poll_events(const Call &call, const Role &role) {
    const in_json &p = call.params;
    if (!only_members(p, {"patterns", "since", "timeout_ms"}))
        return invalid_params(call, "events.poll takes patterns, since and timeout_ms");
    std::vector<std::string> patterns;
    if (const auto given = p.find("patterns"); given != p.end()) {
        if (!given->is_array() || given->size() > kMaxPatterns) return invalid_params(call, "patterns: up to 16 texts");
        for (const in_json &pattern : *given) {
            if (!pattern.is_string() || pattern.get_ref<const std::string &>().size() > kMaxPatternLength)
                return invalid_params(call, "patterns: texts of up to 128 bytes");
            patterns.push_back(pattern.get<std::string>());
        }
    }
    const auto since = p.find("since"), timeout = p.find("timeout_ms");
    if (since != p.end() && !since->is_number_unsigned()) return invalid_params(call, "since: a journal offset");
    if (timeout != p.end() && !timeout->is_number_unsigned()) return invalid_params(call, "timeout_ms: milliseconds");
    // A poll stays well inside the time a silent connection is allowed.
    const long long bound = std::min<long long>(kMaxPollMs, config.connection_timeout * 1000LL / 2);
    // With a connection_timeout of 40 the bound is 20000 ms; with 120 it is kMaxPollMs, 30000. The
    // smaller value is taken before the cast, so a huge timeout_ms cannot overflow the int.
    const int wait_ms = timeout == p.end() ? 0 : static_cast<int>(std::min<unsigned long long>(timeout->get<unsigned long long>(), bound));
    EventFeed feed(stop, std::move(patterns), role.secrets);
    // Without since, the poll starts at the journal's end and passes over older events. The
    // answer's "next" serves as since for the following poll.
    std::uint64_t offset = since == p.end() ? feed.end() : since->get<std::uint64_t>();
    bool stopped = false;
    json events = json::array();
    for (const axctl::Event &e : feed.next(offset, wait_ms, stopped)) events.push_back(axctl::event_value(e).to_json());
    return result_response(call.id, {{"events", std::move(events)}, {"next", offset}});
}

json Service::methods_for(const Role &role) const {
    json names = json::array();
    // These three are listed without a role check, as run_daemon_method makes none for them.
    for (const char *daemon : {"session.login", "session.logout", "session.whoami"}) names.push_back(daemon);
    for (const char *daemon : {"methods.list", "events.poll"})
        if (AccessList::allows(role, daemon)) names.push_back(daemon);
    for (const axctl::Function &f : axctl::functions()) {
        // Comparing addresses keeps an entry only if a call by its name would reach that very
        // entry. Together with the next line this mirrors the checks in run_function, so the list
        // and what a role may call must change together.
        if (exported_method(f.name) != &f || !AccessList::allows(role, method_name(f))) continue;
        if (role.secrets || !returns_secret(f)) names.push_back(method_name(f));
    }
    return names;
}

}  // namespace axmord
