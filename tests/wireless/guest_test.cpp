/*
 * Checks the guest network calls of axmor.h by their status, the settings they store, the events
 * they post and the lines they log. Plain getters and setters are described as Accessor rows and
 * handed to check_global or check_per_index of the fixture. Calls whose result depends on the old
 * value, on the order of steps or on a second lookup have tests of their own. Those tests put
 * settings in place, arm a failure where one is wanted, clear the recorded events, make the call
 * through ctx and compare. An armed failure outlasts the call it hits, so a test that goes on
 * clears it first.
 */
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
using axtest::writes;

const Events kWifiChanged = {"wifi_config_changed"};
// Expected from the setters of the two guest limits, the maximum allowed and the maximum duration.
const Events kGuestRestart = {"guest_access-restart"};
// Expected from the three guest LAN setters: subnet, LAN address and netmask.
const Events kGuestLanRestart = {"dhcp_server-restart", "wifi_config_changed", "firewall-restart",
                                 "redirector-restart"};

// Radios with a guest network, and indices without one: the guest indices and those outside the radio table.
const std::vector<uint32_t> kGuestRadios = {0, 1, 2, 3};
// UINT32_MAX is what a caller's -1 turns into as an index. The calls tested with this list refuse
// its entries with AX_ERR_NULL_ARG.
const std::vector<uint32_t> kNoGuestNetwork = {4, 5, 6, 7, UINT32_MAX};

// "guest_<name>" for radio 0, "<prefix>_guest_<name>" for the others.
Key guest_key(const std::string &name) {
    // The lambda copies name because the Key is called after this function has returned, when a
    // reference to the argument would dangle. With "ssid", radio 0 gives "guest_ssid" and radio 2
    // gives prefix_of(2) followed by "_guest_ssid".
    return Key([name](uint32_t radio) {
        return radio == 0 ? "guest_" + name : axtest::prefix_of(radio) + "_guest_" + name;
    });
}

class GuestAccess : public axtest::AccessorEnv {};

TEST_F(GuestAccess, GlobalAccessorsStoreTheirKeyAndPostOnlyOnChange) {
    // A row with {} in place of writes(...) covers a getter alone. Stored text and read value may
    // differ: "5" under guest_secured reads as 1, and so does the event word "started". A Sample
    // pairs a read value with its stored text, as -1 with the unknown word "restarting". The -3
    // shows that a negative maximum is stored as it is given.
    const std::vector<Accessor> rows = {
        // The old switch is read first: "0" is stored before each write, so that the switch turns.
        {"GuestAccessEnabled", "guest_enabled", writes(Ax_SetGuestAccessEnabled, 1), "1",
         {"guest_access-restart", "wifi_config_changed"}, reads(Ax_GetGuestAccessEnabled), "1", Sample{"0", "0"}},
        {"GuestAccessSecured", "guest_secured", {}, "5", {}, reads(Ax_GetGuestAccessSecured), "1", Sample{"0", "0"}},
        {"GuestAccessStatus", "guest_access-status", {}, "started", {}, reads(Ax_GetGuestAccessStatus), "1",
         Sample{"-1", "restarting"}, "", {}, axtest::Source::event},
        {"GuestAccessSubnet", "guest_subnet", writes(Ax_SetGuestAccessSubnet, "192.168.33.0"), "192.168.33.0",
         kGuestLanRestart, reads(Ax_GetGuestAccessSubnet), "192.168.33.0"},
        {"GuestAccessLANIPAddress", "guest_lan_ipaddr", writes(Ax_SetGuestAccessLANIPAddress, "192.168.33.1"),
         "192.168.33.1", kGuestLanRestart, reads(Ax_GetGuestAccessLANIPAddress), "192.168.33.1"},
        {"GuestAccessLANSubnetMask", "guest_lan_netmask", writes(Ax_SetGuestAccessLANSubnetMask, "255.255.255.0"),
         "255.255.255.0", kGuestLanRestart, reads(Ax_GetGuestAccessLANSubnetMask), "255.255.255.0"},
        {"GuestAccessMaxAllowed", "guest_max_allowed", writes(Ax_SetGuestAccessMaxAllowed, -3), "-3", kGuestRestart,
         reads(Ax_GetGuestAccessMaxAllowed), "-3", Sample{"16", "16"}},
        {"GuestAccessMaxLimit", "guest_max_allowed_limit", {}, "32", {}, reads(Ax_GetGuestAccessMaxLimit), "32"},
        {"GuestAccessMaxDuration", "guest_max_duration", writes(Ax_SetGuestAccessMaxDuration, 86400), "86400",
         kGuestRestart, reads(Ax_GetGuestAccessMaxDuration), "86400", Sample{"0", "0"}},
        {"WiFiDefaultGuestPassphrase", "default_guest_password", {}, "Welcome2Guests", {},
         reads(Ax_GetWiFiDefaultGuestPassphrase), "Welcome2Guests"},
    };
    check_global(rows);
}

