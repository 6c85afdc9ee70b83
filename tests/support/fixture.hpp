// The test fixture: every test gets a fresh store, a fresh sysroot, a fake-tool folder first on PATH and a
// log capture. Tests derive from axtest::Env (or use it directly with TEST_F).
#pragma once

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "pxctx.h"
#include "pxctx_test.h"

namespace axtest {

struct LogLine {
    int component;
    int subcomponent;
    bool error;
    std::string text;
};

// The emulator that runs the programs of a cross build (qemu-user and its arguments); empty on a native build.
const std::vector<std::string> &emulator();

// argv as a test starts it: a program built for the target of a cross build runs through the emulator (fake
// tools are shell scripts and host programs run natively).
std::vector<std::string> target_command(std::vector<std::string> argv);

// Makes this process adopt the orphans it starts, so that a test can wait for a detached child, or see
// that there is none, without sleeping. qemu-user refuses the call (EINVAL): under the emulator such a test
// skips itself with `if (adopter.refused()) GTEST_SKIP() << adopter.refusal;`; on a kernel it must work.
class Adopter {
public:
    Adopter() {
        if (::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0) return;
        const std::string why = std::string("PR_SET_CHILD_SUBREAPER: ") + std::strerror(errno);
        if (emulator().empty())
            ADD_FAILURE() << why;
        else
            refusal = "the emulator does not offer " + why + " (orphans cannot be adopted)";
    }
    ~Adopter() {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    Adopter(const Adopter &) = delete;
    Adopter &operator=(const Adopter &) = delete;

    bool refused() const { return !refusal.empty(); }
    std::string refusal;

    // Waits for the next child to end; false when there is none.
    bool reap() {
        pid_t pid;
        do pid = ::waitpid(-1, nullptr, 0);
        while (pid < 0 && errno == EINTR);
        return pid > 0;
    }
    // True when no child exists at all, running or ended.
    bool none() { return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }
};

class Env : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PXCTX *ctx = nullptr;  // opened strictly on the fresh store

    // Folders of this test: all below one temporary root that is removed afterwards.
    std::string root;     // the temporary root
    std::string store;    // PXCTX_DIR
    std::string sysroot;  // AX_SYSROOT
    std::string bin;      // first on PATH

    // Settings and events, straight through the store.
    void put(const std::string &key, const std::string &value);
    std::string get(const std::string &key);
    bool has(const std::string &key);  // a value is stored (possibly empty)
    void put_event(const std::string &name, const std::string &value);  // journalled like any post
    std::string event(const std::string &name);
    // Journal of posts in order: "name" or "name\tvalue".
    std::vector<std::string> events();
    void clear_events();

    // Makes store calls of a kind fail for a key or event (nullptr: any); count < 0: every call.
    void fail(PXCTX_TestOp op, const char *key, int count = -1);

    // Files under the sysroot, by router path ("/etc/product").
    std::string path(const std::string &router_path) const;  // the host path
    void write_file(const std::string &router_path, const std::string &content, unsigned mode = 0644);
    std::string read_file(const std::string &router_path) const;
    bool exists(const std::string &router_path) const;

    // A fake tool: a name is put in the PATH folder, an absolute router path under the sysroot. Each call
    // records its argument vector, prints stdout_text, prints stderr_text on standard error and exits with
    // exit_status. script, when given, is shell run after the recording instead of the printing (it may use
    // "$@" and $FAKE_DIR, the folder of the tool's records).
    void fake_tool(const std::string &name, const std::string &stdout_text = "", int exit_status = 0,
                   const std::string &stderr_text = "");
    void fake_tool_script(const std::string &name, const std::string &script);
    // Shell for a fake tool's script: leaves "sleep 1000" running after the tool has ended, holding the
    // tool's standard output and error, as a script that starts a service does. TearDown ends each one.
    std::string background_sleep() const;
    // The argument vectors of every call of a fake tool, in order (without argv[0]).
    std::vector<std::vector<std::string>> calls(const std::string &name) const;

    // Captured log lines, in order.
    const std::vector<LogLine> &logs() const { return log_lines; }
    // True when any captured line contains needle.
    bool logged(const std::string &needle) const;
    void clear_logs() { log_lines.clear(); }

private:
    std::string tool_dir(const std::string &name) const;
    std::vector<LogLine> log_lines;
    std::string saved_path;
};

}  // namespace axtest
