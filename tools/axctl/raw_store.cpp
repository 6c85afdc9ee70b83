/*
 * Reads and changes the raw settings store from the command line, one function for each command.
 * Each command checks its words before it opens a Session, so a usage error leaves the store
 * untouched. dump, get and export read through matching_settings, which lists the whole store and
 * then filters it, while set, unset, post, event and import make their store calls directly on the
 * session's context. Output goes through print_out, failures through say or usage_error, and the
 * int returned is the exit status. The Session is a local, so its destructor runs on every return
 * after it.
 */
#include "raw_store.hpp"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>

#include "pxctx.h"
#include "store_file.hpp"

namespace axctl {

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

constexpr int kReadFailed = 2;   // AX_ERR_READ
constexpr int kWriteFailed = 3;  // AX_ERR_WRITE
// Exit status of get for an absent key and of event for a name the store cannot read.
constexpr int kNotSet = 1;
constexpr int kExitDataError = 65;  // sysexits' EX_DATAERR: an import file that is not in the export format
// Ceiling for the listing buffer: 2^28 bytes, or 256 MiB, reached from 2^14 after fourteen
// doublings. It ends the retries, which would otherwise go on for a store that fails for another
// reason than size.
constexpr std::size_t kMaxStoreBytes = std::size_t{1} << 28;

// Every setting, in the store's order; false when the store could not be read.
bool read_settings(PXCTX *ctx, Settings &settings) {
    // The store says only that the settings did not fit: grow the buffer until they do.
    std::vector<char> buf(std::size_t{1} << 14);
    std::size_t used = 0;
    for (;;) {
        // In and out: the buffer's size goes in and the listing's length comes back, so it is set
        // afresh for each try.
        used = buf.size();
        if (PXCTX_GetAll(ctx, buf.data(), &used)) break;
        // The test follows the call, so a buffer of the full 256 MiB is still tried once before
        // the read counts as failed.
        if (buf.size() >= kMaxStoreBytes) return false;
        buf.assign(buf.size() * 2, '\0');
    }
    // The listing is a run of NUL-terminated entries. With "a=1" and "b=2", each four bytes with
    // its NUL, at goes 0, 4, 8 and stops when used is 8. The second bound keeps at inside the
    // buffer even if used is larger.
    for (std::size_t at = 0; at < used && at < buf.size();) {
        const std::string entry(buf.data() + at);
        at += entry.size() + 1;
        // Only the first '=' splits: "a=b=c" gives the key a and the value b=c. Without one, eq is
        // npos, so substr takes the whole entry as the key and the value is empty.
        const std::size_t eq = entry.find('=');
        settings.emplace_back(entry.substr(0, eq), eq == std::string::npos ? "" : entry.substr(eq + 1));
    }
    return true;
}

// Opens the store and reads the settings whose key the glob pattern matches (all without one). Returns 0
// or the exit status, having said why.
int matching_settings(Session &session, const std::string *pattern, Settings &out, const char *command) {
    if (const int status = session.open()) return status;
    Settings all;
    if (!read_settings(session.context(), all)) {
        say(std::string(command) + ": the store could not be read");
        return kReadFailed;
    }
    // fnmatch gets no flags, so '*' also matches a '/' or a leading dot. A pattern that matches
    // nothing is no error: out stays empty and the status is 0.
    for (auto &setting : all)
        if (!pattern || ::fnmatch(pattern->c_str(), setting.first.c_str(), 0) == 0) out.push_back(std::move(setting));
    return 0;
}

std::string settings_lines(const Settings &settings) {
    std::string text;
    for (const auto &[key, value] : settings) text += export_line(key, value);
    return text;
}

// Values go in as text whatever they look like, so a setting of 1 is the string "1" in the JSON
// and not a number.
Value settings_object(const Settings &settings) {
    Value object = Value::object();
    for (const auto &[key, value] : settings) object.add(key, Value::text(value));
    return object;
}

void print_json(const char *key, Value value) {
    Value v = Value::object();
    v.add(key, std::move(value));
    print_out(v.json() + "\n");
}

// A key the store can list back: not empty, no '=' (its listing is key=value).
std::string key_error(const std::string &key) {
    if (key.empty()) return "the key is empty";
    if (key.find('=') != std::string::npos) return "'" + key + "': a key holds no '='";
    // The empty string means the key is usable; callers test for it before they open a session.
    return {};
}

// Writes the file anew with only its owner able to read it: a temporary file in the same folder,
// created exclusively with mode 0600, renamed over the path. A link planted at the path is replaced, never
// written through.
std::string write_private_file(const std::string &path, const std::string &content) {
    std::string temporary = path + ".XXXXXX";
    // mkostemp overwrites the six X's in place, so from here temporary holds the real name, which
    // the unlink and rename below need.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return "cannot create a file beside '" + path + "': " + std::strerror(errno);
    std::size_t done = 0;
    // write may take only part of the content, so done counts what has gone out and the next turn
    // starts there. An interrupted call is repeated; another error, or no progress, ends the loop
    // with done short of the size.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const int saved_errno = errno;
    // The data is flushed before the rename, so that a crash cannot leave the path naming a file
    // whose content never reached the disk.
    const bool written = done == content.size() && ::fsync(fd) == 0;
    const std::string why = std::strerror(written ? errno : saved_errno);
    // close stands first in the condition, so the descriptor is released even when the write has
    // already failed.
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return "cannot write '" + path + "': " + why;
    }
    // The rename swaps the file in as one step: a reader of the path sees the old content or the
    // new, never a half. Until it succeeds the old file is untouched.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is copied before unlink, which may change errno.
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return "cannot write '" + path + "': " + reason;
    }
    return {};
}

}  // namespace

