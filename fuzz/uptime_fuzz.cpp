// "/proc/uptime" through both of its readers: the core's whole seconds (get_uptime_seconds) and
// Ax_GetUpTime.
#include <cstddef>
#include <cstdint>

#include "axmor.h"
#include "core/system.hpp"
#include "sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::sandbox().write("/proc/uptime", fuzz::as_text(data, size));
    uint32_t seconds = 0;
    const int status = ax::get_uptime_seconds(&seconds);
    if (status != AX_OK && !(status == AX_ERR_READ && size == 0)) __builtin_trap();
    if (Ax_GetUpTime(&seconds) != AX_OK) __builtin_trap();
    return 0;
}
