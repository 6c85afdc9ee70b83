// The settings store stand-in, as its clients and other processes see it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kChildWaitMs = 60000;  // a bound on every wait for a child, never reached when all is well

// Lets unique_ptr release a context through PXCTX_Free, which also lets go of the locks it holds.
struct CtxFree {
    void operator()(PXCTX *ctx) const { PXCTX_Free(ctx); }
};
using Ctx = std::unique_ptr<PXCTX, CtxFree>;

// Returns an empty pointer when opening fails. The condition is evaluated before ctx is read, so
// ctx already holds the call's result.
Ctx open_strict() {
    PXCTX *ctx = nullptr;
    return Ctx(PXCTX_InitStrict(&ctx) ? ctx : nullptr);
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Truncates and rewrites the existing file in place instead of putting a new one under its name.
void write_bytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An unset key gives "" and a failed call "<failed>", so tests can tell the two apart. The 'x'
// fill keeps a call that succeeds without writing from passing as an empty value.
std::string value_of(PXCTX *ctx, const char *ns, const char *name) {
    std::vector<char> buf(1 << 16, 'x');
    if (!PXCTX_Get(ctx, ns, name, buf.data(), buf.size(), nullptr)) return "<failed>";
    return buf.data();
}

std::string event_of(PXCTX *ctx, const char *name) {
    std::vector<char> buf(1 << 16, 'x');
    if (!PXCTX_GetEvent(ctx, name, buf.data(), buf.size(), nullptr)) return "<failed>";
    return buf.data();
}

// Splits the "key=value" entries, which lie end to end, each closed by a NUL. Entries are not
// split at '=', as keys and values may contain it too.
std::vector<std::string> dump(PXCTX *ctx) {
    std::vector<char> buf(1 << 22);
    // Passed in as the room available and handed back as the bytes used.
    size_t len = buf.size();
    if (!PXCTX_GetAll(ctx, buf.data(), &len)) return {"<failed>"};
    std::vector<std::string> entries;
    // The extra 1 steps over the NUL: for "a=1\0b::c=2\0" with a length of 11, at goes 0, 4, 11
    // and the loop ends.
    for (size_t at = 0; at < len; at += entries.back().size() + 1) entries.emplace_back(buf.data() + at);
    return entries;
}

// Returns the changed flag, or -1 when the call failed. The flag starts at 7, neither 0 nor 1, so
// a successful call that leaves it untouched shows up in the comparison.
int set_changed(PXCTX *ctx, const char *ns, const char *name, const char *value) {
    int changed = 7;
    if (!PXCTX_Set(ctx, ns, name, value, &changed)) return -1;
    return changed;
}

// Uses the same 7 and -1 convention as set_changed.
int unset_changed(PXCTX *ctx, const char *ns, const char *name) {
    int changed = 7;
    if (!PXCTX_Unset(ctx, ns, name, &changed)) return -1;
    return changed;
}

// Links the parent and its forked children. After a fork both sides hold both ends, so each side
// closes the end it does not use; a reader sees end of file only once every copy of the write end
// is closed.
class Pipe {
public:
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        read_end = fds[0];
        write_end = fds[1];
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    void close_read() { close_fd(read_end); }
    void close_write() { close_fd(write_end); }
    // One message of n bytes, or false on end of file or when nothing came within the bound.
    bool receive(void *data, size_t n) {
        auto *at = static_cast<char *>(data);
        // A read may return fewer bytes than asked for, so the loop goes on until the message is
        // whole. The bound starts anew before each read, so it limits each silence and not the
        // whole message.
        while (n > 0) {
            pollfd ready{read_end, POLLIN, 0};
            if (::poll(&ready, 1, kChildWaitMs) != 1) return false;
            const ssize_t got = ::read(read_end, at, n);
            // Zero is end of file, a negative value an error; a message cut off part way counts as
            // not received.
            if (got <= 0) return false;
            at += got;
            n -= static_cast<size_t>(got);
        }
        return true;
    }
    // Pipe writes of up to PIPE_BUF bytes are not split, so the few bytes the tests send go out
    // whole or not at all.
    bool send(const void *data, size_t n) { return ::write(write_end, data, n) == static_cast<ssize_t>(n); }
    bool signal() { return send("!", 1); }
    // True when a byte came, false at end of file. Some tests wait for the byte; others use the
    // end of file as a starting signal for many children at once.
    bool wait_signal() {
        char c;
        return receive(&c, 1);
    }

    int read_end = -1;
    int write_end = -1;

private:
    // Takes the descriptor by reference and marks it closed, so the destructor can close again
    // without hitting a descriptor number that has since been reused.
    static void close_fd(int &fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Runs body in a child process that exits with its result (0: all went well). The child opens contexts of its
// own: one inherited from the parent would share the parent's locks.
pid_t spawn(const std::function<int()> &body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Stays 100 when body throws, apart from the small codes the bodies return for their own
        // failed steps.
        int status = 100;
        try {
            // Locals of body are destroyed as it returns, so a Ctx in it is freed here. The _exit
            // that follows runs no destructors of objects copied from the parent and never returns
            // into the test runner.
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    return pid;
}

// The child's exit status, or -signal when it was killed.
int reap(pid_t pid) {
    int status = 0;
    // Outside both the exit statuses 0 to 255 and the negated signal numbers, so a failed wait is
    // not mistaken for either.
    if (::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Sets an environment variable for the length of a scope, or unsets it when value is null, and
// restores the earlier state at the end. Two objects for one name nest correctly, because they are
// destroyed in reverse order.
class EnvVar {
public:
    EnvVar(const char *name, const char *value) : name_(name) {
        // Copied at once, since the string getenv points to may not survive the change made next.
        if (const char *old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char *name_;
    // Empty when the variable was not set, which differs from being set to "".
    std::optional<std::string> old_;
};

// The tests use the context, the folder paths and the helpers of the base class, and open further
// contexts to play other clients. A test that frees ctx early sets it to null, so the freed
// context is not used again.
class SettingsStore : public axtest::Env {
protected:
    std::string file(const std::string &name) const { return store + "/" + name; }
};

// ---- settings

TEST_F(SettingsStore, SettingsSurviveReopeningAndAreSeenByOtherContextsAtOnce) {
    Ctx other = open_strict();
    ASSERT_TRUE(other);
    // Same-sized values written in quick succession: a reader must never keep serving the old one.
    for (int i = 0; i < 50; ++i) {
        // Starting at 10 keeps two digits throughout, value10 to value59, so the length never
        // gives a change away.
        const std::string value = "value" + std::to_string(10 + i);
        ASSERT_EQ(set_changed(ctx, nullptr, "lan_ipaddr", value.c_str()), 1);
        ASSERT_EQ(value_of(other.get(), nullptr, "lan_ipaddr"), value);
    }
    // Both contexts are closed before the reopening, so the value has to come from the stored
    // files and not from an open context.
    other.reset();
    PXCTX_Free(ctx);
    ctx = nullptr;
    Ctx reopened = open_strict();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(value_of(reopened.get(), nullptr, "lan_ipaddr"), "value59");
}

TEST_F(SettingsStore, WritesOfOneProcessAreSeenByTheNextReadOfAnother) {
    for (int round = 0; round < 8; ++round) {
        const std::string mine = "parent" + std::to_string(round);
        const std::string theirs = "child" + std::to_string(round);
        put("from_parent", mine);
        // In round 0 the child has not written yet, so the key reads as ""; in round 3 it must
        // still hold "child2".
        ASSERT_EQ(get("from_child"), round ? "child" + std::to_string(round - 1) : "");
        const pid_t child = spawn([&] {
            Ctx own = open_strict();
            // The child checks the parent's newest value first and only then writes its own; exit
            // codes 1 and 2 tell which half failed.
            if (!own || value_of(own.get(), nullptr, "from_parent") != mine) return 1;
            return PXCTX_Set(own.get(), nullptr, "from_child", theirs.c_str(), nullptr) ? 0 : 2;
        });
        ASSERT_EQ(reap(child), 0);
        EXPECT_EQ(get("from_child"), theirs);
    }
}

TEST_F(SettingsStore, EightConcurrentWritersLoseNothing) {
    constexpr int kWriters = 8, kKeys = 40;
    Pipe go;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(spawn([&, w] {
            // The child must drop its copy of the write end, or the end of file it waits for would
            // not come.
            go.close_write();
            Ctx own = open_strict();
            // No byte is ever sent here, so true would mean an unexpected message. Opening comes
            // before the wait, which lets the writes of all children start close together.
            if (!own || go.wait_signal()) return 1;  // starts when the parent closes the pipe
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "writer" + std::to_string(w) + "_" + std::to_string(k);
                if (!PXCTX_Set(own.get(), nullptr, key.c_str(), ("v" + key).c_str(), nullptr)) return 2;
            }
            return 0;
        }));
    }
    go.close_write();
    for (pid_t writer : writers) EXPECT_EQ(reap(writer), 0);
    const std::vector<std::string> all = dump(ctx);
    // 8 writers with 40 keys each make 320 entries; the count also catches extra ones, which the
    // lookups below would miss.
    EXPECT_EQ(all.size(), static_cast<size_t>(kWriters * kKeys));
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "writer" + std::to_string(w) + "_" + std::to_string(k);
            EXPECT_EQ(get(key), "v" + key);
        }
}

TEST_F(SettingsStore, WriterKilledAtAnyMomentLeavesAStrictStoreWithEveryAcknowledgedWrite) {
    const std::string bulk(200, 'b');
    for (int i = 0; i < 300; ++i) put("bulk" + std::to_string(i), bulk);  // makes each rewrite take a while
    // The round is part of the key, so no round overwrites the keys of an earlier one; the value
    // stored is the key itself.
    auto key_of = [](int round, uint32_t i) { return "kill" + std::to_string(round) + "_" + std::to_string(i); };
    std::set<std::string> acknowledged;
    for (int round = 0; round < 10; ++round) {
        Pipe acks;
        const pid_t writer = spawn([&] {
            // With only the parent reading and only the child writing, the child's death ends the
            // stream.
            acks.close_read();
            Ctx own = open_strict();
            if (!own) return 1;
            // Far above the 48 acknowledgements the last round waits for, so that the kill meets a
            // child still at work.
            for (uint32_t i = 0; i < 100000; ++i) {
                const std::string key = key_of(round, i);
                if (!PXCTX_Set(own.get(), nullptr, key.c_str(), key.c_str(), nullptr)) return 2;
                // Sent only after the set has returned, so each number that arrives stands for a
                // write that must survive. A write finished but not yet acknowledged at the kill
                // is not checked.
                if (!acks.send(&i, sizeof i)) return 3;
            }
            return 0;
        });
        acks.close_write();
        // Runs from 3 in round 0 to 48 in round 9, so the kill falls at different points of the
        // writing.
        const uint32_t kill_after = 3 + static_cast<uint32_t>(round) * 5;
        uint32_t i = 0;
        for (uint32_t n = 0; n < kill_after && acks.receive(&i, sizeof i); ++n) acknowledged.insert(key_of(round, i));
        ::kill(writer, SIGKILL);
        // The exact signal shows that the child was killed and had not stopped by itself.
        // Acknowledgements still in the pipe count as well, and are drained next up to the end of
        // file.
        EXPECT_EQ(reap(writer), -SIGKILL);
        while (acks.receive(&i, sizeof i)) acknowledged.insert(key_of(round, i));

        Ctx after = open_strict();
        ASSERT_TRUE(after) << "round " << round;
        // The set is never emptied, so each round also checks the writes of all earlier rounds
        // after one more kill.
        for (const std::string &key : acknowledged) ASSERT_EQ(value_of(after.get(), nullptr, key.c_str()), key);
    }
    // Three per round is the least kill_after asks for; fewer than 30 would mean that a round ran
    // without writes to check.
    EXPECT_GE(acknowledged.size(), 10u * 3);
}

TEST_F(SettingsStore, ChangedFlagTellsExactlyWhetherTheStoredValueChanged) {
    // The rows act on one key in turn, so each expected flag depends on the row before it. An
    // empty value is a stored value: removing it reports a change, and so does setting it on a
    // missing key, though both states read as "".
    struct Step {
        const char *what;
        const char *value;  // nullptr: unset
        int changed;
    } steps[] = {
        {"new key", "1", 1},       {"same value", "1", 0},        {"other value", "2", 1},
        {"empty value", "", 1},    {"same empty value", "", 0},   {"removed", nullptr, 1},
        {"removed again", nullptr, 0}, {"new key, empty value", "", 1},
    };
    for (const Step &step : steps) {
        const int changed = step.value ? set_changed(ctx, nullptr, "k", step.value) : unset_changed(ctx, nullptr, "k");
        EXPECT_EQ(changed, step.changed) << step.what;
    }
}

TEST_F(SettingsStore, NamespaceAndNameAreOneSettingWithTheJoinedKey) {
    EXPECT_EQ(set_changed(ctx, "wan_1", "prio", "3"), 1);
    EXPECT_EQ(value_of(ctx, nullptr, "wan_1::prio"), "3");
    // Reports no change, because both spellings reach the same stored key.
    EXPECT_EQ(set_changed(ctx, nullptr, "wan_1::prio", "3"), 0);
    // The parts are simply joined with "::", so "a" with "b::c" cannot be told from "a::b" with
    // "c".
    EXPECT_EQ(set_changed(ctx, "a", "b::c", "x"), 1);
    EXPECT_EQ(value_of(ctx, nullptr, "a::b::c"), "x");
    // An empty namespace still adds the separator and gives "::lead"; only a null one leaves the
    // name as it is.
    EXPECT_EQ(set_changed(ctx, "", "lead", "y"), 1);
    EXPECT_EQ(value_of(ctx, nullptr, "::lead"), "y");
    // The dump is sorted by key, not by time of writing, and ':' sorts before the letters.
    EXPECT_EQ(dump(ctx), (std::vector<std::string>{"::lead=y", "a::b::c=x", "wan_1::prio=3"}));
    EXPECT_EQ(unset_changed(ctx, nullptr, "wan_1::prio"), 1);
    EXPECT_EQ(value_of(ctx, "wan_1", "prio"), "");
}

TEST_F(SettingsStore, KeysAndValuesOfAnyBytesButNulRoundTrip) {
    // Holds the bytes 1 to 255, among them line feed, '=' and backslash, and sequences that are
    // not valid UTF-8. It serves once as a value and once as a key.
    std::string every_byte;
    for (int c = 1; c < 256; ++c) every_byte += static_cast<char>(c);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"multi", "line one\nline two\n"}, {"equals", "a=b==c="},   {"tabs", "\tx\ty\t"},
        {"backslashes", "\\n\\\\=\\"},    {"only_newlines", "\n\n"}, {"k=ey", "v"},
        {"k\ney\\n", "v2"},                {"bytes", every_byte},     {every_byte, "key of every byte"},
    };
    for (const auto &[key, value] : cases) put(key, value);
    PXCTX_Free(ctx);
    ctx = nullptr;
    Ctx fresh = open_strict();  // reads the database anew
    ASSERT_TRUE(fresh);
    for (const auto &[key, value] : cases) EXPECT_EQ(value_of(fresh.get(), nullptr, key.c_str()), value) << key;
    const std::vector<std::string> all = dump(fresh.get());
    // The entry must appear with its line feeds as they are; the dump does not escape, unlike the
    // journal.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).count("multi=line one\nline two\n"), 1u);
}

TEST_F(SettingsStore, GetCutsToTheBufferAndReadsAnUnsetKeyAsEmpty) {
    put("word", "abcdef");
    struct Case {
        size_t size;
        const char *expect;
    } cases[] = {{1, ""}, {4, "abc"}, {6, "abcde"}, {7, "abcdef"}, {64, "abcdef"}};
    for (const Case &c : cases) {
        // One byte more than the size passed on; it must still be 'x' after the call. "abcdef"
        // needs 7 bytes with its NUL, so size 6 yields "abcde" and still counts as success.
        std::vector<char> buf(c.size + 1, 'x');
        ASSERT_NE(PXCTX_Get(ctx, nullptr, "word", buf.data(), c.size, nullptr), 0) << c.size;
        EXPECT_STREQ(buf.data(), c.expect) << c.size;
        EXPECT_EQ(buf[c.size], 'x') << "wrote past the buffer of " << c.size;
    }
    // Filled beforehand, so the empty string can only come from the call.
    char buf[8] = "zzzzzzz";
    EXPECT_NE(PXCTX_Get(ctx, nullptr, "never_set", buf, sizeof buf, nullptr), 0);
    EXPECT_STREQ(buf, "");
    // A size of 0 has no room even for the terminating NUL, so it fails instead of cutting.
    EXPECT_EQ(PXCTX_Get(ctx, nullptr, "word", buf, 0, nullptr), 0);
}

TEST_F(SettingsStore, GetAllFillsExactlyOrFailsLeavingTheLengthAlone) {
    char buf[64];
    size_t len = sizeof buf;
    ASSERT_NE(PXCTX_GetAll(ctx, buf, &len), 0);
    // An empty store is a success with nothing written, not a failure.
    EXPECT_EQ(len, 0u);

    put("b::c", "2");
    put("a", "1");
    // The length is given because the literal contains NULs: 4 bytes for "a=1" and 7 for "b::c=2",
    // each with its terminator. The entries come sorted, though "b::c" was stored first.
    const std::string expected("a=1\0b::c=2\0", 11);
    len = expected.size();
    ASSERT_NE(PXCTX_GetAll(ctx, buf, &len), 0);
    EXPECT_EQ(std::string(buf, len), expected);

    // One byte too few is a failure, never a partial dump, and len keeps the 10 passed in instead
    // of reporting the size needed.
    len = expected.size() - 1;
    EXPECT_EQ(PXCTX_GetAll(ctx, buf, &len), 0);
    EXPECT_EQ(len, expected.size() - 1);
}

// ---- events and the journal

TEST_F(SettingsStore, EventsReadBackAcrossProcessesAndAreNotSettings) {
    EXPECT_EQ(event_of(ctx, "never_posted"), "");
    ASSERT_NE(PXCTX_SetEvent(ctx, "router_status", "REBOOT"), 0);
    ASSERT_NE(PXCTX_SetEvent(ctx, "healthcheck::latency", "12\n13"), 0);
    EXPECT_EQ(event_of(ctx, "router_status"), "REBOOT");
    EXPECT_EQ(event_of(ctx, "healthcheck::latency"), "12\n13");
    // Settings and events are kept apart, so posting must not add entries to the dump.
    EXPECT_EQ(dump(ctx), std::vector<std::string>{});
    const pid_t child = spawn([] {
        Ctx own = open_strict();
        if (!own || event_of(own.get(), "router_status") != "REBOOT") return 1;
        // Posting with a null value replaces the event's earlier value: it reads as "" afterwards,
        // as one never posted does.
        return PXCTX_SetEvent(own.get(), "router_status", nullptr) ? 0 : 2;
    });
    ASSERT_EQ(reap(child), 0);
    EXPECT_EQ(event_of(ctx, "router_status"), "");
}

TEST_F(SettingsStore, JournalHasOneLinePerPostInOrder) {
    ASSERT_NE(PXCTX_SetEvent(ctx, "wan-restart", nullptr), 0);
    ASSERT_NE(PXCTX_SetEvent(ctx, "router_status", "REBOOT"), 0);
    ASSERT_NE(PXCTX_SetEvent(ctx, "wan-restart", nullptr), 0);
    // An empty value still writes the tab after the name, while a null value writes the name
    // alone; only the journal shows this difference.
    ASSERT_NE(PXCTX_SetEvent(ctx, "empty", ""), 0);
    // Tab, line feed and backslash are written as two-character escapes, so a post stays on one
    // line and its only raw tab is the separator.
    ASSERT_NE(PXCTX_SetEvent(ctx, "odd\tname", "two\nlines\\"), 0);
    EXPECT_EQ(events(), (std::vector<std::string>{"wan-restart", "router_status\tREBOOT", "wan-restart", "empty\t",
                                                  "odd\\tname\ttwo\\nlines\\\\"}));
    EXPECT_EQ(read_bytes(file("events.log")), "wan-restart\nrouter_status\tREBOOT\nwan-restart\nempty\t\n"
                                              "odd\\tname\ttwo\\nlines\\\\\n");

    char small[8];
    size_t len = sizeof small;
    // Unlike PXCTX_GetAll, a journal read into too small a buffer reports the full length through
    // len and still fills the buffer: 7 bytes and a NUL here.
    EXPECT_EQ(PXCTX_TestReadJournal(small, &len), 0);
    EXPECT_EQ(len, read_bytes(file("events.log")).size());
    EXPECT_STREQ(small, "wan-res");

    clear_events();
    EXPECT_EQ(events(), std::vector<std::string>{});
    // Posting goes on normally after the journal was cleared, and earlier lines do not come back.
    ASSERT_NE(PXCTX_SetEvent(ctx, "lan-restart", nullptr), 0);
    EXPECT_EQ(events(), std::vector<std::string>{"lan-restart"});
}

TEST_F(SettingsStore, ConcurrentPostersNeverInterleaveJournalLines) {
    constexpr int kPosters = 6, kPosts = 60;
    Pipe go;
    std::vector<pid_t> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.push_back(spawn([&, p] {
            go.close_write();
            Ctx own = open_strict();
            if (!own || go.wait_signal()) return 1;
            // Each poster repeats its own letter 5000 times, so a line with bytes of another
            // poster cannot match below.
            const std::string value(5000, static_cast<char>('a' + p));
            for (int n = 0; n < kPosts; ++n)
                if (!PXCTX_SetEvent(own.get(), ("poster" + std::to_string(p)).c_str(), value.c_str())) return 2;
            return 0;
        }));
    }
    go.close_write();
    for (pid_t poster : posters) EXPECT_EQ(reap(poster), 0);
    const std::vector<std::string> lines = events();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kPosters * kPosts));
    for (const std::string &line : lines) {
        // The digit follows the six letters of "poster", so the check holds only while poster
        // numbers have a single digit.
        const int p = line[6] - '0';
        ASSERT_EQ(line, "poster" + std::to_string(p) + "\t" + std::string(5000, static_cast<char>('a' + p)));
    }
}

