// Device database client stand-in: one connection per handle, one request and its reply at a time.

#include "devicedb.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "protocol.hpp"

// The bytes in received belong to the current connection and are parsed before anything new is
// read, so connecting again clears them. An fd of -1 means not connected.
struct DevDb {
    int fd = -1;
    std::string received;  // bytes of the server beyond the last reply
};

// One type serves both a list and its elements: type tells which of text, number and elements
// holds the value, and the string and integer getters check it first. The default type is a list,
// so DevDb_GetSlaves needs to fill in elements alone.
struct DevDbProp {
    int type = DEVDB_PROP_LIST;
    std::string text;
    long long number = 0;
    std::vector<devdb::Element> elements;
};

// Borrows the list. Positions run from 0 up to the element count, and the count itself is the end.
struct DevDbPropIterator {
    const DevDbProp *list;
    std::size_t at;
};

namespace {

// A server that stops answering must not hold the caller for good.
constexpr int kReplyTimeoutMs = 5000;

struct LastError {
    int code = DEVDB_OK;
    std::string message = "no error";
};
// Kept per thread and not per handle, so a failed DevDb_Create, which has no handle to give, can
// still be explained.
thread_local LastError last_error;

// Records the error and hands the code back, so that callers can return the result directly. If
// copying the message runs out of memory, the code still stands and the message is empty, which
// keeps the noexcept promise.
int fail(int code, const char *message) noexcept {
    last_error.code = code;
    try {
        last_error.message = message;
    } catch (...) {
        last_error.message.clear();
    }
    return code;
}

bool send_all(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        // A stream socket may take fewer bytes than offered, so the loop goes on with the rest.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which would
        // by default end the process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Sends a request line and reads its reply; the server's refusal becomes the call's error.
int exchange(DevDb *db, std::string_view request, bool list, devdb::Reply &reply) noexcept {
    if (db == nullptr) return fail(DEVDB_ERR_ARGUMENT, "no handle");
    if (db->fd < 0) return fail(DEVDB_ERR_NOT_CONNECTED, "not connected to the server");
    try {
        std::string line(request);
        line += '\n';
        if (!send_all(db->fd, line)) return fail(DEVDB_ERR_IO, "the server closed the connection");
        // Each pass parses the buffer from its start and reads more only while the reply is
        // incomplete. If "OK 2\nS a\n" arrives first and "S b\n" later, the parse after the first
        // read is incomplete and the one after the second uses all 13 bytes.
        for (;;) {
            std::size_t used = 0;
            const devdb::Parse p = devdb::parse_reply(db->received, list, reply, &used);
            if (p == devdb::Parse::malformed) return fail(DEVDB_ERR_PROTOCOL, "the server's reply is malformed");
            if (p == devdb::Parse::complete) {
                db->received.erase(0, used);
                break;
            }
            pollfd wait = {db->fd, POLLIN, 0};
            int ready;
            // The timeout covers one wait for more bytes, so a long reply that comes in pieces
            // gets the full time for each.
            do ready = ::poll(&wait, 1, kReplyTimeoutMs);
            while (ready < 0 && errno == EINTR);
            if (ready == 0) return fail(DEVDB_ERR_IO, "the server did not answer in time");
            char chunk[4096];
            ssize_t n;
            // A failed poll skips the read and is reported like a broken connection. Its errno is
            // not EINTR here, so this loop ends.
            do n = ready > 0 ? ::recv(db->fd, chunk, sizeof chunk, 0) : -1;
            while (n < 0 && errno == EINTR);
            if (n <= 0) return fail(DEVDB_ERR_IO, "the server closed the connection");
            db->received.append(chunk, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc &) {
        return fail(DEVDB_ERR_NO_MEMORY, "out of memory");
    }
    // A refusal is a complete reply, so the connection stays usable afterwards.
    return reply.code != 0 ? fail(reply.code, reply.message.c_str()) : DEVDB_OK;
}

int simple_request(DevDb *db, std::string_view request) noexcept {
    devdb::Reply reply;
    return exchange(db, request, false, reply);
}

}  // namespace

extern "C" {

DevDb *DevDb_Create(void) {
    DevDb *db = new (std::nothrow) DevDb;
    if (db == nullptr) fail(DEVDB_ERR_NO_MEMORY, "out of memory");
    return db;
}

int DevDb_ConnectToServer(DevDb *db, const char *path) {
    if (db == nullptr || path == nullptr) return fail(DEVDB_ERR_ARGUMENT, "no handle or no path");
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path and its terminator must both fit, since the strcpy below checks nothing.
    if (std::strlen(path) >= sizeof address.sun_path) return fail(DEVDB_ERR_CONNECT, "socket path too long");
    std::strcpy(address.sun_path, path);
    // Connecting again drops the former connection and its unread bytes, which could otherwise be
    // taken for the answer to the next request.
    if (db->fd >= 0) ::close(db->fd);
    db->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    db->received.clear();
    if (db->fd < 0) return fail(DEVDB_ERR_CONNECT, std::strerror(errno));
    int rc;
    do rc = ::connect(db->fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (rc < 0 && errno == EINTR);
    if (rc == 0) return DEVDB_OK;
    // The error is recorded before close, which may change errno. With fd back at -1, later
    // requests report that there is no connection instead of using a closed descriptor.
    const int code = fail(DEVDB_ERR_CONNECT, std::strerror(errno));
    ::close(db->fd);
    db->fd = -1;
    return code;
}

int DevDb_ReadLock(DevDb *db) { return simple_request(db, devdb::kReadLock); }

int DevDb_ReadUnlock(DevDb *db) { return simple_request(db, devdb::kReadUnlock); }

int DevDb_GetSlaves(DevDb *db, DevDbProp **list) {
    if (list == nullptr) return fail(DEVDB_ERR_ARGUMENT, "no list");
    *list = nullptr;
    // Allocated before the request, so nothing can fail once the reply is in. On every failure the
    // caller's list stays null.
    DevDbProp *prop = new (std::nothrow) DevDbProp;
    if (prop == nullptr) return fail(DEVDB_ERR_NO_MEMORY, "out of memory");
    devdb::Reply reply;
    if (const int rc = exchange(db, devdb::kSlaves, true, reply)) {
        delete prop;
        return rc;
    }
    prop->elements = std::move(reply.elements);
    *list = prop;
    return DEVDB_OK;
}

DevDbPropIterator *DevDb_PropIteratorCreate(const DevDbProp *list) {
    if (list == nullptr || list->type != DEVDB_PROP_LIST) {
        fail(DEVDB_ERR_ARGUMENT, "not a list");
        return nullptr;
    }
    DevDbPropIterator *it = new (std::nothrow) DevDbPropIterator{list, 0};
    if (it == nullptr) fail(DEVDB_ERR_NO_MEMORY, "out of memory");
    return it;
}

// A null iterator counts as ended, so a loop over a failed DevDb_PropIteratorCreate does nothing.
int DevDb_PropIteratorValid(const DevDbPropIterator *it) {
    return it != nullptr && it->at < it->list->elements.size();
}

int DevDb_PropIteratorGetValue(const DevDbPropIterator *it, DevDbProp **element) {
    if (element == nullptr || !DevDb_PropIteratorValid(it)) return fail(DEVDB_ERR_ARGUMENT, "no element here");
    // The copy owns its text and stays usable after the iterator and the list are released.
    const devdb::Element &e = it->list->elements[it->at];
    try {
        *element = new DevDbProp{e.type, e.text, e.number, {}};
    } catch (const std::bad_alloc &) {
        *element = nullptr;
        return fail(DEVDB_ERR_NO_MEMORY, "out of memory");
    }
    return DEVDB_OK;
}

// The position stops at the element count: with two elements the second call moves it to 2, and a
// third fails and leaves it there.
int DevDb_PropIteratorNext(DevDbPropIterator *it) {
    if (!DevDb_PropIteratorValid(it)) return fail(DEVDB_ERR_ARGUMENT, "past the end");
    ++it->at;
    return DEVDB_OK;
}

int DevDb_PropGetType(const DevDbProp *prop, int *type) {
    if (prop == nullptr || type == nullptr) return fail(DEVDB_ERR_ARGUMENT, "no property");
    *type = prop->type;
    return DEVDB_OK;
}

int DevDb_PropGetString(const DevDbProp *prop, const char **text) {
    if (prop == nullptr || text == nullptr || prop->type != DEVDB_PROP_STRING)
        return fail(DEVDB_ERR_ARGUMENT, "not a string");
    *text = prop->text.c_str();
    return DEVDB_OK;
}

int DevDb_PropGetInteger(const DevDbProp *prop, long long *value) {
    if (prop == nullptr || value == nullptr || prop->type != DEVDB_PROP_INTEGER)
        return fail(DEVDB_ERR_ARGUMENT, "not an integer");
    *value = prop->number;
    return DEVDB_OK;
}

void DevDb_PropRelease(DevDbProp *prop) { delete prop; }

void DevDb_PropIteratorRelease(DevDbPropIterator *it) { delete it; }

void DevDb_Release(DevDb *db) {
    if (db == nullptr) return;
    if (db->fd >= 0) ::close(db->fd);  // the server drops a closed connection's lock
    delete db;
}

// Either output may be null when it is not wanted. The message points into the thread's own
// record, which the next recorded error rewrites.
int DevDb_GetLastError(const DevDb *, int *code, const char **message) {
    if (code != nullptr) *code = last_error.code;
    if (message != nullptr) *message = last_error.message.c_str();
    return DEVDB_OK;
}

}  // extern "C"
