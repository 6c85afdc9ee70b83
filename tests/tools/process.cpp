/*
 * Starts a child with three pipes, feeds its input and collects its output through one poll loop.
 * The constructor builds the environment and spawns; read_line and finish then both drive pump,
 * which moves bytes between the pipes and the buffers. A descriptor of -1 marks a closed pipe and
 * a pid of -1 a child that is not there to signal or reap. finish hands back only the standard
 * output that read_line has not taken, and ends the use of the child.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "support/fixture.hpp"

extern char **environ;

namespace axtest {

namespace {

void close_fd(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

Process::Process(const std::vector<std::string> &argv, const std::string &text,
                 const std::map<std::string, std::optional<std::string>> &env)
    : input(text) {
    ::signal(SIGPIPE, SIG_IGN);  // a child that exits before reading all its input must not end the test
    int in[2], outp[2], errp[2];
    // Close-on-exec keeps the parent's pipe ends out of the child, which would otherwise hold its
    // own input open and never see it end. The copies that dup2 makes on 0, 1 and 2 do not carry
    // the flag.
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(outp, O_CLOEXEC) || ::pipe2(errp, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outp[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errp[1], 2);

    std::vector<std::string> vars;
    for (char **e = environ; *e; ++e) {
        const std::string var = *e;
        // Every variable named in env is left out here, whether it is to be set or removed; the
        // loop below adds back those with a value. This way no name appears twice.
        if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
    }
    for (const auto &[name, value] : env)
        if (value) vars.push_back(name + "=" + *value);
    // These arrays point into the strings of vars and argv_copy, so both must stay unchanged until
    // the spawn is done.
    std::vector<char *> envp, args;
    for (std::string &v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = target_command(argv);
    for (std::string &a : argv_copy) args.push_back(a.data());
    args.push_back(nullptr);

    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    // The parent must drop its copies of the child's ends: while it held a write end, reading the
    // outputs would never reach their end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(outp[1]);
    ::close(errp[1]);
    in_fd = in[1];
    out_fd = outp[0];
    err_fd = errp[0];
    // posix_spawn returns the error number itself, so the message uses rc and not errno.
    if (rc != 0) {
        pid = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    if (input.empty()) close_fd(in_fd);
}

Process::~Process() {
    close_fd(in_fd);
    close_fd(out_fd);
    close_fd(err_fd);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

bool Process::pump(int timeout_ms) {
    pollfd fds[3];
    int n = 0;
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (n == 0) return false;
    const int ready = ::poll(fds, static_cast<nfds_t>(n), timeout_ms);
    // An interrupted poll counts as a round, so the caller tries again; a timeout or another error
    // gives false.
    if (ready <= 0) return ready < 0 && errno == EINTR;
    for (int i = 0; i < n; ++i) {
        // A hang-up or error also sets revents, so the read or write below meets it and closes the
        // descriptor.
        if (!fds[i].revents) continue;
        if (fds[i].fd == in_fd) {
            const ssize_t w = ::write(in_fd, input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<std::size_t>(w);
            // Closing after the last byte is what tells the child that its input has ended. A
            // failed write, as when the child has closed its end, drops the rest.
            if (w < 0 || written == input.size()) close_fd(in_fd);
            continue;
        }
        char buf[4096];
        const ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
        if (r <= 0) {
            close_fd(fds[i].fd == out_fd ? out_fd : err_fd);
            continue;
        }
        (fds[i].fd == out_fd ? out : err).append(buf, static_cast<std::size_t>(r));
    }
    return true;
}

std::optional<std::string> Process::read_line(int timeout_ms) {
    for (;;) {
        const std::size_t nl = out.find('\n', out_taken);
        if (nl != std::string::npos) {
            std::string line = out.substr(out_taken, nl - out_taken);
            out_taken = nl + 1;
            return line;
        }
        // timeout_ms applies to each round anew. A last line without a line feed is not returned
        // here but stays in out for finish.
        if (out_fd < 0 || !pump(timeout_ms)) return std::nullopt;
    }
}

void Process::signal(int sig) {
    if (pid > 0) ::kill(pid, sig);
}

Finished Process::finish() {
    // The outputs are drained before the wait, since a child blocked on a full pipe would never
    // exit.
    while (pump(-1)) {
    }
    Finished f;
    int status = 0;
    // A child ended by SIGTERM, signal 15, gives 128 + 15 = 143.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid = -1;
    f.out = out.substr(out_taken);
    f.err = err;
    return f;
}

Finished run(const std::vector<std::string> &argv, const std::string &input,
             const std::map<std::string, std::optional<std::string>> &env) {
    return Process(argv, input, env).finish();
}

std::string tool_path(const std::string &key) {
    std::ifstream in(std::string(AX_TEST_BINARY_DIR) + "/tools/axctl_test_paths.txt");
    // The "=" is part of the prefix compared, so a key does not match a longer key that begins
    // with it.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    throw std::runtime_error("no " + key + " in the tools paths file");
}

}  // namespace axtest
