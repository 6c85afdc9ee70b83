/*
 * Runs the library's admin credential functions against a test store and compares status codes,
 * stored keys, posted events, script calls and log lines. Table-driven tests cover plain settings
 * and the counters kept as events; the others cover the delay expiration, the password change and
 * the file of user password records. The password tests go through a fake hash script, whose
 * output and exit status decide whether the new password is stored. Store contents, event log,
 * script call log and injected failures are shared within a test, so several tests clear failures
 * or logs between steps to tie a result to its own call.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Admin = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::reads;
using axtest::writes;

// The same string installs the fake script and looks up its recorded calls, so it has to match the
// path the library runs; otherwise the password tests would see a missing script.
constexpr const char *kHashScript = "/etc/init.d/service_httpd/httpd_util.sh";

// Rows without a writes(...) entry cover settings tested through their getter alone. Stored text
// and read value may differ: the account lock is set to 3, stored as "3" and read back as 1.
// AdminPasswordIsDefault is the one row that lists an event, and that event carries the name of
// another key.
const std::vector<Accessor> &settings() {
    static const std::vector<Accessor> rows = {
        {"AdminPasswordRaw", "device::admin_password", {}, "plain pw", {}, reads(Ax_GetAdminPasswordRaw), "plain pw"},
        {"AdminPassword", "http_admin_password", {}, "admin:$1$x$y", {}, reads(Ax_GetAdminPassword), "admin:$1$x$y"},
        {"AdminUserName", "http_admin_user", {}, "admin", {}, reads(Ax_GetAdminUserName), "admin"},
        {"AdminPasswordIsDefault", "http_admin_is_default", writes(Ax_SetAdminPasswordIsDefault, 1), "1",
         {"http_admin_password"}, reads(Ax_GetAdminPasswordIsDefault), "1"},
        {"AdminPasswordHint", "http_admin_password_hint", writes(Ax_SetAdminPasswordHint, "first pet"), "first pet",
         {}, reads(Ax_GetAdminPasswordHint), "first pet"},
        {"UserAuthFilePath", "user_auth_file", {}, "/tmp/users", {}, reads(Ax_GetUserAuthFilePath), "/tmp/users"},
        {"IsAdminAccountLocked", "admin_account_is_locked", writes(Ax_SetIsAdminAccountLocked, 3), "3", {},
         reads(Ax_GetIsAdminAccountLocked), "1"},
        {"AdminAuthFailedLimit", "admin_auth_failed_limit", {}, "5", {}, reads(Ax_GetAdminAuthFailedLimit), "5"},
        {"NodeAdminPasswordFailedLimit", "admin_password::failed_limit", {}, "9", {},
         reads(Ax_GetNodeAdminPasswordFailedLimit), "9"},
        {"NodeUserSetAdminPassword", "user_set_admin_password", writes(Ax_SetNodeUserSetAdminPassword, "node pw"),
         "node pw", {}, reads(Ax_GetNodeUserSetAdminPassword), "node pw"},
        {"NodesNotificationSystemEnabled", "notification::enabled", writes(Ax_SetNodesNotificationSystemEnabled, 0),
         "0", {}, reads(Ax_GetNodesNotificationSystemEnabled), "0"},
    };
    return rows;
}

TEST_F(Admin, SettingAccessorsStoreTheirKeyAndPostOnlyOnChange) { check_global(settings()); }

// Describes a number that lives in the event log instead of under a settings key. The posted
// function turns the count given to post into the count expected in the event, so one test body
// serves both setters that take a count and a reset that takes none.
struct Counter {
    const char *name;
    const char *event;
    std::function<int(PXCTX *, int32_t)> post;  // posts the count
    int32_t (*posted)(int32_t);                 // what the post carries
    int (*read)(PXCTX *, int32_t *);
    int read_failure;
};

// For setters that post the caller's count as it is, negative numbers included.
int32_t same(int32_t count) { return count; }
// For the reset, which takes no count: posting -3 through its row must still give an event
// carrying 0.
int32_t zero(int32_t) { return 0; }

// The reset is wrapped in a lambda that drops the count, to fit the common signature. The getters
// do not agree on their failure code: the first two rows report AX_ERR_READ, the two node password
// rows AX_ERR_EVENT_READ, so the code has to be kept per row.
const std::vector<Counter> &counters() {
    static const std::vector<Counter> rows = {
        {"AdminAuthFailedAttempts", "admin_auth_failed_attempts", Ax_SetAdminAuthFailedAttempts, same,
         Ax_GetAdminAuthFailedAttempts, AX_ERR_READ},
        {"ZESTAuthFailedAttempts", "zest_auth_failed_attempts",
         [](PXCTX *ctx, int32_t) { return Ax_ResetZESTAuthFailedAttempts(ctx); }, zero, Ax_GetZESTAuthFailedAttempts,
         AX_ERR_READ},
        {"NodeAdminPasswordFailedAttempts", "admin_password::failed_attempts", Ax_SetNodeAdminPasswordFailedAttempts,
         same, Ax_GetNodeAdminPasswordFailedAttempts, AX_ERR_EVENT_READ},
        {"NodeAdminPasswordFailedExpiration", "admin_password::expiration", Ax_SetNodeAdminPasswordFailedExpiration,
         same, Ax_GetNodeAdminPasswordFailedExpiration, AX_ERR_EVENT_READ},
    };
    return rows;
}

TEST_F(Admin, CountersArePostedEveryTimeAndReadBack) {
    for (const Counter &row : counters()) {
        SCOPED_TRACE(row.name);
        clear_events();
        // With -3 the first row expects "admin_auth_failed_attempts", a tab and "-3", while the
        // reset row expects its event name, a tab and "0".
        const std::string posted = std::string(row.event) + "\t" + std::to_string(row.posted(-3));
        ASSERT_EQ(row.post(ctx, -3), AX_OK);
        ASSERT_EQ(row.post(ctx, -3), AX_OK);  // a counter is an event: no change detection
        EXPECT_EQ(events(), (Events{posted, posted}));
        // 42 is neither -3 nor 0, so a getter that reports success without writing its result is
        // caught.
        int32_t count = 42;
        EXPECT_EQ(row.read(ctx, &count), AX_OK);
        EXPECT_EQ(count, row.posted(-3));

        // A failed read must leave the caller's number alone, hence the 42 set again before the
        // call and expected after it.
        fail(PXCTX_OP_GET_EVENT, row.event);
        count = 42;
        EXPECT_EQ(row.read(ctx, &count), row.read_failure);
        EXPECT_EQ(count, 42);
        PXCTX_TestClearFailures();
        fail(PXCTX_OP_SET_EVENT, row.event);
        EXPECT_EQ(row.post(ctx, 1), AX_ERR_EVENT);
        PXCTX_TestClearFailures();
    }
}

// The second call finds no hint left and must still succeed: removing is repeatable, and neither
// call posts an event.
TEST_F(Admin, PasswordHintNullRemovesIt) {
    put("http_admin_password_hint", "blue");
    EXPECT_EQ(Ax_SetAdminPasswordHint(ctx, nullptr), AX_OK);
    EXPECT_FALSE(has("http_admin_password_hint"));
    EXPECT_EQ(Ax_SetAdminPasswordHint(ctx, nullptr), AX_OK);
    EXPECT_EQ(events(), Events{});
}

// The time is passed by pointer so that null can mean "no delay"; the event then consists of its
// name alone, without tab or value. The later time exceeds the signed 32-bit maximum of 2147483647
// and would turn into -192522496 if it were cut to that type.
TEST_F(Admin, DelayExpirationIsPostedAsANumberOrWithoutValue) {
    const int64_t expiration = 1700000000;
    const int64_t after_2038 = 4102444800;  // 2100-01-01: beyond a 32-bit count of seconds
    EXPECT_EQ(Ax_SetAdminAuthDelayExpiration(ctx, &expiration), AX_OK);
    EXPECT_EQ(Ax_SetAdminAuthDelayExpiration(ctx, &after_2038), AX_OK);
    EXPECT_EQ(Ax_SetAdminAuthDelayExpiration(ctx, nullptr), AX_OK);
    EXPECT_EQ(events(), (Events{"admin_auth_delay_expiration\t1700000000", "admin_auth_delay_expiration\t4102444800",
                                "admin_auth_delay_expiration"}));
}

// The getter takes a pointer to the caller's pointer. A stored number is written through it, while
// an empty event sets the caller's pointer itself to null, so a caller must check that pointer
// before using the number.
TEST_F(Admin, DelayExpirationReadsIntoTheCallersNumberOrClearsItsPointer) {
    int64_t stored = 0;
    int64_t *where = &stored;
    put_event("admin_auth_delay_expiration", "4102444800");
    EXPECT_EQ(Ax_GetAdminAuthDelayExpiration(ctx, &where), AX_OK);
    EXPECT_EQ(stored, 4102444800);
    put_event("admin_auth_delay_expiration", "");
    stored = 0;
    EXPECT_EQ(Ax_GetAdminAuthDelayExpiration(ctx, &where), AX_OK);  // empty: no delay
    EXPECT_EQ(where, nullptr);

    // The empty event has just cleared the pointer, so it must be aimed at the number again before
    // the next read; a null pointer there is refused with AX_ERR_NULL_ARG, as the calls further
    // down show.
    put_event("admin_auth_delay_expiration", "-1234");
    where = &stored;
    EXPECT_EQ(Ax_GetAdminAuthDelayExpiration(ctx, &where), AX_OK);
    EXPECT_EQ(where, &stored);
    EXPECT_EQ(stored, -1234);

    int64_t *nowhere = nullptr;
    EXPECT_EQ(Ax_GetAdminAuthDelayExpiration(ctx, &nowhere), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetAdminAuthDelayExpiration(ctx, nullptr), AX_ERR_NULL_ARG);

    fail(PXCTX_OP_GET_EVENT, "admin_auth_delay_expiration");
    // After a failed read both the pointer and the number must be as before, so that a failure
    // cannot be mistaken for "no delay".
    stored = 5;
    EXPECT_EQ(Ax_GetAdminAuthDelayExpiration(ctx, &where), AX_ERR_READ);
    EXPECT_EQ(where, &stored);
    EXPECT_EQ(stored, 5);
}

// Starts each test with a known plain password and a known hash line, so that a test can tell
// which of the two a call replaced.
class AdminPassword : public Admin {
protected:
    void SetUp() override {
        Admin::SetUp();
        put("device::admin_password", "old password");
        put("http_admin_password", "admin:old-hash");
    }

    // Sets the password through a hash script that prints output and exits with status.
    int set_with_script(const std::string &password, const std::string &output, int status, bool *changed) {
        // The fake is installed anew on each call, which lets one test run a failing script and
        // then a working one. The record of earlier calls stays, so tests that call repeatedly
        // look at the last entry or count them.
        fake_tool(kHashScript, output, status);
        return Ax_SetAdminPassword(ctx, password.c_str(), changed);
    }
};

// Only the first line of the output counts, stripped of blanks and the carriage return around it.
// Both stored values change and the same event name appears twice; the log messages checked
// further down tie one of these posts to the change of device::admin_password.
TEST_F(AdminPassword, ChangeStoresThePasswordAndTheScriptsLine) {
    bool changed = false;
    ASSERT_EQ(set_with_script("n3w pass", "  admin:$6$salt$hash \r\nsecond line\n", 0, &changed), AX_OK);
    EXPECT_TRUE(changed);
    EXPECT_EQ(get("device::admin_password"), "n3w pass");
    EXPECT_EQ(get("http_admin_password"), "admin:$6$salt$hash");
    EXPECT_EQ(calls(kHashScript), (std::vector<std::vector<std::string>>{{"generate_authfile", "admin", "n3w pass"}}));
    EXPECT_EQ(events(), (Events{"http_admin_password", "http_admin_password"}));
}

// The flag starts as true to prove that the call writes false. The script would print a new hash,
// so an unchanged old hash confirms that it did not run. The last call shows that the flag pointer
// may be null.
TEST_F(AdminPassword, UnchangedPasswordRunsNoScript) {
    bool changed = true;
    EXPECT_EQ(set_with_script("old password", "admin:new-hash\n", 0, &changed), AX_OK);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(calls(kHashScript).empty());
    EXPECT_EQ(get("http_admin_password"), "admin:old-hash");
    EXPECT_EQ(events(), Events{});
    EXPECT_EQ(Ax_SetAdminPassword(ctx, "old password", nullptr), AX_OK);
}

// A comparison over just the length of the new password would find "abc" equal to the start of
// "abcdef" and skip the change.
TEST_F(AdminPassword, AStoredPasswordThatOnlyStartsLikeTheNewOneIsAChange) {
    put("device::admin_password", "abcdef");
    bool changed = false;
    EXPECT_EQ(set_with_script("abc", "admin:h\n", 0, &changed), AX_OK);
    EXPECT_TRUE(changed);
    EXPECT_EQ(get("device::admin_password"), "abc");
}

// Quotes, dollar signs, backticks, backslashes and blanks would be altered or split by a shell
// that saw them unquoted. The 200-character values also show that nothing is cut, even when it
// consists wholly of characters that need escaping inside double quotes.
TEST_F(AdminPassword, ReachesTheScriptWholeAsOneArgument) {
    const std::string passwords[] = {
        "q\"u$o`t\\e 'x'",
        std::string(200, 'p'),
        std::string(100, '$') + std::string(100, '"'),
    };
    for (const std::string &password : passwords) {
        SCOPED_TRACE(password);
        ASSERT_EQ(set_with_script(password, "admin:hash\n", 0, nullptr), AX_OK);
        const auto seen = calls(kHashScript);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), (std::vector<std::string>{"generate_authfile", "admin", password}));
        EXPECT_EQ(get("device::admin_password"), password);
    }
}

// The password is stored only after its hash line: a failed script leaves both as they were.
TEST_F(AdminPassword, ScriptFailureKeepsBothPasswords) {
    struct Case {
        const char *name;
        std::string output;
        int status;
    };
    // A blank first line counts as no hash, even though a usable line follows it. The
    // 128-character line is one over the limit; its counterpart of 127 characters is accepted in a
    // test of its own.
    const Case cases[] = {
        {"exit status", "admin:hash\n", 1},
        {"no output", "", 0},
        {"blank first line", " \r\nadmin:hash\n", 0},
        {"line over 127 characters", std::string(128, 'h') + "\n", 0},
    };
    // The number makes each round's password new, so no round can pass by taking the unchanged
    // path.
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_logs();
        const std::string password = "password " + std::to_string(++round);
        clear_events();
        EXPECT_EQ(set_with_script(password, c.output, c.status, nullptr), AX_ERR_SYSTEM);
        EXPECT_EQ(get("device::admin_password"), "old password");
        EXPECT_EQ(get("http_admin_password"), "admin:old-hash");
        EXPECT_EQ(events(), Events{});
        EXPECT_TRUE(logged("ERROR: Failed generating hashed password"));
    }
}

// This works because the failed call left the old password stored: the retried one still differs
// from it, so the script runs a second time instead of the call reporting no change.
TEST_F(AdminPassword, ARetryAfterAFailedScriptRunsItAgain) {
    EXPECT_EQ(set_with_script("retried", "", 1, nullptr), AX_ERR_SYSTEM);
    bool changed = false;
    EXPECT_EQ(set_with_script("retried", "admin:retried-hash\n", 0, &changed), AX_OK);
    EXPECT_TRUE(changed);
    EXPECT_EQ(calls(kHashScript).size(), 2u);
    EXPECT_EQ(get("http_admin_password"), "admin:retried-hash");
    EXPECT_EQ(get("device::admin_password"), "retried");
}

// A script that starts something in the background holds the call only as long as it runs itself.
TEST_F(AdminPassword, WhatTheScriptLeavesRunningDoesNotHoldTheCall) {
    // A background process inherits the script's standard output by default, and a caller that
    // reads until end of file would then wait for that process too.
    fake_tool_script(kHashScript, "echo admin:bg-hash\n" + background_sleep());
    EXPECT_EQ(Ax_SetAdminPassword(ctx, "background", nullptr), AX_OK);
    EXPECT_EQ(get("http_admin_password"), "admin:bg-hash");
}

// No fake is installed here, so there is nothing at the script's path to run.
TEST_F(AdminPassword, MissingScriptIsASystemFailure) {
    EXPECT_EQ(Ax_SetAdminPassword(ctx, "new", nullptr), AX_ERR_SYSTEM);
    EXPECT_EQ(get("http_admin_password"), "admin:old-hash");
}

TEST_F(AdminPassword, ALineOf127CharactersFits) {
    const std::string line(127, 'h');
    EXPECT_EQ(set_with_script("new", line + "\n", 0, nullptr), AX_OK);
    EXPECT_EQ(get("http_admin_password"), line);
}

// Each step uses a password not used before, so the call cannot return early as unchanged, and
// failures are cleared in between so that each status belongs to one failing store operation.
TEST_F(AdminPassword, StoreFailuresAreReported) {
    fail(PXCTX_OP_SET, "device::admin_password");
    EXPECT_EQ(set_with_script("new", "admin:hash\n", 0, nullptr), AX_ERR_WRITE);
    EXPECT_EQ(get("device::admin_password"), "old password");  // a retry runs the script again
    PXCTX_TestClearFailures();

    fail(PXCTX_OP_SET_EVENT, "http_admin_password", 1);
    EXPECT_EQ(set_with_script("newer", "admin:hash\n", 0, nullptr), AX_ERR_EVENT);
    PXCTX_TestClearFailures();

    fail(PXCTX_OP_SET, "http_admin_password");
    EXPECT_EQ(set_with_script("newest", "admin:hash\n", 0, nullptr), AX_ERR_WRITE);
    EXPECT_EQ(Ax_SetAdminPassword(ctx, nullptr, nullptr), AX_ERR_NULL_ARG);
}

// The hash is also searched for without its "admin:" prefix, to catch a log line holding just that
// part. The second call covers the failure path, and the messages that must be present prove that
// logging was on, as an empty log would pass the search for secrets.
TEST_F(AdminPassword, NeitherPasswordNorHashedLineIsLogged) {
    const std::string password = "Sup3r\"$ecret`pw\\";
    const std::string line = "admin:$6$Zq9salt$H4shedL1ne";
    ASSERT_EQ(set_with_script(password, line + "\n", 0, nullptr), AX_OK);
    ASSERT_EQ(set_with_script("0ther-Secret", "", 0, nullptr), AX_ERR_SYSTEM);
    ASSERT_EQ(Ax_SetNodeUserSetAdminPassword(ctx, "N0de-Secret"), AX_OK);
    EXPECT_TRUE(logged("setting device::admin_password"));
    EXPECT_TRUE(logged("device::admin_password value changed, setting event http_admin_password"));
    EXPECT_TRUE(logged("setting http_admin_password"));
    for (const axtest::LogLine &log : logs()) {
        SCOPED_TRACE(log.text);
        for (const std::string &secret : {password, line, std::string("$6$Zq9salt$H4shedL1ne"),
                                          std::string("0ther-Secret"), std::string("N0de-Secret")})
            EXPECT_EQ(log.text.find(secret), std::string::npos);
    }
}

class UserPasswords : public Admin {
protected:
    void SetUp() override {
        Admin::SetUp();
        put("user_auth_file", kFile);
    }

    // The record starts zeroed and the copy stops one byte short of the array, so the text stays
    // terminated and a longer one is cut.
    static AxUserPasswordInfo record(int32_t id, const std::string &info) {
        AxUserPasswordInfo r{};
        r.id = id;
        std::strncpy(r.info, info.c_str(), sizeof r.info - 1);
        return r;
    }

    // The count goes in as room in the array and comes back as the number of records read. The
    // array is filled with id -9 and "garbage" first, so a record that was counted but not written
    // shows up in a comparison. On an expected failure the result is empty.
    std::vector<AxUserPasswordInfo> read_records(int32_t capacity, int expected_status = AX_OK) {
        std::vector<AxUserPasswordInfo> records(static_cast<size_t>(capacity), record(-9, "garbage"));
        int32_t count = capacity;
        EXPECT_EQ(Ax_GetUserPasswordInfo(ctx, records.data(), &count), expected_status);
        records.resize(expected_status == AX_OK ? static_cast<size_t>(count) : 0);
        return records;
    }

    static constexpr const char *kFile = "/tmp/users.auth";
};

// Covers a negative id, a text containing the separator, an empty text and one of 67 characters,
// the longest that reads back whole. As "-2:b:c" returns as id -2 and "b:c", the line is split at
// its first colon.
TEST_F(UserPasswords, RoundTripThroughAPrivateFile) {
    const std::vector<AxUserPasswordInfo> saved = {record(1, "alpha"), record(-2, "b:c"), record(3, ""),
                                                   record(4, std::string(67, 'z'))};
    ASSERT_EQ(Ax_SaveUserPasswordInfo(ctx, saved.data(), static_cast<int>(saved.size())), AX_OK);
    EXPECT_EQ(read_file(kFile), "1:alpha\n-2:b:c\n3:\n4:" + std::string(67, 'z') + "\n");
    struct stat info {};
    ASSERT_EQ(::stat(path(kFile).c_str(), &info), 0);
    // Read and write for the owner and nothing for group or others, since the file holds password
    // records.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(events(), Events{"file_sharing-restart"});

    const auto loaded = read_records(10);
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(loaded[i].id, saved[i].id);
        EXPECT_STREQ(loaded[i].info, saved[i].info);
    }
    // Room for fewer records than the file holds is no error: the read stops at the room given,
    // here 2 of 4, and zero room gives an empty success.
    EXPECT_EQ(read_records(2).size(), 2u);
    EXPECT_TRUE(read_records(0).empty());
}

// The reader ends a text at white space, so a blank, tab, line feed or carriage return would come
// back cut or split into another record. The last entry fills its array without a terminating
// zero.
TEST_F(UserPasswords, RecordsThatWouldNotReadBackAreRefusedBeforeWriting) {
    write_file(kFile, "1:kept\n");
    AxUserPasswordInfo unterminated = record(2, "");
    std::memset(unterminated.info, 'x', sizeof unterminated.info);
    const AxUserPasswordInfo refused[] = {record(2, "two words"), record(2, "tab\there"), record(2, "line\nbreak"),
                                          record(2, "cr\r"), unterminated};
    for (const AxUserPasswordInfo &bad : refused) {
        SCOPED_TRACE(std::string(bad.info, strnlen(bad.info, sizeof bad.info)));
        // The valid record comes first to show that the whole batch is checked before the file is
        // touched.
        const AxUserPasswordInfo records[] = {record(1, "fine"), bad};
        EXPECT_EQ(Ax_SaveUserPasswordInfo(ctx, records, 2), AX_ERR_INVALID);
        EXPECT_EQ(read_file(kFile), "1:kept\n");
    }
    EXPECT_EQ(Ax_SaveUserPasswordInfo(ctx, refused, -1), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SaveUserPasswordInfo(ctx, nullptr, 1), AX_ERR_NULL_ARG);
    EXPECT_EQ(events(), Events{});
}

// Eight lines must give eight records. A line without a colon has an empty text, a non-numeric id
// gives 0 and an empty text, and the final line needs no line feed. Texts of 80 and 300 characters
// are cut to 67, and the rest of the long line is skipped: "13:forged" stands at its end and must
// not turn into a record.
TEST_F(UserPasswords, LinesAreReadAsIdColonWord) {
    write_file(kFile, "7:word\n"
                      "8\n"
                      "9:two words\n"
                      "10: lead\n"
                      "x:y\n"
                      "11:" + std::string(80, 'w') + "\n" +
                      "12:" + std::string(300, 'v') + "13:forged\n"
                      "14:last");
    const auto loaded = read_records(20);
    struct Expected {
        int32_t id;
        std::string info;
    };
    const Expected expected[] = {{7, "word"}, {8, ""},   {9, "two"}, {10, "lead"}, {0, ""}, {11, std::string(67, 'w')},
                                 {12, std::string(67, 'v')}, {14, "last"}};
    ASSERT_EQ(loaded.size(), std::size(expected));
    for (size_t i = 0; i < loaded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded[i].id, expected[i].id);
        EXPECT_EQ(loaded[i].info, expected[i].info);
    }
}

// An unusable path setting, whether empty or failing to read, gives AX_ERR_READ, while a path
// whose file cannot be opened gives AX_ERR_SYSTEM. No failed save may post the restart event.
TEST_F(UserPasswords, MissingPathOrFile) {
    const AxUserPasswordInfo one = record(1, "a");
    EXPECT_EQ(read_records(4, AX_ERR_SYSTEM).size(), 0u);  // no file yet

    put("user_auth_file", "/no/such/folder/users");
    EXPECT_EQ(Ax_SaveUserPasswordInfo(ctx, &one, 1), AX_ERR_SYSTEM);

    put("user_auth_file", "");
    EXPECT_EQ(Ax_SaveUserPasswordInfo(ctx, &one, 1), AX_ERR_READ);
    read_records(4, AX_ERR_READ);
    fail(PXCTX_OP_GET, "user_auth_file");
    EXPECT_EQ(Ax_SaveUserPasswordInfo(ctx, &one, 1), AX_ERR_READ);
    EXPECT_EQ(events(), Events{});
}

}  // namespace
