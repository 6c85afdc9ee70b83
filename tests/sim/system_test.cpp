// The system of the simulated router: its clock, product, boot environment, firmware flashing and reboot,
// and the platform scripts that the maintenance functions run.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "sim_router.hpp"

namespace axtest {
namespace {

// Adds two helpers to the fixture: image() prepares the file the firmware calls read, and run()
// gives the exit code of a command that may fail, where tool_output() would count a failure
// against the test.
class SimSystem : public SimRouter {
protected:
    // A firmware image in the router's /tmp, as a download leaves it.
    std::string image(const std::string &header) {
        // Opening truncates, so each call replaces the image before it. The path returned is the
        // one seen from inside the router, while the file itself is written under root in the
        // simulator's folder.
        std::ofstream(dir + "/root/tmp/fw.img") << header << "\nbinary\n";
        return "/tmp/fw.img";
    }
    int run(const std::string &command) {
        // std::system returns a wait status, not an exit code: a command that exits with 1 gives
        // 256, which WEXITSTATUS turns back into 1. A command ended by a signal gives -1.
        const int status = std::system((command + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SimSystem, UptimeRunsAndStartsAgainAtAReboot) {
    uint32_t before = 0, after = 0;
    ASSERT_EQ(Ax_GetUpTime(&before), AX_OK);
    EXPECT_GT(before, 3u * 86400);
    EXPECT_EQ(router_file("/etc/product"), "quarn\n");
    ASSERT_EQ(Ax_SystemReboot(ctx), AX_OK);
    applied();
    ASSERT_EQ(Ax_GetUpTime(&after), AX_OK);
    EXPECT_LT(after, before);
    EXPECT_EQ(state("system/reboots"), "1");
}

TEST_F(SimSystem, FirmwareIsCheckedFlashedAndRunsAfterTheReboot) {
    // A well-formed header for another product is refused, and so is text with no such header; the
    // router here is a quarn. The temporary string lives until the call returns, so the pointer
    // from c_str() stays valid.
    EXPECT_EQ(Ax_CheckFirmwareModel(image("KALTRIX-FIRMWARE gorse 9.9.9").c_str()), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_CheckFirmwareModel(image("not firmware").c_str()), AX_ERR_SYSTEM);
    ASSERT_EQ(Ax_FirmwareUpgradeQCA(0, image("KALTRIX-FIRMWARE quarn 1.5.0.1").c_str()), AX_OK);
    EXPECT_EQ(tool_output("fw_printenv", "boot_part"), "boot_part=2\n");
    EXPECT_EQ(tool_output("fw_printenv", "-n boot_part_ready"), "3\n");
    EXPECT_EQ(state("firmware/partition2"), "1.5.0.1");
    EXPECT_EQ(router_file("/tmp/var/config/updated"), "");
    // The running partition is the one flashed over next.
    ASSERT_EQ(run("'" + dir + "/root/sbin/reboot'"), 0);
    char version[64];
    ASSERT_EQ(Ax_GetFirmwareVersion(ctx, version, sizeof version), AX_OK);
    EXPECT_STREQ(version, "1.5.0.1");
    ASSERT_EQ(Ax_FirmwareUpgradeQCA(0, image("KALTRIX-FIRMWARE quarn 1.6.0.0").c_str()), AX_OK);
    EXPECT_EQ(state("firmware/partition1"), "1.6.0.0");
    EXPECT_EQ(tool_output("fw_printenv", "boot_part"), "boot_part=1\n");
}

TEST_F(SimSystem, BootEnvironmentKeepsWhatIsSet) {
    // The shell splits this into a name and two value words, which come back joined by a space. A
    // name without a value, as further down, removes the variable, and fw_printenv then exits with
    // 1.
    tool_output("fw_setenv", "bootcmd run boot_flash");
    EXPECT_EQ(tool_output("fw_printenv", "bootcmd"), "bootcmd=run boot_flash\n");
    tool_output("fw_setenv", "bootcmd");
    EXPECT_EQ(run("'" + dir + "/bin/fw_printenv' bootcmd"), 1);
    // A name is never a path of the state.
    EXPECT_EQ(run("'" + dir + "/bin/fw_setenv' ../boot_part 9"), 1);
    EXPECT_EQ(run("'" + dir + "/bin/fw_printenv' ../bootenv/boot_part"), 1);
    // Position 0 means boot_part is the first line of the full listing, and its value 1 shows that
    // the refused write of 9 left it alone.
    EXPECT_EQ(tool_output("fw_printenv").find("boot_part=1\n"), 0u);
}

TEST_F(SimSystem, AdminPasswordHashedByTheWebServersScript) {
    bool changed = false;
    ASSERT_EQ(Ax_SetAdminPassword(ctx, "correct horse", &changed), AX_OK);
    EXPECT_TRUE(changed);
    const std::string line = state("httpd/authfile");
    EXPECT_EQ(line.rfind("admin:$5$", 0), 0u) << line;
    EXPECT_EQ(line.find("correct horse"), std::string::npos);
    // The same password again is no change. changed still holds true from the call before, so this
    // call has to write false itself.
    ASSERT_EQ(Ax_SetAdminPassword(ctx, "correct horse", &changed), AX_OK);
    EXPECT_FALSE(changed);
    ASSERT_EQ(Ax_SetAdminPassword(ctx, "battery staple", &changed), AX_OK);
    EXPECT_TRUE(changed);
    EXPECT_NE(state("httpd/authfile"), line);
}

TEST_F(SimSystem, ConfigurationFilesAndBackup) {
    AxUserPasswordInfo users[4] = {};
    int32_t count = 4;
    ASSERT_EQ(Ax_GetUserPasswordInfo(ctx, users, &count), AX_OK);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(users[1].info, "guest");
    auto cfg = std::make_unique<AxDeviceCfg>();
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    EXPECT_STREQ(cfg->persistent_data, "ACS provisioned 2025-01-05");
    EXPECT_EQ(Ax_CheckDeviceCfg(ctx, cfg.get()), AX_OK);
    // A backup changed on its way back does not decrypt to a matching file: nothing is restored, and what
    // openssl decrypted is not left behind.
    auto tampered = std::make_unique<AxDeviceCfg>(*cfg);
    // One character in the middle is replaced by a different one whatever stood there: an A
    // becomes B, anything else becomes A.
    char &changed = tampered->backup_text[std::strlen(tampered->backup_text) / 2];
    changed = changed == 'A' ? 'B' : 'A';
    EXPECT_EQ(Ax_CheckDeviceCfg(ctx, tampered.get()), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_SetDeviceCfg(ctx, tampered.get()), AX_ERR_SYSTEM);
    EXPECT_NE(::access((dir + "/root/tmp/cfg_zolan_restore").c_str(), F_OK), 0);

    std::snprintf(cfg->persistent_data, sizeof cfg->persistent_data, "ACS provisioned again");
    ASSERT_EQ(Ax_SetPersistentData(ctx, cfg.get()), AX_OK);
    EXPECT_EQ(router_file("/var/config/persistent_data_for_tr69").rfind("ACS provisioned again", 0), 0u);
    // A fresh object, so the text compared below can only have come from the router and not from
    // what was put into cfg.
    auto again = std::make_unique<AxDeviceCfg>();
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, again.get()), AX_OK);
    EXPECT_STREQ(again->persistent_data, "ACS provisioned again");
}

TEST_F(SimSystem, SysinfoUploadAndEmail) {
    const char *sections[] = {"wifi", "wan"};
    char reply[128];
    ASSERT_EQ(Ax_UploadSysinfoData(ctx, sections, 2, reply, sizeof reply), AX_OK);
    EXPECT_EQ(std::string(reply).rfind("upload_id=SI-", 0), 0u) << reply;
    EXPECT_EQ(state("diagnostics/last_sections"), "wifi,wan");
    const char *unknown[] = {"wifi", "bogus"};
    EXPECT_EQ(Ax_UploadSysinfoData(ctx, unknown, 2, reply, sizeof reply), AX_ERR_SYSTEM);

    const char *good[] = {"support@kaltrix.example"};
    EXPECT_EQ(Ax_SendSysinfoEmail(ctx, good, 1), AX_OK);
    const char *bad[] = {"support@kaltrix.example", "not an address"};
    // One bad address fails the whole call, and the count stays at 1 from the good call before it.
    EXPECT_EQ(Ax_SendSysinfoEmail(ctx, bad, 2), AX_ERR_SYSTEM);
    EXPECT_EQ(state("diagnostics/emails"), "1");
}

TEST_F(SimSystem, ResetsAndMaintenanceScripts) {
    ASSERT_EQ(Ax_RestoreFactoryDefaults(ctx), AX_OK);
    // Only what the keep list names stays in the configuration folder.
    EXPECT_EQ(router_file("/var/config/syscfg.db"), "");
    EXPECT_EQ(router_file("/var/config/persistent_data_for_tr69"), "ACS provisioned 2025-01-05\n");
    const std::string saved = router_file("/var/config/pstcfg");
    EXPECT_NE(saved.find("$device::serial_number=21A10C4411E7A52\n"), std::string::npos) << saved;

    ASSERT_EQ(Ax_NodesRestoreFactoryDefaults(ctx), AX_OK);
    // The counts cover both reset calls above, which together make one factory reset and one
    // reboot of this router and one reset of the slaves.
    EXPECT_EQ(state("mesh/slave_resets"), "1");
    EXPECT_EQ(state("system/factory_resets"), "1");
    EXPECT_EQ(state("system/reboots"), "1");

    EXPECT_EQ(Ax_SetHealthCheckModulesToStop(), AX_OK);
    EXPECT_EQ(state("healthcheck/modules_stopped"), "1");
    // The cleanup runs in the background; run here, it is seen to have run.
    ASSERT_EQ(::mkdir((dir + "/root/tmp/fwup").c_str(), 0755), 0);
    ASSERT_EQ(run("'" + dir + "/root/usr/bin/fwup_cleanup'"), 0);
    EXPECT_EQ(state("firmware/cleanups"), "1");
    EXPECT_EQ(run("test -e '" + dir + "/root/tmp/fwup'"), 1);
}

TEST_F(SimSystem, ScriptsRefuseUnknownWords) {
    struct Case {
        const char *script, *args;
    } const cases[] = {
        {"/etc/init.d/service_httpd/httpd_util.sh", "generate_authfile admin"},
        {"/etc/init.d/service_healthcheck_manager.sh", "frobnicate"},
        {"/etc/init.d/service_data_uploader.sh", "frobnicate"},
        {"/usr/sbin/fwcc", "verify /tmp/fw.img"},
        {"/sbin/reboot", "now"},
        {"/usr/sbin/pub_configure_self", ""},
    };
    // Any code but 0 counts as a refusal. The reboot count read at the end shows that the refused
    // reboot had no effect either.
    for (const Case &c : cases) EXPECT_NE(run("'" + dir + "/root" + c.script + "' " + c.args), 0) << c.script;
    EXPECT_NE(run("'" + dir + "/bin/pxcmd' frobnicate"), 0);
    EXPECT_NE(run("'" + dir + "/bin/update' /etc/passwd"), 0);  // outside the router: never read
    EXPECT_EQ(state("system/reboots"), "0");
}

}  // namespace
}  // namespace axtest

namespace axtest {
namespace {

// The mesh device database lists the two satellites, so a key of either is valid on this node too.
TEST_F(SimSystem, RecoveryKeysOfTheMeshNodesAreValidHere) {
    char own[64] = "";
    ASSERT_EQ(Ax_GetNodesRecoveryKey(ctx, own, sizeof own), AX_OK);
    EXPECT_STREQ(own, "RK-7F3A-22C9-B1D4");
    const struct {
        const char *key;
        bool valid;
    } cases[] = {{"RK-7F3A-22C9-B1D4", true},
                 {"RK-91C2-0A7E-44F1", true},
                 {"RK-D0B8-6E13-9A25", true},
                 {"RK-D0B8-6E13-9A2", false},
                 {"RK-0000-0000-0000", false}};
    for (const auto &c : cases) {
        // Starts as the opposite of what is expected, so a call that leaves valid alone fails the
        // check. A key that does not match still returns AX_OK; the fourth case lacks only the
        // last character and shows that a key must match whole.
        bool valid = !c.valid;
        ASSERT_EQ(Ax_ValidateNodesRecoveryKey(ctx, c.key, &valid), AX_OK) << c.key;
        EXPECT_EQ(valid, c.valid) << c.key;
    }
}

}  // namespace
}  // namespace axtest
