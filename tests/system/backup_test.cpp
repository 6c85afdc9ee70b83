/*
 * Exercises the backup of a device's settings store and the way back: a dump behind a 16-byte
 * header is encrypted by openssl and carried as base64 text in an AxDeviceCfg, then decoded,
 * decrypted and checked, and on a restore followed by a mark in the store and a delayed reboot.
 * The format cases call the helpers directly, while the Backup cases drive the Ax_ functions in a
 * sysroot with a fake openssl on the PATH. That fake keeps copies of files that are gone or
 * replaced once the call returns. Cases judge a run by its status, its log lines, the recorded
 * tool calls and what is left in /tmp.
 */
#include "system/backup.hpp"

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "axmor.h"
#include "core/secrets.hpp"
#include "support/fixture.hpp"
#include "system/maintenance.hpp"

namespace fs = std::filesystem;

namespace {

namespace backup = ax::system::backup;
using backup::check_file;
using backup::checksum;

// The family's helpers in the forms the cases compare.
std::string make_file(std::string_view content) {
    // The header is computed from this very content, so its length and checksum agree with it.
    // Cases that need a bad file damage the result afterwards.
    const auto header = backup::make_header(content);
    return std::string(header.begin(), header.end()).append(content);
}

std::string base64_encode(std::string_view bytes) {
    // A started group of three bytes takes four characters, and one more is for the terminator: 4
    // bytes need (4 + 2) / 3 * 4 + 1 = 9. The pop_back() below drops the terminator, so
    // comparisons see 8 characters.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    EXPECT_TRUE(backup::base64_encode(bytes, text.data(), text.size()));
    text.pop_back();
    return text;
}

bool base64_decode(const char *text, std::string &out) {
    ax::Buffer decoded;
    const bool ok = backup::base64_decode(text, decoded);
    // Copied on failure too, so a case can see whether a refused text left bytes behind.
    out = std::string(decoded.view());
    return ok;
}

// Must equal the phrase the backup code falls back to when the backup_passphrase setting is empty:
// encrypted_text() uses it to craft files that decrypt without any setting.
constexpr const char *kDefaultPhrase = "c41d07b9e5f3a82610dd94b7ce05a1f3";
// These paths appear as written in the log lines, while the files and the openssl arguments carry
// them mapped into the sysroot by path().
constexpr const char *kBackupFile = "/tmp/cfg_back_tr69";
constexpr const char *kPassFile = "/tmp/temf";
// A check and a restore work on different files. The encrypted input lies beside each under the
// same name with ".des" added.
constexpr const char *kValidate = "/tmp/cfg_zolan_validate";
constexpr const char *kRestore = "/tmp/cfg_zolan_restore";
constexpr const char *kPersistent = "/var/config/persistent_data_for_tr69";

// The host's openssl 3 refuses DES without its legacy provider: the fake adds it, and first keeps for the
// test the plain file it is given and the pass file as it finds them.
constexpr const char *kOpenssl = R"(if [ "$6" = "-e" ]; then
    cp "$3" "$FAKE_DIR/plain"; stat -c %a "$3" > "$FAKE_DIR/plain_mode"
fi
pass=${8#file:}
cp "$pass" "$FAKE_DIR/pass"; stat -c %a "$pass" > "$FAKE_DIR/pass_mode"
cmd=$1; shift
exec /usr/bin/openssl "$cmd" -provider legacy -provider default "$@"
)";

// Lowest byte first, whatever the host's byte order: 1000 is 0x3E8 and gives E8 03 00 00. The
// shift binds tighter than the mask, so the expression needs no brackets.
std::string le32(uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift & 0xFF);
    return bytes;
}

class Backup : public axtest::Env {
protected:
    void SetUp() override {
        Env::SetUp();
        // Installed for every Backup case; a case that wants openssl to misbehave puts its own
        // script over it.
        fake_tool_script("openssl", kOpenssl);
        fs::create_directories(path("/var/config"));
        cfg = std::make_unique<AxDeviceCfg>();
    }

    std::unique_ptr<AxDeviceCfg> cfg;

    // What the fake openssl kept of its last encryption: "plain", "plain_mode", "pass", "pass_mode".
    std::string kept(const std::string &name) const { return axtest::slurp(root + "/calls/openssl/" + name); }

