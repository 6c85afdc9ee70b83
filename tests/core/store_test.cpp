// Store access: key splitting, reads and writes with change detection, the log lines, key limits, the
// lifecycle and version functions.
#include <cstring>
#include <string>

#include "axmor/core.h"
#include "core/secrets.hpp"
#include "core/store.hpp"
#include "core/typed.hpp"
#include "support/fixture.hpp"

namespace {

using axtest::Env;

// Exercises the settings access layer against the fixture's store: keys are split or joined,
// values written and read back, and the events and log lines left behind compared with exact
// lists. The Env fixture supplies the context ctx, put, get and has to seed and inspect the store,
// and fail to make a chosen operation fail. Events and log lines pile up within a test, so one
// that judges a later step alone clears them first. Many output variables start with a value that
// the expected result cannot be, so a call that writes nothing is caught.
struct SplitCase {
    std::string key;
    bool has_ns;
    std::string ns;
    std::string name;
};

// The leftmost "::" decides: "a:::b" gives "a" and ":b", and "a::b::c" leaves "b::c" as the name.
// A single colon separates nothing. An empty namespace still counts as one: "::x" yields an empty
// string for ns, not null.
TEST(SplitKey, SplitsAtTheFirstPairOfColons) {
    // 300 characters are more than ns_buf holds. The copy stops at 254, but the name is still
    // taken from after the real separator, so it stays "x".
    const std::string long_ns(300, 'n');
    const SplitCase cases[] = {
        {"lan_ipaddr", false, "", "lan_ipaddr"},
        {"wan_1::prio", true, "wan_1", "prio"},
        {"a::b::c", true, "a", "b::c"},
        {"a:b", false, "", "a:b"},
        {"a:b:c", false, "", "a:b:c"},
        {"::x", true, "", "x"},
        {"a:::b", true, "a", ":b"},
        {"a::", true, "a", ""},
        {long_ns + "::x", true, std::string(254, 'n'), "x"},
        {std::string(254, 'n') + "::x", true, std::string(254, 'n'), "x"},
    };
    for (const SplitCase &c : cases) {
        // Only the first 40 characters go into the trace, so that the long keys do not flood a
        // failure message.
        SCOPED_TRACE(c.key.substr(0, 40));
        char ns_buf[256];
        // With a filler other than zero, the string comparison of ns holds only if split_key
        // terminates the namespace itself.
        std::memset(ns_buf, 'z', sizeof ns_buf);
        // ns starts as non-null because null is the answer for a key without a namespace;
        // split_key has to store that null.
        const char *ns = "unset", *name = nullptr;
        ax::split_key(c.key.c_str(), &ns, &name, ns_buf);
        if (c.has_ns) {
            // The namespace is a terminated copy in the caller's buffer, so it is valid only as
            // long as ns_buf is.
            ASSERT_EQ(ns, ns_buf);
            EXPECT_EQ(std::string(ns), c.ns);
        } else {
            EXPECT_EQ(ns, nullptr);
            // The addresses are compared, not the text: without a namespace the name is the key
            // itself, uncopied, and lives no longer than the key.
            EXPECT_EQ(name, c.key.c_str());
        }
        EXPECT_EQ(std::string(name), c.name);
    }
}

class Store : public Env {};

// Some calls take the whole key and others its parts, and both must reach the same entry: "wl1"
// and "ssid" find what was stored as "wl1_ssid", joined by one underscore.
TEST_F(Store, ReadsAndWritesNamespacedAndPrefixedKeys) {
    put("wan_1::prio", "3");
    put("wl1_ssid", "home");
    char buf[32];
    EXPECT_EQ(ax::get_setting(ctx, "wan_1::prio", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "3");
    EXPECT_EQ(ax::get_setting_with_prefix(ctx, "wl1", "ssid", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "home");

    EXPECT_EQ(ax::set_setting(ctx, "smart_connect::setup_status", "READY", nullptr), AX_OK);
    EXPECT_EQ(get("smart_connect::setup_status"), "READY");
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, "wl0", "ssid", "office", nullptr), AX_OK);
    EXPECT_EQ(get("wl0_ssid"), "office");
    EXPECT_EQ(ax::unset_setting(ctx, "smart_connect::setup_status", nullptr), AX_OK);
    EXPECT_FALSE(has("smart_connect::setup_status"));
}

TEST_F(Store, ReadZeroFillsTheBufferAndCutsLongValues) {
    put("lan_ipaddr", "192.168.1.1");
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(ax::get_setting(ctx, "lan_ipaddr", buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "192.168");

    char empty[6];
    std::memset(empty, 'x', sizeof empty);
    EXPECT_EQ(ax::get_setting(ctx, "not_set", empty, sizeof empty), AX_OK);
    // All six bytes are compared. A lone terminator in the first byte would leave the other 'x'
    // bytes in place and fail here. A key that is not set is no error, just an empty value.
    EXPECT_EQ(std::string(empty, sizeof empty), std::string(sizeof empty, '\0'));
}

// An event needs two things, a change in the store and an event name from the caller. Each call in
// the middle group lacks one of them, so together they must post nothing.
TEST_F(Store, PostsItsEventOnlyWhenTheStoreReportsAChange) {
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", "10.0.0.1", "lan-restart"), AX_OK);
    EXPECT_EQ(events(), (std::vector<std::string>{"lan-restart"}));

    clear_events();
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", "10.0.0.1", "lan-restart"), AX_OK);  // same value
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", "10.0.0.2", nullptr), AX_OK);       // no event given
    EXPECT_EQ(ax::unset_setting(ctx, "never_set", "lan-restart"), AX_OK);             // nothing removed
    // This write does change the store but names no event. It also prepares the next call, which
    // names an event but writes the same "a" again.
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, "wl0", "ssid", "a", nullptr), AX_OK);
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, "wl0", "ssid", "a", "wifi_config_changed"), AX_OK);
    EXPECT_TRUE(events().empty());

    EXPECT_EQ(ax::set_setting_with_prefix(ctx, "wl0", "ssid", "b", "wifi_config_changed"), AX_OK);
    EXPECT_EQ(ax::unset_setting(ctx, "lan_ipaddr", "lan-restart"), AX_OK);
    // Removing a key that exists counts as a change, unlike the removal of never_set above. The
    // list also fixes the order of posting.
    EXPECT_EQ(events(), (std::vector<std::string>{"wifi_config_changed", "lan-restart"}));
}

