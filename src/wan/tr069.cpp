// wan/tr069.cpp: what the TR-069 agent publishes of its options, the ACS URL in its configuration, the
// settings it manages (country, UDP echo responder) and the options the DHCPv6 client sends.
#include "wan/tr069.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "axmor/wan/tr069.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace ax::wan {

// The result is a view into config, not a copy, so it is valid only while the caller keeps that
// text alive and unchanged.
std::string_view acs_url_in(std::string_view config) noexcept {
    const std::string_view name = kAcsUrlParameter;
    while (!config.empty()) {
        const std::size_t end = config.find('\n');
        // A piece ends after its line feed or at the limit, whichever comes first: a line of 2000
        // characters is searched as 1023 and then 977. The size is at least 1 while config is not
        // empty, so each pass shortens config and the loop ends.
        const std::size_t size = std::min(end == std::string_view::npos ? config.size() : end + 1, kAcsConfigLineMax);
        const std::string_view line = config.substr(0, size);
        config.remove_prefix(size);
        const std::size_t at = line.find(name);
        if (at == std::string_view::npos) continue;
        // Both markers are looked for behind the name, so a '>' earlier in the line does not
        // count. If x>abc<y follows the name, the value starts at abc and is cut before the '<',
        // which leaves abc.
        const std::string_view after = line.substr(at + name.size());
        const std::size_t open = after.find('>');
        // The first piece that names the parameter decides. When it lacks a marker the search
        // stops with an empty result instead of trying later lines.
        if (open == std::string_view::npos) return {};
        const std::string_view value = after.substr(open + 1);
        const std::size_t close = value.find('<');
        return close == std::string_view::npos ? std::string_view() : value.substr(0, close);
    }
    return {};
}

namespace {

// More than the agent's configuration ever holds; a larger file is read this far.
constexpr std::size_t kAcsConfigMax = 2 << 20;
// "tr69::<name>_interface", terminated.
constexpr std::size_t kInterfaceEventSize = 80;

// The UDP echo setters below all pass this event along with the new value, so that the firewall is
// told of the change.
constexpr const char *kFirewallRestart = "firewall-restart";

// A client's index as a record number: 0, which every list operation refuses with 10, for any below 1.
uint32_t record(int n) noexcept { return n > 0 ? static_cast<uint32_t>(n) : 0; }

}  // namespace
}  // namespace ax::wan

using ax::wan::kDHCPv6SentOptions;
using ax::wan::record;

// This getter and those down to Ax_GetDeviceIfName read sysevents under "tr69::", not stored
// settings, so they give what was last published.
int Ax_GetRandomFirstInformDelayMaxSeconds(PXCTX *ctx, int32_t *seconds) noexcept {
    return ax::get_sysevent_int(ctx, "tr69::random_first_inform_delay_max_seconds", seconds);
}

int Ax_GetAcceptIcmpFromAcsOnly(PXCTX *ctx, int32_t *flag) noexcept {
    return ax::get_sysevent_int(ctx, "tr69::accept_icmp_from_acs_only", flag);
}

int Ax_GetDeviceDefaultDscpValue(PXCTX *ctx, int32_t *dscp) noexcept {
    return ax::get_sysevent_int(ctx, "tr69::default_dscp_value", dscp);
}

int Ax_GetDeviceUseRandomConnectionRequestUrl(PXCTX *ctx, int32_t *flag) noexcept {
    return ax::get_sysevent_int(ctx, "tr69::use_random_connection_request_url", flag);
}

int Ax_GetDeviceHttpsIgnoreCertificateChecking(PXCTX *ctx, int32_t *flag) noexcept {
    return ax::get_sysevent_int(ctx, "tr69::https_ignore_certificate_checking", flag);
}

int Ax_GetDeviceConnectionFromAcsOnly(PXCTX *ctx, int32_t *flag) noexcept {
    return ax::get_sysevent_int(ctx, "tr69::connection_from_acs_only", flag);
}

int Ax_GetDeviceACSOverIPV6(PXCTX *ctx, int32_t *flag) noexcept {
    return ax::get_sysevent_int(ctx, "tr69::acs_over_ipv6", flag);
}

int Ax_GetACSCookieMode(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "tr69::acs_cookie_mode", buf, size);
}

int Ax_GetDeviceDefaultIfName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "tr69::default_interface", buf, size);
}

