// Running commands and platform tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace ax {

// Every child is started with posix_spawn, so that starting one costs the same whatever the caller's size.
// It gets standard input from /dev/null and no descriptor beyond 0 to 2, and is always reaped. A call waits
// for the tool it started, never for what that tool leaves running in the background: output nobody reads
// goes to /dev/null, and a reader stops once the tool itself has ended and what it wrote is read. Only fixed
// command lines (no caller, store or network value in them) may go through the shell; anything else runs
// as an argument vector with the run_tool family.

// A tool's argument vector, argv[0] first, as a braced list of the caller's texts (literals and buffers):
// nothing is copied or allocated. More than kMaxToolArgs, or a null text, cannot be started (12).
constexpr std::size_t kMaxToolArgs = 32;
using ToolArgs = std::initializer_list<const char *>;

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
    bool killed = false;   // ended by a signal: tells 128 + signal from a tool that exited with that number
    std::string output;    // what it printed on standard output
};

// Where tools are found: argv[0] is a bare name searched on PATH (unset: /usr/sbin:/usr/bin:/sbin:/bin;
// empty entries skipped), or an absolute router path taken under the sysroot. A tool that is not there, is
// no executable regular file, names an interpreter that is not one, or whose exec fails, cannot be started.

// Runs a tool and reads all it prints (standard error discarded or merged into the output) until it has
// ended and its output is drained. Output beyond max_output bytes is read and dropped. 0 when the tool ran,
// whatever its exit status (in result; -1 if it could not be collected); 12 when it could not be started
// or memory ran out.
int run_tool(ToolArgs argv, ToolResult &result, Stderr err = Stderr::discard,
             std::size_t max_output = 1 << 20) noexcept;

// First output line of a tool, read as run_command reads it (zero-filled buf, fgets-style cut, trimmed, the
// pipe closed before the wait; standard error discarded); the exit status is not looked at. 0; 2 it printed
// nothing; 6 null buffer or size 0; 12 not started.
int run_tool_line(ToolArgs argv, char *buf, std::size_t size) noexcept;

// Runs a tool whose output nobody reads (standard output and error /dev/null) and waits for it, as
// system(3) would run its command line: a tool that cannot be started reads as exit status 127, the
// shell's "not found". 0 with the exit status in *exit_status (may be null); 12 when no process could be
// made.
int run_tool_silent(ToolArgs argv, int *exit_status = nullptr) noexcept;
// The tool ran and exited with 0.
bool tool_succeeds(ToolArgs argv) noexcept;
// A tool of this name could be started now.
bool tool_available(const char *name) noexcept;

// Starts a tool without waiting for it, in a session of its own, after delay_seconds: it is the background
// job of a short-lived shell that is reaped here, so init collects it and no zombie remains; the tool's
// argv[0] is the path it was found at. Standard input, output and error are /dev/null, and while it waits
// out the delay it holds no other descriptor of the caller's. 0; 12 it could not be started (as above: the
// tool is looked for before anything starts; an exec that fails later ends the job quietly).
int spawn_detached(ToolArgs argv, unsigned delay_seconds = 0) noexcept;

}  // namespace ax
