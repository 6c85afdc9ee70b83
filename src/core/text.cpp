#include "core/text.hpp"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ax {

bool copy_text(char *dst, std::size_t size, std::string_view src) noexcept {
    if (bad_buffer(dst, size)) return false;
    const std::size_t len = src.size() < size - 1 ? src.size() : size - 1;
    if (len != 0) std::memcpy(dst, src.data(), len);  // an empty view may hold a null pointer
    dst[len] = '\0';
    return true;
}

int32_t to_int32(const char *text) noexcept {
    if (text == nullptr) return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace ax
