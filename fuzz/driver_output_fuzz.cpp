// What the Wi-Fi driver tools print, read the way the radio functions read it: iwlist's channel list and
// cfg80211tool's answers (stream count, mode, any other query). The corpus holds both kinds; every reader
// sees every input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "wireless/driver_output.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view output(reinterpret_cast<const char *>(data), size);

    // A buffer of its own exact size for every length a caller might pass, so that a write past it is seen.
    for (std::size_t room : {std::size_t{1}, std::size_t{2}, std::size_t{16}, std::size_t{64}}) {
        std::vector<char> answer(room, '\x7f');
        ax::wireless::driver_answer(output, answer.data(), answer.size());
        if (std::memchr(answer.data(), '\0', answer.size()) == nullptr) __builtin_trap();
    }
    ax::wireless::driver_answer(output, nullptr, 16);

    // At most three characters of a channel word are read.
    const int32_t channel = ax::wireless::iwlist_current_channel(output);
    if (channel < -99 || channel > 999) __builtin_trap();

    for (uint32_t radio : {0u, 1u, 3u})
        for (int chip : {2, 3}) {
            const int32_t rate = ax::wireless::max_bit_rate(output, radio, chip);
            if (radio == 3 && rate != 0) __builtin_trap();
        }

    const int width = ax::wireless::channel_width_of_mode(output);
    if (width < 0 || width > 4) __builtin_trap();
    return 0;
}
