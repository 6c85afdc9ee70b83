// Configuration backup and restore: the whole store as a checksummed file, DES-encrypted by openssl and
// carried as base64 text in the device configuration buffer, and the agent's persistent data.
#include "system/backup.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "axmor/system/backup.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/fileops.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"

namespace ax::system::backup {
namespace {

// Compile-time table for the reflected CRC-32 polynomial: entry n is what remains of n after eight
// shifts, each one that drops a set bit folding in 0xEDB88320. Entry 128 shifts down to 1 in seven
// steps and folds once in the eighth, so it is 0xEDB88320 itself.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// The position of a character is its six-bit value, and sextet must stay the exact inverse.
// Indexes are masked with 63, so the terminating zero of the literal is never picked.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a base64 character, -1 for anything outside the alphabet.
int sextet(char c) noexcept {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // The padding sign '=' lands here too, so base64_decode has to test for it before it uses a
    // value.
    return -1;
}

// Writes the lowest byte first whatever the byte order of the host: 0x01020304 becomes 04 03 02
// 01. The caller provides room for four bytes.
void put_le32(unsigned char *out, uint32_t value) noexcept {
    for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<unsigned char>((value >> shift) & 0xFF);
}

uint32_t get_le32(const unsigned char *bytes) noexcept {
    // Each byte is widened to unsigned before its shift; as a plain int, a byte of 0x80 or more
    // shifted by 24 would reach the sign bit.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

// The register starts at 0 and not at all ones as in the usual CRC-32, so a stock crc32 routine
// gives other values and can't replace this one. The final inversion is kept: no data gives
// 0xFFFFFFFF, and the single byte 0x80 gives ~0xEDB88320, which is 0x12477CDF.
uint32_t checksum(const void *data, std::size_t size) noexcept {
    const auto *bytes = static_cast<const unsigned char *>(data);
    uint32_t reg = 0;
    for (std::size_t i = 0; i < size; ++i) reg = kCrcTable[(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
    return ~reg;
}

// Four little-endian words: magic at 0, content length at 4, version at 8, checksum at 12.
// check_file reads the same offsets, so the two must change together. The length and the checksum
// cover the content only, not the header.
std::array<unsigned char, kHeaderSize> make_header(std::string_view content) noexcept {
    std::array<unsigned char, kHeaderSize> header{};
    put_le32(header.data(), kMagic);
    put_le32(header.data() + 4, static_cast<uint32_t>(content.size()));
    put_le32(header.data() + 8, kVersion);
    put_le32(header.data() + 12, checksum(content.data(), content.size()));
    return header;
}

bool base64_encode(std::string_view bytes, char *out, std::size_t capacity) noexcept {
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    // The terminating zero is not counted, hence the refusal below when length equals capacity;
    // those 8 characters need room for 9.
    const std::size_t length = (bytes.size() + 2) / 3 * 4;
    if (out == nullptr || capacity == 0) return false;
    // Set before the size check, so a text that doesn't fit leaves an empty string and not the
    // buffer's old content.
    out[0] = '\0';
    if (length >= capacity) return false;
    char *text = out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        // Packs up to three bytes into 24 bits, absent ones as zero. The step through unsigned
        // char keeps bytes of 0x80 and above from being sign-extended over their neighbours. A
        // lone 'A' (0x41) gives 0x410000, whose top two sextets are both 16, so the text is
        // "QQ==".
        const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 16 |
                               (left > 1 ? static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 : 0) |
                               (left > 2 ? static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) : 0);
        *text++ = kAlphabet[group >> 18 & 63];
        *text++ = kAlphabet[group >> 12 & 63];
        *text++ = left > 1 ? kAlphabet[group >> 6 & 63] : '=';
        *text++ = left > 2 ? kAlphabet[group & 63] : '=';
    }
    *text = '\0';
    return true;
}

// Strict about its input: line breaks and blanks are refused, not skipped. An empty text decodes
// successfully to an empty buffer, so a caller that needs content must check for it. After a
// failure out is empty, never partly filled.
bool base64_decode(const char *text, Buffer &out) noexcept {
    out.clear();
    // Looking one character past the limit tells a text of exactly kMaxText from a longer one
    // without scanning further.
    const std::size_t len = ::strnlen(text, kMaxText + 1);
    bool valid = len <= kMaxText && len % 4 == 0 && out.reserve(len / 4 * 3 + 1);
    for (std::size_t at = 0; valid && at < len; at += 4) {
        const char third = text[at + 2];
        const char fourth = text[at + 3];
        // All four characters are checked before any is used, because the -1 of a foreign
        // character would spoil the shifts below.
        valid = sextet(text[at]) >= 0 && sextet(text[at + 1]) >= 0 && (third == '=' || sextet(third) >= 0) &&
                (fourth == '=' || sextet(fourth) >= 0);
        if (!valid) break;
        const int a = sextet(text[at]);
        const int b = sextet(text[at + 1]);
        const int c = third == '=' ? 0 : sextet(third);
        const int d = fourth == '=' ? 0 : sextet(fourth);
        // The first byte is all of a and the top two bits of b. For "QQ==" both are 16, so 16 << 2
        // | 16 >> 4 is 65, the letter 'A', and the two padding signs suppress the other bytes.
        out.append(static_cast<char>(a << 2 | b >> 4));
        if (third != '=') out.append(static_cast<char>((b & 15) << 4 | c >> 2));
        if (third != '=' && fourth != '=') out.append(static_cast<char>((c & 3) << 6 | d));
    }
    if (valid && out.ok()) return true;
    out.clear();
    log_error(Channel::maintenance, "base64 decode error");
    return false;
}

// Takes the decrypted file, header first, and accepts it only when magic, length, version and
// checksum all hold. The magic comes first because a text decrypted with the wrong pass phrase
// normally fails there.
int check_file(std::string_view file) noexcept {
    // Zero-filled, so the fields a short file lacks read as zero. Such a file is only logged
    // below, but can't pass: with any of the first 16 bytes missing the content is empty, its
    // checksum is 0xFFFFFFFF, and the stored sum has at least its top byte zero.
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
    // Starting at header_read, not at kHeaderSize, keeps substr within a short file; a start past
    // the end would throw, which ends the program in a noexcept function.
    const std::string_view content = file.substr(header_read, kMaxContent);

    if (magic != kMagic) {
        log_error(Channel::maintenance, "restore: config hdr magic didn't match: expected 0x%x, actual 0x%x",
                  static_cast<unsigned>(kMagic), static_cast<unsigned>(magic));
        return AX_ERR_SYSTEM;
    }
    // Catches content that was cut off as well as bytes added after it.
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

}  // namespace ax::system::backup

namespace {

using ax::Channel;
using namespace ax::system::backup;

// Holds the plain dump first and the encrypted one after the rename, so what it contains depends
// on how far make_backup_file has come.
constexpr const char *kBackupFile = "/tmp/cfg_back_tr69";
constexpr const char *kBackupDes = "/tmp/cfg_back_tr69.des";
constexpr const char *kPassFile = "/tmp/temf";
constexpr const char *kPersistentFile = "/var/config/persistent_data_for_tr69";

// The pass phrase is a setting so that each product line can have its own; empty means the built-in one.
constexpr const char *kPassphraseKey = "backup_passphrase";
// Backups encrypted with this phrase can only be decrypted with the same one, so changing it makes
// those already handed out unreadable.
constexpr const char *kDefaultPassphrase = "c48084eeae87bcb42c74582c6edddd99";
constexpr std::size_t kPassphraseSize = 256;

constexpr unsigned kPrivateMode = 0600;  // every work file may hold the settings, passwords included
constexpr unsigned kRebootDelaySeconds = 3;
constexpr const char *kReboot = "/sbin/reboot";

// Where a check or a restore decodes and decrypts, and the line that closes each of its failures.
struct WorkFile {
    // Used twice: it first receives the decoded, still encrypted bytes, which are then renamed to
    // des, and afterwards the output of the decryption.
    const char *path;
    const char *des;
    const char *closing_error;
};
constexpr WorkFile kValidate = {"/tmp/cfg_zolan_validate", "/tmp/cfg_zolan_validate.des",
                                "validate configuration error"};
constexpr WorkFile kRestore = {"/tmp/cfg_zolan_restore", "/tmp/cfg_zolan_restore.des", "Restore configuration error"};

// openssl writes into an output created beforehand by this call, readable by its owner only. Its output
// is not looked at: what it made is checked afterwards.
bool openssl_des(const char *direction, const char *in, const char *out) noexcept {
    // The "file:" prefix makes openssl read the phrase from the first line of that file, so the
    // phrase itself doesn't appear among the command's arguments.
    const ax::HostPath in_path = ax::sys_path(in), out_path = ax::sys_path(out), pass(kPassFile, "file:");
    return ax::write_new_file(out, "", kPrivateMode) == AX_OK && in_path.ok() && out_path.ok() && pass.ok() &&
           ax::tool_succeeds({"openssl", "des", "-in", in_path.c_str(), "-out", out_path.c_str(), direction, "-pass",
                              pass.c_str()});
}

// Runs steps with the pass file in place: written before them, "rm -f" after them, and gone on every path.
template <class Steps>
bool with_pass_file(PXCTX *ctx, Steps steps) noexcept {
    // Declared before the file is written, so the early returns below are covered as well.
    const ax::RemoveOnExit gone{kPassFile};
    char phrase[kPassphraseSize];
    if (ax::get_setting(ctx, kPassphraseKey, phrase, sizeof phrase) != AX_OK) return false;
    // The longest phrase is 255 characters; with the line break and the terminating zero that
    // makes 257, exactly this size. The line is therefore never cut, and length stays within the
    // array.
    char line[kPassphraseSize + 1];
    const int length = std::snprintf(line, sizeof line, "%s\n", phrase[0] != '\0' ? phrase : kDefaultPassphrase);
    if (ax::write_new_file(kPassFile, std::string_view(line, static_cast<std::size_t>(length)), kPrivateMode) != AX_OK)
        return false;
    const bool done = steps();
    ax::remove_file(kPassFile);
    return done;
}

// The plain backup file, encrypted in place. A file that is not complete and encrypted is a failure: the
// caller's guard then removes whatever is left.
bool make_backup_file(PXCTX *ctx) noexcept {
    ax::log(Channel::maintenance, "backup system configuration to %s", kBackupFile);
    std::vector<char> dump;
    if (ax::dump_settings(ctx, kMaxContent, dump) != AX_OK) return false;
    // Has to come before make_header: length and checksum must describe the bytes as they are
    // written, with line breaks where the dump had zero bytes.
    std::replace(dump.begin(), dump.end(), '\0', '\n');
    const std::string_view content(dump.data(), dump.size());
    const auto header = make_header(content);
    ax::log(Channel::maintenance, "backup crc32 0x%x", static_cast<unsigned>(checksum(content.data(), content.size())));

    ax::Fd fd = ax::create_new_file(kBackupFile, kPrivateMode);
    if (!fd) {
        ax::log_error(Channel::maintenance, "backup: file open to write failed %s", kBackupFile);
        return false;
    }
    const std::size_t header_written = ax::write_all(fd, header.data(), header.size());
    ax::log(Channel::maintenance, "backup: wrote hdr of size %d", static_cast<int>(header_written));
    // A short write is only logged here; the verdict falls after the close, so the descriptor is
    // closed on the failing paths too.
    if (header_written != kHeaderSize)
        ax::log_error(Channel::maintenance, "backup hdr size didn't match: expected %d, real %d",
                      static_cast<int>(kHeaderSize), static_cast<int>(header_written));
    const std::size_t content_written = ax::write_all(fd, content.data(), content.size());
    ax::log(Channel::maintenance, "backup: wrote buffer of size %d", static_cast<int>(content_written));
    if (content_written != content.size())
        ax::log_error(Channel::maintenance, "backup content size didn't match: expected %d, real %d",
                      static_cast<int>(content.size()), static_cast<int>(content_written));
    // A write error may surface only at the close, so its result counts as much as the byte
    // counts.
    const bool closed = fd.close();
    if (header_written != kHeaderSize || content_written != content.size() || !closed) return false;

    // openssl can't read and write the same path, so it writes beside the plain file, and the
    // rename then replaces the plain settings with the encrypted ones.
    return with_pass_file(ctx, [] {
        return openssl_des("-e", kBackupFile, kBackupDes) && ax::rename_file(kBackupDes, kBackupFile);
    });
}

// A missing file is logged but doesn't fail the backup: the field is then all zeros. Clearing
// first also keeps bytes of an earlier use of cfg from trailing a shorter line.
void read_persistent_data(AxDeviceCfg *cfg) noexcept {
    std::memset(cfg->persistent_data, 0, sizeof cfg->persistent_data);
    cfg->terminator = '\0';
    std::string data;
    // The read is limited to the size of the field, so the copy below always fits. A line may fill
    // the field completely, leaving no zero byte inside it.
    if (ax::read_file(kPersistentFile, data, sizeof cfg->persistent_data) != AX_OK) {
        ax::log_error(Channel::maintenance, "persistent_data %s don't not exit", kPersistentFile);
        return;
    }
    const std::string_view line = std::string_view(data).substr(0, data.find('\n'));
    std::memcpy(cfg->persistent_data, line.data(), line.size());
}

int encode_backup_file(AxDeviceCfg *cfg) noexcept {
    std::string encrypted;
    // One byte more than allowed is requested, so that a file over the limit shows as too large
    // and isn't mistaken for one that just fits.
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
    // Emptiness needs its own test, since base64_encode turns no bytes into an empty text and
    // reports success.
    if (encrypted.empty() || !base64_encode(encrypted, cfg->backup_text, sizeof cfg->backup_text)) {
        ax::log_error(Channel::maintenance, "base64 encode function return error");
        return AX_ERR_SYSTEM;
    }
    read_persistent_data(cfg);
    ax::remove_file(kBackupFile);
    return AX_OK;
}

// Decodes, decrypts and checks backup_text in the work file, which the caller removes on every path.
// Nothing is written before the text has decoded. A failed rename or openssl is not a failure of its own:
// it leaves a work file that the header checks reject, as they reject any text that does not decrypt.
int verify_backup(PXCTX *ctx, const AxDeviceCfg *cfg, const WorkFile &work) noexcept {
    ax::Buffer encrypted;
    // The order matters: an empty text decodes without error, and its first byte may not be looked
    // at. Salted openssl output begins with "Salted__", so a leading zero byte can't be a backup.
    if (!base64_decode(cfg->backup_text, encrypted) || encrypted.empty() || encrypted.view()[0] == '\0') {
        ax::log_error(Channel::maintenance, "base64 decode error");
        return AX_ERR_SYSTEM;
    }
    // The steps return true whatever openssl did, so ready tells only whether the work file and
    // the pass file could be written.
    const bool ready = ax::write_new_file(work.path, encrypted.view(), kPrivateMode) == AX_OK && with_pass_file(ctx, [&] {
        if (ax::rename_file(work.path, work.des)) openssl_des("-d", work.des, work.path);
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

// Dumps, encrypts, then encodes into cfg. A null argument gives AX_ERR_SYSTEM, like the other
// failures here. On failure cfg must not be used: persistent_data is filled only once the backup
// text is complete.
int Ax_GetDeviceCfg(PXCTX *ctx, AxDeviceCfg *cfg) noexcept {
    if (ctx == nullptr || cfg == nullptr) return AX_ERR_SYSTEM;
    // Stands before the first file is created, so both are removed on every return, including one
    // where openssl or the rename stopped halfway.
    const ax::RemoveOnExit leftovers{kBackupFile, kBackupDes};
    if (!make_backup_file(ctx)) {
        ax::log_error(Channel::maintenance, "Generate backup file error");
        return AX_ERR_SYSTEM;
    }
    return encode_backup_file(cfg);
}

// Runs the same verification as Ax_SetDeviceCfg, but on its own work paths and without the mark or
// the reboot.
int Ax_CheckDeviceCfg(PXCTX *ctx, const AxDeviceCfg *cfg) noexcept {
    if (ctx == nullptr || cfg == nullptr) return AX_ERR_SYSTEM;
    const ax::RemoveOnExit decrypted{kValidate.path};
    return verify_backup(ctx, cfg, kValidate) == AX_OK ? AX_OK : AX_ERR_SYSTEM;
}

// The order is deliberate: the text is verified first, then the reboot tool is looked up, and only
// then is the mark posted and the reboot started. AX_OK means that the reboot has been launched,
// not that it has happened, so the caller still gets its answer.
int Ax_SetDeviceCfg(PXCTX *ctx, const AxDeviceCfg *cfg) noexcept {
    if (ctx == nullptr || cfg == nullptr) return AX_ERR_SYSTEM;
    const ax::RemoveOnExit decrypted{kRestore.path};
    if (verify_backup(ctx, cfg, kRestore) != AX_OK) return AX_ERR_SYSTEM;
    // The mark is only posted for a reboot that can happen: a failed call must not leave the running system
    // marked not to commit its settings.
    if (!ax::tool_available(kReboot)) {
        ax::log_error(Channel::maintenance, "Reboot error");
        return AX_ERR_SYSTEM;
    }
    // Without the mark, the running settings would be committed over the restored ones at shutdown.
    if (ax::set_sysevent(ctx, "system_stop_no_syscfg_commit", "1") != AX_OK) {
        ax::log_error(Channel::maintenance, "%s", kRestore.closing_error);
        return AX_ERR_SYSTEM;
    }
    ax::remove_file(kRestore.path);
    if (ax::spawn_detached({kReboot}, kRebootDelaySeconds) != AX_OK) {
        ax::log_error(Channel::maintenance, "Reboot error");
        return AX_ERR_SYSTEM;
    }
    return AX_OK;
}

// An empty text is refused, so this call can't be used to clear the stored data. Text after a
// first line break is stored, but read_persistent_data returns only the part before it.
int Ax_SetPersistentData(PXCTX *ctx, const AxDeviceCfg *cfg) noexcept {
    if (ctx == nullptr || cfg == nullptr || cfg->persistent_data[0] == '\0') return AX_ERR_SYSTEM;
    // The field may be full with no terminating zero, so the length is bounded by its size.
    const std::string_view text(cfg->persistent_data, ::strnlen(cfg->persistent_data, sizeof cfg->persistent_data));
    // Replaced as a whole, so a reader finds either the old data or the new, and a failed write
    // leaves the old in place.
    if (ax::write_file_atomic(kPersistentFile, text) != AX_OK) {
        ax::log_error(Channel::maintenance, "write persistent_data %s error!", kPersistentFile);
        return AX_ERR_SYSTEM;
    }
    return AX_OK;
}
