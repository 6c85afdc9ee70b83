// Configuration backup and restore: the whole store as a checksummed file, DES-encrypted by openssl and
// carried as base64 text in the device configuration buffer, and the agent's persistent data.
#include "system/backup.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "axmor/system/backup.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/fileops.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"

namespace ax::backup {
namespace {

constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a base64 character, -1 for anything outside the alphabet.
int sextet(char c) noexcept {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

void put_le32(std::string &out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

uint32_t get_le32(const unsigned char *bytes) noexcept {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

uint32_t checksum(const void *data, std::size_t size) noexcept {
    const auto *bytes = static_cast<const unsigned char *>(data);
    uint32_t reg = 0;
    for (std::size_t i = 0; i < size; ++i) reg = kCrcTable[(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
    return ~reg;
}

std::string make_file(std::string_view content) {
    std::string file;
    file.reserve(kHeaderSize + content.size());
    put_le32(file, kMagic);
    put_le32(file, static_cast<uint32_t>(content.size()));
    put_le32(file, kVersion);
    put_le32(file, checksum(content.data(), content.size()));
    file.append(content);
    return file;
}

std::string base64_encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 16 |
                               (left > 1 ? static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 : 0) |
                               (left > 2 ? static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) : 0);
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

bool base64_decode(const char *text, std::string &out) {
    out.clear();
    const std::size_t len = ::strnlen(text, kMaxText + 1);
    bool valid = len <= kMaxText && len % 4 == 0;
    if (valid) out.reserve(len / 4 * 3);
    for (std::size_t at = 0; valid && at < len; at += 4) {
        const char third = text[at + 2];
        const char fourth = text[at + 3];
        valid = sextet(text[at]) >= 0 && sextet(text[at + 1]) >= 0 && (third == '=' || sextet(third) >= 0) &&
                (fourth == '=' || sextet(fourth) >= 0);
        if (!valid) break;
        const int a = sextet(text[at]);
        const int b = sextet(text[at + 1]);
        const int c = third == '=' ? 0 : sextet(third);
        const int d = fourth == '=' ? 0 : sextet(fourth);
        out += static_cast<char>(a << 2 | b >> 4);
        if (third != '=') out += static_cast<char>((b & 15) << 4 | c >> 2);
        if (third != '=' && fourth != '=') out += static_cast<char>((c & 3) << 6 | d);
    }
    if (valid) return true;
    out.clear();
    log_error(Channel::maintenance, "base64 decode error");
    return false;
}

int check_file(std::string_view file) noexcept {
    unsigned char header[kHeaderSize] = {};
    const std::size_t header_read = std::min(file.size(), kHeaderSize);
    std::memcpy(header, file.data(), header_read);
    if (header_read != kHeaderSize)
        log_error(Channel::maintenance, "restore: hdr size didn't match: expected %d, real %d",
                  static_cast<int>(kHeaderSize), static_cast<int>(header_read));
    const uint32_t magic = get_le32(header);
    const uint32_t length = get_le32(header + 4);
    const uint32_t version = get_le32(header + 8);
    const uint32_t stored_sum = get_le32(header + 12);
    const std::string_view content = file.substr(header_read, kMaxContent);

    if (magic != kMagic) {
        log_error(Channel::maintenance, "restore: config hdr magic didn't match: expected 0x%x, actual 0x%x",
                  static_cast<unsigned>(kMagic), static_cast<unsigned>(magic));
        return AX_ERR_SYSTEM;
    }
    if (length != content.size()) {
        log_error(Channel::maintenance, "restore: config hdr len didn't match: expected %d, actual %d",
                  static_cast<int>(length), static_cast<int>(content.size()));
        return AX_ERR_SYSTEM;
    }
    if (version != kVersion) {
        log_error(Channel::maintenance, "restore: config hdr version didn't match: expected 0x%x, actual 0x%x",
                  static_cast<unsigned>(kVersion), static_cast<unsigned>(version));
        return AX_ERR_SYSTEM;
    }
    const uint32_t computed = checksum(content.data(), content.size());
    if (computed != stored_sum) {
        log_error(Channel::maintenance, "restore: config hdr crc32 didn't match: expected 0x%x, actual 0x%x",
                  static_cast<unsigned>(stored_sum), static_cast<unsigned>(computed));
        return AX_ERR_SYSTEM;
    }
    log(Channel::maintenance, "restore: config hdr crc32 MATCHED!!: actual 0x%x", static_cast<unsigned>(computed));
    return AX_OK;
}

}  // namespace ax::backup

namespace {

using ax::Channel;
using namespace ax::backup;

constexpr const char *kBackupFile = "/tmp/cfg_back_tr69";
constexpr const char *kBackupDes = "/tmp/cfg_back_tr69.des";
constexpr const char *kPassFile = "/tmp/temf";
constexpr const char *kPersistentFile = "/var/config/persistent_data_for_tr69";

// The pass phrase is a setting so that each product line can have its own; empty means the built-in one.
constexpr const char *kPassphraseKey = "backup_passphrase";
constexpr const char *kDefaultPassphrase = "c41d07b9e5f3a82610dd94b7ce05a1f3";
constexpr std::size_t kPassphraseSize = 256;

constexpr unsigned kPrivateMode = 0600;  // every work file may hold the settings, passwords included
constexpr unsigned kRebootDelaySeconds = 3;

// Where a check or a restore decodes and decrypts, and the line that closes each of its failures.
struct WorkFile {
    const char *path;
    const char *des;
    const char *closing_error;
};
constexpr WorkFile kValidate = {"/tmp/cfg_zolan_validate", "/tmp/cfg_zolan_validate.des",
                                "validate configuration error"};
constexpr WorkFile kRestore = {"/tmp/cfg_zolan_restore", "/tmp/cfg_zolan_restore.des", "Restore configuration error"};

// A maintenance tool with its output discarded; true when it ran and exited with 0.
bool run_maintenance(const std::vector<std::string> &argv) {
    ax::ToolResult result;
    return ax::run_tool(argv, result) == AX_OK && result.exit_status == 0;
}

void remove_with_rm(const char *router_path) { run_maintenance({"rm", "-f", ax::sys_path(router_path)}); }

// mv onto a destination this call has just created itself, so that no link planted there decides where the
// file lands.
bool move_file(const char *from, const char *to) {
    return ax::write_new_file(to, "", kPrivateMode) == AX_OK &&
           run_maintenance({"mv", ax::sys_path(from), ax::sys_path(to)});
}

// openssl writes into an output created beforehand by this call, readable by its owner only.
bool openssl_des(const char *direction, const char *in, const char *out) {
    return ax::write_new_file(out, "", kPrivateMode) == AX_OK &&
           run_maintenance({"openssl", "des", "-in", ax::sys_path(in), "-out", ax::sys_path(out), direction, "-pass",
                            "file:" + ax::sys_path(kPassFile)});
}

// Runs steps with the pass file in place: written before them, "rm -f" after them, and gone on every path.
template <class Steps>
bool with_pass_file(PXCTX *ctx, Steps steps) {
    ax::RemoveOnExit gone{kPassFile};
    char phrase[kPassphraseSize];
    if (ax::get_setting(ctx, kPassphraseKey, phrase, sizeof phrase) != AX_OK) return false;
    const std::string line = std::string(phrase[0] != '\0' ? phrase : kDefaultPassphrase) + "\n";
    if (ax::write_new_file(kPassFile, line, kPrivateMode) != AX_OK) return false;
    const bool done = steps();
    remove_with_rm(kPassFile);
    return done;
}

// The plain backup file, encrypted in place. A file that is not complete and encrypted is a failure: the
// caller's guard then removes whatever is left.
bool make_backup_file(PXCTX *ctx) {
    ax::log(Channel::maintenance, "backup system configuration to %s", kBackupFile);
    std::vector<char> dump;
    if (ax::dump_settings(ctx, kMaxContent, dump) != AX_OK) return false;
    std::replace(dump.begin(), dump.end(), '\0', '\n');
    const std::string file = make_file(std::string_view(dump.data(), dump.size()));
    ax::log(Channel::maintenance, "backup crc32 0x%x", static_cast<unsigned>(checksum(dump.data(), dump.size())));

    const int fd = ax::create_new_file(kBackupFile, kPrivateMode);
    if (fd < 0) {
        ax::log_error(Channel::maintenance, "backup: file open to write failed %s", kBackupFile);
        return false;
    }
    const std::size_t header_written = ax::write_all(fd, file.data(), kHeaderSize);
    ax::log(Channel::maintenance, "backup: wrote hdr of size %d", static_cast<int>(header_written));
    if (header_written != kHeaderSize)
        ax::log_error(Channel::maintenance, "backup hdr size didn't match: expected %d, real %d",
                      static_cast<int>(kHeaderSize), static_cast<int>(header_written));
    const std::size_t content_written = ax::write_all(fd, file.data() + kHeaderSize, dump.size());
    ax::log(Channel::maintenance, "backup: wrote buffer of size %d", static_cast<int>(content_written));
    if (content_written != dump.size())
        ax::log_error(Channel::maintenance, "backup content size didn't match: expected %d, real %d",
                      static_cast<int>(dump.size()), static_cast<int>(content_written));
    const bool closed = ax::close_file(fd);
    if (header_written != kHeaderSize || content_written != dump.size() || !closed) return false;

    return with_pass_file(ctx, [] {
        return openssl_des("-e", kBackupFile, kBackupDes) && move_file(kBackupDes, kBackupFile);
    });
}

void read_persistent_data(AxDeviceCfg *cfg) {
    std::memset(cfg->persistent_data, 0, sizeof cfg->persistent_data);
    cfg->terminator = '\0';
    std::string data;
    if (ax::read_file(kPersistentFile, data, sizeof cfg->persistent_data) != AX_OK) {
        ax::log_error(Channel::maintenance, "persistent_data %s don't not exit", kPersistentFile);
        return;
    }
    data.resize(std::min(data.find('\n'), data.size()));
    std::memcpy(cfg->persistent_data, data.data(), data.size());
}

int encode_backup_file(AxDeviceCfg *cfg) {
    std::string encrypted;
    if (ax::read_file(kBackupFile, encrypted, kMaxEncrypted + 1) != AX_OK) {
        ax::log_error(Channel::maintenance, "backup file read  failed %s", kBackupFile);
        return AX_ERR_SYSTEM;
    }
    // Read cut short, it could never be restored; nor would its text fit backup_text.
    if (encrypted.size() > kMaxEncrypted) {
        ax::log_error(Channel::maintenance, "backup file %s larger than %d bytes", kBackupFile,
                      static_cast<int>(kMaxEncrypted));
        return AX_ERR_SYSTEM;
    }
    std::string text;
    try {
        text = base64_encode(encrypted);
    } catch (const std::bad_alloc &) {
        text.clear();
    }
    if (text.empty()) {
        ax::log_error(Channel::maintenance, "base64 encode function return error");
        return AX_ERR_SYSTEM;
    }
    std::memcpy(cfg->backup_text, text.c_str(), text.size() + 1);
    read_persistent_data(cfg);
    remove_with_rm(kBackupFile);
    return AX_OK;
}

// Decodes, decrypts and checks backup_text in the work file, which the caller removes on every path.
// Nothing is written before the text has decoded. A failed mv or openssl is not a failure of its own: it
// leaves a work file that the header checks reject, as they reject any text that does not decrypt.
int verify_backup(PXCTX *ctx, const AxDeviceCfg *cfg, const WorkFile &work) {
    std::string encrypted;
    if (!base64_decode(cfg->backup_text, encrypted) || encrypted.empty() || encrypted[0] == '\0') {
        ax::log_error(Channel::maintenance, "base64 decode error");
        return AX_ERR_SYSTEM;
    }
    const bool ready = ax::write_new_file(work.path, encrypted, kPrivateMode) == AX_OK && with_pass_file(ctx, [&] {
        if (move_file(work.path, work.des)) openssl_des("-d", work.des, work.path);
        return true;
    });
    std::string file;
    if (!ready || ax::read_file(work.path, file, kHeaderSize + kMaxContent) != AX_OK) {
        ax::log_error(Channel::maintenance, "restore: couldn't open config file %s", work.path);
        ax::log_error(Channel::maintenance, "%s", work.closing_error);
        return AX_ERR_SYSTEM;
    }
    ax::log(Channel::maintenance, "restore system configuration from %s", work.path);
    if (check_file(file) != AX_OK) {
        ax::log_error(Channel::maintenance, "%s", work.closing_error);
        return AX_ERR_SYSTEM;
    }
    return AX_OK;
}

}  // namespace

int Ax_GetDeviceCfg(PXCTX *ctx, AxDeviceCfg *cfg) noexcept {
    if (ctx == nullptr || cfg == nullptr) return AX_ERR_SYSTEM;
    try {
        ax::RemoveOnExit leftovers{kBackupFile, kBackupDes};
        if (!make_backup_file(ctx)) {
            ax::log_error(Channel::maintenance, "Generate backup file error");
            return AX_ERR_SYSTEM;
        }
        return encode_backup_file(cfg);
    } catch (const std::bad_alloc &) {
        return AX_ERR_SYSTEM;
    }
}

int Ax_CheckDeviceCfg(PXCTX *ctx, const AxDeviceCfg *cfg) noexcept {
    if (ctx == nullptr || cfg == nullptr) return AX_ERR_SYSTEM;
    try {
        ax::RemoveOnExit decrypted{kValidate.path};
        if (verify_backup(ctx, cfg, kValidate) != AX_OK) return AX_ERR_SYSTEM;
        remove_with_rm(kValidate.path);
        return AX_OK;
    } catch (const std::bad_alloc &) {
        return AX_ERR_SYSTEM;
    }
}

int Ax_SetDeviceCfg(PXCTX *ctx, const AxDeviceCfg *cfg) noexcept {
    if (ctx == nullptr || cfg == nullptr) return AX_ERR_SYSTEM;
    try {
        ax::RemoveOnExit decrypted{kRestore.path};
        if (verify_backup(ctx, cfg, kRestore) != AX_OK) return AX_ERR_SYSTEM;
        // Without the mark, the running settings would be committed over the restored ones at shutdown.
        if (ax::set_sysevent(ctx, "system_stop_no_syscfg_commit", "1") != AX_OK) {
            ax::log_error(Channel::maintenance, "%s", kRestore.closing_error);
            return AX_ERR_SYSTEM;
        }
        remove_with_rm(kRestore.path);
        if (ax::spawn_detached({"reboot"}, kRebootDelaySeconds, "/sbin/reboot") != AX_OK) {
            ax::log_error(Channel::maintenance, "Reboot error");
            return AX_ERR_SYSTEM;
        }
        return AX_OK;
    } catch (const std::bad_alloc &) {
        return AX_ERR_SYSTEM;
    }
}

int Ax_SetPersistentData(PXCTX *ctx, const AxDeviceCfg *cfg) noexcept {
    if (ctx == nullptr || cfg == nullptr || cfg->persistent_data[0] == '\0') return AX_ERR_SYSTEM;
    const std::string_view text(cfg->persistent_data, ::strnlen(cfg->persistent_data, sizeof cfg->persistent_data));
    if (ax::write_file_atomic(kPersistentFile, text) != AX_OK) {
        ax::log_error(Channel::maintenance, "write persistent_data %s error!", kPersistentFile);
        return AX_ERR_SYSTEM;
    }
    return AX_OK;
}
