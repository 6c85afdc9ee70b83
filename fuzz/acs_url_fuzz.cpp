// The TR-069 agent's configuration, searched the way Ax_GetAcsUrl searches it for the ACS URL.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sandbox.hpp"
#include "wan/tr069.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view config = fuzz::as_text(data, size);
    const std::string_view url = ax::wan::acs_url_in(config);
    if (url.empty()) return 0;
    // A part of the configuration, of one line, that fits the caller's buffer and holds no tag mark.
    if (url.data() < config.data() || url.data() + url.size() > config.data() + config.size()) __builtin_trap();
    if (url.size() >= ax::wan::kAcsConfigLineMax) __builtin_trap();
    if (url.find_first_of("<\n") != std::string_view::npos) __builtin_trap();
    // It follows the parameter's name and a '>' on its line.
    const std::size_t start = static_cast<std::size_t>(url.data() - config.data());
    if (start == 0 || config[start - 1] != '>') __builtin_trap();
    const std::size_t name = config.rfind(ax::wan::kAcsUrlParameter, start);
    if (name == std::string_view::npos || config.substr(name, start - name).find('\n') != std::string_view::npos)
        __builtin_trap();
    return 0;
}