TEST_F(Store, AWriteTellsWhetherTheStoreSawAChange) {
    bool changed = false;
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", "10.0.0.1", "lan-restart", &changed), AX_OK);
    EXPECT_TRUE(changed);
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", "10.0.0.1", "lan-restart", &changed), AX_OK);
    EXPECT_FALSE(changed);
    EXPECT_EQ(events(), (std::vector<std::string>{"lan-restart"}));

    // The flag is set to true before each failing call, so the false expected afterwards must have
    // been stored by that call. A caller can read it without looking at the status first.
    changed = true;
    fail(PXCTX_OP_SET, "lan_ipaddr");
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", "10.0.0.2", "lan-restart", &changed), AX_ERR_WRITE);
    EXPECT_FALSE(changed);
    changed = true;
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", nullptr, "lan-restart", &changed), AX_ERR_NULL_ARG);
    EXPECT_FALSE(changed);
}

// The event hostname_changed is not in the list itself: four others are posted in its place, and
// the comparison holds them to this order.
TEST_F(Store, ChangedWritesGoThroughTheFanOutRules) {
    EXPECT_EQ(ax::set_setting(ctx, "hostname", "router", "hostname_changed"), AX_OK);
    EXPECT_EQ(events(), (std::vector<std::string>{"dhcp_client-renew", "dns-restart", "mdnsd-restart", "lan-restart"}));
}

