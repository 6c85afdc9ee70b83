/*
 * Tests the settings and events behind remote management: the agent's options, the UDP echo
 * settings, the ACS URL taken from a configuration file, and the list of options that the DHCPv6
 * client sends. Plain getters and setters are described as Accessor rows and handed to shared
 * checks; special cases call the Ax_ functions directly. Setters are judged by what is stored and
 * by which restart events are posted. A sent option is reached in steps: the count bounds the
 * index, the list key of that index holds a record name, and the fields are stored under that
 * name. Tests that put these keys by hand must therefore supply the count and the list key first.
 */
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Tr069 = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::Keys;
using axtest::reads;
using axtest::Sample;

// The events a successful change must post: this one for the sent options and their count,
// kFirewall for the UDP echo settings.
const Events kRestart = {"dhcpv6_client-restart"};
const Events kFirewall = {"firewall-restart"};
constexpr const char *kConfig = "/tmp/var/config/ccsp_config/bbhm_cur_cfg.xml";

Accessor from_event(Accessor a) {
    a.source = axtest::Source::event;
    return a;
}

// The rows share one pattern: a stored "30" reads as 30, and a text without leading digits, such
// as "soon", reads as 0 instead of failing.
Accessor event_number(const char *function, const char *event, int (*get)(PXCTX *, int32_t *)) {
    return from_event({function, event, {}, "30", {}, reads(get), "30", Sample{"0", "soon"}, "0"});
}

TEST_F(Tr069, TheAgentsOptionsAndDeviceSettingsHaveTheirKeys) {
    // The connection request port and the country are not wrapped in from_event because they are
    // stored settings. The country is also the only row with a setter. The port's Sample shows
    // that reading stops at the first character that is no digit: "30005x" gives 30005.
    check_global({
        event_number("RandomFirstInformDelayMaxSeconds", "tr69::random_first_inform_delay_max_seconds",
                     Ax_GetRandomFirstInformDelayMaxSeconds),
        event_number("AcceptIcmpFromAcsOnly", "tr69::accept_icmp_from_acs_only", Ax_GetAcceptIcmpFromAcsOnly),
        event_number("DeviceDefaultDscpValue", "tr69::default_dscp_value", Ax_GetDeviceDefaultDscpValue),
        event_number("DeviceUseRandomConnectionRequestUrl", "tr69::use_random_connection_request_url",
                     Ax_GetDeviceUseRandomConnectionRequestUrl),
        event_number("DeviceHttpsIgnoreCertificateChecking", "tr69::https_ignore_certificate_checking",
                     Ax_GetDeviceHttpsIgnoreCertificateChecking),
        event_number("DeviceConnectionFromAcsOnly", "tr69::connection_from_acs_only",
                     Ax_GetDeviceConnectionFromAcsOnly),
        event_number("DeviceACSOverIPV6", "tr69::acs_over_ipv6", Ax_GetDeviceACSOverIPV6),
        from_event(axtest::global_text("ACSCookieMode", "tr69::acs_cookie_mode", nullptr, Ax_GetACSCookieMode, {})),
        from_event(axtest::global_text("DeviceDefaultIfName", "tr69::default_interface", nullptr,
                                       Ax_GetDeviceDefaultIfName, {})),
        {"ConnectionRequestPort", "vendor_request_url_port", {}, "7547", {}, reads(Ax_GetConnectionRequestPort),
         "7547", Sample{"30005", "30005x"}, "0"},
        axtest::global_text("CPECountry", "device::cpe_country", Ax_SetCPECountry, Ax_GetCPECountry, {}),
    });
}

