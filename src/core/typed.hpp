// Typed access and vocabulary tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "axmor/core.h"

namespace ax {

// One row of a vocabulary table; a table is a constexpr array closed by {nullptr, 0}.
struct EnumEntry {
    const char *text;
    int32_t value;
};

// Lookups scan from the first row and stop at the first match; texts compare exactly, case-sensitively.
// Value of the first row whose text equals text; -1 when none does, or text or table is null.
int32_t enum_from_string(const EnumEntry *table, const char *text) noexcept;
int32_t enum_from_string(const EnumEntry *table, std::string_view text) noexcept;
// Text of the first row with this value (the earlier text when rows share it); null when none has it.
const char *enum_to_string(const EnumEntry *table, int32_t value) noexcept;

// A stored list of vocabulary words: the values of the words of text between separators (runs of them count
// as one), mapped through table (-1 for a word not in it), into the first room slots of values (none for a
// room below 1); the number stored.
int32_t words_to_values(std::string_view text, std::string_view separators, const EnumEntry *table, int *values,
                        int32_t room) noexcept;

// "sunday" = 0 ... "saturday" = 6, shared by the Wi-Fi scheduler and parental controls.
extern const EnumEntry kDayTable[];

// Typed reads: the out value is written only on success; status of the underlying read, 6 for a null out.
// Numbers are read into 32 bytes (a longer value is cut to 31 characters first) and converted as atoi or
// atof do ("12abc" is 12, "true" is 0; to_int32 saturates out-of-range values); words into 2048 bytes.
int get_setting_int(PXCTX *ctx, const char *key, int32_t *out) noexcept;
int get_setting_bool(PXCTX *ctx, const char *key, bool *out) noexcept;
int get_setting_float(PXCTX *ctx, const char *key, double *out) noexcept;
// Switches that are on only above 0 ("-1" is off).
int get_setting_positive(PXCTX *ctx, const char *key, bool *out) noexcept;
// Unsigned numbers kept as signed integers: the integer handed out as its 32-bit pattern ("-1" is 4294967295).
int get_setting_int_unsigned(PXCTX *ctx, const char *key, uint32_t *out) noexcept;
int get_setting_int_with_prefix(PXCTX *ctx, const char *prefix, const char *name, int32_t *out) noexcept;
int get_setting_enum_with_prefix(PXCTX *ctx, const char *prefix, const char *name, const EnumEntry *table,
                                 int32_t *out) noexcept;
// The family pattern for enumerations: the stored word (2048-byte buffer) mapped through table, -1 for a
// word not in it.
int get_setting_enum(PXCTX *ctx, const char *key, const EnumEntry *table, int32_t *out) noexcept;

// Typed writes: "%d", "1"/"0", or the table's word; status of set_setting (or set_setting_with_prefix).
int set_setting_int(PXCTX *ctx, const char *key, int32_t value, const char *event) noexcept;
int set_setting_int_with_prefix(PXCTX *ctx, const char *prefix, const char *name, int32_t value,
                                const char *event) noexcept;
int set_setting_bool(PXCTX *ctx, const char *key, bool value, const char *event) noexcept;
// An unsigned value stored as "%d": one above INT32_MAX, which would be stored negative and read back as
// another, writes nothing and returns 11.
int set_setting_int_unsigned(PXCTX *ctx, const char *key, uint32_t value, const char *event) noexcept;
// A value outside the table (or a null table) writes nothing and returns 11.
int set_setting_enum(PXCTX *ctx, const char *key, const EnumEntry *table, int32_t value, const char *event) noexcept;
// 6 null prefix; 11 for a value outside the table (nothing written).
int set_setting_enum_with_prefix(PXCTX *ctx, const char *prefix, const char *name, const EnumEntry *table,
                                 int32_t value, const char *event) noexcept;

}  // namespace ax
