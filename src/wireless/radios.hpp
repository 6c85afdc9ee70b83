// The radio model every wireless family builds on: radio indices and their key prefixes, the per-radio
// accessors, and the reset of all channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "axmor/wireless/radios.h"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace ax::wireless {

using ax::EnumEntry;

// The interface passes enumeration values as int; the typed core reads and writes int32_t.
static_assert(std::is_same_v<int, int32_t>);

// Radio index <-> key prefix. The order of the rows is the firmware's; clients pass the indices as numbers.
inline constexpr EnumEntry kRadioTable[] = {
    {"wl0", AX_RADIO_WL0},
    {"wl1", AX_RADIO_WL1},
    {"wl3", AX_RADIO_WL3},
    {"wl0_guest", AX_RADIO_WL0_GUEST},
    {"wl1_guest", AX_RADIO_WL1_GUEST},
    {"wl3_guest", AX_RADIO_WL3_GUEST},
    {"wl2", AX_RADIO_WL2},
    {nullptr, 0},
};

inline constexpr EnumEntry kChipTable[] = {
    {"11n", AX_WIFI_CHIP_TYPE_11N},
    {"11ac", AX_WIFI_CHIP_TYPE_11AC},
    {"11ax", AX_WIFI_CHIP_TYPE_11AX},
    {nullptr, 0},
};

inline constexpr uint32_t kGuestRadio0 = 4;  // guest access point on the first radio
inline constexpr uint32_t kGuestRadio1 = 5;  // guest access point on the second radio

inline constexpr const char *kWifiConfigChanged = "wifi_config_changed";

// Key prefix of a radio index ("wl1", "wl0_guest"), null for an index outside the table. Every accessor
// below refuses a null prefix with AX_ERR_NULL_ARG before touching the store.
const char *radio_prefix(uint32_t radio) noexcept;

// Per-radio settings "<prefix>_<name>". Reads return the status of the read and write the out value only on
// success, 6 for a null out; writes post event (or, through a table, "wifi_config_changed") on change.
// A secret's value (logged: Logged::key_only) never reaches the log.
int get_radio_text(PXCTX *ctx, uint32_t radio, const char *name, char *buf, std::size_t size) noexcept;
int set_radio_text(PXCTX *ctx, uint32_t radio, const char *name, const char *value, const char *event,
                   Logged logged = Logged::value) noexcept;
int get_radio_int(PXCTX *ctx, uint32_t radio, const char *name, int32_t *out) noexcept;
int set_radio_int(PXCTX *ctx, uint32_t radio, const char *name, int32_t value, const char *event) noexcept;
// A stored word the table lacks reads as -1; a value the table lacks is refused with 11, nothing written.
int get_radio_enum(PXCTX *ctx, uint32_t radio, const char *name, const EnumEntry *table, int32_t *out) noexcept;
int set_radio_enum(PXCTX *ctx, uint32_t radio, const char *name, const EnumEntry *table, int32_t value) noexcept;

// Two-state text: exactly 1 stores "enabled", anything else "disabled". The reader stores false first, then
// true when the text is "enabled" in any case.
int set_radio_switch(PXCTX *ctx, uint32_t radio, const char *name, int value, const char *event) noexcept;
int get_radio_switch(PXCTX *ctx, uint32_t radio, const char *name, bool *out) noexcept;

// The list settings of the radios ("wl0 wl1 wl2", "11b,11g,11bgn"): calls visit(word, slot) for the words
// of text between separators (runs of them count as one) with slot 0, 1, ... for at most room words. visit
// returns false to stop at a word; the result is the number of slots used before it.
template <typename Visit>
int32_t fill_slots(std::string_view text, std::string_view separators, int32_t room, Visit visit) noexcept {
    int32_t used = 0;
    for_each_word(text, separators, [&](std::string_view word) {
        if (used >= room || !visit(word, used)) return false;
        ++used;
        return true;
    });
    return used;
}

// A setting read whole, however long it is: the buffer grows until the text no longer fills it, so that a
// test on it never misses what a fixed buffer would have cut off.
class WholeSetting {
public:
    WholeSetting() noexcept = default;
    WholeSetting(const WholeSetting &) = delete;
    WholeSetting &operator=(const WholeSetting &) = delete;

    // 0; the status of the read (the text is then empty); 12 when memory runs out.
    int load(PXCTX *ctx, const char *key) noexcept;
    const char *text() const noexcept { return large_ ? large_.get() : small_; }

private:
    char small_[64] = {};
    std::unique_ptr<char[]> large_;
};

// Whether the operations that act on fixed radios also act on "wl2": the whole "configurable_wl_ifs" holds
// "wl2" anywhere (a substring, not a word: "wl2x" counts). 0 with *present; otherwise the status of the
// read, *present false.
int wl2_present(PXCTX *ctx, bool *present) noexcept;
// The same for callers that treat an unreadable list as one without "wl2".
bool wl2_present(PXCTX *ctx) noexcept;

// Returns radios "wl0", "wl1" and "wl2" (never "wl3") to automatic channel width and channel, without an
// event. 0, or the status of the first write that fails; the radios before it stay reset.
int reset_radio_channels(PXCTX *ctx) noexcept;

}  // namespace ax::wireless
