// The logger stand-in: the PXLOG_FILE lines and the capture sink.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pxlog.h"
#include "pxlog_test.h"

namespace {

// Gives each test a fresh log file, named to the logger through PXLOG_FILE, and starts and ends
// with no sink installed. The tests call the logger, then compare the whole file, or the calls
// that reached a sink, with the exact expected text.
class PlatformLogger : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp fills in the X characters in place; dir takes its copy
        // afterwards.
        char pattern[] = "/tmp/pxlog_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir + "/log";
        ::setenv("PXLOG_FILE", file.c_str(), 1);
        // A sink still installed would receive the lines in place of the file.
        pxlog_set_sink(nullptr, nullptr);
    }
    void TearDown() override {
        pxlog_set_sink(nullptr, nullptr);
        ::unsetenv("PXLOG_FILE");
        // With an error code remove_all does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Reads the whole file; one that does not exist reads as "", which is how a test sees that
    // nothing was logged.
    std::string written() const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::string dir;
    std::string file;
};

TEST_F(PlatformLogger, EachCallAppendsOneLine) {
    const std::string long_text(10000, 'l');
    // One trailing line feed of the message is dropped before the line's own is added, so "x\n\n"
    // ends in two, not three.
    const std::pair<std::function<void()>, std::string> rows[] = {
        {[] { pxlog(6, 37, "plain text"); }, "6 37 plain text\n"},
        {[] { pxlogf(6, 37, "%s: %s = %s", "set_setting", "lan_ipaddr", "10.0.0.1"); },
         "6 37 set_setting: lan_ipaddr = 10.0.0.1\n"},
        {[] { pxlogf(6, 37, "ends with a line feed\n"); }, "6 37 ends with a line feed\n"},
        {[] { pxlog_errorf(6, 16, "restore failed: %d", 12); }, "6 16 E restore failed: 12\n"},
        {[] { pxlog_errorf(6, 16, "only one line feed is dropped\n\n"); }, "6 16 E only one line feed is dropped\n\n"},
        {[] { pxlog(6, 37, ""); }, "6 37 \n"},
        {[] { pxlog(6, 37, nullptr); }, "6 37 (null)\n"},
        {[&] { pxlogf(6, 37, "%s", long_text.c_str()); }, "6 37 " + long_text + "\n"},
    };
    std::string expected;
    for (const auto &[call, line] : rows) {
        call();
        // The expected text grows with each row, so every check also shows that earlier lines were
        // kept.
        expected += line;
        EXPECT_EQ(written(), expected);
    }
}

TEST_F(PlatformLogger, ConcurrentProcessesNeverInterleaveLines) {
    constexpr int kWriters = 4, kLines = 200;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Each child has its own letter and number: writer 2 writes "6 2 " and 3000 times 'c',
            // so a mixed line cannot match.
            const std::string text(3000, static_cast<char>('a' + w));
            for (int n = 0; n < kLines; ++n) pxlogf(6, w, "%s", text.c_str());
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::istringstream in(written());
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        // The writer's digit follows "6 "; a single digit is enough only up to ten writers.
        const int w = line[2] - '0';
        ASSERT_EQ(line, "6 " + std::to_string(w) + " " + std::string(3000, static_cast<char>('a' + w)));
    }
    EXPECT_EQ(lines, kWriters * kLines);
}

struct Captured {
    int component;
    int subcomponent;
    int is_error;
    std::string text;
    bool operator==(const Captured &) const = default;
};

void capture(void *user, int component, int subcomponent, int is_error, const char *text) {
    // Stored as a std::string, so the record does not depend on the caller's buffer after the
    // call.
    static_cast<std::vector<Captured> *>(user)->push_back({component, subcomponent, is_error, text});
}

TEST_F(PlatformLogger, SinkReceivesEveryLineInsteadOfTheFileUntilRemoved) {
    std::vector<Captured> lines;
    pxlog_set_sink(capture, &lines);
    pxlog(6, 37, "fixed");
    pxlogf(6, 37, "value %d\n", 5);
    pxlog_errorf(6, 16, "failed %s", "badly");
    // A sink gets the bare message without its trailing line feed; errors are told by the flag,
    // not by an "E " prefix.
    EXPECT_EQ(lines, (std::vector<Captured>{{6, 37, 0, "fixed"}, {6, 37, 0, "value 5"}, {6, 16, 1, "failed badly"}}));
    EXPECT_EQ(written(), "");

    pxlog_set_sink(nullptr, nullptr);
    pxlog(6, 37, "to the file again");
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(written(), "6 37 to the file again\n");
}

}  // namespace
