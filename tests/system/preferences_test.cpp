/*
 * Exercises the preference calls, from locale, time zone and LEDs to cloud settings, logging and
 * reboot. Setters and getters that work on one key are rows of a table which check_global runs in
 * a single test. Defaults, refused values, failing reads and calls that touch two keys are tested
 * separately. Where a test goes on to calls that must get past an injected failure, it clears that
 * failure first.
 */
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Preferences = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::reads;
using axtest::Writer;
using axtest::writes;

// Ax_SetKaltrixToken takes a second value that suppresses the event, so it gets a writer of its
// own. The lambda keeps only the pointer to the token; the text must outlive the rows, as a string
// literal does.
Writer writes_token(const char *token, int suppress_event) {
    return [token, suppress_event](PXCTX *ctx, uint32_t) { return Ax_SetKaltrixToken(ctx, token, suppress_event); };
}

// A POSIX time zone rule: one hour ahead of UTC, with summer time from the last Sunday in March to
// the last Sunday in October, ending at 03:00. It contains commas and a slash, which must be
// stored unchanged.
constexpr const char *kTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// In order: rows on one key build on the row before.
const std::vector<Accessor> &preferences() {
    // A row gives name, key, writer, stored text, events and the text read back. The last may
    // differ from the stored one: locale 3 is stored as fr-CA, and DeviceNotification stores 7 but
    // reads as 1. RemoteUI is stored inverted, so enabling it with 2 stores "0" and reads as 1.
    // The second LED, RemoteUI and token rows need the row before them to make their write a
    // change. The suppressed token is such a change without an event. An empty writer marks a
    // read-only row.
    static const std::vector<Accessor> rows = {
        {"Locale", "locale", writes(Ax_SetLocale, 3), "fr-CA", {}, reads(Ax_GetLocale), "3"},
        {"TimeZone", "TZ", writes(Ax_SetTimeZone, kTimeZone), kTimeZone, {"ntpclient-restart"},
         reads(Ax_GetTimeZone), kTimeZone},
        {"AutoAdjustDST", "auto_dst", writes(Ax_SetAutoAdjustDST, 1), "1", {"ntpclient-restart"},
         reads(Ax_GetAutoAdjustDST), "1"},
        {"LEDs on", "led_ui_rearport", writes(Ax_SetLEDsEnabled, 1), "1", {"led_ethernet_on"},
         reads(Ax_GetLEDsEnabled), "1"},
        {"LEDs off", "led_ui_rearport", writes(Ax_SetLEDsEnabled, 0), "0", {"led_ethernet_off"},
         reads(Ax_GetLEDsEnabled), "0"},
        {"NotificationSystem", "notification_system_enabled", writes(Ax_SetNotificationSystemEnabled, 1), "1", {},
         reads(Ax_GetNotificationSystemEnabled), "1"},
        {"DeviceNotification", "device_notification_enabled", writes(Ax_SetDeviceNotificationEnabled, 7), "7", {},
         reads(Ax_GetDeviceNotificationEnabled), "1"},
        {"RemoteUI off", "ui::remote_disabled", writes(Ax_SetRemoteUIEnabled, 0), "1", {"httpd-restart"},
         reads(Ax_GetRemoteUIEnabled), "0"},
        {"RemoteUI on by any nonzero flag", "ui::remote_disabled", writes(Ax_SetRemoteUIEnabled, 2), "0",
         {"httpd-restart"}, reads(Ax_GetRemoteUIEnabled), "1"},
        {"DataUploadUserConsent", "user_consented_data_upload", writes(Ax_SetDataUploadUserConsent, 1), "1",
         {"user_consented_data_upload"}, reads(Ax_GetDataUploadUserConsent), "1"},
        {"CloudHost", "cloud::host", writes(Ax_SetCloudHost, "cloud.example.net"), "cloud.example.net", {},
         reads(Ax_GetCloudHost), "cloud.example.net"},
        {"CloudSTunnelVerify", "cloud::stunnel_verify", writes(Ax_SetCloudSTunnelVerify, 0), "0", {},
         reads(Ax_GetCloudSTunnelVerify), "0"},
        {"KaltrixToken", "device::kaltrix_token", writes_token("tok-1", 0), "tok-1", {"device_registered"},
         reads(Ax_GetKaltrixToken), "tok-1"},
        {"KaltrixToken suppressed", "device::kaltrix_token", writes_token("tok-2", 1), "tok-2", {},
         reads(Ax_GetKaltrixToken), "tok-2"},
        {"UserAcceptsWiFiIsUnsecure", "User_Accepts_WiFi_Is_Unsecure", writes(Ax_SetUserAcceptsWiFiIsUnsecure, 1),
         "1", {"fastpath-restart", "firewall-restart", "dns-restart"}, reads(Ax_GetUserAcceptsWiFiIsUnsecure), "1"},
        {"SmartConnectServerEnabled", "smart_connect::server_enabled", {}, "1", {},
         reads(Ax_GetSmartConnectServerEnabled), "1"},
    };
    return rows;
}

