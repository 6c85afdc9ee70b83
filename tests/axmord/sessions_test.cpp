// The parts of axmord that need no socket: sessions on a clock of the test's own, and the access file.
#include <gtest/gtest.h>

#include "access.hpp"
#include "sessions.hpp"

namespace axmord {
namespace {

using namespace std::chrono_literals;

// Drives the session table with time points the test makes up, so expiry and eviction are checked
// without waiting, and feeds the access list its text directly as strings. A session opened at t0
// is looked up by its token, optionally with a CSRF token, at later offsets, and a successful
// lookup counts as a use. Calls within a test build on each other, so their order and offsets
// matter.
TEST(Sessions, ExpireOnlyAfterTheIdleTimeAndEachUseRestartsIt) {
    SessionTable table(60s, 2);
    const Clock::time_point t0{};
    const auto s = table.open("admin", "admin", t0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->token.size(), 64u);
    EXPECT_NE(s->token, s->csrf);
    EXPECT_TRUE(table.find(s->token, nullptr, t0 + 60s)) << "at the limit";
    EXPECT_TRUE(table.find(s->token, &s->csrf, t0 + 119s)) << "the use at 60 s restarted it";
    // Shifting the token by one keeps its 64 characters, so the lookup must fail on content and
    // not on length.
    const std::string wrong = s->token.substr(1) + "0";
    EXPECT_FALSE(table.find(wrong, nullptr, t0 + 119s));
    EXPECT_FALSE(table.find(s->token, &s->token, t0 + 119s)) << "a wrong CSRF token";
    EXPECT_FALSE(table.find(s->token, nullptr, t0 + 180s)) << "idle for 61 s";
    // If the refused lookup at 180 s had restarted the idle time, this one would succeed after 1
    // s.
    EXPECT_FALSE(table.find(s->token, nullptr, t0 + 181s)) << "dropped once expired";
}

TEST(Sessions, AFullTableGivesUpTheLeastRecentlyUsed) {
    SessionTable table(3600s, 2);
    const Clock::time_point t0{};
    const auto a = table.open("a", "admin", t0), b = table.open("b", "admin", t0 + 1s);
    // This use makes b the older of the two: a was last used at 2 s, b at 1 s. Opening c therefore
    // evicts b, although a was opened first.
    ASSERT_TRUE(table.find(a->token, nullptr, t0 + 2s));
    const auto c = table.open("c", "admin", t0 + 3s);
    EXPECT_TRUE(table.find(a->token, nullptr, t0 + 4s));
    EXPECT_FALSE(table.find(b->token, nullptr, t0 + 4s));
    EXPECT_TRUE(table.find(c->token, nullptr, t0 + 4s));
    table.close(c->token);
    EXPECT_FALSE(table.find(c->token, nullptr, t0 + 5s));
}

TEST(Sessions, SameSecretComparesWholeTexts) {
    EXPECT_TRUE(same_secret("abc", "abc"));
    EXPECT_FALSE(same_secret("abc", "abd"));
    EXPECT_FALSE(same_secret("abc", "abcd"));
    EXPECT_FALSE(same_secret("", "a"));
    EXPECT_TRUE(same_secret("", ""));
}

TEST(AccessFile, RolesPatternsAndAccounts) {
    AccessList access;
    // An empty string from parse means success; otherwise it is the error text.
    ASSERT_EQ(access.parse("# comment\n\nrole readonly Get* events.*\nrole admin secrets *\n"
                           "user bob readonly $y$j9T$salt$hash\n"),
              "");
    const Role *readonly = access.role("readonly");
    ASSERT_TRUE(readonly);
    EXPECT_FALSE(readonly->secrets);
    EXPECT_TRUE(AccessList::allows(*readonly, "GetHostname"));
    EXPECT_TRUE(AccessList::allows(*readonly, "events.poll"));
    EXPECT_FALSE(AccessList::allows(*readonly, "SetHostname"));
    EXPECT_FALSE(AccessList::allows(*readonly, "methods.list"));
    EXPECT_TRUE(access.admin_role().secrets);
    EXPECT_EQ(access.account("bob")->role, "readonly");
    EXPECT_FALSE(access.account("alice"));
}

TEST(AccessFile, RefusesWhatItCannotTrust) {
    struct Row {
        const char *text;
        const char *error;
    };
    const Row rows[] = {
        {"role a *\nrole a Get*\n", "line 2: role a is given twice"},
        {"role a *\nuser bob a secret\n", "line 2: the password of bob is not a crypt(3) hash"},
        {"user bob nobody $6$s$h\n", "user bob has the role nobody, which no role line gives"},
        {"role a *\nuser bob a $6$s$h\nuser bob a $6$s$h\n", "line 3: user bob is given twice"},
        {"grant a *\n", "line 1: expected \"role NAME [secrets] PATTERN...\" or \"user NAME ROLE HASH\""},
    };
    // Each row gets a fresh AccessList, so a role or user from one row cannot count as a duplicate
    // in the next.
    for (const Row &row : rows) EXPECT_EQ(AccessList().parse(row.text), row.error) << row.text;
}

}  // namespace
}  // namespace axmord
