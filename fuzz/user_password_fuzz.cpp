// The user password file, at the path the setting "user_auth_file" names, read in process as
// Ax_GetUserPasswordInfo reads it.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "sandbox.hpp"
#include "system/admin.hpp"

namespace {

constexpr int32_t kRoom = 32;  // more records than a seed holds, fewer than the fuzzer soon writes

bool has_white_space(const char *text) {
    return std::any_of(text, text + std::strlen(text), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view content = fuzz::as_text(data, size);
    // One record a line, as many as there is room for.
    const std::ptrdiff_t lines =
        content.empty() ? 0 : std::count(content.begin(), content.end(), '\n') + (content.ends_with('\n') ? 0 : 1);
    for (const int32_t room : {-1, 0, 1, kRoom}) {
        std::vector<AxUserPasswordInfo> records(kRoom);
        const int32_t count = ax::system::user_password_records(content, records.data(), room);
        if (count != std::min<std::ptrdiff_t>(lines, std::max(room, 0))) __builtin_trap();
        for (int32_t i = 0; i < count; ++i)
            if (!fuzz::fits(records[i].info) || has_white_space(records[i].info)) __builtin_trap();
    }
    return 0;
}
