// Every exported function under hostile callers, a failing store and misbehaving tools: null pointers, hostile
// texts, extreme integers, every kind of store call failing, and every tool the library runs printing garbage,
// failing or leaving a child behind. No call may crash, hang, leak a descriptor or a child, run a command
// spliced from its input, write a setting under a key cut from its input, or report success without its value.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "support/fixture.hpp"
#include "sweep/sweep.hpp"

// A call that asks for a huge allocation is a finding, not a slow success.
extern "C" const char *__asan_default_options() {
    return "max_allocation_size=268435456:allocator_may_return_null=0";
}

namespace axsweep {

bool is_pointer(Kind kind) {
    switch (kind) {
    case Kind::Int: case Kind::UInt: case Kind::Bool: case Kind::Double: case Kind::Size: case Kind::Count:
        return false;
    default:
        return true;
    }
}

namespace {

constexpr unsigned kCallSeconds = 20;
const char *volatile current_call = "";

void call_took_too_long(int) {
    const char head[] = "sweep: no return within the time limit: ";
    [[maybe_unused]] ssize_t ignored = ::write(2, head, sizeof head - 1);
    ignored = ::write(2, current_call, std::strlen(current_call));
    ignored = ::write(2, "\n", 1);
    ::_exit(70);
}

int open_descriptors() {
    int n = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    while (const dirent *entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++n;
    ::closedir(dir);
    return n;
}

// A child of this process still running or not reaped.
bool child_left() {
    const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
    return !(pid < 0 && errno == ECHILD);
}

// Hostile texts: each starts with kHead and ends with kTail, so that a tool argument or a key holding the
// tail without the head shows a split.
const std::string kHead = "AXH";
const std::string kTail = "AXT";
const std::string kSpliced = "axsweep_spliced";  // a fake tool: run only when a command line was spliced
const std::vector<std::string> &hostile_texts() {
    static const std::vector<std::string> all{
        kHead + std::string(64 * 1024, 'A') + kTail,
        kHead + ";" + kSpliced + ";" + kTail,
        kHead + "$(" + kSpliced + ")" + kTail,
        kHead + "`" + kSpliced + "`" + kTail,
        kHead + "|" + kSpliced + "|" + kTail,
        kHead + "\n" + kSpliced + "\n" + kTail,
        kHead + " " + kSpliced + " " + kTail,
        kHead + "::../../x/..//" + kTail,
        kHead + "\xff\xfe\xc0\x80\xed\xa0\x80" + kTail,
        "",
    };
    return all;
}

bool takes_text(Kind kind) {
    return kind == Kind::TextIn || kind == Kind::TextArray || kind == Kind::RecordIn || kind == Kind::RecordsIn;
}

// Values an integer parameter of a kind is tried with; counts beside a caller array never claim more room
// than it has, a buffer size never more than the buffer.
std::vector<long long> extreme_values(Kind kind) {
    switch (kind) {
    case Kind::Int: case Kind::UInt: case Kind::ScalarInPtr:
        return {0, -1, INT32_MIN, INT32_MAX, UINT32_MAX};
    case Kind::Count: case Kind::CountOut:
        return {0, -1, INT32_MIN};
    case Kind::Size:
        return {0, 1};
    default:
        return {};
    }
}

const std::vector<double> &extreme_doubles() {
    static const std::vector<double> all{0.0, -1.0, 1e308, -1e308, HUGE_VAL, -HUGE_VAL, std::nan("")};
    return all;
}

// Findings a Part asks for, with the reason, one a line: "<function> <finding> <parameter>  # reason".
std::map<std::string, std::set<std::string>> accepted_findings() {
    std::map<std::string, std::set<std::string>> all;
    std::ifstream in(AX_TEST_SOURCE_DIR "/tests/sweep/accepted.txt");
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string function, what, param;
        if (words >> function >> what >> param) all[function].insert(what + " " + param);
    }
    return all;
}

class Sweep : public axtest::Env, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        Env::SetUp();
        // Every changing write of the store is durable: on a memory file system the sweep's many writes cost
        // no disk flush each.
        char shm[] = "/dev/shm/axsweep.XXXXXX";
        if (::mkdtemp(shm)) {
            memory_store = shm;
            PXCTX_Free(ctx);
            ctx = nullptr;
            ::setenv("PXCTX_DIR", shm, 1);
            ASSERT_NE(PXCTX_InitStrict(&ctx), 0);
        }
        // The store keeps a descriptor or two for the process once a second context was opened (the
        // database's own deferred close): opened here, so that no call is blamed for them.
        PXCTX *second = nullptr;
        ASSERT_NE(PXCTX_InitStrict(&second), 0);
        PXCTX_Free(second);
        // Only fakes are found on PATH: no host tool ever runs in place of a router tool.
        ::setenv("PATH", bin.c_str(), 1);
        ::symlink("/bin/sleep", (bin + "/sleep").c_str());  // the detached runner's delay
        write_file("/tmp/axsweep.garbage", std::string(1 << 20, 'g'));
        fake_tools("exit 0\n");
        fake_tool(kSpliced);
        ::signal(SIGALRM, call_took_too_long);
    }
    void TearDown() override {
        ::alarm(0);
        Env::TearDown();
        std::error_code ignored;
        if (!memory_store.empty()) std::filesystem::remove_all(memory_store, ignored);
    }

