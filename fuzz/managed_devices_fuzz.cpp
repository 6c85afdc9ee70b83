// The managed-devices list another service leaves in "/tmp/ManageDevs.list", read in process as
// Ax_GetManageDevs reads it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sandbox.hpp"
#include "system/identity.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view list = fuzz::as_text(data, size);
    AxManagedDevice *devices = nullptr;
    uint32_t count = 0;
    // A list is always read; only memory running out could fail.
    if (ax::system::managed_devices_from(list, devices, count) != AX_OK) __builtin_trap();
    if ((devices == nullptr) != (count == 0)) __builtin_trap();
    // At most one record a line, and a record only with columns 2 and 3.
    if (count > static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n')) + 1) __builtin_trap();
    for (uint32_t i = 0; i < count; ++i) {
        const AxManagedDevice &device = devices[i];
        if (!fuzz::fits(device.column1) || !fuzz::fits(device.column2) || !fuzz::fits(device.column3) ||
            !fuzz::fits(device.column4) || !fuzz::fits(device.column5) || !fuzz::fits(device.column6))
            __builtin_trap();
        if (device.column2[0] == '\0' || device.column3[0] == '\0') __builtin_trap();
    }
    std::free(devices);
    return 0;
}
