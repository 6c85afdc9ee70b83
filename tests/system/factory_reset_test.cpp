/*
 * Runs the factory reset and the mesh reset against a sandboxed root folder and checks what they
 * leave behind. A reset test lays out files below /var/config, may add a keep list and a list of
 * settings to save, calls the reset, and then compares the remaining tree, the saved settings
 * file, the log lines and the posted events. The settings file is written into the same folder
 * that gets cleaned, so the tests that expect it to survive name it in the keep list. The mesh
 * tests put scripted tools in place of the real ones and read back the recorded calls.
 */
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/fixture.hpp"
#include "system/maintenance.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char *kKeepList = "/var/config/files-to-keep.conf";
constexpr const char *kPstcfg = "/var/config/pstcfg";
constexpr const char *kPersistenceList = "/etc/persistence_settings";

class FactoryReset : public axtest::Env {
protected:
    // Every entry left below /var/config, as router paths.
    std::set<std::string> config_tree() const {
        // A set makes the comparison independent of the order in which the folder is walked, which
        // the standard library leaves unspecified.
        std::set<std::string> left;
        const std::string top = path("/var/config");
        // The iterator throws on a missing folder. A deleted /var/config therefore gives the same
        // empty set as an empty one, and a test that must tell them apart asks exists() instead.
        if (!fs::exists(top)) return left;
        // With its default options the iterator lists a link to a folder but does not enter it, so
        // such a link shows up as one entry. Cutting off the sysroot turns sysroot +
        // "/var/config/sub/a" back into "/var/config/sub/a".
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(top))
            left.insert(entry.path().string().substr(sysroot.size()));
        return left;
    }
    // Counts lines whose whole text matches and whose subcomponent is 16; the same text logged
    // under another subcomponent does not count.
    int count_logged(const std::string &line) const {
        return static_cast<int>(std::count_if(logs().begin(), logs().end(), [&](const axtest::LogLine &l) {
            return l.text == line && l.subcomponent == 16;
        }));
    }
    // Puts three entries at the top level (wifi.conf, sub and certs), with a file and a nested
    // folder in both folders. The exact trees and the log count expected below depend on this
    // layout.
    void lay_out_config() {
        write_file("/var/config/wifi.conf", "x");
        write_file("/var/config/sub/a", "x");
        write_file("/var/config/sub/deeper/b", "x");
        write_file("/var/config/certs/ca.pem", "x");
        write_file("/var/config/certs/inner/key", "x");
    }
};

TEST_F(FactoryReset, KeepListOfTheSavedSettingsAndItselfLeavesExactlyThose) {
    lay_out_config();
    // The list holds only names; the value comes from the stored setting.
    write_file(kPersistenceList, "lan_ipaddr\n");
    put("lan_ipaddr", "192.168.1.1");
    write_file(kKeepList, "/var/config/pstcfg\n/var/config/files-to-keep.conf\n");

    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_EQ(config_tree(), (std::set<std::string>{kKeepList, kPstcfg}));
    EXPECT_EQ(read_file(kPstcfg), "$lan_ipaddr=192.168.1.1\n");
    // One event is expected, recorded as its name, a tab and its value.
    EXPECT_EQ(events(), std::vector<std::string>{"system_stop_no_syscfg_commit\t1"});
}

TEST_F(FactoryReset, KeptFolderKeepsEverythingInIt) {
    lay_out_config();
    // Leading spaces, a tab and a space separate the names, and the last one has no line end, so
    // the list is split at any of these.
    write_file(kKeepList, "  /var/config/certs\t/var/config/files-to-keep.conf /var/config/sub/deeper/b");
    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    // sub and sub/deeper stay because they lead to the kept file b, while sub/a and wifi.conf are
    // gone.
    EXPECT_EQ(config_tree(), (std::set<std::string>{kKeepList, "/var/config/certs", "/var/config/certs/ca.pem",
                                                    "/var/config/certs/inner", "/var/config/certs/inner/key",
                                                    "/var/config/sub", "/var/config/sub/deeper",
                                                    "/var/config/sub/deeper/b"}));
}

