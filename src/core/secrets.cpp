/*
 * Judges a key secret by finding one of a fixed set of words anywhere in it.
 */
#include "core/secrets.hpp"

#include <array>

namespace ax {
namespace {

constexpr std::array<std::string_view, 10> kSecretWords = {
    "password", "passphrase", "passwd", "secret", "token", "psk", "wep_key", "wpa_key", "recovery_key", "private_key",
};

}  // namespace

bool is_secret_key(std::string_view key) noexcept {
    // The namespace or prefix is searched too.
    for (std::string_view word : kSecretWords)
        if (key.find(word) != std::string_view::npos) return true;
    return false;
}

}  // namespace ax
