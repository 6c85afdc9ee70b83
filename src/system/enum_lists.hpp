// Blank-separated lists of vocabulary words that the system families keep in one setting (the diagnostics
// data types, the DDNS providers), so that the reading can be checked on any text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "axmor/core.h"
#include "core/typed.hpp"

namespace ax::system {

// Reads a list setting into text_size bytes (at most 256) and maps its blank-separated words through table as
// ax::words_to_values does; *count
// is the room in and the number stored out. 6 null values or count; 11 negative room; otherwise the read's
// status, *count untouched when it failed.
int get_setting_values(PXCTX *ctx, const char *key, std::size_t text_size, const EnumEntry *table, int *values,
                       int32_t *count) noexcept;

}  // namespace ax::system
