// axctl: calls any exported Ax_ function by name from the shell, shows the events a change posts, follows
// the event journal, reads and repairs the raw store and runs scripts of calls in one process.
#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "args.hpp"
#include "axmor/version.h"
#include "journal.hpp"
#include "raw_store.hpp"
#include "session.hpp"
#include "table.hpp"
#include "words.hpp"

namespace axctl {

namespace {

// Printed by --help. --count has two meanings by position: before the command it sets the elements
// of out arrays, after watch it is the number of posts to wait for, parsed by command_watch. An
// option added here also needs its branch in run().
constexpr char kUsage[] =
    "usage: axctl [options] <function> [arguments...]\n"
    "       axctl [options] call <function> ['{\"argument\": value, ...}']\n"
    "       axctl [options] list [-v] [pattern]\n"
    "       axctl [options] help <function or command>\n"
    "       axctl [options] events\n"
    "       axctl [options] watch [--from-start] [--time] [--count N] [--timeout SECONDS] [pattern...]\n"
    "       axctl [options] dump [pattern] | get KEY | set KEY VALUE | unset KEY\n"
    "       axctl [options] post EVENT[=VALUE]... | event EVENT\n"
    "       axctl [options] export [-o FILE] [pattern] | import FILE\n"
    "       axctl [options] batch [--locked] [--keep-going] < calls\n"
    "\n"
    "A function is named with or without its Ax_ prefix; 'axctl help <function>' shows its arguments.\n"
    "Records are given as field=value words, arrays as the remaining words (or up to a word --); with\n"
    "call, as one JSON object naming each argument after its parameter.\n"
    "dump, get, set, unset, export and import work on the raw store: they post no event and check nothing.\n"
    "\n"
    "options:\n"
    "  --store DIR    the store folder (default: $PXCTX_DIR, else the store's own default)\n"
    "  --json         print one JSON object (watch: one per event)\n"
    "  --quiet        do not print the events that a call posted\n"
    "  --size N       bytes of every text out buffer (default 65536)\n"
    "  --count N      elements of every caller-allocated out array (default 64)\n"
    "  --locked       take the store's write lock before calling\n"
    "  --keep-going   batch: run every line, also after a failing one\n"
    "  --version      print the library version this axctl was built with\n"
    "  -h, --help     print this help\n"
    "\n"
    "Exit status: the function's status code (0 is AX_OK); 64 for a usage error, when nothing is called;\n"
    "69 when the store cannot be opened.\n";

// What 'axctl help <command>' says of each command.
struct CommandHelp {
    const char *name;
    // Starts with the command's own syntax, because command_help puts "usage: axctl [options] " in
    // front of it, and ends with a line feed.
    const char *text;
};

// A new command needs an entry here as well as its line in run(); without the entry, help takes
// the word for a function name.
constexpr CommandHelp kCommandHelp[] = {
    {"call", "call <function> ['{\"argument\": value, ...}']\n"
             "  Calls the function with its arguments named after its parameters in one JSON object: texts as\n"
             "  strings, numbers as numbers, booleans as true/false, named values as their word or number,\n"
             "  records as objects, arrays as arrays. A missing, unknown or mistyped argument calls nothing\n"
             "  (exit 64). With --json, out values are named after their parameters, a text buffer buf after\n"
             "  the function (GetWiFiSSID: wifi_ssid), record fields after their fields.\n"},
    {"list", "list [-v] [pattern]\n"
             "  The functions by subsystem and family, each with the first sentence of its reference; -v: their\n"
             "  C prototypes. A pattern (glob, or a part of the name, any case) selects functions by name or\n"
             "  family.\n"},
    {"help", "help <function or command>\n  A function's prototype, reference, usage and records; or a command's help.\n"},
    {"events", "events\n  The event journal of the store so far.\n"},
    {"watch", "watch [--from-start] [--time] [--count N] [--timeout SECONDS] [pattern...]\n"
              "  The posts from now on (--from-start: the journal so far first) whose event name matches one of\n"
              "  the glob patterns (all without one), until N posts or the timeout. --time leads each with the\n"
              "  local time it was read to the millisecond (the journal keeps none).\n"},
    {"dump", "dump [pattern]\n"
             "  Every setting of the raw store (the glob pattern selects keys) in the export format.\n"
             "  Posts no event.\n"},
    {"get", "get KEY\n  The stored text of KEY, escaped to one line; exit 1 when it is not set. Posts no event.\n"},
    {"set", "set KEY VALUE\n"
            "  Stores VALUE under KEY in the raw store, unchecked. Posts no event: the services that read the\n"
            "  setting do not learn of it.\n"},
    {"unset", "unset KEY\n  Removes KEY from the raw store. Posts no event.\n"},
    {"post", "post EVENT[=VALUE]...\n"
             "  Posts each event in turn, with the text after its first '=' as its value (no '=': no value),\n"
             "  through the store's own call, as a platform service publishes its state: none of the library's\n"
             "  fan-out, and the services watching the event react.\n"},
    {"event", "event EVENT\n  The current value of EVENT, escaped to one line; empty when never posted. Posts no event.\n"},
    {"export", "export [-o FILE] [pattern]\n"
               "  The settings (secrets included) as key=value lines that import reads back: a backslash,\n"
               "  control bytes and bytes that are not UTF-8 are written \\\\ \\n \\r \\t \\xNN, a '#' that starts a\n"
               "  key \\x23. -o writes FILE anew, readable by its owner alone (0600), replacing a link at the\n"
               "  path rather than writing through it. Posts no event.\n"},
    {"import", "import FILE\n"
               "  Stores every setting of an export file (- for standard input) under the store's write lock; a\n"
               "  malformed line stores nothing (exit 65). Settings the file does not name stay. Posts no event.\n"},
    {"batch", "batch [--locked] [--keep-going] < calls\n"
              "  One call per line from standard input, with a shell's quoting; every line is converted before\n"
              "  the first call. A line may also be call <function> '{json}'.\n"},
};

// 67108864 bytes, the largest --size taken: a number with some digits too many is refused instead
// of asking for a huge buffer.
constexpr std::size_t kMaxTextSize = std::size_t{1} << 26;
constexpr std::size_t kMaxCapacity = std::size_t{1} << 20;

// Takes decimal digits only. from_chars skips no blanks and reads no sign for an unsigned type, so
// " 5", "+5" and "-1" fail; "12k" is refused because end stops at the k, and a number too large
// for size_t is caught by ec.
std::optional<std::size_t> parse_size(const std::string &word, std::size_t max) {
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || n > max) return std::nullopt;
    return n;
}

// The options that may precede a call, also on a batch line. Returns an empty text or the error;
// at is moved past them.
std::string parse_call_options(const std::vector<std::string> &words, std::size_t &at, CallOptions &call) {
    // The two options may repeat in any order and the last of each wins. On an error at still
    // points at the option, and those before it have already been stored in call.
    while (at < words.size() && (words[at] == "--size" || words[at] == "--count")) {
        const bool size = words[at] == "--size";
        if (at + 1 >= words.size()) return words[at] + " needs a number";
        const auto n = parse_size(words[at + 1], size ? kMaxTextSize : kMaxCapacity);
        if (!n)
            return words[at] + ": '" + words[at + 1] + "' is not a number from 0 to " +
                   std::to_string(size ? kMaxTextSize : kMaxCapacity);
        (size ? call.text_size : call.capacity) = *n;
        at += 2;
    }
    return {};
}

// {"key": value} on one line, the --json form of list, events and dump.
std::string json_line(const char *key, Value value) {
    Value v = Value::object();
    v.add(key, std::move(value));
    return v.json() + "\n";
}

// No return type or semicolon, which command_list adds for its -v lines. An empty parameter list
// is written the C way, as name(void).
std::string prototype(const Function &f) {
    std::string out = std::string(f.name) + "(";
    const auto params = f.params();
    for (std::size_t i = 0; i < params.size(); ++i) out += (i ? ", " : "") + std::string(params[i].decl);
    return out + (params.empty() ? "void)" : ")");
}

// Words for one record field in the help text. A signed scalar of size 2 with a count of 4 first
// gives "int16", then "4 x int16".
std::string field_description(const Field &f) {
    std::string what;
    switch (f.kind) {
    case FieldKind::Text:
        // One byte of the field is left out of the length, for the terminating zero: a size of 33
        // reads "at most 32 characters".
        what = "text of at most " + std::to_string(f.size - 1) + " characters";
        break;
    case FieldKind::Bytes:
        what = std::to_string(f.size) + " bytes in hexadecimal";
        break;
    case FieldKind::Scalar:
        what = f.scalar.kind == ScalarKind::Bool     ? "bool"
               : f.scalar.kind == ScalarKind::Float  ? "number"
               : f.scalar.kind == ScalarKind::Signed ? "int" + std::to_string(f.scalar.size * 8)
                                                     : "uint" + std::to_string(f.scalar.size * 8);
        break;
    case FieldKind::Record:
        what = std::string("record ") + f.record->name;
        break;
    }
    return f.count > 1 ? std::to_string(f.count) + " x " + what : what;
}

// Appends r and then, depth first, the records its fields hold. shown is shared over all
// parameters of a function, so a record used twice is described once; records are told apart by
// address.
void describe_record(const Record &r, std::string &out, std::vector<const Record *> &shown) {
    for (const Record *s : shown)
        if (s == &r) return;
    // Entered before the fields are followed, so a record that leads back to itself ends the
    // recursion.
    shown.push_back(&r);
    out += std::string("\n") + r.name + ":\n";
    std::size_t width = 0;
    for (const Field &f : r.members()) width = std::max(width, std::strlen(f.name));
    for (const Field &f : r.members())
        out += "  " + std::string(f.name) + std::string(width + 2 - std::strlen(f.name), ' ') +
               field_description(f) + "\n";
    // A second pass over the fields, so that nested records follow this record's table instead of
    // breaking into it.
    for (const Field &f : r.members())
        if (f.kind == FieldKind::Record) describe_record(*f.record, out, shown);
}

Value function_value(const Function &f) {
    Value v = Value::object();
    v.add("name", Value::text(f.name));
    v.add("group", Value::text(f.group));
    v.add("summary", Value::text(f.summary));
    v.add("prototype", Value::text(prototype(f)));
    v.add("usage", Value::text("axctl " + usage_of(f)));
    v.add("help", Value::text(f.help));
    // params is added last and each param is filled before the next push, so neither reference is
    // used after its container has grown again.
    Value &params = v.add("params", Value::array());
    for (const Param &p : f.params()) {
        Value &param = params.push(Value::object());
        param.add("name", Value::text(p.name));
        param.add("decl", Value::text(p.decl));
        param.add("kind", Value::text(kind_name(p.kind)));
    }
    return v;
}

// A pattern with *, ? or [ is a glob and must fit the whole name, so it is tried again without the
// Ax_ prefix: "get*" fits Ax_GetWiFiSSID only on the second try. Other patterns are looked for
// anywhere in the name. Case is ignored both ways.
bool matches(const std::string &pattern, const char *name) {
    if (pattern.find_first_of("*?[") != std::string::npos)
        return fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0 ||
               (std::strncmp(name, "Ax_", 3) == 0 && fnmatch(pattern.c_str(), name + 3, FNM_CASEFOLD) == 0);
    std::string lower_name(name), lower_pattern(pattern);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char &c : lower_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char &c : lower_pattern) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower_name.find(lower_pattern) != std::string::npos;
}

