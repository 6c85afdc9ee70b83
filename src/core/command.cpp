#include "core/command.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "axmor/core.h"
#include "core/fd.hpp"
#include "core/system.hpp"
#include "core/text.hpp"

extern char **environ;

namespace ax {
namespace {

constexpr const char *kShell = "/bin/sh";  // the host's shell, as popen and system use it
constexpr const char *kDefaultPath = "/usr/sbin:/usr/bin:/sbin:/bin";
constexpr std::size_t kShellLineSize = 256;  // the fallback's redirected command line, terminated
// Without a process descriptor from the kernel, how often a reader looks whether the tool has ended while
// something it left behind keeps the pipe open and quiet.
constexpr int kEndCheckMilliseconds = 20;
// The detached start: the tool is the background job of a shell that ends at once. Its words arrive as
// arguments, never as part of the script.
constexpr const char *kDetachScript = "delay=$1; shift; { [ \"$delay\" = 0 ] || sleep \"$delay\"; exec \"$@\"; } &";

enum class Sink { null, pipe, inherit };  // where a child's standard output or error goes
enum class Started { yes, not_startable, no_process };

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

// Exit status 0..255, 128 + signal for a killed child (*killed set, when given), -1 when it cannot be
// collected.
int reap(pid_t pid, bool *killed) noexcept {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (killed != nullptr) *killed = WIFSIGNALED(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool is_executable(const char *path) noexcept {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && ::access(path, X_OK) == 0;
}

// Whether the kernel will run path: an executable regular file and, for a script, an interpreter that is
// one. posix_spawn reports a failed exec itself, except where vfork is emulated by fork (user-mode
// emulators): looking first keeps a missing tool or interpreter "not started" there too.
bool startable(const char *path) noexcept {
    if (!is_executable(path)) return false;
    const Fd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    char head[256];
    const ssize_t n = fd ? read_retry(fd.get(), head, sizeof head) : -1;
    if (n < 2 || head[0] != '#' || head[1] != '!') return true;  // a binary: the kernel's to judge
    std::string_view line(head + 2, static_cast<std::size_t>(n) - 2);
    line = line.substr(0, line.find('\n'));
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    line = line.substr(start);
    line = line.substr(0, line.find_first_of(" \t"));
    char interpreter[sizeof head];
    copy_text(interpreter, sizeof interpreter, line);
    return is_executable(interpreter);
}

// Where a tool is: a bare name on PATH (empty entries, which would mean the working folder, are skipped), an
// absolute router path under the sysroot, any other path as given.
bool find_tool(const char *name, char (&path)[kHostPathSize]) noexcept {
    if (name == nullptr || *name == '\0') return false;
    if (name[0] == '/') {
        const HostPath host = sys_path(name);
        return host.ok() && copy_text(path, sizeof path, host.view()) && startable(path);
    }
    if (std::strchr(name, '/') != nullptr) return copy_text(path, sizeof path, name) && startable(path);
    const char *env = std::getenv("PATH");
    const std::string_view dirs = env != nullptr && *env != '\0' ? env : kDefaultPath;
    return !for_each_word(dirs, ":", [&](std::string_view dir) {
        const int length = std::snprintf(path, sizeof path, "%.*s/%s", static_cast<int>(dir.size()), dir.data(), name);
        return !(length > 0 && static_cast<std::size_t>(length) < sizeof path && startable(path));
    });
}

// A started child: its process, its output pipe when it has one, and a descriptor that turns readable when
// the process ends (when the kernel gives one). Going out of scope reaps it, so no path leaves a zombie.
class Child {
public:
    Child() noexcept = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() {
        if (pid_ > 0) wait();
    }

    // Starts path with argv; false when it could not be started (exec failures included, where the
    // kernel reports them), with errno telling why.
    bool start(const char *path, const char *const argv[], Sink out, Sink err, bool detached) noexcept;

    // What the child wrote, read(2)-like: 0 at the end of its output, which is the pipe's end or, once the
    // child itself has ended, the end of what it left in the pipe: whatever it started in the background and
    // still holds the pipe does not hold the reader.
    ssize_t read(void *buf, std::size_t size) noexcept;

    // Closes the pipe (a tool still printing ends on it, as with pclose) and waits for the child.
    int wait(bool *killed = nullptr) noexcept {
        output_.reset();
        end_watch_.reset();
        const int status = pid_ > 0 ? reap(pid_, killed) : -1;
        pid_ = -1;
        return status;
    }

private:
    bool has_ended() noexcept {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return errno == ECHILD;  // already collected for us (SIGCHLD ignored): gone
        return info.si_pid == pid_;
    }
    void begin_drain() noexcept {
        ended_ = true;
        ::fcntl(output_.get(), F_SETFL, ::fcntl(output_.get(), F_GETFL) | O_NONBLOCK);
        // It cannot have left more than the pipe holds; a background writer cannot keep the reader going.
        const int capacity = ::fcntl(output_.get(), F_GETPIPE_SZ);
        drain_left_ = capacity > 0 ? static_cast<std::size_t>(capacity) : 65536;
    }

    pid_t pid_ = -1;
    Fd output_;
    Fd end_watch_;
    bool ended_ = false;
    std::size_t drain_left_ = 0;
};

bool Child::start(const char *path, const char *const argv[], Sink out, Sink err, bool detached) noexcept {
    Fd null_dev(above_stdio(::open("/dev/null", O_RDWR | O_CLOEXEC)));
    Fd out_read, out_write;
    if (!null_dev) return false;
    if ((out == Sink::pipe || err == Sink::pipe) && !make_pipe(out_read, out_write)) return false;
    auto stream = [&](Sink sink, int inherited) {
        return sink == Sink::pipe ? out_write.get() : sink == Sink::null ? null_dev.get() : inherited;
    };
    const int streams[3] = {null_dev.get(), stream(out, 1), stream(err, 2)};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    bool ready = true;
    for (int target = 0; target < 3; ++target)
        if (streams[target] != target) ready = ready && posix_spawn_file_actions_adddup2(&actions, streams[target], target) == 0;
    // Close-on-exec covers the library's own descriptors; this covers the caller's that lack it.
    ready = ready && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    if (detached) {
        sigset_t none;
        sigemptyset(&none);
        ready = ready && posix_spawnattr_setsigmask(&attr, &none) == 0 &&
                posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK) == 0;
    }
    pid_t pid = -1;
    int error = ready ? posix_spawn(&pid, path, &actions, &attr, const_cast<char *const *>(argv), environ) : ENOMEM;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        return false;
    }
    pid_ = pid;
    output_ = std::move(out_read);
    if (output_) {
        const long watch = ::syscall(SYS_pidfd_open, pid, 0);  // older kernels and emulators: ENOSYS
        if (watch >= 0) end_watch_.reset(static_cast<int>(watch));
    }
    return true;
}

ssize_t Child::read(void *buf, std::size_t size) noexcept {
    for (;;) {
        if (ended_) {
            if (drain_left_ == 0) return 0;
            const ssize_t n = read_retry(output_.get(), buf, size < drain_left_ ? size : drain_left_);
            if (n <= 0) return 0;  // drained (EAGAIN), or the pipe's end
            drain_left_ -= static_cast<std::size_t>(n);
            return n;
        }
        pollfd ready[2] = {{output_.get(), POLLIN, 0}, {end_watch_.get(), POLLIN, 0}};
        const int count = ::poll(ready, end_watch_ ? 2 : 1, end_watch_ ? -1 : kEndCheckMilliseconds);
        if (count < 0 && errno != EINTR) return -1;
        if (end_watch_ ? ready[1].revents != 0 : has_ended()) {
            begin_drain();
            continue;
        }
        if (count > 0 && ready[0].revents != 0) return read_retry(output_.get(), buf, size);
    }
}

// argv's texts with the terminating null exec takes; false for an empty, overlong or null-holding list.
bool exec_argv(ToolArgs argv, const char *(&out)[kMaxToolArgs + 1]) noexcept {
    if (argv.size() == 0 || argv.size() > kMaxToolArgs) return false;
    std::size_t n = 0;
    for (const char *arg : argv)
        if ((out[n++] = arg) == nullptr) return false;
    out[n] = nullptr;
    return true;
}

Started start_tool(ToolArgs argv, Sink out, Sink err, Child &child) noexcept {
    const char *args[kMaxToolArgs + 1];
    char path[kHostPathSize];
    if (!exec_argv(argv, args) || !find_tool(args[0], path)) return Started::not_startable;
    if (child.start(path, args, out, err, false)) return Started::yes;
    return errno == EAGAIN || errno == ENOMEM ? Started::no_process : Started::not_startable;
}

bool start_shell(const char *line, Sink out, Child &child) noexcept {
    const char *const argv[] = {"sh", "-c", line, nullptr};
    return child.start(kShell, argv, out, Sink::inherit, false);
}

// The first line, as fgets reads it, trimmed; false when the child printed nothing. The pipe is closed
// before the child is waited for, as pclose does: the caller never waits on output nobody reads.
bool first_line(Child &child, char *buf, std::size_t size) noexcept {
    const bool got = read_line_from([&](void *into, std::size_t room) { return child.read(into, room); }, buf, size);
    child.wait();
    if (got) trim_whitespace(buf);
    return got;
}

// The fallback's temporary file, removed whatever path the run takes.
struct TempFile {
    char name[kHostPathSize] = {};
    Fd fd;
    ~TempFile() {
        if (fd) ::unlink(name);
    }
};

// Runs the command again with its output redirected into a fresh temporary file and reads that back: a
// command whose output does not reach a pipe may still reach a file.
int run_command_through_file(const char *command, char *buf, std::size_t size) noexcept {
    TempFile tmp;
    const HostPath folder = sys_path("/tmp");
    if (std::snprintf(tmp.name, sizeof tmp.name, "%s/axmor_cmd.XXXXXX", folder.c_str()) >= static_cast<int>(sizeof tmp.name))
        return AX_ERR_SYSTEM;
    tmp.fd.reset(::mkostemp(tmp.name, O_CLOEXEC));
    if (!tmp.fd) return AX_ERR_SYSTEM;
    char line[kShellLineSize];
    const int len = std::snprintf(line, sizeof line, "%s > %s", command, tmp.name);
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
    return run_command_through_file(command, buf, size);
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

int run_tool(ToolArgs argv, ToolResult &result, Stderr err, std::size_t max_output) noexcept {
    result.exit_status = -1;
    result.killed = false;
    result.output.clear();
    Child child;
    if (start_tool(argv, Sink::pipe, err == Stderr::keep ? Sink::pipe : Sink::null, child) != Started::yes)
        return AX_ERR_SYSTEM;
    bool stored = true;
    char chunk[4096];
    for (ssize_t n; (n = child.read(chunk, sizeof chunk)) > 0;) {
        const std::size_t room = max_output - result.output.size();
        try {
            result.output.append(chunk, static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room);
        } catch (const std::bad_alloc &) {
            stored = false;
            break;
        }
    }
    result.exit_status = child.wait(&result.killed);
    return stored ? AX_OK : AX_ERR_SYSTEM;
}

int run_tool_line(ToolArgs argv, char *buf, std::size_t size) noexcept {
    if (bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    std::memset(buf, 0, size);
    Child child;
    if (start_tool(argv, Sink::pipe, Sink::null, child) != Started::yes) return AX_ERR_SYSTEM;
    return first_line(child, buf, size) ? AX_OK : AX_ERR_READ;
}

int run_tool_silent(ToolArgs argv, int *exit_status) noexcept {
    Child child;
    int status = 127;
    switch (start_tool(argv, Sink::null, Sink::null, child)) {
        case Started::no_process: return AX_ERR_SYSTEM;
        case Started::not_startable: break;
        case Started::yes: status = child.wait(); break;
    }
    if (exit_status != nullptr) *exit_status = status;
    return AX_OK;
}

bool tool_succeeds(ToolArgs argv) noexcept {
    int status = -1;
    return run_tool_silent(argv, &status) == AX_OK && status == 0;
}

bool tool_available(const char *name) noexcept {
    char path[kHostPathSize];
    return find_tool(name, path);
}

int spawn_detached(ToolArgs argv, unsigned delay_seconds) noexcept {
    const char *tool[kMaxToolArgs + 1];
    char path[kHostPathSize];
    if (!exec_argv(argv, tool) || !find_tool(tool[0], path)) return AX_ERR_SYSTEM;
    char delay[16];
    std::snprintf(delay, sizeof delay, "%u", delay_seconds);
    const char *args[kMaxToolArgs + 6] = {"sh", "-c", kDetachScript, "sh", delay, path};
    std::memcpy(args + 6, tool + 1, argv.size() * sizeof *tool);  // the words after argv[0], and the null
    Child shell;
    if (!shell.start(kShell, args, Sink::null, Sink::null, true)) return AX_ERR_SYSTEM;
    shell.wait();
    return AX_OK;
}

}  // namespace ax
