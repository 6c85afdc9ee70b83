// Runs a program as a child process with pipes on its standard input, output and error, as a shell would.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace axtest {

struct Finished {
    int status = -1;  // the exit status; 128 + the signal when a signal ended the child
    std::string out;
    std::string err;
};

class Process {
public:
    // env: variables to set (a value) or to remove (nullopt) in the child's copy of this environment.
    Process(const std::vector<std::string> &argv, const std::string &input = "",
            const std::map<std::string, std::optional<std::string>> &env = {});
    ~Process();  // kills and reaps a child still running
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // The next line of standard output, without its line feed; nullopt at its end or after timeout_ms.
    std::optional<std::string> read_line(int timeout_ms);
    // Sends a signal to the child (while it runs).
    void signal(int sig);
    // Feeds the rest of the input, reads both outputs to their end and reaps the child.
    Finished finish();

private:
    bool pump(int timeout_ms);  // one round of poll: false when nothing is left to wait for or time ran out

    int pid = -1;
    int in_fd = -1, out_fd = -1, err_fd = -1;
    std::string input;
    std::size_t written = 0;
    std::string out, err;
    std::size_t out_taken = 0;
};

Finished run(const std::vector<std::string> &argv, const std::string &input = "",
             const std::map<std::string, std::optional<std::string>> &env = {});

// "key=value" lines of the file that tools/CMakeLists.txt writes: where axctl, the library, python and the
// generator are.
std::string tool_path(const std::string &key);

}  // namespace axtest
