// The pre-authorized device list as the onboarding services may leave it in the store: the input's first
// line is the count, the next ones entries 1 to 8. Read whole, looked up device by device, and added to.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "axmor.h"
#include "core/text.hpp"
#include "sandbox.hpp"

namespace {

constexpr int32_t kEntries = 8;
constexpr int32_t kMaxDevices = 1000;
constexpr const char *kProbe = "probe-device";

std::string entry_key(int32_t n) { return "smart_connect::preauth_device_" + std::to_string(n); }

// The store keeps texts: a line ends at its first NUL.
std::string as_setting(std::string_view line) { return std::string(line.substr(0, line.find('\0'))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Sandbox &box = fuzz::sandbox();
    PXCTX *ctx = box.ctx();
    std::vector<std::string> lines;
    std::string_view text = fuzz::as_text(data, size);
    for (std::size_t at = 0; lines.size() <= kEntries && at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(as_setting(text.substr(at, end - at)));
        at = end + 1;
    }
    lines.resize(kEntries + 1);
    box.put("smart_connect::preauth_device_count", lines[0].c_str());
    for (int32_t n = 1; n <= kEntries; ++n) box.put(entry_key(n).c_str(), lines[n].c_str());
    // What the count reads as: its first 31 characters as a number, an empty list below 0, at most 1000.
    const int32_t count = std::clamp(ax::to_int32(lines[0].substr(0, 31).c_str()), 0, kMaxDevices);

    AxPreauthorizedDevice devices[kEntries];
    int32_t read = kEntries;
    if (Ax_GetPreauthorizedDevices(ctx, devices, &read) != AX_OK) __builtin_trap();
    if (read != std::min(count, kEntries)) __builtin_trap();
    for (int32_t i = 0; i < read; ++i)
        if (!fuzz::fits(devices[i].device) || lines[i + 1].substr(0, 63) != devices[i].device) __builtin_trap();

    // A device is found by its whole text only; an entry of more than 63 characters is nobody's.
    const auto in_list = [&](const std::string &device) {
        return std::find(lines.begin() + 1, lines.begin() + 1 + read, device) != lines.begin() + 1 + read;
    };
    char info[16];
    for (int32_t i = 0; i < read; ++i) {
        const std::string device = lines[i + 1].substr(0, 63);
        const int expected = device.empty() ? AX_ERR_INVALID : in_list(device) ? AX_OK : AX_ERR_RANGE;
        if (Ax_GetOnboardPreauthDeviceErrorInfo(ctx, device.c_str(), info, sizeof info) != expected) __builtin_trap();
    }

    const bool listed = in_list(kProbe);
    const int added = Ax_AddPreauthorizedDevice(ctx, kProbe);
    if (added != (count == kMaxDevices && !listed ? AX_ERR_RANGE : AX_OK)) __builtin_trap();
    if (Ax_GetOnboardPreauthDeviceErrorInfo(ctx, kProbe, info, sizeof info) != (added == AX_OK ? AX_OK : AX_ERR_RANGE))
        __builtin_trap();
    // The next input starts from its own entries only.
    if (added == AX_OK && !listed) PXCTX_Unset(ctx, nullptr, entry_key(count + 1).c_str(), nullptr);
    return 0;
}
