// wireless/security.cpp: how each radio is secured, and the WEP keys derived from a pass phrase.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "axmor/wireless/security.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "wireless/radios.hpp"
#include "wireless/security.hpp"

namespace {

using ax::EnumEntry;
using ax::wireless::kSecurityModeTable;
using ax::wireless::kWifiConfigChanged;

// One setting holds either a WEP key length or a WPA cipher, so both kinds of word share this
// table.
constexpr EnumEntry kEncryptionTable[] = {
    {"64-bits", AX_WIFI_ENCRYPTION_64_BITS},
    {"128-bits", AX_WIFI_ENCRYPTION_128_BITS},
    {"tkip", AX_WIFI_ENCRYPTION_TKIP},
    {"aes", AX_WIFI_ENCRYPTION_AES},
    {"tkip+aes", AX_WIFI_ENCRYPTION_TKIP_AES},
    {nullptr, 0},
};

// The mode reported for the word "none", which Ax_GetWiFiSecurityModesSupported maps itself before
// it asks kSecurityModeTable.
constexpr int kSecurityDisabled = 0;

// Where a radio keeps its pass phrase: the guest access points of radios 0 and 1 as "guest_password" and
// "wl1_guest_password", every other radio as "<prefix>_passphrase".
struct PassphraseKey {
    // Null for a radio outside the table; the prefixed accessors refuse that, so passphrase_key
    // needs no error of its own.
    const char *prefix;
    const char *name;
};

// The setter and the getter of the pass phrase both take their key from here, so they cannot drift
// apart. The guest radios must be tested first, because the last line would build a "_passphrase"
// key for them too.
PassphraseKey passphrase_key(uint32_t radio) noexcept {
    if (radio == ax::wireless::kGuestRadio0) return {"guest", "password"};
    if (radio == ax::wireless::kGuestRadio1) return {"wl1_guest", "password"};
    return {ax::wireless::radio_prefix(radio), "passphrase"};
}

// "key_<n>": the number as the client gives it, in decimal.
void wep_key_name(int key, char (&name)[16]) noexcept { std::snprintf(name, sizeof name, "key_%d", key); }

// The record crosses the interface with exactly this layout.
static_assert(offsetof(AxWepKeys, passphrase) == 12 && offsetof(AxWepKeys, key1) == 84 &&
              offsetof(AxWepKeys, key4) == 183 && sizeof(AxWepKeys) == 216);

// The common 40-bit WEP pass-phrase generator. The seed folds the pass phrase's bytes into its four bytes in
// turn (at most 66 of them, and none past its end, so that a record reused for a shorter pass phrase still
// gives that pass phrase's keys); each key byte is bits 16 to 23 of the next step of the linear congruential
// generator, which runs on from key to key.
void generate_wep_keys(AxWepKeys &keys) noexcept {
    // The passphrase field spans 72 bytes, from offset 12 to 84, so stopping at 66 keeps the loop
    // inside it even when the text has no terminator.
    constexpr std::size_t kSeededBytes = 66;
    uint32_t seed = 0;
    // Byte i is XORed into byte i % 4 of the seed. "abcd" gives 0x64636261; with a fifth
    // character, "abcde", the 'e' (0x65) meets the 'a' (0x61) in the lowest byte and gives
    // 0x64636204. The cast to unsigned char keeps characters above 0x7F from being sign-extended
    // over the other bytes.
    for (std::size_t i = 0; i < kSeededBytes && keys.passphrase[i] != '\0'; ++i)
        seed ^= uint32_t{static_cast<unsigned char>(keys.passphrase[i])} << (8 * (i % 4));
    // The order of the keys matters, as the seed is not reset between them: each key depends on
    // all the steps before it.
    for (char *key : {keys.key1, keys.key2, keys.key3, keys.key4}) {
        for (int byte = 0; byte < 5; ++byte) {
            // The arithmetic is unsigned, so it wraps modulo 2^32, as the generator requires. From
            // seed 0 the first step gives 2531011, or 0x269EC3, whose bits 16 to 23 make the
            // digits "26".
            seed = seed * 214013u + 2531011u;
            // The size of 3 covers two digits and a terminator, which the next pair overwrites.
            // Five pairs leave a text of 10 digits ending at index 10; the rest of the 33-byte
            // field keeps what it held.
            std::snprintf(key + 2 * byte, 3, "%02X", static_cast<unsigned>((seed >> 16) & 0xffu));
        }
    }
}

}  // namespace

