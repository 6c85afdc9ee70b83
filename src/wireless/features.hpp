// Radio features: what other files need of the family (the reading of its lists, for the fuzz target).
#pragma once

#include <cstdint>

namespace ax::wireless {

// The band steering modes of "wifi::band_steering_supported_modes" ("1,2,3"): each comma-separated word,
// read as atoi reads it ("7x" is 7, "x" is 0; runs of commas count as one), into modes[0], modes[1], ...
// for at most room words. list is terminated; returns the number of modes stored.
int32_t band_steering_modes(const char *list, int32_t *modes, int32_t room) noexcept;

}  // namespace ax::wireless