    // Maintenance log lines in order, "E " before an error line.
    std::vector<std::string> maintenance_log() const {
        // Filtering by component and subcomponent keeps lines of other modules out, so cases may
        // compare the whole list or rely on its last entry.
        std::vector<std::string> lines;
        for (const axtest::LogLine &line : logs())
            if (line.component == 6 && line.subcomponent == 16) lines.push_back((line.error ? "E " : "") + line.text);
        return lines;
    }
    // Compares entire lines including the "E " prefix, so a message logged at the wrong level
    // doesn't match.
    bool logged_line(const std::string &line) const {
        const std::vector<std::string> lines = maintenance_log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Entries left in the sysroot's /tmp.
    std::vector<std::string> tmp_entries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(path("/tmp")))
            names.push_back(entry.path().filename().string());
        // The directory iterator gives no fixed order; sorting makes the list comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The backup text of a plain file, encrypted as the router does.
    std::string encrypted_text(const std::string &plain, const std::string &phrase = kDefaultPhrase) {
        // The work files stay out of the sysroot's /tmp, where tmp_entries() would count them.
        const std::string in = root + "/craft.plain", out = root + "/craft.des";
        std::ofstream(in, std::ios::binary) << plain;
        // The absolute path goes past the fake, so crafting a text adds nothing to
        // calls("openssl") and leaves the kept copies alone.
        const std::string command = "/usr/bin/openssl des -provider legacy -provider default -in " + in + " -out " +
                                    out + " -e -pass pass:" + phrase + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return base64_encode(axtest::slurp(out));
    }

    void set_text(const std::string &text) {
        // Strictly less, because the terminator is copied as well.
        ASSERT_LT(text.size(), sizeof cfg->backup_text);
        std::memcpy(cfg->backup_text, text.c_str(), text.size() + 1);
    }

    // A store whose dump is exactly size bytes.
    void fill_store(std::size_t size) {
        std::vector<char> dump(1 << 16);
        std::size_t len = dump.size();
        ASSERT_NE(PXCTX_GetAll(ctx, dump.data(), &len), 0);
        // Leaves at least one character for the value. Without this the unsigned subtraction below
        // could wrap around to a huge length.
        ASSERT_LT(len + 5, size);
        // With a dump of 200 bytes and a size of 1000, the value gets 795 characters, and "pad="
        // and the terminator add the other 5.
        put("pad", std::string(size - len - 5, 'x'));  // "pad=" value and its terminator
    }

    std::string dump_content() {
        std::vector<char> dump(1 << 16);
        std::size_t len = dump.size();
        EXPECT_NE(PXCTX_GetAll(ctx, dump.data(), &len), 0);
        std::string content(dump.data(), len);
        // The store ends its entries with zero bytes while the backup file has line feeds in their
        // place, so the dump is converted before a comparison. The length stays the same.
        std::replace(content.begin(), content.end(), '\0', '\n');
        return content;
    }
};

// ---- the file format ----

TEST(BackupFormat, ChecksumStartsAtZeroAndIsComplemented) {
    // The usual CRC-32 starts from all ones and gives 0 for no bytes. Starting from zero with a
    // final complement gives 0xFFFFFFFF instead, so a stock CRC routine can't simply be swapped in
    // without making existing backups unreadable.
    EXPECT_EQ(checksum("abc", 3), 0x359A672Fu);
    EXPECT_EQ(checksum("", 0), 0xFFFFFFFFu);
}

TEST(BackupFormat, FileIsALittleEndianHeaderAndTheContent) {
    const std::string file = make_file("k=v\n");
    // Four 32-bit fields of 4 bytes each: magic at offset 0, content length at 4, version at 8,
    // checksum at 12. The content starts at 16, and the checksum covers the content alone.
    EXPECT_EQ(file, "\xDE\xDA\xED\xFE" + le32(4) + le32(1) + le32(checksum("k=v\n", 4)) + "k=v\n");
}

TEST(BackupFormat, Base64RoundTripsTheStandardVectors) {
    // The last vector needs an explicit length, since its first byte is zero. Bytes 00 FF 80 split
    // into the six-bit values 0, 15, 62 and 0, which covers "+" and bytes above 0x7F.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xFF\x80", 3), "AP+A"},
    };
    for (const auto &[bytes, text] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64_encode(bytes), text);
        std::string decoded;
        EXPECT_TRUE(base64_decode(text.c_str(), decoded));
        EXPECT_EQ(decoded, bytes);
    }
}

using BackupDecoder = axtest::Env;

TEST_F(BackupDecoder, RejectsAnythingButGroupsOfTheAlphabet) {
    // Covers incomplete groups, line breaks, a space, padding in the first or second place of a
    // group, a character with the high bit set, the "-" of the URL alphabet and a lone "=" after a
    // full group.
    for (const char *text :
         {"Zm9", "Zm9vY", "Zm9v\n", "Zm9v\r\n", "Z=9v", "=m9v", "Zm9\x80", "Zm 9", "Zm-v", "Zm9v====="}) {
        SCOPED_TRACE(text);
        clear_logs();
        // A stale value proves that the output was really emptied, and not just left as it was.
        std::string out = "stale";
        EXPECT_FALSE(base64_decode(text, out));
        EXPECT_TRUE(out.empty());
        ASSERT_EQ(logs().size(), 1u);
        EXPECT_EQ(logs()[0].text, "base64 decode error");
        EXPECT_TRUE(logs()[0].error);
        EXPECT_EQ(logs()[0].subcomponent, 16);
    }
}

