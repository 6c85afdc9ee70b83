// The pre-authorized device list as the onboarding services may leave it in the store, looked up in process
// as the onboarding functions look it up: the input's first line is the count, the next ones entries 1 to 8,
// every later entry empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.hpp"
#include "sandbox.hpp"
#include "wireless/onboarding.hpp"

namespace {

constexpr int32_t kEntries = 8;
constexpr const char *kProbe = "probe-device";

// The store keeps texts: a line ends at its first NUL.
std::string as_setting(std::string_view line) { return std::string(line.substr(0, line.find('\0'))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> lines;
    const std::string_view text = fuzz::as_text(data, size);
    for (std::size_t at = 0; lines.size() <= kEntries && at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(as_setting(text.substr(at, end - at)));
        at = end + 1;
    }
    lines.resize(kEntries + 1);
    // What the count reads as: its first 31 characters as a number, an empty list below 0, at most 1000.
    const int32_t count =
        std::clamp(ax::to_int32(lines[0].substr(0, 31).c_str()), 0, ax::wireless::kMaxPreauthorizedDevices);

    // Entry n as get_setting gives it: zero-filled, cut to the buffer; fails from entry fail_at on.
    int32_t reads = 0;
    const auto reader = [&](int32_t fail_at) {
        return [&, fail_at](int32_t n, char *buf, std::size_t room) noexcept {
            if (n < 1 || n > count || n != ++reads) __builtin_trap();  // each entry once, in order
            if (n >= fail_at) return AX_ERR_READ;
            std::memset(buf, 0, room);
            ax::copy_text(buf, room, n <= kEntries ? std::string_view(lines[n]) : std::string_view());
            return AX_OK;
        };
    };
    // A device is found by its whole text only, at its first entry; an entry of more than 63 characters is
    // nobody's.
    const auto first_place = [&](const std::string &device) {
        for (int32_t n = 1; n <= std::min(count, kEntries); ++n)
            if (lines[n] == device) return n;
        return 0;
    };
    std::vector<std::string> devices(lines.begin() + 1, lines.end());
    devices.emplace_back(kProbe);
    for (std::string &device : devices) {
        device.resize(std::min(device.size(), ax::wireless::kDeviceSize - 1));
        if (device.empty()) continue;  // refused before the list is read
        const int32_t expected = first_place(device);
        for (const int32_t fail_at : {count + 1, 1, 3}) {
            reads = 0;
            int32_t place = -1;
            const int status = ax::wireless::find_device(device.c_str(), count, reader(fail_at), place);
            const bool failed = fail_at <= count && (expected == 0 || expected >= fail_at);
            if (status != (failed ? AX_ERR_READ : AX_OK)) __builtin_trap();
            if (!failed && place != expected) __builtin_trap();
        }
    }
    return 0;
}
