// Live state of the primary WAN connection as its services publish it, and the actions that start, stop,
// renew or release it.
#include <cstdio>
#include <cstring>
#include <string>

#include "axmor/wan/bridge_mode.h"
#include "axmor/wan/connection.h"
#include "axmor/wan/status.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "wan/status.hpp"

namespace ax::wan {

// Relies on enum_from_string giving a negative number for a word the table lacks, so a table
// passed here must not use negative values of its own. The fallback may be negative, as the -1 for
// the authentication protocol is.
int get_event_word(PXCTX *ctx, const char *event, const EnumEntry *table, int32_t fallback, int *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char word[32] = {};
    if (int status = ax::get_sysevent(ctx, event, word, sizeof word)) return status;
    // The last byte is forced to a terminator, so the table lookup gets an ended string even if
    // the read filled all 32 bytes; at most 31 characters are compared.
    word[sizeof word - 1] = '\0';
    const int32_t value = ax::enum_from_string(table, word);
    *out = value < 0 ? fallback : value;
    return AX_OK;
}

int pick_word(std::string_view list, int index, char *buf, std::size_t size) noexcept {
    // The index is checked before the buffer, so a bad index together with a null buffer reports
    // AX_ERR_RANGE.
    if (index < 1 || index > 3) return AX_ERR_RANGE;
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    int seen = 0;
    std::string_view picked;
    // Words are counted from 1, and the callback returns false at the wanted one to end the walk.
    // For "A B" and index 2, picked becomes B; for index 3 the walk ends with seen at 2 and picked
    // still empty, which copy_text then stores as an empty string.
    ax::for_each_word(list, ax::kWhiteSpace, [&](std::string_view word) {
        if (++seen == index) picked = word;
        return seen < index;
    });
    // A list without a single word is an error, while a list that is merely too short is not; seen
    // tells the two apart.
    if (seen == 0) return AX_ERR_READ;
    ax::copy_text(buf, size, picked);
    return AX_OK;
}

int get_connection_uptime(PXCTX *ctx, const char *start_event, uint32_t *seconds) noexcept {
    if (seconds == nullptr) return AX_ERR_NULL_ARG;
    char start[64] = {};
    if (int status = ax::get_sysevent(ctx, start_event, start, sizeof start)) return status;
    start[sizeof start - 1] = '\0';
    // Success without a write: a caller can tell this from a measured duration only by setting
    // *seconds beforehand.
    if (start[0] == '\0') return AX_OK;
    // The start is held in 64 bits below because comparing a negative 32-bit start with this
    // unsigned value would turn it into a huge number. With now at 160, a start of 100 gives 60,
    // and a start of 200 gives 0.
    uint32_t now = 0;
    if (ax::get_uptime_seconds(&now) != AX_OK) return AX_OK;
    // A start ahead of the clock (a service that published it before a reboot) is no duration.
    const int64_t since = ax::to_int32(start);
    *seconds = since < 0 || since > now ? 0 : now - static_cast<uint32_t>(since);
    return AX_OK;
}

// With start 1000 and lease 3600, an uptime of 1600 leaves 3000 seconds; an uptime of 5000 gives
// -400, which is reported as 0.
int get_remaining_lease(PXCTX *ctx, const char *lease_event, const char *start_event, int32_t *seconds) noexcept {
    if (seconds == nullptr) return AX_ERR_NULL_ARG;
    int32_t lease = 0;
    int32_t start = 0;
    uint32_t now = 0;
    // All three reads must succeed before *seconds is written, so a failure leaves the caller's
    // value as it was.
    if (int status = ax::get_sysevent_int(ctx, lease_event, &lease)) return status;
    if (int status = ax::get_sysevent_int(ctx, start_event, &start)) return status;
    if (int status = ax::get_uptime_seconds(&now)) return status;
    // Wraps as the DHCP client's own 32-bit arithmetic does, instead of overflowing.
    const auto remaining = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(lease) - now);
    *seconds = remaining < 0 ? 0 : remaining;
    return AX_OK;
}