int command_list(const std::vector<std::string> &words, const Options &o) {
    bool verbose = false;
    std::vector<std::string> patterns;
    for (const std::string &w : words) {
        if (w == "-v")
            verbose = true;
        else
            patterns.push_back(w);
    }
    if (patterns.size() > 1) return usage_error("list takes -v and at most one pattern");
    // In the order of the headers, which keeps each family together in interface order.
    std::vector<const Function *> shown;
    // A pattern is tried on the group as well, so a function can be shown although its own name
    // does not match.
    for (const Function &f : functions())
        if (patterns.empty() || matches(patterns[0], f.name) || matches(patterns[0], f.group)) shown.push_back(&f);
    // The headings below rely on this order: one is written wherever the group differs from that
    // of the function before, so a group split up by position would get its heading twice.
    std::sort(shown.begin(), shown.end(), [](const Function *a, const Function *b) { return a->position < b->position; });
    if (o.json) {
        Value list = Value::array();
        for (const Function *f : shown) list.push(function_value(*f));
        print_out(json_line("functions", std::move(list)));
        return 0;
    }
    std::size_t width = 0;
    for (const Function *f : shown) width = std::max(width, std::strlen(f->name));
    std::string text;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Function &f = *shown[k];
        if (k == 0 || std::strcmp(shown[k - 1]->group, f.group) != 0) text += std::string(k ? "\n" : "") + f.group + "\n";
        if (verbose)
            text += "  int " + prototype(f) + ";\n";
        else
            text += "  " + std::string(f.name) + std::string(width + 2 - std::strlen(f.name), ' ') + f.summary + "\n";
    }
    print_out(text);
    return 0;
}

