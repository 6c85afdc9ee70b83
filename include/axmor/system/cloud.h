/* axmor: cloud ownership and remote access. */
#ifndef AXMOR_SYSTEM_CLOUD_H
#define AXMOR_SYSTEM_CLOUD_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* State of the remote-access client. */
enum {
    AX_XRAC_STATUS_OFF = 0,      /* XMPP switched off */
    AX_XRAC_STATUS_STARTED = 1,  /* "started" */
    AX_XRAC_STATUS_STARTING = 2, /* "starting" or "sleeping" */
    AX_XRAC_STATUS_OTHER = 3     /* any other text */
};

/* Self setup configured ("self_setup::configured"). */
AX_API int Ax_GetSelfCloudConfigured(PXCTX *ctx, bool *configured) AX_NOEXCEPT;

/* Self setup provisioned ("self_setup::provisioned"). */
AX_API int Ax_GetSelfProvisioned(PXCTX *ctx, bool *provisioned) AX_NOEXCEPT;

/* The user set the network owner ("user_set_network_owner"), no event. */
AX_API int Ax_SetUserSetNetworkOwner(PXCTX *ctx, int set_by_user) AX_NOEXCEPT;

/* The user set the network owner: false without an owner ("owned_network_id" empty), else true unless
   "user_set_network_owner" is '0'. 2 when either cannot be read. */
AX_API int Ax_GetUserSetNetworkOwner(PXCTX *ctx, bool *set_by_user) AX_NOEXCEPT;

/* Cloud provision identifier (event "device_provision_id"). */
AX_API int Ax_GetCloudProvisionId(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Cloud provision identifier: posts "device_provision_id" with the text. 4 when the post fails. */
AX_API int Ax_SetCloudProvisionId(PXCTX *ctx, const char *id) AX_NOEXCEPT;

/* Password of the owned network ("owned_network_password"): posts "xrac-restart", "router_status-restart" on
   change; NULL removes it and posts "xrac-stop", "router_status-stop" when it was there. */
AX_API int Ax_SetXRACOwnedNetworkPassword(PXCTX *ctx, const char *password) AX_NOEXCEPT;

/* Password of the owned network ("owned_network_password"). */
AX_API int Ax_GetXRACOwnedNetworkPassword(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Owned network ("owned_network_id"): posts "xrac-restart", "router_status-restart" on change. NULL releases
   the ownership: removes it (posts "xrac-stop", "router_status-stop" when it was there; 12 when refused),
   stores '0' in "self_setup::provisioned" (posts "self_setup-restart" on change; 3 when refused), posts
   "hist_upload-stop" (4 when that fails) and stores '0' in "user_set_network_owner". */
AX_API int Ax_SetXRACOwnedNetworkId(PXCTX *ctx, const char *id) AX_NOEXCEPT;

/* Owned network ("owned_network_id"). */
AX_API int Ax_GetXRACOwnedNetworkId(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* XMPP remote access ("xmpp_enabled"). Posts "xrac-restart", "router_status-restart" on change. */
AX_API int Ax_SetXMPPEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* XMPP remote access ("xmpp_enabled"): on when empty or absent, else when above 0. */
AX_API int Ax_GetXMPPEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* State of the remote-access client, status: AX_XRAC_STATUS_*: off when "xmpp_enabled" says so, else from
   event "xrac-status". 8 when the event cannot be read. */
AX_API int Ax_GetXRACStatus(PXCTX *ctx, int *status) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
