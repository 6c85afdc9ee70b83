/*
 * Reads a setting that holds several words and turns them into numbers through the caller's table.
 */
#include "system/enum_lists.hpp"

#include "core/store.hpp"

namespace ax::system {

int get_setting_values(PXCTX *ctx, const char *key, std::size_t text_size, const EnumEntry *table, int *values,
                       int32_t *count) noexcept {
    if (values == nullptr || count == nullptr) return AX_ERR_NULL_ARG;
    if (*count < 0) return AX_ERR_INVALID;
    char text[256];
    // A larger text_size is cut to the local buffer's 256 bytes.
    if (int status = get_setting(ctx, key, text, text_size < sizeof text ? text_size : sizeof text)) return status;
    *count = words_to_values(text, " ", table, values, *count);
    return AX_OK;
}

}  // namespace ax::system