int command_help(const std::vector<std::string> &words, const Options &o) {
    if (words.size() != 1) return usage_error("help takes one function or command name");
    // Commands are tried first, so a word that names one is not looked up as a function. Their
    // help is plain text, also with --json.
    for (const CommandHelp &c : kCommandHelp) {
        if (words[0] != c.name) continue;
        print_out(std::string("usage: axctl [options] ") + c.text);
        return 0;
    }
    const Function *f = find_function(words[0]);
    if (!f) return usage_error("unknown function or command '" + words[0] + "' (try: axctl list)");
    if (o.json) {
        print_out(function_value(*f).json() + "\n");
        return 0;
    }
    std::string out = prototype(*f) + "\n";
    if (*f->help) {
        out += "\n";
        const std::string help = f->help;
        for (std::size_t start = 0; start < help.size();) {
            // find gives npos for a last line without a line feed; min turns that into the end of
            // the text, and start = end + 1 then ends the loop. A closing line feed adds no blank
            // line.
            const std::size_t end = std::min(help.find('\n', start), help.size());
            out += "  " + help.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    out += "\nusage: axctl " + usage_of(*f) + "\n";
    std::vector<const Record *> shown;
    std::string prints, records;
    for (const Param &p : f->params()) {
        // The kinds that hand something back to the caller. A new out kind must be added here to
        // appear in the prints line; records are described for in and out parameters alike.
        const bool is_out = p.kind == ParamKind::TextOut || p.kind == ParamKind::ScalarOut ||
                            p.kind == ParamKind::PointerOut || p.kind == ParamKind::RecordOut ||
                            p.kind == ParamKind::ArrayOut || p.kind == ParamKind::AllocArray;
        if (is_out) prints += std::string(prints.empty() ? "" : ", ") + p.name;
        if (p.record) describe_record(*p.record, records, shown);
    }
    if (!prints.empty()) out += "prints: " + prints + "\n";
    print_out(out + records);
    return 0;
}

int command_events(const std::vector<std::string> &words, const Options &o) {
    if (!words.empty()) return usage_error("events takes no arguments");
    Journal journal;
    journal.tell_if_missing();
    // Offset 0 with the present size covers the whole journal in one read. A last line still
    // without its line feed is left out.
    std::uint64_t from = 0;
    Value list = Value::array();
    std::string text;
    for (const Event &e : journal.read(from, journal.size())) {
        if (o.json)
            list.push(event_value(e));
        else
            text += event_line(e) + "\n";
    }
    if (o.json) text = json_line("events", std::move(list));
    print_out(text);
    return 0;
}

int command_watch(const std::vector<std::string> &words, const Options &o) {
    WatchOptions w;
    w.json = o.json;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--from-start") {
            w.from_start = true;
        } else if (words[i] == "--time") {
            w.time = true;
        } else if (words[i] == "--count" || words[i] == "--timeout") {
            const bool is_count = words[i] == "--count";
            if (i + 1 >= words.size()) return usage_error("watch: " + words[i] + " needs a number");
            // ++i moves on to the number, which is why the error below names the option through
            // words[i - 1]. The limit of 31536000 seconds, 365 days, keeps the milliseconds at
            // 31536000000 or less, within a 64-bit long.
            const auto n = parse_size(words[++i], is_count ? ~std::size_t{0} : 86400u * 365);
            if (!n) return usage_error("watch: " + words[i - 1] + ": '" + words[i] + "' is not a number");
            if (is_count)
                w.count = *n;
            else
                w.timeout_ms = static_cast<long>(*n) * 1000;
        } else if (words[i].rfind("--", 0) == 0) {
            return usage_error("watch takes --from-start, --time, --count N, --timeout SECONDS and patterns, not '" +
                               words[i] + "'");
        } else {
            w.patterns.push_back(words[i]);
        }
    }
    // watch() returns false only when a count was asked for and the time ran out first, so w.count
    // is above 0 in the message. A timeout without a count is a normal end with exit status 0.
    if (Journal().watch(w)) return 0;
    say("watch: the time ran out before " + std::to_string(w.count) + " events");
    return 1;
}

