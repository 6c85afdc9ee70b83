// Text landing in caller buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ax {

// Copies src cut to size less one and terminates; the one way text lands in a caller buffer.
// Returns false when dst is null or size is 0 (nothing written).
bool copy_text(char *dst, std::size_t size, std::string_view src) noexcept;

// Reports a null buffer or zero size as the status every reader returns for it (AX_ERR_NULL_ARG).
inline bool bad_buffer(const char *buf, std::size_t size) noexcept { return buf == nullptr || size == 0; }

// Stored text to an integer the way atoi reads it (leading blanks, sign, the longest run of digits; "12abc"
// is 12, "" and "yes" are 0), but saturating at the 32-bit range where atoi's result would be undefined.
int32_t to_int32(const char *text) noexcept;

}  // namespace ax