TEST_F(GuestAccess, PerRadioAccessorsUseTheGuestKeysOfRadiosZeroToThree) {
    const std::vector<Accessor> rows = {
        axtest::text("GuestAccessSSID", guest_key("ssid"), Ax_SetGuestAccessSSID, Ax_GetGuestAccessSSID,
                     kWifiChanged),
        // The setter posts on every write; it has a test of its own.
        axtest::text("GuestAccessPassword", guest_key("password"), nullptr, Ax_GetGuestAccessPassword, {}),
        axtest::flag<uint32_t>("GuestAccessBroadcastSSID", guest_key("ssid_broadcast"),
                               Ax_SetGuestAccessBroadcastSSID, Ax_GetGuestAccessBroadcastSSID, kWifiChanged),
        // Radio 0 keeps its own prefix here: "wl0_guest_enabled".
        axtest::flag<uint32_t>("GuestApEnabled", axtest::keyed("guest_enabled"), Ax_SetGuestApEnabled,
                               Ax_GetGuestApEnabled, kWifiChanged),
        axtest::text("GuestAccessInterfaceName", guest_key("wifi_phy_ifname"), nullptr,
                     Ax_GetGuestAccessInterfaceName, {}),
    };
    // A radio without a guest network yields the same code as a missing pointer, so a caller
    // cannot tell the two apart by the status.
    for (const Accessor &row : rows) check_per_index(row, kGuestRadios, kNoGuestNetwork, AX_ERR_NULL_ARG);
}

TEST_F(GuestAccess, SwitchingGuestAccessTellsTheWirelessServiceWhenTheSwitchTurns) {
    struct Case {
        const char *stored;
        int value;
        int status;
        const char *after;
        Events posted;
    };
    // Two separate comparisons decide the posts. The restart goes out when the stored text differs
    // from the new one; wifi_config_changed goes out when the old switch, read as 0 or 1, differs
    // from the number passed. From "7" to 1 the texts differ but the old switch reads 1, so the
    // restart goes out alone. When both are due, the restart comes first.
    const Case cases[] = {
        {"0", 1, AX_OK, "1", {"guest_access-restart", "wifi_config_changed"}},
        {"1", 1, AX_OK, "1", {}},
        {"1", 0, AX_OK, "0", {"guest_access-restart", "wifi_config_changed"}},
        {"7", 1, AX_OK, "1", {"guest_access-restart"}},              // on before and after
        {"1", 7, AX_OK, "7", {"guest_access-restart", "wifi_config_changed"}},  // 7 is not the old 1
        {"7", 7, AX_OK, "7", {"wifi_config_changed"}},                // unchanged, yet 7 is not 1
        {"", 1, AX_OK, "1", {"guest_access-restart", "wifi_config_changed"}},  // empty is off
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + std::to_string(c.value));
        put("guest_enabled", c.stored);
        // Drops the posts of the case before, which would otherwise count towards this one.
        clear_events();
        EXPECT_EQ(Ax_SetGuestAccessEnabled(ctx, c.value), c.status);
        EXPECT_EQ(get("guest_enabled"), c.after);
        EXPECT_EQ(events(), c.posted);
    }
    // The old switch unknown: nothing is written.
    put("guest_enabled", "0");
    // The old switch must be read before the write, which would destroy the value to compare with.
    // If that read fails, the call gives up with AX_ERR_READ.
    fail(PXCTX_OP_GET, "guest_enabled");
    clear_events();
    EXPECT_EQ(Ax_SetGuestAccessEnabled(ctx, 1), AX_ERR_READ);
    PXCTX_TestClearFailures();
    EXPECT_EQ(get("guest_enabled"), "0");
    EXPECT_EQ(events(), Events{});
    put("guest_enabled", "0");
    // A failing second post undoes nothing: the setting already holds "1" and the restart is out
    // when AX_ERR_EVENT comes back. That error does not mean that nothing changed.
    fail(PXCTX_OP_SET_EVENT, "wifi_config_changed");
    clear_events();
    EXPECT_EQ(Ax_SetGuestAccessEnabled(ctx, 1), AX_ERR_EVENT);
    EXPECT_EQ(get("guest_enabled"), "1");
    EXPECT_EQ(events(), kGuestRestart);
}

