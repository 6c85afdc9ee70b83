// What ifconfig prints, searched the way Ax_GetBridgeStatus searches it for a bridge of exactly one name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sandbox.hpp"
#include "wan/bridging.hpp"

namespace {

// A line of the listing that starts the block of exactly this interface.
bool starts_block(std::string_view line, std::string_view name) {
    if (!line.starts_with(name)) return false;
    const std::string_view rest = line.substr(name.size());
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    return rest.empty() || blank(rest[0]) || (rest[0] == ':' && (rest.size() == 1 || blank(rest[1])));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view listing = fuzz::as_text(data, size);
    for (std::string_view name : {"br-lan", "br1", "br10", "eth0", "eth0:1", "lo"}) {
        const bool listed = ax::wan::ifconfig_lists(listing, name);
        // Listed exactly when some line starts the interface's block.
        bool found = false;
        for (std::size_t at = 0; at <= listing.size() && !found;) {
            const std::size_t end = listing.find('\n', at);
            const std::string_view line = listing.substr(at, end == std::string_view::npos ? end : end - at);
            found = starts_block(line, name);
            if (end == std::string_view::npos) break;
            at = end + 1;
        }
        if (listed != found) __builtin_trap();
        // A name is never found in text that does not hold it.
        if (listed && listing.find(name) == std::string_view::npos) __builtin_trap();
    }
    if (ax::wan::ifconfig_lists(listing, "")) __builtin_trap();
    return 0;
}