// ---- damaged databases

struct Damage {
    const char *name;
    bool writer_killed;  // the store was last written by a process killed before it closed, its log still full
    // Gets the bytes of the sound file and returns those to write in their place.
    std::function<std::string(const std::string &)> apply;
};

// Each case is applied to the settings and to the events database. The first 100 bytes of an
// SQLite file are its header. An empty file alone would pass as a new database, so the emptied
// case needs the log beside it to show that data is gone.
const Damage kDamages[] = {
    {"garbage", false, [](const std::string &sound) { return std::string(sound.size(), 'g'); }},
    {"header overwritten", false, [](const std::string &sound) { return std::string(100, '\0') + sound.substr(100); }},
    {"cut to its first page", false, [](const std::string &sound) { return sound.substr(0, 4096); }},
    {"cut short", false, [](const std::string &sound) { return sound.substr(0, sound.size() - 4096 - 100); }},
    {"store of the former text format", false,
     [](const std::string &) { return std::string("pxctx-settings 1 1 7 5f6ac3b1\nkept=1\n"); }},
    {"emptied beside its log", true, [](const std::string &) { return std::string(); }},
    {"garbage beside its log", true, [](const std::string &sound) { return std::string(sound.size(), 'g'); }},
};

// Several pages of settings and one event, written by a child; unless killed, it closes its context first.
void fill_store(bool killed) {
    const pid_t writer = spawn([killed] {
        // A raw pointer on purpose: with a Ctx the context would be closed on return even in the
        // killed case, and the log would not be left behind.
        PXCTX *own = nullptr;
        if (!PXCTX_InitStrict(&own)) return 1;
        // 60 values of 300 bytes are 18000 bytes, more than four blocks of 4096, so the cases that
        // shorten the file really lose data.
        const std::string bulk(300, 'b');
        for (int i = 0; i < 60; ++i)
            if (!PXCTX_Set(own, nullptr, ("bulk" + std::to_string(i)).c_str(), bulk.c_str(), nullptr)) return 2;
        // The same name goes into both databases, so the test can see which of them lost its
        // content and which kept it.
        if (!PXCTX_Set(own, nullptr, "kept", "1", nullptr) || !PXCTX_SetEvent(own, "kept", "1")) return 3;
        if (!killed) PXCTX_Free(own);
        return 0;
    });
    ASSERT_EQ(reap(writer), 0);
}

