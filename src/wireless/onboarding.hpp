// The list of pre-authorized devices, numbered settings that another service may write too: its lookup, apart
// from the store, so that it can be checked on any entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "axmor/core.h"
#include "axmor/wireless/onboarding.h"

namespace ax::wireless {

// A count beyond this is not looped over.
inline constexpr int32_t kMaxPreauthorizedDevices = 1000;
inline constexpr std::size_t kDeviceSize = sizeof(AxPreauthorizedDevice::device);

// The place (1 or more) of device among the first count entries, 0 when it is not there. read_entry(n, buf,
// size) reads entry n as get_setting reads a setting; its failure is returned, since a device that cannot be
// looked at may be the one asked for.
template <typename ReadEntry>
int find_device(const char *device, int32_t count, ReadEntry read_entry, int32_t &place) noexcept {
    place = 0;
    for (int32_t n = 1; n <= count && place == 0; ++n) {
        // One byte more than a device holds, so that a longer entry never equals a device cut from it.
        char stored[kDeviceSize + 1];
        if (int status = read_entry(n, stored, sizeof stored)) return status;
        if (std::strcmp(stored, device) == 0) place = n;
    }
    return AX_OK;
}

}  // namespace ax::wireless