// The event name is built from the caller's name: "wan" asks for "tr69::wan_interface". Arguments
// are checked first, because a null name must not reach the format.
int Ax_GetDeviceIfName(PXCTX *ctx, const char *name, char *buf, size_t size) noexcept {
    if (name == nullptr || ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // The buffer holds 79 characters and the terminator. The fixed parts of the name take 16, so a
    // name of 63 characters is the longest accepted and one of 64 gives AX_ERR_INVALID.
    char event[ax::wan::kInterfaceEventSize];
    // A cut name would ask for another event.
    if (std::snprintf(event, sizeof event, "tr69::%s_interface", name) >= static_cast<int>(sizeof event))
        return AX_ERR_INVALID;
    return ax::get_sysevent(ctx, event, buf, size);
}

// Unlike the options above, the port comes from the stored settings and its key has no "tr69::"
// prefix.
int Ax_GetConnectionRequestPort(PXCTX *ctx, int32_t *port) noexcept {
    return ax::get_setting_int(ctx, "vendor_request_url_port", port);
}

// A null country removes the setting, while an empty string is still passed on as a value. Neither
// path names an event to post.
int Ax_SetCPECountry(PXCTX *ctx, const char *country) noexcept {
    if (country == nullptr) return ax::unset_setting(ctx, "device::cpe_country", nullptr);
    return ax::set_setting(ctx, "device::cpe_country", country, nullptr);
}

int Ax_GetCPECountry(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::cpe_country", buf, size);
}

int Ax_SetUdpEchoEnable(PXCTX *ctx, int flag) noexcept {
    return ax::set_setting_int(ctx, "udpecho_enable", flag, ax::wan::kFirewallRestart);
}

int Ax_SetUdpEchoPort(PXCTX *ctx, int port) noexcept {
    return ax::set_setting_int(ctx, "udpecho_port", port, ax::wan::kFirewallRestart);
}

int Ax_SetUdpEchoSrcAddr(PXCTX *ctx, const char *address) noexcept {
    return ax::set_setting(ctx, "udpecho_srcaddr", address, ax::wan::kFirewallRestart);
}

// The URL is looked up in the agent's file on each call; nothing is cached. A missing file and a
// file without the URL both return AX_OK with url untouched, so a caller that must tell them from
// success has to put a known text, such as an empty one, into url beforehand.
int Ax_GetAcsUrl(char url[AX_ACS_URL_SIZE]) noexcept {
    if (url == nullptr) return AX_ERR_NULL_ARG;
    std::string config;
    if (ax::read_file(ax::wan::kAcsConfigFile, config, ax::wan::kAcsConfigMax) != AX_OK) return AX_OK;
    const std::string_view found = ax::wan::acs_url_in(config);
    // found points into config, which ends with this function, so the text is copied out before
    // returning.
    if (!found.empty()) ax::copy_text(url, AX_ACS_URL_SIZE, found);
    return AX_OK;
}

// The count and the options are kept apart: lowering the count from 3 to 1 leaves the fields of
// options 2 and 3 in the store until Ax_ClearWanDHCPV6CSentOption is called for them.
int Ax_SetWanDHCPV6CSentOptionCount(PXCTX *ctx, int count) noexcept {
    return ax::set_instance_count(ctx, kDHCPv6SentOptions, count);
}

int Ax_GetWanDHCPV6CSentOptionCount(PXCTX *ctx, int32_t *count) noexcept {
    return ax::get_instance_count(ctx, kDHCPv6SentOptions, count);
}

// Options are numbered from 1. An n of 0 or less becomes record 0, which the list operation
// refuses; without that step a plain cast would turn -1 into 4294967295.
int Ax_SetWanDHCPV6CSentOptionEnabled(PXCTX *ctx, int n, int flag) noexcept {
    return ax::set_instance_int(ctx, kDHCPv6SentOptions, record(n), "enabled", flag);
}

int Ax_SetWanDHCPV6CSentOptionTag(PXCTX *ctx, int n, int tag) noexcept {
    return ax::set_instance_int(ctx, kDHCPv6SentOptions, record(n), "tag", tag);
}

// "tr_value" and "value" are separate fields of one option. Each setter writes just its own, so a
// caller that changes one has to bring the other into line itself.
int Ax_SetWanDHCPV6CSentOptionTRValue(PXCTX *ctx, int n, const char *value) noexcept {
    return ax::set_instance_text(ctx, kDHCPv6SentOptions, record(n), "tr_value", value);
}

int Ax_SetWanDHCPV6CSentOptionRealValue(PXCTX *ctx, int n, const char *value) noexcept {
    return ax::set_instance_text(ctx, kDHCPv6SentOptions, record(n), "value", value);
}

int Ax_GetWanDHCPV6CSentOptionEnabled(PXCTX *ctx, int n, bool *enabled) noexcept {
    return ax::get_instance_bool(ctx, kDHCPv6SentOptions, record(n), "enabled", enabled);
}

int Ax_GetWanDHCPV6CSentOptionTag(PXCTX *ctx, int n, int32_t *tag) noexcept {
    return ax::get_instance_int(ctx, kDHCPv6SentOptions, record(n), "tag", tag);
}

int Ax_GetWanDHCPV6CSentOptionTRValue(PXCTX *ctx, int n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kDHCPv6SentOptions, record(n), "tr_value", buf, size);
}

int Ax_GetWanDHCPV6CSentOptionRealValue(PXCTX *ctx, int n, char *buf, size_t size) noexcept {
    return ax::get_instance_text(ctx, kDHCPv6SentOptions, record(n), "value", buf, size);
}

// The fields removed are those listed in kDHCPv6SentOptionFields. A field added to the setters has
// to be added there too, or it would outlive its option.
int Ax_ClearWanDHCPV6CSentOption(PXCTX *ctx, int n) noexcept {
    return ax::clear_instance(ctx, kDHCPv6SentOptions, record(n));
}
