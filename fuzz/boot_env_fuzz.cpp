// What `fw_printenv boot_part` prints, read where a firmware upgrade looks for the active partition
// (Ax_FirmwareUpgradeQCA with partition 0). No image is given, so nothing is flashed: the call ends once the
// partition is known. One tool process per input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "axmor.h"
#include "sandbox.hpp"

namespace {
constexpr const char *kOutput = "/fw_printenv.out";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::sandbox().tool("fw_printenv", "exec /bin/cat '" + fuzz::sandbox().path(kOutput) + "'");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::sandbox().write(kOutput, fuzz::as_text(data, size));
    if (Ax_FirmwareUpgradeQCA(0, nullptr) != AX_ERR_SYSTEM) __builtin_trap();
    return 0;
}
