// Text landing in caller buffers, words of lists, and a byte buffer that never throws.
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

// The leading decimal digits of text (0 without one): as a counter that wraps, its low 32 bits; or saturating
// at limit.
uint32_t decimal_low_32(std::string_view text) noexcept;
uint64_t leading_decimal(std::string_view text, uint64_t limit) noexcept;

// White space as isspace knows it in the C locale.
inline constexpr std::string_view kWhiteSpace = " \t\n\r\v\f";

// The one word splitter: calls visit(word) with each non-empty run of text between separators (runs of
// separators count as one), in order, until visit returns false. Returns false when visit stopped it.
template <typename Visit>
bool for_each_word(std::string_view text, std::string_view separators, Visit visit) noexcept {
    for (std::size_t at = text.find_first_not_of(separators); at != std::string_view::npos;
         at = text.find_first_not_of(separators, at)) {
        const std::size_t end = text.find_first_of(separators, at);
        const std::string_view word = text.substr(at, end == std::string_view::npos ? end : end - at);
        if (!visit(word)) return false;
        if (end == std::string_view::npos) break;
        at = end;
    }
    return true;
}

// True when word is one of the words of text (an empty word never is).
bool has_word(std::string_view text, std::string_view separators, std::string_view word) noexcept;

// Bytes built up piece by piece (a file's content, a decoded text). It never throws: a failed allocation
// marks it failed for good, later appends do nothing, and ok() tells the builder at the end.
class Buffer {
public:
    Buffer() noexcept = default;
    Buffer(Buffer &&other) noexcept;
    Buffer &operator=(Buffer &&other) noexcept;
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    ~Buffer();

    bool append(std::string_view bytes) noexcept;
    bool append(char byte) noexcept { return append(std::string_view(&byte, 1)); }
    bool append_format(const char *format, ...) noexcept __attribute__((format(printf, 2, 3)));
    bool reserve(std::size_t capacity) noexcept;
    // Empties it and forgets a failure.
    void clear() noexcept;

    bool ok() const noexcept { return !failed_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::string_view view() const noexcept { return {data_ != nullptr ? data_ : "", size_}; }

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool failed_ = false;
};

}  // namespace ax
