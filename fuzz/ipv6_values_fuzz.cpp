// What the IPv6 services publish and the platform stores, read in process: a SLAAC lifetime, an address with
// its prefix length, and the list of supported connection types. The first byte is the caller's room for
// types (0 to 9); the rest is the text, read by the parsers alone and, stored, by the functions that use them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "axmor.h"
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

void check_functions(const std::string &text, int32_t room) {
    PXCTX *ctx = fuzz::sandbox().ctx();
    for (const char *event : {"preferred_time_slaac", "valid_time_slaac", "current_wan_ipv6address"})
        if (!PXCTX_SetEvent(ctx, event, text.c_str())) __builtin_trap();
    uint32_t valid = 0, preferred = 1;
    if (Ax_GetWanCurrentSLAACLifetime(ctx, &valid, &preferred) != AX_OK) __builtin_trap();
    if (valid != preferred || valid != ax::wan::parse_lifetime(text.substr(0, 255))) __builtin_trap();

    char address[48];
    std::memset(address, '#', sizeof address);
    if (Ax_GetWanCurrentIPV6Address(ctx, address, sizeof address - 1) != AX_OK) __builtin_trap();
    const std::size_t length = strnlen(address, sizeof address - 1);
    if (length == sizeof address - 1 || address[sizeof address - 1] != '#') __builtin_trap();
    if (std::memchr(address, '/', length) != nullptr || text.compare(0, length, address, length) != 0)
        __builtin_trap();

    fuzz::sandbox().put("wan_ipv6_supported_conn_types", text.c_str());
    int types[kRoom + 1];
    for (int &type : types) type = kGuard;
    int32_t count = room;
    if (Ax_GetWanIPV6SupportedConnTypes(ctx, types, &count) != AX_OK) __builtin_trap();
    if (count < 0 || count > room || types[room] != kGuard) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const int32_t room = data[0] % (kRoom + 1);
    const std::string_view text = fuzz::as_text(data + 1, size - 1);
    check_lifetime(text);
    check_types(text, room);
    // The store holds texts: what it keeps of this one ends at its first NUL.
    check_functions(std::string(text.substr(0, text.find('\0'))), room);
    return 0;
}
