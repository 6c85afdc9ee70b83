// A DHCP static host as the store holds it ("mac,address,name[,enabled]"), which the DHCP server's own tools
// write as well, read the way the static-host getters read it: at most 255 characters of text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lan/dhcp.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char value[256] = {};
    std::memcpy(value, data, std::min(size, sizeof value - 1));
    const std::string_view text(value);
    const ax::lan::StaticHost host = ax::lan::parse_static_host(value);

    for (std::string_view field : {host.mac, host.address, host.name}) {
        if (field.find(',') != std::string_view::npos) __builtin_trap();
        if (!field.empty() && (field.data() < value || field.data() + field.size() > value + text.size()))
            __builtin_trap();
    }
    // The fields are the text's first three, in order.
    const auto commas = std::count(text.begin(), text.end(), ',');
    std::string joined(host.mac);
    if (commas >= 1) joined += "," + std::string(host.address);
    if (commas >= 2) joined += "," + std::string(host.name);
    if (text.substr(0, joined.size()) != joined) __builtin_trap();
    if (commas < 3 && !host.enabled) __builtin_trap();
    return 0;
}
