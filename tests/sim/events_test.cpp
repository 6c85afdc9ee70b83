// What the simulated router's services publish as events: read through the library on a fresh router, and
// published anew by the service that a change through the library restarts.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sim_router.hpp"

namespace axtest {
namespace {

using SimEvents = SimRouter;

using Reader = std::function<int(PXCTX *, std::string &)>;

// A text getter's answer.
Reader text(int (*get)(PXCTX *, char *, size_t)) {
    // The getter is captured as a plain function pointer, so the returned Reader stays usable
    // after this call ends. An answer must fit in 255 characters and its terminator. Because buf
    // starts empty, a getter that fails without writing gives "" and not leftover stack bytes.
    return [get](PXCTX *ctx, std::string &out) {
        char buf[256] = "";
        const int rc = get(ctx, buf, sizeof buf);
        out = buf;
        return rc;
    };
}
// A getter of one number.
template <typename Value>
Reader number(std::function<int(PXCTX *, Value *)> get) {
    // Value has to be spelled out by the caller, as in number<bool>(...), because it cannot be
    // deduced from a function pointer or a lambda. The cast brings each type to the same to_string
    // overload, so a bool reads "1" or "0".
    return [get](PXCTX *ctx, std::string &out) {
        Value value{};
        const int rc = get(ctx, &value);
        out = std::to_string(static_cast<long long>(value));
        return rc;
    };
}

TEST_F(SimEvents, AFreshRouterPublishesItsServicesState) {
    struct Case {
        const char *what;
        Reader read;
        std::string expected;
    };
    // Both sides are decimal text, which lets getters of different types share one table. The
    // lambdas fix the index argument, such as 4 or 5 for the guest APs, and leave the two
    // parameters that number() expects.
    const std::vector<Case> cases = {
        {"LAN status", number<uint32_t>(Ax_GetLANConnectionStatus), std::to_string(AX_LAN_STATUS_STARTED)},
        {"device ready", number<bool>(Ax_IsDeviceReady), "1"},
        {"DHCP server", text(Ax_GetDHCPStatus), "Enabled"},
        {"wireless service", text(Ax_GetWifiStatus), "started"},
        {"automatic channel", text(Ax_GetAutoChannelStatus), "idle"},
        {"guest access off", number<int>(Ax_GetGuestAccessStatus), std::to_string(AX_GUEST_ACCESS_STATUS_DISABLED)},
        {"2.4 GHz guest AP", number<int>([](PXCTX *c, int *s) { return Ax_GetWiFiState(c, 4, s); }), "0"},
        {"5 GHz guest AP", number<int>([](PXCTX *c, int *s) { return Ax_GetWiFiState(c, 5, s); }), "0"},
        {"WPS", number<int>(Ax_GetWiFiWPSStatus), std::to_string(AX_WIFI_WPS_STATUS_IDLE)},
        {"bridge connection", number<int>(Ax_GetWiFiBridgeConnStatus), std::to_string(AX_WIFI_BRIDGE_CONN_STATUS_IDLE)},
        {"2.4 GHz DFS", number<bool>([](PXCTX *c, bool *on) { return Ax_GetWiFiIEEE80211hEnabled(c, 0, on); }), "0"},
        {"mesh Internet", number<int>(Ax_GetICCInternetState), std::to_string(AX_ICC_INTERNET_STATE_UP)},
        {"NTP client", text(Ax_GetNTPClientStatus), "started"},
        {"time zone", text(Ax_GetTimeZoneEvent), "CET-1CEST,M3.5.0,M10.5.0/3"},
        {"remote access", number<int>(Ax_GetXRACStatus), std::to_string(AX_XRAC_STATUS_STARTED)},
        {"firmware update", number<int>(Ax_GetFirmwareUpdateStatus), std::to_string(AX_FIRMWARE_UPDATE_STATE_CODE_0)},
        {"firmware cleanup", number<int>(Ax_GetFirmwareUpdateCleanupStatus),
         std::to_string(AX_FIRMWARE_CLEANUP_STATE_DONE)},
        {"model name", text(Ax_GetModelName), "QR5000"},
        {"model URL", text(Ax_GetModelURL), "https://www.kaltrix.example/products/QR5000"},
        {"maker's OUI", text(Ax_GetKaltrixOUI), "C4411E"},
    };
    // EXPECT lets the loop go on, so one wrong service does not hide the others. A fresh value for
    // each case keeps an earlier answer from being compared again.
    for (const Case &c : cases) {
        std::string value;
        EXPECT_EQ(c.read(ctx, value), AX_OK) << c.what;
        EXPECT_EQ(value, c.expected) << c.what;
    }
    // The levels run from 1 up to the count: radio 0 has 20 entries and ends with 20 at index 19,
    // radio 1 has 23 and ends with 23 at index 22. The count must be asserted first, since it is
    // then used as an index.
    for (uint32_t radio : {0u, 1u}) {
        AxTxPowerList list{};
        ASSERT_EQ(Ax_GetWiFiTxPowerList(ctx, radio, &list), AX_OK);
        ASSERT_EQ(list.count, radio == 0 ? 20 : 23) << "radio " << radio;
        EXPECT_EQ(list.power[0], 1);
        EXPECT_EQ(list.power[list.count - 1], list.count);
    }
}

TEST_F(SimEvents, ALanRestartPassesThroughItsStatesToStarted) {
    ASSERT_EQ(Ax_LanReConnect(ctx), AX_OK);
    applied();
    uint32_t status = 0;
    ASSERT_EQ(Ax_GetLANConnectionStatus(ctx, &status), AX_OK);
    // A fresh router reads STARTED as well, so this value only shows where the restart ended. The
    // journal below shows that it took place.
    EXPECT_EQ(status, AX_LAN_STATUS_STARTED);
    // The journal holds the restart's states in their order, after the one of the first start.
    std::istringstream journal(router_file("/../store/events.log"));
    std::string line, seen;
    // The prefix "lan-status" and its tab are 11 characters, so substr(11) leaves the bare state.
    // Events of other names are skipped.
    while (std::getline(journal, line))
        if (line.rfind("lan-status\t", 0) == 0) seen += line.substr(11) + " ";
    // The first "started" is from the first start and the other four are from the restart.
    // Comparing the whole string also catches a state that is repeated, missing or out of order,
    // and the final space comes from the loop.
    EXPECT_EQ(seen, "started stopping stopped starting started ");
}

TEST_F(SimEvents, ServicesPublishWhatTheLibraryChanged) {
    ASSERT_EQ(Ax_SetDHCPEnabled(ctx, 0), AX_OK);
    ASSERT_EQ(Ax_SetNTPEnabled(ctx, 0), AX_OK);
    ASSERT_EQ(Ax_SetGuestAccessEnabled(ctx, 1), AX_OK);
    ASSERT_EQ(Ax_SetWiFiDFSEnabled(ctx, 0), AX_OK);
    ASSERT_EQ(Ax_SetWiFiChannel(ctx, 1, 100), AX_OK);
    ASSERT_EQ(Ax_SetTimeZone(ctx, "EST5EDT"), AX_OK);
    applied();

    // The buffer is reused for three answers, so each return code is asserted before the text is
    // compared; otherwise an earlier answer could be taken for the new one.
    char buf[64] = "";
    ASSERT_EQ(Ax_GetDHCPStatus(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "Disabled");
    ASSERT_EQ(Ax_GetNTPClientStatus(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "stopped");
    ASSERT_EQ(Ax_GetTimeZoneEvent(ctx, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "EST5EDT");
    int guest = -1;
    ASSERT_EQ(Ax_GetGuestAccessStatus(ctx, &guest), AX_OK);
    EXPECT_EQ(guest, AX_GUEST_ACCESS_STATUS_STARTED);
    int state = -1;
    // This is the 2.4 GHz guest AP, which is down on a fresh router; switching guest access on is
    // what brings it up.
    ASSERT_EQ(Ax_GetWiFiState(ctx, 4, &state), AX_OK);
    EXPECT_EQ(state, AX_WIFI_STATE_UP);
    bool dfs = false;
    ASSERT_EQ(Ax_GetWiFiIEEE80211hEnabled(ctx, 1, &dfs), AX_OK);
    EXPECT_TRUE(dfs) << "the driver runs DFS on channel 100 though the setting is off";

    ASSERT_EQ(Ax_SetXMPPEnabled(ctx, 1), AX_OK);
    applied();
    int xrac = -1;
    ASSERT_EQ(Ax_GetXRACStatus(ctx, &xrac), AX_OK);
    EXPECT_EQ(xrac, AX_XRAC_STATUS_STARTED);
}

}  // namespace
}  // namespace axtest