int command_dump(const std::vector<std::string> &words, const Options &o) {
    if (words.size() > 1) return usage_error("dump takes at most one pattern of keys");
    Session session(o);
    Settings settings;
    // A null pattern means no filter, so a bare dump lists the whole store.
    if (const int status = matching_settings(session, words.empty() ? nullptr : &words[0], settings, "dump"))
        return status;
    if (o.json)
        print_json("settings", settings_object(settings));
    else
        print_out(settings_lines(settings));
    return 0;
}

int command_get(const std::vector<std::string> &words, const Options &o) {
    if (words.size() != 1) return usage_error("get takes one key");
    if (std::string error = key_error(words[0]); !error.empty()) return usage_error("get: " + error);
    Session session(o);
    Settings settings;
    if (const int status = matching_settings(session, nullptr, settings, "get")) return status;
    // The key is compared exactly and not as a glob, so "get 'a*'" finds only a key spelled that
    // way. Searching the listing also tells a key set to an empty value, which prints an empty
    // line, from one that is not set.
    for (const auto &[key, value] : settings) {
        if (key != words[0]) continue;
        print_out(o.json ? settings_object({{key, value}}).json() + "\n" : escape_line_text(value) + "\n");
        return 0;
    }
    say("get: '" + words[0] + "' is not set");
    return kNotSet;
}

int command_set(const std::vector<std::string> &words, const Options &o) {
    if (words.size() != 2) return usage_error("set takes a key and its value");
    if (std::string error = key_error(words[0]); !error.empty()) return usage_error("set: " + error);
    Session session(o);
    if (const int status = session.open()) return status;
    int changed = 0;
    if (!PXCTX_Set(session.context(), nullptr, words[0].c_str(), words[1].c_str(), &changed)) {
        say("set: the store refused to write '" + words[0] + "'");
        return kWriteFailed;
    }
    if (o.json) print_json("changed", Value::boolean(changed != 0));
    return 0;
}

int command_unset(const std::vector<std::string> &words, const Options &o) {
    if (words.size() != 1) return usage_error("unset takes one key");
    if (std::string error = key_error(words[0]); !error.empty()) return usage_error("unset: " + error);
    Session session(o);
    if (const int status = session.open()) return status;
    int changed = 0;
    if (!PXCTX_Unset(session.context(), nullptr, words[0].c_str(), &changed)) {
        say("unset: the store refused to remove '" + words[0] + "'");
        return kWriteFailed;
    }
    if (o.json) print_json("changed", Value::boolean(changed != 0));
    return 0;
}

int command_post(const std::vector<std::string> &words, const Options &o) {
    if (words.empty()) return usage_error("post takes at least one event");
    // All words are checked before the first is posted, so a malformed one at the end cannot leave
    // the earlier ones posted. A '=' in first place would mean an empty name.
    for (const std::string &word : words)
        if (word.empty() || word[0] == '=') return usage_error("post: '" + word + "' names no event");
    Session session(o);
    if (const int status = session.open()) return status;
    for (const std::string &word : words) {
        const std::size_t eq = word.find('=');
        const std::string name = word.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
        // "name" posts with a null value, whereas "name=" posts an empty string; the two reach the
        // store as different calls. A refusal stops the loop, and events posted before it stay
        // posted.
        if (!PXCTX_SetEvent(session.context(), name.c_str(), eq == std::string::npos ? nullptr : value.c_str())) {
            say("post: the store refused to post '" + name + "'");
            return kWriteFailed;
        }
    }
    return 0;
}

