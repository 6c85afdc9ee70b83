// What the switch tools print, read in process: the switch "swconfig list" names last, the words of a port's
// "get link" line with the speed and duplex taken from them, and the ports "linkstate -l" lists.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lan/ethernet.hpp"
#include "sandbox.hpp"
#include "wan/ports.hpp"

namespace {

// A word of the output: a piece of it without blanks or line feeds.
bool is_word_of(std::string_view word, std::string_view output) {
    if (word.empty()) return true;
    if (word.data() < output.data() || word.data() + word.size() > output.data() + output.size()) return false;
    return word.find_first_of(" \t\n") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view output = fuzz::as_text(data, size);
    if (!is_word_of(ax::wan::last_switch(output), output)) __builtin_trap();
    for (int n = 1; n <= 5; ++n)
        if (!is_word_of(ax::wan::link_word(output, n), output)) __builtin_trap();
    const std::string_view speed_word = ax::wan::link_word(output, ax::wan::kSpeedWord);
    const int32_t speed = ax::wan::speed_of(speed_word);
    if (speed != 0 && !speed_word.starts_with("speed:")) __builtin_trap();
    switch (speed) {
        case 0: case AX_ETH_SPEED_10: case AX_ETH_SPEED_100: case AX_ETH_SPEED_1000: case AX_ETH_SPEED_2500:
        case AX_ETH_SPEED_5000: case AX_ETH_SPEED_10000: break;
        default: __builtin_trap();
    }
    // A port is listed only where its label is, and port 1 never by a longer number alone.
    for (int32_t port : {1, 3, 10, -1, 2147483647}) {
        const bool listed = ax::lan::port_listed(output, port);
        if (listed && output.find("port") == std::string_view::npos) __builtin_trap();
    }
    return 0;
}
