// The simulator itself: its life cycle, its event loop and its scenario files.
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

}  // namespace
}  // namespace axtest
