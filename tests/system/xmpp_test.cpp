/*
 * Exercises the XMPP connection and server records from adding to deletion, then the statistics
 * and the number and key parsing beneath them. Records built by connection() and server() go
 * through the library calls, and the results are compared with raw settings, events and logs read
 * through the fixture. A server can be added only under an existing connection, whose
 * ServerNumberOfEntries follows its servers. Live state comes from events and the rest from the
 * store, so several tests give the two sources different values to see which one wins.
 */
#include <cstring>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"
#include "system/xmpp.hpp"

namespace {

using Xmpp = axtest::AccessorEnv;
using axtest::Events;

// Returns a fully filled connection whose numbers sit at telling points: -1 for a signed field,
// 4294967295 for an unsigned one, and 7 for a flag. Tests copy it and change just the fields they
// are about.
AxXMPPConnection connection(int32_t index) {
    AxXMPPConnection c = {};
    c.index = index;
    c.Enable = 1;
    std::strcpy(c.Alias, "cloud");
    std::strcpy(c.Username, "router-1");
    std::strcpy(c.Password, "xmpp secret");
    std::strcpy(c.Domain, "xmpp.example.net");
    std::strcpy(c.Resource, "gw");
    c.Status = AX_XMPP_STATUS_CONNECTING;
    std::strcpy(c.LastChangeDate, "2024-05-01T10:00:00Z");
    c.ServerConnectAlgorithm = 1;
    c.KeepAliveInterval = -1;
    c.ServerRetryMaxInterval = 4294967295u;
    c.ServerRetryInitialInterval = 60;
    c.ServerRetryIntervalMultiplier = 2000;
    c.ServerRetryAttempts = 16;
    // A flag other than 0 or 1 on purpose: it is stored as "1" and reads back as 1.
    c.UseTLS = 7;
    c.TLSEstablished = 0;
    c.ServerNumberOfEntries = 0;
    return c;
}

// Takes the connection first and the server index second, the reverse of
// Ax_GetXMPPConnectionServer, which takes the server index first.
AxXMPPConnectionServer server(int32_t connection, int32_t index) {
    AxXMPPConnectionServer s = {};
    s.server = index;
    s.connection = connection;
    s.Enable = 1;
    std::strcpy(s.Alias, "primary");
    s.Priority = 10;
    s.Weight = -1;
    std::strcpy(s.ServerAddress, "xmpp1.example.net");
    s.Port = 5223;
    return s;
}

// These two build the key prefixes of a connection and of one of its servers: ns(1) is
// "xmpp_connection_1::" and ns(1, 5) is "xmpp_connection_1_server_5::".
std::string ns(int32_t c) { return "xmpp_connection_" + std::to_string(c) + "::"; }
std::string ns(int32_t c, int32_t s) {
    return "xmpp_connection_" + std::to_string(c) + "_server_" + std::to_string(s) + "::";
}

// The stored parameters of a namespace ("xmpp_connection_1::"), in the store's order.
std::vector<std::string> stored_under(const std::vector<std::string> &all, const std::string &prefix) {
    // The match is on plain leading text and the prefix is cut off the result. With the closing
    // "::" a connection's own parameters are found; without it, "xmpp_connection_1" takes in its
    // servers' namespaces as well.
    std::vector<std::string> found;
    for (const std::string &entry : all)
        if (entry.starts_with(prefix)) found.push_back(entry.substr(prefix.size()));
    return found;
}

TEST_F(Xmpp, AddingAConnectionStoresEveryParameterAndTheCount) {
    const AxXMPPConnection c = connection(1);
    ASSERT_EQ(Ax_AddXMPPConnection(ctx, &c), AX_OK);
    EXPECT_EQ(get("xmpp_connection_number"), "1");
    // Seventeen is also the length of the table below, so the two checks together leave no room
    // for an extra parameter. The index is carried by the namespace and JabberID is not stored.
    EXPECT_EQ(stored_under(all_settings(), ns(1)).size(), 17u);
    const std::pair<const char *, const char *> expected[] = {
        {"Enable", "1"}, {"UseTLS", "1"}, {"TLSEstablished", "0"}, {"Alias", "cloud"}, {"Username", "router-1"},
        {"Password", "xmpp secret"}, {"Domain", "xmpp.example.net"}, {"Resource", "gw"}, {"Status", "5"},
        {"LastChangeDate", "2024-05-01T10:00:00Z"}, {"ServerConnectAlgorithm", "1"}, {"KeepAliveInterval", "-1"},
        {"ServerRetryMaxInterval", "4294967295"}, {"ServerRetryInitialInterval", "60"},
        {"ServerRetryIntervalMultiplier", "2000"}, {"ServerRetryAttempts", "16"}, {"ServerNumberOfEntries", "0"},
    };
    for (const auto &[name, value] : expected) EXPECT_EQ(get(ns(1) + name), value) << name;
    // Adding a connection changes settings but posts nothing.
    EXPECT_EQ(events(), Events{});
    // The password is a secret, whatever its parameter is called.
    EXPECT_TRUE(logged("xmpp_connection_1::Password"));
    // The check before this one shows that the write was logged, so the missing value was withheld
    // and not merely left unlogged.
    EXPECT_FALSE(logged("xmpp secret"));
}

// Walks two connections and three servers through add, read, change and delete. The steps build on
// each other: the counts expected late in the test depend on the records left by the earlier
// calls.
TEST_F(Xmpp, ConnectionsAndServersGoThroughTheirWholeCycle) {
    AxXMPPConnection first = connection(1), second = connection(2);
    ASSERT_EQ(Ax_AddXMPPConnection(ctx, &first), AX_OK);
    ASSERT_EQ(Ax_AddXMPPConnection(ctx, &second), AX_OK);
    int32_t count = 0;
    EXPECT_EQ(Ax_GetXMPPConnectionNum(ctx, &count), AX_OK);
    EXPECT_EQ(count, 2);

    // Servers by any index, the connection counting them.
    const AxXMPPConnectionServer one = server(1, 1), five = server(1, 5), other = server(2, 1);
    ASSERT_EQ(Ax_AddXMPPConnectionServer(ctx, &one), AX_OK);
    ASSERT_EQ(Ax_AddXMPPConnectionServer(ctx, &five), AX_OK);
    ASSERT_EQ(Ax_AddXMPPConnectionServer(ctx, &other), AX_OK);
    // The third server belongs to connection 2, so connection 1 counts two although its highest
    // server index is 5.
    EXPECT_EQ(get(ns(1) + "ServerNumberOfEntries"), "2");
    EXPECT_EQ(get(ns(1, 5) + "Port"), "5223");
    EXPECT_EQ(get(ns(1, 5) + "Weight"), "-1");

    AxXMPPConnectionServer read = {};
    // The arguments are server 5, then connection 1. Swapping them would ask for server 1 of
    // connection 5.
    ASSERT_EQ(Ax_GetXMPPConnectionServer(ctx, 5, 1, &read), AX_OK);
    EXPECT_EQ(read.server, 5);
    EXPECT_EQ(read.connection, 1);
    EXPECT_EQ(read.Enable, 1);
    EXPECT_STREQ(read.Alias, "primary");
    EXPECT_EQ(read.Priority, 10);
    EXPECT_EQ(read.Weight, -1);
    EXPECT_STREQ(read.ServerAddress, "xmpp1.example.net");
    EXPECT_EQ(read.Port, 5223u);

    // Changing an existing server rewrites its parameters but leaves the connection's count at 2.
    AxXMPPConnectionServer changed = five;
    changed.Port = 5222;
    std::strcpy(changed.Alias, "backup");
    ASSERT_EQ(Ax_SetXMPPConnectionServer(ctx, &changed), AX_OK);
    EXPECT_EQ(get(ns(1, 5) + "Port"), "5222");
    EXPECT_EQ(get(ns(1) + "ServerNumberOfEntries"), "2");

    // The local record still holds the 0 it was added with. It has to be brought up to the two
    // stored servers, because the deletion below expects the count to go from 2 to 1.
    first.ServerNumberOfEntries = 2;  // a whole record, as a client writes it back
    std::strcpy(first.Domain, "other.example.net");
    ASSERT_EQ(Ax_SetXMPPConnection(ctx, &first), AX_OK);
    EXPECT_EQ(get(ns(1) + "Domain"), "other.example.net");
    EXPECT_EQ(get("xmpp_connection_number"), "2");

    // Deleting server 1 keeps server 5 under its index.
    ASSERT_EQ(Ax_DelXMPPConnectionServer(ctx, &one), AX_OK);
    // The count falls by one and the index 5 stays, so the count cannot be used as the highest
    // index.
    EXPECT_EQ(get(ns(1) + "ServerNumberOfEntries"), "1");
    EXPECT_TRUE(stored_under(all_settings(), ns(1, 1)).empty());
    // A server without stored parameters is a read error, not an empty record.
    EXPECT_EQ(Ax_GetXMPPConnectionServer(ctx, 1, 1, &read), AX_ERR_READ);
    EXPECT_TRUE(logged("Ax_GetXMPPConnectionServer: this connection doesnot exist"));
    ASSERT_EQ(Ax_GetXMPPConnectionServer(ctx, 5, 1, &read), AX_OK);

    // Deleting connection 1 takes server 5 with it, however its count stood; connection 2 stays whole.
    put(ns(1) + "ServerNumberOfEntries", "0");
    // The prefix has no "::", so the snapshot covers connection 2 together with its server, and
    // the comparison after the deletion would notice a loss in either.
    const std::vector<std::string> second_before = stored_under(all_settings(), "xmpp_connection_2");
    const int32_t index = 1;
    ASSERT_EQ(Ax_DelXMPPConnection(ctx, &index), AX_OK);
    EXPECT_EQ(get("xmpp_connection_number"), "1");
    // With the stored count forced to 0, server 5 can only have been found by looking through the
    // stored keys themselves.
    EXPECT_TRUE(stored_under(all_settings(), "xmpp_connection_1").empty());
    EXPECT_EQ(stored_under(all_settings(), "xmpp_connection_2"), second_before);
    EXPECT_EQ(events(), Events{});
}

// Pins the sequence in which a connection's parameters are unset. It is not the order of the
// record's fields: the TLS flags and two of the retry intervals come after ServerNumberOfEntries.
TEST_F(Xmpp, ConnectionParametersAreRemovedInTheirOrder) {
    const AxXMPPConnection c = connection(3);
    ASSERT_EQ(Ax_AddXMPPConnection(ctx, &c), AX_OK);
    // Leaves out what the addition logged, so that the checked sequence is that of the deletion.
    clear_logs();
    const int32_t index = 3;
    ASSERT_EQ(Ax_DelXMPPConnection(ctx, &index), AX_OK);
    axtest::Keys order;
    for (const char *name : {"Enable", "Alias", "Username", "Password", "Domain", "Resource", "Status",
                             "LastChangeDate", "ServerConnectAlgorithm", "KeepAliveInterval", "ServerRetryMaxInterval",
                             "ServerRetryAttempts", "ServerNumberOfEntries", "UseTLS", "TLSEstablished",
                             "ServerRetryInitialInterval", "ServerRetryIntervalMultiplier"})
        order.push_back(ns(3) + name);
    // Comparing whole lists also catches a key removed twice or one removed beyond the seventeen.
    EXPECT_EQ(removed(), order);
}

// Goes through refusals for duplicate, missing and zero indexes and compares the whole store
// before and after. The status depends on the call: adding or deleting gives AX_ERR_SYSTEM,
// setting gives AX_ERR_RANGE and getting gives AX_ERR_READ, while index 0 is AX_ERR_RANGE even
// when adding.
TEST_F(Xmpp, WhatExistsOrNotIsRefusedAndNothingChanges) {
    const AxXMPPConnection c = connection(1);
    ASSERT_EQ(Ax_AddXMPPConnection(ctx, &c), AX_OK);
    put("xmpp_connection_2::Alias", "stray");  // an alias alone is no connection
    // Taken after the stray alias is put, so the later comparison also shows that the refused
    // calls did not tidy it away.
    const std::vector<std::string> before = all_settings();

    EXPECT_EQ(Ax_AddXMPPConnection(ctx, &c), AX_ERR_SYSTEM);
    EXPECT_TRUE(logged("Ax_AddXMPPConnection: this connection already exist"));
    const int32_t missing = 2;
    // The connection count is 1 here, so the refusal is about connection 2 itself. With a count of
    // 0, further down, the message is a different one.
    EXPECT_EQ(Ax_DelXMPPConnection(ctx, &missing), AX_ERR_SYSTEM);
    EXPECT_TRUE(logged("Pardex_DelXMPPConnection: no this connection exist"));
    const AxXMPPConnection absent = connection(2);
    EXPECT_EQ(Ax_SetXMPPConnection(ctx, &absent), AX_ERR_RANGE);
    AxXMPPConnection read = {};
    EXPECT_EQ(Ax_GetXMPPConnection(ctx, 2, &read), AX_ERR_READ);
    // The requested index is filled in even though the read failed.
    EXPECT_EQ(read.index, 2);
    EXPECT_TRUE(logged("Ax_GetXMPPConnection: no this connection exist"));

    // Connection 2 does not exist, so its server can be neither added nor set.
    const AxXMPPConnectionServer orphan = server(2, 1);
    EXPECT_EQ(Ax_AddXMPPConnectionServer(ctx, &orphan), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_SetXMPPConnectionServer(ctx, &orphan), AX_ERR_RANGE);
    const AxXMPPConnectionServer unknown = server(1, 4);
    // Connection 1 exists but has no servers yet. The same call is repeated below once it has one,
    // to cover the other way of not finding server 4.
    EXPECT_EQ(Ax_DelXMPPConnectionServer(ctx, &unknown), AX_ERR_SYSTEM);
    EXPECT_TRUE(logged("Ax_DelXMPPConnectionServer: no connection exist"));
    const AxXMPPConnection zero = connection(0);
    EXPECT_EQ(Ax_AddXMPPConnection(ctx, &zero), AX_ERR_RANGE);
    EXPECT_EQ(all_settings(), before);

    const AxXMPPConnectionServer first = server(1, 1);
    ASSERT_EQ(Ax_AddXMPPConnectionServer(ctx, &first), AX_OK);
    // A new snapshot is needed because adding the server changed the store on purpose.
    const std::vector<std::string> with_server = all_settings();
    EXPECT_EQ(Ax_AddXMPPConnectionServer(ctx, &first), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_DelXMPPConnectionServer(ctx, &unknown), AX_ERR_SYSTEM);  // a count, but not this server
    EXPECT_EQ(all_settings(), with_server);

    // With a count of 0 the deletion is refused before it looks at connection 1, whose parameters
    // stay in place.
    put("xmpp_connection_number", "0");
    const int32_t index = 1;
    EXPECT_EQ(Ax_DelXMPPConnection(ctx, &index), AX_ERR_SYSTEM);
    EXPECT_TRUE(logged("Ax_DelXMPPConnection: no connection exist"));
    EXPECT_TRUE(has(ns(1) + "Enable"));
}

// For an enabled connection the status, change date, TLS state and Jabber ID come from events and
// the other fields from the store. The same record is then read again as the events change, which
// also shows that values from an earlier read do not linger.
TEST_F(Xmpp, AnEnabledConnectionReportsTheClientsState) {
    const AxXMPPConnection c = connection(1);
    ASSERT_EQ(Ax_AddXMPPConnection(ctx, &c), AX_OK);
    put_event("Device.XMPP.Connection.1.Status", "Enabled");
    // Later than the stored date of 2024-05-01, so the result tells which source was used.
    put_event("Device.XMPP.Connection.1.LastChangeDate", "2024-06-01T08:00:00Z");
    put_event("Device.XMPP.Connection.1.TLSEstablished", "1");
    // This name has neither the "Device." prefix nor a connection index, unlike the three above
    // it.
    put_event("XMPP.Connection.JabberID", "router-1@xmpp.example.net/gw");
    AxXMPPConnection read = {};
    ASSERT_EQ(Ax_GetXMPPConnection(ctx, 1, &read), AX_OK);
    EXPECT_EQ(read.index, 1);
    EXPECT_EQ(read.Enable, 1);
    EXPECT_STREQ(read.Alias, "cloud");
    EXPECT_STREQ(read.Username, "router-1");
    EXPECT_STREQ(read.Password, "xmpp secret");
    EXPECT_STREQ(read.Domain, "xmpp.example.net");
    EXPECT_STREQ(read.Resource, "gw");
    EXPECT_EQ(read.Status, AX_XMPP_STATUS_ENABLED);
    EXPECT_STREQ(read.LastChangeDate, "2024-06-01T08:00:00Z");
    // The store holds 0 for this flag, so the 1 can only be the event's.
    EXPECT_EQ(read.TLSEstablished, 1);
    EXPECT_STREQ(read.JabberID, "router-1@xmpp.example.net/gw");
    EXPECT_EQ(read.UseTLS, 1);
    EXPECT_EQ(read.ServerConnectAlgorithm, 1);
    EXPECT_EQ(read.KeepAliveInterval, -1);
    EXPECT_EQ(read.ServerRetryMaxInterval, 4294967295u);
    EXPECT_EQ(read.ServerRetryInitialInterval, 60u);
    EXPECT_EQ(read.ServerRetryIntervalMultiplier, 2000u);
    EXPECT_EQ(read.ServerRetryAttempts, 16);
    EXPECT_EQ(read.ServerNumberOfEntries, 0u);

    // Not connected: no Jabber ID; no date published: the stored one.
    put_event("Device.XMPP.Connection.1.Status", "Connecting");
    // An empty event value counts as no date, and the getter falls back to the stored one.
    put_event("Device.XMPP.Connection.1.LastChangeDate", "");
    ASSERT_EQ(Ax_GetXMPPConnection(ctx, 1, &read), AX_OK);
    EXPECT_EQ(read.Status, AX_XMPP_STATUS_CONNECTING);
    // The Jabber ID event is still posted and the record still held the ID from the first read.
    // The getter has to clear it because the status is no longer Enabled.
    EXPECT_STREQ(read.JabberID, "");
    EXPECT_STREQ(read.LastChangeDate, "2024-05-01T10:00:00Z");

    // Status words are matched with their case: "Connecting" was accepted above, "connecting" is
    // an error.
    put_event("Device.XMPP.Connection.1.Status", "connecting");
    EXPECT_EQ(Ax_GetXMPPConnection(ctx, 1, &read), AX_ERR_READ);
    EXPECT_TRUE(logged("Ax_GetXMPPConnection: connection:1 status is not valid"));
    EXPECT_STREQ(read.Username, "router-1");  // still filled

    // An empty status is not an invalid one: it reads as disabled, with AX_OK, and an empty TLS
    // flag reads as 0.
    put_event("Device.XMPP.Connection.1.Status", "");
    put_event("Device.XMPP.Connection.1.TLSEstablished", "");
    ASSERT_EQ(Ax_GetXMPPConnection(ctx, 1, &read), AX_OK);
    EXPECT_EQ(read.Status, AX_XMPP_STATUS_DISABLED);
    EXPECT_EQ(read.TLSEstablished, 0);
}

TEST_F(Xmpp, ADisabledConnectionReadsNoLiveStateAndHasNoTlsSession) {
    AxXMPPConnection c = connection(1);
    c.Enable = 0;
    c.TLSEstablished = 1;  // stored, but a disabled connection has no session
    ASSERT_EQ(Ax_AddXMPPConnection(ctx, &c), AX_OK);
    // Makes event reads fail whatever their name, so the AX_OK below shows that a disabled
    // connection does not depend on them.
    fail(PXCTX_OP_GET_EVENT, nullptr);
    AxXMPPConnection read = {};
    ASSERT_EQ(Ax_GetXMPPConnection(ctx, 1, &read), AX_OK);
    EXPECT_EQ(read.Enable, 0);
    // The record was stored with the connecting status and a date, yet a disabled connection
    // reports neither.
    EXPECT_EQ(read.Status, AX_XMPP_STATUS_DISABLED);
    EXPECT_EQ(read.TLSEstablished, 0);
    EXPECT_STREQ(read.LastChangeDate, "");
    EXPECT_STREQ(read.JabberID, "");
}

// One failed write or removal does not stop the others: the call carries on and returns an error
// at the end. The tests therefore check both the status and a key that was still handled.
TEST_F(Xmpp, FailedWritesAreAllAttemptedAndReported) {
    const AxXMPPConnection c = connection(1);
    fail(PXCTX_OP_SET, "xmpp_connection_1::Alias");
    EXPECT_EQ(Ax_AddXMPPConnection(ctx, &c), AX_ERR_SYSTEM);
    EXPECT_EQ(get(ns(1) + "ServerNumberOfEntries"), "0");  // the writes after it were made
    // AX_ERR_WRITE and not AX_ERR_RANGE: the connection left by the failed addition counts as
    // existing, even without its alias.
    EXPECT_EQ(Ax_SetXMPPConnection(ctx, &c), AX_ERR_WRITE);
    // Removes the alias failure, so that the server calls below meet only the failures set for
    // them.
    PXCTX_TestClearFailures();

    const AxXMPPConnectionServer s = server(1, 1);
    // Here the read of the connection's count fails. The addition reports it, yet the server's own
    // parameters are in the store.
    fail(PXCTX_OP_GET, "xmpp_connection_1::ServerNumberOfEntries", 1);
    EXPECT_EQ(Ax_AddXMPPConnectionServer(ctx, &s), AX_ERR_SYSTEM);
    EXPECT_EQ(get(ns(1, 1) + "Port"), "5223");
    // Weight cannot be removed, but Port is gone all the same.
    fail(PXCTX_OP_UNSET, "xmpp_connection_1_server_1::Weight");
    EXPECT_EQ(Ax_DelXMPPConnectionServer(ctx, &s), AX_ERR_SYSTEM);
    EXPECT_FALSE(has(ns(1, 1) + "Port"));
}

// Passes a null context or a null argument to the connection, server and statistics calls. They
// share one status, AX_ERR_PARAMS_NULL, and must leave the store empty.
TEST_F(Xmpp, NullArgumentsAreStatusOneWithTheFunctionsName) {
    AxXMPPConnectionServer s = {};
    int32_t n = 0;
    EXPECT_EQ(Ax_GetXMPPConnectionNum(ctx, nullptr), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_GetXMPPConnectionNum(nullptr, &n), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_GetXMPPConnection(ctx, 1, nullptr), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_AddXMPPConnection(ctx, nullptr), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_SetXMPPConnection(ctx, nullptr), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_DelXMPPConnection(ctx, nullptr), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_GetXMPPConnectionServer(ctx, 1, 1, nullptr), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_AddXMPPConnectionServer(ctx, nullptr), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_SetXMPPConnectionServer(nullptr, &s), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_DelXMPPConnectionServer(ctx, nullptr), AX_ERR_PARAMS_NULL);
    EXPECT_EQ(Ax_GetXMPPConnectionStats(ctx, nullptr), AX_ERR_PARAMS_NULL);
    // The message is matched with its spelling as logged, so correcting the wording in the library
    // would break this check.
    EXPECT_TRUE(logged("Ax_SetXMPPConnection:erro, parameters are NULL !!!"));
    EXPECT_TRUE(logged("Ax_GetXMPPConnectionStats:erro, parameters are NULL !!!"));
    EXPECT_EQ(all_settings(), std::vector<std::string>{});
}

TEST_F(Xmpp, TheConnectionCountReadsZeroWhenItCannotBeRead) {
    put("xmpp_connection_number", "3");
    fail(PXCTX_OP_GET, "xmpp_connection_number");
    // Starts at a value other than 0, so the final check proves that the failed call wrote the 0.
    int32_t n = 7;
    EXPECT_EQ(Ax_GetXMPPConnectionNum(ctx, &n), AX_ERR_READ);
    EXPECT_EQ(n, 0);
}

// Gives the four counters one case each: the largest 32-bit value, an ordinary number, text that
// is no number, and a failed read. The last two become 0 and the call still succeeds.
TEST_F(Xmpp, StatisticsAreUnsigned32BitCounters) {
    put_event("XMPP.Connection.Stats.ReceivedMessages", "4294967295");
    put_event("XMPP.Connection.Stats.TransmittedMessages", "12");
    put_event("XMPP.Connection.Stats.ReceivedErrorMessages", "junk");
    fail(PXCTX_OP_GET_EVENT, "XMPP.Connection.Stats.TransmittedErrorMessages");
    // The nines would remain if a counter were skipped instead of set to 0.
    AxXMPPConnectionStats stats = {9, 9, 9, 9};
    ASSERT_EQ(Ax_GetXMPPConnectionStats(ctx, &stats), AX_OK);
    EXPECT_EQ(stats.received_messages, 4294967295u);
    EXPECT_EQ(stats.transmitted_messages, 12u);
    EXPECT_EQ(stats.received_error_messages, 0u);
    EXPECT_EQ(stats.transmitted_error_messages, 0u);
}

// Pins strtoul with a 32-bit unsigned long, whatever the width on the test machine. Leading blanks
// and a sign are taken, and reading stops at the first non-digit. Too large a number becomes
// 4294967295. A minus sign wraps a number that fits, so "-5" is 4294967296 - 5 = 4294967291, while
// "-4294967296" is already too large before the sign applies and gives 4294967295.
TEST(XmppNumbers, ReadAsA32BitRoutersStrtoulReadsThem) {
    struct Case {
        const char *text;
        uint32_t value;
    };
    const Case cases[] = {
        {"0", 0},          {"5223", 5223},           {"  42\n", 42},     {"+7", 7},
        {"12abc", 12},     {"", 0},                  {"abc", 0},         {"4294967295", 4294967295u},
        {"4294967296", 4294967295u}, {"99999999999999999999", 4294967295u}, {"-1", 4294967295u},
        {"-5", 4294967291u}, {"-4294967296", 4294967295u},
    };
    for (const Case &c : cases) EXPECT_EQ(ax::system::parse_uint32(c.text), c.value) << c.text;
}

// A key is returned only for an entry of the form connection 1, server index, "::", name, "=",
// value; otherwise the result is empty. The index must be written as a plain number: "-3" passes,
// while "05", "5x" and an empty index do not. The key ends at the first "=", so "a=b" stays in the
// value, and connection 11 is not mistaken for connection 1.
TEST(XmppNumbers, OnlyAConnectionsOwnServersAreItsParameters) {
    struct Case {
        const char *entry;
        const char *key;
    };
    const Case cases[] = {
        {"xmpp_connection_1_server_5::Port=5223", "xmpp_connection_1_server_5::Port"},
        {"xmpp_connection_1_server_-3::Alias=a=b", "xmpp_connection_1_server_-3::Alias"},
        {"xmpp_connection_11_server_5::Port=1", ""},   {"xmpp_connection_1::Enable=1", ""},
        {"xmpp_connection_1_server_05::Port=1", ""},   {"xmpp_connection_1_server_::Port=1", ""},
        {"xmpp_connection_1_server_5x::Port=1", ""},   {"xmpp_connection_1_server_5", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(ax::system::server_parameter_key(c.entry, 1), c.key) << c.entry;
}

}  // namespace
