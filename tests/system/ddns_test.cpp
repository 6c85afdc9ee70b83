/*
 * Checks the dynamic DNS settings, the list of supported providers and the client's return status.
 * Plain settings run as table rows through check_global, where each change is expected to post the
 * same start event. The other tests cover the translation between stored words and numbers, the
 * limits on list length and room, and what a caller's variables hold after a failure. Output
 * variables start with marker values such as 77 or -5, so an unwanted write can be seen.
 */
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using Ddns = axtest::AccessorEnv;
using axtest::Accessor;
using axtest::Events;
using axtest::reads;
using axtest::Sample;
using axtest::writes;

const Events kStart = {"ddns-start"};

TEST_F(Ddns, AccessorsUseTheirKeyAndStartTheClientOnlyOnChange) {
    // The provider is set as a number, stored as a word and read back as a number: TZO is stored
    // as "tzo" and reads as 4. A Sample pairs another reading with its stored text, so
    // "dyndns-custom" reads as 3, while "dyndns-dynamic" has no number and reads as -1.
    const std::vector<Accessor> rows = {
        {"DDNSEnabled", "ddns_enable", writes(Ax_SetDDNSEnabled, 1), "1", kStart, reads(Ax_GetDDNSEnabled), "1",
         Sample{"0", "0"}},
        {"DDNSServiceType", "ddns_service", writes(Ax_SetDDNSServiceType, AX_DDNS_PROVIDER_TZO), "tzo", kStart,
         reads(Ax_GetDDNSServiceType), "4", Sample{"-1", "dyndns-dynamic"}},
        {"DDNSServiceType noip", "ddns_service", writes(Ax_SetDDNSServiceType, AX_DDNS_PROVIDER_NOIP), "noip",
         kStart, reads(Ax_GetDDNSServiceType), "5", Sample{"3", "dyndns-custom"}},
        {"DDNSUsername", "ddns_username", writes(Ax_SetDDNSUsername, "home-owner"), "home-owner", kStart,
         reads(Ax_GetDDNSUsername), "home-owner"},
        {"DDNSPassword", "ddns_password", writes(Ax_SetDDNSPassword, "s3cr#t pass"), "s3cr#t pass", kStart,
         reads(Ax_GetDDNSPassword), "s3cr#t pass"},
        {"DDNSHostname", "ddns_hostname", writes(Ax_SetDDNSHostname, "myhome.dyndns.org"), "myhome.dyndns.org",
         kStart, reads(Ax_GetDDNSHostname), "myhome.dyndns.org"},
        {"DDNSMailExchangeHostname", "ddns_mx", writes(Ax_SetDDNSMailExchangeHostname, "mail.example.org"),
         "mail.example.org", kStart, reads(Ax_GetDDNSMailExchangeHostname), "mail.example.org"},
        {"DDNSMailExchangeBackup", "ddns_mx_backup", writes(Ax_SetDDNSMailExchangeBackup, 1), "1", kStart,
         reads(Ax_GetDDNSMailExchangeBackup), "1", Sample{"0", "0"}},
        {"DDNSWildcardEnabled", "ddns_wildcard", writes(Ax_SetDDNSWildcardEnabled, 1), "1", kStart,
         reads(Ax_GetDDNSWildcardEnabled), "1", Sample{"0", "0"}},
    };
    check_global(rows);
}

TEST_F(Ddns, ThePasswordIsNeverLogged) {
    ASSERT_EQ(Ax_SetDDNSPassword(ctx, "hunter2-ddns"), AX_OK);
    // Checking the stored value as well makes sure that the password is kept out of the log only,
    // and reaches the key unaltered.
    EXPECT_EQ(get("ddns_password"), "hunter2-ddns");
    EXPECT_TRUE(logged("ddns_password"));
    EXPECT_FALSE(logged("hunter2-ddns"));
}

TEST_F(Ddns, AProviderOutsideTheTableIsRefused) {
    put("ddns_service", "dyndns");
    // The value 6 comes right after noip's 5. A refused number must leave the former provider in
    // place and post nothing.
    for (int provider : {0, 6, -1}) {
        EXPECT_EQ(Ax_SetDDNSServiceType(ctx, provider), AX_ERR_INVALID) << provider;
    }
    EXPECT_EQ(get("ddns_service"), "dyndns");
    EXPECT_EQ(events(), Events{});
}

