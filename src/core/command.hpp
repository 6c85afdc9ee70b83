// Running commands and platform tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ax {

// Every child gets standard input from /dev/null and no descriptor beyond 0 to 2, and is always reaped.
// Only fixed command lines (no caller, store or network value in them) may go through the shell; anything
// else runs as an argument vector with run_tool.

// A fixed command line through "/bin/sh -c": its first output line as fgets reads it (at most size less one
// bytes), trimmed, in a zero-filled buf; then the pipe is closed and the command waited for, as with pclose
// (a command that goes on printing ends on the closed pipe); the shell's standard error is the caller's. A
// command that prints nothing runs a second time with its output redirected into a temporary file under
// /tmp, which is removed on every path. 0 (also for a printed empty line); 2 it printed nothing either time;
// 6 null command or buffer, size 0; 12 it could not be started, no temporary file could be made, or the
// redirected line "<command> > <file>" would not fit its 256-byte buffer (a cut line would run something
// else).
int run_command(const char *command, char *buf, std::size_t size) noexcept;
// run_command into 16 bytes, converted with to_int32; *out written only on success.
int run_command_int(const char *command, int32_t *out) noexcept;

// A fixed command line through "/bin/sh -c", like system(3): standard output and error are the caller's.
// Returns the exit status (0..255, 128 + signal), or -1 when it could not be run.
int run_shell(const char *command) noexcept;

enum class Stderr { discard, keep };  // keep: the tool's standard error is read with its output

struct ToolResult {
    int exit_status = -1;  // 0..255, or 128 + signal for a killed tool
    std::string output;    // everything it printed on standard output
};

// Runs a platform tool with an argument vector: no shell, standard input /dev/null, standard error
// discarded or merged into the output, no other descriptor inherited, always reaped. argv[0] is a bare name
// searched on PATH (unset: /usr/sbin:/usr/bin:/sbin:/bin; empty entries skipped), or an absolute router path
// taken under the sysroot. Output beyond max_output bytes is read and dropped. 0 when the tool ran, whatever
// its exit status (in result; -1 if it could not be collected); 12 when it could not be started (empty
// argv, not found, not executable, exec failed, no process).
int run_tool(const std::vector<std::string> &argv, ToolResult &result, Stderr err = Stderr::discard,
             std::size_t max_output = 1 << 20) noexcept;

// First output line of a tool, read as run_command reads it (zero-filled buf, fgets-style cut, trimmed, the
// pipe closed before the wait; standard error discarded); the exit status is not looked at. 0; 2 it printed
// nothing; 6 null buffer or size 0; 12 not started.
int run_tool_line(const std::vector<std::string> &argv, char *buf, std::size_t size) noexcept;

// Starts a tool without waiting for it, in a session of its own, after delay_seconds: the tool is the
// grandchild of a short-lived process reaped here, so init collects it and no zombie remains. Standard input,
// output and error are /dev/null, and while it waits out the delay it holds no other descriptor of the
// caller's. program, when given, is the file run (found as argv[0] would be), argv[0] then only the name it
// is called by, as execv takes them. 0; 12 it could not be started (as for run_tool). With a delay the start
// is not confirmed: a tool that then cannot run ends its child quietly.
int spawn_detached(const std::vector<std::string> &argv, unsigned delay_seconds = 0,
                   const char *program = nullptr) noexcept;

}  // namespace ax