TEST_F(Store, StoreFailuresBecomeStatusCodesAndPostNothing) {
    char buf[16] = "keep";
    fail(PXCTX_OP_GET, "lan_ipaddr");
    EXPECT_EQ(ax::get_setting(ctx, "lan_ipaddr", buf, sizeof buf), AX_ERR_READ);
    fail(PXCTX_OP_GET, "wl0_ssid");
    EXPECT_EQ(ax::get_setting_with_prefix(ctx, "wl0", "ssid", buf, sizeof buf), AX_ERR_READ);

    fail(PXCTX_OP_SET, "lan_ipaddr");
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", "10.0.0.9", "lan-restart"), AX_ERR_WRITE);
    fail(PXCTX_OP_SET, "wl0_ssid");
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, "wl0", "ssid", "x", "wifi_config_changed"), AX_ERR_WRITE);
    // The key must exist before its removal is made to fail; otherwise the last check, that the
    // value is still there, would have nothing to find.
    put("dmz_enabled", "1");
    fail(PXCTX_OP_UNSET, "dmz_enabled");
    EXPECT_EQ(ax::unset_setting(ctx, "dmz_enabled", "dmz-restart"), AX_ERR_WRITE);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(get("dmz_enabled"), "1");
}

// The value is stored before the event is posted, and a failed post neither undoes the write nor
// changes its AX_OK.
TEST_F(Store, AFailedPostDoesNotFailTheWrite) {
    fail(PXCTX_OP_SET_EVENT, "lan-restart");
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", "10.0.0.3", "lan-restart"), AX_OK);
    EXPECT_EQ(get("lan_ipaddr"), "10.0.0.3");
    // The line appears although the post failed, so it records the attempt and is no proof that
    // the event went out.
    EXPECT_TRUE(logged("set_sysevent: lan-restart = (null)"));
}

TEST_F(Store, NullArgumentsAreRefusedWithoutTouchingAnything) {
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(ax::get_setting(ctx, "lan_ipaddr", nullptr, 8), AX_ERR_NULL_ARG);
    // A buffer of size zero is answered like a null buffer, since not even a terminator fits.
    EXPECT_EQ(ax::get_setting(ctx, "lan_ipaddr", buf, 0), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_setting(ctx, nullptr, buf, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_setting_with_prefix(ctx, nullptr, "ssid", buf, sizeof buf), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::get_setting_with_prefix(ctx, "wl0", "ssid", nullptr, 8), AX_ERR_NULL_ARG);
    // A refused read leaves the buffer as it was, whereas a successful one fills it with zeros.
    // Callers must look at the status before using the buffer.
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, 'x'));

    EXPECT_EQ(ax::set_setting(ctx, nullptr, "v", "lan-restart"), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::set_setting(ctx, "lan_ipaddr", nullptr, "lan-restart"), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, nullptr, "ssid", "v", "wifi_config_changed"), AX_ERR_NULL_ARG);
    EXPECT_EQ(ax::unset_setting(ctx, nullptr, "lan-restart"), AX_ERR_NULL_ARG);
    EXPECT_TRUE(events().empty());
    // Not one refused call has logged anything, so the argument checks come before the log line of
    // a write.
    EXPECT_TRUE(logs().empty());
}

// The context is not among the arguments checked up front. The failure comes back as an ordinary
// read or write error, not as AX_ERR_NULL_ARG.
TEST_F(Store, ANullContextIsTheStoresToRefuse) {
    char buf[8];
    EXPECT_EQ(ax::get_setting(nullptr, "lan_ipaddr", buf, sizeof buf), AX_ERR_READ);
    EXPECT_EQ(ax::set_setting(nullptr, "lan_ipaddr", "1", "lan-restart"), AX_ERR_WRITE);
    EXPECT_EQ(ax::unset_setting(nullptr, "lan_ipaddr", "lan-restart"), AX_ERR_WRITE);
}

