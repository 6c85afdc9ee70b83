// The sysroot, file helpers and the small system helpers.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "axmor/core.h"
#include "core/command.hpp"
#include "core/system.hpp"
#include "support/fixture.hpp"

namespace {

// Checks the helpers that read the host: path mapping, file access, product name, uptime, word
// lists, and the state and address of network interfaces. Tests built on the fixture plant files
// under a sysroot, so a helper that opens /proc/uptime or /etc/product finds the planted one.
// Operstate also puts its own cat on PATH to record what the helper really ran. The address tests
// use no fixture and ask the running kernel about the loopback interface.
class System : public axtest::Env {};

// Only absolute paths get the sysroot, and a tag such as "file:" goes in front of it, not between
// it and the path. An empty AX_SYSROOT counts the same as none.
TEST_F(System, SysPathPrefixesAbsolutePathsWithANonEmptySysroot) {
    EXPECT_EQ(ax::sys_path("/etc/product").view(), sysroot + "/etc/product");
    EXPECT_EQ(ax::sys_path("relative/file").view(), "relative/file");
    EXPECT_EQ(ax::HostPath("/tmp/temf", "file:").view(), "file:" + sysroot + "/tmp/temf");
    // A path that would not fit is no path at all, never a cut one.
    const ax::HostPath too_long(std::string(ax::kHostPathSize, 'a'));
    // The path is relative, so no sysroot adds to it: kHostPathSize characters are already too
    // many by themselves. A failed path views as empty, so ok() has to be asked before it is used.
    EXPECT_FALSE(too_long.ok());
    EXPECT_EQ(too_long.view(), "");
    ::setenv("AX_SYSROOT", "", 1);
    EXPECT_EQ(ax::sys_path("/etc/product").view(), "/etc/product");
    ::unsetenv("AX_SYSROOT");
    EXPECT_EQ(ax::sys_path("/etc/product").view(), "/etc/product");
}

TEST_F(System, FileHelpersWorkUnderTheSysroot) {
    std::string text;
    EXPECT_EQ(ax::read_file("/tmp/missing", text), AX_ERR_READ);
    EXPECT_FALSE(ax::file_exists("/tmp/report"));
    EXPECT_EQ(ax::write_file_atomic("/tmp/report", "first\r\nsecond\n", 0600), AX_OK);
    EXPECT_EQ(read_file("/tmp/report"), "first\r\nsecond\n");
    EXPECT_TRUE(ax::file_exists("/tmp/report"));
    // The limit counts bytes, line ends included: "first" is 5, "\r\n" makes 7 and "s" is the
    // eighth. A longer file is cut without an error.
    EXPECT_EQ(ax::read_file("/tmp/report", text, 8), AX_OK);
    EXPECT_EQ(text, "first\r\ns");
    // Unlike read_file, this drops the line end, both the "\r" and the "\n".
    EXPECT_EQ(ax::read_first_line("/tmp/report", text), AX_OK);
    EXPECT_EQ(text, "first");
    EXPECT_EQ(ax::read_first_line("/tmp/report", text, 3), AX_OK);
    EXPECT_EQ(text, "fir");
    ax::remove_file("/tmp/report");
    ax::remove_file("/tmp/report");  // already gone: no error
    EXPECT_FALSE(exists("/tmp/report"));
    write_file("/tmp/empty", "");
    // An empty file has no first line, so this fails just as a missing file does.
    EXPECT_EQ(ax::read_first_line("/tmp/empty", text), AX_ERR_READ);
    EXPECT_EQ(ax::write_file_atomic("/no/such/folder/file", "x"), AX_ERR_INVALID);
}

// A FIFO planted in /tmp by another user would hang the open (no writer) or the read (a writer that never
// writes); only regular files are read, also through a link.
TEST_F(System, FileHelpersReadOnlyRegularFiles) {
    ASSERT_EQ(::mkfifo(path("/tmp/planted").c_str(), 0666), 0);
    std::string text = "before";
    EXPECT_EQ(ax::read_file("/tmp/planted", text), AX_ERR_READ);
    // On Linux, opening a FIFO for reading and writing does not wait for a peer. The test itself
    // now counts as the writer, so the helper's open could succeed and a read would then wait for
    // data that does not come.
    const int writer = ::open(path("/tmp/planted").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(ax::read_file("/tmp/planted", text), AX_ERR_READ);
    EXPECT_EQ(ax::read_first_line("/tmp/planted", text), AX_ERR_READ);
    ::close(writer);
    // The failed reads must leave the caller's string alone.
    EXPECT_EQ(text, "before");
    EXPECT_EQ(ax::read_file("/tmp", text), AX_ERR_READ);

    write_file("/etc/real", "content\n");
    // The link holds the full host path because the kernel follows it and knows nothing of the
    // sysroot; a bare "/etc/real" would lead to the host's own folder.
    ASSERT_EQ(::symlink(path("/etc/real").c_str(), path("/tmp/link").c_str()), 0);
    EXPECT_EQ(ax::read_file("/tmp/link", text), AX_OK);
    EXPECT_EQ(text, "content\n");
}

struct ProductCase {
    const char *file;  // null: no /etc/product
    std::string code;
    int expected;
};

// Spaces and the line end around the name are trimmed but a tab is not, so " gorse \r\n" matches
// and "\tgorse\n" does not. Case counts, a prefix is no match in either direction, and the second
// line is ignored.
TEST_F(System, IsProductComparesTheTrimmedFirstLineExactly) {
    // The 63 characters and the terminator fill the buffer, so "rest" is dropped and a code of
    // exactly 63 characters still matches.
    const std::string long_line = std::string(63, 'q') + "rest\n";  // 63 characters fit the 64-byte buffer
    const ProductCase cases[] = {
        {"gorse15\n", "gorse15", 1}, {"gorse15\n", "gorse", 0},       {"gorse\n", "gorse15", 0},
        {" gorse \r\n", "gorse", 1}, {"Gorse\n", "gorse", 0},         {"quarn\nvorta\n", "vorta", 0},
        {"", "gorse", 0},            {nullptr, "gorse", 0},           {"\tgorse\n", "gorse", 0},
        {long_line.c_str(), std::string(63, 'q'), 1},
    };
    for (const ProductCase &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // Without the removal, the case that has no file would read the one left by the case
        // before it.
        ax::remove_file("/etc/product");
        if (c.file) write_file("/etc/product", c.file);
        EXPECT_EQ(ax::is_product(c.code.c_str()), c.expected);
    }
    EXPECT_EQ(ax::is_product(nullptr), 0);
}

// Reading /proc/uptime directly must give what the pipeline it stands for gives.
TEST_F(System, UptimeMatchesCatAndCutOfProcUptime) {
    // Each text covers one way to differ from the pipeline: "99" has no dot, so cut passes the
    // whole line; "  7.5" has blanks that strtoul skips; 0.01 gives 0.
    const char *contents[] = {"12345.67 54321.00\n", "99\n", "  7.5 1.0\n", "123456789012345678.9 0\n", "0.01 0.02\n"};
    for (const char *content : contents) {
        SCOPED_TRACE(content);
        write_file("/proc/uptime", content);
        const std::string pipeline = "cat " + path("/proc/uptime") + " | cut -d'.' -f1";
        // Fifteen characters and a terminator fit, so the 18-digit uptime cannot be held whole,
        // and the cast below then keeps only 32 bits. The helper must end at the same number.
        char line[16];
        ASSERT_EQ(ax::run_command(pipeline.c_str(), line, sizeof line), AX_OK);
        // It starts at 1, which none of the texts yields, so that even the 0 from "0.01" must have
        // been written by the call.
        uint32_t seconds = 1;
        EXPECT_EQ(ax::get_uptime_seconds(&seconds), AX_OK);
        EXPECT_EQ(seconds, static_cast<uint32_t>(std::strtoul(line, nullptr, 10)));
    }
    write_file("/proc/uptime", "12345.67 54321.00\n");
    uint32_t seconds = 0;
    EXPECT_EQ(ax::get_uptime_seconds(&seconds), AX_OK);
    EXPECT_EQ(seconds, 12345u);

    ax::remove_file("/proc/uptime");
    seconds = 9;
    EXPECT_EQ(ax::get_uptime_seconds(&seconds), AX_ERR_READ);
    // On failure the caller's number stays, so a value set beforehand can serve as a default.
    EXPECT_EQ(seconds, 9u);
    EXPECT_EQ(ax::get_uptime_seconds(nullptr), AX_ERR_NULL_ARG);
}

// Only spaces separate words, in runs or at either end; a tab is part of a word. An empty word
// matches nothing, and null on either side gives 0.
TEST(WordInList, MatchesWholeSpaceSeparatedWords) {
    // 250 characters and a space put "wl0" at offsets 251 to 253 and "wl1" at 255. The first 255
    // characters thus hold "wl0" whole and nothing of "wl1", which is why only the former is
    // found.
    const std::string long_list = std::string(250, 'x') + " wl0 wl1";  // "wl1" lies past 255 characters
    struct {
        const char *list;
        const char *word;
        int expected;
    } const cases[] = {
        {"wl0 wl1", "wl1", 1},  {"wl0 wl1", "wl", 0},  {"wl0 wl1", "wl0", 1}, {"", "wl0", 0},
        {"wl0   wl1", "wl1", 1}, {" wl0 ", "wl0", 1}, {"wl0\twl1", "wl1", 0}, {"wl0 wl1", "", 0},
        {long_list.c_str(), "wl0", 1}, {long_list.c_str(), "wl1", 0}, {nullptr, "wl0", 0}, {"wl0", nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.list ? c.list : "(null)").substr(0, 20) + " / " + (c.word ? c.word : "(null)"));
        EXPECT_EQ(ax::word_in_list(c.list, c.word), c.expected);
    }
}

// Adds a recording cat to the fixture, so that a test can tell a helper that ran cat and got
// nothing from one that did not run it.
class Operstate : public System {
protected:
    // A cat in front of the host's that records its arguments with shell builtins only, so that nothing it
    // runs finds itself again on PATH.
    void wrap_cat() {
        // The argument count comes first, then one argument per line. A path split in two by the
        // shell would thus show as a count of 2.
        write_file_host(bin + "/cat", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + root +
                                          "/cat.args'\nexec /bin/cat \"$@\"\n");
    }
    // Takes a host path without adding the sysroot and makes the file executable, as a script on
    // PATH must be. A failed ASSERT leaves only this function, not the test that called it.
    void write_file_host(const std::string &file, const std::string &text) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
    // Gives an empty string when the record does not exist, which is how a test sees that cat was
    // not run.
    std::string cat_args() {
        std::ifstream in(root + "/cat.args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Operstate, RunsCatOnTheInterfaceFileUnderTheSysroot) {
    wrap_cat();
    write_file("/sys/class/net/eth0/operstate", "up\nignored\n");
    char buf[16];
    EXPECT_EQ(ax::get_interface_operstate(buf, sizeof buf, "eth0"), AX_OK);
    EXPECT_STREQ(buf, "up");
    EXPECT_EQ(cat_args(), "1\n" + path("/sys/class/net/eth0/operstate") + "\n");

    // The buffer is far larger than the line, so the cut to 254 characters comes from the helper's
    // own limit and not from the caller's size.
    char roomy[512];
    write_file("/sys/class/net/eth2/operstate", std::string(300, 'u') + "\n");
    EXPECT_EQ(ax::get_interface_operstate(roomy, sizeof roomy, "eth2"), AX_OK);
    EXPECT_EQ(std::string(roomy), std::string(254, 'u'));  // one line is at most 254 characters

    char cut[3];
    write_file("/sys/class/net/eth1/operstate", "dormant\n");
    EXPECT_EQ(ax::get_interface_operstate(cut, sizeof cut, "eth1"), AX_OK);
    EXPECT_STREQ(cut, "do");  // terminated even when the state fills the buffer

    std::strcpy(buf, "keep");
    // The status is AX_OK even for an interface that does not exist; the empty state is the only
    // sign of it.
    EXPECT_EQ(ax::get_interface_operstate(buf, sizeof buf, "missing0"), AX_OK);
    EXPECT_STREQ(buf, "");  // cat ran and printed nothing
}

// Such a name is not given to cat; like any name of no interface it reads as an empty state.
TEST_F(Operstate, NamesThatLeaveTheInterfaceFolderReadNothing) {
    wrap_cat();
    // The planted files lie where the names would lead: "." and "" to /sys/class/net/operstate,
    // ".." to /sys/class/operstate, and "../../../etc" to /etc/operstate. Had such a name been
    // followed, "planted" would show in the buffer.
    write_file("/sys/class/net/operstate", "planted\n");
    write_file("/sys/class/operstate", "planted\n");
    write_file("/etc/operstate", "planted\n");
    const std::string too_long(227, 'e');
    for (const char *name : {"..", ".", "", "../../../etc", "eth0/../..", "a/b", too_long.c_str(),
                             static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(name ? std::string(name).substr(0, 20) : "(null)");
        char buf[16] = "keep";
        EXPECT_EQ(ax::get_interface_operstate(buf, sizeof buf, name), AX_OK);
        EXPECT_STREQ(buf, "");
    }
    // The empty buffers alone could also come from a cat that found no file; the missing record
    // shows that it was not run for any of the names.
    EXPECT_EQ(cat_args(), "");
    EXPECT_EQ(ax::get_interface_operstate(nullptr, 4, "eth0"), AX_ERR_NULL_ARG);
}

// PATH is reduced to the fixture's own folder, and wrap_cat must not be called here, since its cat
// would be found there. The status is AX_OK again, but the old content stays, unlike the empty
// state after a cat that printed nothing.
TEST_F(Operstate, WithoutCatTheBufferIsUntouched) {
    ::setenv("PATH", bin.c_str(), 1);
    write_file("/sys/class/net/eth0/operstate", "up\n");
    char buf[8] = "keep";
    EXPECT_EQ(ax::get_interface_operstate(buf, sizeof buf, "eth0"), AX_OK);
    EXPECT_STREQ(buf, "keep");
}

TEST(InterfaceMac, ReadsTheLoopbackAddress) {
    char buf[32];
    ax::get_interface_mac("lo", buf, sizeof buf);
    // The newline is part of the result: 17 characters, "\n" and the terminator need 19 bytes. A
    // smaller buffer gets a terminated cut, as the 6-byte one below shows.
    EXPECT_STREQ(buf, "00:00:00:00:00:00\n");
    char cut[6];
    ax::get_interface_mac("lo", cut, sizeof cut);
    EXPECT_STREQ(cut, "00:00");
}

// These tests judge failure by the buffer alone, so a caller has to fill it with a known text
// first to notice one.
TEST(InterfaceMac, LeavesTheBufferAloneForNoSuchInterface) {
    // 16 characters leave no room for the terminator; the kernel would look up the first 15 instead.
    for (const char *name :
         {"nosuch0", "lo456789012345678", "lo45678901234567", "", static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(name ? name : "(null)");
        char buf[32] = "keep";
        ax::get_interface_mac(name, buf, sizeof buf);
        EXPECT_STREQ(buf, "keep");
    }
}

// With standard input closed the socket comes back as descriptor 0: it is used and closed like any other.
TEST(InterfaceMac, WorksAndClosesItsSocketWhenItIsDescriptorZero) {
    // A new descriptor takes the lowest free number, so once 0 is closed the helper's socket
    // becomes 0. The copy allows standard input to be put back afterwards.
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);
    char buf[32] = "keep";
    ax::get_interface_mac("lo", buf, sizeof buf);
    // This has to be asked before dup2 restores standard input, because then 0 is open in any case
    // and a socket left open would not show.
    const bool zero_still_open = ::fcntl(0, F_GETFD) != -1;
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_STREQ(buf, "00:00:00:00:00:00\n");
    EXPECT_FALSE(zero_still_open);
}

// A caller without the right to open a raw socket still gets the address: the request needs no privilege.
TEST(InterfaceMac, ReadsTheAddressWithoutRawSocketRights) {
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    // Giving up root cannot be undone by setuid, so it happens in a child process and the rest of
    // the tests keep their rights.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Each path through this block ends in _exit, so the child never returns into the test runner.
    // It makes no checks itself and sends its findings through the pipe.
    if (pid == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
        // This attempt only proves the condition of the test: the report must begin with
        // "refused", or the address might have been read with raw socket rights after all.
        const int raw = ::socket(AF_INET, SOCK_RAW, 255);
        char buf[32] = "keep";
        ax::get_interface_mac("lo", buf, sizeof buf);
        const std::string report = std::string(raw < 0 ? "refused " : "allowed ") + buf;
        ::_exit(::write(result[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(result[1]);
    char report[64] = {};
    // The parent has closed its writing end, so if the child dies without a report the read ends
    // with 0 and does not hang. One byte of the zeroed array is left over as the terminator.
    const ssize_t n = ::read(result[0], report, sizeof report - 1);
    ::close(result[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code names the step that failed: 2 when root could not be given up, 3 when the
    // report was not written in full.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_GT(n, 0);
    EXPECT_STREQ(report, "refused 00:00:00:00:00:00\n");
}

}  // namespace
