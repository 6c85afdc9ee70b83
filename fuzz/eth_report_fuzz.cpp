// The Ethernet station reports, "/tmp/output_eth" and "/tmp/output_eth_report": the front-end node of a
// station, and the first word of the line that begins with an interface's address.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lan/hosts.hpp"
#include "sandbox.hpp"
#include "wireless/tr069.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const std::string_view first = text.substr(0, text.find_first_of(" \t\n"));
    for (std::string_view mac : {first.substr(0, 17), std::string_view("c8:3a:35:00:00:01"), std::string_view()}) {
        const std::string_view node = ax::wireless::frontend_in_eth_report(text, mac);
        if (node.size() > ax::wireless::kFrontendLineMax || node.find_first_of(" \t\r\n") != std::string_view::npos)
            __builtin_trap();
        if (mac.empty() && !node.empty()) __builtin_trap();
    }
    ax::lan::for_each_line(text, ax::wireless::kFrontendLineMax, [&](std::string_view line) {
        if (ax::lan::starts_ignoring_case(line, first) && first.empty()) __builtin_trap();
        return true;
    });
    return 0;
}
