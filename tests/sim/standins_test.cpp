// Every stand-in tool, whatever words it is given: nothing given to it is ever run, and nothing lands
// outside the simulator's folder.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sim_router.hpp"

extern char **environ;

namespace axtest {
namespace {

std::vector<std::string> entries(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Runs argv with no shell between, standard input empty, output discarded, in the folder cwd.
int run_in(const std::string &cwd, const std::vector<std::string> &argv) {
    std::vector<char *> args;
    for (const std::string &word : argv) args.push_back(const_cast<char *>(word.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid;
    const int failed = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

class StandIns : public SimRouter {
protected:
    // Every stand-in: the tools, and each object of ip.
    std::vector<std::vector<std::string>> commands() const {
        std::vector<std::vector<std::string>> all;
        for (const std::string &tool : entries(dir + "/bin")) all.push_back({dir + "/bin/" + tool});
        for (const std::string &object : entries(dir + "/sim/tools.d"))
            if (object.rfind("ip-", 0) == 0) all.push_back({dir + "/bin/ip", object.substr(3)});
        return all;
    }
};

TEST_F(StandIns, RunNothingTheyAreGiven) {
    const std::string work = dir + "/work";
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    const std::string mark = dir + "/ran";
    // A word that runs a command wherever a shell would read it, and a program that would run if a
    // stand-in took a word as one.
    const std::string injected = "$(touch " + mark + ");touch " + mark + "`touch " + mark + "`|touch " + mark +
                                 " && touch " + mark;
    const std::string program = dir + "/program";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << mark << "'\n";
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    // The words the library's own calls lead with, so that each hostile word reaches the stand-ins'
    // deeper branches.
    const std::vector<std::string> leads = {
        "", "show", "list", "dev", "get", "set", "add", "del", "addbr", "delbr", "addif", "delif", "stp", "flush",
        "-n", "-p", "-l", "-I", "-c", "scan", "channel", "txpower", "generate_authfile", "start", "stop", "link",
        "neigh", "addr", "route", "port", "ath0", "ath1", "eth0", "br0", "switch0", "wifi0", "wifi1", "-s"};
    const std::vector<std::vector<std::string>> tails = {
        {injected}, {program}, {"ath0", injected}, {injected, program, "../../../../ran", "-" + injected}};
    const auto listed = entries(dir);
    const std::set<std::string> top_before(listed.begin(), listed.end());
    for (const auto &command : commands()) {
        for (const std::string &lead : leads) {
            for (const auto &tail : tails) {
                std::vector<std::string> argv = command;
                if (!lead.empty()) argv.push_back(lead);
                argv.insert(argv.end(), tail.begin(), tail.end());
                ASSERT_GE(run_in(work, argv), 0) << argv[0];
                ASSERT_NE(::access(mark.c_str(), F_OK), 0) << "ran a given word: " << argv[0] << " " << lead;
            }
        }
    }
    EXPECT_TRUE(entries(work).empty()) << "a stand-in wrote into its working folder";
    const auto top = entries(dir);
    for (const std::string &name : top) EXPECT_TRUE(top_before.count(name)) << "written outside its place: " << name;
}

}  // namespace
}  // namespace axtest
