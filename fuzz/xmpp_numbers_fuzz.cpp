// What the XMPP client publishes and other services store: the unsigned counters and parameters, and the
// store dump entries in which a connection's servers are looked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sandbox.hpp"
#include "system/xmpp.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(fuzz::as_text(data, size));  // terminated, as a stored value is
    const uint32_t value = ax::system::parse_uint32(text.c_str());
    // Digits alone that fit read back as themselves.
    if (!text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos &&
        value != std::stoul(text))
        __builtin_trap();
    for (int32_t connection : {1, 12, -1}) {
        const std::string_view key = ax::system::server_parameter_key(text, connection);
        if (!key.empty() && (text.compare(0, key.size(), key) != 0 || key.find("::") == std::string_view::npos))
            __builtin_trap();
    }
    return 0;
}
