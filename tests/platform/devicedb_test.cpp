/*
 * Exercises the device database client against a server that each test starts on a socket in its
 * own temporary directory. A client handle connects first, then takes the read lock, and only then
 * may list the nodes; each missing step has its own error code. The fixture owns the handle and
 * the server, and failures are also checked through the last error kept in the handle.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "devicedb.h"
#include "devicedb_server.h"

namespace {

class DeviceDb : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/devicedb.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        socket = dir + "/server_link";
        db = DevDb_Create();
        ASSERT_NE(db, nullptr);
    }
    void TearDown() override {
        // The client goes before the server it may be connected to. The directory comes last,
        // since rmdir removes only an empty one.
        DevDb_Release(db);
        DevDbServer_Stop(server);
        ::rmdir(dir.c_str());
    }
    void serve(std::vector<const char *> nodes) {
        server = DevDbServer_Start(socket.c_str(), nodes.data(), nodes.size());
        ASSERT_NE(server, nullptr);
    }
    std::string last_message() {
        int code = 0;
        const char *message = nullptr;
        DevDb_GetLastError(db, &code, &message);
        return std::to_string(code) + " " + message;
    }
    std::string dir, socket;
    DevDb *db = nullptr;
    DevDbServer *server = nullptr;
};

TEST_F(DeviceDb, ListsTheServedNodesUnderTheReadLock) {
    serve({"node-a", "int:42", "node with spaces"});
    ASSERT_EQ(DevDb_ConnectToServer(db, socket.c_str()), DEVDB_OK);
    DevDbProp *list = nullptr;
    // Being connected is not enough: without the lock the call returns 20.
    EXPECT_EQ(DevDb_GetSlaves(db, &list), 20);
    EXPECT_EQ(last_message(), "20 the read lock is not held");
    ASSERT_EQ(DevDb_ReadLock(db), DEVDB_OK);
    ASSERT_EQ(DevDb_GetSlaves(db, &list), DEVDB_OK);
    DevDbPropIterator *it = DevDb_PropIteratorCreate(list);
    ASSERT_NE(it, nullptr);
    std::vector<std::string> seen;
    for (; DevDb_PropIteratorValid(it); DevDb_PropIteratorNext(it)) {
        DevDbProp *element = nullptr;
        ASSERT_EQ(DevDb_PropIteratorGetValue(it, &element), DEVDB_OK);
        int type = -1;
        ASSERT_EQ(DevDb_PropGetType(element, &type), DEVDB_OK);
        const char *text = nullptr;
        long long number = 0;
        // The type selects the getter: "int:42" arrives as an integer and is refused as a string.
        if (type == DEVDB_PROP_STRING) {
            ASSERT_EQ(DevDb_PropGetString(element, &text), DEVDB_OK);
            seen.push_back(text);
        } else {
            EXPECT_EQ(DevDb_PropGetString(element, &text), DEVDB_ERR_ARGUMENT);
            ASSERT_EQ(DevDb_PropGetInteger(element, &number), DEVDB_OK);
            seen.push_back("#" + std::to_string(number));
        }
        DevDb_PropRelease(element);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"node-a", "#42", "node with spaces"}));
    // Advancing past the end is an error, not a silent no-op.
    EXPECT_EQ(DevDb_PropIteratorNext(it), DEVDB_ERR_ARGUMENT);
    DevDb_PropIteratorRelease(it);
    DevDb_PropRelease(list);
    EXPECT_EQ(DevDb_ReadUnlock(db), DEVDB_OK);
    EXPECT_EQ(DevDb_ReadUnlock(db), 20);
}

TEST_F(DeviceDb, ErrorsNameWhatFailed) {
    EXPECT_EQ(DevDb_ReadLock(db), DEVDB_ERR_NOT_CONNECTED);
    EXPECT_EQ(DevDb_ConnectToServer(db, socket.c_str()), DEVDB_ERR_CONNECT);
    EXPECT_EQ(last_message().substr(0, 2), "3 ");
    // The failed attempts leave the handle usable, as it connects further down.
    EXPECT_EQ(DevDb_ConnectToServer(db, (dir + "/" + std::string(120, 'x')).c_str()), DEVDB_ERR_CONNECT);
    EXPECT_EQ(last_message(), "3 socket path too long");

    serve({"node-a"});
    // Only this command is refused, so connecting still works, and the server's code and text must
    // reach the caller unchanged.
    DevDbServer_Refuse(server, "READLOCK", 77, "database busy");
    ASSERT_EQ(DevDb_ConnectToServer(db, socket.c_str()), DEVDB_OK);
    EXPECT_EQ(DevDb_ReadLock(db), 77);
    EXPECT_EQ(last_message(), "77 database busy");
    EXPECT_EQ(DevDb_PropIteratorCreate(nullptr), nullptr);
    EXPECT_EQ(DevDbServer_Start(socket.c_str(), nullptr, 1), nullptr);
    const char *bad[] = {"two\nlines"};
    EXPECT_EQ(DevDbServer_Start((dir + "/other").c_str(), bad, 1), nullptr);
}

TEST_F(DeviceDb, AStoppedServerBreaksTheConnection) {
    serve({"node-a"});
    ASSERT_EQ(DevDb_ConnectToServer(db, socket.c_str()), DEVDB_OK);
    ASSERT_EQ(DevDb_ReadLock(db), DEVDB_OK);
    DevDbServer_Stop(server);
    // Keeps TearDown from stopping the same server twice.
    server = nullptr;
    EXPECT_EQ(DevDb_ReadUnlock(db), DEVDB_ERR_IO);
}

}  // namespace
