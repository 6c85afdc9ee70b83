/*
 * Answers calls on /rpc, streams events on /events and serves a few fixed files, through
 * libmicrohttpd on a Unix socket, a TCP port or both. For each request the library calls answer
 * first with the headers, then with each piece of the body, and at last with no data, when the
 * reply is made. An Upload carries the state between these calls until completed frees it. start
 * gives each listening socket its own daemon, and stop takes both down.
 */
#include "http.hpp"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "events.hpp"

namespace axmord {

namespace {

constexpr int kBacklog = 64;
// The longest silence on an event stream, in milliseconds. The connection timeout is off for
// streams, so writing the comment line is also how a vanished client comes to be noticed.
constexpr int kKeepAliveMs = 15000;

struct StaticFile {
    const char *url;
    const char *file;
    const char *type;
};

// Only these names are served: nothing of the request's path reaches the file system.
constexpr StaticFile kStaticFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/index.html", "index.html", "text/html; charset=utf-8"},
    {"/app.js", "app.js", "text/javascript; charset=utf-8"},
    {"/style.css", "style.css", "text/css; charset=utf-8"},
};

// The body of one request as it arrives, kept up to the limit.
struct Upload {
    std::string body;
    // Stays set once set. The rest of the body is still taken in but dropped, so that the refusal
    // can be sent after the request is read.
    bool too_large = false;
};

// Null when the request has no such value. The text belongs to the connection, so whoever keeps it
// must copy it.
const char *header(MHD_Connection *c, MHD_ValueKind kind, const char *name) {
    return MHD_lookup_connection_value(c, kind, name);
}

// Queues a complete reply. The library copies the body, so callers may pass a temporary; a null
// type leaves Content-Type out, as a reply without a body needs.
MHD_Result send(MHD_Connection *c, unsigned status, const std::string &body, const char *type, bool no_store,
                const std::string &cookie = {}) {
    MHD_Response *r = MHD_create_response_from_buffer(body.size(), const_cast<char *>(body.data()), MHD_RESPMEM_MUST_COPY);
    // Returning MHD_NO makes the library close the connection.
    if (!r) return MHD_NO;
    MHD_add_response_header(r, "Content-Security-Policy", "default-src 'self'");
    MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(r, "X-Frame-Options", "DENY");
    if (no_store) MHD_add_response_header(r, "Cache-Control", "no-store");
    if (type) MHD_add_response_header(r, "Content-Type", type);
    if (!cookie.empty()) MHD_add_response_header(r, "Set-Cookie", cookie.c_str());
    const MHD_Result queued = MHD_queue_response(c, status, r);
    // Queueing takes its own reference. This drops ours, whether or not the queueing succeeded.
    MHD_destroy_response(r);
    return queued;
}

// The reason goes only to the log; the client gets the status, the code and the short message.
MHD_Result refuse(MHD_Connection *c, unsigned status, int code, const char *message, const std::string &what,
                  const std::string &reason) {
    log_refusal(what, reason);
    const std::string body = error_response(nullptr, {code, message, nullptr}).dump();
    return send(c, status, body, "application/json", true);
}

bool origin_allowed(MHD_Connection *c, const Config &config) {
    const char *origin = header(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_ORIGIN);
    if (!origin) return true;
    const char *host = header(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
    if (host && std::string(origin) == std::string("http://") + host) return true;
    return std::find(config.allowed_origins.begin(), config.allowed_origins.end(), origin) != config.allowed_origins.end();
}

// The caller says where the CSRF token is looked up: /rpc takes it from a header, /events from the
// query, because a browser's EventSource cannot set headers of its own.
Credentials credentials_of(MHD_Connection *c, MHD_ValueKind csrf_kind, const char *csrf_name) {
    Credentials cred;
    // The scheme is compared without regard to case, and the 7 skipped characters are "Bearer "
    // with its blank. Other schemes leave the field unset.
    if (const char *auth = header(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_AUTHORIZATION);
        auth && ::strncasecmp(auth, "Bearer ", 7) == 0)
        cred.bearer = std::string(auth + 7);
    if (const char *cookie = header(c, MHD_COOKIE_KIND, "axmor_session")) cred.cookie = cookie;
    if (const char *csrf = header(c, csrf_kind, csrf_name)) cred.csrf = csrf;
    return cred;
}

// The posts of the event stream, written as they come, with a comment line when nothing came for a while.
struct Stream {
    Stream(int stop_fd, std::vector<std::string> patterns, bool secrets) : feed(stop_fd, std::move(patterns), secrets) {
        // Starting at the journal's end means that the client gets no posts from before it
        // connected.
        offset = feed.end();
    }
    EventFeed feed;
    std::uint64_t offset = 0;
    std::string pending = ": connected\n\n";  // tells the client that posts from now on will arrive
    std::size_t sent = 0;
};

// The library calls this whenever it can send more. Pending text goes out in pieces of at most max
// bytes: with a max of 4096, 10000 bytes leave as 4096, 4096 and 1808. Only when all of it is sent
// does the call wait for new posts, and that blocks just this client, since each connection has
// its own thread.
ssize_t read_stream(void *cls, uint64_t, char *buf, size_t max) {
    Stream &s = *static_cast<Stream *>(cls);
    while (s.sent == s.pending.size()) {
        s.pending.clear();
        s.sent = 0;
        bool stopped = false;
        const std::vector<axctl::Event> events = s.feed.next(s.offset, kKeepAliveMs, stopped);
        // Ending the stream here lets the connection's thread finish, so that stopping the daemon
        // need not sit out the rest of the wait.
        if (stopped) return MHD_CONTENT_READER_END_OF_STREAM;
        if (events.empty()) s.pending = ": keep-alive\n\n";
        // The empty line ends one event of the stream, so several posts can share one pending
        // text.
        for (const axctl::Event &e : events) s.pending += "event: post\ndata: " + event_json(e) + "\n\n";
    }
    const std::size_t n = std::min(max, s.pending.size() - s.sent);
    std::memcpy(buf, s.pending.data() + s.sent, n);
    s.sent += n;
    return static_cast<ssize_t>(n);
}

MHD_Result collect_pattern(void *cls, MHD_ValueKind, const char *key, const char *value) {
    auto &patterns = *static_cast<std::vector<std::string> *>(cls);
    // Patterns after the sixteenth are ignored without an error, which bounds what one request can
    // make the feed compare for each post.
    if (key && value && std::strcmp(key, "pattern") == 0 && patterns.size() < 16) patterns.push_back(value);
    return MHD_YES;
}

// Checks the session first, then the role, and only then creates the stream. The right to secrets
// is read once, when the stream opens.
MHD_Result serve_events(MHD_Connection *c, HttpServer &server) {
    const std::optional<Session> session =
        server.service.authenticate(credentials_of(c, MHD_GET_ARGUMENT_KIND, "csrf"), "events.stream");
    if (!session) return refuse(c, MHD_HTTP_UNAUTHORIZED, kUnauthenticated, "unauthenticated", "", "");
    const Role *role = server.service.role_of(*session);
    // A session whose role cannot be found is refused in the same way as one whose role does not
    // allow the method.
    if (!role || !AccessList::allows(*role, "events.stream"))
        return refuse(c, MHD_HTTP_FORBIDDEN, kForbidden, "forbidden", "events.stream",
                      "the role " + session->role + " may not call it");
    std::vector<std::string> patterns;
    MHD_get_connection_values(c, MHD_GET_ARGUMENT_KIND, collect_pattern, &patterns);
    // Once the response exists it owns the stream and deletes it through the callback when its
    // last reference goes. Until then it is ours, so the failure path below deletes it by hand.
    auto *stream = new Stream(server.service.stop_fd(), std::move(patterns), role->secrets);
    MHD_Response *r = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, read_stream, stream,
                                                        [](void *cls) { delete static_cast<Stream *>(cls); });
    if (!r) {
        delete stream;
        return MHD_NO;
    }
    // These repeat the headers that send sets, because send can only queue a body that is already
    // complete.
    MHD_add_response_header(r, "Content-Security-Policy", "default-src 'self'");
    MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(r, "X-Frame-Options", "DENY");
    MHD_add_response_header(r, "Cache-Control", "no-store");
    MHD_add_response_header(r, "Content-Type", "text/event-stream");
    // The stream is kept open by its own comment lines, not by the client's requests.
    MHD_set_connection_option(c, MHD_CONNECTION_OPTION_TIMEOUT, 0u);
    const MHD_Result queued = MHD_queue_response(c, MHD_HTTP_OK, r);
    MHD_destroy_response(r);
    return queued;
}

// The file is read anew for each request, so a changed page shows without a restart. A listed file
// that cannot be opened gets the same answer as an unknown URL.
MHD_Result serve_file(MHD_Connection *c, const HttpServer &server, const char *url) {
    const auto file = std::find_if(std::begin(kStaticFiles), std::end(kStaticFiles),
                                   [&](const StaticFile &f) { return std::strcmp(f.url, url) == 0; });
    if (file == std::end(kStaticFiles)) return send(c, MHD_HTTP_NOT_FOUND, "not found\n", "text/plain", false);
    std::ifstream in(server.www + "/" + file->file, std::ios::binary);
    if (!in) return send(c, MHD_HTTP_NOT_FOUND, "not found\n", "text/plain", false);
    std::ostringstream content;
    content << in.rdbuf();
    return send(c, MHD_HTTP_OK, content.str(), file->type, false);
}

MHD_Result answer(void *cls, MHD_Connection *c, const char *url, const char *method, const char *,
                  const char *upload_data, size_t *upload_size, void **request_state) {
    HttpServer &server = *static_cast<HttpServer *>(cls);
    const bool rpc = std::strcmp(url, "/rpc") == 0;
    // A null state marks the first call, when only the headers are there. Whatever can be judged
    // from them is refused here, before any of the body is stored.
    if (!*request_state) {
        if (!origin_allowed(c, server.config))
            return refuse(c, MHD_HTTP_FORBIDDEN, kForbidden, "origin not allowed", url, "cross-origin request");
        const bool get = std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 || std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
        if (!rpc && !get) return send(c, MHD_HTTP_METHOD_NOT_ALLOWED, "GET only\n", "text/plain", false);
        if (rpc && std::strcmp(method, MHD_HTTP_METHOD_POST) != 0)
            return send(c, MHD_HTTP_METHOD_NOT_ALLOWED, "POST only\n", "text/plain", true);
        // The declared length allows an early refusal. A chunked body declares none, so the size
        // is also counted below as the pieces arrive.
        const char *length = header(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        if (length && std::strtoull(length, nullptr, 10) > server.config.max_body)
            return refuse(c, MHD_HTTP_CONTENT_TOO_LARGE, kInvalidRequest, "request too large", url,
                          "a body of more than " + std::to_string(server.config.max_body) + " bytes");
        // Answered on the next call, once the request is read: an answer now would close the connection.
        *request_state = new Upload;
        return MHD_YES;
    }
    Upload &upload = *static_cast<Upload *>(*request_state);
    if (*upload_size) {
        // With a limit of 65536 and 60000 bytes held, a piece of 8000 sets the flag and is
        // dropped. A next piece of 100 would fit again, but the flag keeps it out, so a body with
        // a gap is never handled.
        if (upload.body.size() + *upload_size > server.config.max_body) upload.too_large = true;
        if (!upload.too_large) upload.body.append(upload_data, *upload_size);
        *upload_size = 0;
        return MHD_YES;
    }
    // A call without data means that the request has been read in full and may be answered.
    if (!rpc) {
        if (std::strcmp(url, "/events") == 0) return serve_events(c, server);
        return serve_file(c, server, url);
    }
    if (upload.too_large)
        return refuse(c, MHD_HTTP_CONTENT_TOO_LARGE, kInvalidRequest, "request too large", url,
                      "a body of more than " + std::to_string(server.config.max_body) + " bytes");
    // No exception may pass from this callback into the C library that called it.
    try {
        const Reply reply = server.service.handle(upload.body, credentials_of(c, MHD_HEADER_KIND, "X-Axmor-CSRF"));
        // An empty body becomes 204 without a content type, but a cookie still goes out with it.
        if (reply.body.empty()) return send(c, MHD_HTTP_NO_CONTENT, "", nullptr, true, reply.set_cookie);
        return send(c, reply.http_status, reply.body, "application/json", true, reply.set_cookie);
    } catch (const std::exception &) {
        return refuse(c, MHD_HTTP_INTERNAL_SERVER_ERROR, kInternalError, "internal error", url, "out of memory");
    }
}

void completed(void *, MHD_Connection *, void **request_state, MHD_RequestTerminationCode) {
    // The pointer is null for a request refused on its first call, and deleting null does nothing.
    delete static_cast<Upload *>(*request_state);
    *request_state = nullptr;
}

// Returns a descriptor that the caller owns, or -1 with the system's message in error.
int listening_socket(const sockaddr *address, socklen_t length, std::string &error) {
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const int on = 1;
    // Lets a restarted daemon bind its port while old connections are still in TIME_WAIT.
    if (address->sa_family != AF_UNIX) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, address, length) != 0 || ::listen(fd, kBacklog) != 0) {
        // Taken before the close, which may change errno.
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// Opens the local socket first, then the TCP port. If the second fails, the first is already being
// served, and stop is what takes it down.
std::string HttpServer::start() {
    const auto serve = [&](int fd) {
        // One thread per connection is what allows read_stream to block. MHD_USE_ITC is needed for
        // stop to quiesce the daemon. The port argument of 0 has no effect, since a listening
        // socket is passed in.
        return MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_USE_ITC,
                                0,
                                nullptr, nullptr, answer, this, MHD_OPTION_LISTEN_SOCKET, fd,
                                MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(config.max_connections),
                                MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(config.connection_timeout),
                                MHD_OPTION_NOTIFY_COMPLETED, completed, nullptr, MHD_OPTION_END);
    };
    std::string error;
    if (!config.socket.empty()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for its closing NUL, hence >= and the + 1 in the copy.
        if (config.socket.size() >= sizeof address.sun_path) return "the socket path " + config.socket + " is too long";
        std::memcpy(address.sun_path, config.socket.c_str(), config.socket.size() + 1);
        // A socket left by a daemon that did not end cleanly is replaced; any other file stays.
        struct stat st;
        // lstat does not follow a symbolic link, so a link at this path stays and the bind then
        // fails.
        if (::lstat(config.socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(config.socket.c_str());
        const int fd = listening_socket(reinterpret_cast<sockaddr *>(&address), sizeof address, error);
        if (fd < 0) return "cannot listen on " + config.socket + ": " + error;
        // Set only once the bind has succeeded, so that stop never removes a path this object did
        // not create.
        socket_made = true;
        if (!(local = serve(fd))) {
            ::close(fd);
            return "cannot serve " + config.socket;
        }
    }
    if (!config.listen.empty()) {
        std::string host;
        unsigned port = 0;
        split_listen(config.listen, host, port);
        sockaddr_storage address{};
        socklen_t length = 0;
        // Both pointers view the same storage, and the family that parses decides which one is
        // filled in. Host names are not resolved.
        auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
        if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(static_cast<uint16_t>(port));
            length = sizeof *v4;
        } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(static_cast<uint16_t>(port));
            length = sizeof *v6;
        } else {
            return "listen: '" + host + "' is not an IP address";
        }
        const int fd = listening_socket(reinterpret_cast<sockaddr *>(&address), length, error);
        if (fd < 0) return "cannot listen on " + config.listen + ": " + error;
        // Asks for the bound address because a configured port of 0 is replaced by one the system
        // chose; bound_address then shows the real port.
        length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        const bool is_v4 = address.ss_family == AF_INET;
        // split_listen took the brackets off an IPv6 address, and they are put back so that the
        // port can be told apart.
        bound_address = (is_v4 ? host : "[" + host + "]") + ":" +
                        std::to_string(ntohs(is_v4 ? v4->sin_port : v6->sin6_port));
        if (!(tcp = serve(fd))) {
            ::close(fd);
            return "cannot serve " + config.listen;
        }
    }
    return {};
}

// May be called again, or after a start that failed: null daemons are skipped and the flag is
// cleared.
void HttpServer::stop() {
    for (MHD_Daemon **d : {&local, &tcp}) {
        if (!*d) continue;
        // Quiescing ends the accepting of new clients and hands the listening socket back, so
        // closing it falls to us. It is closed only after the daemon has stopped and no longer
        // uses it.
        const int fd = MHD_quiesce_daemon(*d);
        MHD_stop_daemon(*d);
        if (fd >= 0) ::close(fd);
        *d = nullptr;
    }
    if (socket_made) ::unlink(config.socket.c_str());
    socket_made = false;
}

}  // namespace axmord
