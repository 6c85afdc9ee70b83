/*
 * Checks the per-radio security settings, the two readers of the supported-mode list, the expose
 * switch and the generator of WEP keys. Most settings go through a row table that writes and reads
 * each radio's key, and the tests after it pin down what rows can't show: complete word tables,
 * unknown words, failures and log contents. The two list readers share one fixture helper and read
 * the same key, but treat unknown words differently. The expose switch lives in an event instead
 * of a setting, and the key generator works on a caller's record without touching the store.
 */
#include <cstring>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Events;
using axtest::keyed;

const Events kWifiChanged = {"wifi_config_changed"};

// For a reader the room goes in and the count comes out through the same argument. The helper
// compares modes with a four-slot array, so each case must spell out four entries.
struct ListCase {
    const char *list;
    int32_t room;
    int status;
    std::vector<int> modes;  // the array afterwards; 99 marks a slot left as it was
    int32_t count;
};

using ListReader = int (*)(PXCTX *, uint32_t, int *, int32_t *);

class WirelessSecurity : public axtest::AccessorEnv {
protected:
    // Each case's list stored for radio 1, read into four slots with the case's room.
    template <std::size_t N>
    void check_list_reader(ListReader reader, const ListCase (&cases)[N]) {
        for (const ListCase &c : cases) {
            SCOPED_TRACE(std::string(c.list) + ", room " + std::to_string(c.room));
            put("wl1_supported_sec_types", c.list);
            // Four slots are allocated even when the case announces room for 8, so a list used
            // with that room must have at most four words.
            std::vector<int> modes(4, 99);
            int32_t count = c.room;
            EXPECT_EQ(reader(ctx, 1, modes.data(), &count), c.status);
            EXPECT_EQ(modes, c.modes);
            EXPECT_EQ(count, c.count);
        }
    }
};

// These two adapters bind key number 3, because a row's accessors take only the radio and the text
// or buffer.
int set_wep_key_3(PXCTX *ctx, uint32_t radio, const char *text) {
    return Ax_SetWiFiWEPSecurityKey(ctx, radio, 3, text);
}
int get_wep_key_3(PXCTX *ctx, uint32_t radio, char *buf, size_t size) {
    return Ax_GetWiFiWEPSecurityKey(ctx, radio, 3, buf, size);
}

TEST_F(WirelessSecurity, PlainAccessorsWriteAndReadTheRadiosKey) {
    // Number rows pair the API's value with the stored word, such as 4 with "wpa2-personal". Two
    // guest radios keep their pass phrase under names of their own: radio 4 under guest_password
    // and radio 5 under wl1_guest_password. Radio 6 has no such exception.
    const std::vector<axtest::Accessor> rows = {
        axtest::number("SecurityMode", keyed("security_mode"), Ax_SetWiFiSecurityMode, Ax_GetWiFiSecurityMode,
                       {"4", "wpa2-personal"}, {"13", "wpa3-owe"}, kWifiChanged),
        axtest::text("SecurityPassphrase",
                     keyed("passphrase", {{4, "guest_password"}, {5, "wl1_guest_password"}}),
                     Ax_SetWiFiSecurityPassphrase, Ax_GetWiFiSecurityPassphrase, kWifiChanged),
        axtest::number("Encryption", keyed("encryption"), Ax_SetWiFiEncryption, Ax_GetWiFiEncryption,
                       {"2", "aes"}, {"3", "tkip"}, kWifiChanged),
        axtest::number("WEPSecurityTx", keyed("tx_key"), Ax_SetWiFiWEPSecurityTx, Ax_GetWiFiWEPSecurityTx,
                       {"1", "1"}, {"4", "4"}, kWifiChanged),
        axtest::text("WEPSecurityKey 3", keyed("key_3"), set_wep_key_3, get_wep_key_3, kWifiChanged),
        axtest::text("SharedSecurity", keyed("shared"), Ax_SetWiFiSharedSecurity, Ax_GetWiFiSharedSecurity, kWifiChanged),
        axtest::text("SecurityRadiusServer", keyed("radius_server"), Ax_SetWiFiSecurityRadiusServer,
                     Ax_GetWiFiSecurityRadiusServer, kWifiChanged),
        axtest::number("SecurityRadiusPort", keyed("radius_port"), Ax_SetWiFiSecurityRadiusPort,
                       Ax_GetWiFiSecurityRadiusPort, {"1812", "1812"}, {"1645", "1645"}, kWifiChanged),
        axtest::text("SecurityRadiusSecretKey", keyed("radius_secret_key"), Ax_SetWiFiSecurityRadiusSecretKey,
                     Ax_GetWiFiSecurityRadiusSecretKey, kWifiChanged),
        axtest::two_state("PMF", keyed("pmf"), Ax_SetWiFiPMF, Ax_GetWiFiPMF, kWifiChanged),
    };
    for (const axtest::Accessor &row : rows) check_per_radio(row);
}