TEST_F(SettingsStore, StrictOpeningRefusesADamagedDatabaseAndNonStrictSetsItAside) {
    PXCTX_Free(ctx);  // the cases close every context before damaging, so nothing still holds a database
    ctx = nullptr;
    for (const std::string name : {"settings", "events"}) {
        const bool settings = name == "settings";
        for (const Damage &damage : kDamages) {
            SCOPED_TRACE(name + ", " + damage.name);
            // Runs for each case on the store the previous one left, which was made sound again by
            // the lenient opening.
            fill_store(damage.writer_killed);
            const std::string damaged = damage.apply(read_bytes(file(name)));
            write_bytes(file(name), damaged);

            // Starts as a non-null value, so the null expected below must have been written by the
            // failing call.
            PXCTX *refused = reinterpret_cast<PXCTX *>(&refused);
            EXPECT_EQ(PXCTX_InitStrict(&refused), 0);
            EXPECT_EQ(refused, nullptr);

            PXCTX *lenient = nullptr;
            ASSERT_NE(PXCTX_InitNoStrict(&lenient), 0);
            Ctx guard(lenient);
            // The damaged bytes are kept unchanged under the new name. A file set aside by an
            // earlier case is replaced, as each case finds its own bytes here.
            EXPECT_EQ(read_bytes(file(name + ".damaged")), damaged);
            // Only the damaged database starts empty: with settings damaged, the setting reads ""
            // while the event still reads "1", and the other way round.
            EXPECT_EQ(settings ? value_of(lenient, nullptr, "kept") : event_of(lenient, "kept"), "");
            EXPECT_EQ(settings ? event_of(lenient, "kept") : value_of(lenient, nullptr, "kept"), "1");
            // Differs from case to case because the settings survive the events cases; a fixed
            // value would then report no change instead of 1.
            const std::string written = name + " " + damage.name;
            EXPECT_EQ(set_changed(lenient, nullptr, "after", written.c_str()), 1);
            // Closes the context, so the strict opening reads the new database from its files and
            // nothing is open when the next case does its damage.
            guard.reset();
            Ctx reopened = open_strict();
            ASSERT_TRUE(reopened);
            EXPECT_EQ(value_of(reopened.get(), nullptr, "after"), written);
        }
    }
}

