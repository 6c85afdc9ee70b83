#include "core/command.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "axmor/core.h"
#include "core/fd.hpp"
#include "core/system.hpp"
#include "core/text.hpp"

namespace ax {
namespace {

constexpr const char *kShell = "/bin/sh";  // the host's shell, as popen and system use it
constexpr const char *kDefaultPath = "/usr/sbin:/usr/bin:/sbin:/bin";
constexpr std::size_t kShellLineSize = 256;  // the fallback's redirected command line, terminated

enum class Sink { null, pipe, inherit };  // where a child's standard output or error goes

// Keeps the descriptors a child is given clear of 0 to 2, so that setting up its standard streams never
// overwrites one of them (they can land there when the caller runs with a standard stream closed).
int above_stdio(int fd) noexcept {
    if (fd < 0 || fd > 2) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

bool make_pipe(Fd &read_end, Fd &write_end) noexcept {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read_end.reset(above_stdio(ends[0]));
    write_end.reset(above_stdio(ends[1]));
    return read_end && write_end;
}

// Exit status 0..255, 128 + signal for a killed child, -1 when it cannot be collected.
int reap(pid_t pid) noexcept {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Leaves a child nothing but its standard streams and the exec-error pipe (itself closed on exec), when
// there is one (keep above 2; -1 for none).
void close_inherited(int keep, int max_fd) noexcept {
#ifdef SYS_close_range
    if (keep < 3) {
        if (::syscall(SYS_close_range, 3u, ~0u, 0u) == 0) return;
    } else {
        const bool below = keep == 3 || ::syscall(SYS_close_range, 3u, static_cast<unsigned>(keep - 1), 0u) == 0;
        if (below && ::syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u) == 0) return;
    }
#endif
    for (int fd = 3; fd < max_fd; ++fd)
        if (fd != keep) ::close(fd);
}

// Tells the parent why the child could not become the tool, and ends the child.
[[noreturn]] void child_failed(int error_pipe) noexcept {
    const int code = errno;
    const ssize_t ignored = ::write(error_pipe, &code, sizeof code);
    (void)ignored;
    ::_exit(127);
}

// The child's side, between fork and exec, uses only async-signal-safe calls. It keeps its standard streams
// and no other descriptor but the exec-error pipe.
void give_only_streams(const int streams[3], int error_pipe, int max_fd) noexcept {
    for (int target = 0; target < 3; ++target)
        if (streams[target] != target && ::dup2(streams[target], target) < 0) child_failed(error_pipe);
    close_inherited(error_pipe, max_fd);
}

[[noreturn]] void exec_child(const char *path, char *const argv[], int error_pipe) noexcept {
    ::execve(path, argv, environ);
    child_failed(error_pipe);
}

// A started child: its output pipe and, until waited for, its process. Going out of scope reaps it, so no
// path leaves a zombie.
struct Child {
    pid_t pid = -1;
    Fd output;

    int wait() noexcept {
        output.reset();
        const int status = pid > 0 ? reap(pid) : -1;
        pid = -1;
        return status;
    }
    ~Child() {
        if (pid > 0) wait();
    }
};

// How a child relates to the caller: waited for, or the grandchild of a short-lived intermediate that is
// reaped here, so that init collects it, in a session of its own and optionally after a delay.
struct Detach {
    bool detached = false;
    unsigned delay_seconds = 0;
};

// The detached grandchild's start: a session of its own, no signal blocked.
void detach_child() noexcept {
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// A delayed start waits with nothing but its standard streams, so that it holds none of the caller's files
// or locks meanwhile. Its exec error can no longer be reported: the caller has not waited for it.
void wait_before_exec(unsigned delay_seconds, int &error_pipe) noexcept {
    ::close(error_pipe);
    error_pipe = -1;
    struct timespec left = {static_cast<time_t>(delay_seconds), 0};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Starts path with argv. False when it could not be started, including when exec failed.
bool start(const char *path, char *const argv[], Sink out, Sink err, Child &child, Detach how = {}) noexcept {
    Fd null_dev(above_stdio(::open("/dev/null", O_RDWR | O_CLOEXEC)));
    Fd out_read, out_write, error_read, error_write;
    if (!null_dev || !make_pipe(error_read, error_write)) return false;
    if ((out == Sink::pipe || err == Sink::pipe) && !make_pipe(out_read, out_write)) return false;
    auto stream = [&](Sink sink, int inherited) {
        return sink == Sink::pipe ? out_write.get() : sink == Sink::null ? null_dev.get() : inherited;
    };
    const int streams[3] = {null_dev.get(), stream(out, 1), stream(err, 2)};
    struct rlimit files {};
    const int max_fd = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
                           ? static_cast<int>(files.rlim_cur) : 65536;

    const pid_t pid = ::fork();
    if (pid == 0) {
        int error_pipe = error_write.get();
        if (how.detached) {
            const pid_t grandchild = ::fork();
            if (grandchild < 0) child_failed(error_pipe);
            if (grandchild > 0) ::_exit(0);
            detach_child();
        }
        give_only_streams(streams, error_pipe, max_fd);
        if (how.detached && how.delay_seconds > 0) wait_before_exec(how.delay_seconds, error_pipe);
        exec_child(path, argv, error_pipe);
    }
    if (pid < 0) return false;
    error_write.reset();
    out_write.reset();
    int code = 0;
    const bool exec_failed = read_retry(error_read.get(), &code, sizeof code) == static_cast<ssize_t>(sizeof code);
    child.pid = pid;
    if (exec_failed || how.detached) child.wait();
    if (exec_failed) return false;
    child.output = std::move(out_read);
    return true;
}

bool is_executable(const std::string &path) noexcept {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Where a tool is: a bare name on PATH (empty entries, which would mean the working folder, are skipped), an
// absolute router path under the sysroot, any other path as given.
bool find_tool(const std::string &name, std::string &path) {
    if (name.empty()) return false;
    if (name.front() == '/') {
        path = sys_path(name);
        return is_executable(path);
    }
    if (name.find('/') != std::string::npos) {
        path = name;
        return is_executable(path);
    }
    const char *env = std::getenv("PATH");
    std::string_view dirs = env != nullptr && *env != '\0' ? env : kDefaultPath;
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        path.assign(dir).append("/").append(name);
        if (is_executable(path)) return true;
    }
    return false;
}

// argv as execv takes it; the strings stay owned by the caller's vector.
std::vector<char *> exec_argv(const std::vector<std::string> &argv) {
    std::vector<char *> out;
    out.reserve(argv.size() + 1);
    for (const std::string &arg : argv) out.push_back(const_cast<char *>(arg.c_str()));
    out.push_back(nullptr);
    return out;
}

// program, when given, is the file run; argv[0] is then only the name the tool is called by.
bool start_tool(const std::vector<std::string> &argv, Sink out, Sink err, Child &child, Detach how = {},
                const char *program = nullptr) {
    std::string path;
    if (argv.empty() || !find_tool(program != nullptr ? std::string(program) : argv[0], path)) return false;
    const std::vector<char *> args = exec_argv(argv);
    return start(path.c_str(), args.data(), out, err, child, how);
}

bool start_shell(const char *line, Sink out, Child &child) noexcept {
    char sh[] = "sh", dash_c[] = "-c";
    char *const argv[] = {sh, dash_c, const_cast<char *>(line), nullptr};
    return start(kShell, argv, out, Sink::inherit, child);
}

// The first line, as fgets reads it, trimmed; false when the child printed nothing. The pipe is closed
// before the child is waited for, as pclose does: the caller never waits on output nobody reads, nor on a
// background process that kept the pipe open.
bool first_line(Child &child, char *buf, std::size_t size) noexcept {
    const bool got = read_line(child.output.get(), buf, size);
    child.wait();
    if (got) trim_whitespace(buf);
    return got;
}

// The fallback's temporary file, removed whatever path the run takes.
struct TempFile {
    std::string name;
    Fd fd;
    ~TempFile() {
        if (fd) ::unlink(name.c_str());
    }
};

// Runs the command again with its output redirected into a fresh temporary file and reads that back: a
// command whose output does not reach a pipe may still reach a file.
int run_command_through_file(const char *command, char *buf, std::size_t size) {
    TempFile tmp;
    tmp.name = sys_path("/tmp") + "/axmor_cmd.XXXXXX";
    tmp.fd.reset(::mkostemp(tmp.name.data(), O_CLOEXEC));
    if (!tmp.fd) return AX_ERR_SYSTEM;
    char line[kShellLineSize];
    const int len = std::snprintf(line, sizeof line, "%s > %s", command, tmp.name.c_str());
    if (len < 0 || static_cast<std::size_t>(len) >= sizeof line) return AX_ERR_SYSTEM;
    if (run_shell(line) < 0) return AX_ERR_SYSTEM;
    if (::lseek(tmp.fd.get(), 0, SEEK_SET) != 0) return AX_ERR_SYSTEM;
    if (!read_line(tmp.fd.get(), buf, size)) return AX_ERR_READ;
    trim_whitespace(buf);
    return AX_OK;
}

}  // namespace

int run_command(const char *command, char *buf, std::size_t size) noexcept {
    if (command == nullptr || bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    std::memset(buf, 0, size);
    {
        Child child;
        if (!start_shell(command, Sink::pipe, child)) return AX_ERR_SYSTEM;
        if (first_line(child, buf, size)) return AX_OK;
    }
    try {
        return run_command_through_file(command, buf, size);
    } catch (const std::bad_alloc &) {
        return AX_ERR_SYSTEM;
    }
}

int run_command_int(const char *command, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char line[16];
    if (int status = run_command(command, line, sizeof line)) return status;
    *out = to_int32(line);
    return AX_OK;
}

int run_shell(const char *command) noexcept {
    if (command == nullptr) return -1;
    Child child;
    if (!start_shell(command, Sink::inherit, child)) return -1;
    return child.wait();
}

int run_tool(const std::vector<std::string> &argv, ToolResult &result, Stderr err, std::size_t max_output) noexcept {
    try {
        result = ToolResult{};
        Child child;
        if (!start_tool(argv, Sink::pipe, err == Stderr::keep ? Sink::pipe : Sink::null, child))
            return AX_ERR_SYSTEM;
        char chunk[4096];
        for (ssize_t n; (n = read_retry(child.output.get(), chunk, sizeof chunk)) > 0;) {
            const std::size_t room = max_output - result.output.size();
            result.output.append(chunk, static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room);
        }
        result.exit_status = child.wait();
        return AX_OK;
    } catch (const std::bad_alloc &) {
        return AX_ERR_SYSTEM;
    }
}

int run_tool_line(const std::vector<std::string> &argv, char *buf, std::size_t size) noexcept {
    if (bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    std::memset(buf, 0, size);
    try {
        Child child;
        if (!start_tool(argv, Sink::pipe, Sink::null, child)) return AX_ERR_SYSTEM;
        return first_line(child, buf, size) ? AX_OK : AX_ERR_READ;
    } catch (const std::bad_alloc &) {
        return AX_ERR_SYSTEM;
    }
}

int spawn_detached(const std::vector<std::string> &argv, unsigned delay_seconds, const char *program) noexcept {
    try {
        Child child;
        return start_tool(argv, Sink::null, Sink::null, child, {true, delay_seconds}, program) ? AX_OK
                                                                                                : AX_ERR_SYSTEM;
    } catch (const std::bad_alloc &) {
        return AX_ERR_SYSTEM;
    }
}

}  // namespace ax