TEST_F(FactoryReset, WithoutAKeepListNothingIsDeleted) {
    lay_out_config();
    // The link is a fourth entry at the top level. The three log lines expected below belong to
    // wifi.conf, sub and certs.
    fs::create_symlink(path("/var/config/wifi.conf"), path("/var/config/link"));
    const std::set<std::string> before = config_tree();
    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_EQ(config_tree(), before);
    // Once per regular file and folder met: kept folders are not entered, links are not counted.
    EXPECT_EQ(count_logged("no file list to keep (/var/config/files-to-keep.conf) found"), 3);
    EXPECT_EQ(events(), std::vector<std::string>{"system_stop_no_syscfg_commit\t1"});
}

// With forty files the folder is likely to list some of them after the keep list. If the list were
// looked up again once it had been deleted, those files would survive, because a missing list
// keeps everything.
TEST_F(FactoryReset, KeepListIsReadBeforeAnythingIsDeleted) {
    // The list does not keep itself: whenever the folder lists it, everything else not named must go too.
    for (int n = 0; n < 40; ++n) write_file("/var/config/file" + std::to_string(n), "x");
    // An existing but empty list still produces a settings file, which is why pstcfg is expected
    // in the tree.
    write_file(kPersistenceList, "");
    write_file(kKeepList, "/var/config/pstcfg");
    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_EQ(config_tree(), std::set<std::string>{kPstcfg});
}

// An empty list is the opposite of a missing one: it names nothing to keep, so even the folder
// itself goes.
TEST_F(FactoryReset, AnEmptyKeepListClearsTheFolderAway) {
    lay_out_config();
    write_file(kKeepList, "");
    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_FALSE(exists("/var/config"));
}

TEST_F(FactoryReset, LinksInsideTheFolderAreNeverFollowed) {
    write_file("/outside/dir/precious", "x");
    write_file("/outside/file", "x");
    write_file("/var/config/wifi.conf", "x");
    fs::create_symlink(path("/outside/dir"), path("/var/config/dirlink"));
    fs::create_symlink(path("/outside/file"), path("/var/config/filelink"));
    // The list must exist, or nothing would be deleted and the outside files would survive for the
    // wrong reason. It matches no entry, so wifi.conf and the list itself go while both links
    // stay.
    write_file(kKeepList, "/var/config/nothing-here");
    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_TRUE(exists("/outside/dir/precious"));
    EXPECT_TRUE(exists("/outside/file"));
    EXPECT_EQ(config_tree(), (std::set<std::string>{"/var/config/dirlink", "/var/config/filelink"}));
}

