// What `fw_printenv boot_part` prints, read in process where a firmware upgrade looks for the active
// partition (Ax_FirmwareUpgradeQCA with a partition other than 1 or 2).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sandbox.hpp"
#include "system/firmware.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view output = fuzz::as_text(data, size);
    for (const int given : {0, 7, -1}) {
        const int active = ax::system::partition_from_printenv(output, given);
        if (active != 1 && active != 2 && active != given) __builtin_trap();
        // Only a listed variable names a partition.
        if (active != given && !output.starts_with("boot_part=")) __builtin_trap();
    }
    return 0;
}