TEST_F(BackupDecoder, PaddingEndsAGroupWhereverTheGroupIs) {
    std::string out;
    // The groups decode one by one: "Zg==" gives "f" and "Zm8=" gives "fo", so padding in the
    // middle neither stops the decoder nor fails it.
    EXPECT_TRUE(base64_decode("Zg==Zm8=", out));
    EXPECT_EQ(out, "ffo");
    EXPECT_TRUE(base64_decode("Zg=A", out));  // a third "=" gives one byte, whatever the fourth
    EXPECT_EQ(out, "f");
}

TEST_F(BackupDecoder, ReadsAtMostTheLongestTextABackupHas) {
    // Eight spare bytes let the terminator be placed first exactly at the bound and then one group
    // beyond it.
    std::vector<char> text(backup::kMaxText + 8, 'A');
    text[backup::kMaxText] = '\0';
    std::string out;
    EXPECT_TRUE(base64_decode(text.data(), out));
    EXPECT_EQ(out.size(), backup::kMaxText / 4 * 3);

    text[backup::kMaxText] = 'A';
    // The length is still a multiple of four, so only the bound can make this text fail.
    text[backup::kMaxText + 4] = '\0';  // a terminator, but past the bound
    EXPECT_FALSE(base64_decode(text.data(), out));
    EXPECT_TRUE(logged("base64 decode error"));
}

