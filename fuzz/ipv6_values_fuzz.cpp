// What the IPv6 services publish and the platform stores, read in process: a SLAAC lifetime, an address with
// its prefix length, and the list of supported connection types. The first byte is the caller's room for
// types (0 to 9); the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.hpp"
#include "core/typed.hpp"
#include "sandbox.hpp"
#include "wan/ipv6.hpp"

namespace {

constexpr int kRoom = 9;
constexpr int kGuard = 99;

void check_lifetime(std::string_view text) {
    const uint32_t seconds = ax::wan::parse_lifetime(text);
    // Every value it gives reads back as itself.
    if (ax::wan::parse_lifetime(std::to_string(seconds)) != seconds) __builtin_trap();
}

void check_types(std::string_view list, int32_t room) {
    const ax::EnumEntry table[] = {{"Static", AX_WAN_IPV6_TYPE_STATIC}, {"6rd", AX_WAN_IPV6_TYPE_6RD}, {nullptr, 0}};
    int types[kRoom + 1];
    for (int &type : types) type = kGuard;
    const int32_t count = ax::words_to_values(list, ax::kWhiteSpace, table, types, room);
    if (count < 0 || count > room || types[room] != kGuard) __builtin_trap();
    for (int32_t i = 0; i < count; ++i)
        if (types[i] != -1 && types[i] != AX_WAN_IPV6_TYPE_STATIC && types[i] != AX_WAN_IPV6_TYPE_6RD)
            __builtin_trap();
    const bool has_word = list.find_first_not_of(ax::kWhiteSpace) != std::string_view::npos;
    if (room > 0 && has_word != (count > 0)) __builtin_trap();
}

// An address as its event gives it, in a buffer of exactly size bytes: terminated, or filled to its end.
void check_address(std::string_view text, std::size_t size) {
    std::vector<char> address(size, '#');
    std::memcpy(address.data(), text.data(), std::min(text.size(), size));
    if (text.size() < size) address[text.size()] = '\0';
    ax::wan::drop_prefix_length(address.data(), size);
    const std::size_t length = strnlen(address.data(), size);
    if (length == size || std::memchr(address.data(), '/', length) != nullptr) __builtin_trap();
    if (text.compare(0, length, address.data(), length) != 0) __builtin_trap();
    // Only a '/' or the buffer's end cuts it.
    if (length < text.size() && length + 1 < size && text[length] != '/' && text[length] != '\0') __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const int32_t room = data[0] % (kRoom + 1);
    const std::string_view text = fuzz::as_text(data + 1, size - 1);
    check_lifetime(text);
    check_types(text, room);
    for (const std::size_t bytes : {std::size_t{1}, static_cast<std::size_t>(room) + 1, std::size_t{47}})
        check_address(text, bytes);
    return 0;
}
