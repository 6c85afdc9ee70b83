// The mesh device list, "/tmp/cache_show_devices", that show_devices writes: every row parsed into its eleven
// fields, and the front-end identifier looked up in it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lan/hosts.hpp"
#include "sandbox.hpp"
#include "wireless/tr069.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    ax::lan::for_each_line(text, ax::lan::kDeviceLineMax, [](std::string_view line) {
        const ax::lan::DeviceRow row = ax::lan::parse_device_row(line);
        bool ended = false;
        for (std::string_view field : row.field) {
            if (field.size() > ax::lan::kDeviceFieldMax || field.find(';') != std::string_view::npos) __builtin_trap();
            if (ended && !field.empty()) __builtin_trap();  // an empty field ends the row
            ended = ended || field.empty();
        }
        return true;
    });
    const std::string_view id = ax::wireless::frontend_device_id(text, "master");
    if (id.find_first_of("; \t") != std::string_view::npos) __builtin_trap();
    if (!ax::wireless::frontend_device_id(text, "").empty()) __builtin_trap();
    return 0;
}