TEST_F(Preferences, AccessorsStoreTheirKeyAndPostOnlyOnChange) { check_global(preferences()); }

TEST_F(Preferences, LocaleOutsideTheTableIsRefused) {
    put("locale", "de-DE");
    // 13 is the first index past the table, as 12 is still accepted below. A refused index must
    // leave the stored locale alone.
    EXPECT_EQ(Ax_SetLocale(ctx, 13), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetLocale(ctx, -2), AX_ERR_INVALID);
    EXPECT_EQ(get("locale"), "de-DE");

    EXPECT_EQ(Ax_SetLocale(ctx, 12), AX_OK);
    EXPECT_EQ(get("locale"), "ru-RU");
    int locale = 0;
    // A stored text that is not in the table is no error: the call returns AX_OK and reports it as
    // -1.
    put("locale", "xx-XX");
    EXPECT_EQ(Ax_GetLocale(ctx, &locale), AX_OK);
    EXPECT_EQ(locale, -1);
}

TEST_F(Preferences, AutoAdjustDSTDefaultsToTwo) {
    int32_t value = 0;
    EXPECT_EQ(Ax_GetAutoAdjustDST(ctx, &value), AX_OK);  // never stored
    EXPECT_EQ(value, 2);

    // The stored 0 differs from the default, so the 2 after the failed read can only be the
    // default. The caller gets it together with AX_ERR_READ, and gets the 0 once reads work again.
    put("auto_dst", "0");
    fail(PXCTX_OP_GET, "auto_dst");
    value = 0;
    EXPECT_EQ(Ax_GetAutoAdjustDST(ctx, &value), AX_ERR_READ);
    EXPECT_EQ(value, 2);
    PXCTX_TestClearFailures();
    EXPECT_EQ(Ax_GetAutoAdjustDST(ctx, &value), AX_OK);
    EXPECT_EQ(value, 0);
}

TEST_F(Preferences, AutoAdjustDSTRefusesWhatItCouldNotReadBack) {
    put("auto_dst", "1");
    // The accepted range is -99 to 999, the numbers that fit in three characters; 1000 and -100
    // need four.
    EXPECT_EQ(Ax_SetAutoAdjustDST(ctx, 1000), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetAutoAdjustDST(ctx, -100), AX_ERR_INVALID);
    EXPECT_EQ(get("auto_dst"), "1");
    EXPECT_EQ(Ax_SetAutoAdjustDST(ctx, 999), AX_OK);
    EXPECT_EQ(Ax_SetAutoAdjustDST(ctx, -99), AX_OK);
    int32_t value = 0;
    EXPECT_EQ(Ax_GetAutoAdjustDST(ctx, &value), AX_OK);
    EXPECT_EQ(value, -99);
}