TEST_F(WirelessSecurity, TablesMapEveryWordAndRefuseOtherValues) {
    // A word's position is the number callers use, so "wpa3-owe" must stay 13. Each number is
    // written, compared as text and read back, which would catch a setter and a getter that agree
    // with each other on a wrong word.
    const char *const modes[] = {"disabled",      "wep",           "wpa-personal",         "wpa-enterprise",
                                 "wpa2-personal", "wpa2-enterprise", "radius",             "wpa-mixed",
                                 "wpa-enterprise-mixed", "wpa3-personal", "wpa3-enterprise", "wpa3-mixed",
                                 "wpa3-open",     "wpa3-owe"};
    for (int mode = 0; mode < 14; ++mode) {
        EXPECT_EQ(Ax_SetWiFiSecurityMode(ctx, 0, mode), AX_OK);
        EXPECT_EQ(get("wl0_security_mode"), modes[mode]);
        int read = 777;
        EXPECT_EQ(Ax_GetWiFiSecurityMode(ctx, 0, &read), AX_OK);
        EXPECT_EQ(read, mode);
    }
    const char *const ciphers[] = {"64-bits", "128-bits", "aes", "tkip", "tkip+aes"};
    for (int cipher = 0; cipher < 5; ++cipher) {
        EXPECT_EQ(Ax_SetWiFiEncryption(ctx, 0, cipher), AX_OK);
        EXPECT_EQ(get("wl0_encryption"), ciphers[cipher]);
        int read = 777;
        EXPECT_EQ(Ax_GetWiFiEncryption(ctx, 0, &read), AX_OK);
        EXPECT_EQ(read, cipher);
    }
    // Neither text is in its table, "AES" only because of its capitals. The getters report -1 with
    // AX_OK and leave the stored text as it is.
    put("wl0_security_mode", "wpa4-personal");
    put("wl0_encryption", "AES");
    int read = 777;
    EXPECT_EQ(Ax_GetWiFiSecurityMode(ctx, 0, &read), AX_OK);
    EXPECT_EQ(read, -1);
    EXPECT_EQ(Ax_GetWiFiEncryption(ctx, 0, &read), AX_OK);
    EXPECT_EQ(read, -1);
    clear_events();
    // 14 and 5 are the first values past the tables of 14 modes and 5 ciphers; a refused value
    // must neither store nor post.
    EXPECT_EQ(Ax_SetWiFiSecurityMode(ctx, 0, 14), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetWiFiEncryption(ctx, 0, 5), AX_ERR_INVALID);
    EXPECT_EQ(get("wl0_security_mode"), "wpa4-personal");
    EXPECT_EQ(get("wl0_encryption"), "AES");
    EXPECT_EQ(events(), Events{});
}

// Here "none" reads as 0, the mode that the setter writes as "disabled". An unknown word within
// the room ends the call with AX_ERR_INVALID and a count of 0, but slots filled before it stay
// filled: "wpa2-personal wpa4" leaves 4 in the first slot. Callers must therefore go by the count
// and not by the array.
TEST_F(WirelessSecurity, StrictListReaderRefusesAnUnknownWord) {
    const ListCase cases[] = {
        {"none wpa2-personal wpa3-mixed", 8, AX_OK, {0, 4, 11, 99}, 3},
        {"none wpa2-personal wpa3-mixed", 2, AX_OK, {0, 4, 99, 99}, 2},
        {"wpa2-personal wpa4", 8, AX_ERR_INVALID, {4, 99, 99, 99}, 0},
        {"wpa2-personal wpa4", 1, AX_OK, {4, 99, 99, 99}, 1},  // the word past the room is never looked at
        {"  wep   wpa3-owe ", 8, AX_OK, {1, 13, 99, 99}, 2},
        {"", 8, AX_OK, {99, 99, 99, 99}, 0},
    };
    check_list_reader(Ax_GetWiFiSecurityModesSupported, cases);
}

