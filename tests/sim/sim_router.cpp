#include "sim_router.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace axtest {

namespace {

// A file that cannot be opened reads as an empty string, so callers see a missing file and an
// empty one alike.
std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folders made here hold no quote, so single quotes make any of them one shell word.
std::string shell_word(const std::string &word) { return "'" + word + "'"; }

// status is the raw wait status from pclose: 0 means an exit with code 0. A pipe that cannot be
// opened gives -1.
std::string run(const std::string &command, int &status) {
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    status = ::pclose(pipe);
    return out;
}

}  // namespace

void SimRouter::SetUp() {
    char tmpl[] = "/tmp/axmor-sim-test.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // Set before the simulator starts, because TearDown takes an empty dir to mean there is
    // nothing to stop or delete.
    dir = tmpl;
    ::setenv("AXCTL", AX_TEST_AXCTL, 1);
    sim("start " + shell_word(dir) + " --owner " + std::to_string(::getpid()));
    const char *path = std::getenv("PATH");
    saved_path = path ? path : "";
    ::setenv("AX_SYSROOT", (dir + "/root").c_str(), 1);
    ::setenv("PXCTX_DIR", (dir + "/store").c_str(), 1);
    ::setenv("PATH", (dir + "/bin:" + saved_path).c_str(), 1);
    ASSERT_NE(Ax_Init(&ctx), 0);
}

void SimRouter::TearDown() {
    if (ctx) Ax_Free(ctx);
    ctx = nullptr;
    if (dir.empty()) return;
    sim("stop " + shell_word(dir));
    ::setenv("PATH", saved_path.c_str(), 1);
    ::unsetenv("AX_SYSROOT");
    ::unsetenv("PXCTX_DIR");
    int status;
    run("rm -rf " + shell_word(dir), status);
}

void SimRouter::sim(const std::string &command) {
    int status;
    const std::string out = run(std::string(AX_TEST_SOURCE_DIR "/sim/axmor-sim ") + command + " 2>&1", status);
    ASSERT_EQ(status, 0) << "axmor-sim " << command << ": " << out;
}

// Bounded generously: on a loaded machine a burst of posts takes its handlers a while, and the wait ends as
// soon as they are done.
void SimRouter::applied() { sim("wait " + shell_word(dir) + " 120"); }

void SimRouter::scenario(const std::string &lines) {
    const std::string file = dir + "/test.scn";
    // The temporary stream closes at the end of this statement, so the lines are written out
    // before the simulator reads them.
    std::ofstream(file) << lines;
    sim("scenario " + shell_word(dir) + " " + shell_word(file));
}

std::string SimRouter::tool_output(const std::string &tool, const std::string &args) {
    int status;
    const std::string out = run(shell_word(dir + "/bin/" + tool) + " " + args, status);
    EXPECT_EQ(status, 0) << tool << " " << args;
    return out;
}

std::string SimRouter::router_file(const std::string &router_path) const { return slurp(dir + "/root" + router_path); }

std::string SimRouter::state(const std::string &name) const {
    std::string value = slurp(dir + "/state/" + name);
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

}  // namespace axtest
