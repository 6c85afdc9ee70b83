#include "core/secrets.hpp"

#include <array>

namespace ax {
namespace {

// A key is secret when its name holds one of these words, or matches a per-radio secret below. A family that
// stores a secret under a name these miss adds the exact key to kSecretKeys.
constexpr std::array<std::string_view, 10> kSecretWords = {
    "password", "passphrase", "passwd", "secret", "token", "psk", "wep_key", "wpa_key", "recovery_key", "private_key",
};

// Per-radio keys that hold a secret whatever their number or prefix: "<prefix>_key_<n>" (WEP keys, n as the
// client gives it) and "<prefix>_shared" (the shared-security text).
bool is_radio_secret(std::string_view key) noexcept {
    if (key.ends_with("_shared")) return true;
    const std::size_t at = key.rfind("_key_");
    if (at == std::string_view::npos) return false;
    std::string_view number = key.substr(at + 5);
    if (number.starts_with('-')) number.remove_prefix(1);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

// Secrets under names that neither rule catches, by family.
constexpr std::string_view kSecretKeys[] = {
    // system: identity, preferences, administration
    // system: maintenance
    // wireless
    "",  // closes the list
};

}  // namespace

bool is_secret_key(std::string_view key) noexcept {
    for (std::string_view word : kSecretWords)
        if (key.find(word) != std::string_view::npos) return true;
    if (is_radio_secret(key)) return true;
    for (std::string_view exact : kSecretKeys)
        if (!exact.empty() && key == exact) return true;
    return false;
}

}  // namespace ax