TEST_F(Preferences, CloudTunnelIsVerifiedUnlessTurnedOff) {
    struct Case {
        const char *stored;
        bool verify;
    };
    // A positive number turns verification on; zero, a negative number or text without a number
    // turns it off. Only the empty setting departs from this and counts as on.
    const Case cases[] = {{"", true}, {"0", false}, {"-1", false}, {"1", true}, {"12", true}, {"abc", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        put("cloud::stunnel_verify", c.stored);
        bool verify = !c.verify;
        EXPECT_EQ(Ax_GetCloudSTunnelVerify(ctx, &verify), AX_OK);
        EXPECT_EQ(verify, c.verify);
    }
    // Starts as false because an empty setting gives true: a failed read must not report the
    // tunnel as verified by falling back to that default.
    bool untouched = false;
    fail(PXCTX_OP_GET, "cloud::stunnel_verify");
    EXPECT_EQ(Ax_GetCloudSTunnelVerify(ctx, &untouched), AX_ERR_READ);
    EXPECT_FALSE(untouched);
}

TEST_F(Preferences, LoggingSetsBothLevelsAndRestartsDhcpOnlyWhenTheLevelChanges) {
    // Level 2 with firewall flag 1 is already the enabled state, so enabling again must post
    // nothing.
    put("log_level", "2");
    put("fw_log_level", "1");
    EXPECT_EQ(Ax_SetLoggingEnabled(ctx, 1), AX_OK);
    EXPECT_EQ(events(), Events{});

    // Disabling stores flag 0 and level 1. Both values change here, which is why all three
    // restarts are expected.
    EXPECT_EQ(Ax_SetLoggingEnabled(ctx, 0), AX_OK);
    EXPECT_EQ(get("fw_log_level"), "0");
    EXPECT_EQ(get("log_level"), "1");
    EXPECT_EQ(events(), (Events{"firewall-restart", "syslog-restart", "dhcp_server-restart"}));

    clear_events();
    put("fw_log_level", "1");  // only the firewall flag differs
    EXPECT_EQ(Ax_SetLoggingEnabled(ctx, 0), AX_OK);
    EXPECT_EQ(events(), Events{"firewall-restart"});
}

TEST_F(Preferences, LoggingFailuresStopBeforeTheNextStep) {
    put("log_level", "1");
    put("fw_log_level", "0");
    // The level is read before anything is written, so a failed read leaves the firewall flag at
    // 0.
    fail(PXCTX_OP_GET, "log_level");
    EXPECT_EQ(Ax_SetLoggingEnabled(ctx, 1), AX_ERR_READ);
    EXPECT_EQ(get("fw_log_level"), "0");
    PXCTX_TestClearFailures();

    // The firewall flag is written before the level, so when that write fails the level is still
    // 1.
    fail(PXCTX_OP_SET, "fw_log_level");
    EXPECT_EQ(Ax_SetLoggingEnabled(ctx, 1), AX_ERR_WRITE);
    EXPECT_EQ(get("log_level"), "1");
    PXCTX_TestClearFailures();

    // This post comes after the level is stored. Its failure is returned, but the new level 2
    // stays; nothing is rolled back.
    fail(PXCTX_OP_SET_EVENT, "dhcp_server-restart");
    EXPECT_EQ(Ax_SetLoggingEnabled(ctx, 1), AX_ERR_EVENT);
    EXPECT_EQ(get("log_level"), "2");
}

TEST_F(Preferences, LoggingIsEnabledWhenFirewallLoggingIsOnAndTheLevelAboveOne) {
    struct Case {
        const char *level;
        const char *firewall;
        bool enabled;
    };
    // Any nonzero firewall flag will do, as 5 shows, but the level has to be at least 2. Level 1
    // is what disabling stores.
    const Case cases[] = {{"2", "1", true}, {"3", "5", true}, {"1", "1", false}, {"2", "0", false}, {"", "", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.level) + "/" + c.firewall);
        put("log_level", c.level);
        put("fw_log_level", c.firewall);
        bool enabled = !c.enabled;
        EXPECT_EQ(Ax_GetLoggingEnabled(ctx, &enabled), AX_OK);
        EXPECT_EQ(enabled, c.enabled);
    }
    // Fails each of the two reads in turn while the stored values mean enabled. With the variable
    // also starting as true, the false must come from the call itself.
    for (const char *key : {"log_level", "fw_log_level"}) {
        SCOPED_TRACE(key);
        put("log_level", "2");
        put("fw_log_level", "1");
        fail(PXCTX_OP_GET, key);
        bool enabled = true;
        EXPECT_EQ(Ax_GetLoggingEnabled(ctx, &enabled), AX_ERR_READ);
        EXPECT_FALSE(enabled);
        PXCTX_TestClearFailures();
    }
}

TEST_F(Preferences, KaltrixTokenNeverReachesTheLog) {
    // The status is checked first, so that the token's absence from the log is not merely the
    // result of a call that was refused early.
    EXPECT_EQ(Ax_SetKaltrixToken(ctx, "s3cr3t-registration", 0), AX_OK);
    EXPECT_FALSE(logged("s3cr3t-registration"));
}

TEST_F(Preferences, SoftSkuAndRebootArePosts) {
    EXPECT_EQ(Ax_SetSoftSKUByProduct(ctx, "gorse15"), AX_OK);
    EXPECT_EQ(Ax_SystemReboot(ctx), AX_OK);
    // An event posted with a value is recorded as name, tab and value. The reboot posts
    // system-restart first and the router status after it.
    EXPECT_EQ(events(), (Events{"soft_sku_changing\tgorse15", "system-restart", "router_status\tREBOOT"}));
    fail(PXCTX_OP_SET_EVENT, "system-restart");
    EXPECT_EQ(Ax_SystemReboot(ctx), AX_ERR_EVENT);
}

TEST_F(Preferences, OpenVPNIsNotSupported) {
    bool supported = true;
    EXPECT_EQ(Ax_IsOpenVPNSupported(ctx, &supported), AX_OK);
    EXPECT_FALSE(supported);
    EXPECT_EQ(Ax_IsOpenVPNSupported(ctx, nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
