#include "core/secrets.hpp"

#include <array>

namespace ax {
namespace {

// A key is secret when its name holds one of these words. Each family that stores a secret under a name
// these words miss adds the exact key to kSecretKeys below.
constexpr std::array<std::string_view, 10> kSecretWords = {
    "password", "passphrase", "passwd", "secret", "token", "psk", "wep_key", "wpa_key", "recovery_key", "private_key",
};

constexpr std::string_view kSecretKeys[] = {
    // system: identity, preferences, administration
    // system: maintenance
    // wireless
    "wl0_key_1", "wl0_key_2", "wl0_key_3", "wl0_key_4",
    "wl1_key_1", "wl1_key_2", "wl1_key_3", "wl1_key_4",
    "wl2_key_1", "wl2_key_2", "wl2_key_3", "wl2_key_4",
    "wl3_key_1", "wl3_key_2", "wl3_key_3", "wl3_key_4",
    "wl0_guest_key_1", "wl0_guest_key_2", "wl0_guest_key_3", "wl0_guest_key_4",
    "wl1_guest_key_1", "wl1_guest_key_2", "wl1_guest_key_3", "wl1_guest_key_4",
    "wl3_guest_key_1", "wl3_guest_key_2", "wl3_guest_key_3", "wl3_guest_key_4",
    "",  // closes the list
};

}  // namespace

bool is_secret_key(std::string_view key) noexcept {
    for (std::string_view word : kSecretWords)
        if (key.find(word) != std::string_view::npos) return true;
    for (std::string_view exact : kSecretKeys)
        if (!exact.empty() && key == exact) return true;
    return false;
}

}  // namespace ax