namespace ax::wireless {

// Gives code outside this file the same reading of a mode list that
// Ax_GetWiFiSupportedSecurityTypes uses, without exposing the table lookup.
int32_t security_modes_of(std::string_view list, int *modes, int32_t room) noexcept {
    return words_to_values(list, " ", kSecurityModeTable, modes, room);
}

}  // namespace ax::wireless

int Ax_SetWiFiSecurityMode(PXCTX *ctx, uint32_t radio, int mode) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "security_mode", kSecurityModeTable, mode);
}

int Ax_GetWiFiSecurityMode(PXCTX *ctx, uint32_t radio, int *mode) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "security_mode", kSecurityModeTable, mode);
}

// All or nothing: one unknown word makes *count 0 and the status AX_ERR_INVALID, although modes
// may already hold the words before it. Words beyond the room given in *count are not looked at,
// so with room for 1 the list "none bogus" succeeds with one mode.
int Ax_GetWiFiSecurityModesSupported(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) noexcept {
    if (modes == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    char list[128];
    int rc = ax::wireless::get_radio_text(ctx, radio, "supported_sec_types", list, sizeof list);
    if (rc != AX_OK) return rc;
    bool unknown_word = false;
    int32_t stored = ax::wireless::fill_slots(list, " ", *count, [&](std::string_view word, int32_t slot) {
        const int32_t mode =
            word == "none" ? kSecurityDisabled : ax::enum_from_string(kSecurityModeTable, word);
        // Set anew for each word, yet it still tells the outcome after the loop, because returning
        // false ends the walk at the first unknown word.
        unknown_word = mode == -1;
        if (!unknown_word) modes[slot] = mode;
        return !unknown_word;
    });
    *count = unknown_word ? 0 : stored;
    return unknown_word ? AX_ERR_INVALID : AX_OK;
}

// Reads the same setting as Ax_GetWiFiSecurityModesSupported but leaves every word to the table:
// "none" gets no special treatment, and an unknown word does not turn into an error status.
int Ax_GetWiFiSupportedSecurityTypes(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) noexcept {
    if (modes == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    char list[256];
    int rc = ax::wireless::get_radio_text(ctx, radio, "supported_sec_types", list, sizeof list);
    if (rc != AX_OK) return rc;
    *count = ax::wireless::security_modes_of(list, modes, *count);
    return AX_OK;
}

int Ax_SetWiFiSecurityPassphrase(PXCTX *ctx, uint32_t radio, const char *passphrase) noexcept {
    const PassphraseKey key = passphrase_key(radio);
    return ax::set_setting_with_prefix(ctx, key.prefix, key.name, passphrase, kWifiConfigChanged);
}

int Ax_GetWiFiSecurityPassphrase(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    const PassphraseKey key = passphrase_key(radio);
    return ax::get_setting_with_prefix(ctx, key.prefix, key.name, buf, size);
}

int Ax_SetWiFiEncryption(PXCTX *ctx, uint32_t radio, int cipher) noexcept {
    return ax::wireless::set_radio_enum(ctx, radio, "encryption", kEncryptionTable, cipher);
}

int Ax_GetWiFiEncryption(PXCTX *ctx, uint32_t radio, int *cipher) noexcept {
    return ax::wireless::get_radio_enum(ctx, radio, "encryption", kEncryptionTable, cipher);
}

int Ax_SetWiFiWEPSecurityTx(PXCTX *ctx, uint32_t radio, int key) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "tx_key", key, kWifiConfigChanged);
}

int Ax_GetWiFiWEPSecurityTx(PXCTX *ctx, uint32_t radio, int32_t *key) noexcept {
    return ax::wireless::get_radio_int(ctx, radio, "tx_key", key);
}