// A key the fixed buffers cannot hold is refused whole: cut, it would address some other setting.
TEST_F(Store, KeysBeyondTheFixedBuffersAreRefused) {
    const std::string ns_max(ax::kNamespaceMax, 'n');
    const std::string ns_over(ax::kNamespaceMax + 1, 'n');
    // 120 characters plus "_" plus "ssid" make 125, the longest joined key accepted. The next line
    // has one more, 126, and must be refused.
    const std::string prefix_max(125 - 5, 'p');  // prefix "_" "ssid" = 125 characters
    const std::string prefix_over(125 - 4, 'p');
    char buf[8];

    EXPECT_EQ(ax::set_setting(ctx, (ns_max + "::k").c_str(), "v", nullptr), AX_OK);
    EXPECT_EQ(ax::get_setting(ctx, (ns_max + "::k").c_str(), buf, sizeof buf), AX_OK);
    EXPECT_STREQ(buf, "v");
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, prefix_max.c_str(), "ssid", "w", nullptr), AX_OK);
    EXPECT_EQ(get(prefix_max + "_ssid"), "w");

    // The accepted writes above have logged, so their lines go before the refusals are judged.
    // Events need no clearing because those writes named none.
    clear_logs();
    std::memset(buf, 'x', sizeof buf);
    const std::string long_key = ns_over + "::k";
    EXPECT_EQ(ax::get_setting(ctx, long_key.c_str(), buf, sizeof buf), AX_ERR_INVALID);
    EXPECT_EQ(ax::set_setting(ctx, long_key.c_str(), "v", "lan-restart"), AX_ERR_INVALID);
    EXPECT_EQ(ax::unset_setting(ctx, long_key.c_str(), "lan-restart"), AX_ERR_INVALID);
    EXPECT_EQ(ax::get_setting_with_prefix(ctx, prefix_over.c_str(), "ssid", buf, sizeof buf), AX_ERR_INVALID);
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, prefix_over.c_str(), "ssid", "v", "wifi_config_changed"),
              AX_ERR_INVALID);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, 'x'));
    EXPECT_EQ(get(ns_max + "::k"), "v");  // the cut key was not overwritten
    EXPECT_FALSE(has(prefix_over + "_ssid"));
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(logs().empty());
}

// Even a line about an event must carry the same component pair as the writes, and none may be
// marked as an error.
TEST_F(Store, LogsEveryWriteOnTheAccessLayerChannel) {
    ax::set_setting(ctx, "lan_ipaddr", "10.1.1.1", "lan-restart");
    ax::set_setting_with_prefix(ctx, "wl1", "ssid", "home", nullptr);
    ax::unset_setting(ctx, "lan_ipaddr", "lan-restart");
    std::vector<std::string> texts;
    for (const axtest::LogLine &line : logs()) {
        EXPECT_EQ(line.component, 6);
        EXPECT_EQ(line.subcomponent, 37);
        EXPECT_FALSE(line.error);
        texts.push_back(line.text);
    }
    // A changed write with an event leaves three lines: the write, the change and the post. The
    // write of wl1_ssid changes the store too, but without an event it leaves only its first line.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "set_setting: lan_ipaddr = 10.1.1.1",
                         "set_setting: lan_ipaddr value changed, setting event lan-restart",
                         "set_sysevent: lan-restart = (null)",
                         "set_setting_with_prefix: wl1_ssid = home",
                         "unset_setting: lan_ipaddr",
                         "unset_setting: lan_ipaddr value changed, setting event lan-restart",
                         "set_sysevent: lan-restart = (null)",
                     }));
}