namespace {

constexpr std::size_t kNetDevHeaderLines = 2;
// Bounds how much of a line is examined, not how far the parser moves on: the rest of a longer
// line is skipped with it.
constexpr std::size_t kNetDevLineMax = 511;
constexpr std::string_view kLineBlanks = " \t";

// The counters are defined modulo 2^32 here: the digits' value wraps as the kernel's own 32-bit counters do.
bool read_counters(std::string_view counters, WanTrafficInfo &info) noexcept {
    // Counts the words after the colon from 1. Words 3 to 8 are passed over, and the walk ends at
    // the 10th, so later columns are never converted.
    int field = 0;
    ax::for_each_word(counters, ax::kWhiteSpace, [&](std::string_view word) {
        switch (++field) {
            case 1: info.rx_bytes = ax::decimal_low_32(word); break;
            case 2: info.rx_packets = ax::decimal_low_32(word); break;
            case 9: info.tx_bytes = ax::decimal_low_32(word); break;
            case 10: info.tx_packets = ax::decimal_low_32(word); break;
            default: break;
        }
        return field < 10;
    });
    // The walk cannot pass 10, so equality means the last needed counter was stored; a line that
    // ends sooner gives false.
    return field == 10;
}

// "  eth0: 1234 ..." names eth0; "veth0:" names another interface.
bool names_interface(std::string_view field, std::string_view ifname) noexcept {
    // A field of blanks alone has no first character; substr with npos would throw, which ends the
    // program in a noexcept function, so an empty name is compared instead.
    const std::size_t start = field.find_first_not_of(kLineBlanks);
    return (start == std::string_view::npos ? std::string_view{} : field.substr(start)) == ifname;
}

}  // namespace

bool parse_net_dev(std::string_view text, std::string_view ifname, WanTrafficInfo &info) noexcept {
    std::size_t line_number = 0;
    while (!text.empty()) {
        // On a last line without a line feed, end is npos, and substr then takes all that remains.
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end).substr(0, kNetDevLineMax);
        // Uses the uncut end, so the tail of an overlong line is not taken for a new one. The npos
        // case is separate because npos + 1 wraps to 0, and the loop would then never advance.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (++line_number <= kNetDevHeaderLines) continue;
        const std::size_t colon = line.find(':');
        // Splitting at the colon rather than at a blank also handles a counter that directly
        // follows it, as in "eth0:1234".
        if (colon == std::string_view::npos || !names_interface(line.substr(0, colon), ifname)) continue;
        if (read_counters(line.substr(colon + 1), info)) return true;
    }
    return false;
}

