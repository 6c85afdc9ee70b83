// Which settings hold secrets whose values must never reach a log line.
#pragma once

#include <string_view>

namespace ax {

// True for keys whose name says they hold a secret: passwords, pass phrases, pre-shared and private keys,
// secrets, tokens and recovery keys. key is the full key as written ("ns::name" or a prefixed key such as
// "wl0_passphrase"). A family that keeps a secret under a name these words miss writes it with
// Logged::key_only (store.hpp).
bool is_secret_key(std::string_view key) noexcept;

}  // namespace ax
