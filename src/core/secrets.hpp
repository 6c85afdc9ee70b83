// Which settings hold secrets whose values must never reach a log line.
#pragma once

#include <string_view>

namespace ax {

// True for passwords, pass phrases, WEP and pre-shared keys, RADIUS secrets, tokens and recovery keys.
// key is the full key as written ("ns::name" or a prefixed key such as "wl0_passphrase").
bool is_secret_key(std::string_view key) noexcept;

}  // namespace ax
