/*
 * Checks the Smart Connect, smart mode and Bluetooth status calls of axmor.h, again by status,
 * stored settings, posted events and log lines. Accessor rows cover the plain getters and setters.
 * The larger tests follow calls that take several steps: the server that accepts a device by PIN,
 * the client start, the switch to smart mode 2 and the repeated connect request. Each of these is
 * run once undisturbed and again with single steps made to fail, which shows the order of the
 * steps and what stays behind when one breaks off. Nothing is rolled back in these calls, so the
 * order is part of what callers see.
 */
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Accessor;
using axtest::Events;
using axtest::Key;
using axtest::reads;
using axtest::Sample;

const Events kCredentialsChanged = {"smart_connect::WiFi_Changed"};
// The tests install a fake tool under this path and read back the arguments it was called with.
const char *const kProgram = "/usr/sbin/pub_configure_self";
// The last two posts of the server call, in this order, with or without a device identifier.
const std::string kServerStart[] = {"wifi_smart_connect_setup-run", "smart_connect::wifi_setupap_ready"};

// "smart_connect::<band>_<name>" of bands 0 to 2.
Key band_key(const std::string &name) {
    // The band indexes the table directly, so a key may be built for 0, 1 and 2 and for no other
    // number. Band 1 with "ssid" gives "smart_connect::5GHz_ssid".
    return Key([name](uint32_t band) {
        static const char *const bands[] = {"24GHz", "5GHz", "6GHz"};
        return "smart_connect::" + std::string(bands[band]) + "_" + name;
    });
}

// An event the setup services and the management programs both write: the setter posts the text each time.
Accessor event_text(std::string function, const char *event, int (*set)(PXCTX *, const char *),
                    int (*get)(PXCTX *, char *, size_t)) {
    // Starts from a plain text row and turns it into an event row. The expected post names the
    // text "Home 5G", which must stay the same text that global_text has the setter write. A row
    // without a setter keeps its empty list of posts. The read failure is set to AX_ERR_READ,
    // which a caller can override on the returned row.
    Accessor a = axtest::global_text(std::move(function), event, set, get, {});
    if (set) a.posted = {std::string(event) + "\tHome 5G"};
    a.source = axtest::Source::event;
    a.read_failure = AX_ERR_READ;
    return a;
}

// In the recorded events a tab separates the name from its text and is there even when the text is
// empty; a bare name is a post without a text. The expected lists below rely on that difference.
class MeshSetup : public axtest::AccessorEnv {
protected:
    // The identifier stays a plain pointer so that a test can pass none. The PIN is a string and
    // cannot be null here, so the test for a missing PIN calls the function directly.
    int server(const std::string &pin, const char *uuid, int self_configure) {
        return Ax_SetSmartConnectServer(ctx, pin.c_str(), uuid, self_configure);
    }
    // The server's posts for PIN 1234 and device dev-7, after any self-configuration.
    static Events accepted_dev7() {
        // The order counts: the failure test takes the first entries of this list as the posts
        // made before a given step broke off.
        return {"smart_connect::uuid_1234\tdev-7", "smart_connect::status_dev-7\tsetup_ready",
                "smart_connect::error_dev-7", kServerStart[0], kServerStart[1]};
    }
};

// The empty event lists state that these setters store their text without posting. The PIN has no
// setter row because it is written along the way, by the server call and by the client start.
TEST_F(MeshSetup, SettingsAccessorsStoreTheirKeysWithoutAnEvent) {
    const std::vector<Accessor> rows = {
        axtest::global_text("SmartConnectConfiguredSSID", "smart_connect::configured_vap_ssid",
                            Ax_SetSmartConnectConfiguredSSID, Ax_GetSmartConnectConfiguredSSID, {}),
        axtest::global_text("SmartConnectConfiguredPassphrase", "smart_connect::configured_vap_passphrase",
                            Ax_SetSmartConnectConfiguredPassphrase, Ax_GetSmartConnectConfiguredPassphrase, {}),
        axtest::global_text("SmartConnectAuthLogin", "smart_connect::auth_login", Ax_SetSmartConnectAuthLogin,
                            Ax_GetSmartConnectAuthLogin, {}),
        axtest::global_text("SmartConnectAuthPass", "smart_connect::auth_pass", Ax_SetSmartConnectAuthPass,
                            Ax_GetSmartConnectAuthPass, {}),
        axtest::global_text("SmartConnectPIN", "smart_connect::client_pin", nullptr, Ax_GetSmartConnectPIN, {}),
        axtest::global_text("SetupAP", "smart_connect::setup_vap_ssid", nullptr, Ax_GetSetupAP, {}),
        {"SmartMode", "smart_mode::mode", {}, "2", {}, reads(Ax_GetSmartMode), "2"},
        {"SmartModeLimit", "smart_mode::ML", {}, "1", {}, reads(Ax_GetSmartModeLimit), "1"},
    };
    check_global(rows);
}

