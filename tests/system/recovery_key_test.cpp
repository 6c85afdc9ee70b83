/*
 * Tests whether a given recovery key is accepted, either as this device's own or as that of a node
 * in the mesh. The local key is compared first; only when it differs is the device database asked
 * for the node identifiers, and each node's key is then read from the store under the node's name.
 * Every test starts with a local key, but the database server runs only after serve(), so without
 * it the database is unreachable. Besides the answer, tests look at the connection count and the
 * logged failures.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "axmor.h"
#include "devicedb_server.h"
#include "support/fixture.hpp"

namespace {

// A store with a local key and, when a test starts one, a device database serving the mesh's nodes.
class RecoveryKey : public axtest::Env {
protected:
    // The directory has to exist before serve() starts a server whose link lies in it.
    void SetUp() override {
        Env::SetUp();
        std::filesystem::create_directories(path("/tmp/devicedb"));
        put("device::recovery_key", "LOCAL12");
    }
    // The server is stopped before the base fixture goes. It is null in tests that never call
    // serve(), so DevDbServer_Stop has to accept null.
    void TearDown() override {
        DevDbServer_Stop(server);
        Env::TearDown();
    }
    // Overwrites the server pointer, so a running server must be stopped before a second call.
    void serve(std::vector<const char *> nodes) {
        server = DevDbServer_Start(path("/tmp/devicedb/server_link").c_str(), nodes.data(), nodes.size());
        ASSERT_NE(server, nullptr);
    }
    // Valid starts as true, so a false answer has to be written by the call, also when it returns
    // an error.
    bool validate(const char *key, int expected_status = AX_OK) {
        bool valid = true;
        EXPECT_EQ(Ax_ValidateNodesRecoveryKey(ctx, key, &valid), expected_status) << key;
        return valid;
    }
    // Picks out lines by the wording that failed database calls share, so other log lines do not
    // disturb the comparison.
    std::vector<std::string> database_failures() const {
        std::vector<std::string> lines;
        for (const axtest::LogLine &line : logs())
            if (line.text.find(" failed. Error code = ") != std::string::npos) lines.push_back(line.text);
        return lines;
    }
    DevDbServer *server = nullptr;
};

TEST_F(RecoveryKey, TheLocalKeyIsReadAsStored) {
    char buf[16];
    ASSERT_EQ(Ax_GetNodesRecoveryKey(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "LOCAL12");
    fail(PXCTX_OP_GET, "device::recovery_key");
    EXPECT_EQ(Ax_GetNodesRecoveryKey(ctx, buf, sizeof buf), AX_ERR_READ);
}

TEST_F(RecoveryKey, TheLocalKeyIsValidWithoutAskingTheDatabase) {
    serve({"node-a"});
    EXPECT_TRUE(validate("LOCAL12"));
    // The server is running and could be reached, so zero connections shows that the local match
    // ended the search.
    EXPECT_EQ(DevDbServer_Connections(server), 0u);
}

TEST_F(RecoveryKey, AnEmptyKeyIsNeverValidAndReadsNothing) {
    // Reads are made to fail: a call that touched the store would return AX_ERR_READ, while
    // validate() expects AX_OK.
    fail(PXCTX_OP_GET, nullptr);
    EXPECT_FALSE(validate(""));
    EXPECT_FALSE(validate(nullptr));
    EXPECT_EQ(Ax_ValidateNodesRecoveryKey(ctx, "x", nullptr), AX_ERR_NULL_ARG);
}

TEST_F(RecoveryKey, AnUnreadableLocalKeyIsStatusTwo) {
    fail(PXCTX_OP_GET, "device::recovery_key");
    EXPECT_FALSE(validate("LOCAL12", AX_ERR_READ));
}

TEST_F(RecoveryKey, OnlyTheWholeStoredKeyMatches) {
    // Ten characters, so that both a prefix of seven and a key one character longer can be
    // refused. The node's key is tried with its own prefix in the same way.
    put("device::recovery_key", "A1B2C3D4E5");
    put("node-a::device::recovery_key", "NODEKEY-LONG");
    serve({"node-a"});
    EXPECT_TRUE(validate("A1B2C3D4E5"));
    EXPECT_FALSE(validate("A1B2C3D"));
    EXPECT_FALSE(validate("A1B2C3D4E5F"));
    EXPECT_TRUE(validate("NODEKEY-LONG"));
    EXPECT_FALSE(validate("NODEKEY"));
}

TEST_F(RecoveryKey, ANodesKeyIsValid) {
    put("node-b::device::recovery_key", "BBBB");
    put("node-c::device::recovery_key", "CCCC");
    // The numbered element and the identifiers that cannot be a namespace are skipped.
    put("::device::recovery_key", "EMPTY");
    serve({"int:7", "", "x::node-b", "node-a", "node-b", "node-c"});
    // CCCC belongs to the last node, so the search must pass the skipped identifiers and node-a,
    // which has no key stored. EMPTY is stored under the name that an empty identifier would
    // produce, and must not be found.
    EXPECT_TRUE(validate("CCCC"));
    EXPECT_TRUE(validate("BBBB"));
    EXPECT_FALSE(validate("EMPTY"));
    EXPECT_EQ(database_failures(), std::vector<std::string>{});
}

TEST_F(RecoveryKey, NoNodeMatching) {
    put("node-a::device::recovery_key", "AAAA");
    fail(PXCTX_OP_GET, "node-b::device::recovery_key");  // a node whose key cannot be read is only skipped
    serve({"node-b", "node-a"});
    EXPECT_FALSE(validate("ZZZZ"));
    // One connection serves the whole list, not one for each node.
    EXPECT_EQ(DevDbServer_Connections(server), 1u);
    EXPECT_EQ(database_failures(), std::vector<std::string>{});
}

TEST_F(RecoveryKey, AnUnreachableDatabaseLogsOneLine) {
    EXPECT_FALSE(validate("ZZZZ"));
    const std::vector<std::string> failures = database_failures();
    // The failed connection ends the attempt, so no lock or list request adds a line of its own.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("DevDb_ConnectToServer failed. Error code = 3. Error message = "))
        << failures[0];
    EXPECT_EQ(logs().back().component, 6);
    EXPECT_EQ(logs().back().subcomponent, 37);
}

TEST_F(RecoveryKey, EachRefusedRequestIsLoggedByItsCall) {
    struct Case {
        const char *request, *line;
    };
    const Case cases[] = {
        {"READLOCK", "DevDb_ReadLock failed. Error code = 30. Error message = busy."},
        {"SLAVES", "DevDb_GetSlaveDeviceIDs failed. Error code = 30. Error message = busy."},
        {"READUNLOCK", "DevDb_ReadUnlock failed. Error code = 30. Error message = busy."},
    };
    put("node-a::device::recovery_key", "AAAA");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        serve({"node-a"});
        DevDbServer_Refuse(server, c.request, 30, "busy");
        clear_logs();
        // Without the lock or the list no node key can be compared, so the answer is false. The
        // unlock comes after the nodes are known, so its refusal is logged but the key stays
        // valid.
        EXPECT_EQ(validate("AAAA"), std::string(c.request) == "READUNLOCK");
        EXPECT_EQ(database_failures(), std::vector<std::string>{c.line});
        // Each round needs a fresh server without the earlier refusal. The pointer is cleared so
        // that TearDown does not stop the last one twice.
        DevDbServer_Stop(server);
        server = nullptr;
    }
}

}  // namespace
