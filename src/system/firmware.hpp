// What the firmware family reads from the boot environment tool, apart from running it.
#pragma once

#include <string_view>

namespace ax::system {

// The active partition that `fw_printenv boot_part` output names: when it lists "boot_part=", 1 when its
// value holds a "1", else 2 when it holds a "2"; given otherwise.
int partition_from_printenv(std::string_view output, int given) noexcept;

}  // namespace ax::system
