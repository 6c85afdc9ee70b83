/*
 * Checks the cloud and remote-access settings against the fixture's key store, event list and log.
 * A table of accessor rows goes through the shared check_global, and separate tests cover what a
 * row can't express: how odd stored values are read, and which events and writes follow when the
 * ownership is released. A test seeds its state with put or put_event, calls the API through ctx,
 * then compares return codes, keys and events. An injected failure stays in force until
 * PXCTX_TestClearFailures, so the loops lift it before they read back or go on.
 */
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Cloud = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::reads;
using axtest::writes;

// Works on its own copy, so a brace-built row can be marked as backed by an event in the middle of
// the table's initialiser.
Accessor from_event(Accessor a) {
    a.source = axtest::Source::event;
    return a;
}

const std::vector<Accessor> &cloud() {
    // Built on the first call and kept for later ones. An empty third field leaves a row without a
    // write to exercise; CloudProvisionId has a setter but leaves it out, because that setter
    // posts on each call and has its own test below.
    static const std::vector<Accessor> rows = {
        {"SelfCloudConfigured", "self_setup::configured", {}, "1", {}, reads(Ax_GetSelfCloudConfigured), "1"},
        {"SelfProvisioned", "self_setup::provisioned", {}, "2", {}, reads(Ax_GetSelfProvisioned), "1"},
        // read with an owner in place: '0' says someone other than the user set it
        {"UserSetNetworkOwner", "user_set_network_owner", writes(Ax_SetUserSetNetworkOwner, 0), "0", {},
         reads(Ax_GetUserSetNetworkOwner), "0"},
        {"XRACOwnedNetworkPassword", "owned_network_password", writes(Ax_SetXRACOwnedNetworkPassword, "s3cret pw"),
         "s3cret pw", {"xrac-restart", "router_status-restart"}, reads(Ax_GetXRACOwnedNetworkPassword), "s3cret pw"},
        {"XRACOwnedNetworkId", "owned_network_id", writes(Ax_SetXRACOwnedNetworkId, "net-42"), "net-42",
         {"xrac-restart", "router_status-restart"}, reads(Ax_GetXRACOwnedNetworkId), "net-42"},
        {"XMPPEnabled", "xmpp_enabled", writes(Ax_SetXMPPEnabled, 0), "0", {"xrac-restart", "router_status-restart"},
         reads(Ax_GetXMPPEnabled), "0"},
        from_event({"CloudProvisionId", "device_provision_id", {}, "prov-7", {}, reads(Ax_GetCloudProvisionId),
                    "prov-7"}),
    };
    return rows;
}

TEST_F(Cloud, AccessorsStoreTheirKeyAndPostOnlyOnChange) {
    // Without an owner, Ax_GetUserSetNetworkOwner gives false whatever the flag holds, so the
    // expected "0" of that row would say nothing about the flag.
    put("owned_network_id", "net-1");
    check_global(cloud());
}

TEST_F(Cloud, TheOwnedNetworkPasswordNeverReachesTheLog) {
    ASSERT_EQ(Ax_SetXRACOwnedNetworkPassword(ctx, "hunter2"), AX_OK);
    // The key has to be in the log; otherwise the check for the missing password would also pass
    // on an empty log.
    EXPECT_TRUE(logged("owned_network_password"));
    EXPECT_FALSE(logged("hunter2"));
}

TEST_F(Cloud, ProvisionIdIsPostedEveryTime) {
    ASSERT_EQ(Ax_SetCloudProvisionId(ctx, "prov-1"), AX_OK);
    ASSERT_EQ(Ax_SetCloudProvisionId(ctx, "prov-1"), AX_OK);
    // Two equal writes give two entries, each made of the event's name, a tab and the value.
    EXPECT_EQ(events(), (Events{"device_provision_id\tprov-1", "device_provision_id\tprov-1"}));
    fail(PXCTX_OP_SET_EVENT, "device_provision_id");
    EXPECT_EQ(Ax_SetCloudProvisionId(ctx, "prov-2"), AX_ERR_EVENT);
}

