// The user password file, at the path the setting "user_auth_file" names, read by Ax_GetUserPasswordInfo.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "axmor.h"
#include "sandbox.hpp"

namespace {

constexpr const char *kUserFile = "/tmp/users";
constexpr int32_t kRoom = 32;  // more records than a seed holds, fewer than the fuzzer soon writes

bool has_white_space(const char *text) {
    return std::any_of(text, text + std::strlen(text), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::sandbox().put("user_auth_file", kUserFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::sandbox().write(kUserFile, fuzz::as_text(data, size));
    std::vector<AxUserPasswordInfo> records(kRoom);
    int32_t count = kRoom;
    if (Ax_GetUserPasswordInfo(fuzz::sandbox().ctx(), records.data(), &count) != AX_OK) __builtin_trap();
    if (count < 0 || count > kRoom) __builtin_trap();
    for (int32_t i = 0; i < count; ++i)
        if (!fuzz::fits(records[i].info) || has_white_space(records[i].info)) __builtin_trap();
    return 0;
}