namespace {

// The word "renew" reports the bound state, while "renewing" has a state of its own. The null
// entry ends the table, which is passed on as a bare pointer without a length.
constexpr EnumEntry kDhcpStates[] = {
    {"init", AX_WAN_DHCP_STATE_INIT},
    {"selecting", AX_WAN_DHCP_STATE_SELECTING},
    {"requesting", AX_WAN_DHCP_STATE_REQUESTING},
    {"rebinding", AX_WAN_DHCP_STATE_REBINDING},
    {"bound", AX_WAN_DHCP_STATE_BOUND},
    {"renewing", AX_WAN_DHCP_STATE_RENEWING},
    {"renew", AX_WAN_DHCP_STATE_BOUND},
    {nullptr, 0},
};

// Holds words from two events: the first three are matched against ppp_status, the last against
// ppp_last_conn_err.
constexpr EnumEntry kPppStatuses[] = {
    {"down", AX_WAN_PPP_STATUS_DOWN},
    {"preup", AX_WAN_PPP_STATUS_PREUP},
    {"up", AX_WAN_PPP_STATUS_UP},
    {"exit auth to peer failed", AX_WAN_PPP_STATUS_AUTH_FAILED},
    {nullptr, 0},
};

constexpr EnumEntry kPppAuthProtocols[] = {
    {"pap", AX_WAN_PPP_AUTH_PAP},
    {"chap_md5", AX_WAN_PPP_AUTH_CHAP_MD5},
    {"chap_ms", AX_WAN_PPP_AUTH_CHAP_MS},
    {"chap_ms_v2", AX_WAN_PPP_AUTH_CHAP_MS_V2},
    {"eap", AX_WAN_PPP_AUTH_EAP},
    {nullptr, 0},
};

// Matched against ppp_last_conn_err. "exit auth to peer failed" also stands in kPppStatuses, so a
// change of its spelling has to be made in both tables.
constexpr EnumEntry kPppExits[] = {
    {"exit OK", AX_WAN_PPP_EXIT_OK},
    {"exit fatal error", AX_WAN_PPP_EXIT_FATAL_ERROR},
    {"exit option error", AX_WAN_PPP_EXIT_OPTION_ERROR},
    {"exit not root", AX_WAN_PPP_EXIT_NOT_ROOT},
    {"exit no kernel support", AX_WAN_PPP_EXIT_NO_KERNEL_SUPPORT},
    {"exit user request", AX_WAN_PPP_EXIT_USER_REQUEST},
    {"exit lock failed", AX_WAN_PPP_EXIT_LOCK_FAILED},
    {"exit open failed", AX_WAN_PPP_EXIT_OPEN_FAILED},
    {"exit connect failed", AX_WAN_PPP_EXIT_CONNECT_FAILED},
    {"exit ptycmd failed", AX_WAN_PPP_EXIT_PTYCMD_FAILED},
    {"exit negotiation failed", AX_WAN_PPP_EXIT_NEGOTIATION_FAILED},
    {"exit peer auth failed", AX_WAN_PPP_EXIT_PEER_AUTH_FAILED},
    {"exit idle timeout", AX_WAN_PPP_EXIT_IDLE_TIMEOUT},
    {"exit connect time", AX_WAN_PPP_EXIT_CONNECT_TIME},
    {"exit callback", AX_WAN_PPP_EXIT_CALLBACK},
    {"exit peer dead", AX_WAN_PPP_EXIT_PEER_DEAD},
    {"exit hangup", AX_WAN_PPP_EXIT_HANGUP},
    {"exit loopback", AX_WAN_PPP_EXIT_LOOPBACK},
    {"exit init failed", AX_WAN_PPP_EXIT_INIT_FAILED},
    {"exit auth to peer failed", AX_WAN_PPP_EXIT_AUTH_TO_PEER_FAILED},
    {"exit traffic limit", AX_WAN_PPP_EXIT_TRAFFIC_LIMIT},
    {"exit cnid auth failed", AX_WAN_PPP_EXIT_CNID_AUTH_FAILED},
    {nullptr, 0},
};

// The published lists and words are read into the buffers they always had: a longer value is cut there.
constexpr std::size_t kDnsListSize = 64;
// The longest word in kPppStatuses, "exit auth to peer failed", has 24 characters and fits with
// its terminator.
constexpr std::size_t kPppErrorSize = 32;
constexpr std::size_t kLastErrorSize = 64;

// Whether the WAN takes its addressing from DHCP, static settings or PPP depends on both settings.
struct Addressing {
    int protocol = 0;
    int bridge_mode = 0;
};

// The protocol is read first; if either read fails, wan may be only partly filled, so callers
// return the status without using it.
int read_addressing(PXCTX *ctx, Addressing &wan) noexcept {
    if (int status = Ax_GetWanProtocol(ctx, &wan.protocol)) return status;
    return Ax_GetBridgeMode(ctx, &wan.bridge_mode);
}

// Either setting is enough, so a static protocol on a DHCP bridge counts as DHCP too. A caller
// that wants the static protocol to win has to test for it before calling this.
bool by_dhcp(const Addressing &wan) noexcept {
    return wan.protocol == AX_WAN_PROTOCOL_DHCP || wan.bridge_mode == AX_BRIDGE_MODE_DHCP;
}

// "WAN_<wan>_dynamic_dns_<index>", both numbered 1 to 3.
struct DynamicDnsName {
    // The longest name, such as "WAN_3_dynamic_dns_3", takes 19 characters and a terminator.
    char text[32];
};
// Returns false before formatting, so the text is not set for numbers out of range and must not be
// used then.
bool dynamic_dns_name(DynamicDnsName &name, int wan, int index) noexcept {
    if (wan < 1 || wan > 3 || index < 1 || index > 3) return false;
    std::snprintf(name.text, sizeof name.text, "WAN_%d_dynamic_dns_%d", wan, index);
    return true;
}

}  // namespace
}  // namespace ax::wan

using ax::wan::Addressing;
using ax::wan::by_dhcp;
using ax::wan::get_event_word;
using ax::wan::read_addressing;

// A word outside the table is not an error: it yields AX_WAN_STATUS_UNKNOWN with AX_OK.
int Ax_GetWanConnectionStatus(PXCTX *ctx, int *status) noexcept {
    return get_event_word(ctx, "wan-status", ax::wan::kConnectionStatuses, AX_WAN_STATUS_UNKNOWN, status);
}