TEST_F(Tr069, NullOutValuesAreRefused) {
    for (auto get : {Ax_GetRandomFirstInformDelayMaxSeconds, Ax_GetAcceptIcmpFromAcsOnly,
                     Ax_GetDeviceDefaultDscpValue, Ax_GetDeviceUseRandomConnectionRequestUrl,
                     Ax_GetDeviceHttpsIgnoreCertificateChecking, Ax_GetDeviceConnectionFromAcsOnly,
                     Ax_GetDeviceACSOverIPV6, Ax_GetConnectionRequestPort})
        EXPECT_EQ(get(ctx, nullptr), AX_ERR_NULL_ARG);
    char buf[8];
    EXPECT_EQ(Ax_GetDeviceIfName(ctx, nullptr, buf, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetDeviceIfName(ctx, "wan", nullptr, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetDeviceIfName(ctx, "wan", buf, 0), AX_ERR_NULL_ARG);
    // A null source address is refused and stores nothing, unlike a null country, which removes
    // the setting.
    EXPECT_EQ(Ax_SetUdpEchoSrcAddr(ctx, nullptr), AX_ERR_NULL_ARG);
    EXPECT_FALSE(has("udpecho_srcaddr"));
    EXPECT_EQ(Ax_GetAcsUrl(nullptr), AX_ERR_NULL_ARG);
}

// The event's name is "tr69::<name>_interface" in 80 bytes: a name that would not fit is refused, never cut
// into the name of another event.
TEST_F(Tr069, InterfaceOfAPurposeIsItsOwnEvent) {
    put_event("tr69::wan_interface", "erouter0");
    char buf[32] = "untouched";
    ASSERT_EQ(Ax_GetDeviceIfName(ctx, "wan", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "erouter0");

    // The fixed parts take 16 characters, so 79 - 16 = 63 are left for the name. With the
    // terminator the event name then fills the 80 bytes exactly.
    const std::string longest(79 - std::string("tr69::_interface").size(), 'n');
    put_event("tr69::" + longest + "_interface", "brlan0");
    // This is what a name one character longer would become if it were cut at 79 characters. Its
    // value "cut" would reach the buffer if the getter shortened names.
    put_event("tr69::" + longest + "n_interfac", "cut");
    ASSERT_EQ(Ax_GetDeviceIfName(ctx, longest.c_str(), buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "brlan0");
    std::snprintf(buf, sizeof buf, "untouched");
    EXPECT_EQ(Ax_GetDeviceIfName(ctx, (longest + "n").c_str(), buf, sizeof buf), AX_ERR_INVALID);
    EXPECT_STREQ(buf, "untouched");

    fail(PXCTX_OP_GET_EVENT, "tr69::wan_interface");
    EXPECT_EQ(Ax_GetDeviceIfName(ctx, "wan", buf, sizeof buf), AX_ERR_EVENT_READ);
}

TEST_F(Tr069, ANullCountryRemovesItWithoutAnEvent) {
    put("device::cpe_country", "DE");
    clear_events();
    ASSERT_EQ(Ax_SetCPECountry(ctx, nullptr), AX_OK);
    EXPECT_FALSE(has("device::cpe_country"));
    EXPECT_EQ(events(), Events{});
    // The first removal deleted the key, so it is put back to give the second one something to
    // remove. Only the unset operation is made to fail, and its failure is reported as
    // AX_ERR_WRITE.
    fail(PXCTX_OP_UNSET, "device::cpe_country");
    put("device::cpe_country", "DE");
    EXPECT_EQ(Ax_SetCPECountry(ctx, nullptr), AX_ERR_WRITE);
}

TEST_F(Tr069, UdpEchoSettingsRestartTheFirewallOnChange) {
    struct Case {
        const char *key;
        std::function<int(PXCTX *)> write;
        const char *stored;
    };
    const Case cases[] = {
        {"udpecho_enable", [](PXCTX *c) { return Ax_SetUdpEchoEnable(c, 1); }, "1"},
        {"udpecho_port", [](PXCTX *c) { return Ax_SetUdpEchoPort(c, 30006); }, "30006"},
        {"udpecho_srcaddr", [](PXCTX *c) { return Ax_SetUdpEchoSrcAddr(c, "203.0.113.7"); }, "203.0.113.7"},
    };
    // Each setter runs three times: the first write stores and posts, the second brings the same
    // value and posts nothing, the third fails to store and posts nothing either.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        clear_events();
        ASSERT_EQ(c.write(ctx), AX_OK);
        EXPECT_EQ(get(c.key), c.stored);
        EXPECT_EQ(events(), kFirewall);
        clear_events();
        ASSERT_EQ(c.write(ctx), AX_OK);
        EXPECT_EQ(events(), Events{});
        // Another value makes the third write a real change, so that it has to reach the failing
        // store.
        put(c.key, "old");
        fail(PXCTX_OP_SET, c.key);
        EXPECT_EQ(c.write(ctx), AX_ERR_WRITE);
        EXPECT_EQ(events(), Events{});
        PXCTX_TestClearFailures();
    }
}

// ---- the ACS URL file

TEST_F(Tr069, AcsUrlIsTheValueOfItsRecord) {
    const std::string url_record =
        "<Record name=\"InternetGatewayDevice.ManagementServer.URL.Value\" type=\"astr\">"
        "https://acs.isp.example:7547/cwmp</Record>\n";
    const std::string head =
        "<?xml version=\"1.0\"  encoding=\"UTF-8\" ?>\n<Provision>\n"
        "<Record name=\"InternetGatewayDevice.ManagementServer.EnableCWMP.Value\" type=\"astr\">true</Record>\n"
        "<Record name=\"InternetGatewayDevice.ManagementServer.Username.Value\" type=\"astr\">cpe</Record>\n";
    struct Case {
        const char *what;
        std::string file;
        const char *url;  // what the buffer holds afterwards
    };
    // The URL is the text between the first '>' after the record's name and the next '<', all
    // within one read. If a part is missing or the URL is empty, the call still returns AX_OK and
    // leaves the buffer alone. In the row with 1000 blanks the name starts at character 1014, so
    // just 9 of its 48 characters fall into the first read. In the row with 900 blanks the value
    // starts at 964, and the first read ends after 59 of its 200 characters, before any '<'.
    const Case cases[] = {
        {"the URL record", head + url_record + "</Provision>\n", "https://acs.isp.example:7547/cwmp"},
        {"the first of two", head + url_record + "<Record name=\"InternetGatewayDevice.ManagementServer.URL.Value\""
                                                 " type=\"astr\">http://other</Record>\n",
         "https://acs.isp.example:7547/cwmp"},
        {"the last line without a line feed", head + url_record.substr(0, url_record.size() - 1),
         "https://acs.isp.example:7547/cwmp"},
        {"no URL record", head + "</Provision>\n", "untouched"},
        {"an empty URL", head + "<Record name=\"InternetGatewayDevice.ManagementServer.URL.Value\" type=\"astr\">"
                                "</Record>\n",
         "untouched"},
        {"no '>' after the name on its line",
         head + "<Record name=\"InternetGatewayDevice.ManagementServer.URL.Value\"\n type=\"astr\">x</Record>\n",
         "untouched"},
        {"no '<' after the URL", head + "<Record name=\"InternetGatewayDevice.ManagementServer.URL.Value\">http://a\n",
         "untouched"},
        // lines are read 1023 characters at a time: the name cut across two reads is found in neither
        {"the name across the line limit",
         std::string(1000, ' ') + "<Record name=\"InternetGatewayDevice.ManagementServer.URL.Value\">http://a</R>\n",
         "untouched"},
        {"the value at the line limit",
         std::string(900, ' ') + "<Record name=\"InternetGatewayDevice.ManagementServer.URL.Value\">" +
             std::string(200, 'u') + "</Record>\n",
         "untouched"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file(kConfig, c.file);
        char url[AX_ACS_URL_SIZE] = "untouched";
        EXPECT_EQ(Ax_GetAcsUrl(url), AX_OK);
        EXPECT_STREQ(url, c.url);
    }
}

TEST_F(Tr069, AMissingConfigurationLeavesTheUrl) {
    // A missing file gives the same answer as a file without the record, so a caller can recognise
    // the lack of a URL only by presetting the buffer.
    char url[AX_ACS_URL_SIZE] = "untouched";
    EXPECT_EQ(Ax_GetAcsUrl(url), AX_OK);
    EXPECT_STREQ(url, "untouched");
}

TEST_F(Tr069, TheLongestUrlOfALineFitsTheBuffer) {
    const std::string start = "<Record name=\"InternetGatewayDevice.ManagementServer.URL.Value\">";
    // The text before the value has 64 characters and the closing '<' takes one more, so 1023 - 64
    // - 1 = 958 remain. The buffer therefore has to hold at least 959 bytes with the terminator.
    const std::string value(1023 - start.size() - 1, 'u');
    write_file(kConfig, start + value + "<\n");
    char url[AX_ACS_URL_SIZE] = "";
    ASSERT_EQ(Ax_GetAcsUrl(url), AX_OK);
    EXPECT_EQ(std::string(url), value);
}

// ---- the options the DHCPv6 client sends

template <int (*Set)(PXCTX *, int, int)>
int set_int_at(PXCTX *ctx, uint32_t n, int value) {
    // The setter is a template argument, so each instance is a plain function with the unsigned
    // index that the accessor rows expect, converted here to the int that the setter takes.
    return Set(ctx, static_cast<int>(n), value);
}
template <int (*Get)(PXCTX *, int, int32_t *)>
int get_int_at(PXCTX *ctx, uint32_t n, int32_t *value) {
    return Get(ctx, static_cast<int>(n), value);
}

// Builds the full key of a field as the setters name it: option 2 and "tag" give
// dhcpv6cSNT_2::tag.
std::string option_key(int n, const char *field) { return "dhcpv6cSNT_" + std::to_string(n) + "::" + field; }

TEST_F(Tr069, SentOptionFieldsLiveInTheirRecords) {
    const std::vector<Accessor> rows = {
        axtest::flag<int>("WanDHCPV6CSentOptionEnabled", axtest::per_record("dhcpv6cSNT_%::enabled"),
                          Ax_SetWanDHCPV6CSentOptionEnabled, Ax_GetWanDHCPV6CSentOptionEnabled, kRestart),
        axtest::number("WanDHCPV6CSentOptionTag", axtest::per_record("dhcpv6cSNT_%::tag"),
                       set_int_at<Ax_SetWanDHCPV6CSentOptionTag>, get_int_at<Ax_GetWanDHCPV6CSentOptionTag>,
                       Sample{"23", "23"}, Sample{"16", "16th"}, kRestart),
        axtest::text<int>("WanDHCPV6CSentOptionTRValue", axtest::per_record("dhcpv6cSNT_%::tr_value"),
                          Ax_SetWanDHCPV6CSentOptionTRValue, Ax_GetWanDHCPV6CSentOptionTRValue, kRestart),
        axtest::text<int>("WanDHCPV6CSentOptionRealValue", axtest::per_record("dhcpv6cSNT_%::value"),
                          Ax_SetWanDHCPV6CSentOptionRealValue, Ax_GetWanDHCPV6CSentOptionRealValue, kRestart),
    };
    // Ties the rows to their list: the count's key, the list key for an index, the record name it
    // holds, the function that sets the count and the event a change posts. The '%' stands for the
    // index.
    axtest::RecordScope list{"dhcpv6cSentOptionCount", "dhcpv6cSentOption%", "dhcpv6cSNT_%",
                             [](PXCTX *c, int64_t count) {
                                 return Ax_SetWanDHCPV6CSentOptionCount(c, static_cast<int>(count));
                             },
                             {}, kRestart};
    // Lowering the count only hides the options above it; their records stay stored, and the
    // shared check must not expect them to be gone.
    list.lowering_keeps_records = true;
    check_per_record(rows, list);
}

TEST_F(Tr069, SentOptionCountIsStoredAndBounded) {
    ASSERT_EQ(Ax_SetWanDHCPV6CSentOptionCount(ctx, 3), AX_OK);
    EXPECT_EQ(events(), kRestart);
    int32_t count = 0;
    ASSERT_EQ(Ax_GetWanDHCPV6CSentOptionCount(ctx, &count), AX_OK);
    EXPECT_EQ(count, 3);
    // A refused count changes nothing: the 3 stored above must still be there afterwards.
    EXPECT_EQ(Ax_SetWanDHCPV6CSentOptionCount(ctx, -1), AX_ERR_INVALID);
    EXPECT_EQ(Ax_SetWanDHCPV6CSentOptionCount(ctx, 1001), AX_ERR_INVALID);
    EXPECT_EQ(get("dhcpv6cSentOptionCount"), "3");
    EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionCount(ctx, nullptr), AX_ERR_NULL_ARG);
}

// Index 0, negative indexes and indexes above the count name no option: 10, and nothing is written.
TEST_F(Tr069, IndexesOutsideTheListAreRefused) {
    put("dhcpv6cSentOptionCount", "2");
    // A complete record is planted at index 0, so the refusals below are due to the index and not
    // to a missing key.
    put("dhcpv6cSentOption0", "dhcpv6cSNT_0");
    put(option_key(0, "tag"), "23");
    char buf[16] = "untouched";
    int32_t tag = 7;
    bool enabled = true;
    // 3 is one above the count of 2. The smallest int is written as a subtraction because
    // 2147483648 does not fit into an int as a literal.
    for (int n : {0, -1, -2147483647 - 1, 3}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionTag(ctx, n, &tag), AX_ERR_RANGE);
        EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionEnabled(ctx, n, &enabled), AX_ERR_RANGE);
        EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionTRValue(ctx, n, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionRealValue(ctx, n, buf, sizeof buf), AX_ERR_RANGE);
        EXPECT_EQ(Ax_ClearWanDHCPV6CSentOption(ctx, n), AX_ERR_RANGE);
        // For index 3 only the getters and the clear are tried; the setters are asked about
        // indexes below 1.
        if (n > 0) continue;
        EXPECT_EQ(Ax_SetWanDHCPV6CSentOptionTag(ctx, n, 24), AX_ERR_RANGE);
        EXPECT_EQ(Ax_SetWanDHCPV6CSentOptionTRValue(ctx, n, "x"), AX_ERR_RANGE);
    }
    EXPECT_EQ(tag, 7);
    EXPECT_TRUE(enabled);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(get(option_key(0, "tag")), "23");
    EXPECT_EQ(events(), Events{});
}

TEST_F(Tr069, ClearingAnOptionRemovesItsFieldsThenItsListKey) {
    // The count is put directly. The loop then stores every field but tr_value, which leaves the
    // clear one field that does not exist.
    put("dhcpv6cSentOptionCount", "2");
    for (int n : {1, 2}) {
        ASSERT_EQ(Ax_SetWanDHCPV6CSentOptionEnabled(ctx, n, 1), AX_OK);
        ASSERT_EQ(Ax_SetWanDHCPV6CSentOptionTag(ctx, n, 16 + n), AX_OK);
        ASSERT_EQ(Ax_SetWanDHCPV6CSentOptionRealValue(ctx, n, "0000abcd"), AX_OK);
    }
    clear_events();
    clear_logs();
    ASSERT_EQ(Ax_ClearWanDHCPV6CSentOption(ctx, 2), AX_OK);
    // The list key goes last because it holds the name under which the fields are found. Five keys
    // are removed but only four events posted, one for each key that existed.
    EXPECT_EQ(removed(), (Keys{option_key(2, "enabled"), option_key(2, "tag"), option_key(2, "tr_value"),
                               option_key(2, "value"), "dhcpv6cSentOption2"}));
    // tr_value was never stored: its removal changes nothing and posts nothing
    EXPECT_EQ(events(), (Events{"dhcpv6_client-restart", "dhcpv6_client-restart", "dhcpv6_client-restart",
                                "dhcpv6_client-restart"}));
    EXPECT_EQ(get("dhcpv6cSentOptionCount"), "2");
    EXPECT_EQ(get(option_key(1, "tag")), "17");
    char buf[16] = "untouched";
    // Index 2 is still within the count, so a cleared option gives AX_ERR_READ and not
    // AX_ERR_RANGE. Clearing it a second time does the same.
    EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionTRValue(ctx, 2, buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(Ax_ClearWanDHCPV6CSentOption(ctx, 2), AX_ERR_READ);
    // the next setter starts the slot afresh
    ASSERT_EQ(Ax_SetWanDHCPV6CSentOptionTag(ctx, 2, 23), AX_OK);
    EXPECT_EQ(get("dhcpv6cSentOption2"), "dhcpv6cSNT_2");
    int32_t tag = 0;
    ASSERT_EQ(Ax_GetWanDHCPV6CSentOptionTag(ctx, 2, &tag), AX_OK);
    EXPECT_EQ(tag, 23);
}

TEST_F(Tr069, EnabledIsTrueOnlyAboveZero) {
    put("dhcpv6cSentOptionCount", "1");
    put("dhcpv6cSentOption1", "dhcpv6cSNT_1");
    // A negative number is not zero but still counts as off, and neither the empty text nor a word
    // is an error. The preset true makes sure that false comes from the getter.
    for (const char *stored : {"-1", "0", "", "on"}) {
        put(option_key(1, "enabled"), stored);
        bool enabled = true;
        ASSERT_EQ(Ax_GetWanDHCPV6CSentOptionEnabled(ctx, 1, &enabled), AX_OK);
        EXPECT_FALSE(enabled) << stored;
    }
}

// Namespaces of five digits are 16 characters long: every one is kept whole, and one too long for any list
// key is refused rather than cut into another record's name.
TEST_F(Tr069, EveryNamespaceNameIsKeptWhole) {
    put("dhcpv6cSentOptionCount", "1000");
    ASSERT_EQ(Ax_SetWanDHCPV6CSentOptionRealValue(ctx, 999, "v"), AX_OK);
    EXPECT_EQ(get("dhcpv6cSentOption999"), "dhcpv6cSNT_999");
    // The getter follows the name in the list key and does not build it from the index: option 5
    // leads to record 12345. Losing the last character would lead to dhcpv6cSNT_1234 instead.
    put("dhcpv6cSentOption5", "dhcpv6cSNT_12345");
    put("dhcpv6cSNT_12345::value", "whole");
    char buf[16] = "";
    ASSERT_EQ(Ax_GetWanDHCPV6CSentOptionRealValue(ctx, 5, buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "whole");
    put("dhcpv6cSentOption6", std::string(40, 'n'));
    std::snprintf(buf, sizeof buf, "untouched");
    EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionRealValue(ctx, 6, buf, sizeof buf), AX_ERR_INVALID);
    EXPECT_STREQ(buf, "untouched");
}

TEST_F(Tr069, NullTextsAndBuffersOfSentOptionsAreRefused) {
    put("dhcpv6cSentOptionCount", "1");
    EXPECT_EQ(Ax_SetWanDHCPV6CSentOptionTRValue(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_SetWanDHCPV6CSentOptionRealValue(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    EXPECT_FALSE(has(option_key(1, "tr_value")));
    EXPECT_FALSE(has(option_key(1, "value")));
    // Storing a tag creates the record, so the calls below are refused for their null pointers and
    // not because option 1 is missing.
    ASSERT_EQ(Ax_SetWanDHCPV6CSentOptionTag(ctx, 1, 23), AX_OK);
    EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionTRValue(ctx, 1, nullptr, 8), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionTag(ctx, 1, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetWanDHCPV6CSentOptionEnabled(ctx, 1, nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
