// What "linkstate -l" prints: the switch ports that have a link.
#pragma once

#include <cstdint>
#include <string_view>

namespace ax::lan {

// True when a line of the output names port as "port<port>", not as the start of a longer number ("port10"
// does not list port 1).
bool port_listed(std::string_view linkstate_output, int32_t port) noexcept;

}  // namespace ax::lan
