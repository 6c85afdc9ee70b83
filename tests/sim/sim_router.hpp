// A test against the simulated router: every test gets a fresh simulator (axmor-sim start in a temporary
// folder), the process environment pointed at it, and a context on its store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "axmor.h"

namespace axtest {

class SimRouter : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits until the simulator's services have applied every event posted so far.
    void applied();
    // Applies scenario lines ("host remove a4:83:e7:19:6c:40\n"), as a scenario file would.
    void scenario(const std::string &lines);
    // What a stand-in tool prints, run as the library would run it (argv words, no shell).
    std::string tool_output(const std::string &tool, const std::string &args = "");
    // A file of the simulated router ("/proc/net/dev").
    std::string router_file(const std::string &router_path) const;
    // A value of the simulator's state ("radio/1/channel"), without its line end; empty when absent.
    std::string state(const std::string &name) const;

    PXCTX *ctx = nullptr;
    std::string dir;  // the simulator's folder

private:
    void sim(const std::string &command);
    std::string saved_path;
};

}  // namespace axtest
