// Device database server stand-in: a fixed node list, one connection at a time, a per-connection read lock.

#include "devicedb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devicedb.h"
#include "protocol.hpp"

namespace {

// Both codes lie above the client's own, which run from 1 to 6, so a caller can tell these
// refusals from a client error.
constexpr int kNotLocked = 20;
constexpr int kUnknownRequest = 21;

struct Refusal {
    int code;
    std::string message;
};

}  // namespace

// The thread executes run(), which calls serve() and through it answer(). Callers on other threads
// share refusals with it under mutex and read connections as an atomic. The path, list_reply and
// the descriptors are set before the thread starts and stay unchanged until it is joined, so they
// need no lock.
struct DevDbServer {
    std::string path;
    std::string list_reply;  // the SLAVES answer, made once
    int listener = -1;
    int stop_pipe[2] = {-1, -1};
    std::thread thread;
    std::atomic<std::size_t> connections{0};
    std::mutex mutex;
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, Refusal, std::less<>> refusals;

    // The answer to one request line; locked is the connection's read lock.
    std::string answer(std::string_view request, bool &locked) {
        {
            // Refusals are looked up before the request is carried out, so a refused READUNLOCK
            // leaves the read lock held. The mutex is held while the line is built too, as another
            // thread may replace the refusal.
            std::lock_guard<std::mutex> hold(mutex);
            if (auto refused = refusals.find(request); refused != refusals.end())
                return devdb::error_line(refused->second.code, refused->second.message);
        }
        // The read lock is a flag and not a count: a second READLOCK succeeds and changes nothing,
        // and one READUNLOCK releases it.
        if (request == devdb::kReadLock) {
            locked = true;
            return devdb::ok_line();
        }
        if (request == devdb::kReadUnlock || request == devdb::kSlaves) {
            if (!locked) return devdb::error_line(kNotLocked, "the read lock is not held");
            if (request == devdb::kSlaves) return list_reply;
            locked = false;
            return devdb::ok_line();
        }
        return devdb::error_line(kUnknownRequest, "unknown request");
    }

    // Serves one connection until the client closes it or the server stops; false when it stops.
    bool serve(int fd) {
        std::string pending;
        bool locked = false;
        for (;;) {
            pollfd wait[2] = {{fd, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
            if (::poll(wait, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            // Stopping is checked first, so waiting client data cannot delay it. The byte in the
            // pipe is never read, so it wakes whichever poll the thread reaches next.
            if (wait[1].revents) return false;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return true;
            pending.append(chunk, static_cast<std::size_t>(n));
            // One read may bring several requests or part of one: of "READLOCK\nSLA" the first is
            // answered and "SLA" waits for its rest.
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string reply = answer(std::string_view(pending).substr(0, end), locked);
                pending.erase(0, end + 1);
                // After a short send the client would hold a partial reply, so the connection
                // ends.
                if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size()))
                    return true;
            }
            if (pending.size() > devdb::kMaxLine) return true;  // no request is that long
        }
    }

    void run() {
        for (;;) {
            pollfd wait[2] = {{listener, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
            if (::poll(wait, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (wait[1].revents) return;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections;
            // Further clients wait in the listen queue until this one is done.
            const bool go_on = serve(fd);
            ::close(fd);
            if (!go_on) return;
        }
    }

    // The thread is joined before the descriptors it polls are closed. DevDbServer_Start may fail
    // before there is a thread, hence the joinable test, and the socket file is removed only if
    // listener is still set.
    ~DevDbServer() {
        if (thread.joinable()) {
            const char stop = 's';
            while (::write(stop_pipe[1], &stop, 1) < 0 && errno == EINTR) {
            }
            thread.join();
        }
        if (listener >= 0) {
            ::close(listener);
            ::unlink(path.c_str());
        }
        for (int fd : stop_pipe)
            if (fd >= 0) ::close(fd);
    }
};

extern "C" {

DevDbServer *DevDbServer_Start(const char *path, const char *const *nodes, size_t count) {
    if (path == nullptr || (nodes == nullptr && count > 0)) return nullptr;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path) return nullptr;
    std::strcpy(address.sun_path, path);
    try {
        auto server = std::make_unique<DevDbServer>();
        server->path = path;
        // The header and the elements together form the whole answer: nodes "a" and "int:7" give
        // "OK 2\nS a\nI 7\n".
        server->list_reply = devdb::list_header(count);
        for (std::size_t n = 0; n < count; ++n) {
            const std::string_view node = nodes[n] != nullptr ? nodes[n] : "";
            devdb::Element element{DEVDB_PROP_STRING, std::string(node), 0};
            if (node.starts_with("int:")) {
                element.type = DEVDB_PROP_INTEGER;
                // Throws when no number follows the prefix or the number is out of range. The
                // catch below turns that into a null result, and the unique_ptr frees the server.
                element.number = std::stoll(std::string(node.substr(4)));
            }
            std::string line;
            if (!devdb::element_line(element, line)) return nullptr;
            server->list_reply += line;
        }
        if (::pipe2(server->stop_pipe, O_CLOEXEC) != 0) return nullptr;
        server->listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server->listener < 0) return nullptr;
        ::unlink(path);
        if (::bind(server->listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(server->listener, 8) != 0) {
            ::close(server->listener);
            // Keeps the destructor from closing the descriptor a second time and from removing
            // whatever is at path.
            server->listener = -1;
            return nullptr;
        }
        // Started last, once all it reads is in place. The thread gets a plain pointer because
        // ownership passes to the caller, who ends it with DevDbServer_Stop.
        server->thread = std::thread([raw = server.get()] { raw->run(); });
        return server.release();
    } catch (...) {
        return nullptr;
    }
}

// A later refusal of the same request replaces the earlier one. Exceptions end here, as they must
// not reach a C caller.
void DevDbServer_Refuse(DevDbServer *server, const char *request, int code, const char *message) {
    if (server == nullptr || request == nullptr) return;
    try {
        std::lock_guard<std::mutex> hold(server->mutex);
        server->refusals[request] = Refusal{code, message != nullptr ? message : ""};
    } catch (...) {
    }
}

size_t DevDbServer_Connections(const DevDbServer *server) { return server != nullptr ? server->connections.load() : 0; }

// The destructor wakes and joins the thread, so this returns only after serving has ended.
void DevDbServer_Stop(DevDbServer *server) { delete server; }

}  // extern "C"
