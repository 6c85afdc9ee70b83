// What the bridging family reads of the running system: ifconfig's listing and small sysfs attributes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ax::wan {

// Whether ifconfig's listing names an interface of exactly this name: a line that starts with the name and
// a blank (the "br0       Link encap:Ethernet" form) or a colon (the "br0: flags=4163<UP,...>" form). An
// alias such as "br0:1" is another interface; the name anywhere else in a line does not count.
bool ifconfig_lists(std::string_view listing, std::string_view name) noexcept;

// The longest line a sysfs value is read from.
constexpr std::size_t kAttributeLineMax = 255;

// The number a sysfs attribute holds: its first line, at most max characters of it, as atoi reads it; 0 for
// an empty text.
int32_t attribute_value(std::string_view content, std::size_t max = kAttributeLineMax) noexcept;

}  // namespace ax::wan
