// The stored form of a DHCP static host, which the DHCP server's own tools read and write as well.
#pragma once

#include <string_view>

namespace ax::lan {

// "mac,address,name[,enabled]" split at every comma, empty fields kept; a missing field is empty, fields after
// the fourth are ignored. The address is a whole address or only the host number.
struct StaticHost {
    std::string_view mac;
    std::string_view address;
    std::string_view name;
    bool enabled = true;  // a fourth field reading as the number 1; true without a fourth field
};

// value: the stored text, terminated; the fields point into it.
StaticHost parse_static_host(const char *value) noexcept;

}  // namespace ax::lan
