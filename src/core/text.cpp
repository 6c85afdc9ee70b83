#include "core/text.hpp"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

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

bool has_word(std::string_view text, std::string_view separators, std::string_view word) noexcept {
    return !word.empty() && !for_each_word(text, separators, [&](std::string_view each) { return each != word; });
}

Buffer::Buffer(Buffer &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), failed_(std::exchange(other.failed_, false)) {}

Buffer &Buffer::operator=(Buffer &&other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        failed_ = std::exchange(other.failed_, false);
    }
    return *this;
}

Buffer::~Buffer() { std::free(data_); }

bool Buffer::reserve(std::size_t capacity) noexcept {
    if (failed_) return false;
    if (capacity <= capacity_) return true;
    void *grown = std::realloc(data_, capacity);
    if (grown == nullptr) {
        failed_ = true;
        return false;
    }
    data_ = static_cast<char *>(grown);
    capacity_ = capacity;
    return true;
}

bool Buffer::append(std::string_view bytes) noexcept {
    if (failed_) return false;
    if (bytes.size() > SIZE_MAX - size_) {
        failed_ = true;
        return false;
    }
    const std::size_t needed = size_ + bytes.size();
    const std::size_t doubled = capacity_ <= SIZE_MAX / 2 ? capacity_ * 2 : SIZE_MAX;
    if (needed > capacity_ && !reserve(needed > doubled ? needed : doubled < 64 ? 64 : doubled)) return false;
    if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ = needed;
    return true;
}

bool Buffer::append_format(const char *format, ...) noexcept {
    char small[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        failed_ = true;
        return false;
    }
    if (static_cast<std::size_t>(length) < sizeof small) return append(std::string_view(small, length));
    if (!reserve(size_ + static_cast<std::size_t>(length) + 1)) return false;
    va_start(args, format);
    std::vsnprintf(data_ + size_, static_cast<std::size_t>(length) + 1, format, args);
    va_end(args);
    size_ += static_cast<std::size_t>(length);
    return true;
}

void Buffer::clear() noexcept {
    size_ = 0;
    failed_ = false;
}

uint32_t decimal_low_32(std::string_view text) noexcept {
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return value;
}

uint64_t leading_decimal(std::string_view text, uint64_t limit) noexcept {
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit) return limit;
    }
    return value;
}

}  // namespace ax
