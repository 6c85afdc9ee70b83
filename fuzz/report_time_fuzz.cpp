// The refresh time of the station reports, "/tmp/ts_output_wifi" ("date +%s" output), read as a number.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sandbox.hpp"
#include "wireless/stations.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const bool fresh = ax::wireless::report_time_fresh(text, 1700000000);
    if (fresh && text.find_first_of("0123456789") == std::string_view::npos) __builtin_trap();
    // A time fresh now was fresh a moment ago.
    if (fresh && !ax::wireless::report_time_fresh(text, 1700000000 - 60)) __builtin_trap();
    return 0;
}
