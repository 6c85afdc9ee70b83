// What ifconfig and ip6calc print, read in process: the scoped IPv6 addresses of an interface, the first one
// of a scope, and the prefix ip6calc gives for it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sandbox.hpp"
#include "wan/ports.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view output = fuzz::as_text(data, size);
    const int32_t count = ax::wan::scoped_address_count(output);
    std::size_t lines = 0;
    for (char c : output) lines += c == '\n';
    if (count < 0 || static_cast<std::size_t>(count) > lines + 1) __builtin_trap();
    for (std::string_view scope : {"Global", "Link", "", "Host"}) {
        const std::string_view address = ax::wan::scoped_address(output, scope);
        if (address.size() > 79 || address.find_first_of(" \t\n") != std::string_view::npos) __builtin_trap();
        if (!address.empty() && count == 0) __builtin_trap();
    }
    const std::string_view prefix = ax::wan::prefix_of(output);
    if (prefix.size() > 78 || prefix.find_first_of(" \t\n\r") != std::string_view::npos) __builtin_trap();
    return 0;
}
