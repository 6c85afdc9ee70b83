// The DHCP server's lease file, "/tmp/dnsmasq.leases", read line by line the way the host list and the
// station lookup read it: five words, each field cut to its record's width.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lan/hosts.hpp"
#include "sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    std::string_view first_mac;
    ax::lan::for_each_line(text, ax::lan::kLeaseLineMax, [&](std::string_view line) {
        if (line.size() > ax::lan::kLeaseLineMax) __builtin_trap();
        const ax::lan::LeaseFields lease = ax::lan::parse_lease_line(line);
        for (std::string_view field : {lease.expiry, lease.mac, lease.address, lease.name, lease.client_id}) {
            if (field.find_first_of(" \t\r\n") != std::string_view::npos) __builtin_trap();
            if (!field.empty() && (field.data() < line.data() || field.data() + field.size() > line.data() + line.size()))
                __builtin_trap();
        }
        if (lease.empty() && !lease.mac.empty()) __builtin_trap();
        if (ax::lan::lease_time_remaining(lease.expiry, 1700000000) < 0) __builtin_trap();
        if (first_mac.empty()) first_mac = lease.mac;
        return true;
    });
    // The first lease of an address is found again, in any case.
    const std::string_view address = ax::lan::leased_address(text, first_mac);
    if (address.size() > text.size()) __builtin_trap();
    return 0;
}
