// Every exported function that runs a platform tool or reads a platform file is called by some test against
// the simulated router, unless it is listed below with the reason the simulator cannot answer it. Such a
// function is found two ways: its reference comment in the public headers names a tool or a router file, or
// its code in src/ (or a helper it reaches) uses one of the core's ways to the platform. The headers, the
// sources and these tests are read at run time, so a new function is found the day it is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
    {"Ax_GetLANMacAddress", "asks the host's kernel for the LAN bridge's address (SIOCGIFHWADDR), not a file"},
    {"Ax_GetWiFiBSSID", "asks the host's kernel for the radio interface's address (SIOCGIFHWADDR), not a file"},
    {"Ax_StartFirmwareUpdateCleanup", "starts the cleanup detached, and nothing tells the test when it is done"},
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
std::set<std::string> commented_readers() {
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

// The core's ways to the platform: the tool runners (core/command.hpp), the sysroot and the readers of router
// files, kernel views and interfaces (core/system.hpp), and the mesh device database (core/devicedb.hpp).
// Writers are left out: what a function writes is seen through what it reads back.
const std::set<std::string> kPlatformHelpers = {
    "run_command", "run_command_int", "run_shell", "run_tool", "run_tool_line", "run_tool_silent",
    "tool_succeeds", "tool_available", "spawn_detached",
    "sys_path", "HostPath", "read_file", "read_first_line", "file_exists", "is_product", "get_uptime_seconds",
    "get_interface_operstate", "get_interface_mac",
    "for_each_mesh_node", "kDeviceDbSocket",
};

// Source text with comments, literals and preprocessor lines blanked, so that every brace and name left is code.
std::string code_of(const std::string &text) {
    std::string code;
    bool line_start = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if ((c == '/' && next == '/') || (c == '#' && line_start)) {
            while (i + 1 < text.size() && text[i + 1] != '\n') i += text[i] == '\\' ? 2 : 1;
            code += ' ';
            continue;
        } else if (c == '/' && next == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
            code += ' ';
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i) i += text[i] == '\\';
            code += "\"\"";
        } else {
            code += c;
        }
        if (c == '\n') line_start = true;
        else if (c != ' ' && c != '\t') line_start = false;
    }
    return code;
}

// A function (or a class, whose methods count as its own) defined at namespace level in src/.
struct Definition {
    std::string file;
    std::string area;
    std::set<std::string> names;  // every name its body uses
    bool platform = false;
};

struct Sources {
    std::vector<Definition> definitions;
    std::multimap<std::string, std::size_t> by_name;
    std::set<std::string> declared_in_headers;  // names a source may call in another file
};

// Reads every source of src/. The core is the boundary: of its files only the exported functions count.
Sources read_sources() {
    static const std::regex trailing_name(R"((\w+)\s*$)"), class_head(R"(^\s*(?:struct|class)\s+(\w+))"),
        other_head(R"(^\s*(?:enum|union)\b)"), namespace_head(R"(^\s*(?:namespace\b|extern\s*""\s*$))"),
        word(R"([A-Za-z_]\w*)"), called(R"(\b(\w+)\s*\()");
    Sources sources;
    for (const auto &entry : fs::recursive_directory_iterator(AX_TEST_SOURCE_DIR "/src")) {
        const fs::path &path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".hpp") continue;
        const std::string area = path.parent_path().filename().string();
        const std::string code = code_of(slurp(path));
        if (path.extension() == ".hpp" && area != "core")
            for (std::sregex_iterator it(code.begin(), code.end(), called), end; it != end; ++it)
                sources.declared_in_headers.insert((*it)[1].str());
        std::size_t head_start = 0;
        for (std::size_t i = 0; i < code.size(); ++i) {
            if (code[i] == ';' || code[i] == '}') head_start = i + 1;
            if (code[i] != '{') continue;
            const std::string head = code.substr(head_start, i - head_start);
            head_start = i + 1;
            if (std::regex_search(head, namespace_head)) continue;
            const std::size_t body_start = i;
            for (int depth = 0; i < code.size(); ++i) {
                depth += code[i] == '{' ? 1 : code[i] == '}' ? -1 : 0;
                if (depth == 0) break;
            }
            head_start = i + 1;
            std::smatch name;
            const std::string before_call = head.substr(0, head.find('('));
            if (std::regex_search(head, other_head)) continue;
            if (!std::regex_search(head, name, class_head) &&
                (before_call.size() == head.size() || before_call.find('=') != std::string::npos ||
                 !std::regex_search(before_call, name, trailing_name)))
                continue;
            if (area == "core" && name[1].str().rfind("Ax_", 0) != 0) continue;
            Definition definition{path.string(), area, {}, false};
            const std::string body = code.substr(body_start, i - body_start);
            for (std::sregex_iterator it(body.begin(), body.end(), word), end; it != end; ++it)
                definition.names.insert(it->str());
            sources.by_name.emplace(name[1].str(), sources.definitions.size());
            sources.definitions.push_back(std::move(definition));
        }
    }
    return sources;
}

// The definitions a name used in from stands for: its own file's, else (when a header declares it) its own
// area's, else any.
std::vector<std::size_t> resolve(const Sources &sources, const Definition &from, const std::string &name) {
    std::vector<std::size_t> file, area, any;
    const auto [first, last] = sources.by_name.equal_range(name);
    for (auto it = first; it != last; ++it) {
        const Definition &to = sources.definitions[it->second];
        if (to.file == from.file) file.push_back(it->second);
        if (to.area == from.area) area.push_back(it->second);
        any.push_back(it->second);
    }
    if (!file.empty()) return file;
    if (name.rfind("Ax_", 0) != 0 && !sources.declared_in_headers.count(name)) return {};
    return area.empty() ? any : area;
}

// Exported functions whose code, or a helper it reaches, uses one of the core's ways to the platform.
std::set<std::string> source_readers() {
    Sources sources = read_sources();
    for (Definition &definition : sources.definitions)
        for (const std::string &helper : kPlatformHelpers) definition.platform |= definition.names.count(helper) > 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (Definition &definition : sources.definitions) {
            if (definition.platform) continue;
            for (const std::string &name : definition.names)
                for (std::size_t to : resolve(sources, definition, name))
                    if (sources.definitions[to].platform) definition.platform = grew = true;
        }
    }
    std::set<std::string> found;
    for (const auto &[name, index] : sources.by_name)
        if (name.rfind("Ax_", 0) == 0 && sources.definitions[index].platform) found.insert(name);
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
    const std::set<std::string> commented = commented_readers(), from_source = source_readers();
    ASSERT_FALSE(commented.empty()) << "no reference comment names a tool: the headers were not found";
    ASSERT_TRUE(from_source.count("Ax_ClearArpTable")) << "the sources were not read as code";
    std::set<std::string> readers = commented;
    readers.insert(from_source.begin(), from_source.end());
    const std::set<std::string> called = called_by_sim_tests();
    std::string uncovered;
    for (const std::string &name : readers)
        if (!called.count(name) && !kExceptions.count(name)) uncovered += " " + name;
    EXPECT_EQ(uncovered, "") << "not called by any test of tests/sim, and not an exception";
    for (const auto &[name, reason] : kExceptions)
        EXPECT_TRUE(readers.count(name)) << name << " is an exception but reaches no tool or platform file any more";
}

}  // namespace
}  // namespace axtest