TEST_F(Cloud, UserSetTheOwnerOnlyWhenThereIsOneNotMarkedOtherwise) {
    struct Case {
        const char *network_id, *flag;
        bool set_by_user;
    };
    // With an owner present, only a flag of exactly "0" gives false. "00" still gives true, so the
    // flag works as text and not as a number, and an empty flag counts as set by the user.
    const Case cases[] = {{"", "1", false}, {"", "", false}, {"net", "0", false}, {"net", "", true},
                          {"net", "1", true}, {"net", "00", true}, {"net", "1000", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.network_id) + "/" + c.flag);
        put("owned_network_id", c.network_id);
        put("user_set_network_owner", c.flag);
        // Starting from the opposite of the expected value exposes a getter that returns AX_OK
        // without writing its result.
        bool set_by_user = !c.set_by_user;
        EXPECT_EQ(Ax_GetUserSetNetworkOwner(ctx, &set_by_user), AX_OK);
        EXPECT_EQ(set_by_user, c.set_by_user);
    }
    // The keys still hold "net" and "1000" from the last case, so an owner is present and the flag
    // has to be read too. A failure of either read must leave the caller's variable as it was.
    for (const char *key : {"owned_network_id", "user_set_network_owner"}) {
        fail(PXCTX_OP_GET, key);
        bool untouched = true;
        EXPECT_EQ(Ax_GetUserSetNetworkOwner(ctx, &untouched), AX_ERR_READ) << key;
        EXPECT_TRUE(untouched);
        PXCTX_TestClearFailures();
    }
}

TEST_F(Cloud, RemovingThePasswordStopsTheRemoteAccessClient) {
    put("owned_network_password", "pw");
    // A null password removes the key and posts the stop events in place of the restart pair that
    // a new value posts. The second removal finds nothing and stays silent.
    ASSERT_EQ(Ax_SetXRACOwnedNetworkPassword(ctx, nullptr), AX_OK);
    EXPECT_FALSE(has("owned_network_password"));
    EXPECT_EQ(events(), (Events{"xrac-stop", "router_status-stop"}));
    clear_events();
    ASSERT_EQ(Ax_SetXRACOwnedNetworkPassword(ctx, nullptr), AX_OK);
    EXPECT_EQ(events(), Events{});
}

TEST_F(Cloud, ReleasingTheOwnershipResetsSelfSetupInOrder) {
    put("owned_network_id", "net-1");
    put("self_setup::provisioned", "1");
    put("user_set_network_owner", "1");
    // All three keys start with something to change, so each step of the release shows up in the
    // events. Writing the owner flag adds no event of its own.
    ASSERT_EQ(Ax_SetXRACOwnedNetworkId(ctx, nullptr), AX_OK);
    EXPECT_FALSE(has("owned_network_id"));
    EXPECT_EQ(get("self_setup::provisioned"), "0");
    EXPECT_EQ(get("user_set_network_owner"), "0");
    EXPECT_EQ(events(), (Events{"xrac-stop", "router_status-stop", "self_setup-restart", "hist_upload-stop"}));

    // Nothing to remove and nothing to change: only the upload stop is posted.
    clear_events();
    ASSERT_EQ(Ax_SetXRACOwnedNetworkId(ctx, nullptr), AX_OK);
    EXPECT_EQ(events(), Events{"hist_upload-stop"});
}

