// Firewall switches, NAT, express forwarding, SIP gateway, DMZ, trusted domains and VPN pass-through blocking.
#include "lan/firewall.hpp"

#include <cstdint>

#include "axmor/lan/firewall.h"
#include "core/events.hpp"
#include "core/instances.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace ax::lan {
namespace {

// The accelerator's state is read into 8 bytes: a longer text is judged by its first seven characters.
constexpr std::size_t kAcceleratorStateSize = 8;

// The core refuses index 0, and so every index below 1, with 10.
constexpr uint32_t domain(int index) noexcept { return index > 0 ? static_cast<uint32_t>(index) : 0; }

// Setters reach only the domains the count covers, as getters do: a field written above the count would
// create a namespace that no getter shows.
int check_domain_covered(PXCTX *ctx, int index) noexcept {
    // Zero and negative indexes are refused without reading the store, which also makes the signed
    // comparison below meaningful.
    if (index < 1) return AX_ERR_RANGE;
    int32_t count = 0;
    // A count that cannot be read gives the store's own error, so the caller can tell it from an
    // index out of range.
    if (int status = get_instance_count(ctx, kTrustedDomains, &count)) return status;
    // With a count of 3, indexes 1 to 3 pass and 4 is refused. With a count of 0 nothing passes,
    // so Ax_SetTrustDomainIPv4Count has to come before the first domain is filled in.
    return count > 0 && index <= count ? AX_OK : AX_ERR_RANGE;
}

}  // namespace
}  // namespace ax::lan

using ax::lan::kTrustedDomains;
using ax::lan::kWellKnownFirewallRules;

// The IPv4 and IPv6 switches are read with get_setting_positive, the block switches below with
// get_setting_bool. Check how each treats unusual values before exchanging them.
int Ax_GetIPv4FirewallEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "firewall_enabled", enabled);
}

// The number goes to the store as given. The event passed along names what has to restart, so a
// new switch needs the event of the service that reads its key.
int Ax_SetIPv4FirewallEnabled(PXCTX *ctx, uint32_t enabled) noexcept {
    return ax::set_setting_int_unsigned(ctx, "firewall_enabled", enabled, "firewall-restart");
}

int Ax_GetIPv6FirewallEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_positive(ctx, "ipv6_firewall", enabled);
}

// The key has no "_enabled" at its end, unlike the IPv4 one; getter and setter have to keep the
// same spelling.
int Ax_SetIPv6FirewallEnabled(PXCTX *ctx, uint32_t enabled) noexcept {
    return ax::set_setting_int_unsigned(ctx, "ipv6_firewall", enabled, "firewall-restart");
}

// True means that requests are blocked, the opposite sense of the enabled switches above. The
// other block switches read the same way.
int Ax_GetFirewallBlockAnonymousRequests(PXCTX *ctx, bool *blocked) noexcept {
    return ax::get_setting_bool(ctx, "block_ping", blocked);
}

int Ax_SetFirewallBlockAnonymousRequests(PXCTX *ctx, uint32_t blocked) noexcept {
    return ax::set_setting_int_unsigned(ctx, "block_ping", blocked, "firewall-restart");
}

int Ax_GetFirewallBlockIdent(PXCTX *ctx, bool *blocked) noexcept {
    return ax::get_setting_bool(ctx, "block_ident", blocked);
}

int Ax_SetFirewallBlockIdent(PXCTX *ctx, uint32_t blocked) noexcept {
    return ax::set_setting_int_unsigned(ctx, "block_ident", blocked, "firewall-restart");
}

int Ax_GetFirewallBlockNATRedirection(PXCTX *ctx, bool *blocked) noexcept {
    return ax::get_setting_bool(ctx, "block_nat_redirection", blocked);
}

int Ax_SetFirewallBlockNATRedirection(PXCTX *ctx, uint32_t blocked) noexcept {
    return ax::set_setting_int_unsigned(ctx, "block_nat_redirection", blocked, "firewall-restart");
}

int Ax_GetFirewallBlockMulticast(PXCTX *ctx, bool *blocked) noexcept {
    return ax::get_setting_bool(ctx, "block_multicast", blocked);
}

