// What the DDNS family reads from the client's result, apart from reading the event, so that the reading can
// be checked on any text.
#pragma once

namespace ax::system {

// The number of the DDNS client's result text: exact words, AX_DDNS_RETURN_STATUS_UNKNOWN for any other.
int ddns_return_status(const char *text) noexcept;

}  // namespace ax::system
