// Helpers of the maintenance tests (backup, factory reset, firmware).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace axtest {

// A whole host file; empty when it is missing.
inline std::string slurp(const std::string &host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace axtest