// The multicast proxy restarts when the value differs from the old state as a flag, so a value other than 0
// and 1 always restarts it.
int Ax_SetFirewallBlockMulticast(PXCTX *ctx, uint32_t blocked) noexcept {
    // The old state has to be read before the write replaces it. If that fails, the call ends with
    // nothing stored.
    bool was_blocked = false;
    if (int status = ax::get_setting_bool(ctx, "block_multicast", &was_blocked)) return status;
    // The firewall's event goes with the write itself; the proxy is considered once the value is
    // stored.
    if (int status = ax::set_setting_int_unsigned(ctx, "block_multicast", blocked, "firewall-restart")) return status;
    // The raw number is compared with the old flag: 1 over a true state returns here, while 2 over
    // a true state goes on to the restart.
    if (blocked == (was_blocked ? 1u : 0u)) return AX_OK;
    // The value is stored already, so an error from this line concerns the event alone.
    return ax::set_sysevent(ctx, "mcastproxy-restart", nullptr);
}

int Ax_GetNATEnabled(PXCTX *ctx, bool *enabled) noexcept { return ax::get_setting_bool(ctx, "nat_enabled", enabled); }

// Signed, unlike the firewall switches above, and so stored through set_setting_int.
int Ax_SetNATEnabled(PXCTX *ctx, int32_t enabled) noexcept {
    // NAT is kept under two keys that have to carry the same number. When this write fails, the
    // second is not tried.
    if (int status = ax::set_setting_int(ctx, "nat_enabled", enabled, "firewall-restart")) return status;
    // Ax_GetNATEnabled does not read this copy, so an error here can come back although the getter
    // already shows the new state.
    return ax::set_setting_int(ctx, "wan_1::natting", enabled, "firewall-restart");
}

// Answers from the software fast path's key alone; the accelerator's "ctf_support" plays no part,
// though it does in the next getter.
int Ax_GetExpressForwardingSupported(PXCTX *ctx, bool *supported) noexcept {
    return ax::get_setting_bool(ctx, "fastpath_support", supported);
}

// The accelerator's own state decides when it is available and set; otherwise the software fast path does.
int Ax_GetExpressForwardingEnabled(PXCTX *ctx, bool *enabled) noexcept {
    // Tested up front because the accelerator branch writes *enabled itself.
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    bool accelerator = false;
    // A failed read ends the call here; it is not taken as a missing accelerator.
    if (int status = ax::get_setting_bool(ctx, "ctf_support", &accelerator)) return status;
    if (accelerator) {
        char state[ax::lan::kAcceleratorStateSize];
        if (int status = ax::get_setting(ctx, "ctf_enable", state, sizeof state)) return status;
        // Being empty is what counts as not set. A state of "0" is set: it answers false, and
        // "fastpath_enable" is not read.
        if (state[0] != '\0') {
            *enabled = ax::to_int32(state) != 0;
            return AX_OK;
        }
    }
    // Reached without an accelerator or with one whose state is empty.
    return ax::get_setting_bool(ctx, "fastpath_enable", enabled);
}

int Ax_GetSIPAlgEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "sip_alg_enabled", enabled);
}

// Names the gateway's own event, so changing this switch does not ask for a firewall restart.
int Ax_SetSIPAlgEnabled(PXCTX *ctx, uint32_t enabled) noexcept {
    return ax::set_setting_int_unsigned(ctx, "sip_alg_enabled", enabled, "sip_alg-restart");
}

int Ax_GetDMZEnabled(PXCTX *ctx, bool *enabled) noexcept { return ax::get_setting_bool(ctx, "dmz_enabled", enabled); }

int Ax_SetDMZEnabled(PXCTX *ctx, uint32_t enabled) noexcept {
    return ax::set_setting_int_unsigned(ctx, "dmz_enabled", enabled, "dmz-restart");
}

int Ax_GetDMZDestinationIPAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dmz_dst_ip_addr", buf, size);
}

// Address and hardware address are two ways to name the DMZ host, under separate keys. Neither
// setter touches the other key, so a caller that changes from one to the other has to remove the
// old one itself.
int Ax_SetDMZDestinationIPAddress(PXCTX *ctx, const char *ipaddr) noexcept {
    return ax::set_or_remove_setting(ctx, "dmz_dst_ip_addr", ipaddr, "dmz-restart");
}

int Ax_GetDMZDestinationMACAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dmz_dst_mac_addr", buf, size);
}

int Ax_SetDMZDestinationMACAddress(PXCTX *ctx, const char *macaddr) noexcept {
    return ax::set_or_remove_setting(ctx, "dmz_dst_mac_addr", macaddr, "dmz-restart");
}

int Ax_GetDMZSource(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "dmz_src_addr_range", buf, size);
}

// A plain write, without the removing path that the two destination setters have.
int Ax_SetDMZSource(PXCTX *ctx, const char *range) noexcept {
    return ax::set_setting(ctx, "dmz_src_addr_range", range, "dmz-restart");
}

