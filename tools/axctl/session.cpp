/*
 * Holds the single store context of a run and makes the table's function calls on it.
 * Session::open creates the context on first need, Session::call runs one function and gathers its
 * status, out values and posted events into a CallResult, and the destructor frees a context still
 * held. CallResult then renders itself as JSON members, as plain lines or as a failure message.
 * Output goes to stdout and messages to stderr, so a script can capture the one without the other.
 */
#include "session.hpp"

#include <axmor.h>

#include <algorithm>
#include <cstdio>


namespace axctl {

namespace {

bool has_param(const Function &f, ParamKind kind) {
    const auto params = f.params();
    return std::any_of(params.begin(), params.end(), [&](const Param &p) { return p.kind == kind; });
}

}  // namespace

void print_out(const std::string &text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void say(const std::string &message) {
    const std::string line = "axctl: " + escape_message_text(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Returns the status as well, so that a command can report and leave in one return statement.
int usage_error(const std::string &message) {
    say(message);
    return kExitUsage;
}

Session::~Session() {
    if (ctx) Ax_Free(ctx);
}

int Session::open() {
    if (ctx) return 0;
    if (!Ax_Init(&ctx)) {
        ctx = nullptr;
        say("cannot open the settings store in " + store_dir());
        return kExitUnavailable;
    }
    if (!options.locked) return 0;
    const int status = Ax_WriteLock(ctx);
    if (status != AX_OK) {
        const char *name = status_name(status);
        say(std::string("cannot take the store's write lock: ") + (name ? name : "status") + " (" +
            std::to_string(status) + ")");
    }
    return status;
}

int Session::call(Args &args, CallResult &result) {
    const Function &f = args.function();
    // A function that takes no context runs without opening the store, so it works even where the
    // store cannot be opened.
    if (has_param(f, ParamKind::Context)) {
        if (const int status = open()) return status;
        args.context = ctx;
    }
    // The journal's size before and after the call bounds the events read for this call.
    std::uint64_t before = journal.size();
    result.function = &f;
    result.result = f.call(args);
    result.events = journal.read(before, journal.size());
    // The function has released the context, so it is forgotten here; otherwise the destructor
    // would free it a second time. The next open starts a new one.
    if (f.flags & kReleasesContext) ctx = nullptr;
    const bool ok = f.flags & kStoreResult ? result.result != 0 : result.result == AX_OK;
    if (ok && (f.flags & kPosts) && !options.quiet) journal.tell_if_missing();
    // The two conventions meet here: a store result of 5 gives status 0 and a store result of 0
    // gives 1, while a status code passes through unchanged.
    result.status = f.flags & kStoreResult ? (ok ? 0 : 1) : result.result;
    if (ok) result.out = args.outputs();
    if (args.opened) {
        Ax_Free(args.opened);
        args.opened = nullptr;
    }
    // Zero means only that the call was made; whether the function succeeded is in result.status.
    return 0;
}

void CallResult::describe(Value &v, bool quiet) const {
    v.add("function", Value::text(function->name));
    if (function->flags & kStoreResult) {
        v.add("result", Value::integer(result));
        v.add("status", Value::integer(status));
    } else {
        // A code without a known name still shows its number, with a null status_name beside it.
        const char *name = status_name(result);
        v.add("status", Value::integer(result));
        v.add("status_name", name ? Value::text(name) : Value());
    }
    if (out) v.add("out", *out);
    if (!quiet) {
        Value &list = v.add("events", Value::array());
        for (const Event &e : events) list.push(event_value(e));
    }
}

std::string CallResult::lines(bool quiet) const {
    std::string text;
    if (out) {
        // A lone value prints bare, for $(axctl ...); a lone record as its fields, the way it is given in.
        const auto &outs = out->members();
        // Null also stands for "not exactly one value", which is why the bare branch below tests
        // the size again. A lone number 5 prints as "5", a lone record as "field=value" lines, and
        // a lone array keeps its name, as in "list[0]=5".
        const Value::Type lone = outs.size() == 1 ? outs[0].second.type() : Value::Type::Null;
        if (lone == Value::Type::Object)
            outs[0].second.flatten(text, "");
        else if (outs.size() == 1 && lone != Value::Type::Array)
            text += outs[0].second.line_text() + "\n";
        else
            out->flatten(text, "");
    }
    if (!quiet)
        for (const Event &e : events) text += "event: " + event_line(e) + "\n";
    return text;
}

void CallResult::report_failure(const std::string &where) const {
    if (status == 0) return;
    const char *name = status_name(result);
    const std::string what = where + function->name + ": ";
    if (function->flags & kStoreResult)
        say(what + "the store reported failure");
    else if (!name)
        say(what + "status " + std::to_string(result));
    else
        say(what + name + " (" + std::to_string(result) + ")");
}

}  // namespace axctl