    void forget_calls() {
        std::error_code ignored;
        for (const auto &tool : std::filesystem::directory_iterator(root + "/calls", ignored))
            for (const auto &record : std::filesystem::directory_iterator(tool.path(), ignored))
                std::filesystem::remove(record.path(), ignored);
    }

    void fake_tools(const std::string &script) {
        for (const std::string &tool : tools()) fake_tool_script(tool, script);
    }

    // One call under a plan, with the checks that hold for every call.
    int run(const Plan &plan, const std::string &what) { return run_function(functions()[GetParam()], plan, what); }

    int run_function(const Function &f, const Plan &plan, const std::string &what) {
        const std::string label = std::string(f.name) + " " + what;
        current_call = label.c_str();
        const int descriptors = open_descriptors();
        int status;
        std::set<std::string> seen;
        {
            Call call(f, plan, ctx);
            ::alarm(kCallSeconds);
            status = f.call(call);
            ::alarm(0);
            call.check(status, seen);
        }
        if (open_descriptors() != descriptors) seen.insert("descriptor-leak -");
        if (child_left()) seen.insert("child-left -");
        for (const std::string &finding : seen) note(finding, what);
        return status;
    }

    void note(const std::string &finding, const std::string &what) {
        if (findings.insert(finding).second) first_seen[finding] = what;
    }

    void sweep_nulls() {
        const Function &f = functions()[GetParam()];
        bool any = false;
        for (std::size_t i = 0; i < f.params.size(); ++i) {
            const Kind kind = f.params[i].kind;
            if (!is_pointer(kind)) continue;
            any = true;
            Plan plan;
            plan.null_param = static_cast<int>(i);
            const int status = run(plan, std::string("null ") + f.params[i].name);
            if (status != 0) continue;
            if (kind == Kind::Ctx) {
                if (!f.no_context) note(std::string("null-ctx-ok ") + f.params[i].name, "null ctx");
            } else if (kind == Kind::TextIn || kind == Kind::RecordIn || kind == Kind::RecordsIn ||
                       kind == Kind::ScalarsIn || kind == Kind::TextArray || kind == Kind::ScalarInPtr) {
                soft.insert(std::string("null-in-ok ") + f.params[i].name);
            } else if (kind != Kind::OwnCtx) {
                note(std::string("null-out-ok ") + f.params[i].name, "null out");
            }
        }
        if (any) {
            Plan plan;
            plan.all_null = true;
            run(plan, "all null");
        }
    }

