// The band steering modes the firmware stores ("1,2,3"), read the way the getter reads them: at most 31
// characters of text, into an array of the caller's room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "wireless/features.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char list[32] = {};
    std::memcpy(list, data, std::min(size, sizeof list - 1));
    const std::string_view text(list);
    const auto commas = std::count(text.begin(), text.end(), ',');

    constexpr int32_t kGuard = 0x5a5a5a5a;
    for (int32_t room : {0, 1, 3, 16}) {
        int32_t modes[17];
        std::fill(std::begin(modes), std::end(modes), kGuard);
        const int32_t stored = ax::wireless::band_steering_modes(list, modes, room);
        // Never beyond the room, never more than the words between commas, and nothing past what it stored.
        if (stored < 0 || stored > room || stored > commas + 1) __builtin_trap();
        if (text.empty() && stored != 0) __builtin_trap();
        for (int32_t i = stored; i < 17; ++i)
            if (modes[i] != kGuard) __builtin_trap();
    }
    return 0;
}
