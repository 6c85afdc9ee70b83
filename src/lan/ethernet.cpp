// lan/ethernet.cpp: the four LAN Ethernet interfaces; their fixed answers, and link and duplex from the switch.
#include "lan/ethernet.hpp"

#include <cstdio>
#include <cstring>

#include "axmor/lan/ethernet.h"
#include "core/command.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "wan/ports.hpp"

namespace ax::lan {

// Answers questions about the LAN's Ethernet interfaces, with constants for what is not tracked
// and tool output or stored values for the rest. The constant getters share fixed_answer, which
// tests the pointer and then the interface number before writing. Link state comes from a run of
// linkstate, whose output port_listed searches for the port's label; a hit counts when no further
// digit follows, so in "port10 port1" the search for port 1 passes over the first hit and accepts
// the second. Interfaces count from 0, and the link and duplex getters take a switch port number
// instead.
bool port_listed(std::string_view linkstate_output, int32_t port) noexcept {
    char label[24];
    // "port", at most 11 characters of number and the terminator fit in 24 bytes, so the returned
    // size is the length really written.
    const int size = std::snprintf(label, sizeof label, "port%d", static_cast<int>(port));
    const std::string_view name(label, static_cast<std::size_t>(size));
    for (std::size_t at = linkstate_output.find(name); at != std::string_view::npos;
         at = linkstate_output.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if (end == linkstate_output.size() || linkstate_output[end] < '0' || linkstate_output[end] > '9') return true;
    }
    return false;
}

namespace {

// The agents compare names over this many characters.
constexpr std::size_t kNameCompared = 16;

bool is_interface(int interface) noexcept { return interface >= 0 && interface < AX_LAN_ETH_INTERFACE_COUNT; }

// "br0:<interface + 1>".
struct InterfaceName {
    // "br0:" with a number of up to 11 characters and the terminator fills exactly 16 bytes.
    char text[16];
};
InterfaceName interface_name(int interface) noexcept {
    InterfaceName name;
    std::snprintf(name.text, sizeof name.text, "br0:%d", interface + 1);
    return name;
}

// The answer every interface gives for an attribute the router does not track.
template <typename T>
int fixed_answer(int interface, T *out, T value) noexcept {
    // A null pointer is reported ahead of a bad interface number, in the same order as in the name
    // getter.
    if (out == nullptr) return AX_ERR_NULL_ARG;
    if (!is_interface(interface)) return AX_ERR_RANGE;
    *out = value;
    return AX_OK;
}

}  // namespace
}  // namespace ax::lan

using ax::lan::fixed_answer;

int Ax_GetLANEthernetInterfaceCount(PXCTX *, uint32_t *count) noexcept {
    if (count == nullptr) return AX_ERR_NULL_ARG;
    *count = AX_LAN_ETH_INTERFACE_COUNT;
    return AX_OK;
}

int Ax_GetLANEthernetInterfaceEnabled(PXCTX *, int interface, bool *enabled) noexcept {
    return fixed_answer(interface, enabled, true);
}

int Ax_GetLANEthernetMACAddressControlEnabled(PXCTX *, int interface, bool *enabled) noexcept {
    return fixed_answer(interface, enabled, false);
}

int Ax_GetLANEthernetInterfacePortSpeed(PXCTX *, int interface, uint32_t *speed) noexcept {
    return fixed_answer<uint32_t>(interface, speed, AX_LAN_ETH_BIT_RATE);
}

int Ax_GetLANEthernetInterfacePacketsReceived(PXCTX *, int interface, uint32_t *packets) noexcept {
    // The type is spelled out because the literal 0 is an int: deducing T from both the pointer
    // and the value would conflict and not compile.
    return fixed_answer<uint32_t>(interface, packets, 0);
}

int Ax_GetLANEthernetInterfacePacketsSent(PXCTX *, int interface, uint32_t *packets) noexcept {
    return fixed_answer<uint32_t>(interface, packets, 0);
}

int Ax_GetLANEthernetInterfaceBytesReceived(PXCTX *, int interface, uint32_t *bytes) noexcept {
    return fixed_answer<uint32_t>(interface, bytes, 0);
}

int Ax_GetLANEthernetInterfaceBytesSent(PXCTX *, int interface, uint32_t *bytes) noexcept {
    return fixed_answer<uint32_t>(interface, bytes, 0);
}

int Ax_GetLANEthernetInterfaceName(PXCTX *, int interface, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    if (!ax::lan::is_interface(interface)) return AX_ERR_RANGE;
    // The name is a temporary that lasts until copy_text returns, so its text may be passed
    // directly.
    ax::copy_text(buf, size, ax::lan::interface_name(interface).text);
    return AX_OK;
}

int Ax_GetLANEthernetInterfacePortByName(PXCTX *, uint32_t *interface, const char *name) noexcept {
    if (interface == nullptr || name == nullptr) return AX_ERR_NULL_ARG;
    for (int i = 0; i < AX_LAN_ETH_INTERFACE_COUNT; ++i) {
        // The names built here are shorter than 16 characters, so the terminator is compared too
        // and "br0:1" does not match "br0:10".
        if (std::strncmp(ax::lan::interface_name(i).text, name, ax::lan::kNameCompared) == 0) {
            *interface = static_cast<uint32_t>(i);
            return AX_OK;
        }
    }
    // Reached with *interface unwritten.
    return AX_ERR_NO_MATCH;
}

int Ax_GetLANEthernetInterfacePortStatus(PXCTX *, int32_t port, uint32_t *status) noexcept {
    if (status == nullptr) return AX_ERR_NULL_ARG;
    ax::ToolResult linkstate;
    // The output is searched only after a successful run. A tool that fails and a port that is not
    // listed both read as link down, with AX_OK returned.
    const bool linked = ax::run_tool({"linkstate", "-l"}, linkstate) == AX_OK &&
                        ax::lan::port_listed(linkstate.output, port);
    *status = linked ? AX_LAN_ETH_LINK_UP : AX_LAN_ETH_LINK_DOWN;
    return AX_OK;
}

int Ax_GetLANEthernetInterfacePortDuplex(PXCTX *, int32_t port, uint32_t *duplex) noexcept {
    if (duplex == nullptr) return AX_ERR_NULL_ARG;
    char word[64];
    // A word starting with "half-duplex" gives half; other words give full.
    ax::wan::read_link_word(port, ax::wan::kDuplexWord, word);
    *duplex = std::string_view(word).starts_with("half-duplex") ? AX_LAN_ETH_DUPLEX_HALF : AX_LAN_ETH_DUPLEX_FULL;
    return AX_OK;
}

int Ax_GetLANMACAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "lan_mac_addr", buf, size);
}