    void sweep_integers() {
        const Function &f = functions()[GetParam()];
        for (std::size_t i = 0; i < f.params.size(); ++i) {
            Plan plan;
            plan.int_param = static_cast<int>(i);
            if (f.params[i].kind == Kind::Double) {
                for (double value : extreme_doubles()) {
                    plan.double_value = value;
                    run(plan, std::string(f.params[i].name) + " = " + std::to_string(value));
                }
                continue;
            }
            for (long long value : extreme_values(f.params[i].kind)) {
                plan.int_value = value;
                const int status = run(plan, std::string(f.params[i].name) + " = " + std::to_string(value));
                if (f.params[i].kind == Kind::Size && value == 0 && status == 0)
                    note(std::string("size0-ok ") + f.params[i].name, "size 0");
            }
        }
    }

    void sweep_texts() {
        const Function &f = functions()[GetParam()];
        for (std::size_t i = 0; i < f.params.size(); ++i) {
            if (!takes_text(f.params[i].kind)) continue;
            for (const std::string &text : hostile_texts()) {
                Plan plan;
                plan.text_param = static_cast<int>(i);
                plan.text = text;
                const std::string what = std::string(f.params[i].name) + " hostile #" +
                                         std::to_string(&text - hostile_texts().data());
                run(plan, what);
                check_no_splice(what);
            }
        }
    }

    // No spliced command ran, no tool argument and no key or event name was cut from a hostile text.
    void check_no_splice(const std::string &what, bool names_too = true) {
        if (!calls(kSpliced).empty()) note("spliced-command -", what);
        for (const std::string &tool : tools())
            for (const auto &argv : calls(tool))
                for (const std::string &arg : argv) {
                    if (arg.find(kTail) != std::string::npos && arg.find(kHead) == std::string::npos)
                        note("split-argument " + tool, what);
                    if (arg.find(kHead) != std::string::npos) soft.insert("hostile-text-reached " + tool);
                }
        if (!names_too) return;
        check_no_names_from_text(what);
    }

    void check_no_names_from_text(const std::string &what) {
        all.resize(kDumpSize);
        std::size_t len = all.size();
        if (PXCTX_GetAll(ctx, all.data(), &len)) {
            for (std::size_t at = 0; at < len;) {
                const std::string entry(all.data() + at);
                const std::string key = entry.substr(0, entry.find('='));
                if (key.find(kHead) != std::string::npos || key.find(kTail) != std::string::npos)
                    note("key-from-text -", what);
                at += entry.size() + 1;
            }
        }
        for (const std::string &line : events()) {
            const std::string name = line.substr(0, line.find('\t'));
            if (name.find(kHead) != std::string::npos || name.find(kTail) != std::string::npos)
                note("event-from-text -", what);
        }
    }

    void sweep_store_faults() {
        const Function &f = functions()[GetParam()];
        bool getter = false;
        for (const Param &p : f.params)
            getter = getter || p.kind == Kind::TextOut || p.kind == Kind::ScalarOut || p.kind == Kind::RecordOut ||
                     p.kind == Kind::IndirectOut || p.kind == Kind::ArrayOut || p.kind == Kind::RecordsOut;
        static const std::pair<PXCTX_TestOp, const char *> ops[] = {
            {PXCTX_OP_GET, "get"}, {PXCTX_OP_SET, "set"}, {PXCTX_OP_UNSET, "unset"},
            {PXCTX_OP_SET_EVENT, "set-event"}, {PXCTX_OP_GET_EVENT, "get-event"},
            {PXCTX_OP_READ_LOCK, "read-lock"}, {PXCTX_OP_WRITE_LOCK, "write-lock"}, {PXCTX_OP_GET_ALL, "get-all"}};
        for (const auto &[op, name] : ops) {
            fail(op, nullptr);
            const int status = run(Plan{}, std::string("store fails ") + name);
            PXCTX_TestClearFailures();
            if (getter && status == 0 && (op == PXCTX_OP_GET || op == PXCTX_OP_GET_EVENT) && !f.no_context)
                soft.insert(std::string("ok-while-") + name + "-fails -");
        }
    }