TEST_F(MeshSetup, PerBandCredentialsUseTheBandTableAndRefuseOtherBands) {
    // Text and mode setters alike announce a change with the one event in kCredentialsChanged. For
    // the security mode the store holds a word and the caller sees a number: "wpa2-personal" reads
    // as 4, and the unknown "wpa4-personal" reads as -1.
    const std::vector<Accessor> rows = {
        axtest::text<int>("SmartConnectWiFiSSID", band_key("ssid"), Ax_SetSmartConnectWiFiSSID,
                          Ax_GetSmartConnectWiFiSSID, kCredentialsChanged),
        axtest::text<int>("SmartConnectWiFiPassphrase", band_key("passphrase"), Ax_SetSmartConnectWiFiPassphrase,
                          Ax_GetSmartConnectWiFiPassphrase, kCredentialsChanged),
        axtest::number(
            "SmartConnectWiFiSecurityMode", band_key("security_mode"),
            [](PXCTX *c, uint32_t band, int mode) {
                // The row checker counts bands as uint32_t while the function takes an int.
                // UINT32_MAX therefore arrives as -1, which lets the same row check a negative
                // band.
                return Ax_SetSmartConnectWiFiSecurityMode(c, static_cast<int>(band), mode);
            },
            [](PXCTX *c, uint32_t band, int32_t *mode) {
                return Ax_GetSmartConnectWiFiSecurityMode(c, static_cast<int>(band), mode);
            },
            Sample{"4", "wpa2-personal"}, Sample{"-1", "wpa4-personal"}, kCredentialsChanged),
    };
    // A band outside the table is AX_ERR_INVALID, unlike a radio without a guest network, which is
    // reported as AX_ERR_NULL_ARG.
    for (const Accessor &row : rows) check_per_index(row, {0, 1, 2}, {3, UINT32_MAX}, AX_ERR_INVALID);
}

TEST_F(MeshSetup, ASecurityModeOutsideItsTableWritesNothing) {
    put("smart_connect::6GHz_security_mode", "wpa3-personal");
    // The getter gives -1 for a word it does not know, and the setter refuses -1. A caller that
    // writes back what it has read therefore cannot replace an unknown word.
    EXPECT_EQ(Ax_SetSmartConnectWiFiSecurityMode(ctx, AX_SMART_CONNECT_BAND_6GHZ, 14), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetSmartConnectWiFiSecurityMode(ctx, AX_SMART_CONNECT_BAND_6GHZ, -1), AX_ERR_INVALID);
    EXPECT_EQ(get("smart_connect::6GHz_security_mode"), "wpa3-personal");
    EXPECT_EQ(events(), Events{});
}

TEST_F(MeshSetup, PassPhrasesAndTheServicePasswordNeverReachTheLog) {
    const std::string secret = "N0t-For-The-Log";
    EXPECT_EQ(Ax_SetSmartConnectWiFiPassphrase(ctx, AX_SMART_CONNECT_BAND_5GHZ, secret.c_str()), AX_OK);
    EXPECT_EQ(Ax_SetSmartConnectConfiguredPassphrase(ctx, secret.c_str()), AX_OK);
    EXPECT_EQ(Ax_SetSmartConnectAuthPass(ctx, secret.c_str()), AX_OK);
    EXPECT_FALSE(logged(secret));
    // Finding the keys in the log proves that the writes were logged at all; without this, the
    // missing secret could just mean missing lines.
    for (const char *key : {"smart_connect::5GHz_passphrase", "smart_connect::configured_vap_passphrase",
                            "smart_connect::auth_pass"}) {
        EXPECT_TRUE(logged(key)) << key;
        EXPECT_EQ(get(key), secret);
    }
    // The login name is the counterpart: it is not secret, so its line shows the value.
    EXPECT_EQ(Ax_SetSmartConnectAuthLogin(ctx, "installer"), AX_OK);
    EXPECT_TRUE(logged("smart_connect::auth_login = installer"));
}

TEST_F(MeshSetup, StateEventsReadAndPostTheirText) {
    // The Bluetooth rows use two prefixes, "bt::" for scan, connect and disconnect, and
    // "btsmart_connect::" for the rest. The event name in the row decides, so it has to be spelled
    // out for each function.
    const std::vector<Accessor> rows = {
        event_text("PreSetupDeviceID", "presetup::last_device_id", Ax_SetPreSetupDeviceID, Ax_GetPreSetupDeviceID),
        event_text("SmartConnectCurrentDevice", "smart_connect::current_device", nullptr,
                   Ax_GetSmartConnectCurrentDevice),
        // Its setter repeats a request on purpose; it has tests of its own.
        event_text("SmartConnectConnectClient", "smart_connect::connect_client", nullptr,
                   Ax_GetSmartConnectConnectClient),
        event_text("SmartConnectConnectClientStatus", "smart_connect::connect_client_status",
                   Ax_SetSmartConnectConnectClientStatus, Ax_GetSmartConnectConnectClientStatus),
        event_text("SmartConnectConnectClientTimestamp", "smart_connect::connect_client_timestamp",
                   Ax_SetSmartConnectConnectClientTimestamp, Ax_GetSmartConnectConnectClientTimestamp),
        event_text("SmartConnectGetSurveyResultStatus", "smart_connect::get_survey_result_status",
                   Ax_SetSmartConnectGetSurveyResultStatus, Ax_GetSmartConnectGetSurveyResultStatus),
        event_text("SmartConnectSearchClientStatus", "smart_connect::master_search_client_status",
                   Ax_SetSmartConnectSearchClientStatus, Ax_GetSmartConnectSearchClientStatus),
        event_text("SmartConnectSearchClientTimestamp", "smart_connect::master_search_client_timestamp",
                   Ax_SetSmartConnectSearchClientTimestamp, Ax_GetSmartConnectSearchClientTimestamp),
        event_text("BTScanBackhaulDownSlaveStatus", "bt::scanbackhauldownslave_status",
                   Ax_SetBTScanBackhaulDownSlaveStatus, Ax_GetBTScanBackhaulDownSlaveStatus),
        event_text("BTDisconnectStatus", "bt::disconnect_status", Ax_SetBTDisconnectStatus, Ax_GetBTDisconnectStatus),
        event_text("BTConnectStatus", "bt::connect_status", Ax_SetBTConnectStatus, Ax_GetBTConnectStatus),
        event_text("BTScanUnconfiguredStatus", "bt::scanunconfigured_status", Ax_SetBTScanUnconfiguredStatus,
                   Ax_GetBTScanUnconfiguredStatus),
        event_text("BTGetVersionInfoStatus", "btsmart_connect::getversioninfo_status", Ax_SetBTGetVersionInfoStatus,
                   Ax_GetBTGetVersionInfoStatus),
        event_text("BTGetSlaveSetupStatusStatus", "btsmart_connect::getslavesetupstatus_status",
                   Ax_SetBTGetSlaveSetupStatusStatus, Ax_GetBTGetSlaveSetupStatusStatus),
        event_text("BTStartSmartConnectClientStatus", "btsmart_connect::startsmartconnectclient_status",
                   Ax_SetBTStartSmartConnectClientStatus, Ax_GetBTStartSmartConnectClientStatus),
        event_text("BTGetSmartConnectStatusStatus", "btsmart_connect::getsmartconnectstatus_status",
                   Ax_SetBTGetSmartConnectStatusStatus, Ax_GetBTGetSmartConnectStatusStatus),
        event_text("BTGetSmartConnectPINStatus", "btsmart_connect::getsmartconnectpin_status",
                   Ax_SetBTGetSmartConnectPINStatus, Ax_GetBTGetSmartConnectPINStatus),
    };
    check_global(rows);

    // The overall state is passed on as the event reader gives it.
    Accessor status = event_text("SmartConnectStatus", "smart_connect::setup_status", nullptr,
                                 Ax_GetSmartConnectStatus);
    // Replaces the AX_ERR_READ that event_text has set; this getter reports a failed read with a
    // different code from the rows above.
    status.read_failure = AX_ERR_EVENT_READ;
    check_global({status});
}