// call NAME '{json}': the arguments named in one JSON object; none at all is an empty object.
std::string prepare_named(Args &args, const std::vector<std::string> &rest, const CallOptions &call) {
    if (rest.size() > 1) return "call takes the arguments as one JSON object, {\"name\": value, ...}";
    nlohmann::json given = nlohmann::json::object();
    if (!rest.empty()) {
        try {
            given = nlohmann::json::parse(rest[0]);
        } catch (const nlohmann::json::parse_error &e) {
            // "[json.exception.parse_error.101] parse error at line 1, column 9: ...": the part after the tag
            const std::string what = e.what();
            return "the arguments are no JSON: " + what.substr(what.find(']') + 2);
        }
    }
    return args.prepare_named(given, call);
}

// Converts the words of one call (call options, function, arguments). Returns the error, or an empty text.
std::string prepare_call(const std::vector<std::string> &words, std::size_t at, CallOptions call,
                         std::optional<Args> &args, bool in_batch) {
    // call is a copy, so --size or --count on a batch line holds for that line alone, and the next
    // line starts again from the options given to axctl itself.
    if (std::string error = parse_call_options(words, at, call); !error.empty()) return error;
    const bool named = at < words.size() && words[at] == "call";
    if (named) ++at;
    if (at >= words.size()) return "no function named";
    const Function *f = find_function(words[at]);
    if (!f) return "unknown function '" + words[at] + "' (try: axctl list)";
    // All lines of a batch run in one Session, so a function that would open or release a context
    // is refused while lines are still being converted, before any call has run.
    if (in_batch) {
        for (const Param &p : f->params())
            if (p.kind == ParamKind::ContextOut)
                return std::string(f->name) + " opens a context of its own: it cannot run in a batch";
        if (f->flags & kReleasesContext)
            return std::string(f->name) + " releases the batch's context: it cannot run in a batch";
    }
    // Built in place once the function is known. args then holds a value even if the conversion
    // below fails, so callers must go by the returned error and not by args.
    args.emplace(*f);
    const std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());
    std::string error = named ? prepare_named(*args, rest, call) : args->prepare(rest, call);
    if (!error.empty()) error = std::string(f->name) + ": " + error;
    return error;
}

