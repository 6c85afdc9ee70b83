// What the advanced radio settings read from outside the library: the driver's answers about a running radio,
// the transmit power list the wireless service posts, and the stored transmit power.
#pragma once

#include <cstdint>
#include <string_view>

#include "axmor/wireless/advanced.h"

namespace ax::wireless {

// The number a cfg80211tool answer ends in ("ath1      get_bintval:100" is 100), read from the text after the
// last ':' of the first line cut to 15 characters, as atoi reads it (saturating).
int32_t driver_number(std::string_view output) noexcept;

// The leading decimal number of text (blanks skipped, optional sign) into *value; false, with *value 0, when
// the text does not start with one. The text is terminated.
bool leading_number(const char *text, int32_t *value) noexcept;

// A transmit power list ("5 8 11 14 17 20"): each word between single spaces, as atoi reads it, into the
// next slot, up to the end of the text, an empty word or the last slot; count is the number of slots filled.
void read_tx_power_list(std::string_view text, AxTxPowerList &list) noexcept;

}  // namespace ax::wireless
