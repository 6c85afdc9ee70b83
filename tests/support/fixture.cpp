/*
 * Backs each test with a throwaway directory tree under /tmp, a store context opened in it, and
 * shell scripts that stand in for external programs. SetUp creates the directories and points the
 * environment at them before opening the context, because the store location travels through
 * PXCTX_DIR; TearDown undoes this in the process-wide environment. Fake tools and the test share
 * state only through files: a script appends to its record folder under the root, and calls()
 * later parses that folder. Log text takes another path, from the sink callback into the fixture's
 * own vector.
 */
#include "support/fixture.hpp"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pxlog_test.h"

namespace fs = std::filesystem;

namespace axtest {
namespace {

// The user pointer is the fixture's log vector, so the sink must be removed before the fixture is
// destroyed. Null text is stored as an empty string.
void capture(void *user, int component, int subcomponent, int is_error, const char *text) {
    static_cast<std::vector<LogLine> *>(user)->push_back({component, subcomponent, is_error != 0, text ? text : ""});
}

// A file that cannot be opened reads as an empty string, which TearDown relies on when no
// background process was recorded.
std::string slurp(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Written beside and renamed over the file: a script that a detached child of an earlier call still runs
// cannot be opened for writing (ETXTBSY), but can be replaced.
void spill(const std::string &file, const std::string &content, unsigned mode) {
    fs::create_directories(fs::path(file).parent_path());
    const std::string written = file + ".new";
    {
        // The enclosing block closes the stream before the rename; the kernel refuses to execute a
        // file that is still open for writing.
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << content;
        ASSERT_TRUE(out.good()) << "cannot write " << written;
    }
    ::chmod(written.c_str(), mode);
    // The temporary name lies in the same directory, so the rename stays within one filesystem and
    // swaps the file in one step, with its mode already set.
    ASSERT_EQ(::rename(written.c_str(), file.c_str()), 0) << "cannot replace " << file;
}

// Single-quoted for sh: every byte literal.
std::string sh_quote(const std::string &text) {
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The ELF class, byte order and machine of a program; empty for anything else (a script).
std::string elf_target(const std::string &program) {
    std::ifstream in(program, std::ios::binary);
    char header[20] = {};
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape. Files shorter than 20 bytes also count as not ELF.
    if (!in.read(header, sizeof header) || std::string(header, 4) != "\x7f" "ELF") return "";
    // The braces build a string of exactly four chars, zero bytes included. A little-endian x86-64
    // program gives 02 01 3e 00.
    return {header[4], header[5], header[18], header[19]};
}

}  // namespace

const std::vector<std::string> &emulator() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> all;
        std::ifstream in(AX_TEST_EMULATOR_FILE);
        for (std::string word; std::getline(in, word);)
            if (!word.empty()) all.push_back(word);
        return all;
    }();
    return words;
}

std::vector<std::string> target_command(std::vector<std::string> argv) {
    if (emulator().empty() || argv.empty()) return argv;
    // The test binary itself defines the target, so its header is read once and kept.
    static const std::string target = elf_target("/proc/self/exe");
    // argv[0] is opened as a path, without a PATH search. A script yields an empty string, which
    // differs from the target, and so runs natively.
    if (elf_target(argv[0]) != target) return argv;
    argv.insert(argv.begin(), emulator().begin(), emulator().end());
    return argv;
}

void Env::SetUp() {
    char pattern[] = "/tmp/axtest.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    store = root + "/store";
    sysroot = root + "/sysroot";
    bin = root + "/bin";
    fs::create_directories(store);
    fs::create_directories(sysroot + "/tmp");
    fs::create_directories(bin);
    const char *path_now = std::getenv("PATH");
    saved_path = path_now ? path_now : "/usr/bin:/bin";
    ::setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
    ::setenv("PXCTX_DIR", store.c_str(), 1);
    ::setenv("AX_SYSROOT", sysroot.c_str(), 1);
    ::unsetenv("PXLOG_FILE");
    // Failures injected earlier in the process must be gone before the context is opened, or the
    // strict open could hit them.
    PXCTX_TestClearFailures();
    pxlog_set_sink(capture, &log_lines);
    ASSERT_NE(PXCTX_InitStrict(&ctx), 0);
}

void Env::TearDown() {
    // Holds the process ids that background_sleep() scripts appended, one per line; they must be
    // read before the root is removed.
    std::istringstream left_running(slurp(root + "/background"));
    for (pid_t pid; left_running >> pid;) ::kill(pid, SIGKILL);
    PXCTX_TestClearFailures();
    // gtest runs TearDown even after a fatal failure in SetUp, so the context may still be null.
    // The sink is removed only afterwards, which keeps messages logged during the release.
    if (ctx) PXCTX_Free(ctx);
    ctx = nullptr;
    pxlog_set_sink(nullptr, nullptr);
    ::setenv("PATH", saved_path.c_str(), 1);
    ::unsetenv("PXCTX_DIR");
    ::unsetenv("AX_SYSROOT");
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void Env::put(const std::string &key, const std::string &value) {
    int changed = 0;
    ASSERT_NE(PXCTX_Set(ctx, nullptr, key.c_str(), value.c_str(), &changed), 0) << key;
}

std::string Env::get(const std::string &key) {
    std::vector<char> buf(1 << 16, '\0');
    // EXPECT is used because ASSERT can only return from void functions; after a failure the test
    // goes on.
    EXPECT_NE(PXCTX_Get(ctx, nullptr, key.c_str(), buf.data(), buf.size(), nullptr), 0) << key;
    return buf.data();
}

bool Env::has(const std::string &key) {
    size_t len = 1 << 20;
    std::vector<char> all(len);
    if (!PXCTX_GetAll(ctx, all.data(), &len)) {
        ADD_FAILURE() << "PXCTX_GetAll failed";
        return false;
    }
    // The equals sign keeps key "ab" from matching a search for "a".
    const std::string wanted = key + "=";
    // Entries are NUL-terminated and lie back to back: with "a=1" and "b=2" the offsets visited
    // are 0 and 4, and the loop ends at 8.
    for (size_t at = 0; at < len;) {
        std::string entry(all.data() + at);
        if (entry.compare(0, wanted.size(), wanted) == 0) return true;
        at += entry.size() + 1;
    }
    return false;
}

void Env::put_event(const std::string &name, const std::string &value) {
    ASSERT_NE(PXCTX_SetEvent(ctx, name.c_str(), value.c_str()), 0) << name;
}

std::string Env::event(const std::string &name) {
    std::vector<char> buf(1 << 16, '\0');
    EXPECT_NE(PXCTX_GetEvent(ctx, name.c_str(), buf.data(), buf.size(), nullptr), 0) << name;
    return buf.data();
}

std::vector<std::string> Env::events() {
    size_t len = 0;
    PXCTX_TestReadJournal(nullptr, &len);
    // The first call only asks for the length; the extra zeroed byte leaves room for a terminator.
    std::vector<char> buf(len + 1, '\0');
    size_t capacity = buf.size();
    EXPECT_NE(PXCTX_TestReadJournal(buf.data(), &capacity), 0);
    std::vector<std::string> lines;
    std::istringstream in(std::string(buf.data()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void Env::clear_events() { EXPECT_NE(PXCTX_TestClearJournal(), 0); }

void Env::fail(PXCTX_TestOp op, const char *key, int count) { PXCTX_TestFail(op, key, count); }

std::string Env::path(const std::string &router_path) const { return sysroot + router_path; }

void Env::write_file(const std::string &router_path, const std::string &content, unsigned mode) {
    spill(path(router_path), content, mode);
}

std::string Env::read_file(const std::string &router_path) const { return slurp(path(router_path)); }

bool Env::exists(const std::string &router_path) const {
    std::error_code ignored;
    // symlink_status does not follow the link, so a dangling symlink counts as existing.
    return fs::exists(fs::symlink_status(path(router_path), ignored));
}

std::string Env::tool_dir(const std::string &name) const {
    std::string flat = name;
    // Slashes are flattened so each tool gets one folder directly under calls: /sbin/ip is
    // recorded in _sbin_ip, apart from a bare ip.
    for (char &c : flat)
        if (c == '/') c = '_';
    return root + "/calls/" + flat;
}

void Env::fake_tool(const std::string &name, const std::string &stdout_text, int exit_status,
                    const std::string &stderr_text) {
    // The text is an argument to '%s', not the format, so percent signs and backslashes come out
    // unchanged and no newline is added.
    std::string script = "printf '%s' " + sh_quote(stdout_text) + "\n";
    if (!stderr_text.empty()) script += "printf '%s' " + sh_quote(stderr_text) + " >&2\n";
    script += "exit " + std::to_string(exit_status) + "\n";
    fake_tool_script(name, script);
}

void Env::fake_tool_script(const std::string &name, const std::string &script) {
    const std::string dir = tool_dir(name);
    // An existing folder is kept, so faking a tool again continues its numbering and earlier calls
    // remain visible.
    fs::create_directories(dir);
    // Each call leaves its argument vector, NUL-separated, in a numbered file. Only shell builtins record it,
    // so that any tool (cat included) can be faked.
    const std::string text = "#!/bin/sh\n"
                             "FAKE_DIR=" + sh_quote(dir) + "\n"
                             "n=0\n"
                             "[ -f \"$FAKE_DIR/count\" ] && read -r n < \"$FAKE_DIR/count\"\n"
                             "n=$((n + 1))\n"
                             "echo \"$n\" > \"$FAKE_DIR/count\"\n"
                             ": > \"$FAKE_DIR/call.$n\"\n"
                             "for a in \"$@\"; do printf '%s\\000' \"$a\" >> \"$FAKE_DIR/call.$n\"; done\n" +
                             script;
    // The name must not be empty, since its first character is read.
    const std::string where = name.front() == '/' ? path(name) : bin + "/" + name;
    spill(where, text, 0755);
}

std::string Env::background_sleep() const {
    return "sleep 1000 & echo $! >> " + sh_quote(root + "/background") + "\n";
}

std::vector<std::vector<std::string>> Env::calls(const std::string &name) const {
    std::vector<std::vector<std::string>> all;
    const std::string dir = tool_dir(name);
    for (int n = 1;; ++n) {
        const std::string file = dir + "/call." + std::to_string(n);
        // Numbering starts at 1 without gaps, so the first absent file ends the list. A call
        // without arguments still has an empty file and yields an empty vector.
        if (!fs::exists(file)) break;
        std::vector<std::string> args;
        const std::string raw = slurp(file);
        for (size_t at = 0; at < raw.size();) {
            // Every argument ends in NUL, which preserves empty ones: a, NUL, NUL, b, NUL gives
            // "a", "" and "b".
            size_t end = raw.find('\0', at);
            if (end == std::string::npos) end = raw.size();
            args.push_back(raw.substr(at, end - at));
            at = end + 1;
        }
        all.push_back(args);
    }
    return all;
}

bool Env::logged(const std::string &needle) const {
    for (const LogLine &line : log_lines)
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace axtest