TEST_F(Cloud, ReleasingTheOwnershipStopsAtTheFirstFailure) {
    struct Case {
        PXCTX_TestOp op;
        const char *key;
        int status;
        bool provisioned_reset, owner_reset;
    };
    // The rows follow the order of the steps: remove the id, reset provisioned, post
    // hist_upload-stop, reset the owner flag. When the post fails, provisioned is already "0"
    // while the flag is still "1".
    const Case cases[] = {
        {PXCTX_OP_UNSET, "owned_network_id", AX_ERR_SYSTEM, false, false},
        {PXCTX_OP_SET, "self_setup::provisioned", AX_ERR_WRITE, false, false},
        {PXCTX_OP_SET_EVENT, "hist_upload-stop", AX_ERR_EVENT, true, false},
        {PXCTX_OP_SET, "user_set_network_owner", AX_ERR_WRITE, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        put("owned_network_id", "net-1");
        put("self_setup::provisioned", "1");
        put("user_set_network_owner", "1");
        fail(c.op, c.key);
        EXPECT_EQ(Ax_SetXRACOwnedNetworkId(ctx, nullptr), c.status);
        PXCTX_TestClearFailures();
        EXPECT_EQ(get("self_setup::provisioned"), c.provisioned_reset ? "0" : "1");
        EXPECT_EQ(get("user_set_network_owner"), c.owner_reset ? "0" : "1");
    }
}

TEST_F(Cloud, XmppIsOnUnlessTurnedOff) {
    struct Case {
        const char *stored;
        bool enabled;
    };
    // Empty counts as on, and so do the positive numbers. "-1" and "off" read as off just like
    // "0", without an error.
    const Case cases[] = {{"", true}, {"1", true}, {"5", true}, {"0", false}, {"-1", false}, {"off", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        put("xmpp_enabled", c.stored);
        bool enabled = !c.enabled;
        EXPECT_EQ(Ax_GetXMPPEnabled(ctx, &enabled), AX_OK);
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(Cloud, RemoteAccessStateFollowsTheSwitchAndTheClient) {
    struct Case {
        const char *xmpp_enabled, *xrac_status;
        int status;
    };
    // A sleeping client is reported as starting, and the words are matched with their case, so
    // "Started" becomes OTHER. In the last row the switch outweighs a client that says it has
    // started.
    const Case cases[] = {
        {"", "started", AX_XRAC_STATUS_STARTED},    {"1", "starting", AX_XRAC_STATUS_STARTING},
        {"1", "sleeping", AX_XRAC_STATUS_STARTING}, {"1", "stopped", AX_XRAC_STATUS_OTHER},
        {"1", "", AX_XRAC_STATUS_OTHER},            {"1", "Started", AX_XRAC_STATUS_OTHER},
        {"0", "started", AX_XRAC_STATUS_OFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.xmpp_enabled) + "/" + c.xrac_status);
        put("xmpp_enabled", c.xmpp_enabled);
        put_event("xrac-status", c.xrac_status);
        int status = -1;
        EXPECT_EQ(Ax_GetXRACStatus(ctx, &status), AX_OK);
        EXPECT_EQ(status, c.status);
    }
    // Switched off: the client's state is not even read.
    put("xmpp_enabled", "0");
    fail(PXCTX_OP_GET_EVENT, "xrac-status");
    int status = -1;
    EXPECT_EQ(Ax_GetXRACStatus(ctx, &status), AX_OK);
    EXPECT_EQ(status, AX_XRAC_STATUS_OFF);
    // An unreadable switch counts as on.
    fail(PXCTX_OP_GET, "xmpp_enabled");
    // The xrac-status failure from above is still active, so AX_ERR_EVENT_READ shows that the
    // getter went past the unreadable switch and tried the client.
    status = -1;
    EXPECT_EQ(Ax_GetXRACStatus(ctx, &status), AX_ERR_EVENT_READ);
    EXPECT_EQ(status, -1);
    PXCTX_TestClearFailures();
    // Clearing lifted both failures, so the one for the switch is set again. The key still holds
    // "0", yet the result is STARTED, because the value could not be read.
    fail(PXCTX_OP_GET, "xmpp_enabled");
    put_event("xrac-status", "started");
    EXPECT_EQ(Ax_GetXRACStatus(ctx, &status), AX_OK);
    EXPECT_EQ(status, AX_XRAC_STATUS_STARTED);
}

}  // namespace