TEST_F(SettingsStore, ContextsOpenWhenADatabaseIsSetAsideFollowToTheNewOne) {
    PXCTX_Free(ctx);
    ctx = nullptr;
    fill_store(false);
    Ctx before = open_strict();
    ASSERT_TRUE(before);
    ASSERT_EQ(value_of(before.get(), nullptr, "kept"), "1");
    // Damaged by another process: one of this process closing a file of the database would drop its locks.
    const pid_t vandal = spawn([&] {
        write_bytes(file("settings"), "scrambled");
        return 0;
    });
    ASSERT_EQ(reap(vandal), 0);
    // The strict opening fails even though a context opened before the damage still exists; the
    // lenient one then sets the file aside.
    EXPECT_EQ(PXCTX_InitStrict(&ctx), 0);
    ASSERT_NE(PXCTX_InitNoStrict(&ctx), 0);

    // The old context is not reopened: its next read already comes from the new, empty database.
    // The write through it, read back through ctx, shows that both use the same one.
    EXPECT_EQ(value_of(before.get(), nullptr, "kept"), "");
    EXPECT_EQ(set_changed(before.get(), nullptr, "written_by_before", "1"), 1);
    EXPECT_EQ(get("written_by_before"), "1");
    EXPECT_EQ(read_bytes(file("settings.damaged")), "scrambled");
}

