// Cloud ownership and remote access: the owned network, self setup, the provision identifier, the XMPP switch.
#include <cstring>

#include "axmor/system/cloud.h"
#include "core/events.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace {

// Texts of "xrac-status"; any other text is AX_XRAC_STATUS_OTHER.
constexpr ax::EnumEntry kXracStatusTable[] = {
    {"started", AX_XRAC_STATUS_STARTED},
    {"starting", AX_XRAC_STATUS_STARTING},
    {"sleeping", AX_XRAC_STATUS_STARTING},
    {nullptr, 0},
};

constexpr std::size_t kNetworkIdSize = 128;
constexpr std::size_t kOwnerFlagSize = 4;  // "user_set_network_owner": three characters
constexpr std::size_t kXracStatusSize = 256;

}  // namespace

int Ax_GetSelfCloudConfigured(PXCTX *ctx, bool *configured) noexcept {
    return ax::get_setting_bool(ctx, "self_setup::configured", configured);
}

int Ax_GetSelfProvisioned(PXCTX *ctx, bool *provisioned) noexcept {
    return ax::get_setting_bool(ctx, "self_setup::provisioned", provisioned);
}

// Stores the number with a null event argument, so unlike the owned network's id and password
// setters it names no xrac event. Ax_SetXRACOwnedNetworkId calls it with 0 as the last step of
// removing a network.
int Ax_SetUserSetNetworkOwner(PXCTX *ctx, int set_by_user) noexcept {
    return ax::set_setting_int(ctx, "user_set_network_owner", set_by_user, nullptr);
}

// Both settings are read before the answer is formed, so a failed read of either gives AX_ERR_READ
// and leaves *set_by_user untouched. The flag is compared as text: with an owner stored, "0" gives
// false, while "1" or an empty flag gives true.
int Ax_GetUserSetNetworkOwner(PXCTX *ctx, bool *set_by_user) noexcept {
    if (set_by_user == nullptr) return AX_ERR_NULL_ARG;
    char network_id[kNetworkIdSize];
    char flag[kOwnerFlagSize];
    if (ax::get_setting(ctx, "owned_network_id", network_id, sizeof network_id) != AX_OK ||
        ax::get_setting(ctx, "user_set_network_owner", flag, sizeof flag) != AX_OK)
        return AX_ERR_READ;
    // Without an owner nobody set it; an owner not marked otherwise was set by the user.
    *set_by_user = network_id[0] != '\0' && std::strcmp(flag, "0") != 0;
    return AX_OK;
}

int Ax_GetCloudProvisionId(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "device_provision_id", buf, size);
}

int Ax_SetCloudProvisionId(PXCTX *ctx, const char *id) noexcept {
    return ax::set_sysevent(ctx, "device_provision_id", id);
}

// A null password removes the setting and names xrac-stop; a text, even an empty one, is stored
// and names xrac-restart.
int Ax_SetXRACOwnedNetworkPassword(PXCTX *ctx, const char *password) noexcept {
    if (password == nullptr) return ax::unset_setting(ctx, "owned_network_password", "xrac-stop");
    return ax::set_setting(ctx, "owned_network_password", password, "xrac-restart");
}

int Ax_GetXRACOwnedNetworkPassword(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "owned_network_password", buf, size);
}

// A null id undoes ownership in four steps: the id goes first, then the provisioned flag, the
// history upload and the owner flag. The first failure returns at once with that step's code, and
// the steps already done stay done. The stored password is not touched.
int Ax_SetXRACOwnedNetworkId(PXCTX *ctx, const char *id) noexcept {
    if (id != nullptr) return ax::set_setting(ctx, "owned_network_id", id, "xrac-restart");
    if (ax::unset_setting(ctx, "owned_network_id", "xrac-stop") != AX_OK) return AX_ERR_SYSTEM;
    if (ax::set_setting_int(ctx, "self_setup::provisioned", 0, "self_setup-restart") != AX_OK) return AX_ERR_WRITE;
    if (ax::set_sysevent(ctx, "hist_upload-stop", nullptr) != AX_OK) return AX_ERR_EVENT;
    return Ax_SetUserSetNetworkOwner(ctx, 0);
}

int Ax_GetXRACOwnedNetworkId(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "owned_network_id", buf, size);
}

int Ax_SetXMPPEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "xmpp_enabled", enabled, "xrac-restart");
}

// An empty stored text means enabled, so the switch is on until a number is stored; after that
// only a number above zero counts as on. A failed read returns its status and leaves *enabled as
// it was.
int Ax_GetXMPPEnabled(PXCTX *ctx, bool *enabled) noexcept {
    if (enabled == nullptr) return AX_ERR_NULL_ARG;
    char stored[32];
    if (int status = ax::get_setting(ctx, "xmpp_enabled", stored, sizeof stored)) return status;
    *enabled = stored[0] == '\0' || ax::to_int32(stored) > 0;
    return AX_OK;
}

// The XMPP switch decides first: when it is off the event is not read at all.
int Ax_GetXRACStatus(PXCTX *ctx, int *status) noexcept {
    if (status == nullptr) return AX_ERR_NULL_ARG;
    // Starts as true, and a failed read of the switch falls through to the event instead of
    // failing the call.
    bool enabled = true;
    if (Ax_GetXMPPEnabled(ctx, &enabled) == AX_OK && !enabled) {
        *status = AX_XRAC_STATUS_OFF;
        return AX_OK;
    }
    char state[kXracStatusSize] = {};
    if (int read = ax::get_sysevent(ctx, "xrac-status", state, sizeof state)) return read;
    state[sizeof state - 1] = '\0';
    // "sleeping" shares its number with "starting", so a caller cannot tell the two apart.
    const int32_t known = ax::enum_from_string(kXracStatusTable, state);
    *status = known >= 0 ? known : AX_XRAC_STATUS_OTHER;
    return AX_OK;
}