int Ax_GetTrustDomainIPv4Count(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_instance_count(ctx, kTrustedDomains, count);
}

// The list is declared count_only: going from 3 to 2 keeps the third record in the store, where
// the setters refuse it, and going back to 3 shows its old values again. Ax_ClearTrustDomainIPv4
// is the way to remove a record.
int Ax_SetTrustDomainIPv4Count(PXCTX *ctx, uint32_t count) noexcept {
    return ax::set_instance_count(ctx, kTrustedDomains, count);
}

// domain() turns an index below 1 into 0, which the core refuses. A bare cast would turn -1 into
// 4294967295.
int Ax_GetTrustDomainIPv4Enable(PXCTX *ctx, int index, bool *enabled) noexcept {
    return ax::get_instance_bool(ctx, kTrustedDomains, ax::lan::domain(index), "enabled", enabled);
}

int Ax_SetTrustDomainIPv4Enable(PXCTX *ctx, int index, int32_t enabled) noexcept {
    // This check comes before the write in the three field setters; without it a field could be
    // stored for a domain that the count does not cover.
    if (int status = ax::lan::check_domain_covered(ctx, index)) return status;
    return ax::set_instance_int(ctx, kTrustedDomains, ax::lan::domain(index), "enabled", enabled);
}

int Ax_GetTrustDomainIPv4IPAddr(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kTrustedDomains, ax::lan::domain(index), "ipaddr", buf, size);
}

// Address and mask are stored by separate calls and not compared with each other, so between the
// two calls a domain can hold a new address with its old mask.
int Ax_SetTrustDomainIPv4IPAddr(PXCTX *ctx, int index, const char *ipaddr) noexcept {
    if (int status = ax::lan::check_domain_covered(ctx, index)) return status;
    return ax::set_instance_text(ctx, kTrustedDomains, ax::lan::domain(index), "ipaddr", ipaddr);
}

int Ax_GetTrustDomainIPv4SubnetMask(PXCTX *ctx, int index, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kTrustedDomains, ax::lan::domain(index), "subnetmask", buf, size);
}

int Ax_SetTrustDomainIPv4SubnetMask(PXCTX *ctx, int index, const char *mask) noexcept {
    if (int status = ax::lan::check_domain_covered(ctx, index)) return status;
    return ax::set_instance_text(ctx, kTrustedDomains, ax::lan::domain(index), "subnetmask", mask);
}

// Not compared with the count, unlike in the setters: the index of a record left behind by a
// lowered count is still passed on for removal.
int Ax_ClearTrustDomainIPv4(PXCTX *ctx, int index) noexcept {
    return ax::clear_instance(ctx, kTrustedDomains, ax::lan::domain(index));
}

// The records that can be written are those in kWellKnownRules. A further protocol needs an entry
// there and a getter below that uses the same word.
int Ax_SetFirewallBlockingRules(PXCTX *ctx, const char *rules) noexcept {
    return ax::set_named_records(ctx, kWellKnownFirewallRules, rules);
}

// There is no stored switch for this: blocked means that the list holds a record with the name
// "ipsec".
int Ax_GetFirewallBlockIPSecRule(PXCTX *ctx, bool *blocked) noexcept {
    return ax::has_named_record(ctx, kWellKnownFirewallRules, "ipsec", blocked);
}

int Ax_GetFirewallBlockPPTPRule(PXCTX *ctx, bool *blocked) noexcept {
    return ax::has_named_record(ctx, kWellKnownFirewallRules, "pptp", blocked);
}

// The word has to agree with the name in kBlockL2TP; a different spelling would compile and simply
// find no record.
int Ax_GetFirewallBlockL2TPRule(PXCTX *ctx, bool *blocked) noexcept {
    return ax::has_named_record(ctx, kWellKnownFirewallRules, "l2tp", blocked);
}

// The proxy limits and ports from here on have getters alone; the numbers are handed on as stored.
int Ax_GetMaxACLsPerHttpProxyRule(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_setting_int_unsigned(ctx, "ra_maxaclsperrule", count);
}

int Ax_GetMaxHttpProxyRules(PXCTX *ctx, uint32_t *count) noexcept {
    return ax::get_setting_int_unsigned(ctx, "ra_maxproxyrules", count);
}

int Ax_GetHttpsProxyPort(PXCTX *ctx, uint32_t *port) noexcept {
    return ax::get_setting_int_unsigned(ctx, "ra_httpsproxyport", port);
}

int Ax_GetHttpProxyPort(PXCTX *ctx, uint32_t *port) noexcept {
    return ax::get_setting_int_unsigned(ctx, "ra_httpproxyport", port);
}
