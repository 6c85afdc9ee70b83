// The detected-hosts file, "/tmp/detected_hosts", that another service writes: every line read into its cut,
// cleaned fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lan/hosts.hpp"
#include "sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ax::lan::for_each_line(fuzz::as_text(data, size), ax::lan::kDetectedLineMax, [](std::string_view line) {
        ax::lan::DetectedHost host{};
        if (!ax::lan::parse_detected_host(line, host)) return true;
        if (!fuzz::fits(host.mac) || !fuzz::fits(host.address) || !fuzz::fits(host.name)) __builtin_trap();
        for (const char *c = host.name; *c != '\0'; ++c)
            if (*c < 0x20 || *c > 0x7e) __builtin_trap();
        return true;
    });
    return 0;
}