// An unknown word takes a slot as -1 and is counted, and the status stays AX_OK. "none" is unknown
// to this reader, so the same stored list starts with -1 here and with 0 in the strict reader.
TEST_F(WirelessSecurity, LenientListReaderMarksUnknownWords) {
    const ListCase cases[] = {
        {"none wpa2-personal wpa3-mixed", 8, AX_OK, {-1, 4, 11, 99}, 3},
        {"none wpa2-personal wpa3-mixed", 2, AX_OK, {-1, 4, 99, 99}, 2},
        {"wpa2-personal wpa4", 8, AX_OK, {4, -1, 99, 99}, 2},
        {"", 8, AX_OK, {99, 99, 99, 99}, 0},
    };
    check_list_reader(Ax_GetWiFiSupportedSecurityTypes, cases);
}

// A failed read or a bad argument keeps the caller's count of 2, unlike an unknown word in the
// strict reader, which sets it to 0.
TEST_F(WirelessSecurity, ListReadersOnFailureLeaveArrayAndCount) {
    for (ListReader reader : {Ax_GetWiFiSecurityModesSupported, Ax_GetWiFiSupportedSecurityTypes}) {
        put("wl1_supported_sec_types", "wep");
        fail(PXCTX_OP_GET, "wl1_supported_sec_types", 1);
        int modes[2] = {99, 99};
        int32_t count = 2;
        EXPECT_EQ(reader(ctx, 1, modes, &count), AX_ERR_READ);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(modes[0], 99);
        EXPECT_EQ(reader(ctx, 7, modes, &count), AX_ERR_NULL_ARG);
        EXPECT_EQ(reader(ctx, 1, nullptr, &count), AX_ERR_NULL_ARG);
        EXPECT_EQ(reader(ctx, 1, modes, nullptr), AX_ERR_NULL_ARG);
        EXPECT_EQ(count, 2);
    }
}

