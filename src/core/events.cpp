/*
 * Posts events to the store behind ctx and reads their values back. set_sysevent looks the name up
 * in a constant table: a name without a rule is posted as it is, while a rule replaces the
 * caller's event or adds further posts after it, and the first failure ends the sequence. The
 * readers all go through get_sysevent, which makes the store call, and differ in how they prepare
 * the buffer, map a failure or convert the text. Nothing is kept here between calls.
 */
#include "core/events.hpp"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "pxctx.h"

namespace ax {
namespace {

enum class Effect {
    replaced,       // the listed events are posted instead of the caller's
    followed,       // the caller's event, then the listed ones
    followed_accel  // the caller's event, the restart of the configured packet accelerator, then the listed ones
};

struct FanOutRule {
    const char *event;
    Effect effect;
    // Unfilled slots are null and end the list, so names must be packed from the front; a fifth
    // name needs a larger array.
    std::array<const char *, 4> posts;
    const char *posts_value = nullptr;  // the value every listed post carries
};

// Checked in order, first match only; the listed posts go straight to the store and fan out no further.
constexpr FanOutRule kFanOut[] = {
    {"hostname_changed", Effect::replaced, {"dhcp_client-renew", "dns-restart", "mdnsd-restart", "lan-restart"}},
    {"guest_access_lan-restart", Effect::replaced,
     {"dhcp_server-restart", "wifi_config_changed", "firewall-restart", "redirector-restart"}},
    {"dhcp_static_host_changed", Effect::replaced, {"dhcp_server-restart", "wifi_renew_clients"}},
    {"ctf-restart", Effect::followed, {"firewall-restart", "dns-restart"}},
    {"fastpath-restart", Effect::followed, {"firewall-restart", "dns-restart"}},
    {"firewall_trigger_monitor-restart", Effect::followed, {"firewall-restart"}},
    {"ipv6_firewall", Effect::followed, {"firewall-restart"}},
    {"qos-restart", Effect::followed_accel, {"firewall-restart"}},
    {"guardian-configured", Effect::followed_accel, {"firewall-restart"}},
    {"xrac-stop", Effect::followed, {"router_status-stop"}},
    {"xrac-restart", Effect::followed, {"router_status-restart"}},
    {"system-restart", Effect::followed, {"router_status"}, "REBOOT"},
};

// Names are compared whole and case-sensitively; null means the event has no rule and is posted
// alone.
const FanOutRule *fan_out_rule(const char *event) noexcept {
    for (const FanOutRule &rule : kFanOut)
        if (std::strcmp(rule.event, event) == 0) return &rule;
    return nullptr;
}

// Any "ctf_enable" text, even "0", means the platform runs the CTF accelerator; without one it runs fastpath.
int accelerator_restart(PXCTX *ctx, const char **event) noexcept {
    char ctf[8];
    // A failed read returns before *event is written, so no accelerator event is chosen without
    // knowing the setting.
    if (int status = get_setting(ctx, "ctf_enable", ctf, sizeof ctf)) return status;
    *event = ctf[0] != '\0' ? "ctf-restart" : "fastpath-restart";
    return AX_OK;
}

// PXCTX_SetEvent reports success as non-zero; this turns it into a status where 0 is success,
// which the if (int status = ...) chains rely on.
int post(PXCTX *ctx, const char *name, const char *value) noexcept {
    return PXCTX_SetEvent(ctx, name, value) ? AX_OK : AX_ERR_EVENT;
}

}  // namespace

int set_sysevent(PXCTX *ctx, const char *name, const char *value) noexcept {
    if (ctx == nullptr || name == nullptr) return AX_ERR_NULL_ARG;
    log(Channel::access, "%s: %s = %s", "set_sysevent", name, value ? value : "(null)");
    const FanOutRule *rule = fan_out_rule(name);
    if (rule == nullptr) return post(ctx, name, value);
    // For a replaced event the caller's value is dropped along with the name, since the listed
    // posts carry posts_value.
    if (rule->effect != Effect::replaced)
        if (int status = post(ctx, name, value)) return status;
    // With "ctf_enable" set to "1", "qos-restart" posts qos-restart, ctf-restart and
    // firewall-restart. The ctf-restart goes through post, so its own table rule does not add a
    // dns-restart.
    if (rule->effect == Effect::followed_accel) {
        const char *accel = nullptr;
        if (int status = accelerator_restart(ctx, &accel)) return status;
        if (int status = post(ctx, accel, nullptr)) return status;
    }
    for (const char *extra : rule->posts) {
        if (extra == nullptr) break;
        if (int status = post(ctx, extra, rule->posts_value)) return status;
    }
    return AX_OK;
}

int set_sysevent_int(PXCTX *ctx, const char *name, int32_t value) noexcept {
    // The longest int32_t text, "-2147483648", takes 12 bytes with its terminator, so it is not
    // cut.
    char text[32] = {};
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return set_sysevent(ctx, name, text);
}

int get_sysevent(PXCTX *ctx, const char *name, char *buf, std::size_t size) noexcept {
    if (name == nullptr || bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    int unused = 0;
    return PXCTX_GetEvent(ctx, name, buf, size, &unused) ? AX_OK : AX_ERR_EVENT_READ;
}

int get_sysevent_text(PXCTX *ctx, const char *name, char *buf, std::size_t size) noexcept {
    const int status = get_sysevent(ctx, name, buf, size);
    return status == AX_ERR_EVENT_READ ? AX_ERR_READ : status;
}

int read_sysevent(PXCTX *ctx, const char *name, char *buf, std::size_t size) noexcept {
    // Tested here as well as in get_sysevent because this function writes to buf itself: with size
    // 0, size - 1 would wrap to a huge index.
    if (bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    std::memset(buf, 0, size);
    if (get_sysevent(ctx, name, buf, size) != AX_OK) return AX_ERR_READ;
    buf[size - 1] = '\0';
    return AX_OK;
}

int get_sysevent_int(PXCTX *ctx, const char *name, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char text[32] = {};
    if (int status = get_sysevent(ctx, name, text, sizeof text)) return status;
    // Guarantees to_int32 a terminated string even if the read filled the whole array.
    text[sizeof text - 1] = '\0';
    *out = to_int32(text);
    return AX_OK;
}

int get_sysevent_enum(PXCTX *ctx, const char *name, const EnumEntry *table, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    char text[2048] = {};
    if (int status = get_sysevent(ctx, name, text, sizeof text)) return status;
    text[sizeof text - 1] = '\0';
    *out = enum_from_string(table, text);
    return AX_OK;
}

}  // namespace ax
