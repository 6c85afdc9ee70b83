#include "core/typed.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/store.hpp"
#include "core/text.hpp"

namespace ax {
namespace {

constexpr std::size_t kNumberSize = 32;  // decides where a long stored number is cut before conversion
constexpr std::size_t kWordSize = 2048;

// A stored word longer than every word of its table matches none of them, so it needs reading only as far
// as tells that apart: one byte beyond the longest word. Equal to reading the whole word into 2048 bytes,
// without clearing and copying them on every read. Most words fit the short read; only a text that fills it
// is read again with the room the table needs.
constexpr std::size_t kShortWordSize = 64;

std::size_t word_room(const EnumEntry *table) noexcept {
    std::size_t longest = 0;
    for (const EnumEntry *row = table; row != nullptr && row->text != nullptr; ++row)
        longest = std::max(longest, std::strlen(row->text));
    return std::min(longest + 2, kWordSize);
}

template <typename Read>
int read_word(const EnumEntry *table, char (&text)[kWordSize], Read read) noexcept {
    int status = read(text, kShortWordSize);
    if (status == AX_OK && std::strlen(text) == kShortWordSize - 1 && word_room(table) > kShortWordSize)
        status = read(text, word_room(table));
    return status;
}

void format_int(char (&text)[kNumberSize], int32_t value) noexcept {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
}

}  // namespace

const EnumEntry kDayTable[] = {
    {"sunday", AX_DAY_SUNDAY},
    {"monday", AX_DAY_MONDAY},
    {"tuesday", AX_DAY_TUESDAY},
    {"wednesday", AX_DAY_WEDNESDAY},
    {"thursday", AX_DAY_THURSDAY},
    {"friday", AX_DAY_FRIDAY},
    {"saturday", AX_DAY_SATURDAY},
    {nullptr, 0},
};

int32_t enum_from_string(const EnumEntry *table, const char *text) noexcept {
    if (table == nullptr || text == nullptr) return -1;
    for (const EnumEntry *row = table; row->text != nullptr; ++row)
        if (std::strcmp(text, row->text) == 0) return row->value;
    return -1;
}

int32_t enum_from_string(const EnumEntry *table, std::string_view text) noexcept {
    if (table == nullptr) return -1;
    for (const EnumEntry *row = table; row->text != nullptr; ++row)
        if (text == row->text) return row->value;
    return -1;
}

const char *enum_to_string(const EnumEntry *table, int32_t value) noexcept {
    if (table == nullptr) return nullptr;
    for (const EnumEntry *row = table; row->text != nullptr; ++row)
        if (row->value == value) return row->text;
    return nullptr;
}

int32_t words_to_values(std::string_view text, std::string_view separators, const EnumEntry *table, int *values,
                        int32_t room) noexcept {
    int32_t stored = 0;
    for_each_word(text, separators, [&](std::string_view word) {
        if (stored >= room) return false;
        values[stored++] = enum_from_string(table, word);
        return true;
    });
    return stored;
}

int get_setting_int(PXCTX *ctx, const char *key, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char text[kNumberSize];
    if (int status = get_setting(ctx, key, text, sizeof text)) return status;
    *out = to_int32(text);
    return AX_OK;
}

int get_setting_positive(PXCTX *ctx, const char *key, bool *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    int32_t value = 0;
    if (int status = get_setting_int(ctx, key, &value)) return status;
    *out = value > 0;
    return AX_OK;
}

int get_setting_int_unsigned(PXCTX *ctx, const char *key, uint32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    int32_t value = 0;
    if (int status = get_setting_int(ctx, key, &value)) return status;
    *out = static_cast<uint32_t>(value);
    return AX_OK;
}

int get_setting_bool(PXCTX *ctx, const char *key, bool *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    int32_t value = 0;
    if (int status = get_setting_int(ctx, key, &value)) return status;
    *out = value != 0;
    return AX_OK;
}

int get_setting_float(PXCTX *ctx, const char *key, double *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char text[kNumberSize];
    if (int status = get_setting(ctx, key, text, sizeof text)) return status;
    *out = std::strtod(text, nullptr);
    return AX_OK;
}

int get_setting_int_with_prefix(PXCTX *ctx, const char *prefix, const char *name, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char text[kNumberSize];
    if (int status = get_setting_with_prefix(ctx, prefix, name, text, sizeof text)) return status;
    *out = to_int32(text);
    return AX_OK;
}

int get_setting_enum_with_prefix(PXCTX *ctx, const char *prefix, const char *name, const EnumEntry *table,
                                 int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char text[kWordSize];
    const int status = read_word(table, text, [&](char *buf, std::size_t size) {
        return get_setting_with_prefix(ctx, prefix, name, buf, size);
    });
    if (status != AX_OK) return status;
    *out = enum_from_string(table, text);
    return AX_OK;
}

int get_setting_enum(PXCTX *ctx, const char *key, const EnumEntry *table, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char text[kWordSize];
    const int status = read_word(table, text, [&](char *buf, std::size_t size) { return get_setting(ctx, key, buf, size); });
    if (status != AX_OK) return status;
    *out = enum_from_string(table, text);
    return AX_OK;
}

int set_setting_int(PXCTX *ctx, const char *key, int32_t value, const char *event) noexcept {
    char text[kNumberSize];
    format_int(text, value);
    return set_setting(ctx, key, text, event);
}

int set_setting_int_with_prefix(PXCTX *ctx, const char *prefix, const char *name, int32_t value,
                                const char *event) noexcept {
    char text[kNumberSize];
    format_int(text, value);
    return set_setting_with_prefix(ctx, prefix, name, text, event);
}

int set_setting_bool(PXCTX *ctx, const char *key, bool value, const char *event) noexcept {
    return set_setting(ctx, key, value ? "1" : "0", event);
}

int set_setting_int_unsigned(PXCTX *ctx, const char *key, uint32_t value, const char *event) noexcept {
    if (value > INT32_MAX) return AX_ERR_INVALID;
    return set_setting_int(ctx, key, static_cast<int32_t>(value), event);
}

int set_setting_enum(PXCTX *ctx, const char *key, const EnumEntry *table, int32_t value, const char *event) noexcept {
    const char *word = enum_to_string(table, value);
    if (word == nullptr) return AX_ERR_INVALID;
    return set_setting(ctx, key, word, event);
}

int set_setting_enum_with_prefix(PXCTX *ctx, const char *prefix, const char *name, const EnumEntry *table,
                                 int32_t value, const char *event) noexcept {
    if (prefix == nullptr) return AX_ERR_NULL_ARG;
    const char *word = enum_to_string(table, value);
    if (word == nullptr) return AX_ERR_INVALID;
    return set_setting_with_prefix(ctx, prefix, name, word, event);
}

}  // namespace ax