// wifi_config_changed goes out for a changed, an unchanged and a refused password alike, while
// guest_access-restart goes out just for the change.
TEST_F(GuestAccess, PasswordIsStoredBeforeTheWirelessServiceIsToldAndNeverLogged) {
    for (uint32_t radio : kGuestRadios) {
        const std::string key = guest_key("password")(radio);
        SCOPED_TRACE(key);
        clear_events();
        clear_logs();
        ASSERT_EQ(Ax_SetGuestAccessPassword(ctx, radio, "s3cret-Guest"), AX_OK);
        EXPECT_EQ(get(key), "s3cret-Guest");
        EXPECT_EQ(events(), (Events{"guest_access-restart", "wifi_config_changed"}));
        EXPECT_FALSE(logged("s3cret-Guest"));
        // The store holds the new password by the time the service hears of it.
        std::size_t write = logs().size(), post = logs().size();
        // Both positions start one past the last log line. The first matching write and the last
        // matching post are kept; if no write was logged, write stays at the end and the
        // comparison after the loop fails.
        for (std::size_t i = 0; i < logs().size(); ++i) {
            if (logs()[i].text.starts_with("set_setting_with_prefix: " + key) && write == logs().size()) write = i;
            if (logs()[i].text.starts_with("set_sysevent: wifi_config_changed")) post = i;
        }
        EXPECT_LT(write, post);

        clear_events();
        ASSERT_EQ(Ax_SetGuestAccessPassword(ctx, radio, "s3cret-Guest"), AX_OK);
        EXPECT_EQ(events(), kWifiChanged);  // unchanged, still applied

        // A refused write still tells the wireless service, which then keeps the stored password.
        fail(PXCTX_OP_SET, key.c_str());
        clear_events();
        // The post does not hide the failure: AX_ERR_WRITE is still returned.
        EXPECT_EQ(Ax_SetGuestAccessPassword(ctx, radio, "other"), AX_ERR_WRITE);
        EXPECT_EQ(events(), kWifiChanged);
        PXCTX_TestClearFailures();
        EXPECT_EQ(get(key), "s3cret-Guest");
    }
    // Comparing the whole store also catches a write that lands under another radio's key.
    const std::vector<std::string> before = all_settings();
    for (uint32_t radio : kNoGuestNetwork) {
        clear_events();
        EXPECT_EQ(Ax_SetGuestAccessPassword(ctx, radio, "s3cret-Guest"), AX_ERR_NULL_ARG) << radio;
        EXPECT_EQ(events(), Events{});
    }
    EXPECT_EQ(all_settings(), before);
    EXPECT_EQ(Ax_SetGuestAccessPassword(ctx, 1, nullptr), AX_ERR_NULL_ARG);
}

TEST_F(GuestAccess, StatusWordsMapToTheirValues) {
    // The position in this array is the value expected from the getter, so the order of the words
    // matters: "stopped" at index 3 must read as 3.
    const char *const words[] = {"starting", "started", "stopping", "stopped", "disabled"};
    for (int status = 0; status < 5; ++status) {
        put_event("guest_access-status", words[status]);
        // No status is 777, so a getter that returns AX_OK without writing its output is caught.
        int read = 777;
        EXPECT_EQ(Ax_GetGuestAccessStatus(ctx, &read), AX_OK);
        EXPECT_EQ(read, status) << words[status];
    }
    EXPECT_EQ(Ax_GetGuestAccessStatus(ctx, nullptr), AX_ERR_NULL_ARG);
}

