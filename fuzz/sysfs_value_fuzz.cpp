// A number in a kernel attribute file under /sys/class/net, read the way the bridging functions read the
// bridge and port files: the first line, cut to its limit, as atoi reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sandbox.hpp"
#include "wan/bridging.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view content = fuzz::as_text(data, size);
    for (std::size_t max : {std::size_t{15}, ax::wan::kAttributeLineMax}) {
        const int32_t value = ax::wan::attribute_value(content, max);
        // Only the first line counts: whatever follows its line feed changes nothing.
        const std::size_t end = content.find('\n');
        if (end != std::string_view::npos && ax::wan::attribute_value(content.substr(0, end), max) != value)
            __builtin_trap();
        // A text that starts with no digit, sign or blank is 0.
        if (!content.empty() && std::string_view("0123456789+- \t\n\v\f\r").find(content[0]) == std::string_view::npos &&
            value != 0)
            __builtin_trap();
    }
    return 0;
}
