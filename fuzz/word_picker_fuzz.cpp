// A published list of DNS servers, picked apart as the WAN status functions pick one address of it. The first
// byte chooses the index (-1 to 4) and the caller's buffer size (0 to 39); the rest is the list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "axmor/core.h"
#include "core/text.hpp"
#include "wan/status.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const int index = data[0] % 6 - 1;
    const std::size_t room = data[0] / 6 % 40;
    const std::string_view list(reinterpret_cast<const char *>(data + 1), size - 1);
    std::vector<char> buf(room + 1, '#');  // one guard byte beyond the caller's room
    const int status = ax::wan::pick_word(list, index, room == 0 ? nullptr : buf.data(), room);
    if (buf[room] != '#') __builtin_trap();
    const bool has_word = list.find_first_not_of(ax::kWhiteSpace) != std::string_view::npos;
    if (index < 1 || index > 3 || room == 0) {
        if (status != (index < 1 || index > 3 ? AX_ERR_RANGE : AX_ERR_NULL_ARG)) __builtin_trap();
        return 0;
    }
    if (!has_word) {
        if (status != AX_ERR_READ || buf[0] != '#') __builtin_trap();
        return 0;
    }
    if (status != AX_OK) __builtin_trap();
    // What it gives is terminated within the room, one piece of the list, and holds no separator.
    const std::size_t length = strnlen(buf.data(), room);
    if (length == room) __builtin_trap();
    const std::string_view picked(buf.data(), length);
    if (picked.find_first_of(ax::kWhiteSpace) != std::string_view::npos) __builtin_trap();
    if (length != 0 && list.find(picked) == std::string_view::npos) __builtin_trap();
    return 0;
}