// ---- locks

// Asserts that a lock call fails, and only after the documented wait.
void expect_lock_refused_after_wait(int (*take)(PXCTX *), PXCTX *ctx) {
    // Only the least wait is checked, on a clock that is never set back, so a slow machine cannot
    // fail this.
    const auto start = Clock::now();
    EXPECT_EQ(take(ctx), 0);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(PXCTX_LOCK_WAIT_MS));
}

TEST_F(SettingsStore, TwoContextsOfOneProcessAreTwoLockHolders) {
    // The third context takes no lock at first; it probes what the other two leave open.
    Ctx second = open_strict(), third = open_strict();
    ASSERT_TRUE(second && third);
    ASSERT_NE(PXCTX_ReadLock(ctx), 0);
    ASSERT_NE(PXCTX_ReadLock(second.get()), 0);  // read locks share
    expect_lock_refused_after_wait(PXCTX_WriteLock, third.get());
    // Freeing a context gives up its read lock, which leaves ctx as the only holder and makes the
    // upgrade possible.
    second.reset();
    ASSERT_NE(PXCTX_WriteLock(ctx), 0);  // upgraded once alone
    ASSERT_NE(PXCTX_ReadLock(ctx), 0);   // still covered by the write lock
    // Shows that the read lock call just made by ctx did not turn its write lock into a shared
    // one.
    expect_lock_refused_after_wait(PXCTX_ReadLock, third.get());
    PXCTX_Free(ctx);
    ctx = nullptr;
    // Freeing ctx released the write lock, and the refused attempts have left the third context
    // able to take it.
    EXPECT_NE(PXCTX_WriteLock(third.get()), 0);
}