TEST_F(FactoryReset, PersistenceFileHoldsOneLinePerSetKey) {
    // 127 characters is the longest value that is saved; too_long has 128 and is refused.
    const std::string longest(127, 'v');
    put("lan_ipaddr", "192.168.1.1");
    put("wan_proto", "dhcp");
    put("ns::inner", "in a namespace");
    put("longest", longest);
    put("too_long", std::string(128, 'w'));
    // Written as it is, this value would end its line and add a second "$key=value" line to the
    // file.
    put("forged", "x\n$http_admin_password=known");
    // The sum is "$", the key, "=", a value of 127 and the line end: 1 + 125 + 1 + 127 + 1 = 255
    // fits, and a key of 127 makes 257.
    const std::string fits(125, 'f'), overlong(127, 'o');  // "$key=value\n" of 255 and of 257 characters
    put(fits, longest);
    put(overlong, longest);
    // Neither not_set nor the name of 128 characters has a stored value, so they add no line.
    write_file(kPersistenceList, "  lan_ipaddr\n\twan_proto not_set   ns::inner\nforged too_long longest " +
                                     std::string(128, 'k') + " " + fits + " " + overlong);
    write_file(kKeepList, "/var/config/pstcfg");

    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_EQ(read_file(kPstcfg), "$lan_ipaddr=192.168.1.1\n$wan_proto=dhcp\n$ns::inner=in a namespace\n$longest=" +
                                      longest + "\n$" + fits + "=" + longest + "\n");
    // Masking with all bits and comparing for equality demands exactly read and write for the
    // owner; an extra group or other bit fails the test.
    EXPECT_EQ(fs::status(path(kPstcfg)).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Saving is the first thing logged, ahead of any deletion.
    EXPECT_EQ(logs().front().text, "save persistence settings");
    EXPECT_EQ(count_logged("persistence setting forged holds a line break, not saved"), 1);
    EXPECT_EQ(count_logged("persistence setting too_long is longer than 127 characters, not saved"), 1);
    EXPECT_EQ(count_logged("persistence setting " + overlong + " does not fit a line of 255 characters, not saved"), 1);
    // The refusal names the key only, so the refused value stays out of the log.
    EXPECT_FALSE(logged("known"));
}

TEST_F(FactoryReset, MissingListOrUnwritableFileOnlyLosesTheSavedSettings) {
    write_file(kKeepList, "/var/config/files-to-keep.conf");
    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_EQ(count_logged("no persistence settings file (/etc/persistence_settings) found"), 1);
    EXPECT_FALSE(exists(kPstcfg));

    // Without its folder the settings file cannot be created. The reset logs that, still returns
    // AX_OK and still posts its event.
    fs::remove_all(path("/var/config"));
    write_file(kPersistenceList, "lan_ipaddr");
    put("lan_ipaddr", "192.168.1.1");
    clear_events();
    EXPECT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_EQ(count_logged("failed: creat persistence config file (/var/config/pstcfg)"), 1);
    EXPECT_EQ(events(), std::vector<std::string>{"system_stop_no_syscfg_commit\t1"});
}

// A null context is refused before the folder is touched, so the tree must be the same afterwards.
TEST_F(FactoryReset, NullContextChangesNothing) {
    lay_out_config();
    const std::set<std::string> before = config_tree();
    EXPECT_EQ(Ax_RestoreFactoryDefaults(nullptr), AX_ERR_SYSTEM);
    EXPECT_EQ(config_tree(), before);
    EXPECT_EQ(Ax_NodesRestoreFactoryDefaults(nullptr), AX_ERR_SYSTEM);
}

TEST_F(FactoryReset, MeshResetRunsBothToolsInOrderWhateverTheyAnswer) {
    // Both scripts append their name to this one file, which shows their order; the calls are
    // recorded per tool and could not.
    const std::string order = root + "/order";
    fake_tool_script("reset_slave_nodes", "echo reset_slave_nodes >> '" + order + "'; exit 3");
    fake_tool_script("pxcmd", "echo pxcmd >> '" + order + "'; exit 1");
    EXPECT_EQ(Ax_NodesRestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_EQ(calls("reset_slave_nodes"), std::vector<std::vector<std::string>>{{"-a"}});
    EXPECT_EQ(calls("pxcmd"), std::vector<std::vector<std::string>>{{"factory_reset"}});
    EXPECT_EQ(axtest::slurp(order), "reset_slave_nodes\npxcmd\n");

    // Missing tools do not change the result either.
    fs::remove(bin + "/pxcmd");
    fs::remove(bin + "/reset_slave_nodes");
    EXPECT_EQ(Ax_NodesRestoreFactoryDefaults(ctx), AX_OK);
}

// Both scripts leave a process running behind them. The reset may wait for the tools themselves,
// but not for these leftovers.
TEST_F(FactoryReset, MeshResetDoesNotWaitForWhatTheToolsLeaveRunning) {
    fake_tool_script("reset_slave_nodes", "echo resetting\n" + background_sleep() + "exit 2\n");
    fake_tool_script("pxcmd", background_sleep());
    EXPECT_EQ(Ax_NodesRestoreFactoryDefaults(ctx), AX_OK);
    EXPECT_EQ(calls("reset_slave_nodes").size(), 1u);
    EXPECT_EQ(calls("pxcmd").size(), 1u);
}

}  // namespace