// Runs one call outside a batch. words still starts with the function's name or the word call,
// which prepare_call needs to tell the two forms apart.
int command_call(const std::vector<std::string> &words, const Options &o) {
    std::optional<Args> args;
    if (std::string error = prepare_call(words, 0, o.call, args, false); !error.empty()) return usage_error(error);
    // Comes after the conversion, so a usage error returns without a Session having been made.
    Session session(o);
    CallResult result;
    // Two statuses are kept apart: a nonzero return of call() ends the command with no result
    // printed, while the status of the Ax_ function itself is in result.status and is returned
    // after its output.
    if (const int status = session.call(*args, result)) return status;
    if (o.json) {
        Value v = Value::object();
        result.describe(v, o.quiet);
        print_out(v.json() + "\n");
    } else {
        print_out(result.lines(o.quiet));
    }
    result.report_failure("");
    return result.status;
}

struct BatchLine {
    // Counted from 1 over the whole input, skipped lines included, so that it matches the line the
    // user sees in an editor.
    std::size_t number;
    // Not empty when the line could not be converted. Such an entry is kept only with
    // --keep-going, and its args are not used.
    std::string error;
    std::optional<Args> args;
};

// o is taken by value because the two flags are turned on here. Given before the word batch they
// are already set, and nothing turns them off again.
int command_batch(const std::vector<std::string> &words, Options o) {
    for (const std::string &w : words) {
        if (w == "--locked")
            o.locked = true;
        else if (w == "--keep-going")
            o.keep_going = true;
        else
            return usage_error("batch takes --locked and --keep-going; the calls come on standard input");
    }
    // Every line is converted before anything is called, so that a mistyped line runs nothing.
    std::vector<BatchLine> lines;
    std::string line;
    for (std::size_t number = 1; std::getline(std::cin, line); ++number) {
        std::vector<std::string> line_words;
        BatchLine entry{number, split_words(line, line_words), std::nullopt};
        // A line without words is skipped, but the for loop still raises number, so later lines
        // keep their place in the input.
        if (entry.error.empty() && line_words.empty()) continue;
        if (entry.error.empty()) entry.error = prepare_call(line_words, 0, o.call, entry.args, true);
        // Without --keep-going the first bad line ends the command before a Session exists. With
        // it the bad line is stored and reported in its turn, between the calls.
        if (!entry.error.empty() && !o.keep_going)
            return usage_error("line " + std::to_string(number) + ": " + entry.error);
        lines.push_back(std::move(entry));
    }
    Session session(o);
    if (const int status = session.open()) return status;
    Value calls = Value::array(), errors = Value::array();
    int first_status = 0;
    std::size_t failed_line = 0;
    for (BatchLine &entry : lines) {
        const std::string where = "line " + std::to_string(entry.number) + ": ";
        // Kept by a line that could not be converted, so that it counts as a failure below just
        // like a call with a nonzero status.
        int status = kExitUsage;
        if (!entry.error.empty()) {
            usage_error(where + entry.error);
            Value &e = errors.push(Value::object());
            e.add("line", Value::unsigned_integer(entry.number));
            e.add("error", Value::text(entry.error));
        } else {
            CallResult result;
            // A nonzero return here is not the function's own status, and it ends the batch even
            // with --keep-going.
            if (const int unavailable = session.call(*entry.args, result)) return unavailable;
            status = result.status;
            if (o.json) {
                Value &c = calls.push(Value::object());
                c.add("line", Value::unsigned_integer(entry.number));
                result.describe(c, o.quiet);
            } else {
                print_out(result.lines(o.quiet));
                // Hands over each line's output before the next call runs, also when standard
                // output is a pipe and would otherwise be buffered.
                std::fflush(stdout);
            }
            result.report_failure(where);
        }
        if (status == 0) continue;
        if (failed_line == 0) {
            first_status = status;
            failed_line = entry.number;
        }
        // Only a failed call gets here without --keep-going, as an unconverted line has already
        // returned above. The break leads on to the JSON object below, which then holds the calls
        // made so far.
        if (!o.keep_going) {
            say("batch stopped at line " + std::to_string(entry.number));
            break;
        }
    }
    if (o.json) {
        Value v = Value::object();
        v.add("calls", std::move(calls));
        v.add("errors", std::move(errors));
        v.add("status", Value::integer(first_status));
        v.add("failed_line", failed_line ? Value::unsigned_integer(failed_line) : Value());
        print_out(v.json() + "\n");
    }
    return first_status;
}