int command_event(const std::vector<std::string> &words, const Options &o) {
    if (words.size() != 1) return usage_error("event takes one event name");
    if (std::string error = key_error(words[0]); !error.empty()) return usage_error("event: " + error);
    Session session(o);
    if (const int status = session.open()) return status;
    // The store writes into a buffer of fixed size, taken from the call options.
    std::string value(o.call.text_size, '\0');
    if (!PXCTX_GetEvent(session.context(), words[0].c_str(), value.data(), value.size(), nullptr)) {
        say("event: the store cannot read '" + words[0] + "'");
        return kNotSet;
    }
    // Drops the unused rest of the buffer, which would otherwise print as a row of \x00 escapes.
    value.resize(std::strlen(value.c_str()));
    print_out(o.json ? settings_object({{words[0], value}}).json() + "\n" : escape_line_text(value) + "\n");
    return 0;
}

int command_export(const std::vector<std::string> &words, const Options &o) {
    std::string file;
    std::vector<std::string> patterns;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The file name is consumed together with -o, so it is not taken for a pattern. If -o is
        // repeated, the last file wins; as the last word, or before an empty one, it is a usage
        // error.
        if (words[i] == "-o" && i + 1 < words.size() && !words[i + 1].empty())
            file = words[++i];
        else if (words[i] == "-o")
            return usage_error("export: -o needs a file");
        else
            patterns.push_back(words[i]);
    }
    if (patterns.size() > 1) return usage_error("export takes at most one pattern of keys");
    Session session(o);
    Settings settings;
    if (const int status = matching_settings(session, patterns.empty() ? nullptr : &patterns[0], settings, "export"))
        return status;
    // The heading starts with '#', so import_line skips it as a comment. The text is the same with
    // or without the JSON option, since import reads only this format.
    const std::string text =
        "# axmor settings: key=value a line; \\\\ \\n \\r \\t \\xNN are a backslash, line breaks, a tab, a byte\n" +
        settings_lines(settings);
    if (file.empty()) {
        print_out(text);
        return 0;
    }
    if (std::string error = write_private_file(file, text); !error.empty()) {
        say("export: " + error);
        return kWriteFailed;
    }
    return 0;
}

int command_import(const std::vector<std::string> &words, const Options &o) {
    if (words.size() != 1 || words[0].empty()) return usage_error("import takes one file (- for standard input)");
    std::ifstream file;
    if (words[0] != "-") {
        file.open(words[0], std::ios::binary);
        if (!file) {
            say("import: cannot read '" + words[0] + "': " + std::strerror(errno));
            return kReadFailed;
        }
    }
    std::istream &in = words[0] == "-" ? std::cin : file;
    // Every line is read before anything is written, so that a damaged file changes nothing.
    Settings settings;
    // error starts empty and import_line writes it only for a bad line, so a non-empty error marks
    // the first bad line. A blank or comment line gives no setting and no error, and is passed
    // over, though it still counts in number.
    std::string line, error;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        auto setting = import_line(line, error);
        if (!error.empty()) {
            say(words[0] + ":" + std::to_string(number) + ": " + error);
            return kExitDataError;
        }
        if (setting) settings.push_back(std::move(*setting));
    }
    // Session keeps a reference to its options, so this copy must outlive it; being declared
    // first, it is destroyed last.
    Options locked = o;
    locked.locked = true;  // one writer from the first setting to the last
    Session session(locked);
    if (const int status = session.open()) return status;
    std::size_t changed = 0;
    // Settings are written in file order, so of two lines with one key the later wins. Keys that
    // the file does not name are left as they are.
    for (const auto &[key, value] : settings) {
        int one = 0;
        if (!PXCTX_Set(session.context(), nullptr, key.c_str(), value.c_str(), &one)) {
            // Nothing here takes back the settings already written, so the message says how many
            // had changed by then.
            say("import: the store refused to write '" + key + "', after " + std::to_string(changed) +
                " changed settings");
            return kWriteFailed;
        }
        changed += one != 0;
    }
    if (o.json) {
        Value v = Value::object();
        // Counts the setting lines read, a repeated key once for each line, without blank and
        // comment lines.
        v.add("settings", Value::unsigned_integer(settings.size()));
        v.add("changed", Value::unsigned_integer(changed));
        print_out(v.json() + "\n");
    } else {
        print_out(std::to_string(settings.size()) + " settings read, " + std::to_string(changed) + " changed\n");
    }
    return 0;
}

}  // namespace axctl
