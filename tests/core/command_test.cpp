// Running fixed command lines and platform tools.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "axmor/core.h"
#include "core/command.hpp"
#include "core/system.hpp"
#include "support/fixture.hpp"

namespace {

using Argv = std::vector<std::string>;

TEST(TrimWhitespace, RemovesSpacesAndLineEndsOnlyAtBothEnds) {
    const std::pair<const char *, const char *> cases[] = {
        {"\tx\n", "\tx"}, {"  42\r\n", "42"}, {"   ", ""}, {"", ""}, {"a b", "a b"},
        {"\r\n x \n", "x"}, {"x\t", "x\t"}, {"\n\n", ""},
    };
    for (const auto &[in, out] : cases) {
        char text[32];
        std::strcpy(text, in);
        EXPECT_EQ(ax::trim_whitespace(text), text);
        EXPECT_STREQ(text, out) << '"' << in << '"';
    }
    EXPECT_EQ(ax::trim_whitespace(nullptr), nullptr);
}

class Command : public axtest::Env {
protected:
    // No child of this process is left, running or unreaped.
    static void expect_no_children() {
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    std::vector<std::string> tmp_entries() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(path("/tmp")))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(Command, RunCommandTakesTheTrimmedFirstLine) {
    fake_tool("probe", "  42\r\nsecond line\n");
    char buf[16];
    EXPECT_EQ(ax::run_command("probe", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "42");
    int32_t value = 0;
    EXPECT_EQ(ax::run_command_int("probe", &value), AX_OK);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(calls("probe").size(), 2u);  // once each: a printed line needs no second run

    fake_tool("long_number", "000000000000012345\n");  // 15 characters fit the 16-byte buffer
    EXPECT_EQ(ax::run_command_int("long_number", &value), AX_OK);
    EXPECT_EQ(value, 12);

    char small[4];
    fake_tool("wide", "123456\n");
    EXPECT_EQ(ax::run_command("wide", small, sizeof small), AX_OK);
    EXPECT_STREQ(small, "123");

    fake_tool("blank", "\n");  // an empty line is still a line
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(ax::run_command("blank", buf, sizeof buf), AX_OK);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));
    EXPECT_EQ(calls("blank").size(), 1u);
    expect_no_children();
}

// Only the first line is read; the pipe is then closed before the wait, as pclose does, so a command that
// would go on printing forever ends instead of holding the caller.
TEST_F(Command, ACommandThatGoesOnPrintingEndsOnTheClosedPipe) {
    fake_tool_script("endless", "echo first; exec yes more\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(30);  // only turns a hang into a failure
        char shell[16], tool[16];
        const bool ok = ax::run_command("endless", shell, sizeof shell) == AX_OK &&
                        ax::run_tool_line({"endless"}, tool, sizeof tool) == AX_OK &&
                        std::strcmp(shell, "first") == 0 && std::strcmp(tool, "first") == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(calls("endless").size(), 2u);
}

// What a tool leaves running in the background keeps its output pipe open for a thousand seconds; every
// runner waits for the tool itself and reads what it wrote (the test's time limit would end a hang).
TEST_F(Command, NoRunnerWaitsForWhatTheToolLeavesRunning) {
    fake_tool_script("starter", "printf 'started\\nno line end'\n" + background_sleep() + "exit 4\n");
    fake_tool_script("quiet_starter", background_sleep());
    ax::ToolResult result;
    EXPECT_EQ(ax::run_tool({"starter"}, result), AX_OK);
    EXPECT_EQ(result.output, "started\nno line end");
    EXPECT_EQ(result.exit_status, 4);
    EXPECT_EQ(ax::run_tool({"starter"}, result, ax::Stderr::keep), AX_OK);
    EXPECT_EQ(result.output, "started\nno line end");
    char line[32];
    EXPECT_EQ(ax::run_tool_line({"quiet_starter"}, line, sizeof line), AX_ERR_READ);
    EXPECT_EQ(ax::run_command("quiet_starter", line, sizeof line), AX_ERR_READ);
    EXPECT_EQ(calls("quiet_starter").size(), 3u);  // run_command's second run goes to a file
    int status = 0;
    EXPECT_EQ(ax::run_tool_silent({"starter"}, &status), AX_OK);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(ax::run_shell("starter"), 4);
    expect_no_children();
}

TEST_F(Command, ACommandThatPrintsNothingRunsTwiceAndGives2) {
    fake_tool("quiet", "", 1, "complaint\n");
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(ax::run_command("quiet arg", buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));
    EXPECT_EQ(calls("quiet"), (std::vector<Argv>{{"arg"}, {"arg"}}));
    EXPECT_TRUE(tmp_entries().empty());  // the fallback's file is gone
    int32_t value = 5;
    EXPECT_EQ(ax::run_command_int("quiet", &value), AX_ERR_READ);
    EXPECT_EQ(value, 5);
    expect_no_children();
}

TEST_F(Command, TheSecondRunReadsOutputThatOnlyAFileReceives) {
    fake_tool_script("to_file_only", "[ -p /dev/stdout ] || echo ' 7 '\n");
    char buf[8];
    EXPECT_EQ(ax::run_command("to_file_only", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "7");
    EXPECT_TRUE(tmp_entries().empty());
}

// In a child that may start no process at all, nothing can be started: every runner says so.
TEST_F(Command, NoProcessMeans12) {
    fake_tool("probe", "1\n");
    fake_tool("ip");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit none = {0, 0};
        if ((::geteuid() == 0 && ::setuid(65534) != 0) || ::setrlimit(RLIMIT_NPROC, &none) != 0) ::_exit(100);
        char buf[8];
        ax::ToolResult result;
        int code = 0;
        if (ax::run_command("probe", buf, sizeof buf) == AX_ERR_SYSTEM) code |= 1;
        if (ax::run_tool({"probe"}, result) == AX_ERR_SYSTEM) code |= 2;
        if (ax::run_tool_line({"probe"}, buf, sizeof buf) == AX_ERR_SYSTEM) code |= 4;
        if (ax::spawn_detached({"probe"}) == AX_ERR_SYSTEM) code |= 8;
        if (ax::run_shell("true") == -1) code |= 16;
        if (Ax_ClearArpTable() == AX_ERR_SYSTEM) code |= 32;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 63);
    EXPECT_TRUE(calls("probe").empty());
    EXPECT_TRUE(calls("ip").empty());
}

TEST_F(Command, AFallbackThatCannotRunIs12AndLeavesNoFile) {
    fake_tool("quiet");
    char buf[8];
    // The redirected line "<command> > <file>" must fit 256 bytes; a cut line would run something else.
    const std::string long_line = "quiet " + std::string(240, 'a');
    EXPECT_EQ(ax::run_command(long_line.c_str(), buf, sizeof buf), AX_ERR_SYSTEM);
    EXPECT_TRUE(tmp_entries().empty());
    EXPECT_EQ(calls("quiet").size(), 1u);

    std::filesystem::remove_all(path("/tmp"));  // no temporary file can be made
    EXPECT_EQ(ax::run_command("quiet", buf, sizeof buf), AX_ERR_SYSTEM);
    EXPECT_EQ(calls("quiet").size(), 2u);
    expect_no_children();
}

TEST_F(Command, NullArgumentsAre6) {
    char buf[8];
    int32_t value = 0;
    EXPECT_EQ(ax::run_command(nullptr, buf, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::run_command("true", nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::run_command("true", buf, 0), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::run_command_int("true", nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::run_tool_line({"true"}, nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::run_shell(nullptr), -1);
    (void)value;
}

TEST_F(Command, RunShellReturnsTheExitStatus) {
    EXPECT_EQ(ax::run_shell("exit 5"), 5);
    EXPECT_EQ(ax::run_shell("true"), 0);
    EXPECT_EQ(ax::run_shell("kill -TERM $$"), 128 + 15);
    expect_no_children();
}

// 128 + signal for a killed tool; a tool may exit with that number itself, and only the flag tells them apart.
TEST_F(Command, RunToolTellsAKilledToolFromItsExitStatus) {
    ax::ToolResult result;
    fake_tool_script("killed", "kill -TERM $$\n");
    ASSERT_EQ(ax::run_tool({"killed"}, result), AX_OK);
    EXPECT_EQ(result.exit_status, 128 + 15);
    EXPECT_TRUE(result.killed);
    fake_tool_script("exits_high", "exit 143\n");
    ASSERT_EQ(ax::run_tool({"exits_high"}, result), AX_OK);
    EXPECT_EQ(result.exit_status, 143);
    EXPECT_FALSE(result.killed);
    expect_no_children();
}

TEST_F(Command, RunToolPassesArgumentsVerbatimWithoutAShell) {
    fake_tool("brctl", "bridge name\tbridge id\nbr0\t8000.001122334455\n", 3);
    ax::ToolResult result;
    EXPECT_EQ(ax::run_tool({"brctl", "show", "br 0; reboot", "$(id)", "'\"", ""}, result), AX_OK);
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.output, "bridge name\tbridge id\nbr0\t8000.001122334455\n");
    EXPECT_EQ(calls("brctl"), (std::vector<Argv>{{"show", "br 0; reboot", "$(id)", "'\"", ""}}));
    expect_no_children();
}

TEST_F(Command, RunToolFindsBareNamesOnPathAndAbsoluteNamesUnderTheSysroot) {
    fake_tool("/usr/sbin/fwcc", "sysroot copy\n");
    fake_tool("onpath", "path copy\n");
    ax::ToolResult result;
    EXPECT_EQ(ax::run_tool({"/usr/sbin/fwcc", "-v"}, result), AX_OK);
    EXPECT_EQ(result.output, "sysroot copy\n");
    EXPECT_EQ(calls("/usr/sbin/fwcc"), (std::vector<Argv>{{"-v"}}));
    EXPECT_EQ(ax::run_tool({"onpath"}, result), AX_OK);
    EXPECT_EQ(result.output, "path copy\n");

    ::setenv("PATH", bin.c_str(), 1);  // the host's tools are out of reach now
    EXPECT_EQ(ax::run_tool({"ls"}, result), AX_ERR_SYSTEM);
}

TEST_F(Command, RunToolKeepsOrDiscardsStandardErrorAndGivesNoInput) {
    fake_tool_script("noisy", "echo out; echo err >&2; if read line; then echo input; else echo no-input; fi\n");
    ax::ToolResult result;
    EXPECT_EQ(ax::run_tool({"noisy"}, result, ax::Stderr::discard), AX_OK);
    EXPECT_EQ(result.output, "out\nno-input\n");
    EXPECT_EQ(ax::run_tool({"noisy"}, result, ax::Stderr::keep), AX_OK);
    EXPECT_EQ(result.output, "out\nerr\nno-input\n");
}

TEST_F(Command, RunToolDropsOutputBeyondTheLimitButReadsItAll) {
    fake_tool_script("chatty",
                     "i=0; while [ $i -lt 2000 ]; do echo 0123456789abcdef0123456789abcdef; i=$((i+1)); done\n");
    ax::ToolResult result;
    EXPECT_EQ(ax::run_tool({"chatty"}, result, ax::Stderr::discard, 10), AX_OK);
    EXPECT_EQ(result.output, "0123456789");
    EXPECT_EQ(result.exit_status, 0);  // it was not cut off by a closed pipe
}

TEST_F(Command, ChildrenInheritNoDescriptorBeyondTheStandardThree) {
    const int open_fd = ::fcntl(::open("/dev/null", O_RDONLY), F_DUPFD, 200);  // inheritable on purpose
    ASSERT_GE(open_fd, 200);
    fake_tool_script("fds", "for f in /proc/$$/fd/*; do echo \"${f##*/}\"; done\n");
    ax::ToolResult result;
    EXPECT_EQ(ax::run_tool({"fds"}, result), AX_OK);
    std::set<std::string> listed;
    std::istringstream lines(result.output);
    for (std::string fd; std::getline(lines, fd);) listed.insert(fd);
    EXPECT_TRUE(listed.count("0") && listed.count("1") && listed.count("2")) << result.output;
    EXPECT_FALSE(listed.count(std::to_string(open_fd))) << result.output;
    char line[8];
    EXPECT_EQ(ax::run_command("fds | grep -c '^2..$'", line, sizeof line), AX_OK);
    EXPECT_STREQ(line, "0");
    ::close(open_fd);
}

TEST_F(Command, AToolThatCannotBeStartedIs12AndOneThatRanIsNot) {
    write_file("/usr/sbin/not_executable", "#!/bin/sh\necho hi\n", 0644);
    write_file("/usr/sbin/bad_interpreter", "#!/nonexistent/interpreter\n", 0755);
    fake_tool("exits127", "", 127);
    ax::ToolResult result;
    char buf[8];
    const auto cannot_start = [&](ax::ToolArgs argv, const char *name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ax::run_tool(argv, result), AX_ERR_SYSTEM);
        EXPECT_EQ(ax::run_tool_line(argv, buf, sizeof buf), AX_ERR_SYSTEM);
        EXPECT_EQ(ax::spawn_detached(argv), AX_ERR_SYSTEM);
        EXPECT_FALSE(ax::tool_succeeds(argv));
        int status = 0;
        EXPECT_EQ(ax::run_tool_silent(argv, &status), AX_OK);  // as system(3) reports it
        EXPECT_EQ(status, 127);
    };
    cannot_start({"no_such_tool"}, "missing");
    cannot_start({"/usr/sbin/not_executable"}, "not executable");
    cannot_start({"/usr/sbin/bad_interpreter"}, "missing interpreter");
    cannot_start({"/usr/sbin"}, "a folder");
    cannot_start({}, "empty");
    cannot_start({""}, "empty name");
    cannot_start({"exits127", nullptr}, "null word");
    cannot_start({"exits127", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
                  "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"},
                 "more words than an argument list holds");
    EXPECT_TRUE(calls("exits127").empty());
    EXPECT_FALSE(ax::tool_available("no_such_tool"));
    EXPECT_TRUE(ax::tool_available("exits127"));
    EXPECT_EQ(ax::run_tool({"exits127"}, result), AX_OK);
    EXPECT_EQ(result.exit_status, 127);
    expect_no_children();
}

TEST_F(Command, RunToolLineTakesTheTrimmedFirstLine) {
    fake_tool("iwlist", "  wl0  Link Quality=70/70 \nmore\n", 1);
    char buf[32];
    EXPECT_EQ(ax::run_tool_line({"iwlist", "wl0", "link"}, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "wl0  Link Quality=70/70");
    EXPECT_EQ(calls("iwlist"), (std::vector<Argv>{{"wl0", "link"}}));
    fake_tool("silent");
    EXPECT_EQ(ax::run_tool_line({"silent"}, buf, sizeof buf), AX_ERR_READ);
    EXPECT_STREQ(buf, "");
    expect_no_children();
}

TEST_F(Command, SpawnDetachedRunsTheToolAndLeavesNoChild) {
    const std::string fifo = root + "/done";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fake_tool_script("/usr/sbin/background", "echo \"$1\" > '" + fifo + "'\n");
    EXPECT_EQ(ax::spawn_detached({"/usr/sbin/background", "started"}), AX_OK);
    expect_no_children();  // the intermediate is reaped; the tool belongs to init

    // The tool's own report, not a timer, says that it ran; the poll limit only guards against a hang.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::string said;
    for (char chunk[64];;) {
        pollfd ready = {fd, POLLIN, 0};
        if (::poll(&ready, 1, 30000) <= 0) break;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) said.append(chunk, static_cast<std::size_t>(n));
        if (n == 0 && !said.empty()) break;
    }
    ::close(fd);
    EXPECT_EQ(said, "started\n");
}

TEST_F(Command, ClearArpTableFlushesTheNeighbourTableWhateverIpAnswers) {
    fake_tool("ip", "", 1, "RTNETLINK answers: Operation not permitted\n");
    EXPECT_EQ(Ax_ClearArpTable(), AX_OK);
    EXPECT_EQ(calls("ip"), (std::vector<Argv>{{"neigh", "flush", "all"}}));
}

// The command line goes through the shell as system(3) would run it: only a shell that cannot run is 12
// (see NoProcessMeans12); a missing ip is the tool's own exit status, which is not examined.
TEST_F(Command, ClearArpTableIgnoresAMissingIp) {
    ::setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(Ax_ClearArpTable(), AX_OK);
    expect_no_children();
}

TEST_F(Command, DelayedSpawnRunsAfterItsDelayWithOnlyTheStandardStreams) {
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    fake_tool_script("/sbin/lister", "exec ls -1 /proc/self/fd > \"$AX_SYSROOT/tmp/fds\"\n");
    // A descriptor the caller forgot to mark close-on-exec must not reach the tool.
    const int opened = ::open("/dev/null", O_RDONLY);
    ASSERT_EQ(::dup2(opened, 57), 57);
    ::close(opened);
    const auto start = std::chrono::steady_clock::now();
    const int status = ax::spawn_detached({"/sbin/lister"}, 1);
    ::close(57);
    ASSERT_EQ(status, AX_OK);
    ASSERT_TRUE(adopter.reap());  // the tool itself: the intermediate was reaped before the call returned
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(adopter.none());
    std::istringstream fds(read_file("/tmp/fds"));
    std::vector<std::string> names;
    for (std::string line; std::getline(fds, line);) names.push_back(line);
    // 0 to 2, and the one ls opens to list the folder.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST_F(Command, DelayedSpawnOfAMissingToolIs12AndStartsNothing) {
    axtest::Adopter adopter;
    if (adopter.refused()) GTEST_SKIP() << adopter.refusal;
    EXPECT_EQ(ax::spawn_detached({"/sbin/missing"}, 1), AX_ERR_SYSTEM);
    EXPECT_TRUE(adopter.none());
}

}  // namespace