int run(const std::vector<std::string> &argv) {
    Options o;
    std::size_t at = 0;
    std::string store;
    // Stops at the first word that is no option, so what follows the command belongs to it: "axctl
    // --json watch --count 3" leaves --count to command_watch.
    while (at < argv.size() && (argv[at].rfind("--", 0) == 0 || argv[at] == "-h")) {
        const std::string &w = argv[at];
        // Handled before ++at, because parse_call_options expects at on the option itself and
        // moves it past the number.
        if (w == "--size" || w == "--count") {
            if (std::string error = parse_call_options(argv, at, o.call); !error.empty()) return usage_error(error);
            continue;
        }
        ++at;
        if (w == "--") break;
        if (w == "--help" || w == "-h") {
            print_out(kUsage);
            return 0;
        }
        if (w == "--version") {
            print_out("axctl " AXMOR_VERSION_STRING "\n");
            return 0;
        }
        if (w == "--json") {
            o.json = true;
        } else if (w == "--quiet") {
            o.quiet = true;
        } else if (w == "--locked") {
            o.locked = true;
        } else if (w == "--keep-going") {
            o.keep_going = true;
        } else if (w == "--store") {
            // at is already past --store here and points at the folder. An empty folder is
            // refused, since an empty store means below that the option was not given.
            if (at >= argv.size() || argv[at].empty()) return usage_error("--store needs a folder");
            store = argv[at++];
        } else {
            return usage_error("unknown option '" + w + "' (try: axctl --help)");
        }
    }
    if (at >= argv.size()) return usage_error("no function or command given (try: axctl --help)");
    // Must come before the dispatch, because store_dir() reads PXCTX_DIR when a Journal is made.
    // The 1 lets --store win over a value already in the environment.
    if (!store.empty()) ::setenv("PXCTX_DIR", store.c_str(), 1);
    const std::string &command = argv[at];
    const std::vector<std::string> rest(argv.begin() + static_cast<std::ptrdiff_t>(at) + 1, argv.end());
    // Command names win over function names from here on; a function with the name of a command is
    // still reached through call.
    if (command == "list") return command_list(rest, o);
    if (command == "help") return command_help(rest, o);
    if (command == "events") return command_events(rest, o);
    if (command == "watch") return command_watch(rest, o);
    if (command == "dump") return command_dump(rest, o);
    if (command == "get") return command_get(rest, o);
    if (command == "set") return command_set(rest, o);
    if (command == "unset") return command_unset(rest, o);
    if (command == "post") return command_post(rest, o);
    if (command == "event") return command_event(rest, o);
    if (command == "export") return command_export(rest, o);
    if (command == "import") return command_import(rest, o);
    if (command == "batch") return command_batch(rest, o);
    // The whole tail is passed on, first word included: it is the function's name or the word
    // call.
    return command_call(std::vector<std::string>(argv.begin() + static_cast<std::ptrdiff_t>(at), argv.end()), o);
}

}  // namespace

}  // namespace axctl

int main(int argc, char **argv) {
    try {
        return axctl::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc &) {
        // bad_alloc is derived from std::exception and so has to be caught first. The fixed text
        // is written without building a string, which could fail again.
        std::fprintf(stderr, "axctl: out of memory\n");
        return 12;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "axctl: %s\n", e.what());
        return 70;  // sysexits' EX_SOFTWARE
    }
}
