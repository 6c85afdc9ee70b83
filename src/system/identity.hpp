// What the identity family reads from the uptime file and the managed-devices list, apart from the files, so
// that the reading can be checked on any text.
#pragma once

#include <cstdint>
#include <string_view>

#include "axmor/system/identity.h"

namespace ax::system {

// The whole seconds of "/proc/uptime"'s first line: the digits before its first period, as strtoul reads
// them. seconds is untouched when the line has no period.
void uptime_from_line(std::string_view line, uint32_t &seconds) noexcept;

// The records of the managed-devices list, in a calloc'ed array to release with free: a null array and 0 when
// no line has both key columns. 12 when memory runs out (devices and count untouched), else 0.
int managed_devices_from(std::string_view list, AxManagedDevice *&devices, uint32_t &count) noexcept;

}  // namespace ax::system
