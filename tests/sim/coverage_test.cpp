// Every exported function that runs a platform tool or reads a platform file is called by some test against
// the simulated router, unless it is listed below with the reason the simulator cannot answer it. The public
// headers and these tests are read at run time, so a new function is found the day it is declared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace axtest {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Functions the simulator cannot stand in for, each with its reason.
const std::map<std::string, std::string> kExceptions = {
};

// What a reference comment says when the function runs a tool or reads a file of the router: 'tool "x"', a
// file below /proc, /sys, /tmp, /etc or /var, or a command line of a platform tool ("brctl addbr <bridge>"),
// whose names are those the simulator stands in for.
std::regex platform_words() {
    std::string tools;
    for (const auto &entry : fs::directory_iterator(AX_TEST_SOURCE_DIR "/sim/tools"))
        tools += "|" + entry.path().filename().string();
    return std::regex(R"re(tools? "|"/(proc|sys|tmp|etc|var)/|"()re" + tools.substr(1) + R"re()[ "])re");
}

// Exported functions whose reference comment names a tool or a file of the router's own file system.
std::set<std::string> platform_readers() {
    static const std::regex declaration(R"(/\*((?:[^*]|\*(?!/))*)\*/\s*AX_API[^;(]*\b(Ax_\w+)\s*\()");
    const std::regex platform = platform_words();
    std::set<std::string> found;
    for (const auto &entry : fs::recursive_directory_iterator(AX_TEST_SOURCE_DIR "/include/axmor")) {
        if (entry.path().extension() != ".h") continue;
        const std::string header = slurp(entry.path());
        for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it)
            if (std::regex_search((*it)[1].str(), platform)) found.insert((*it)[2].str());
    }
    return found;
}

// Every function name the simulator's tests call.
std::set<std::string> called_by_sim_tests() {
    static const std::regex call(R"(\b(Ax_\w+)\s*[(,)])");
    std::set<std::string> called;
    for (const auto &entry : fs::directory_iterator(AX_TEST_SOURCE_DIR "/tests/sim")) {
        if (entry.path().extension() != ".cpp" || entry.path().filename() == "coverage_test.cpp") continue;
        const std::string source = slurp(entry.path());
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
            called.insert((*it)[1].str());
    }
    return called;
}

TEST(SimCoverage, EveryPlatformReadingFunctionIsCalledAgainstTheSimulator) {
    const std::set<std::string> readers = platform_readers();
    ASSERT_FALSE(readers.empty()) << "no reference comment names a tool: the headers were not found";
    const std::set<std::string> called = called_by_sim_tests();
    std::string uncovered;
    for (const std::string &name : readers)
        if (!called.count(name) && !kExceptions.count(name)) uncovered += " " + name;
    EXPECT_EQ(uncovered, "") << "not called by any test of tests/sim, and not an exception";
    for (const auto &[name, reason] : kExceptions)
        EXPECT_TRUE(readers.count(name)) << name << " is an exception but names no tool or platform file any more";
}

}  // namespace
}  // namespace axtest