// Secrets go through every write path of the access layer; no captured line may carry their values.
TEST_F(Store, SecretValuesNeverReachTheLog) {
    const char *passphrase = "correct horse battery";
    const char *password = "Adm1n-S3cret!";
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, "wl0", "passphrase", passphrase, "wifi_config_changed"), AX_OK);
    EXPECT_EQ(ax::set_setting(ctx, "http_admin_password", password, "http_admin_password"), AX_OK);
    EXPECT_EQ(ax::set_setting(ctx, "admin::password", password, nullptr), AX_OK);
    // Only the log leaves the value out; the store must receive it whole.
    EXPECT_EQ(get("wl0_passphrase"), passphrase);
    EXPECT_EQ(get("http_admin_password"), password);

    // Without this check the loop below would pass on an empty log and prove nothing.
    ASSERT_FALSE(logs().empty());
    for (const axtest::LogLine &line : logs()) {
        EXPECT_EQ(line.text.find(passphrase), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    }
    EXPECT_TRUE(logged("set_setting_with_prefix: wl0_passphrase"));
    EXPECT_TRUE(logged("set_setting_with_prefix: wl0_passphrase value changed, setting event wifi_config_changed"));
    EXPECT_TRUE(logged("set_setting: http_admin_password"));
    EXPECT_TRUE(logged("set_setting: admin::password"));
    EXPECT_TRUE(ax::is_secret_key("wl0_passphrase"));
}

// The names that count here end in password, passphrase, token, secret or psk, behind a namespace
// or a prefix. wl0_key_1 shows the limit of judging by name: its writes have to pass
// ax::Logged::key_only.
TEST(Secrets, NamesThatHoldSecretsAndNamesThatDoNot) {
    const struct {
        const char *key;
        bool secret;
    } cases[] = {
        {"device::admin_password", true}, {"wl1_passphrase", true}, {"kaltrix_token", true},
        {"wl0_radius_secret", true},      {"backup_passphrase", true}, {"wl0_psk", true},
        {"wl0_ssid", false},              {"hostname", false},      {"wl0_key_1", false},  // its family marks it
    };
    for (const auto &c : cases) EXPECT_EQ(ax::is_secret_key(c.key), c.secret) << c.key;
}

// A family marks the writes of secrets whose names do not tell.
TEST_F(Store, AWriteMarkedSecretIsLoggedByKeyAlone) {
    // is_secret_key does not recognise wl0_key_1, so here the last argument alone keeps the value
    // out of the log.
    EXPECT_EQ(ax::set_setting_with_prefix(ctx, "wl0", "key_1", "0123456789", "wifi_config_changed",
                                          ax::Logged::key_only),
              AX_OK);
    EXPECT_EQ(ax::set_setting(ctx, "wl0_shared", "shared words", nullptr, ax::Logged::key_only), AX_OK);
    EXPECT_FALSE(logged("0123456789"));
    EXPECT_FALSE(logged("shared words"));
    EXPECT_TRUE(logged("set_setting_with_prefix: wl0_key_1"));
    EXPECT_EQ(get("wl0_key_1"), "0123456789");
}

// The result is cut, not refused: "spf_3" and "::" take 7 of the 15 usable characters, which
// leaves 8 for "external". The buffer is returned so that the call can stand inside another; a
// null buffer gives null even with a size.
TEST(BuildKey, JoinsWithTwoColonsCutToTheBuffer) {
    char key[16];
    EXPECT_EQ(ax::build_key(key, sizeof key, "spf_3", "external_port"), key);
    EXPECT_STREQ(key, "spf_3::external");
    char roomy[64];
    EXPECT_STREQ(ax::build_key(roomy, sizeof roomy, "wan_1", "prio"), "wan_1::prio");
    EXPECT_EQ(ax::build_key(nullptr, 8, "a", "b"), nullptr);
}

class Lifecycle : public Env {};