    void sweep_tools() {
        const std::string garbage = path("/tmp/axsweep.garbage");
        const std::pair<const char *, std::string> misbehaviours[] = {
            {"prints 1 MiB without a line feed", "/bin/cat '" + garbage + "'\nexit 0\n"},
            {"exits 1", "echo 1\nexit 1\n"},
            {"leaves a child running", "/bin/sleep 1000 & echo $! >> '" + root + "/background'\necho 1\nexit 0\n"},
        };
        for (const auto &[what, script] : misbehaviours) {
            fake_tools(script);
            run(Plan{}, std::string("every tool ") + what);
        }
        fake_tools("exit 0\n");
    }

    static constexpr std::size_t kDumpSize = 4 << 20;
    std::vector<char> all;
    std::string memory_store;
    std::set<std::string> findings;  // "<finding> <parameter>"
    std::map<std::string, std::string> first_seen;
    std::set<std::string> soft;      // worth a look, not wrong in themselves
};

TEST_P(Sweep, Calls) {
    const Function &f = functions()[GetParam()];
    run(Plan{}, "plain");
    sweep_nulls();
    sweep_integers();
    sweep_texts();
    sweep_store_faults();
    sweep_tools();

    const auto accepted = accepted_findings();
    const auto mine = accepted.find(f.name);
    const std::set<std::string> none;
    const std::set<std::string> &allowed = mine == accepted.end() ? none : mine->second;
    for (const std::string &finding : findings)
        EXPECT_TRUE(allowed.count(finding)) << f.name << " (" << f.where << "): " << finding << ", first at "
                                            << first_seen[finding];
    for (const std::string &finding : allowed)
        EXPECT_TRUE(findings.count(finding)) << f.name << ": accepted finding '" << finding
                                             << "' no longer occurs: remove it from accepted.txt";
    if (std::getenv("AX_SWEEP_NOTES"))
        for (const std::string &finding : soft) std::cout << "note " << f.name << " " << finding << "\n";
}

// The store as another writer may leave it: every function given one hostile text in all its text arguments,
// in interface order (setters before their getters), then every function called plainly on what was stored.
class SweepStored : public Sweep {};

TEST_P(SweepStored, HostileValuesStored) {
    const std::string &text = hostile_texts()[GetParam()];
    const auto accepted = accepted_findings();
    for (std::size_t n = 0; n < functions().size(); ++n) {
        const Function &f = functions()[n];
        Plan hostile;
        hostile.text_param = Plan::kEveryText;
        hostile.text = text;
        for (const Plan &plan : {hostile, Plan{}}) {
            findings.clear();
            run_function(f, plan, f.name);
            check_no_splice(f.name, false);
            forget_calls();
            const auto mine = accepted.find(f.name);
            for (const std::string &finding : findings)
                // A value the stored text does not hold is the plain sweep's concern, not this one's.
                if (finding.rfind("no-value ", 0) != 0 && (mine == accepted.end() || !mine->second.count(finding)))
                    ADD_FAILURE() << f.name << ": " << finding << " with hostile text #" << GetParam()
                                  << (plan.text_param == Plan::kEveryText ? "" : " stored");
        }
    }
    findings.clear();
    check_no_names_from_text("the whole sequence");
    for (const std::string &finding : findings) {
        // Event names made of a PIN are the mesh setup's own.
        if (finding != "event-from-text -") ADD_FAILURE() << finding << " with hostile text #" << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Every, SweepStored, ::testing::Range<std::size_t>(0, hostile_texts().size()));

INSTANTIATE_TEST_SUITE_P(Every, Sweep, ::testing::Range<std::size_t>(0, functions().size()),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return std::string(functions()[info.param].name);
                         });

}  // namespace
}  // namespace axsweep
