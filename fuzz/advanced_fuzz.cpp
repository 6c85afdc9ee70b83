// What the advanced radio settings read from outside: cfg80211tool's answers about driver parameters, the
// transmit power list the wireless service posts, and the stored transmit power. The corpus holds all three;
// every reader sees every input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "wireless/advanced.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    (void)ax::wireless::driver_number(input);

    AxTxPowerList list;
    list.count = -1;
    ax::wireless::read_tx_power_list(input, list);
    if (list.count < 0 || list.count > AX_WIFI_TX_POWER_LIST_MAX) __builtin_trap();

    // The stored text arrives terminated, cut at its first NUL as the store would hand it over.
    const std::string text(input.substr(0, input.find('\0')));
    int32_t power = 777;
    if (!ax::wireless::leading_number(text.c_str(), &power) && power != 0) __builtin_trap();
    return 0;
}
