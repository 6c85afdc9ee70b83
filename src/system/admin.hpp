// What the administration family reads from the user password file, apart from the file, so that the reading
// can be checked on any text.
#pragma once

#include <cstdint>
#include <string_view>

#include "axmor/system/admin.h"

namespace ax::system {

// The records of the file's lines, in order, into at most room records ("id:word", each line read as 255
// characters); the number filled, 0 for a room below 1.
int32_t user_password_records(std::string_view content, AxUserPasswordInfo *records, int32_t room) noexcept;

}  // namespace ax::system