int Ax_GetWanConnectionPhyLinkStatus(PXCTX *ctx, int *status) noexcept {
    return get_event_word(ctx, "phylink_wan_state", ax::wan::kLinkStates, AX_WAN_LINK_UNKNOWN, status);
}

// Reads the stored setting, whereas the current-name getters after it read published events, so
// the answers may differ.
int Ax_GetWanConnectionInterfaceName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "wan_physical_ifname", buf, size);
}

int Ax_GetWanCurrentIFName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "current_wan_ifname", buf, size);
}

int Ax_GetWanCurrentPPPIFName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "pppd_current_wan_ifname", buf, size);
}

int Ax_GetWanCurrentIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "ipv4_wan_ipaddr", buf, size);
}

int Ax_GetWanCurrentSubnetMask(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "ipv4_wan_subnet", buf, size);
}

// The order of the tests decides: DHCP comes first, so a static WAN on a DHCP bridge reports the
// router from the event, not its configured gateway.
int Ax_GetWanCurrentGateway(PXCTX *ctx, char *buf, size_t size) noexcept {
    Addressing wan;
    if (int status = read_addressing(ctx, wan)) return status;
    if (by_dhcp(wan)) return ax::get_sysevent(ctx, "default_router", buf, size);
    if (wan.protocol == AX_WAN_PROTOCOL_STATIC) return ax::get_setting(ctx, "wan_default_gateway", buf, size);
    if (wan.bridge_mode == AX_BRIDGE_MODE_STATIC) return Ax_GetBridgeStaticDefaultGateway(ctx, buf, size);
    // Reached when neither DHCP nor static addressing applies. The name is the same as the
    // setting's above, but this one is looked up among the events.
    return ax::get_sysevent(ctx, "wan_default_gateway", buf, size);
}

int Ax_GetWanCurrentDNSAddress(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    Addressing wan;
    if (int status = read_addressing(ctx, wan)) return status;
    // Unlike the gateway, a static WAN keeps its own servers even on a DHCP bridge.
    if (wan.protocol == AX_WAN_PROTOCOL_STATIC) return Ax_GetWanStaticDNS(ctx, index, buf, size);
    if (wan.bridge_mode == AX_BRIDGE_MODE_STATIC) return Ax_GetBridgeStaticDNS(ctx, index, buf, size);
    // A PPP protocol on a DHCP bridge also takes the DHCP list, since by_dhcp looks at both
    // settings.
    const char *list = by_dhcp(wan) ? "wan_dynamic_dns" : "wan_ppp_dns";
    // The index is checked only after the event is read, so a read failure is reported ahead of a
    // bad index. Three dotted IPv4 addresses of 15 characters with two separators take 47, within
    // the 63 the list can hold.
    return ax::wan::pick_event_word<ax::wan::kDnsListSize>(ctx, list, index, buf, size);
}

int Ax_GetWanDynamicDNS(PXCTX *ctx, int wan, int index, char *buf, size_t size) noexcept {
    ax::wan::DynamicDnsName name;
    if (!ax::wan::dynamic_dns_name(name, wan, index)) return AX_ERR_RANGE;
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // Clears what the caller left in the buffer, so old text cannot pass for an address if the
    // read stores nothing.
    std::memset(buf, 0, size);
    return ax::get_sysevent(ctx, name.text, buf, size);
}

int Ax_GetWanConnectionUpTime(PXCTX *ctx, uint32_t *seconds) noexcept {
    return ax::wan::get_connection_uptime(ctx, "wan_start_time", seconds);
}

int Ax_GetWanConnectionDHCPLeaseTime(PXCTX *ctx, int32_t *seconds) noexcept {
    return ax::get_sysevent_int(ctx, "wan_dhcp_lease", seconds);
}

// Counts from the same start event as Ax_GetWanConnectionUpTime: with a lease of 3600 and an
// uptime of 600 seconds for the connection, 3000 remain.
int Ax_GetWanDHCPRemainingLeaseTime(PXCTX *ctx, int32_t *seconds) noexcept {
    return ax::wan::get_remaining_lease(ctx, "wan_dhcp_lease", "wan_start_time", seconds);
}

