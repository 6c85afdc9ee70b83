/*
 * Passes the text elements of the database's node list to a callback, one at a time. A walk
 * creates a handle, connects, takes the read lock, fetches the list and iterates it, then undoes
 * these steps. The callback runs with the lock still held, so a slow visitor prolongs it. Failures
 * are logged from the handle's last error, so the handle must outlive every other step.
 */
#include "core/devicedb.hpp"

#include "core/log.hpp"
#include "core/system.hpp"
#include "devicedb.h"

namespace ax {
namespace {

// Logs the failed call with the database's last error.
void failed(DevDb *db, const char *call) noexcept {
    int code = 0;
    const char *message = nullptr;
    DevDb_GetLastError(db, &code, &message);
    // A null message becomes an empty text, because %s must not be given a null pointer.
    log_error(Channel::access, "%s failed. Error code = %i. Error message = %s.\n", call, code,
              message != nullptr ? message : "");
}

// True when the call succeeded; else logs it.
bool succeeded(int rc, DevDb *db, const char *call) noexcept {
    if (rc != 0) failed(db, call);
    return rc == 0;
}

// Walks the list; the caller releases the list.
void visit_list(DevDb *db, const DevDbProp *list, NodeVisitor visit, void *user) noexcept {
    DevDbPropIterator *it = DevDb_PropIteratorCreate(list);
    if (it == nullptr) {
        failed(db, "DevDb_PropIteratorCreate");
        return;
    }
    DevDbProp *element = nullptr;
    for (; DevDb_PropIteratorValid(it); DevDb_PropIteratorNext(it)) {
        // Releasing here rather than at the end of the body lets `continue` skip an element
        // without leaking it; the release after the loop covers the last one.
        DevDb_PropRelease(element);
        element = nullptr;
        int type = 0;
        const char *node_id = nullptr;
        if (!succeeded(DevDb_PropIteratorGetValue(it, &element), db, "DevDb_PropIteratorGetValue") ||
            !succeeded(DevDb_PropGetType(element, &type), db, "DevDb_PropGetType"))
            break;
        if (type != DEVDB_PROP_STRING) continue;
        if (!succeeded(DevDb_PropGetString(element, &node_id), db, "DevDb_PropGetString") || !visit(user, node_id))
            break;
    }
    DevDb_PropRelease(element);
    DevDb_PropIteratorRelease(it);
}

}  // namespace

void for_each_mesh_node(NodeVisitor visit, void *user) noexcept {
    DevDb *db = DevDb_Create();
    if (db == nullptr) {
        failed(nullptr, "DevDb_Create");
        return;
    }
    const HostPath socket = sys_path(kDeviceDbSocket);
    DevDbProp *list = nullptr;
    if (succeeded(DevDb_ConnectToServer(db, socket.c_str()), db, "DevDb_ConnectToServer") &&
        succeeded(DevDb_ReadLock(db), db, "DevDb_ReadLock")) {
        if (DevDb_GetSlaves(db, &list) != 0) {
            // The lock goes back before the error is fetched (an unlock that succeeds keeps the error).
            DevDb_ReadUnlock(db);
            failed(db, "DevDb_GetSlaveDeviceIDs");
        } else {
            visit_list(db, list, visit, user);
            // A failed unlock is only logged, since the nodes have already been visited.
            succeeded(DevDb_ReadUnlock(db), db, "DevDb_ReadUnlock");
        }
    }
    // The list is still null here when connecting or locking failed.
    DevDb_PropRelease(list);
    DevDb_Release(db);
}

}  // namespace ax