// The key number goes into the setting's name without a range check: -1 is stored under wl0_key_-1
// and 12 under wl0_key_12.
TEST_F(WirelessSecurity, WepKeyNumberIsTakenAsGiven) {
    for (int key : {0, 1, 4, 5, -1, 12}) {
        SCOPED_TRACE(key);
        const std::string text = "ABCDEF012" + std::to_string(key);
        clear_events();
        EXPECT_EQ(Ax_SetWiFiWEPSecurityKey(ctx, 0, key, text.c_str()), AX_OK);
        EXPECT_EQ(get("wl0_key_" + std::to_string(key)), text);
        EXPECT_EQ(events(), Events{"wifi_config_changed"});
        char buf[33];
        EXPECT_EQ(Ax_GetWiFiWEPSecurityKey(ctx, 0, key, buf, sizeof buf), AX_OK);
        EXPECT_EQ(buf, text);
    }
    clear_events();
    fail(PXCTX_OP_SET, "wl0_key_0", 1);
    EXPECT_EQ(Ax_SetWiFiWEPSecurityKey(ctx, 0, 0, "0123456789"), AX_ERR_WRITE);
    // The text is still the one stored by the first round of the loop, for key 0. Neither the
    // failed write nor the null text changes it or posts an event.
    EXPECT_EQ(get("wl0_key_0"), "ABCDEF0120");
    EXPECT_EQ(Ax_SetWiFiWEPSecurityKey(ctx, 0, 0, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(events(), Events{});
}

TEST_F(WirelessSecurity, SecretsAreNeverLogged) {
    for (uint32_t radio : axtest::kRadios) {
        // All secrets share the marker "s3cr3t", so one search per log line covers every kind of
        // secret; the radio and the suffix tell which one appeared if the check fails.
        const std::string tag = "s3cr3t-" + std::to_string(radio);
        EXPECT_EQ(Ax_SetWiFiSecurityPassphrase(ctx, radio, (tag + "-phrase").c_str()), AX_OK);
        EXPECT_EQ(Ax_SetWiFiSecurityRadiusSecretKey(ctx, radio, (tag + "-radius").c_str()), AX_OK);
        EXPECT_EQ(Ax_SetWiFiSharedSecurity(ctx, radio, (tag + "-shared").c_str()), AX_OK);
        for (int key : {0, 1, 2, 3, 4, 9})
            EXPECT_EQ(Ax_SetWiFiWEPSecurityKey(ctx, radio, key, (tag + "-wep" + std::to_string(key)).c_str()), AX_OK);
    }
    // With an empty log the loop below would pass without checking anything, so the test stops
    // here unless a known write was logged.
    ASSERT_TRUE(logged("wl3_guest_key_4"));  // the write itself is logged, by key
    for (const axtest::LogLine &line : logs()) EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;
}

// The setter stores "enabled" for 1 alone, so 2 and -1 switch the setting off. The getter ignores
// case but needs the whole word: "ENABLED" is on, "enabled " with a space at the end is not.
TEST_F(WirelessSecurity, PmfIsEnabledOnlyForExactlyOne) {
    for (int flag : {2, -1, 0}) {
        // Storing "enabled" in each round makes sure that the "disabled" found afterwards comes
        // from this call.
        put("wl1_pmf", "enabled");
        EXPECT_EQ(Ax_SetWiFiPMF(ctx, 1, flag), AX_OK);
        EXPECT_EQ(get("wl1_pmf"), "disabled") << flag;
    }
    for (const char *text : {"Enabled", "ENABLED", "enabled"}) {
        put("wl1_pmf", text);
        bool on = false;
        EXPECT_EQ(Ax_GetWiFiPMF(ctx, 1, &on), AX_OK);
        EXPECT_TRUE(on) << text;
    }
    for (const char *text : {"enabled ", "1", "yes", ""}) {
        put("wl1_pmf", text);
        bool on = true;
        EXPECT_EQ(Ax_GetWiFiPMF(ctx, 1, &on), AX_OK);
        EXPECT_FALSE(on) << text;
    }
    // The stored word and the variable both say on, so the false after the failed read must have
    // been written by the getter.
    put("wl1_pmf", "enabled");
    fail(PXCTX_OP_GET, "wl1_pmf");
    bool on = true;
    EXPECT_EQ(Ax_GetWiFiPMF(ctx, 1, &on), AX_ERR_READ);
    EXPECT_FALSE(on);
}

// Any nonzero flag, even -3, posts "yes", unlike the PMF setter, which accepts only 1. Repeated
// values are posted each time, and the recorded entry is the event's name, a tab and its value.
TEST_F(WirelessSecurity, ExposeModeIsAnEvent) {
    clear_events();
    EXPECT_EQ(Ax_SetWiFiSecurityExposeMode(ctx, 1), AX_OK);
    EXPECT_EQ(Ax_SetWiFiSecurityExposeMode(ctx, 0), AX_OK);
    EXPECT_EQ(Ax_SetWiFiSecurityExposeMode(ctx, -3), AX_OK);
    EXPECT_EQ(events(), (Events{"tr69::expose_wifi_security\tyes", "tr69::expose_wifi_security\tno",
                                "tr69::expose_wifi_security\tyes"}));
    // The switch must not appear among the settings, since it exists only as an event.
    EXPECT_FALSE(has("tr69::expose_wifi_security"));

    // Only the exact lower-case "yes" reads as true: "YES" fails here, although the PMF getter
    // ignores case, and "yesno" shows that the whole text is compared.
    const std::pair<const char *, bool> cases[] = {{"yes", true}, {"no", false}, {"YES", false}, {"yesno", false}};
    for (const auto &[text, expose] : cases) {
        put_event("tr69::expose_wifi_security", text);
        bool read = !expose;
        EXPECT_EQ(Ax_GetWiFiSecurityExposeMode(ctx, &read), AX_OK) << text;
        EXPECT_EQ(read, expose) << text;
    }
    // The event says "yes" and read starts as true, so a false result can come only from the
    // failure path.
    put_event("tr69::expose_wifi_security", "yes");
    fail(PXCTX_OP_GET_EVENT, "tr69::expose_wifi_security", 1);
    bool read = true;
    EXPECT_EQ(Ax_GetWiFiSecurityExposeMode(ctx, &read), AX_ERR_EVENT_READ);
    EXPECT_FALSE(read);
    EXPECT_EQ(Ax_GetWiFiSecurityExposeMode(ctx, nullptr), AX_ERR_NULL_ARG);

    fail(PXCTX_OP_SET_EVENT, "tr69::expose_wifi_security", 1);
    EXPECT_EQ(Ax_SetWiFiSecurityExposeMode(ctx, 1), AX_ERR_EVENT);
}

// Zeroing the record first supplies the terminator, since memcpy copies only the characters. The
// length is not checked against the field, so the caller must keep within it; the longest text
// used here has 68 characters.
AxWepKeys record_for(const std::string &passphrase) {
    AxWepKeys keys;
    std::memset(&keys, 0, sizeof keys);
    std::memcpy(keys.passphrase, passphrase.data(), passphrase.size());
    return keys;
}

// Each field is turned into a string up to its terminator, so the generator must have terminated
// all four.
std::vector<std::string> keys_of(const AxWepKeys &keys) { return {keys.key1, keys.key2, keys.key3, keys.key4}; }

// Worked from the generator's definition. The empty pass phrase leaves the seed 0, so the first step gives
// 0x00269EC3 (the addend) and the first key byte 0x26; the next step gives 0x1E278E7A, byte 0x27. "abcd" folds
// into the seed 0x64636261, whose first step gives 0x60413BA0, byte 0x41.
TEST_F(WirelessSecurity, WepKeysFromAPassPhrase) {
    struct Case {
        std::string passphrase;
        std::vector<std::string> keys;
    };
    // Each key is five bytes in hexadecimal, and the four keys continue one sequence: with the
    // empty pass phrase the sixth byte, 0x15, opens key2. Characters are folded in with exclusive
    // or, four to a round, so in 66 x's pairs cancel and the seed is 0x00007878, giving the first
    // byte 0x8D. "YZ" would fall into the two upper bytes, so equal keys in the last case prove
    // that it is ignored.
    const Case cases[] = {
        {"", {"2627F68597", "15AD1DD294", "DDC4761939", "31F1ADB558"}},
        {"abcd", {"41192B542A", "6473463AC1", "F33A3D5A83", "BD5C452EBD"}},
        {"MyWifi-2024", {"9C55ADCBF2", "29ED162F57", "FA6EE82CB9", "B6C1D0856D"}},
        {std::string(66, 'x'), {"8D3C5ED87A", "52C2F8768B", "CB0325514A", "520C5A2CF4"}},
        {std::string(66, 'x') + "YZ", {"8D3C5ED87A", "52C2F8768B", "CB0325514A", "520C5A2CF4"}},  // past 66 bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("\"" + c.passphrase + "\"");
        AxWepKeys keys = record_for(c.passphrase);
        // The A5 bytes must survive, which shows that the generator leaves the caller's part of
        // the record alone. The '#' fill removes the terminator from key1, so the comparison holds
        // only if the generator writes one.
        std::memset(keys.caller_data, 0xA5, sizeof keys.caller_data);
        std::memset(keys.key1, '#', sizeof keys.key1);
        clear_events();
        EXPECT_EQ(Ax_SetPassPhraseGenWepKey(ctx, &keys), AX_OK);
        EXPECT_EQ(keys_of(keys), c.keys);
        for (uint8_t byte : keys.caller_data) EXPECT_EQ(byte, 0xA5);
        EXPECT_EQ(events(), Events{});

        AxWepKeys again = record_for(c.passphrase);
        // A null context is accepted here, because the keys depend on the record alone.
        EXPECT_EQ(Ax_SetPassPhraseGenWepKey(nullptr, &again), AX_OK);
        EXPECT_EQ(keys_of(again), c.keys);
    }
    // After all cases the store must still be empty: the keys go back to the caller and are not
    // saved.
    EXPECT_EQ(all_settings(), std::vector<std::string>{});
}

TEST_F(WirelessSecurity, WepKeysDependOnlyOnThePassPhraseText) {
    AxWepKeys stale = record_for("abcd");
    // "abcd" ends with the zero at position 4, and the old text starts at 5. The keys must equal
    // those of a clean "abcd", so reading stops at the first zero instead of running through the
    // whole field.
    std::memcpy(stale.passphrase + 5, "left over", 9);  // a longer pass phrase once stood here
    EXPECT_EQ(Ax_SetPassPhraseGenWepKey(ctx, &stale), AX_OK);
    EXPECT_EQ(keys_of(stale), (std::vector<std::string>{"41192B542A", "6473463AC1", "F33A3D5A83", "BD5C452EBD"}));
    EXPECT_EQ(Ax_SetPassPhraseGenWepKey(ctx, nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