int Ax_GetWanDHCPStatus(PXCTX *ctx, int wan, int *state) noexcept {
    char name[32];
    // Any int fits: the longest name, with -2147483648, has 26 characters.
    std::snprintf(name, sizeof name, "wan_%d_dhcp_state", wan);
    return ax::get_sysevent_enum(ctx, name, ax::wan::kDhcpStates, state);
}

int Ax_GetWanDHCPServerIP(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "dhcp_server_id", buf, size);
}

// Both events go through the same buffer, the state being read only when the error is empty. Any
// other error, such as "exit hangup", hides the state and is not in the table, so the caller gets
// the lookup's negative result along with AX_OK.
int Ax_GetWanPPPStatus(PXCTX *ctx, int *status) noexcept {
    if (status == nullptr) return AX_ERR_NULL_ARG;
    char word[ax::wan::kPppErrorSize] = {};
    // Failures of either read become AX_ERR_READ here, instead of being passed through as in
    // get_event_word.
    if (ax::get_sysevent(ctx, "ppp_last_conn_err", word, sizeof word) != AX_OK) return AX_ERR_READ;
    // A failed authentication is the one error the session's state names; the state stands when there is none.
    if (word[0] == '\0' && ax::get_sysevent(ctx, "ppp_status", word, sizeof word) != AX_OK) return AX_ERR_READ;
    word[sizeof word - 1] = '\0';
    *status = ax::enum_from_string(ax::wan::kPppStatuses, word);
    return AX_OK;
}

int Ax_GetHSIWanLastConnectionError(PXCTX *ctx, int *error) noexcept {
    if (error == nullptr) return AX_ERR_NULL_ARG;
    char word[ax::wan::kLastErrorSize] = {};
    if (int status = ax::get_sysevent(ctx, "ppp_last_conn_err", word, sizeof word)) return status;
    word[sizeof word - 1] = '\0';
    // With no error published, *error keeps the caller's value and AX_OK is returned, so it should
    // be set beforehand. An unlisted word stores the lookup's negative result.
    if (word[0] != '\0') *error = ax::enum_from_string(ax::wan::kPppExits, word);
    return AX_OK;
}

int Ax_GetWanPPPRemoteIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "ppp_remote_ipaddr", buf, size);
}

int Ax_GetWanPPPLocalIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "ppp_local_ipaddr", buf, size);
}

int Ax_GetWanCurrentPPPIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "pppd_current_wan_ipaddr", buf, size);
}

// A protocol word outside the table gives -1 with AX_OK.
int Ax_GetWanPPPAuthenticationProtocol(PXCTX *ctx, int *protocol) noexcept {
    return get_event_word(ctx, "ppp_auth_proto", ax::wan::kPppAuthProtocols, -1, protocol);
}

int Ax_GetWanPPPACName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "wan_pppoe_acname", buf, size);
}

int Ax_GetWanPPPSessionID(PXCTX *ctx, int32_t *id) noexcept {
    return ax::get_sysevent_int(ctx, "wan_pppoe_session_id", id);
}

// Sets an event without a value and does not wait for the connection; its outcome has to be read
// from the status getters.
int Ax_ConnectPPPWan(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "wan-start", nullptr); }

int Ax_DisconnectPPPWan(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "wan-stop", nullptr); }

// Release and renewal are asked for with one event, so the caller need not order two requests.
int Ax_RenewWanDHCPLease(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "dhcp_client-release_renew", nullptr); }

int Ax_ReleaseWanDHCPLease(PXCTX *ctx) noexcept { return ax::set_sysevent(ctx, "dhcp_client-release", nullptr); }

int Ax_GetWanTrafficInfo(const char *ifname, WanTrafficInfo *info) noexcept {
    // The name must be checked before it becomes a string_view, which cannot be built from a null
    // pointer.
    if (ifname == nullptr || info == nullptr) return AX_ERR_NULL_ARG;
    *info = {};
    std::string text;
    if (ax::read_file("/proc/net/dev", text) != AX_OK) return AX_ERR_SYSTEM;
    // The result is not passed on: an interface that is not listed leaves the zeroed counters and
    // still returns AX_OK, so it looks the same as one without traffic.
    ax::wan::parse_net_dev(text, ifname, *info);
    return AX_OK;
}