TEST_F(SettingsStore, LocksExcludeAcrossProcesses) {
    for (bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "child holds the write lock" : "child holds a read lock");
        Pipe ready, release;
        const pid_t holder = spawn([&] {
            ready.close_read();
            release.close_write();
            Ctx own = open_strict();
            // Signals only once the lock is held, so the parent never probes too early.
            if (!own || !(exclusive ? PXCTX_WriteLock : PXCTX_ReadLock)(own.get()) || !ready.signal()) return 1;
            // Keeps the lock until the parent signals; it is released when own is destroyed on
            // return.
            release.wait_signal();
            return 0;
        });
        ready.close_write();
        release.close_read();
        ASSERT_TRUE(ready.wait_signal());

        Ctx reader = open_strict(), writer = open_strict();
        ASSERT_TRUE(reader && writer);
        if (exclusive)
            expect_lock_refused_after_wait(PXCTX_ReadLock, reader.get());
        else
            EXPECT_NE(PXCTX_ReadLock(reader.get()), 0);
        // The reader has to go first: in the shared case its own read lock would refuse the
        // writer, whatever the child holds.
        reader.reset();
        expect_lock_refused_after_wait(PXCTX_WriteLock, writer.get());
        // The locks are the clients' own: settings stay writable meanwhile.
        EXPECT_EQ(set_changed(ctx, nullptr, "while_locked", exclusive ? "w" : "r"), 1);

        // Sent before the next attempt, which waits for a limited time only and would fail if the
        // holder still kept its lock.
        ASSERT_TRUE(release.signal());
        EXPECT_NE(PXCTX_WriteLock(writer.get()), 0);  // the holder lets go within the wait
        EXPECT_EQ(reap(holder), 0);
    }
}

// SQLite's write lock on a database in WAL mode: byte 120 of its -shm file, a POSIX lock of its holder.
TEST_F(SettingsStore, BusyDatabaseFailsWritesAfterTheWaitAndStillServesReads) {
    // The first write also makes sure that the database and its -shm file are in use before the
    // child opens that file.
    put("k", "before");
    Pipe ready, release;
    // The lock needs another process, because POSIX locks of one process do not conflict with each
    // other.
    const pid_t holder = spawn([&] {
        ready.close_read();
        release.close_write();
        const int fd = ::open(file("settings-shm").c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 120;
        lock.l_len = 1;
        // F_SETLK does not wait, so a lock already taken by someone else ends the child with 1
        // instead of hanging the test.
        if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0 || !ready.signal()) return 1;
        release.wait_signal();
        return 0;
    });
    ready.close_write();
    release.close_read();
    ASSERT_TRUE(ready.wait_signal());

    // Opening strictly must succeed while the write lock is taken.
    Ctx other = open_strict();
    ASSERT_TRUE(other);
    const auto start = Clock::now();
    EXPECT_EQ(set_changed(other.get(), nullptr, "k", "after"), -1);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(PXCTX_LOCK_WAIT_MS));
    // The refused write left no trace, and both the new and the older context can read during the
    // lock.
    EXPECT_EQ(value_of(other.get(), nullptr, "k"), "before");
    EXPECT_EQ(get("k"), "before");

    ASSERT_TRUE(release.signal());
    EXPECT_EQ(reap(holder), 0);
    // The holder has been reaped, so its lock is gone; the context whose write failed works again
    // without reopening.
    EXPECT_EQ(set_changed(other.get(), nullptr, "k", "after"), 1);
    EXPECT_EQ(get("k"), "after");
}

// ---- injected failures