TEST_F(MeshSetup, StateEventSettersRefuseANullText) {
    // The setters must share one function pointer type, or the type of this braced list could not
    // be deduced.
    for (auto set : {Ax_SetPreSetupDeviceID, Ax_SetSmartConnectConnectClient, Ax_SetSmartConnectConnectClientStatus,
                     Ax_SetBTConnectStatus, Ax_SetBTGetSmartConnectPINStatus})
        EXPECT_EQ(set(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(events(), Events{});
}

TEST_F(MeshSetup, TriggersPostTheirEvent) {
    struct Case {
        const char *what;
        // A std::function holds both the lambdas, which fix the argument, and the search function,
        // which is passed as it is.
        std::function<int(PXCTX *)> call;
        const char *event;
        std::string posted;
    };
    // Any number but 0 counts as on: 7 posts "true" just as 1 does, and the number itself does not
    // reach the event.
    const Case cases[] = {
        {"presetup on", [](PXCTX *c) { return Ax_SetSmartConnectPresetup(c, 1); }, "setup::presetup",
         "setup::presetup\ttrue"},
        {"presetup 7", [](PXCTX *c) { return Ax_SetSmartConnectPresetup(c, 7); }, "setup::presetup",
         "setup::presetup\ttrue"},
        {"presetup off", [](PXCTX *c) { return Ax_SetSmartConnectPresetup(c, 0); }, "setup::presetup",
         "setup::presetup\tfalse"},
        {"search", Ax_SetSmartConnectSearchClient, "smart_connect::master_search_client",
         "smart_connect::master_search_client"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_events();
        EXPECT_EQ(c.call(ctx), AX_OK);
        EXPECT_EQ(events(), Events{c.posted});
        // A post that fails is not recorded, so an empty list here means that the call tried its
        // one event and posted nothing in its place.
        fail(PXCTX_OP_SET_EVENT, c.event);
        clear_events();
        EXPECT_EQ(c.call(ctx), AX_ERR_EVENT);
        EXPECT_EQ(events(), Events{});
        PXCTX_TestClearFailures();
    }
}

TEST_F(MeshSetup, HandedOutCredentialsAreReadyWhenTheStatusIsEmptyOrReady) {
    struct Case {
        const char *status;
        bool ready;
    };
    // The comparison is exact: lower case or a trailing space makes the status not ready. An empty
    // status counts as ready here, whereas the client start further down refuses an empty setup
    // status.
    for (const Case &c : {Case{"", true}, Case{"READY", true}, Case{"ready", false}, Case{"APPLYING", false},
                          Case{"READY ", false}}) {
        SCOPED_TRACE(c.status);
        put_event("smart_connect::WiFi_Changed_status", c.status);
        // Starts as the opposite of the expected answer, so a call that does not write its output
        // fails the test.
        bool ready = !c.ready;
        EXPECT_EQ(Ax_IsSmartConnectWiFiReady(ctx, &ready), AX_OK);
        EXPECT_EQ(ready, c.ready);
    }
    fail(PXCTX_OP_GET_EVENT, "smart_connect::WiFi_Changed_status");
    // Starts as true to show that a failed read leaves the output alone. The caller must look at
    // the status before trusting the flag.
    bool ready = true;
    EXPECT_EQ(Ax_IsSmartConnectWiFiReady(ctx, &ready), AX_ERR_READ);
    EXPECT_TRUE(ready);
    EXPECT_EQ(Ax_IsSmartConnectWiFiReady(ctx, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(MeshSetup, DeviceStatesAreReadUnderTheWholeIdentifier) {
    using Getter = int (*)(PXCTX *, const char *, char *, size_t);
    struct Case {
        Getter get;
        std::string prefix;
    };
    for (const Case &c : {Case{Ax_GetSmartConnectSetupStatus, "smart_connect::status_"},
                          Case{Ax_GetSmartConnectSetupError, "smart_connect::error_"}}) {
        SCOPED_TRACE(c.prefix);
        // The prefix ending in "status_" has 22 characters and leaves 41 for the identifier; the
        // one ending in "error_" has 21 and leaves 42. Either way the name is 63 characters plus
        // the terminating zero.
        const std::string longest(63 - c.prefix.size(), 'u');  // the key fills its 64-byte buffer
        put_event(c.prefix + longest, "setup_ready");
        char buf[32] = "untouched";
        EXPECT_EQ(c.get(ctx, longest.c_str(), buf, sizeof buf), AX_OK);
        EXPECT_STREQ(buf, "setup_ready");
        // One character more would read another device's state if the key were cut.
        std::snprintf(buf, sizeof buf, "untouched");
        EXPECT_EQ(c.get(ctx, (longest + "u").c_str(), buf, sizeof buf), AX_ERR_INVALID);
        EXPECT_STREQ(buf, "untouched");
        EXPECT_EQ(c.get(ctx, nullptr, buf, sizeof buf), AX_ERR_NULL_ARG);
        fail(PXCTX_OP_GET_EVENT, (c.prefix + "dev-7").c_str());
        // A failed read is AX_ERR_EVENT_READ here, whereas the readiness check above reports
        // AX_ERR_READ.
        EXPECT_EQ(c.get(ctx, "dev-7", buf, sizeof buf), AX_ERR_EVENT_READ);
        PXCTX_TestClearFailures();
    }
}

// Mode 1 is a plain write. The restarts in the next test belong to mode 2.
TEST_F(MeshSetup, SmartModeOneIsStoredAlone) {
    EXPECT_EQ(Ax_SetSmartMode(ctx, 1), AX_OK);
    EXPECT_EQ(get("smart_mode::mode"), "1");
    EXPECT_EQ(events(), Events{});
}

TEST_F(MeshSetup, SmartModeTwoRestartsTheNodeAndTheBridgeOrTheLan) {
    struct Case {
        const char *bridge_mode;  // null: not stored; "fail": unreadable
        const char *restart;
    };
    // A bridge mode of "1" or "2" picks the bridge restart, and "0" picks the LAN restart. A
    // bridge mode that cannot be read also leads to the LAN restart instead of stopping the call.
    for (const Case &c : {Case{"1", "bridge-restart"}, Case{"2", "bridge-restart"}, Case{"0", "lan-restart"},
                          Case{nullptr, "lan-restart"}, Case{"fail", "lan-restart"}}) {
        SCOPED_TRACE(c.bridge_mode ? c.bridge_mode : "absent");
        // Puts mode 1 back, so the "2" found after the call was written in this round.
        put("smart_mode::mode", "1");
        if (c.bridge_mode) put("bridge_mode", c.bridge_mode);
        if (c.bridge_mode && std::string(c.bridge_mode) == "fail") fail(PXCTX_OP_GET, "bridge_mode");
        clear_events();
        EXPECT_EQ(Ax_SetSmartMode(ctx, 2), AX_OK);
        EXPECT_EQ(get("smart_mode::mode"), "2");
        EXPECT_EQ(events(), (Events{"node-mode-restart", c.restart, "btsetup-update", "self_setup-start"}));
        PXCTX_TestClearFailures();
    }
}

TEST_F(MeshSetup, SmartModeTwoIgnoresFailedPostsButNotAFailedWrite) {
    // The remaining posts still go out and the result is AX_OK, so a caller does not learn of the
    // lost restart from the status.
    fail(PXCTX_OP_SET_EVENT, "node-mode-restart");
    EXPECT_EQ(Ax_SetSmartMode(ctx, 2), AX_OK);
    EXPECT_EQ(events(), (Events{"lan-restart", "btsetup-update", "self_setup-start"}));
    PXCTX_TestClearFailures();

    put("smart_mode::mode", "1");
    // The mode is written before the first post, so a refused write leaves the services
    // undisturbed and the old mode in place.
    fail(PXCTX_OP_SET, "smart_mode::mode");
    clear_events();
    EXPECT_EQ(Ax_SetSmartMode(ctx, 2), AX_ERR_WRITE);
    EXPECT_EQ(get("smart_mode::mode"), "1");
    EXPECT_EQ(events(), Events{});
}

TEST_F(MeshSetup, OtherSmartModesAreRefusedAndWriteNothing) {
    put("smart_mode::mode", "2");
    // 258 is 256 + 2 and would pass as mode 2 if it were narrowed to one byte. The restart events
    // of mode 2 would then show in the list, which must stay empty.
    for (int mode : {0, 3, -1, 258}) {
        EXPECT_EQ(Ax_SetSmartMode(ctx, mode), AX_ERR_INVALID) << mode;
        EXPECT_EQ(get("smart_mode::mode"), "2");
        EXPECT_EQ(events(), Events{});
    }
}

// The accepted device leaves three traces: the PIN in the settings, its identifier in the event
// named after the PIN, and "setup_ready" in the event named after the identifier. The error event
// of that device is posted without a text before the setup service is started.
TEST_F(MeshSetup, ServerAcceptsADeviceAndPostsItsStateInOrder) {
    EXPECT_EQ(server("1234", "dev-7", 0), AX_OK);
    EXPECT_EQ(get("smart_connect::client_pin"), "1234");
    EXPECT_EQ(events(), accepted_dev7());
}

// The event named after the PIN goes out without a text, and the status and error events are left
// out because their names need the identifier.
TEST_F(MeshSetup, ServerWithoutADeviceIdentifierPostsThePinAlone) {
    EXPECT_EQ(server("1234", nullptr, 0), AX_OK);
    EXPECT_EQ(get("smart_connect::client_pin"), "1234");
    EXPECT_EQ(events(), (Events{"smart_connect::uuid_1234", kServerStart[0], kServerStart[1]}));
}

TEST_F(MeshSetup, ServerStopsAtTheFirstStepThatFails) {
    struct Case {
        PXCTX_TestOp op;
        const char *key;
        int status;
        std::size_t posted;  // how many of the posts were made
    };
    // The rows follow the order of the steps. A failed PIN write leaves no post, which shows that
    // the write comes first; after that each failing event leaves one post more than the row
    // before.
    for (const Case &c : {Case{PXCTX_OP_SET, "smart_connect::client_pin", AX_ERR_WRITE, 0},
                          Case{PXCTX_OP_SET_EVENT, "smart_connect::uuid_1234", AX_ERR_EVENT, 0},
                          Case{PXCTX_OP_SET_EVENT, "smart_connect::status_dev-7", AX_ERR_EVENT, 1},
                          Case{PXCTX_OP_SET_EVENT, "smart_connect::error_dev-7", AX_ERR_EVENT, 2},
                          Case{PXCTX_OP_SET_EVENT, "wifi_smart_connect_setup-run", AX_ERR_EVENT, 3},
                          Case{PXCTX_OP_SET_EVENT, "smart_connect::wifi_setupap_ready", AX_ERR_EVENT, 4}}) {
        SCOPED_TRACE(c.key);
        fail(c.op, c.key);
        clear_events();
        EXPECT_EQ(server("1234", "dev-7", 0), c.status);
        const Events all = accepted_dev7();
        // With a count of 2, for example, the list holds the PIN event and the status event. They
        // stay posted although the call reports an error.
        EXPECT_EQ(events(), Events(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.posted)));
        PXCTX_TestClearFailures();
    }
    EXPECT_EQ(Ax_SetSmartConnectServer(ctx, nullptr, "dev-7", 1), AX_ERR_NULL_ARG);
}

TEST_F(MeshSetup, ServerRefusesIdentifiersWhoseNamesDoNotFit) {
    // The prefix ending in "uuid_" has 20 characters, so 20 + 43 = 63; the one ending in "status_"
    // has 22, so 22 + 41 = 63. Each leaves one byte for the terminating zero, and one more
    // character is too many.
    const std::string pin(43, '9');  // "smart_connect::uuid_<pin>" fills 64 bytes
    const std::string uuid(41, 'd');  // "smart_connect::status_<uuid>" fills 64 bytes
    // A request waits under the overlong PIN to show that the length is checked before
    // self-configuration. Its own name has 10 + 44 = 54 characters, shorter than the names being
    // refused.
    put_event("CONFIG-ME_" + pin + "9", "request");
    fake_tool(kProgram);
    clear_events();
    EXPECT_EQ(server(pin + "9", nullptr, 1), AX_ERR_INVALID);
    EXPECT_EQ(server(pin, (uuid + "d").c_str(), 0), AX_ERR_INVALID);
    // Both refusals come before the first effect: no PIN is stored, nothing is posted, the program
    // is not run and the request is still waiting.
    EXPECT_FALSE(has("smart_connect::client_pin"));
    EXPECT_EQ(events(), Events{});
    EXPECT_TRUE(calls(kProgram).empty());
    EXPECT_EQ(event("CONFIG-ME_" + pin + "9"), "request");

    // The longest PIN and the longest identifier are accepted and appear uncut in the first post.
    EXPECT_EQ(server(pin, uuid.c_str(), 0), AX_OK);
    EXPECT_EQ(events().front(), "smart_connect::uuid_" + pin + "\t" + uuid);
}

// With the flag set, the call looks for a request in the event named after the PIN, passes its
// text to the program and then posts that event with an empty text, so the same request is not
// handed over twice. The usual posts follow.
TEST_F(MeshSetup, SelfConfigurationHandsTheRequestToItsProgramAndClearsIt) {
    fake_tool(kProgram);
    put_event("CONFIG-ME_1234", "mode=node;band=5GHz");
    clear_events();
    EXPECT_EQ(server("1234", "dev-7", 1), AX_OK);
    // The outer list holds the runs and the inner one the arguments of a run: one run with one
    // argument, the semicolon included.
    EXPECT_EQ(calls(kProgram), (std::vector<std::vector<std::string>>{{"mode=node;band=5GHz"}}));
    Events expected = {"CONFIG-ME_1234\t"};
    for (const std::string &e : accepted_dev7()) expected.push_back(e);
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(event("CONFIG-ME_1234"), "");
}

TEST_F(MeshSetup, SelfConfigurationWithoutARequestRunsAndClearsNothing) {
    fake_tool(kProgram);
    EXPECT_EQ(server("1234", "dev-7", 1), AX_OK);  // never posted
    put_event("CONFIG-ME_1234", "");
    // Drops the posts of the first call, so the list at the end covers the empty request and the
    // unreadable one, two runs of the same five posts.
    clear_events();
    EXPECT_EQ(server("1234", "dev-7", 1), AX_OK);
    // A request that cannot be read is treated like one that is not there; the failure does not
    // reach the caller.
    fail(PXCTX_OP_GET_EVENT, "CONFIG-ME_1234");
    EXPECT_EQ(server("1234", "dev-7", 1), AX_OK);
    EXPECT_TRUE(calls(kProgram).empty());
    Events twice = accepted_dev7();
    for (const std::string &e : accepted_dev7()) twice.push_back(e);
    EXPECT_EQ(events(), twice);
}

// Without the flag the waiting request is left in its event, where a later call with the flag can
// still pick it up.
TEST_F(MeshSetup, SelfConfigurationIsSkippedUnlessAsked) {
    fake_tool(kProgram);
    put_event("CONFIG-ME_1234", "mode=node");
    EXPECT_EQ(server("1234", "dev-7", 0), AX_OK);
    EXPECT_TRUE(calls(kProgram).empty());
    EXPECT_EQ(event("CONFIG-ME_1234"), "mode=node");
}

// The request comes from the device being set up: it reaches the program as one argument, and nothing in it
// is run.
TEST_F(MeshSetup, ASelfConfigurationRequestIsNeverInterpretedByAShell) {
    fake_tool(kProgram);
    // These are the commands named in the request text. A shell would split the text at the
    // separators or expand the substitutions and run them; as fakes they would record such a call.
    for (const char *tool : {"touch", "id", "reboot"}) fake_tool(tool);
    const std::string request = "a; touch x && id | reboot $(id) `id` > y '\" \\";
    put_event("CONFIG-ME_1234", request);
    EXPECT_EQ(server("1234", nullptr, 1), AX_OK);
    EXPECT_EQ(calls(kProgram), (std::vector<std::vector<std::string>>{{request}}));
    for (const char *tool : {"touch", "id", "reboot"}) EXPECT_TRUE(calls(tool).empty()) << tool;
}

// Whatever becomes of the program, the device is accepted and the request is cleared. A caller can
// therefore not tell from AX_OK that the configuration was applied.
TEST_F(MeshSetup, SelfConfigurationOutcomesDoNotChangeTheResult) {
    struct Case {
        const char *what;
        std::string script;
        bool installed;  // the cases run in order: once installed, the program stays
    };
    // The missing program has to come first, while no fake is installed under the path. The last
    // script leaves a child behind in the background, and the call must still return AX_OK.
    const Case cases[] = {
        {"is missing", "", false},
        {"fails", "exit 3\n", true},
        {"prints and leaves a child running", "echo configuring\n" + background_sleep(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.installed) fake_tool_script(kProgram, c.script);
        put_event("CONFIG-ME_1234", "mode=node");
        clear_events();
        clear_logs();
        EXPECT_EQ(server("1234", "dev-7", 1), AX_OK);
        EXPECT_EQ(event("CONFIG-ME_1234"), "");
        // The one extra post is the clearing of the request, which goes out even when the program
        // could not be started.
        EXPECT_EQ(events().size(), accepted_dev7().size() + 1);
        // The message belongs to a program that cannot be started; one that ends with status 3
        // does not cause it.
        EXPECT_EQ(logged("Failed to run /usr/sbin/pub_configure_self"), !c.installed);
    }
}

TEST_F(MeshSetup, ARequestLongerThanItsBufferIsRefusedNotCut) {
    fake_tool(kProgram);
    // 59 characters are accepted and 60 are refused, so the request and its terminating zero may
    // take up 60 bytes.
    const std::string fits(59, 'r');
    put_event("CONFIG-ME_1234", fits + "r");
    clear_events();
    EXPECT_EQ(server("1234", "dev-7", 1), AX_ERR_INVALID);
    EXPECT_TRUE(calls(kProgram).empty());
    // The request is read and checked before the PIN is stored, so an overlong one stops the whole
    // call. It also stays in its event, unlike a request whose program fails.
    EXPECT_FALSE(has("smart_connect::client_pin"));
    EXPECT_EQ(events(), Events{});
    EXPECT_EQ(event("CONFIG-ME_1234"), fits + "r");

    put_event("CONFIG-ME_1234", fits);
    EXPECT_EQ(server("1234", "dev-7", 1), AX_OK);
    EXPECT_EQ(calls(kProgram), (std::vector<std::vector<std::string>>{{fits}}));
}

// A first argument of 1 posts "wired" and 0 posts "wireless". The mode goes out ahead of the start
// event, so it is in place when the client begins.
TEST_F(MeshSetup, ClientStartsWiredOrWireless) {
    EXPECT_EQ(Ax_SetSmartConnectClient(ctx, 1, "Setup-AP-3f"), AX_OK);
    EXPECT_EQ(get("smart_connect::setup_ap"), "Setup-AP-3f");
    EXPECT_EQ(events(), (Events{"smart_connect::setup_mode\twired", "smartconnect_client-start"}));

    clear_events();
    // The access point is optional: with a null name the setting is not touched and keeps the name
    // from the call before.
    EXPECT_EQ(Ax_SetSmartConnectClient(ctx, 0, nullptr), AX_OK);
    EXPECT_EQ(get("smart_connect::setup_ap"), "Setup-AP-3f");
    EXPECT_EQ(events(), (Events{"smart_connect::setup_mode\twireless", "smartconnect_client-start"}));
}

TEST_F(MeshSetup, ClientReportsTheFirstStepThatFails) {
    struct Case {
        PXCTX_TestOp op;
        const char *key;
        int status;
        Events posted;
    };
    // The rows show the order: mode post, access point write, start post. The last two rows expect
    // the same list because the write between them is no event. The mode already posted is not
    // taken back.
    const Case cases[] = {
        {PXCTX_OP_SET_EVENT, "smart_connect::setup_mode", AX_ERR_EVENT, {}},
        {PXCTX_OP_SET, "smart_connect::setup_ap", AX_ERR_WRITE, {"smart_connect::setup_mode\twired"}},
        {PXCTX_OP_SET_EVENT, "smartconnect_client-start", AX_ERR_EVENT, {"smart_connect::setup_mode\twired"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        fail(c.op, c.key);
        clear_events();
        EXPECT_EQ(Ax_SetSmartConnectClient(ctx, 1, "Setup-AP-3f"), c.status);
        EXPECT_EQ(events(), c.posted);
        PXCTX_TestClearFailures();
    }
}

TEST_F(MeshSetup, StartingTheClientWhenReadyPostsAndStoresInOrder) {
    put_event("smart_connect::setup_status", "READY");
    clear_events();
    // Preparing the status may have left log lines of its own. They must go before the call, since
    // the order below is read from the log.
    clear_logs();
    EXPECT_EQ(Ax_StartSmartConnectClient(ctx, "Setup-AP-3f", "5678"), AX_OK);
    EXPECT_EQ(get("smart_connect::setup_ap"), "Setup-AP-3f");
    EXPECT_EQ(get("smart_connect::client_pin"), "5678");
    EXPECT_EQ(events(), (Events{"smart_connect::setup_mode\twireless", "smart_connect::setup_lasterror\t",
                                "smartconnect_client-start"}));
    // The writes sit between the posts.
    std::vector<std::string> order;
    // Events and settings are recorded apart and do not show how they interleave, but the log
    // holds both. Each line with " = " is cut there, which leaves the operation and the key and
    // drops the value.
    for (const axtest::LogLine &line : logs())
        if (line.text.find(" = ") != std::string::npos) order.push_back(line.text.substr(0, line.text.find(" = ")));
    EXPECT_EQ(order, (std::vector<std::string>{"set_sysevent: smart_connect::setup_mode",
                                               "set_sysevent: smart_connect::setup_lasterror",
                                               "set_setting: smart_connect::setup_ap",
                                               "set_setting: smart_connect::client_pin",
                                               "set_sysevent: smartconnect_client-start"}));
}

TEST_F(MeshSetup, StartingTheClientBeforeTheSetupIsReadyWritesNothing) {
    // 45 characters long, more than the call's status buffer holds. A cut status is no error here:
    // the text is still not "READY" and the message shows its first 31 characters.
    const std::string long_status = "AUTH-" + std::string(40, 'w');
    for (const std::string &status : {std::string("AUTH"), std::string(""), long_status}) {
        SCOPED_TRACE(status);
        put_event("smart_connect::setup_status", status);
        clear_events();
        clear_logs();
        EXPECT_EQ(Ax_StartSmartConnectClient(ctx, "Setup-AP-3f", "5678"), AX_ERR_SYSTEM);
        // The status is read into 32 bytes.
        EXPECT_TRUE(logged("SmartConnect client is not ready (status: " + status.substr(0, 31) + ")"));
        EXPECT_FALSE(has("smart_connect::setup_ap"));
        EXPECT_FALSE(has("smart_connect::client_pin"));
        EXPECT_EQ(events(), Events{});
    }
    // A status that cannot be read is AX_ERR_READ, while one that was read but is not "READY" is
    // AX_ERR_SYSTEM. A caller can thus tell a failed read from a setup still under way.
    fail(PXCTX_OP_GET_EVENT, "smart_connect::setup_status");
    EXPECT_EQ(Ax_StartSmartConnectClient(ctx, "Setup-AP-3f", "5678"), AX_ERR_READ);
    EXPECT_EQ(Ax_StartSmartConnectClient(ctx, nullptr, "5678"), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_StartSmartConnectClient(ctx, "Setup-AP-3f", nullptr), AX_ERR_NULL_ARG);
    EXPECT_FALSE(has("smart_connect::setup_ap"));
}

TEST_F(MeshSetup, StartingTheClientStopsAtTheFirstStepThatFails) {
    struct Case {
        PXCTX_TestOp op;
        const char *key;
        int status;
        std::size_t posted;
        bool ap_stored;
    };
    // The start event is left out because the rows cover just the calls that fail, and it is the
    // last step: when it fails, these two posts have been made.
    const Events all = {"smart_connect::setup_mode\twireless", "smart_connect::setup_lasterror\t"};
    for (const Case &c : {Case{PXCTX_OP_SET_EVENT, "smart_connect::setup_mode", AX_ERR_EVENT, 0, false},
                          Case{PXCTX_OP_SET_EVENT, "smart_connect::setup_lasterror", AX_ERR_EVENT, 1, false},
                          Case{PXCTX_OP_SET, "smart_connect::setup_ap", AX_ERR_WRITE, 2, false},
                          Case{PXCTX_OP_SET, "smart_connect::client_pin", AX_ERR_WRITE, 2, true},
                          Case{PXCTX_OP_SET_EVENT, "smartconnect_client-start", AX_ERR_EVENT, 2, true}}) {
        SCOPED_TRACE(c.key);
        put_event("smart_connect::setup_status", "READY");
        // Removes the name an earlier round may have stored, so that its presence after the call
        // says something about this round alone.
        PXCTX_Unset(ctx, "smart_connect", "setup_ap", nullptr);
        fail(c.op, c.key);
        clear_events();
        EXPECT_EQ(Ax_StartSmartConnectClient(ctx, "Setup-AP-3f", "5678"), c.status);
        EXPECT_EQ(events(), Events(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.posted)));
        // The access point is written before the PIN. A refused PIN therefore leaves the new
        // access point in the settings, next to whatever PIN was stored before.
        EXPECT_EQ(has("smart_connect::setup_ap"), c.ap_stored);
        PXCTX_TestClearFailures();
    }
}

// The status goes back to "AUTH", with which Ax_StartSmartConnectClient refuses to start until
// "READY" is posted again.
TEST_F(MeshSetup, SetupRestartAuthenticatesAgainAndRestartsForwarding) {
    EXPECT_EQ(Ax_SetSmartConnectSetupRestart(ctx), AX_OK);
    EXPECT_EQ(events(), (Events{"smart_connect::setup_status\tAUTH", "forwarding-restart"}));
    EXPECT_EQ(event("smart_connect::setup_status"), "AUTH");

    fail(PXCTX_OP_SET_EVENT, "smart_connect::setup_status");
    clear_events();
    EXPECT_EQ(Ax_SetSmartConnectSetupRestart(ctx), AX_ERR_EVENT);
    EXPECT_EQ(events(), Events{});
    PXCTX_TestClearFailures();

    // The status is posted first and stays at "AUTH" although the call reports an error, so the
    // setup counts as not ready even without the forwarding restart.
    fail(PXCTX_OP_SET_EVENT, "forwarding-restart");
    clear_events();
    EXPECT_EQ(Ax_SetSmartConnectSetupRestart(ctx), AX_ERR_EVENT);
    EXPECT_EQ(events(), Events{"smart_connect::setup_status\tAUTH"});
}

// The current text is read first. If it equals the request, the event is posted without a text and
// then with the request, so the value changes twice instead of not at all. A different request
// already changes the value and needs one post.
TEST_F(MeshSetup, ConnectClientRepeatsARequestSoThatItsWatcherSeesIt) {
    // With the "A" or "B" added, the texts have 71 characters and differ in the last one. A
    // comparison through a 64-byte buffer would take them for equal and post the clearing event
    // without need.
    const std::string near(70, 'n');  // alike in their first 64 bytes
    struct Case {
        const char *what;
        std::string current;  // "-": never posted
        std::string request;
        bool cleared;
    };
    // The case of an event that was not posted before must stay first, because later rows leave a
    // value behind. The longer and shorter values guard against comparing just the common
    // beginning: "node-1-extra" and "node-" are both different from "node-1".
    const Case cases[] = {
        {"never posted", "-", "node-1", false},
        {"the same request", "node-1", "node-1", true},
        {"another request", "node-1", "node-2", false},
        {"a longer value", "node-1-extra", "node-1", false},
        {"a shorter value", "node-", "node-1", false},
        {"alike beyond 64 bytes", near + "A", near + "B", false},
        {"the same long request", near + "A", near + "A", true},
        {"an empty request", "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.current != "-") put_event("smart_connect::connect_client", c.current);
        clear_events();
        EXPECT_EQ(Ax_SetSmartConnectConnectClient(ctx, c.request.c_str()), AX_OK);
        Events expected;
        // The clearing post is the bare name. Even for an empty request it differs from the second
        // post, which has the tab and an empty text.
        if (c.cleared) expected.push_back("smart_connect::connect_client");
        expected.push_back("smart_connect::connect_client\t" + c.request);
        EXPECT_EQ(events(), expected);
        EXPECT_EQ(event("smart_connect::connect_client"), c.request);
    }
}

TEST_F(MeshSetup, ConnectClientPostsEvenWhenTheCurrentRequestCannotBeRead) {
    put_event("smart_connect::connect_client", "node-1");
    // If the current text is unknown, the call cannot tell a repeat from a new request. It posts
    // once without clearing, although the texts are in fact equal, and reports success.
    fail(PXCTX_OP_GET_EVENT, "smart_connect::connect_client");
    clear_events();
    EXPECT_EQ(Ax_SetSmartConnectConnectClient(ctx, "node-1"), AX_OK);
    EXPECT_EQ(events(), Events{"smart_connect::connect_client\tnode-1"});
}

TEST_F(MeshSetup, ConnectClientReportsAFailedPost) {
    put_event("smart_connect::connect_client", "node-1");
    fail(PXCTX_OP_SET_EVENT, "smart_connect::connect_client");
    clear_events();
    EXPECT_EQ(Ax_SetSmartConnectConnectClient(ctx, "node-1"), AX_ERR_EVENT);  // the clearing post
    // A new request needs no clearing, so here the failure is that of the request's own post. Both
    // kinds of failure return the same code.
    EXPECT_EQ(Ax_SetSmartConnectConnectClient(ctx, "node-2"), AX_ERR_EVENT);
    EXPECT_EQ(events(), Events{});
    PXCTX_TestClearFailures();
    // A failed clearing ends the call before the request is posted, so the event still holds the
    // old text and has not been left empty.
    EXPECT_EQ(event("smart_connect::connect_client"), "node-1");
}

}  // namespace
