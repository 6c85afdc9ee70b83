// The bridge script's list of visible networks, read the way the scan reads it, into arrays of several sizes
// placed between guard records so that a write past the room given is seen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "sandbox.hpp"
#include "wireless/bridge_client.hpp"

namespace {

constexpr unsigned char kGuard = 0xa5;

bool guard_intact(const AxWiFiBridgeNetwork &n) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(&n);
    for (std::size_t i = 0; i < sizeof n; ++i)
        if (bytes[i] != kGuard) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view output = fuzz::as_text(data, size);
    for (int32_t room : {0, 1, 3, 120}) {
        std::vector<AxWiFiBridgeNetwork> slots(static_cast<std::size_t>(room) + 2);
        std::memset(slots.data(), kGuard, slots.size() * sizeof slots[0]);
        const int32_t filled = ax::wireless::read_bridge_networks(output, slots.data() + 1, room);
        if (filled < 0 || filled > room || filled > ax::wireless::kMaxScannedNetworks) __builtin_trap();
        if (!guard_intact(slots.front()) || !guard_intact(slots.back())) __builtin_trap();
        for (int32_t i = 1; i <= room; ++i) {
            const AxWiFiBridgeNetwork &n = slots[static_cast<std::size_t>(i)];
            if (!fuzz::fits(n.ssid) || !fuzz::fits(n.bssid) || n.passphrase[0] != '\0') __builtin_trap();
            if (n.security < -1 || n.security > AX_WIFI_SECURITY_MODE_WPA3_OWE) __builtin_trap();
            if (n.band < -1 || n.band > AX_WIFI_BRIDGE_SCAN_BAND_6GHZ) __builtin_trap();
            if (i > filled && (n.ssid[0] != '\0' || n.bssid[0] != '\0' || n.band != 0)) __builtin_trap();
        }
    }
    return 0;
}