TEST_F(BackupDecoder, CheckerLogsTheFirstMismatchInOrder) {
    const std::string good = make_file("k=v\n");
    // Overwrites bytes in a copy of the good file without changing its length. The offsets used
    // below are 0 for the magic, 8 for the version and 16 for the first content byte.
    auto with = [&](std::size_t at, const std::string &bytes) {
        return std::string(good).replace(at, bytes.size(), bytes);
    };
    // The checksum doesn't cover the header, so it stays right here and the version is the only
    // mismatch.
    const std::string version2 = with(8, le32(2));
    char crc_line[96];
    // The expected value is the one stored in the header; the actual one is computed from the
    // changed content.
    std::snprintf(crc_line, sizeof crc_line, "E restore: config hdr crc32 didn't match: expected 0x%x, actual 0x%x",
                  checksum("k=v\n", 4), checksum("K=v\n", 4));
    // Its header is consistent with 32769 bytes, but the checker takes in no more than 32768, so
    // the mismatch shows up as a length error.
    const std::string oversized = make_file(std::string(backup::kMaxContent + 1, 'x'));
    struct Case {
        const char *name;
        std::string file;
        std::vector<std::string> lines;
    };
    // A header mismatch ends the check: the file with "x" added would fail its checksum too, yet
    // only the length is logged. A short header is the exception, reported and then checked
    // further with the absent bytes as zero. In 10 bytes the magic and length 4 are still present,
    // so the length of the empty content fails next; with no bytes at all the magic reads 0x0.
    const std::vector<Case> cases = {
        {"magic", with(0, "\xDF"),
         {"E restore: config hdr magic didn't match: expected 0xfeeddade, actual 0xfeeddadf"}},
        {"length", good + "x", {"E restore: config hdr len didn't match: expected 4, actual 5"}},
        {"version 2, checksum right", version2,
         {"E restore: config hdr version didn't match: expected 0x1, actual 0x2"}},
        {"checksum", with(16, "K"), {crc_line}},
        {"short header", good.substr(0, 10),
         {"E restore: hdr size didn't match: expected 16, real 10",
          "E restore: config hdr len didn't match: expected 4, actual 0"}},
        {"empty", "",
         {"E restore: hdr size didn't match: expected 16, real 0",
          "E restore: config hdr magic didn't match: expected 0xfeeddade, actual 0x0"}},
        {"content beyond the dump buffer", oversized,
         {"E restore: config hdr len didn't match: expected 32769, actual 32768"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_logs();
        EXPECT_EQ(check_file(c.file), AX_ERR_SYSTEM);
        std::vector<std::string> lines;
        for (const axtest::LogLine &line : logs()) lines.push_back((line.error ? "E " : "") + line.text);
        // Comparing the full list also catches an extra line after the first mismatch.
        EXPECT_EQ(lines, c.lines);
    }
    clear_logs();
    EXPECT_EQ(check_file(good), AX_OK);
    char matched[64];
    std::snprintf(matched, sizeof matched, "restore: config hdr crc32 MATCHED!!: actual 0x%x", checksum("k=v\n", 4));
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_EQ(logs()[0].text, matched);
    // The limit is inclusive: exactly kMaxContent bytes still pass.
    EXPECT_EQ(check_file(make_file(std::string(backup::kMaxContent, 'x'))), AX_OK);
}

// ---- backup ----

TEST_F(Backup, PlainFileIsTheHeaderAndTheDumpEncryptedInPlace) {
    // A fixed size lets the expected log lines and lengths be written out: 16 bytes of header and
    // 1000 of content make 1016.
    fill_store(1000);
    const std::string content = dump_content();
    ASSERT_EQ(content.size(), 1000u);

    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);

    // Only the fake's copy can show the plain file, because the encrypted one has taken its place
    // and has been removed too by now.
    const std::string plain = kept("plain");
    ASSERT_EQ(plain.size(), 1016u);
    EXPECT_EQ(plain, "\xDE\xDA\xED\xFE" + le32(1000) + le32(1) + le32(checksum(content.data(), 1000)) + content);
    EXPECT_EQ(kept("plain_mode"), "600\n");
    EXPECT_EQ(kept("pass"), std::string(kDefaultPhrase) + "\n");
    EXPECT_EQ(kept("pass_mode"), "600\n");
    const std::string file = path(kBackupFile);
    // The order matters beyond this comparison: the fake finds the input, the output, the mode and
    // the pass file by their position.
    const std::vector<std::string> encryption = {"des",  "-in", file, "-out", file + ".des",
                                                 "-e", "-pass", "file:" + path(kPassFile)};
    EXPECT_EQ(calls("openssl"), std::vector<std::vector<std::string>>{encryption});

    std::string encrypted;
    ASSERT_TRUE(base64_decode(cfg->backup_text, encrypted));
    // openssl puts these 8 bytes, followed by an 8-byte salt, in front of what it encrypts with a
    // pass phrase.
    EXPECT_EQ(encrypted.substr(0, 8), "Salted__");  // what the caller gets is the encrypted file
    EXPECT_EQ(tmp_entries(), std::vector<std::string>{});

    char crc_line[64];
    std::snprintf(crc_line, sizeof crc_line, "backup crc32 0x%x", checksum(content.data(), content.size()));
    // The error line about persistent data belongs to a successful backup: no such file was
    // written in this case, and its absence is logged without changing the AX_OK status.
    EXPECT_EQ(maintenance_log(), (std::vector<std::string>{
                                     "backup system configuration to /tmp/cfg_back_tr69", crc_line,
                                     "backup: wrote hdr of size 16", "backup: wrote buffer of size 1000",
                                     "E persistent_data /var/config/persistent_data_for_tr69 don't not exit"}));
}

TEST_F(Backup, PassPhraseIsASecretSettingWithTheBuiltInDefault) {
    EXPECT_TRUE(ax::is_secret_key("backup_passphrase"));
    // The phrase is read from the store on each call, so the backup and its check have to run
    // under the same setting.
    put("backup_passphrase", "another phrase");
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    EXPECT_EQ(kept("pass"), "another phrase\n");
    EXPECT_EQ(Ax_CheckDeviceCfg(ctx, cfg.get()), AX_OK);

    put("backup_passphrase", "");  // back to the default: the backup no longer decrypts
    clear_logs();
    EXPECT_EQ(Ax_CheckDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
    EXPECT_FALSE(exists(kPassFile));
    // What openssl made of it is checked like any file: the header checks tell the failure.
    const std::vector<std::string> lines = maintenance_log();
    // Decrypting with the wrong phrase gives bytes that can't be predicted, so which header check
    // fails is left open. Only the opening line, the kind of the next line and the closing line
    // are fixed.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "restore system configuration from /tmp/cfg_zolan_validate");
    EXPECT_EQ(lines[1].rfind("E restore: ", 0), 0u);
    EXPECT_EQ(lines.back(), "E validate configuration error");
    EXPECT_FALSE(logged("couldn't open config file"));
}

TEST_F(Backup, FailedStepLeavesNoPlainDumpAndNoText) {
    struct Case {
        const char *name;
        const char *tool;
        const char *script;
    };
    // The second script copies the plain input to the output name before it fails, so a leftover
    // ".des" file would be a readable dump. A null script stands for a tool that isn't there.
    const Case cases[] = {
        {"openssl fails", "openssl", "exit 1"},
        {"openssl fails after writing", "openssl", "cp \"$3\" \"$5\"; exit 1"},
        {"openssl is missing", "openssl", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the working fake back first, since the round before has replaced it.
        fake_tool_script("openssl", kOpenssl);
        if (c.script != nullptr)
            fake_tool_script(c.tool, c.script);
        else
            fs::remove(bin + "/" + c.tool);
        clear_logs();
        // Copied into a string because the pointer from getenv may no longer be valid after
        // setenv.
        const std::string saved_path = std::getenv("PATH");
        if (c.script == nullptr) ::setenv("PATH", bin.c_str(), 1);  // no host openssl either
        const int status = Ax_GetDeviceCfg(ctx, cfg.get());
        ::setenv("PATH", saved_path.c_str(), 1);
        EXPECT_EQ(status, AX_ERR_SYSTEM);
        EXPECT_EQ(tmp_entries(), std::vector<std::string>{});
        EXPECT_EQ(cfg->backup_text[0], '\0');
        EXPECT_EQ(maintenance_log().back(), "E Generate backup file error");
    }
}

TEST_F(Backup, DumpFailureCreatesNothing) {
    // The dump is taken before any file is created, so its failure leaves no file to clean up and
    // no openssl call.
    fail(PXCTX_OP_GET_ALL, nullptr);
    EXPECT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
    EXPECT_TRUE(calls("openssl").empty());
    EXPECT_EQ(tmp_entries(), std::vector<std::string>{});
    EXPECT_EQ(maintenance_log().back(), "E Generate backup file error");
}

TEST_F(Backup, ShortWriteOfThePlainFileFailsTheBackup) {
    fill_store(1000);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write come back short or fail, which is what the backup has to notice.
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The 16 header bytes fit, and 100 - 16 = 84 bytes of content follow. Only the soft limit is
    // lowered, so it can be raised again after the call.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int status = Ax_GetDeviceCfg(ctx, cfg.get());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    // The short count is noticed before encryption, so no cut-off dump is encrypted and the
    // partial plain file is removed.
    EXPECT_EQ(status, AX_ERR_SYSTEM);
    EXPECT_TRUE(logged_line("backup: wrote buffer of size 84"));
    EXPECT_TRUE(logged_line("E backup content size didn't match: expected 1000, real 84"));
    EXPECT_EQ(maintenance_log().back(), "E Generate backup file error");
    EXPECT_TRUE(calls("openssl").empty());
    EXPECT_EQ(tmp_entries(), std::vector<std::string>{});
}

TEST_F(Backup, EncryptedFileOfMoreThanTheTextCanHoldFails) {
    // Stands in for a store whose encrypted dump comes out a byte too long, and one that just fits.
    fake_tool_script("openssl", "head -c 32769 /dev/zero | tr '\\0' 'S' > \"$5\"");
    // The limit applies to the encrypted file, not to the dump, and is checked before encoding.
    EXPECT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
    EXPECT_TRUE(logged_line("E backup file /tmp/cfg_back_tr69 larger than 32768 bytes"));
    EXPECT_EQ(cfg->backup_text[0], '\0');
    EXPECT_EQ(tmp_entries(), std::vector<std::string>{});

    fake_tool_script("openssl", "head -c 32768 /dev/zero | tr '\\0' 'S' > \"$5\"");
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    // 32768 bytes make (32768 + 2) / 3 = 10923 groups, or 43692 characters. With the terminator,
    // the 256 bytes of persistent data and the last terminator byte that is the 43950 below, a
    // size callers rely on.
    EXPECT_EQ(std::strlen(cfg->backup_text), backup::kMaxText);
    EXPECT_EQ(sizeof(AxDeviceCfg), 43950u);
}

TEST_F(Backup, PlantedLinksRedirectNothing) {
    // A link to a file would take a write, a link to a folder would take what mv moves there.
    const char *to_files[] = {kBackupFile, "/tmp/cfg_back_tr69.des", kPassFile, kValidate,
                              "/tmp/cfg_zolan_validate.des"};
    const char *to_folders[] = {"/tmp/cfg_back_tr69.des", "/tmp/cfg_zolan_validate.des"};
    // The first round links to files holding a known text, the second to empty folders. In both
    // the backup and the check must succeed and leave the link targets as they were.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "links to files" : "links to folders");
        std::vector<std::string> victims;
        for (const char *name : round == 0 ? std::vector<const char *>(std::begin(to_files), std::end(to_files))
                                           : std::vector<const char *>(std::begin(to_folders), std::end(to_folders))) {
            victims.push_back("/outside/victim" + std::to_string(round) + std::to_string(victims.size()));
            if (round == 0)
                write_file(victims.back(), "untouched");
            else
                fs::create_directories(path(victims.back()));
            // The name may still be taken, as the check in the first round leaves its ".des" file
            // behind, and a symlink can't be created over an existing entry.
            fs::remove(path(name));
            fs::create_symlink(path(victims.back()), path(name));
        }
        ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
        EXPECT_EQ(Ax_CheckDeviceCfg(ctx, cfg.get()), AX_OK);
        for (const std::string &victim : victims) {
            if (round == 0)
                EXPECT_EQ(read_file(victim), "untouched") << victim;
            else
                EXPECT_TRUE(fs::is_empty(path(victim))) << victim;
        }
        // What remains is a regular file made by the check itself, which has replaced the planted
        // link.
        EXPECT_EQ(tmp_entries(), std::vector<std::string>{"cfg_zolan_validate.des"});
        EXPECT_FALSE(fs::is_symlink(path("/tmp/cfg_zolan_validate.des")));
    }
}

TEST_F(Backup, PersistentDataIsTheFirstLineOfItsFile) {
    struct Case {
        const char *name;
        std::optional<std::string> content;  // none: no file
        std::string field;
    };
    const Case cases[] = {
        {"two lines", "first line\nsecond line\n", "first line"},
        {"no line feed, longer than the field", std::string(300, 'p'), std::string(256, 'p')},
        {"empty file", "", ""},
        {"missing file", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path(kPersistent));
        if (c.content) write_file(kPersistent, *c.content);
        // Filling the struct with 'z' exposes any byte the call leaves unset. Zeroed memory would
        // hide it.
        std::memset(cfg.get(), 'z', sizeof *cfg);
        clear_logs();
        ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
        // A full field has no zero byte of its own, so the length is bounded by 256: of the 300
        // characters in the file, 256 arrive and the terminator byte after them ends the text.
        EXPECT_EQ(std::string(cfg->persistent_data, strnlen(cfg->persistent_data, 256)), c.field);
        EXPECT_EQ(cfg->terminator, '\0');
        EXPECT_TRUE(std::all_of(cfg->persistent_data + c.field.size(), cfg->persistent_data + 256,
                                [](char ch) { return ch == '\0'; }));
        // Only a missing file is logged. An empty one gives the same empty field without an error.
        EXPECT_EQ(logged_line("E persistent_data /var/config/persistent_data_for_tr69 don't not exit"), !c.content);
    }
}

TEST_F(Backup, NullArgumentsAreRefused) {
    // The status is the same as for a failed step, so a caller can't tell the two apart by it.
    EXPECT_EQ(Ax_GetDeviceCfg(nullptr, cfg.get()), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_GetDeviceCfg(ctx, nullptr), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_CheckDeviceCfg(ctx, nullptr), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_SetDeviceCfg(ctx, nullptr), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_SetPersistentData(ctx, nullptr), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_SetPersistentData(nullptr, cfg.get()), AX_ERR_SYSTEM);
}

// ---- check ----

TEST_F(Backup, CheckAcceptsABackupAndLeavesOnlyTheEncryptedIntermediate) {
    put("wan_proto", "dhcp");
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    clear_logs();
    EXPECT_EQ(Ax_CheckDeviceCfg(ctx, cfg.get()), AX_OK);

    const std::string work = path(kValidate);
    // The reverse of the encryption call: the ".des" file is the input, the plain work file the
    // output, and "-d" replaces "-e".
    const std::vector<std::string> decryption = {"des", "-in", work + ".des", "-out", work,
                                                 "-d",  "-pass", "file:" + path(kPassFile)};
    EXPECT_EQ(calls("openssl").back(), decryption);
    // The fake copies the pass file on each run, so this mode is that of the decryption and not of
    // the earlier backup.
    EXPECT_EQ(kept("pass_mode"), "600\n");
    EXPECT_EQ(tmp_entries(), std::vector<std::string>{"cfg_zolan_validate.des"});
    const std::vector<std::string> lines = maintenance_log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "restore system configuration from /tmp/cfg_zolan_validate");
    EXPECT_EQ(lines[1].rfind("restore: config hdr crc32 MATCHED!!: actual 0x", 0), 0u);
}

TEST_F(Backup, CheckRejectsADamagedTruncatedOrForeignText) {
    put("wan_proto", "dhcp");
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    const std::string good = cfg->backup_text;
    // Swaps in another character of the alphabet, so the text still decodes and the damage has to
    // be found after decryption.
    auto changed = [&](std::size_t at) {
        std::string text = good;
        text[at] = text[at] == 'A' ? 'B' : 'A';
        return text;
    };
    // Length and checksum stay right when the version changes, and the default phrase decrypts it,
    // so only the version check can refuse this file.
    std::string version2 = make_file(dump_content());
    version2.replace(8, 4, le32(2));

    const std::string decode_error = "E base64 decode error";
    const std::string closing = "E validate configuration error";
    struct Case {
        const char *name;
        std::string text;
        std::string last_line;
    };
    // Character 13 falls into bytes 9 and 10, inside the salt at bytes 8 to 15. Five from the end
    // is the last character before the final group, which avoids the padding. Half the text is
    // rounded down to whole groups, so it is refused for its content and not as base64: 100
    // characters give 48.
    const std::vector<Case> cases = {
        {"a character of the salt changed", changed(13), closing},
        {"a character in the middle changed", changed(good.size() / 2), closing},
        {"a character of the last block changed", changed(good.size() - 5), closing},
        {"truncated by a group", good.substr(0, good.size() - 4), closing},
        {"truncated to half", good.substr(0, good.size() / 2 / 4 * 4), closing},
        {"length not a multiple of four", good.substr(0, good.size() - 1), decode_error},
        {"a line break", good.substr(0, 8) + "\n" + good.substr(8), decode_error},
        {"foreign base64", base64_encode("not a backup at all"), closing},
        {"decodes to a zero byte first", "AAAA", decode_error},
        {"version 2 with a right checksum", encrypted_text(version2), closing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.text);
        clear_logs();
        EXPECT_EQ(Ax_CheckDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
        ASSERT_FALSE(maintenance_log().empty());
        EXPECT_EQ(maintenance_log().back(), c.last_line);
        EXPECT_FALSE(exists(kValidate));
        EXPECT_FALSE(exists(kPassFile));
    }
    // The log is cleared in every round, so this looks at the last case only. The version 2 case
    // has to stay at the end of the list.
    EXPECT_TRUE(logged_line("E restore: config hdr version didn't match: expected 0x1, actual 0x2"));
}

TEST_F(Backup, CheckOfAnEmptyOrUnterminatedTextTouchesNoFile) {
    // An empty text is valid base64 to the decoder, yet as a backup it is refused by both the
    // check and the restore.
    set_text("");
    EXPECT_EQ(Ax_CheckDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_SetDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
    // The decoder has to stop at its own bound here, as nothing in the field ends the text.
    std::memset(cfg->backup_text, 'A', sizeof cfg->backup_text);  // no terminator anywhere
    EXPECT_EQ(Ax_CheckDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
    EXPECT_EQ(tmp_entries(), std::vector<std::string>{});
    EXPECT_TRUE(calls("openssl").empty());
    EXPECT_TRUE(logged_line("E base64 decode error"));
}

// ---- restore ----

TEST_F(Backup, RestoreOfAGoodBackupMarksTheStoreAndRebootsAfterItsDelay) {
    // The reboot stands in as bash, which runs $BASH_ENV with $0 the path it was started by.
    ASSERT_TRUE(fs::exists("/bin/bash"));
    fs::create_directories(path("/sbin"));
    // bash reads $BASH_ENV only when it isn't interactive, and started through this link it sees
    // "/sbin/reboot" as $0.
    fs::create_symlink("/bin/bash", path("/sbin/reboot"));
    const std::string rebooted = root + "/rebooted";
    // Strips the folder from $0 and adds the number of arguments, so "/sbin/reboot" without
    // arguments writes "reboot 0".
    write_file("/reboot_env", "echo \"${0##*/} $#\" > '" + rebooted + "'\n");
    put("wan_proto", "dhcp");
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    // Events of the setup are dropped, so the list below holds just what the restore posts.
    clear_events();
    fake_tool("rm");
    fake_tool("mv");
    int caller_pipe[2];  // a descriptor of the caller's, not close-on-exec
    ASSERT_EQ(::pipe(caller_pipe), 0);
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;

    ::setenv("BASH_ENV", path("/reboot_env").c_str(), 1);
    // Taken before the call, so the time measured at the end covers the whole delay of at least
    // three seconds.
    const auto start = std::chrono::steady_clock::now();
    const int status = Ax_SetDeviceCfg(ctx, cfg.get());
    ::unsetenv("BASH_ENV");
    ASSERT_EQ(status, AX_OK);
    EXPECT_EQ(events(), std::vector<std::string>{"system_stop_no_syscfg_commit\t1"});
    EXPECT_FALSE(fs::exists(rebooted));  // not yet: the caller gets its answer first
    EXPECT_FALSE(exists(kRestore));
    EXPECT_TRUE(exists("/tmp/cfg_zolan_restore.des"));
    EXPECT_FALSE(exists(kPassFile));
    EXPECT_TRUE(calls("rm").empty());  // its own work files it removes and moves itself
    EXPECT_TRUE(calls("mv").empty());
    // The waiting reboot child holds none of the caller's descriptors.
    ::close(caller_pipe[1]);
    // The read end reports a hangup only when every write end is closed. The test has closed its
    // own, so a copy held by the waiting child would make this poll, which doesn't wait, return 0.
    struct pollfd hangup = {caller_pipe[0], POLLIN, 0};
    EXPECT_EQ(::poll(&hangup, 1, 0), 1);
    EXPECT_TRUE(hangup.revents & POLLHUP);
    ::close(caller_pipe[0]);

    ASSERT_TRUE(adopter.reap());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(axtest::slurp(rebooted), "reboot 0\n");  // "/sbin/reboot", without arguments
}

// Marked not to commit its settings, the running system would lose them at the next shutdown: without a
// reboot to follow, nothing is marked.
TEST_F(Backup, RestoreWithoutARebootProgramMarksNothing) {
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not executable" : "missing");
        // Mode 0644 has no execute bit: a file at that path isn't enough for the restore to go
        // ahead.
        if (present) write_file("/sbin/reboot", "#!/bin/sh\n", 0644);
        clear_events();
        clear_logs();
        EXPECT_EQ(Ax_SetDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
        EXPECT_EQ(events(), std::vector<std::string>{});
        EXPECT_EQ(maintenance_log().back(), "E Reboot error");
        EXPECT_FALSE(exists(kRestore));
    }
}

TEST_F(Backup, RestoreOfABadBackupPostsNothingAndStartsNothing) {
    fake_tool("/sbin/reboot");
    put("wan_proto", "dhcp");
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    std::string plain = make_file(dump_content());
    plain.replace(8, 4, le32(2));
    // Forty characters are ten whole groups, or 30 bytes: 8 of prefix, 8 of salt and 14 of data,
    // which is no multiple of the 8-byte DES block. The text decodes but can't be decrypted
    // completely.
    const std::string bad_texts[] = {encrypted_text(plain), std::string(cfg->backup_text).substr(0, 40), ""};
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    for (const std::string &text : bad_texts) {
        SCOPED_TRACE(text);
        set_text(text);
        clear_events();
        EXPECT_EQ(Ax_SetDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
        EXPECT_TRUE(events().empty());
        EXPECT_TRUE(adopter.none());
        EXPECT_FALSE(exists(kRestore));
    }
    // The loop clears the events but not the log, so this line may come from any of the three
    // texts.
    EXPECT_TRUE(logged_line("E Restore configuration error"));
    EXPECT_TRUE(calls("/sbin/reboot").empty());
}

TEST_F(Backup, RestoreWithoutTheCommitMarkDoesNotReboot) {
    fake_tool("/sbin/reboot");
    ASSERT_EQ(Ax_GetDeviceCfg(ctx, cfg.get()), AX_OK);
    // The reboot program is present here, so the failing event is the only reason to stop. A
    // reboot without the mark could let the shutdown commit the running settings over the restored
    // ones.
    fail(PXCTX_OP_SET_EVENT, "system_stop_no_syscfg_commit");
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    EXPECT_EQ(Ax_SetDeviceCfg(ctx, cfg.get()), AX_ERR_SYSTEM);
    EXPECT_TRUE(adopter.none());
    EXPECT_EQ(maintenance_log().back(), "E Restore configuration error");
}

// ---- persistent data ----

TEST_F(Backup, SetPersistentDataReplacesTheFileWithTheText) {
    struct Case {
        const char *name;
        std::string field;
        int status;
        const char *file;  // null: unchanged
    };
    const Case cases[] = {
        {"a text", "agent state 1", AX_OK, "agent state 1"},
        {"a full field", std::string(256, 'f'), AX_OK, nullptr},
        {"an empty text", "", AX_ERR_SYSTEM, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(kPersistent, "old");
        std::memset(cfg.get(), 0, sizeof *cfg);
        std::memcpy(cfg->persistent_data, c.field.data(), c.field.size());
        // Reading past a full field would show up as a 257th byte, 'X', in the file.
        cfg->terminator = c.field.size() == 256 ? 'X' : '\0';  // the text ends with the field either way
        EXPECT_EQ(Ax_SetPersistentData(ctx, cfg.get()), c.status);
        // A refused text leaves "old" in place. On success a null file stands for the field
        // itself, which is how the full field is compared.
        const std::string expected = c.status != AX_OK ? "old" : c.file ? c.file : c.field;
        EXPECT_EQ(read_file(kPersistent), expected);
    }
    // With its folder gone the file can't be written. The text is set to "x" because the last case
    // left it empty, and an empty text would be refused before any write.
    fs::remove_all(path("/var/config"));
    std::memcpy(cfg->persistent_data, "x", 2);
    EXPECT_EQ(Ax_SetPersistentData(ctx, cfg.get()), AX_ERR_SYSTEM);
    EXPECT_TRUE(logged_line("E write persistent_data /var/config/persistent_data_for_tr69 error!"));
}

}  // namespace
