#include "system/enum_lists.hpp"

#include "core/store.hpp"
#include "core/text.hpp"

namespace ax::system {

int32_t words_to_values(std::string_view text, const EnumEntry *table, int *values, int32_t room) noexcept {
    int32_t stored = 0;
    for_each_word(text, " ", [&](std::string_view word) {
        if (stored >= room) return false;
        values[stored++] = enum_from_string(table, word);
        return true;
    });
    return stored;
}

int get_setting_values(PXCTX *ctx, const char *key, std::size_t text_size, const EnumEntry *table, int *values,
                       int32_t *count) noexcept {
    if (values == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    if (*count < 0) return AX_ERR_INVALID;
    char text[256];
    if (int status = get_setting(ctx, key, text, text_size < sizeof text ? text_size : sizeof text)) return status;
    *count = words_to_values(text, table, values, *count);
    return AX_OK;
}

}  // namespace ax::system