// Ax_Init, Ax_InitNoStrict and Ax_Free report success as a nonzero value, while the lock calls
// return AX_OK. The two kinds of result must not be tested alike.
TEST_F(Lifecycle, OpensLocksAndFreesThroughTheStore) {
    PXCTX *own = nullptr;
    EXPECT_NE(Ax_Init(&own), 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Ax_ReadLock(own), AX_OK);
    EXPECT_NE(Ax_Free(own), 0);
    // The freed pointer is dropped, so if the second open fails to store a context, null is passed
    // on and not the old address.
    own = nullptr;
    EXPECT_NE(Ax_InitNoStrict(&own), 0);
    EXPECT_EQ(Ax_WriteLock(own), AX_OK);
    EXPECT_NE(Ax_Free(own), 0);
    EXPECT_TRUE(logs().empty());
}

TEST_F(Lifecycle, ALockThatCannotBeTakenIs12) {
    // A lock concerns no single key, so the failure is set up with null in place of one.
    fail(PXCTX_OP_READ_LOCK, nullptr);
    fail(PXCTX_OP_WRITE_LOCK, nullptr);
    EXPECT_EQ(Ax_ReadLock(ctx), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_WriteLock(ctx), AX_ERR_SYSTEM);
}

TEST(Version, IsOneZeroZeroAndItsTextIsCutToTheBuffer) {
    uint32_t major = 9, minor = 9, patch = 9;
    // The version is fixed and needs no context, so null is accepted for it; each output pointer
    // is required.
    EXPECT_EQ(Ax_GetAxmorAPIVersion(nullptr, &major, &minor, &patch), AX_OK);
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(patch, 0u);
    EXPECT_EQ(Ax_GetAxmorAPIVersion(nullptr, nullptr, &minor, &patch), AX_ERR_NULL_ARG);

    char full[64];
    EXPECT_EQ(Ax_GetAxmorAPIVersionStr(nullptr, full, sizeof full), AX_OK);
    EXPECT_STREQ(full, "Axmor API, Version 1.0.0");
    // Ten bytes take the nine characters of "Axmor API" and the terminator, and the cut text still
    // returns AX_OK.
    char cut[10];
    std::memset(cut, 'x', sizeof cut);
    EXPECT_EQ(Ax_GetAxmorAPIVersionStr(nullptr, cut, sizeof cut), AX_OK);
    EXPECT_STREQ(cut, "Axmor API");
    EXPECT_EQ(Ax_GetAxmorAPIVersionStr(nullptr, nullptr, 10), AX_ERR_NULL_ARG);
}

TEST_F(Store, DumpSettingsGivesEverySettingOrFails) {
    put("a", "1");
    put("b", "two");
    std::vector<char> dump;
    ASSERT_EQ(ax::dump_settings(ctx, 1024, dump), AX_OK);
    // A set is used because the order of the entries in the dump is not part of what is promised
    // here.
    std::set<std::string> entries;
    // Each entry is "key=value" with its own terminator, so the step is its length plus one: "a=1"
    // fills bytes 0 to 3 and "b=two" starts at 4. A spare zero at the end would add an empty entry
    // and fail the comparison.
    for (std::size_t at = 0; at < dump.size(); at += std::strlen(dump.data() + at) + 1)
        entries.insert(dump.data() + at);
    EXPECT_EQ(entries, (std::set<std::string>{"a=1", "b=two"}));
    EXPECT_EQ(dump.back(), '\0');

    // The two entries need 4 and 6 bytes. With a limit of 4 the first alone would fit, but a
    // partial dump is refused as a whole.
    EXPECT_EQ(ax::dump_settings(ctx, 4, dump), AX_ERR_SYSTEM);  // does not fit
    fail(PXCTX_OP_GET_ALL, nullptr);
    EXPECT_EQ(ax::dump_settings(ctx, 1024, dump), AX_ERR_SYSTEM);
    // The vector held both entries after the first call. Once the calls have failed nothing of
    // them may remain, or a caller could take old settings for current ones.
    EXPECT_TRUE(dump.empty());
}

}  // namespace