// The state takes two reads: the radio's key gives the interface name, and "<ifname>_state" gives
// the word. For radio 1 the name "ath11" leads to "ath11_state", where "down" reads as
// AX_WIFI_STATE_DOWN. An unknown or empty word is no error but reads as -1.
TEST_F(GuestAccess, InterfaceStateIsTheSettingOfTheNamedInterface) {
    struct Case {
        uint32_t radio;
        const char *name_key;
        const char *ifname;
        const char *state;        // of "<ifname>_state"
        const char *unreadable;   // a key whose read fails, or nullptr
        int status;
        int read;                 // 777: untouched
    };
    // The two names share their first 31 characters, and 31 is the longest length accepted. Both
    // strings must outlive the cases, which keep pointers into them.
    const std::string long_name(32, 'a');
    const std::string longest_name(31, 'a');
    // Row order matters at the end: the 31-character name leaves an "up" state in the store, which
    // the 32-character name would find if it were shortened instead of refused.
    const Case cases[] = {
        {0, "guest_wifi_phy_ifname", "ath1", "up", nullptr, AX_OK, AX_WIFI_STATE_UP},
        {1, "wl1_guest_wifi_phy_ifname", "ath11", "down", nullptr, AX_OK, AX_WIFI_STATE_DOWN},
        {2, "wl2_guest_wifi_phy_ifname", "ath12", "disabled", nullptr, AX_OK, AX_WIFI_STATE_DISABLED},
        {3, "wl3_guest_wifi_phy_ifname", "ath13", "dormant", nullptr, AX_OK, -1},
        {3, "wl3_guest_wifi_phy_ifname", "ath13", "", nullptr, AX_OK, -1},
        {1, "wl1_guest_wifi_phy_ifname", "ath11", "up", "ath11_state", AX_ERR_READ, 777},
        {1, "wl1_guest_wifi_phy_ifname", "ath11", "up", "wl1_guest_wifi_phy_ifname", AX_ERR_READ, 777},
        {0, "guest_wifi_phy_ifname", longest_name.c_str(), "up", nullptr, AX_OK, AX_WIFI_STATE_UP},
        // Cut to 31 characters, it would name the state above.
        {0, "guest_wifi_phy_ifname", long_name.c_str(), "down", nullptr, AX_ERR_INVALID, 777},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name_key) + " = " + c.ifname + (c.unreadable ? ", unreadable" : ""));
        put(c.name_key, c.ifname);
        put(std::string(c.ifname) + "_state", c.state);
        // Whichever of the two reads fails, the name or the state, the status is AX_ERR_READ and
        // the output keeps its 777.
        if (c.unreadable) fail(PXCTX_OP_GET, c.unreadable);
        int state = 777;
        EXPECT_EQ(Ax_GetGuestAccessInterfaceState(ctx, c.radio, &state), c.status);
        EXPECT_EQ(state, c.read);
        PXCTX_TestClearFailures();
    }
    // Radio 0 gets a name and a state that can be read, so a refused index that fell back to radio
    // 0 would change the output.
    put("guest_wifi_phy_ifname", "ath1");
    put("ath1_state", "up");
    int state = 777;
    for (uint32_t radio : kNoGuestNetwork) EXPECT_EQ(Ax_GetGuestAccessInterfaceState(ctx, radio, &state), AX_ERR_NULL_ARG);
    EXPECT_EQ(state, 777);
    EXPECT_EQ(Ax_GetGuestAccessInterfaceState(ctx, 0, nullptr), AX_ERR_NULL_ARG);
}

// The output turns true even when the post fails, so success has to be judged by the status. A
// null output is refused before anything is posted.
TEST_F(GuestAccess, RestartOfTheGuestNetworksIsAnEvent) {
    bool restarted = false;
    EXPECT_EQ(Ax_SetWifiGuestRestart(ctx, &restarted), AX_OK);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(events(), Events{"wifi_guest-restart"});

    fail(PXCTX_OP_SET_EVENT, "wifi_guest-restart");
    clear_events();
    // Reset so that the true expected below can come from the failing call alone.
    restarted = false;
    EXPECT_EQ(Ax_SetWifiGuestRestart(ctx, &restarted), AX_ERR_EVENT);
    EXPECT_TRUE(restarted);
    PXCTX_TestClearFailures();

    clear_events();
    EXPECT_EQ(Ax_SetWifiGuestRestart(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(events(), Events{});
}

}  // namespace
