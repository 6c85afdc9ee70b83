/*
 * Checks the firmware settings, the update status and the flashing of an image against a fake
 * store, fake events and fake tools. The plain getters and setters run through one table that a
 * shared checker walks, and readers with special rules have tests of their own. The flashing tests
 * share a fixture that supplies an image and the tools the upgrade calls. They follow one path:
 * check the image, take the lock, run the model check, flash, switch the boot partition and leave
 * a marker. Failures are injected along that path to show what is skipped and that a present image
 * is removed.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"
#include "system/maintenance.hpp"

namespace fs = std::filesystem;

namespace {

using Calls = std::vector<std::vector<std::string>>;
using Firmware = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::reads;
using axtest::writes;

// One row per setting: a label, the stored key, the setter call, the raw stored value, a list of
// keys, the getter and the text it should yield. An empty setter marks a row that is only read.
const std::vector<Accessor> &settings() {
    // The raw value and the value read back differ where a getter maps them. Policies 0, 1 and 2
    // are stored as "1", "2" and "0", and a stored "7" reads as -1. The flag setters store the
    // number unchanged, so 3 is kept as "3" but reads as 1, and -1 reads as 0.
    static const std::vector<Accessor> rows = {
        {"ServerURI", "fwup_server_uri", writes(Ax_SetFirmwareUpdateServerURI, "https://fw.example/"),
         "https://fw.example/", {}, reads(Ax_GetFirmwareUpdateServerURI), "https://fw.example/"},
        {"UserServerURI", "usr_update_serv", writes(Ax_SetUserUpdateServerURI, "https://mine.example/"),
         "https://mine.example/", {}, reads(Ax_GetUserUpdateServerURI), "https://mine.example/"},
        {"WarrantyDate", "warranty_date", writes(Ax_SetWarrantyDate, "2027-01-31"), "2027-01-31", {},
         reads(Ax_GetWarrantyDate), "2027-01-31"},
        {"AlternateServerURL", "fwup_altserver_uri", writes(Ax_SetFirmwareUpdateAlternateServerURL, "https://alt/"),
         "https://alt/", {}, reads(Ax_GetFirmwareUpdateAlternateServerURL), "https://alt/"},
        {"NewVersion", "fwup_newfirmware_version", {}, "2.1.7", {}, reads(Ax_GetNewFirmwareVersion), "2.1.7"},
        {"NewDetails", "fwup_newfirmware_details", {}, "fixes", {}, reads(Ax_GetNewFirmwareDetails), "fixes"},
        {"StatusDetails", "fwup_newfirmware_status_details", {}, "ready", {},
         reads(Ax_GetFirmwareUpdateStatusDetails), "ready"},
        {"FirmwareDate", "fwup_firmware_date", {}, "1700000000", {}, reads(Ax_GetFirmwareDate), "1700000000"},
        {"NewFirmwareDate", "fwup_newfirmware_date", {}, "1710000000", {}, reads(Ax_GetNewFirmwareDate), "1710000000"},
        {"LastCheckTime", "fwup_lastsuccess_checktime", {}, "1720000000", {},
         reads(Ax_GetFirmwareAutoUpdateLastCheckTime), "1720000000"},
        {"CheckLimit", "fwup_checklimit", writes(Ax_SetFirmwareAutoUpdateCheckLimit, 5), "5", {},
         reads(Ax_GetFirmwareAutoUpdateCheckLimit), "5"},
        {"CheckInterval", "fwup_periodic_checktime", writes(Ax_SetFirmwareAutoUpdateCheckInterval, -3600), "-3600", {},
         reads(Ax_GetFirmwareAutoUpdateCheckInterval), "-3600"},
        {"Policy 2", "fwup_autoupdate_flags", writes(Ax_SetFirmwareAutoUpdatePolicy, 2), "0", {"fwup_autoupdate_flags"},
         reads(Ax_GetFirmwareAutoUpdatePolicy), "2"},
        {"Policy 0", "fwup_autoupdate_flags", writes(Ax_SetFirmwareAutoUpdatePolicy, 0), "1", {"fwup_autoupdate_flags"},
         reads(Ax_GetFirmwareAutoUpdatePolicy), "0"},
        {"Policy 1", "fwup_autoupdate_flags", writes(Ax_SetFirmwareAutoUpdatePolicy, 1), "2", {"fwup_autoupdate_flags"},
         reads(Ax_GetFirmwareAutoUpdatePolicy), "1"},
        {"Policy unknown", "fwup_autoupdate_flags", {}, "7", {}, reads(Ax_GetFirmwareAutoUpdatePolicy), "-1"},
        {"UserDB", "usr_db_supported", writes(Ax_SetUserDBSupportEnabled, 1), "1", {},
         reads(Ax_GetUserDBSupportEnabled), "1"},
        {"UpgradeAvailable", "upgrade_available", writes(Ax_SetUpgradeAvailableEnabled, 1), "1", {},
         reads(Ax_GetUpgradeAvailableEnabled), "1"},
        {"PasswordSelect", "pwd_usr_selectable", writes(Ax_SetPasswordSelectEnabled, 3), "3", {},
         reads(Ax_GetPasswordSelectEnabled), "1"},
        {"PasswordRequired", "pwd_required", writes(Ax_SetPasswordRequiredEnabled, 0), "0", {},
         reads(Ax_GetPasswordRequiredEnabled), "0"},
        {"SharedPassword", "shared_pwd", writes(Ax_SetSharedPasswordEnabled, -1), "-1", {},
         reads(Ax_GetSharedPasswordEnabled), "0"},
    };
    return rows;
}

TEST_F(Firmware, SettingsAreStoredReadBackAndPostOnlyOnChange) {
    check_global(settings(), "something else");
}

// Text that is no number, and an empty value, read as false without an error.
TEST_F(Firmware, FlagsAreTrueOnlyAboveZero) {
    for (const auto &[stored, expected] : std::vector<std::pair<const char *, bool>>{
             {"1", true}, {"2", true}, {"0", false}, {"-1", false}, {"", false}, {"yes", false}}) {
        SCOPED_TRACE(stored);
        put("shared_pwd", stored);
        // Starting from the opposite value makes the test fail if the getter leaves its output
        // alone.
        bool enabled = !expected;
        EXPECT_EQ(Ax_GetSharedPasswordEnabled(ctx, &enabled), AX_OK);
        EXPECT_EQ(enabled, expected);
    }
    EXPECT_EQ(Ax_GetUserDBSupportEnabled(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Firmware, EmptyAlternateURLRemovesTheSettingQuietly) {
    put("fwup_altserver_uri", "https://alt/");
    // Drops whatever the preparation posted, so that the check for no events covers the setter
    // alone.
    clear_events();
    EXPECT_EQ(Ax_SetFirmwareUpdateAlternateServerURL(ctx, ""), AX_OK);
    EXPECT_FALSE(has("fwup_altserver_uri"));
    EXPECT_TRUE(events().empty());
    // Null is an error, unlike the empty string, which is a request to remove the setting.
    EXPECT_EQ(Ax_SetFirmwareUpdateAlternateServerURL(ctx, nullptr), AX_ERR_NULL_ARG);
}

// 3 and -1 lie just outside the accepted range of 0 to 2. The stored "1" must survive both calls.
TEST_F(Firmware, PolicyOutsideTheTableWritesNothing) {
    put("fwup_autoupdate_flags", "1");
    clear_events();
    EXPECT_EQ(Ax_SetFirmwareAutoUpdatePolicy(ctx, 3), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetFirmwareAutoUpdatePolicy(ctx, -1), AX_ERR_INVALID);
    EXPECT_EQ(get("fwup_autoupdate_flags"), "1");
    EXPECT_TRUE(events().empty());
}

TEST_F(Firmware, StatusEventsMapThroughTheirTables) {
    struct Case {
        const char *event;
        const char *value;
        // The status and the cleanup reader share this signature, so one loop can drive both
        // tables.
        int (*read)(PXCTX *, int *);
        int expected;
    };
    // The numbers are not shifted evenly: states 1, 3, 4, 5 and 0 become 0, 1, 2, 3 and 4. State 2
    // and an empty cleanup status have no entry and give -1, still with AX_OK.
    const Case cases[] = {
        {"fwup_state", "1", Ax_GetFirmwareUpdateStatus, 0},   {"fwup_state", "3", Ax_GetFirmwareUpdateStatus, 1},
        {"fwup_state", "4", Ax_GetFirmwareUpdateStatus, 2},   {"fwup_state", "5", Ax_GetFirmwareUpdateStatus, 3},
        {"fwup_state", "0", Ax_GetFirmwareUpdateStatus, 4},   {"fwup_state", "2", Ax_GetFirmwareUpdateStatus, -1},
        {"fwup_cleanup_status", "cleaning", Ax_GetFirmwareUpdateCleanupStatus, 0},
        {"fwup_cleanup_status", "done", Ax_GetFirmwareUpdateCleanupStatus, 1},
        {"fwup_cleanup_status", "", Ax_GetFirmwareUpdateCleanupStatus, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.event) + "=" + c.value);
        put_event(c.event, c.value);
        // 99 is no result of either table, so an output that was not written stands out.
        int state = 99;
        EXPECT_EQ(c.read(ctx, &state), AX_OK);
        EXPECT_EQ(state, c.expected);
    }
    int state = 99;
    // The two readers report the same kind of failure with different codes.
    fail(PXCTX_OP_GET_EVENT, "fwup_state");
    EXPECT_EQ(Ax_GetFirmwareUpdateStatus(ctx, &state), AX_ERR_EVENT_READ);
    fail(PXCTX_OP_GET_EVENT, "fwup_cleanup_status");
    EXPECT_EQ(Ax_GetFirmwareUpdateCleanupStatus(ctx, &state), AX_ERR_READ);  // every failure reads as 2
    // Neither failed read may touch the output.
    EXPECT_EQ(state, 99);
}

// This reader differs from the status readers: on failure it overwrites its output with 0, so the
// 42 read before does not linger.
TEST_F(Firmware, ProgressIsZeroWhenItCannotBeRead) {
    put_event("fwup_progress", "42");
    int32_t progress = -1;
    EXPECT_EQ(Ax_GetFirmwareUpdateProgress(ctx, &progress), AX_OK);
    EXPECT_EQ(progress, 42);
    fail(PXCTX_OP_GET_EVENT, "fwup_progress");
    EXPECT_EQ(Ax_GetFirmwareUpdateProgress(ctx, &progress), AX_ERR_EVENT_READ);
    EXPECT_EQ(progress, 0);
}

TEST_F(Firmware, UpdateNowPostsTheModeAndRejectsOthers) {
    EXPECT_EQ(Ax_UpdateFirmwareNow(ctx, 1), AX_OK);
    EXPECT_EQ(Ax_UpdateFirmwareNow(ctx, 2), AX_OK);
    EXPECT_EQ(events(), (Events{"update_firmware_now\t1", "update_firmware_now\t2"}));
    clear_events();
    // 0 and 3 are the neighbours of the two accepted modes; a refused mode must post nothing.
    for (int mode : {0, 3, -1}) EXPECT_EQ(Ax_UpdateFirmwareNow(ctx, mode), AX_ERR_INVALID) << mode;
    EXPECT_TRUE(events().empty());
    fail(PXCTX_OP_SET_EVENT, "update_firmware_now");
    EXPECT_EQ(Ax_UpdateFirmwareNow(ctx, 1), AX_ERR_EVENT);
}

TEST_F(Firmware, CleanupRunsInTheBackground) {
    // Set up before the cleanup starts, because the test has to wait for a process that the call
    // itself leaves in the background.
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    fake_tool("/usr/bin/fwup_cleanup");
    EXPECT_EQ(Ax_StartFirmwareUpdateCleanup(), AX_OK);
    // The start call may return before the tool has run, so its recorded call is read only after
    // this wait.
    ASSERT_TRUE(adopter.reap());
    // The inner braces stand for one call without arguments; Calls{} would mean that the tool did
    // not run.
    EXPECT_EQ(calls("/usr/bin/fwup_cleanup"), Calls{{}});
    fs::remove(path("/usr/bin/fwup_cleanup"));
    // A missing program is still reported to the caller, although the cleanup runs in the
    // background.
    EXPECT_EQ(Ax_StartFirmwareUpdateCleanup(), AX_ERR_SYSTEM);
}

TEST_F(Firmware, ModelCheckPassesThePathAsOneArgument) {
    // A shell would split this name at the semicolon and the spaces. The recorded call has to show
    // it as a single argument.
    const std::string image = "/tmp/fw; rm -rf x.img";
    fake_tool("/usr/sbin/fwcc");
    EXPECT_EQ(Ax_CheckFirmwareModel(image.c_str()), AX_OK);
    EXPECT_EQ(calls("/usr/sbin/fwcc"), (Calls{{"verify_kaltrix", path(image)}}));
    // The verdict is the exit status of the checker: 0 accepts the image and 1 refuses it.
    fake_tool("/usr/sbin/fwcc", "", 1);
    EXPECT_EQ(Ax_CheckFirmwareModel(image.c_str()), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_CheckFirmwareModel(nullptr), AX_ERR_SYSTEM);
    fs::remove(path("/usr/sbin/fwcc"));
    EXPECT_EQ(Ax_CheckFirmwareModel(image.c_str()), AX_ERR_SYSTEM);
}

// The checker leaves a process running in both halves. Its own exit status must still decide the
// result, success first and failure second.
TEST_F(Firmware, ModelCheckWaitsForTheCheckerOnly) {
    fake_tool_script("/usr/sbin/fwcc", background_sleep());
    EXPECT_EQ(Ax_CheckFirmwareModel("/tmp/fw.img"), AX_OK);
    fake_tool_script("/usr/sbin/fwcc", background_sleep() + "exit 1\n");
    EXPECT_EQ(Ax_CheckFirmwareModel("/tmp/fw.img"), AX_ERR_SYSTEM);
}

// ---- flashing ----

constexpr const char *kImage = "/tmp/fw.img";
// Its folder is created in SetUp, so a flash finds the place for the marker ready.
constexpr const char *kMarker = "/tmp/var/config/updated";

// Fixture for the flashing tests. It starts them with an image, a passing model check, working
// tools and partition 2 reported as the current one; a test then breaks the one piece it is about.
class Flash : public axtest::Env {
protected:
    // The override replaces the base method, so the base has to be called explicitly, and before
    // the steps that build on it.
    void SetUp() override {
        Env::SetUp();
        lay_out("boot_part=2\n");
        fs::create_directories(path("/tmp/var/config"));
    }
    // Fresh fake tools and image; printenv null: fw_printenv fails, naming no variable.
    void lay_out(const char *printenv) {
        // Drops the recorded calls, so that a test looping over cases sees only those of the
        // current round.
        fs::remove_all(root + "/calls");
        if (printenv)
            fake_tool("fw_printenv", printenv);
        else
            fake_tool("fw_printenv", "", 1, "## Error: \"boot_part\" not defined\n");
        fake_tool("fw_setenv");
        fake_tool("update", "flashing...\n");
        fake_tool("/usr/sbin/fwcc");
        write_file(kImage, "image");
    }
    // Nothing was flashed or switched.
    void expect_untouched_boot() {
        // An empty list of calls means that the tool was not started at all.
        EXPECT_TRUE(calls("update").empty());
        EXPECT_TRUE(calls("fw_setenv").empty());
        EXPECT_FALSE(exists(kMarker));
    }
};

TEST_F(Flash, GoodFlashSwitchesToTheOtherPartition) {
    struct Case {
        int partition;
        const char *printenv;  // null: fw_printenv fails, naming no variable
        bool asks_printenv;
        const char *new_part;
    };
    // A partition of 1 or 2 is taken as the current one and fw_printenv is not asked; 0 and 7 make
    // the upgrade ask. The target is the other partition, so 2 gives "1" and 1 gives "2". A failed
    // or empty answer also leads to "1".
    const Case cases[] = {
        {0, "boot_part=2\n", true, "1"}, {0, "boot_part=1\n", true, "2"}, {1, "boot_part=1\n", false, "2"},
        {2, "boot_part=2\n", false, "1"}, {7, "boot_part=1\n", true, "2"}, {0, nullptr, true, "1"},
        {0, "boot_part=\n", true, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.partition) + " " + (c.printenv ? c.printenv : "(fails)"));
        // A flash removes its image, so each case needs a new one along with clean call records.
        lay_out(c.printenv);
        // Without this the marker of the previous case would satisfy the check below.
        fs::remove(path(kMarker));
        clear_logs();

        EXPECT_EQ(Ax_FirmwareUpgradeQCA(c.partition, kImage), AX_OK);
        EXPECT_EQ(calls("fw_printenv"), c.asks_printenv ? Calls{{"boot_part"}} : Calls{});
        EXPECT_EQ(calls("update"), Calls{{path(kImage)}});
        // The order counts: boot_part_ready is written before boot_part.
        EXPECT_EQ(calls("fw_setenv"), (Calls{{"boot_part_ready", "3"}, {"boot_part", c.new_part}}));
        EXPECT_TRUE(fs::is_regular_file(path(kMarker)));
        EXPECT_FALSE(exists(kImage));
        ASSERT_FALSE(logs().empty());
        EXPECT_EQ(logs().back().text, "upgrade firmware using: update " + path(kImage));
        EXPECT_EQ(logs().back().subcomponent, 37);
    }
}

// The flash lock is held only while the tools run themselves: what they leave running holds neither the
// call nor the lock, so a second flash goes ahead at once.
TEST_F(Flash, WhatTheToolsLeaveRunningHoldsNeitherTheCallNorTheLock) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // fw_printenv has to print its answer before it leaves the sleeper behind, because the
        // upgrade reads the current partition from it.
        for (const char *tool : {"fw_printenv", "fw_setenv", "update", "/usr/sbin/fwcc"})
            fake_tool_script(tool, std::string(tool) == "fw_printenv" ? "echo boot_part=2\n" + background_sleep()
                                                                       : background_sleep());
        write_file(kImage, "image");
        EXPECT_EQ(Ax_FirmwareUpgradeQCA(0, kImage), AX_OK);
        // Only the last call is compared, so records of the first round do not matter in the
        // second.
        EXPECT_EQ(calls("fw_setenv").back(), (std::vector<std::string>{"boot_part", "1"}));
        EXPECT_FALSE(exists(kImage));
    }
}

// The check comes before the flash: a refused image is deleted, and neither the update tool nor
// the boot environment is touched.
TEST_F(Flash, FailedModelCheckRemovesTheImageAndFlashesNothing) {
    fake_tool("/usr/sbin/fwcc", "", 1);
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_ERR_SYSTEM);
    EXPECT_FALSE(exists(kImage));
    expect_untouched_boot();
}

// The lock is of the fcntl kind, which belongs to a process. A second lock taken in the test
// process itself would not conflict, so a child has to hold it.
TEST_F(Flash, LockHeldByAnotherProcessFailsAtOnce) {
    // Through ready the child says that it has the lock; through release the parent lets it go.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Built before the fork, so that the child needs little more than system calls.
    const std::string lock_file = path("/tmp/.fw_upgrade_lock");
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(lock_file.c_str(), O_WRONLY | O_CREAT, 0644);
        // The braces zero the start and the length, and a length of 0 means up to the end of the
        // file, so the lock covers all of it.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        // The outcome travels to the parent as one byte, since a failed assertion in the child
        // would not reach the test's own result.
        const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
        char go;
        // The read keeps the child alive, and with it the lock, until the parent writes. _exit
        // then ends it without running the test program's cleanup a second time.
        if (::write(ready[1], &held, 1) != 1 || ::read(release[0], &go, 1) < 0) ::_exit(1);
        ::_exit(0);
    }
    char held = 0;
    // Blocks until the child has reported, so the upgrade cannot run before the lock is taken.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_ERR_SYSTEM);
    // The image is removed even though this call never got the lock.
    EXPECT_FALSE(exists(kImage));
    expect_untouched_boot();

    ASSERT_EQ(::write(release[1], "x", 1), 1);
    // The lock goes away when its process ends, so waiting for the child makes sure that it is
    // free for the next call.
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    write_file(kImage, "image");
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_OK);  // free again
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_ERR_SYSTEM);  // consumed by the first
    write_file(kImage, "image");
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_OK);  // and released by it
}

TEST_F(Flash, FailedFlashOrSwitchRemovesTheImageAndReportsIt) {
    fake_tool("update", "", 1);
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_ERR_SYSTEM);
    EXPECT_FALSE(exists(kImage));
    // A failed flash stops there: the boot partition stays as it was and no marker appears.
    EXPECT_TRUE(calls("fw_setenv").empty());
    EXPECT_FALSE(exists(kMarker));

    // After a good flash every step is still taken; a failed boot environment write only makes it 12.
    fake_tool("update");
    for (const char *failing : {"boot_part_ready", "boot_part"}) {
        SCOPED_TRACE(failing);
        // The exact list of calls is compared below, so the records of the previous round must go.
        fs::remove_all(root + "/calls/fw_setenv");
        // The script fails only when its first argument equals the chosen name. The comparison is
        // exact, so boot_part does not also hit boot_part_ready.
        fake_tool_script("fw_setenv", std::string("[ \"$1\" = ") + failing + " ] && exit 1; exit 0\n");
        fs::remove(path(kMarker));
        write_file(kImage, "image");
        EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_ERR_SYSTEM);
        // The second write is still made when the first one failed.
        EXPECT_EQ(calls("fw_setenv"), (Calls{{"boot_part_ready", "3"}, {"boot_part", "2"}}));
        EXPECT_TRUE(exists(kMarker));
        EXPECT_FALSE(exists(kImage));
    }
}

// With no image there is nothing to check, so the model check does not run. The absent lock file
// shows that the image is looked for before the lock is taken.
TEST_F(Flash, MissingImageRunsNothingAndRemovesNothing) {
    fs::remove(path(kImage));
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, nullptr), AX_ERR_SYSTEM);
    EXPECT_TRUE(calls("/usr/sbin/fwcc").empty());
    expect_untouched_boot();
    EXPECT_FALSE(exists("/tmp/.fw_upgrade_lock"));
}

TEST_F(Flash, PlantedLinksAtTheFixedNamesRedirectNothing) {
    write_file("/outside/victim", "untouched");
    // The marker's name now leads to a file outside. Writing through the link would change the
    // victim.
    fs::create_symlink(path("/outside/victim"), path(kMarker));
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_OK);
    EXPECT_EQ(read_file("/outside/victim"), "untouched");
    // symlink_status looks at the name itself. A plain status would follow the link and accept the
    // victim as a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path(kMarker))));

    fs::remove(path("/tmp/.fw_upgrade_lock"));
    // The target does not exist, so opening the lock file through this link would create it. The
    // upgrade has to fail instead, and it still removes the image.
    fs::create_symlink(path("/outside/ghost"), path("/tmp/.fw_upgrade_lock"));
    write_file(kImage, "image");
    EXPECT_EQ(Ax_FirmwareUpgradeQCA(1, kImage), AX_ERR_SYSTEM);
    EXPECT_FALSE(exists("/outside/ghost"));
    EXPECT_FALSE(exists(kImage));
}

}  // namespace