TEST_F(SettingsStore, InjectedFailureHitsEachKindOfCallOnce) {
    // Stored before a failure is set up, so these writes cannot use it up.
    put("k", "v");
    put_event("e", "v");
    char buf[64];
    struct Row {
        PXCTX_TestOp op;
        std::function<int()> call;
    } rows[] = {
        {PXCTX_OP_GET, [&] { return PXCTX_Get(ctx, nullptr, "k", buf, sizeof buf, nullptr); }},
        {PXCTX_OP_SET, [&] { return PXCTX_Set(ctx, nullptr, "k", "v", nullptr); }},
        {PXCTX_OP_UNSET, [&] { return PXCTX_Unset(ctx, nullptr, "gone", nullptr); }},
        {PXCTX_OP_SET_EVENT, [&] { return PXCTX_SetEvent(ctx, "e", "v"); }},
        {PXCTX_OP_GET_EVENT, [&] { return PXCTX_GetEvent(ctx, "e", buf, sizeof buf, nullptr); }},
        {PXCTX_OP_READ_LOCK, [&] { return PXCTX_ReadLock(ctx); }},
        {PXCTX_OP_WRITE_LOCK, [&] { return PXCTX_WriteLock(ctx); }},
        {PXCTX_OP_GET_ALL, [&] {
             size_t len = sizeof buf;
             return PXCTX_GetAll(ctx, buf, &len);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.op);
        // A null key matches whatever key the call uses, and 1 limits the failure to one call: the
        // first call fails and the same call repeated succeeds.
        PXCTX_TestFail(row.op, nullptr, 1);
        EXPECT_EQ(row.call(), 0);
        EXPECT_NE(row.call(), 0);
    }
}

TEST_F(SettingsStore, InjectedFailureMatchesTheFullKeyAndLastsAsAsked) {
    // A count of -1 lasts until it is cleared. The key is compared in joined form, so both
    // spellings fail while "wan_1::other" passes.
    PXCTX_TestFail(PXCTX_OP_SET, "wan_1::prio", -1);
    EXPECT_EQ(PXCTX_Set(ctx, "wan_1", "prio", "1", nullptr), 0);
    EXPECT_EQ(PXCTX_Set(ctx, nullptr, "wan_1::prio", "1", nullptr), 0);
    EXPECT_NE(PXCTX_Set(ctx, "wan_1", "other", "1", nullptr), 0);
    // An injected failure stores nothing.
    EXPECT_EQ(value_of(ctx, "wan_1", "prio"), "");
    PXCTX_TestClearFailures();
    EXPECT_NE(PXCTX_Set(ctx, "wan_1", "prio", "1", nullptr), 0);

    // Only matching calls use up the count: the "lan-restart" post between the two failures leaves
    // it alone, and the third "wan-restart" goes through.
    PXCTX_TestFail(PXCTX_OP_SET_EVENT, "wan-restart", 2);
    EXPECT_EQ(PXCTX_SetEvent(ctx, "wan-restart", nullptr), 0);
    EXPECT_NE(PXCTX_SetEvent(ctx, "lan-restart", nullptr), 0);
    EXPECT_EQ(PXCTX_SetEvent(ctx, "wan-restart", nullptr), 0);
    EXPECT_NE(PXCTX_SetEvent(ctx, "wan-restart", nullptr), 0);
    // Refused posts leave no line, so of five only two appear.
    EXPECT_EQ(events(), (std::vector<std::string>{"lan-restart", "wan-restart"}));

    PXCTX_TestFail(PXCTX_OP_READ_LOCK, "some_key", -1);  // a lock has no key: never matched
    EXPECT_NE(PXCTX_ReadLock(ctx), 0);
}

// ---- bad input and resources

TEST_F(SettingsStore, BadInputFailsWithoutHarm) {
    char buf[16];
    size_t len = sizeof buf;
    int changed = 0;
    // Most rows spoil one argument and keep the others usable, so the failure can be traced to the
    // argument named.
    const std::pair<const char *, std::function<int()>> calls[] = {
        {"init strict, no out", [] { return PXCTX_InitStrict(nullptr); }},
        {"init lenient, no out", [] { return PXCTX_InitNoStrict(nullptr); }},
        {"free null", [] { return PXCTX_Free(nullptr); }},
        {"read lock null", [] { return PXCTX_ReadLock(nullptr); }},
        {"write lock null", [] { return PXCTX_WriteLock(nullptr); }},
        {"get null ctx", [&] { return PXCTX_Get(nullptr, nullptr, "k", buf, sizeof buf, nullptr); }},
        {"get null name", [&] { return PXCTX_Get(ctx, "ns", nullptr, buf, sizeof buf, nullptr); }},
        {"get null buffer", [&] { return PXCTX_Get(ctx, nullptr, "k", nullptr, 8, nullptr); }},
        {"set null ctx", [&] { return PXCTX_Set(nullptr, nullptr, "k", "v", &changed); }},
        {"set null name", [&] { return PXCTX_Set(ctx, nullptr, nullptr, "v", &changed); }},
        {"set null value", [&] { return PXCTX_Set(ctx, nullptr, "k", nullptr, &changed); }},
        {"set empty key", [&] { return PXCTX_Set(ctx, nullptr, "", "v", &changed); }},
        {"unset null ctx", [&] { return PXCTX_Unset(nullptr, nullptr, "k", &changed); }},
        {"unset null name", [&] { return PXCTX_Unset(ctx, nullptr, nullptr, &changed); }},
        {"post null ctx", [] { return PXCTX_SetEvent(nullptr, "e", "v"); }},
        {"post null name", [&] { return PXCTX_SetEvent(ctx, nullptr, "v"); }},
        {"post empty name", [&] { return PXCTX_SetEvent(ctx, "", "v"); }},
        {"event null ctx", [&] { return PXCTX_GetEvent(nullptr, "e", buf, sizeof buf, nullptr); }},
        {"event null name", [&] { return PXCTX_GetEvent(ctx, nullptr, buf, sizeof buf, nullptr); }},
        {"event null buffer", [&] { return PXCTX_GetEvent(ctx, "e", nullptr, 8, nullptr); }},
        {"event size 0", [&] { return PXCTX_GetEvent(ctx, "e", buf, 0, nullptr); }},
        {"dump null ctx", [&] { return PXCTX_GetAll(nullptr, buf, &len); }},
        {"dump null buffer", [&] { return PXCTX_GetAll(ctx, nullptr, &len); }},
        {"dump null length", [&] { return PXCTX_GetAll(ctx, buf, nullptr); }},
        {"journal null length", [&] { return PXCTX_TestReadJournal(buf, nullptr); }},
        {"journal null buffer", [&] { return PXCTX_TestReadJournal(nullptr, &len); }},
    };
    for (const auto &[what, call] : calls) EXPECT_EQ(call(), 0) << what;
    // None of the refused calls may have stored a setting or written a journal line.
    EXPECT_EQ(dump(ctx), std::vector<std::string>{});
    EXPECT_EQ(events(), std::vector<std::string>{});
}

// Lists the descriptors open in this process by their entries in /proc/self/fd.
std::set<int> open_descriptors() {
    std::set<int> fds;
    DIR *dir = ::opendir("/proc/self/fd");
    for (dirent *entry; (entry = ::readdir(dir));)
        if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
    // The listing itself holds a descriptor, which shows up among the entries and is closed again
    // below.
    fds.erase(::dirfd(dir));
    ::closedir(dir);
    return fds;
}

// Reaches settings, events and locks, so files opened only on first use are open as well. The
// 8-byte buffer holds the dump "k=v" only while the store has no other settings.
void use_every_call(PXCTX *own) {
    char buf[8];
    size_t len = sizeof buf;
    EXPECT_NE(PXCTX_Set(own, nullptr, "k", "v", nullptr), 0);
    EXPECT_NE(PXCTX_Get(own, nullptr, "k", buf, sizeof buf, nullptr), 0);
    EXPECT_NE(PXCTX_SetEvent(own, "e", "v"), 0);
    EXPECT_NE(PXCTX_GetEvent(own, "e", buf, sizeof buf, nullptr), 0);
    EXPECT_NE(PXCTX_GetAll(own, buf, &len), 0);
    // Left held on purpose, so the following free has to give it up too.
    EXPECT_NE(PXCTX_WriteLock(own), 0);
}

TEST_F(SettingsStore, DescriptorsAreCloseOnExecAndAllReleasedByFree) {
    PXCTX_Free(ctx);
    ctx = nullptr;
    // Taken after ctx is freed, so every descriptor added later belongs to the context under test.
    const std::set<int> before = open_descriptors();
    PXCTX *own = nullptr;
    ASSERT_NE(PXCTX_InitStrict(&own), 0);
    use_every_call(own);
    for (int fd : open_descriptors()) {
        if (before.count(fd)) continue;
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
    }
    EXPECT_NE(PXCTX_Free(own), 0);
    // Compares the descriptor numbers themselves, not just how many there are.
    EXPECT_EQ(open_descriptors(), before);
}

// While one context holds a database, SQLite keeps the descriptor of another one closed beside it (closing it
// would drop the process's locks) and uses it again for the next: contexts come and go without piling up.
TEST_F(SettingsStore, ContextsOpenedAndFreedBesideAnotherDoNotAccumulateDescriptors) {
    std::size_t after_first = 0;
    for (int round = 0; round < 5; ++round) {
        PXCTX *own = nullptr;
        ASSERT_NE(PXCTX_InitStrict(&own), 0);
        use_every_call(own);
        EXPECT_NE(PXCTX_Free(own), 0);
        // The baseline is taken after the first round because that round may leave descriptors
        // kept for reuse; later rounds must not add more.
        if (round == 0) after_first = open_descriptors().size();
        EXPECT_EQ(open_descriptors().size(), after_first) << "round " << round;
    }
}

// ---- the store folder

TEST_F(SettingsStore, DefaultFolderFollowsTheUsersStateFolder) {
    {
        // An absolute state folder is used and takes precedence over HOME. The block ends the
        // scope of both variables before the next case.
        EnvVar state("XDG_STATE_HOME", "/x/state"), home("HOME", "/home/u");
        EXPECT_STREQ(PXCTX_DefaultDir(), "/x/state/pxctx");
    }
    {
        // A relative state folder is ignored, and the path is built from HOME instead.
        EnvVar state("XDG_STATE_HOME", "relative"), home("HOME", "/home/u");
        EXPECT_STREQ(PXCTX_DefaultDir(), "/home/u/.local/state/pxctx");
    }
    {
        // With neither variable set the folder lies under /tmp, and the effective user id in its
        // name keeps users apart.
        EnvVar state("XDG_STATE_HOME", nullptr), home("HOME", nullptr);
        EXPECT_EQ(PXCTX_DefaultDir(), "/tmp/pxctx-" + std::to_string(::geteuid()));
    }
}

TEST_F(SettingsStore, OpeningCreatesAMissingFolderWithItsParents) {
    const std::string state = root + "/state/deep";
    // With PXCTX_DIR unset, opening falls back to the default folder, here below a path of which
    // neither "state" nor "deep" has been made by the test.
    EnvVar dir("PXCTX_DIR", nullptr), xdg("XDG_STATE_HOME", state.c_str());
    Ctx made = open_strict();
    ASSERT_TRUE(made);
    EXPECT_NE(PXCTX_Set(made.get(), nullptr, "k", "v", nullptr), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(state + "/pxctx/settings"));

    // Takes precedence over the state folder, which is still set. It is destroyed before dir, so
    // PXCTX_DIR is first unset again and then gets back its value from before the test.
    EnvVar explicit_dir("PXCTX_DIR", (root + "/other/store").c_str());
    // The context is freed at the end of this statement; the folder must remain.
    EXPECT_TRUE(open_strict());
    EXPECT_TRUE(std::filesystem::is_directory(root + "/other/store"));
}

}  // namespace
