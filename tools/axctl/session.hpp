// One context of the store for a run of axctl, and the calls made on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "args.hpp"
#include "journal.hpp"
#include "value.hpp"

namespace axctl {

inline constexpr int kExitUsage = 64;        // sysexits' EX_USAGE: apart from every status code
inline constexpr int kExitUnavailable = 69;  // sysexits' EX_UNAVAILABLE: the store cannot be opened

struct Options {
    CallOptions call;
    bool json = false;
    bool quiet = false;
    bool locked = false;
    bool keep_going = false;
};

// What one call did.
struct CallResult {
    const Function *function = nullptr;
    int result = 0;             // what the function returned
    int status = 0;             // the exit status: the result, or 0 / 1 for the store's convention
    std::optional<Value> out;   // the out values, after a success
    std::vector<Event> events;  // what it posted

    // Adds "function", "status", "status_name" (or "result"), "out", and "events" unless quiet.
    void describe(Value &object, bool quiet) const;
    // The out values as lines, then "event: ..." lines unless quiet.
    std::string lines(bool quiet) const;
    // Tells a failure on standard error, after where ("line 3: ") when given.
    void report_failure(const std::string &where) const;
};

class Session {
public:
    explicit Session(const Options &options) : options(options) {}
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Opens the store strictly, and takes its write lock with --locked, unless already open. Returns 0 or
    // the exit status, having said why on standard error.
    int open();
    PXCTX *context() const { return ctx; }

    // Calls the function with the prepared arguments. Returns 0 with the result filled in, or the exit
    // status when the store could not be opened for it.
    int call(Args &args, CallResult &result);

private:
    const Options &options;
    PXCTX *ctx = nullptr;
    Journal journal;
};

void print_out(const std::string &text);
// "axctl: message" on standard error, its control bytes escaped: messages quote the caller's input, which
// must neither drive the terminal nor be cut at a NUL byte.
void say(const std::string &message);
int usage_error(const std::string &message);

}  // namespace axctl