int Ax_SetWiFiWEPSecurityKey(PXCTX *ctx, uint32_t radio, int key, const char *text) noexcept {
    // Exactly enough for any int: "key_" takes 4 characters, -2147483648 takes 11, and the
    // terminator makes 16.
    char name[16];
    wep_key_name(key, name);
    // The radio's prefix goes in front of the name, so key 2 under the prefix "wl1" is stored as
    // "wl1_key_2".
    return ax::wireless::set_radio_text(ctx, radio, name, text, kWifiConfigChanged, ax::Logged::key_only);
}

int Ax_GetWiFiWEPSecurityKey(PXCTX *ctx, uint32_t radio, int key, char *buf, size_t size) noexcept {
    char name[16];
    wep_key_name(key, name);
    return ax::wireless::get_radio_text(ctx, radio, name, buf, size);
}

int Ax_SetWiFiSharedSecurity(PXCTX *ctx, uint32_t radio, const char *text) noexcept {
    return ax::wireless::set_radio_text(ctx, radio, "shared", text, kWifiConfigChanged, ax::Logged::key_only);
}

int Ax_GetWiFiSharedSecurity(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, "shared", buf, size);
}

int Ax_SetWiFiSecurityRadiusServer(PXCTX *ctx, uint32_t radio, const char *server) noexcept {
    return ax::wireless::set_radio_text(ctx, radio, "radius_server", server, kWifiConfigChanged);
}

int Ax_GetWiFiSecurityRadiusServer(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, "radius_server", buf, size);
}

int Ax_SetWiFiSecurityRadiusPort(PXCTX *ctx, uint32_t radio, int port) noexcept {
    return ax::wireless::set_radio_int(ctx, radio, "radius_port", port, kWifiConfigChanged);
}

int Ax_GetWiFiSecurityRadiusPort(PXCTX *ctx, uint32_t radio, int32_t *port) noexcept {
    return ax::wireless::get_radio_int(ctx, radio, "radius_port", port);
}

int Ax_SetWiFiSecurityRadiusSecretKey(PXCTX *ctx, uint32_t radio, const char *secret) noexcept {
    return ax::wireless::set_radio_text(ctx, radio, "radius_secret_key", secret, kWifiConfigChanged);
}

int Ax_GetWiFiSecurityRadiusSecretKey(PXCTX *ctx, uint32_t radio, char *buf, size_t size) noexcept {
    return ax::wireless::get_radio_text(ctx, radio, "radius_secret_key", buf, size);
}

// Only 1 turns this on, unlike Ax_SetWiFiSecurityExposeMode, where any value but 0 counts as yes.
int Ax_SetWiFiPMF(PXCTX *ctx, uint32_t radio, int enabled) noexcept {
    return ax::wireless::set_radio_switch(ctx, radio, "pmf", enabled, kWifiConfigChanged);
}

int Ax_GetWiFiPMF(PXCTX *ctx, uint32_t radio, bool *enabled) noexcept {
    return ax::wireless::get_radio_switch(ctx, radio, "pmf", enabled);
}

// Held as a system event and not as a setting, so it is read back with get_sysevent, and the words
// are "yes" and "no" rather than "enabled" and "disabled".
int Ax_SetWiFiSecurityExposeMode(PXCTX *ctx, int expose) noexcept {
    return ax::set_sysevent(ctx, "tr69::expose_wifi_security", expose ? "yes" : "no");
}

int Ax_GetWiFiSecurityExposeMode(PXCTX *ctx, bool *expose) noexcept {
    if (expose == nullptr) return AX_ERR_NULL_ARG;
    *expose = false;
    // Has room for one character more than "yes", so that a longer word cut to fit still differs
    // from it. The comparison is exact, so "YES" reads as false.
    char text[5] = {};
    int rc = ax::get_sysevent(ctx, "tr69::expose_wifi_security", text, sizeof text);
    if (rc != AX_OK) return rc;
    *expose = std::strcmp(text, "yes") == 0;
    return AX_OK;
}

// Works only on the caller's record: the pass phrase is read from it and the four keys are written
// back into it. Nothing is stored, so a caller that wants a radio to use the keys must pass them
// to Ax_SetWiFiWEPSecurityKey.
int Ax_SetPassPhraseGenWepKey(PXCTX * /*ctx*/, AxWepKeys *keys) noexcept {
    if (keys == nullptr) return AX_ERR_NULL_ARG;
    generate_wep_keys(*keys);
    return AX_OK;
}