TEST_F(Ddns, SupportedProvidersAreMappedUpToTheRoomGiven) {
    struct Case {
        const char *stored;
        int32_t room;
        std::vector<int> values;
    };
    // The count goes in as the room and comes out as the number of entries written. Two blanks in
    // a row make no empty entry, and the unknown "duckdns" keeps its place as -1, so "tzo  duckdns
    // dyndns-static" gives three values.
    const Case cases[] = {
        {"dyndns noip", 5, {AX_DDNS_PROVIDER_DYNDNS, AX_DDNS_PROVIDER_NOIP}},
        {"dyndns noip", 1, {AX_DDNS_PROVIDER_DYNDNS}},
        {"dyndns noip", 0, {}},
        {"tzo  duckdns dyndns-static", 8, {AX_DDNS_PROVIDER_TZO, -1, AX_DDNS_PROVIDER_DYNDNS_STATIC}},
        {"", 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + ", room " + std::to_string(c.room));
        put("ddns_supported_providers", c.stored);
        int values[8] = {77, 77, 77, 77, 77, 77, 77, 77};
        int32_t count = c.room;
        ASSERT_EQ(Ax_GetDDNSSupportedProviders(ctx, values, &count), AX_OK);
        EXPECT_EQ(std::vector<int>(values, values + count), c.values);
        // The entry just past the result must still hold the marker. No case yields more than
        // three values, so this index stays inside the array even with a room of 8.
        EXPECT_EQ(values[count], 77);
    }
}

TEST_F(Ddns, SupportedProvidersReadOnlyTheFirst255Characters) {
    // The 250 letters and the blank take 251 characters, which leaves four for "dynd". Both
    // remaining words are unknown, hence two times -1, and "noip" is not seen at all.
    put("ddns_supported_providers", std::string(250, 'x') + " dyndns noip");  // "dyndns" is cut to "dynd"
    int values[4] = {};
    int32_t count = 4;
    ASSERT_EQ(Ax_GetDDNSSupportedProviders(ctx, values, &count), AX_OK);
    EXPECT_EQ(std::vector<int>(values, values + count), (std::vector<int>{-1, -1}));
}

TEST_F(Ddns, SupportedProvidersFailuresLeaveTheCount) {
    int values[2] = {};
    int32_t count = 2;
    fail(PXCTX_OP_GET, "ddns_supported_providers");
    EXPECT_EQ(Ax_GetDDNSSupportedProviders(ctx, values, &count), AX_ERR_READ);
    EXPECT_EQ(count, 2);
    // The read failure is still in force, so AX_ERR_INVALID and AX_ERR_NULL_ARG show that the
    // arguments are checked before the key is read. The last call also has a count of -1, so the
    // null check comes before the range check.
    count = -1;
    EXPECT_EQ(Ax_GetDDNSSupportedProviders(ctx, values, &count), AX_ERR_INVALID);
    EXPECT_EQ(Ax_GetDDNSSupportedProviders(ctx, values, nullptr), AX_ERR_NULL_ARG);
    EXPECT_EQ(Ax_GetDDNSSupportedProviders(ctx, nullptr, &count), AX_ERR_NULL_ARG);
}

TEST_F(Ddns, ReturnStatusMapsTheClientsWordsExactly) {
    struct Case {
        const char *text;
        int status;
    };
    // Words are compared whole: a capital letter or a trailing blank is enough for UNKNOWN. An
    // unknown word is still a successful read and returns AX_OK.
    const Case cases[] = {
        {"success", AX_DDNS_RETURN_STATUS_SUCCESS},
        {"error-auth", AX_DDNS_RETURN_STATUS_ERROR_AUTH},
        {"error-connect", AX_DDNS_RETURN_STATUS_ERROR_CONNECT},
        {"error-server", AX_DDNS_RETURN_STATUS_ERROR_SERVER},
        {"error-abuse", AX_DDNS_RETURN_STATUS_ERROR_ABUSE},
        {"error-hostname", AX_DDNS_RETURN_STATUS_ERROR_HOSTNAME},
        {"error-feature", AX_DDNS_RETURN_STATUS_ERROR_FEATURE},
        {"error-badagent", AX_DDNS_RETURN_STATUS_ERROR_BADAGENT},
        {"Error-auth", AX_DDNS_RETURN_STATUS_UNKNOWN},
        {"success ", AX_DDNS_RETURN_STATUS_UNKNOWN},
        {"", AX_DDNS_RETURN_STATUS_UNKNOWN},
        {"error-nohost", AX_DDNS_RETURN_STATUS_UNKNOWN},
    };
    for (const Case &c : cases) {
        put_event("ddns_return_status", c.text);
        int status = -5;
        ASSERT_EQ(Ax_GetDDNSReturnStatus(ctx, &status), AX_OK) << c.text;
        EXPECT_EQ(status, c.status) << c.text;
    }
}

TEST_F(Ddns, AnUnreadableReturnStatusLeavesTheValue) {
    fail(PXCTX_OP_GET_EVENT, "ddns_return_status");
    // Any real result would replace -5, so finding it afterwards proves that the failed read wrote
    // nothing.
    int status = -5;
    EXPECT_EQ(Ax_GetDDNSReturnStatus(ctx, &status), AX_ERR_EVENT_READ);
    EXPECT_EQ(status, -5);
    EXPECT_EQ(Ax_GetDDNSReturnStatus(ctx, nullptr), AX_ERR_NULL_ARG);
}

}  // namespace
