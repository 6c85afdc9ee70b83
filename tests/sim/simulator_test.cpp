// The simulator itself: its life cycle, its event loop and its scenario files.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "sim_router.hpp"

namespace axtest {
namespace {

using Simulator = SimRouter;

TEST_F(Simulator, AHandledEventIsCountedAsApplied) {
    ASSERT_EQ(Ax_SetWiFiSSID(ctx, 1, "Applied"), AX_OK);
    applied();
    EXPECT_GE(std::stoi(state(".applied")), 1);
}

TEST_F(Simulator, ScenarioAddsAndRemovesHosts) {
    scenario("host add 02:00:00:00:00:99 192.168.1.99 guest-laptop wifi 2\n");
    EXPECT_EQ(state("hosts/02-00-00-00-00-99/name"), "guest-laptop");
    scenario("# comment\n\nhost remove 02:00:00:00:00:99\n");
    EXPECT_EQ(state("hosts/02-00-00-00-00-99/name"), "");
}

// A process that ends before it could stop its simulator (a test that crashed) takes the services with it.
TEST_F(Simulator, EndsWithItsOwner) {
    const std::string owned = dir + "/owned";
    // exec: the owner is axmor-sim itself, which ends as soon as the simulator has started.
    const std::string start = "sh -c 'exec \"$0\" start \"$1\" --owner $$ >/dev/null' '" AX_TEST_SOURCE_DIR
                              "/sim/axmor-sim' '" + owned + "'";
    ASSERT_EQ(std::system(start.c_str()), 0);
    int pid = 0;
    std::ifstream(owned + "/sim.pid") >> pid;
    ASSERT_GT(pid, 0);
    // Ended, or ended and not yet reaped by init.
    const auto ended = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string skip, state;
        return !(stat >> skip >> skip >> state) || state == "Z";
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ended()) << "the simulator outlived its owner";
    ::kill(-pid, SIGKILL);
}

}  // namespace
}  // namespace axtest
