/*
 * Checks the diagnostics settings and the calls that run the uploader script to upload system
 * information or mail it. The settings tests compare a struct or a list of numbers with the words
 * stored under the diagnostics keys, including the order of writes and what is left when one
 * fails. The Uploader tests put a fake script at kScript, run the API against it, then look at the
 * status, the returned line, the log and the arguments that the fake received. Several of them
 * also make sure that no child process remains after the call.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Diagnostics = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::reads;
using axtest::writes;
using Calls = std::vector<std::vector<std::string>>;

constexpr const char *kScript = "/etc/init.d/service_data_uploader.sh";
constexpr const char *kEnabledKey = "diagnostics::sysinfo_periodic_upload_enabled";
constexpr const char *kSectionsKey = "diagnostics::sysinfo_sections";
constexpr const char *kIntervalKey = "diagnostics::sysinfo_upload_interval";
constexpr const char *kDataTypesKey = "diagnostics::auto_upload_data_types";
// One changed key posts this once, so a call that changes three keys posts it three times.
const Events kRestart = {"data_uploader-restart"};

// The empty braces zero the section entries that aren't used, which the memcmp checks below rely
// on. A name longer than 29 characters would be cut here, and the count isn't checked, so the list
// passed in must fit the array.
AxSysinfoSettings sysinfo(bool enabled, const std::vector<std::string> &sections, int interval) {
    AxSysinfoSettings s{};
    s.enabled = enabled;
    for (const std::string &section : sections) std::snprintf(s.sections[s.section_count++], 30, "%s", section.c_str());
    s.interval = interval;
    return s;
}

// No child of this process is left, running or unreaped.
bool no_child_left() { return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

// Builds a row for an event read into a text buffer, with the same text as stored value and as
// expected reading. The write is left empty. read_failure is set because these getters answer
// AX_ERR_READ, while an event getter such as Ax_GetDDNSReturnStatus answers AX_ERR_EVENT_READ.
Accessor result_event(const char *function, const char *event, int (*get)(PXCTX *, char *, size_t),
                      const char *value) {
    Accessor a{function, event, {}, value, {}, reads(get), value};
    a.source = axtest::Source::event;
    a.text = axtest::text_getter(get);
    a.read_failure = AX_ERR_READ;
    return a;
}

TEST_F(Diagnostics, AccessorsUseTheirKeyOrEvent) {
    // The first row is the only one with a stored key, and its empty event list means that
    // changing this setting posts nothing.
    const std::vector<Accessor> rows = {
        {"DiagnosticsAutoUploadEnabled", "diagnostics::auto_upload_enabled",
         writes(Ax_SetDiagnosticsAutoUploadEnabled, 1), "1", {}, reads(Ax_GetDiagnosticsAutoUploadEnabled), "1",
         axtest::Sample{"0", "0"}},
        result_event("SysinfoUploadId", "sysinfo::upload_id", Ax_GetSysinfoUploadId, "7f3c9a12-upload"),
        result_event("SysinfoProcessId", "sysinfo::process_id", Ax_GetSysinfoProcessId, "4711"),
        result_event("SysinfoLastTriggered", "sysinfo::last_triggered", Ax_GetSysinfoLastTriggered, "1718000000"),
    };
    check_global(rows);
}

TEST_F(Diagnostics, ProcessIdAndLastTriggeredArePostedEachTime) {
    ASSERT_EQ(Ax_SetSysinfoProcessId(ctx, "4711"), AX_OK);
    ASSERT_EQ(Ax_SetSysinfoProcessId(ctx, "4711"), AX_OK);
    ASSERT_EQ(Ax_SetSysinfoLastTriggered(ctx, "1718000000"), AX_OK);
    EXPECT_EQ(events(), (Events{"sysinfo::process_id\t4711", "sysinfo::process_id\t4711",
                                "sysinfo::last_triggered\t1718000000"}));

    // With a null name the failure applies to whichever event is posted, so one call covers both
    // setters.
    fail(PXCTX_OP_SET_EVENT, nullptr);
    EXPECT_EQ(Ax_SetSysinfoProcessId(ctx, "1"), AX_ERR_EVENT);
    EXPECT_EQ(Ax_SetSysinfoLastTriggered(ctx, "1"), AX_ERR_EVENT);
    PXCTX_TestClearFailures();
    // The failures are lifted first, so the error here comes from the null context. It is
    // AX_ERR_EVENT and not AX_ERR_NULL_ARG.
    EXPECT_EQ(Ax_SetSysinfoProcessId(nullptr, "1"), AX_ERR_EVENT);
    EXPECT_EQ(Ax_SetSysinfoLastTriggered(nullptr, "1"), AX_ERR_EVENT);
}

TEST_F(Diagnostics, UploadErrorReadsCodeThenDescription) {
    put_event("sysinfo::upload_error_code", "403");
    put_event("sysinfo::upload_error_desc", "Forbidden: device not registered");
    char code[8] = "";
    // Sixteen bytes hold 15 characters and the terminator, so the description ends at "Forbidden:
    // devi". The cut is not reported as an error.
    char desc[16] = "";
    ASSERT_EQ(Ax_GetSysinfoUploadError(ctx, code, sizeof code, desc, sizeof desc), AX_OK);
    EXPECT_STREQ(code, "403");
    EXPECT_STREQ(desc, "Forbidden: devi");

    for (const char *failing : {"sysinfo::upload_error_code", "sysinfo::upload_error_desc"}) {
        fail(PXCTX_OP_GET_EVENT, failing);
        EXPECT_EQ(Ax_GetSysinfoUploadError(ctx, code, sizeof code, desc, sizeof desc), AX_ERR_READ) << failing;
        PXCTX_TestClearFailures();
    }
    // A size of 0 is treated like a null buffer, for the code as well as for the description.
    EXPECT_EQ(Ax_GetSysinfoUploadError(ctx, code, sizeof code, nullptr, 4), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetSysinfoUploadError(ctx, code, 0, desc, sizeof desc), AX_ERR_NULL_ARG);
}

TEST_F(Diagnostics, SysinfoSettingsRoundTrip) {
    const AxSysinfoSettings written = sysinfo(true, {"wifi", "wan"}, AX_SYSINFO_INTERVAL_WEEKLY);
    ASSERT_EQ(Ax_SetSysinfoSettings(ctx, &written), AX_OK);
    EXPECT_EQ(get(kEnabledKey), "1");
    EXPECT_EQ(get(kSectionsKey), "wifi wan");
    EXPECT_EQ(get(kIntervalKey), "weekly");
    // Each of the three keys changed and posted its own restart. Writing the same settings again
    // changes none and posts none.
    EXPECT_EQ(events(), (Events{"data_uploader-restart", "data_uploader-restart", "data_uploader-restart"}));
    clear_events();
    ASSERT_EQ(Ax_SetSysinfoSettings(ctx, &written), AX_OK);
    EXPECT_EQ(events(), Events{});

    AxSysinfoSettings read;
    // The fill pattern makes bytes that the getter leaves untouched show up in the memcmp.
    std::memset(&read, 0x5a, sizeof read);
    ASSERT_EQ(Ax_GetSysinfoSettings(ctx, &read), AX_OK);
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);  // zeroed first: the unused entries too
}

TEST_F(Diagnostics, SysinfoSettingsReadAtMostThirtySectionsEachCutToItsField) {
    // This stores 35 names, the 40 letters and then s1 to s34. Entry 0 is cut to 29 letters, entry
    // 29 holds s29, and s30 to s34 are dropped without an error.
    std::string stored = std::string(40, 'L');
    for (int i = 1; i < 35; ++i) stored += " s" + std::to_string(i);
    put(kSectionsKey, stored);
    put(kIntervalKey, "fortnightly");
    AxSysinfoSettings read{};
    ASSERT_EQ(Ax_GetSysinfoSettings(ctx, &read), AX_OK);
    EXPECT_EQ(read.section_count, 30);
    EXPECT_EQ(std::string(read.sections[0]), std::string(29, 'L'));
    EXPECT_STREQ(read.sections[29], "s29");
    EXPECT_STREQ(read.sections[30], "");
    // An interval word outside the table reads as UNKNOWN and does not fail the call. The enabled
    // key was not put, and it reads as false.
    EXPECT_EQ(read.interval, AX_SYSINFO_INTERVAL_UNKNOWN);
    EXPECT_FALSE(read.enabled);
}

TEST_F(Diagnostics, SysinfoSettingsReadFailureKeepsWhatWasReadBefore) {
    put(kEnabledKey, "1");
    put(kSectionsKey, "wifi");
    put(kIntervalKey, "daily");
    fail(PXCTX_OP_GET, kIntervalKey);
    AxSysinfoSettings read{};
    // The interval is read last, so the flag and the sections are already filled in when it fails.
    // Finding 0 in place of 9 shows that the struct was cleared before the first read.
    read.interval = 9;
    EXPECT_EQ(Ax_GetSysinfoSettings(ctx, &read), AX_ERR_READ);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.section_count, 1);
    EXPECT_EQ(read.interval, 0);

    PXCTX_TestClearFailures();
    // Now the first read fails. The section count falls from 1 to 0 because the struct is cleared
    // again on entry, so a caller's former contents don't survive a failed call.
    fail(PXCTX_OP_GET, kEnabledKey);
    EXPECT_EQ(Ax_GetSysinfoSettings(ctx, &read), AX_ERR_READ);
    EXPECT_EQ(read.section_count, 0);
    EXPECT_EQ(Ax_GetSysinfoSettings(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Diagnostics, NoSectionsRemovesTheListPostingOnlyWhenItExisted) {
    // These two keys already hold what is about to be written, so an event in this test can come
    // only from the list of sections.
    put(kEnabledKey, "0");
    put(kIntervalKey, "daily");
    const AxSysinfoSettings none = sysinfo(false, {}, AX_SYSINFO_INTERVAL_DAILY);
    ASSERT_EQ(Ax_SetSysinfoSettings(ctx, &none), AX_OK);
    EXPECT_EQ(events(), Events{});

    put(kSectionsKey, "wifi wan");
    ASSERT_EQ(Ax_SetSysinfoSettings(ctx, &none), AX_OK);
    EXPECT_FALSE(has(kSectionsKey));
    EXPECT_EQ(events(), kRestart);
}

TEST_F(Diagnostics, SysinfoSettingsThatCannotBeStoredAsGivenWriteNothing) {
    std::vector<std::string> eighteen;  // 18 names of 28 characters and their blanks: 521 characters
    // Each name fits its 30-byte field, so only the joined length can cause the refusal: 18 times
    // 28 plus 17 blanks is over 511, while 17 times 28 plus 16 blanks is not.
    for (int i = 0; i < 18; ++i) eighteen.push_back(std::string(27, 'a') + static_cast<char>('a' + i));
    std::vector<std::string> seventeen(eighteen.begin(), eighteen.begin() + 17);  // 492 characters
    struct Case {
        const char *why;
        AxSysinfoSettings settings;
        int status;
    };
    std::vector<Case> cases = {
        {"a negative count", sysinfo(true, {"wifi"}, AX_SYSINFO_INTERVAL_DAILY), AX_ERR_INVALID},
        {"31 sections", sysinfo(true, {}, AX_SYSINFO_INTERVAL_DAILY), AX_ERR_INVALID},
        {"an empty section", sysinfo(true, {"wifi", ""}, AX_SYSINFO_INTERVAL_DAILY), AX_ERR_INVALID},
        {"a section holding a blank", sysinfo(true, {"wifi wan"}, AX_SYSINFO_INTERVAL_DAILY), AX_ERR_INVALID},
        {"a section filling its field", sysinfo(true, {"wifi"}, AX_SYSINFO_INTERVAL_DAILY), AX_ERR_INVALID},
        {"over 511 characters joined", sysinfo(true, eighteen, AX_SYSINFO_INTERVAL_DAILY), AX_ERR_INVALID},
        {"an interval outside the table", sysinfo(true, {"wifi"}, 4), AX_ERR_INVALID},
        {"492 characters joined", sysinfo(true, seventeen, AX_SYSINFO_INTERVAL_DAILY), AX_OK},
        {"30 sections", sysinfo(true, {}, AX_SYSINFO_INTERVAL_UNKNOWN), AX_OK},
    };
    // sysinfo() sets the count from its list and terminates each name, so these states are patched
    // in afterwards. The patches go by position, so a row added or moved in the table needs the
    // indexes here changed too.
    cases[0].settings.section_count = -1;
    cases[1].settings.section_count = 31;
    for (int i = 0; i < 31; ++i) std::snprintf(cases[1].settings.sections[i], 30, "s%d", i);
    // All 30 bytes are letters and no terminator is left, so the name can't be stored as given and
    // has to be refused.
    std::memset(cases[4].settings.sections[0], 'x', 30);
    cases[8].settings.section_count = 30;
    for (int i = 0; i < 30; ++i) std::snprintf(cases[8].settings.sections[i], 30, "s%d", i);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The old values differ from those in the cases, so a refusal that comes after a first
        // write would show in one of the keys.
        put(kEnabledKey, "0");
        put(kSectionsKey, "old");
        put(kIntervalKey, "hourly");
        clear_events();
        ASSERT_EQ(Ax_SetSysinfoSettings(ctx, &c.settings), c.status);
        if (c.status != AX_OK) {
            EXPECT_EQ(get(kEnabledKey), "0");
            EXPECT_EQ(get(kSectionsKey), "old");
            EXPECT_EQ(get(kIntervalKey), "hourly");
            EXPECT_EQ(events(), Events{});
            continue;
        }
        AxSysinfoSettings read{};
        ASSERT_EQ(Ax_GetSysinfoSettings(ctx, &read), AX_OK);
        // Accepted settings must come back byte for byte. That includes the UNKNOWN interval of
        // the last case, which may be written although 4 may not.
        EXPECT_EQ(std::memcmp(&read, &c.settings, sizeof read), 0);
    }
    EXPECT_EQ(Ax_SetSysinfoSettings(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Diagnostics, SysinfoSettingsStopAtTheFirstFailingWrite) {
    struct Case {
        PXCTX_TestOp op;
        const char *key;
        std::vector<std::string> sections;
        int status;
        std::vector<std::string> written;  // the keys that changed
    };
    // The rows follow the order of the writes: flag, sections, interval. An empty list is removed
    // and not written, so its failure gives AX_ERR_SYSTEM where the others give AX_ERR_WRITE.
    // Nothing is rolled back, so keys written before the failure keep their new values.
    const std::vector<Case> cases = {
        {PXCTX_OP_SET, kEnabledKey, {"wifi"}, AX_ERR_WRITE, {}},
        {PXCTX_OP_SET, kSectionsKey, {"wifi"}, AX_ERR_WRITE, {kEnabledKey}},
        {PXCTX_OP_UNSET, kSectionsKey, {}, AX_ERR_SYSTEM, {kEnabledKey}},
        {PXCTX_OP_SET, kIntervalKey, {"wifi"}, AX_ERR_WRITE, {kEnabledKey, kSectionsKey}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        put(kEnabledKey, "0");
        put(kSectionsKey, "old");
        put(kIntervalKey, "hourly");
        fail(c.op, c.key);
        const AxSysinfoSettings s = sysinfo(true, c.sections, AX_SYSINFO_INTERVAL_MONTHLY);
        EXPECT_EQ(Ax_SetSysinfoSettings(ctx, &s), c.status);
        PXCTX_TestClearFailures();
        auto changed = [&](const std::string &key) {
            return std::find(c.written.begin(), c.written.end(), key) != c.written.end();
        };
        EXPECT_EQ(get(kEnabledKey), changed(kEnabledKey) ? "1" : "0");
        EXPECT_EQ(get(kSectionsKey), changed(kSectionsKey) ? "wifi" : "old");
        // The interval is written last and no row gets past that write, so the old word remains in
        // each case.
        EXPECT_EQ(get(kIntervalKey), "hourly");
    }
}

TEST_F(Diagnostics, DataTypesAreJoinedByBlanks) {
    // The words are stored in the order given, and unlike the sysinfo settings this key posts no
    // event.
    const int both[] = {AX_DIAGNOSTICS_DATA_TYPE_CRASHINFO, AX_DIAGNOSTICS_DATA_TYPE_SYSINFO};
    ASSERT_EQ(Ax_SetDiagnosticsDataTypes(ctx, both, 2), AX_OK);
    EXPECT_EQ(get(kDataTypesKey), "crashinfo sysinfo");
    EXPECT_EQ(events(), Events{});
    // A null array is accepted as long as the count is 0; with a count of 1 it gives
    // AX_ERR_NULL_ARG below.
    ASSERT_EQ(Ax_SetDiagnosticsDataTypes(ctx, nullptr, 0), AX_OK);
    EXPECT_EQ(get(kDataTypesKey), "");

    put(kDataTypesKey, "sysinfo");
    // One unknown number refuses the whole list, so the valid entry before it isn't stored either.
    const int unknown[] = {AX_DIAGNOSTICS_DATA_TYPE_SYSINFO, 2};
    EXPECT_EQ(Ax_SetDiagnosticsDataTypes(ctx, unknown, 2), AX_ERR_INVALID);
    // The number 0 stands for "crashinfo", nine characters: seven of them and six blanks make 69,
    // which is refused, while six and five blanks make 59, which fits. Repeated entries are
    // accepted.
    const int seven[] = {0, 0, 0, 0, 0, 0, 0};  // 69 characters joined
    EXPECT_EQ(Ax_SetDiagnosticsDataTypes(ctx, seven, 7), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetDiagnosticsDataTypes(ctx, seven, -1), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetDiagnosticsDataTypes(ctx, nullptr, 1), AX_ERR_NULL_ARG);
    EXPECT_EQ(get(kDataTypesKey), "sysinfo");
    const int six[] = {0, 0, 0, 0, 0, 0};  // 59 characters
    EXPECT_EQ(Ax_SetDiagnosticsDataTypes(ctx, six, 6), AX_OK);

    fail(PXCTX_OP_SET, kDataTypesKey);
    EXPECT_EQ(Ax_SetDiagnosticsDataTypes(ctx, both, 2), AX_ERR_WRITE);
}

TEST_F(Diagnostics, DataTypesAreReadUpToTheRoomGiven) {
    put(kDataTypesKey, "crashinfo sysinfo");
    int types[4] = {7, 7, 7, 7};
    int32_t count = 1;
    ASSERT_EQ(Ax_GetDiagnosticsDataTypes(ctx, types, &count), AX_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(types[0], AX_DIAGNOSTICS_DATA_TYPE_CRASHINFO);
    // The list holds two types but there is room for one, so the second entry must keep its 7.
    EXPECT_EQ(types[1], 7);

    put(kDataTypesKey, "sysinfo coredump crashinfo");
    count = 4;
    ASSERT_EQ(Ax_GetDiagnosticsDataTypes(ctx, types, &count), AX_OK);
    // The unknown "coredump" keeps its place as -1, so the positions still match the stored list.
    EXPECT_EQ(std::vector<int>(types, types + count), (std::vector<int>{1, -1, 0}));

    fail(PXCTX_OP_GET, kDataTypesKey);
    count = 4;
    EXPECT_EQ(Ax_GetDiagnosticsDataTypes(ctx, types, &count), AX_ERR_READ);
    EXPECT_EQ(count, 4);
}

// ---- the uploader script

class Uploader : public Diagnostics {
protected:
    // The count is taken from the vector, so the two agree. Tests that need a mismatch, such as a
    // null list with a count of 1, call the API directly.
    int upload(const std::vector<const char *> &sections, char *buf, size_t size) {
        return Ax_UploadSysinfoData(ctx, sections.data(), static_cast<int>(sections.size()), buf, size);
    }
    int email(const std::vector<const char *> &addresses) {
        return Ax_SendSysinfoEmail(ctx, addresses.data(), static_cast<int>(addresses.size()));
    }
};

TEST_F(Uploader, UploadRunsTheScriptWithTheSectionsAndGivesItsFirstLine) {
    // The first line has leading blanks and ends in a carriage return and a line feed, and none of
    // these may reach the buffer. The sections go to the script as one argument joined by commas,
    // although the settings store them with blanks.
    fake_tool(kScript, "  Upload succeeded, id 5e0c7a1b\r\nsections: wifi wan\n", 0, "curl: (6) progress\n");
    char buf[64];
    ASSERT_EQ(upload({"wifi", "wan"}, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "Upload succeeded, id 5e0c7a1b");
    EXPECT_EQ(calls(kScript), (Calls{{"upload_sysinfo", "USER_REQUEST", "wifi,wan"}}));
}

TEST_F(Uploader, UploadReportsTheScriptsFailureWithItsLine) {
    struct Case {
        const char *why;
        std::string script;
        int status;
        const char *line;
    };
    // The first line is returned even when the script fails. The 300000 bytes after it are more
    // than a pipe usually holds, so the output has to be read on for the script to end normally. A
    // process left in the background can keep the pipe open, so waiting for end of file alone
    // could hold up the call.
    const std::vector<Case> cases = {
        {"failing", "echo 'Upload failed: 503'\nexit 1\n", AX_ERR_SYSTEM, "Upload failed: 503"},
        {"no final line feed", "printf 'id 42'\n", AX_OK, "id 42"},
        {"silent", "exit 0\n", AX_OK, ""},
        {"a long output after the line", "echo first\nyes 'section data' | head -c 300000\n", AX_OK, "first"},
        {"killed", "echo partial\nkill -9 $$\n", AX_ERR_SYSTEM, "partial"},
        {"leaving a child behind", "echo started\n" + background_sleep(), AX_OK, "started"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        fake_tool_script(kScript, c.script);
        // The old text shows whether the buffer is emptied when the script prints nothing.
        char buf[32] = "stale";
        EXPECT_EQ(upload({"wifi"}, buf, sizeof buf), c.status);
        EXPECT_STREQ(buf, c.line);
        EXPECT_TRUE(no_child_left());
    }
}

TEST_F(Uploader, UploadCutsTheLineToTheBuffer) {
    fake_tool(kScript, "0123456789abcdef\n");
    // Seven characters and the terminator fit, so the line ends at "0123456" and the call still
    // succeeds.
    char buf[8];
    ASSERT_EQ(upload({}, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "0123456");
    // With no sections the script still gets its third argument, as an empty string.
    EXPECT_EQ(calls(kScript), (Calls{{"upload_sysinfo", "USER_REQUEST", ""}}));
    EXPECT_EQ(upload({}, nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(upload({}, buf, 0), AX_ERR_NULL_ARG);
}

TEST_F(Uploader, UploadNeverRunsACutSectionList) {
    fake_tool(kScript, "ok\n");
    // The path takes 36 characters, the two fixed words 14 and 12, and the blanks 3, which makes
    // 65; with the name that is 1023. One more letter is refused, since a cut name would ask for
    // another section.
    const std::string name(958, 's');  // the command line's 1023 characters in all
    char buf[16];
    EXPECT_EQ(upload({name.c_str()}, buf, sizeof buf), AX_OK);
    const std::string longer(959, 's');
    EXPECT_EQ(upload({longer.c_str()}, buf, sizeof buf), AX_ERR_SYSTEM);
    EXPECT_EQ(upload({"wifi", nullptr}, buf, sizeof buf), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_UploadSysinfoData(ctx, nullptr, 1, buf, sizeof buf), AX_ERR_SYSTEM);
    // Only the first call may have started the script. The long name, the null entry and the null
    // list are turned down before that.
    EXPECT_EQ(calls(kScript).size(), 1u);
}

TEST_F(Uploader, UploadWithoutTheScriptFails) {
    char buf[16] = "stale";
    // No fake is installed here. The buffer is emptied even so, which means a caller finds no old
    // text after this failure.
    EXPECT_EQ(upload({"wifi"}, buf, sizeof buf), AX_ERR_SYSTEM);
    EXPECT_STREQ(buf, "");
}

TEST_F(Uploader, EmailResultFollowsTheScriptsExitStatus) {
    struct Case {
        const char *why;
        std::string script;
        int status;
        const char *log;  // the line logged (the logger keeps lines without their line feed), if any
    };
    // This text in the output means failure whatever the exit status is. In the chunk case 97
    // zeros come before it, so a read of 99 bytes ends after its first two letters, and a search
    // that looks at each chunk alone would miss it.
    const std::string mail_error = "ssmtp: Cannot open mail.example.com:587";
    // Exit status 4 has its own result, and other non-zero statuses or a signal give AX_ERR_SYSTEM
    // with a log line. The long outputs make sure that the script's output is read to its end,
    // with the mail error still found after 400000 bytes.
    const std::vector<Case> cases = {
        {"sent", "echo 'Sending system information to a@example.com'\n", AX_OK, nullptr},
        {"status 4", "echo 'No system information collected'\nexit 4\n", AX_ERR_SCRIPT_EXIT_4, nullptr},
        {"status 3", "exit 3\n", AX_ERR_SYSTEM, "[Ax_SendSysinfoEmail] Child exit status is 3."},
        {"status 200", "exit 200\n", AX_ERR_SYSTEM, "[Ax_SendSysinfoEmail] Child exit status is 200."},
        {"killed", "kill -9 $$\n", AX_ERR_SYSTEM, "[Ax_SendSysinfoEmail] Child didn't exit normally."},
        {"mail error, status 0", "echo '" + mail_error + "'\n", AX_ERR_SYSTEM, nullptr},
        {"mail error, status 4", "printf '%s' '" + mail_error + "'\nexit 4\n", AX_ERR_SYSTEM, nullptr},
        {"mail error across a 99-byte chunk", "printf '%097d' 0\necho '" + mail_error + "'\n", AX_ERR_SYSTEM,
         nullptr},
        {"mail error after a long output", "yes 'collecting section wifi' | head -c 400000\necho '" + mail_error +
         "'\n", AX_ERR_SYSTEM, nullptr},
        {"a long output", "yes 'collecting section wifi' | head -c 400000\n", AX_OK, nullptr},
        {"mail error, leaving a child behind", "echo '" + mail_error + "'\n" + background_sleep(), AX_ERR_SYSTEM,
         nullptr},
        {"leaving a child behind", background_sleep() + "exit 4\n", AX_ERR_SCRIPT_EXIT_4, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        fake_tool_script(kScript, c.script);
        // The log is emptied for each case, so the counts below refer to this run alone.
        clear_logs();
        EXPECT_EQ(email({"a@example.com"}), c.status);
        EXPECT_TRUE(no_child_left());
        if (c.log != nullptr) {
            ASSERT_EQ(logs().size(), 1u);
            EXPECT_EQ(logs()[0].text, c.log);
            EXPECT_EQ(logs()[0].component, 6);
            EXPECT_EQ(logs()[0].subcomponent, 37);
        } else {
            // Mail errors and exit status 4 are reported by the return value only, so a line here
            // would be a change in behaviour.
            EXPECT_EQ(logs().size(), 0u);
        }
    }
}

TEST_F(Uploader, EmailJoinsTheAddressesWithinItsBuffer) {
    fake_tool(kScript, "");
    ASSERT_EQ(email({"a@example.com", "b@example.org"}), AX_OK);
    // Two addresses of 2047 characters and the comma make 4095, the longest list accepted here.
    // The third name below is one character longer, and that list must be refused and logged, not
    // cut, since a cut address could belong to someone else.
    const std::string first(2047, 'a');
    const std::string second(2047, 'b');  // 4095 characters with the comma
    ASSERT_EQ(email({first.c_str(), second.c_str()}), AX_OK);
    EXPECT_EQ(calls(kScript), (Calls{{"email_sysinfo", "a@example.com,b@example.org"},
                                     {"email_sysinfo", first + "," + second}}));

    const std::string third(2048, 'b');
    clear_logs();
    EXPECT_EQ(email({first.c_str(), third.c_str()}), AX_ERR_SYSTEM);
    EXPECT_EQ(logs().size(), 1u);
    EXPECT_TRUE(logged("[Ax_SendSysinfoEmail] Address specified is bigger than the buffer."));
    EXPECT_EQ(email({"a@example.com", nullptr}), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_SendSysinfoEmail(ctx, nullptr, 1), AX_ERR_SYSTEM);
    // A negative count is refused as well, and is not taken for an empty list.
    EXPECT_EQ(Ax_SendSysinfoEmail(ctx, nullptr, -1), AX_ERR_SYSTEM);
    // Only the two accepted lists reached the script.
    EXPECT_EQ(calls(kScript).size(), 2u);
}

TEST_F(Uploader, EmailWithoutTheScriptSaysSo) {
    EXPECT_EQ(email({"a@example.com"}), AX_ERR_SYSTEM);
    // The expected line ends with the system's text for a missing file, so the errno of the failed
    // execv has to be kept until the message is made.
    EXPECT_TRUE(logged("[Ax_SendSysinfoEmail] execv returned an error No such file or directory..."));
}

}  // namespace
