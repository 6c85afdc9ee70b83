// axctl as a router engineer runs it: the built program, as a process, on the fixture's store.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "axmor/version.h"
#include "process.hpp"
#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace axtest {
namespace {

// Starts the real program for each call and compares its exit status, standard output and standard
// error with the store as the fixture sees it directly. The program and the fixture share one
// store folder unless a test passes --store or changes the environment. Calls are separate
// processes, so what one call leaves for the next goes through that folder.
class Axctl : public Env {
protected:
    // The arguments are taken by value, so putting the program's path in front leaves a caller's
    // table row as it was. In env, an empty optional stands for a variable the child must not
    // have.
    Finished axctl(std::vector<std::string> args, const std::string &input = "",
                   const std::map<std::string, std::optional<std::string>> &env = {}) {
        args.insert(args.begin(), tool_path("axctl"));
        return run(args, input, env);
    }

    // The value at path (keys, and indices into arrays) of text, which must be exactly one JSON object, as
    // python's json module encodes it again.
    std::string json_at(const std::string &text, const std::vector<std::string> &path) {
        // Sorted keys and separators without spaces give each value one spelling, so tests can
        // compare plain strings. The path words arrive as text, and the script turns one into a
        // number only when it stands on a list.
        static const char kScript[] =
            "import json, sys\n"
            "top = json.loads(sys.stdin.read())\n"
            "assert isinstance(top, dict), 'not one JSON object'\n"
            "v = top\n"
            "for k in sys.argv[1:]:\n"
            "    v = v[int(k)] if isinstance(v, list) else v[k]\n"
            "print(json.dumps(v, sort_keys=True, separators=(',', ':')))\n";
        std::vector<std::string> argv = {tool_path("python"), "-c", kScript};
        argv.insert(argv.end(), path.begin(), path.end());
        const Finished f = run(argv, text);
        if (f.status != 0) {
            // The failure is recorded and a marker returned, so the test goes on and its own
            // comparison fails too.
            ADD_FAILURE() << "not JSON, or no such member:\n" << text << "\n" << f.err;
            return "<invalid>";
        }
        // Drops the newline that print adds. If the output held nothing but newlines, npos + 1
        // would be 0 and the result empty.
        return f.out.substr(0, f.out.find_last_not_of('\n') + 1);
    }

    // The printed "event: ..." lines of a call, in order.
    static std::vector<std::string> printed_events(const std::string &out) {
        // Keeps what follows the seven characters of "event: ", so "event: a=b" gives "a=b". Other
        // output lines are passed over. The fixture's events() puts a tab between name and value
        // instead, so the two lists compare directly only for events without a value.
        std::vector<std::string> events;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("event: ", 0) == 0) events.push_back(line.substr(7));
        return events;
    }
};

// The four posts that one change of the host name causes, in the order they are made.
const std::vector<std::string> kHostnameFanOut = {"dhcp_client-renew", "dns-restart", "mdnsd-restart", "lan-restart"};

// A setter, then its getter, for each kind of value the interface passes; the setter prints what it posted.
TEST_F(Axctl, SetterThenGetterRoundTripsEveryKindOfValue) {
    struct Row {
        const char *kind;
        std::vector<std::string> set, get;
        std::string out_name, text, json;
        std::vector<std::string> events;
    };
    // The text and JSON forms differ by kind. A boolean prints as 1 but is true in JSON. An
    // enumeration prints its word, while JSON carries number and word together. Words are accepted
    // in either case: "Disabled" is stored as number 2 and comes back as "disabled".
    const Row rows[] = {
        {"text", {"SetWiFiSSID", "1", "Home Net \"5G\""}, {"GetWiFiSSID", "1"}, "wifi_ssid", "Home Net \"5G\"",
         "\"Home Net \\\"5G\\\"\"", {"wifi_config_changed"}},
        {"integer", {"SetWiFiChannel", "1", "149"}, {"GetWiFiChannel", "1"}, "channel", "149", "149",
         {"wifi_config_changed"}},
        {"negative integer", {"SetAutoAdjustDST", "-5"}, {"GetAutoAdjustDST"}, "value", "-5", "-5",
         {"ntpclient-restart"}},
        {"boolean on", {"SetLEDsEnabled", "1"}, {"GetLEDsEnabled"}, "enabled", "1", "true", {"led_ethernet_on"}},
        {"boolean off", {"SetLEDsEnabled", "0"}, {"GetLEDsEnabled"}, "enabled", "0", "false", {"led_ethernet_off"}},
        {"enumeration by number", {"SetWiFiSecurityMode", "1", "4"}, {"GetWiFiSecurityMode", "1"}, "mode",
         "wpa2_personal", "{\"number\":4,\"word\":\"wpa2_personal\"}", {"wifi_config_changed"}},
        {"enumeration by word", {"SetWiFiState", "0", "Disabled"}, {"GetWiFiState", "0"}, "state", "disabled",
         "{\"number\":2,\"word\":\"disabled\"}", {"wifi_config_changed"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        // Without this the journal would still hold the posts of the rows before, and the
        // comparison with events() would fail.
        clear_events();
        const Finished set = axctl(row.set);
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(set.err, "");
        EXPECT_EQ(printed_events(set.out), row.events);
        EXPECT_EQ(events(), row.events);  // what it printed is what the store's journal holds

        const Finished get = axctl(row.get);
        EXPECT_EQ(get.status, 0) << get.err;
        EXPECT_EQ(get.out, row.text + "\n");

        // Global options stand before the function's name, so the flag goes to the front.
        std::vector<std::string> json_get = row.get;
        json_get.insert(json_get.begin(), "--json");
        const Finished js = axctl(json_get);
        EXPECT_EQ(js.status, 0);
        EXPECT_EQ(json_at(js.out, {"out", row.out_name}), row.json);
        EXPECT_EQ(json_at(js.out, {"status_name"}), "\"AX_OK\"");
    }
}

// Posts happen on change: the first call posts four events, and repeating it with the same name
// succeeds and prints nothing.
TEST_F(Axctl, MutatingCallPrintsTheEventsItCausedInOrderAndNoneWithoutAChange) {
    const Finished first = axctl({"SetHostname", "router1"});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "event: dhcp_client-renew\nevent: dns-restart\nevent: mdnsd-restart\nevent: lan-restart\n");

    const Finished again = axctl({"SetHostname", "router1"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");

    // Empties the journal so that it afterwards holds the posts of the quiet call alone.
    clear_events();
    const Finished quiet = axctl({"--quiet", "SetHostname", "router2"});
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(events(), kHostnameFanOut);  // posted all the same

    // An event that carries a value is a name and value pair in JSON, with the line break escaped
    // there, and "name=value" in the text output.
    const Finished js = axctl({"--json", "SetSoftSKUByProduct", "sku\nline"});
    EXPECT_EQ(json_at(js.out, {"events"}), "[{\"name\":\"soft_sku_changing\",\"value\":\"sku\\nline\"}]");
    const Finished text = axctl({"SetSoftSKUByProduct", "a b"});
    EXPECT_EQ(text.out, "event: soft_sku_changing=a b\n");
}

// The exit status is the number of the library's own status, here 6 or 11. The error line names
// the function with its prefix even when it was typed without one.
TEST_F(Axctl, FailingCallExitsWithItsStatusAndSaysItsName) {
    const Finished bad_radio = axctl({"GetWiFiSSID", "99"});
    EXPECT_EQ(bad_radio.status, 6);
    EXPECT_EQ(bad_radio.out, "");
    EXPECT_EQ(bad_radio.err, "axctl: Ax_GetWiFiSSID: AX_ERR_NULL_ARG (6)\n");

    const Finished bad_mode = axctl({"SetWiFiSecurityMode", "1", "99"});
    EXPECT_EQ(bad_mode.status, 11);
    EXPECT_EQ(bad_mode.err, "axctl: Ax_SetWiFiSecurityMode: AX_ERR_INVALID (11)\n");
    EXPECT_TRUE(events().empty());

    // The smallest int32 is converted, and the function itself refuses it.
    EXPECT_EQ(axctl({"SetAutoAdjustDST", "-2147483648"}).status, 11);

    // A failed call still prints its JSON object. It has the status and an empty event list but no
    // "out" member, since there is no result to show.
    const Finished js = axctl({"--json", "GetWiFiSSID", "99"});
    EXPECT_EQ(js.status, 6);
    EXPECT_EQ(json_at(js.out, {}),
              "{\"events\":[],\"function\":\"Ax_GetWiFiSSID\",\"status\":6,\"status_name\":\"AX_ERR_NULL_ARG\"}");
}

// Mistakes on the command line end with 64, apart from the library's own statuses, and are found
// before the store is opened. To show that, the rows run on a folder that does not exist yet,
// where merely opening the store would create it.
TEST_F(Axctl, UsageErrorsExitWith64AndCallNothing) {
    struct Row {
        std::vector<std::string> args;
        std::string says;
    };
    // Each row pairs the arguments with a part of the expected message. Numbers are checked
    // strictly: "-1" is out of range for uint32 and is not wrapped, trailing characters are
    // refused, and 2147483648 is one above the int32 limit.
    const Row rows[] = {
        {{"NoSuchFunction"}, "unknown function 'NoSuchFunction'"},
        {{"SetHostname"}, "missing hostname"},
        {{"SetHostname", "a", "b"}, "too many arguments at 'b'"},
        {{"SetWiFiSSID", "x", "name"}, "radio: 'x' is not a number"},
        {{"SetWiFiSSID", "0x1g", "name"}, "is not a number"},
        {{"SetWiFiSSID", "4294967296", "name"}, "'4294967296' is out of range for uint32"},
        {{"SetWiFiSSID", "-1", "name"}, "'-1' is out of range for uint32"},
        {{"SetAutoAdjustDST", "2147483648"}, "out of range for int32"},
        {{"SetAutoAdjustDST", "-2147483649"}, "out of range for int32"},
        {{"SetAutoAdjustDST", ""}, "is not a number"},
        {{"SetAutoAdjustDST", "1.5"}, "is not a number"},
        {{"SetWiFiState", "0", "sideways"}, "'sideways' is not a number nor one of down|up|disabled"},
        {{"SetAdminAuthDelayExpiration", "soon"}, "is not a number"},
        {{"SetPassPhraseGenWepKey", "nosuch=1"}, "AxWepKeys has no field 'nosuch'"},
        {{"SetPassPhraseGenWepKey", "passphrase=" + std::string(72, 'p')}, "longer than 71 characters"},
        {{"SetPassPhraseGenWepKey", "caller_data=zz"}, "hexadecimal"},
        {{"SaveUserPasswordInfo", "id=one"}, "'one' is not a number"},
        {{"--size", "x", "GetHostname"}, "--size: 'x' is not a number"},
        {{"--bogus", "GetHostname"}, "unknown option '--bogus'"},
        {{}, "no function or command"},
        {{"help"}, "help takes one function or command name"},
        {{"help", "Nope"}, "unknown function or command 'Nope'"},
        {{"list", "a", "b"}, "at most one pattern"},
        {{"events", "now"}, "events takes no arguments"},
        {{"dump", "a*", "b*"}, "dump takes at most one pattern"},
        {{"watch", "--count"}, "watch: --count needs a number"},
        {{"watch", "--since"}, "watch takes --from-start, --time"},
        {{"get"}, "get takes one key"},
        {{"get", "a=b"}, "a key holds no '='"},
        {{"set", "key"}, "set takes a key and its value"},
        {{"set", "", "v"}, "the key is empty"},
        {{"unset", "a", "b"}, "unset takes one key"},
        {{"export", "-o"}, "export: -o needs a file"},
        {{"import"}, "import takes one file"},
        {{"batch", "--bogus"}, "batch takes"},
    };
    const std::string fresh = root + "/never-opened";
    for (const Row &row : rows) {
        std::vector<std::string> args = {"--store", fresh};
        args.insert(args.end(), row.args.begin(), row.args.end());
        // Labels a failure with the last word given. For the row without arguments that is the
        // store's path.
        SCOPED_TRACE(args.back());
        const Finished f = axctl(args);
        EXPECT_EQ(f.status, 64);
        EXPECT_EQ(f.out, "");
        EXPECT_EQ(f.err.rfind("axctl: ", 0), 0u) << f.err;
        // Exactly one newline means that the message is a single line, with no usage text behind
        // it.
        EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << f.err;
        EXPECT_NE(f.err.find(row.says), std::string::npos) << f.err;
        EXPECT_FALSE(fs::exists(fresh)) << "the store was opened";
    }
    // Nor on the usual store.
    EXPECT_EQ(axctl({"SetHostname", "a", "b"}).status, 64);
    EXPECT_FALSE(has("hostname"));
    EXPECT_TRUE(events().empty());
}

// Compares two independent lists: the symbols in the built library and the functions that axctl
// knows. A function added to one and not to the other fails here.
TEST_F(Axctl, ListHoldsExactlyTheFunctionsTheLibraryExports) {
    const Finished nm = run({"/usr/bin/nm", "-D", "--defined-only", tool_path("libaxmor")});
    ASSERT_EQ(nm.status, 0) << nm.err;
    std::vector<std::string> exported;
    std::istringstream symbols(nm.out);
    // Reads the nm output three words at a time. That works because defined symbols have an
    // address; an undefined one would have only two words and shift the rest.
    for (std::string address, type, name; symbols >> address >> type >> name;)
        if (type == "T" && name.rfind("Ax_", 0) == 0) exported.push_back(name);
    std::sort(exported.begin(), exported.end());

    const Finished list = axctl({"list", "-v"});
    ASSERT_EQ(list.status, 0);
    std::vector<std::string> listed;
    std::istringstream lines(list.out);
    // In verbose mode a function's line starts with two spaces and "int ". Those six characters
    // are skipped and the name ends before the parenthesis: "  int Ax_Free(" gives "Ax_Free".
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  int Ax_", 0) == 0) listed.push_back(line.substr(6, line.find('(') - 6));
    std::sort(listed.begin(), listed.end());
    // Two empty lists would be equal, so this keeps the comparison below from passing on nothing.
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(listed, exported);
}

TEST_F(Axctl, ListFiltersByPatternAndHelpShowsTheHeaderComment) {
    // Grouped by family in interface order, each function with the first sentence of its comment.
    const Finished ssid = axctl({"list", "ssid"});
    EXPECT_NE(ssid.out.find("wireless/basic\n  Ax_SetWiFiSSID "), std::string::npos) << ssid.out;
    EXPECT_NE(ssid.out.find(" SSID (\"<prefix>_ssid\"; radio 4: \"guest_ssid\").\n  Ax_GetWiFiSSID "),
              std::string::npos)
        << ssid.out;
    EXPECT_EQ(ssid.out.find("Hostname"), std::string::npos);
    EXPECT_EQ(ssid.out.find("guest_ssid\"). Posts"), std::string::npos);  // the first sentence only

    const Finished verbose = axctl({"list", "-v", "ssid"});
    EXPECT_NE(verbose.out.find("\n  int Ax_SetWiFiSSID(PXCTX *ctx, uint32_t radio, const char *ssid);\n"),
              std::string::npos);

    // With wildcards the pattern has to fit the name from its start, so "Set*SSID*" leaves the
    // getters out.
    const Finished glob = axctl({"list", "-v", "Set*SSID*"});
    EXPECT_NE(glob.out.find("Ax_SetWiFiSSIDBroadcast("), std::string::npos);
    EXPECT_EQ(glob.out.find("Ax_Get"), std::string::npos);

    const Finished family = axctl({"list", "system/identity"});  // a family by its name
    EXPECT_EQ(family.out.rfind("system/identity\n  Ax_", 0), 0u) << family.out;
    // Families are separated by a blank line, so its absence shows that only one was listed.
    EXPECT_EQ(family.out.find("\n\n"), std::string::npos) << "another family listed:\n" << family.out;

    const Finished help = axctl({"help", "ax_setwifissid"});  // any case, with or without the prefix
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Ax_SetWiFiSSID(PXCTX *ctx, uint32_t radio, const char *ssid)\n", 0), 0u);
    EXPECT_NE(help.out.find("Posts \"wifi_config_changed\" on change."), std::string::npos);
    EXPECT_NE(help.out.find("usage: axctl SetWiFiSSID <radio:uint32> <ssid>\n"), std::string::npos);

    // For a function that takes a record, help also lists the fields with their form and limits.
    const Finished record = axctl({"help", "SetPassPhraseGenWepKey"});
    EXPECT_NE(record.out.find("AxWepKeys:\n  caller_data  12 bytes in hexadecimal\n  passphrase   text of at most 71"),
              std::string::npos)
        << record.out;
}

TEST_F(Axctl, FunctionIsNamedWithOrWithoutPrefixAndSizeCutsTextOut) {
    EXPECT_EQ(axctl({"Ax_GetAxmorAPIVersionStr"}).out, "Axmor API, Version 1.0.0\n");
    EXPECT_EQ(axctl({"GetAxmorAPIVersionStr"}).out, "Axmor API, Version 1.0.0\n");
    // The size is that of the whole buffer: ten bytes hold the nine characters of "Axmor API" and
    // the terminator.
    EXPECT_EQ(axctl({"--size", "10", "GetAxmorAPIVersionStr"}).out, "Axmor API\n");
    // Several results are printed as one name=value line each, while the single text above stands
    // alone.
    EXPECT_EQ(axctl({"GetAxmorAPIVersion"}).out, "major=1\nminor=0\npatch=0\n");
    EXPECT_EQ(axctl({"--version"}).out, "axctl 1.0.0\n");
}

TEST_F(Axctl, RecordsArePrintedAndGivenByFieldName) {
    const Finished keys =
        axctl({"SetPassPhraseGenWepKey", "caller_data=0102030405060708090a0b0c", "passphrase=secret"});
    ASSERT_EQ(keys.status, 0) << keys.err;
    // The given fields come back unchanged ahead of the generated keys. The comparison stops at
    // "key1=", so the keys themselves are not fixed by this test.
    EXPECT_EQ(keys.out.rfind("caller_data=0102030405060708090a0b0c\npassphrase=secret\nkey1=", 0), 0u) << keys.out;
    // A field left out is filled with zero bytes, and the 12 bytes of caller_data print as 24
    // digits.
    const Finished js = axctl({"--json", "SetPassPhraseGenWepKey", "passphrase=secret"});
    const std::string key1 = json_at(js.out, {"out", "keys", "key1"});
    EXPECT_EQ(key1.size(), 12u) << key1;  // ten hexadecimal digits, quoted
    EXPECT_EQ(json_at(js.out, {"out", "keys", "caller_data"}), "\"000000000000000000000000\"");
}

TEST_F(Axctl, ArraysInAndOutAreCountedAndLibraryArraysListed) {
    // This setting names the file that the next calls write and read, so it must be there before
    // them.
    put("user_auth_file", "/tmp/users");
    // A repeated field name begins the next record: the second "id" closes the first record, which
    // gives two.
    const Finished save = axctl({"SaveUserPasswordInfo", "id=1", "info=first", "id=2", "info=second"});
    ASSERT_EQ(save.status, 0) << save.err;

    EXPECT_EQ(axctl({"GetUserPasswordInfo"}).out,
              "records[0].id=1\nrecords[0].info=first\nrecords[1].id=2\nrecords[1].info=second\ncount=2\n");
    // The option limits how many records are asked for, and the printed count is that of the
    // records returned, 1, not the 2 stored.
    EXPECT_EQ(axctl({"--count", "1", "GetUserPasswordInfo"}).out, "records[0].id=1\nrecords[0].info=first\ncount=1\n");

    // The middle line has an empty second column and is not counted. That makes "node-b" the
    // device at index 1 although it is on the third line.
    write_file("/tmp/ManageDevs.list",
               "node-a==ab==x3==x4==x5==x6\nskipped====a==b==c==d\nnode-b==cd==y3==y4==y5==y6\n");
    const Finished devices = axctl({"--json", "GetManageDevs"});
    ASSERT_EQ(devices.status, 0) << devices.err;
    EXPECT_EQ(json_at(devices.out, {"out", "count"}), "2");
    EXPECT_EQ(json_at(devices.out, {"out", "devices", "1", "column1"}), "\"node-b\"");
    const Finished text = axctl({"GetManageDevs"});
    EXPECT_NE(text.out.find("devices[0].column2=ab\n"), std::string::npos) << text.out;
}

TEST_F(Axctl, OptionalValueInAndValueOutThroughACallersPointer) {
    const Finished set = axctl({"SetAdminAuthDelayExpiration", "1234"});
    EXPECT_EQ(set.out, "event: admin_auth_delay_expiration=1234\n");
    EXPECT_EQ(axctl({"GetAdminAuthDelayExpiration"}).out, "1234\n");
    // The word null passes no value at all. The event is then posted without "=", which differs
    // from an empty value, and the getter reports null in JSON.
    const Finished unset = axctl({"SetAdminAuthDelayExpiration", "null"});
    EXPECT_EQ(unset.out, "event: admin_auth_delay_expiration\n");
    const Finished js = axctl({"--json", "GetAdminAuthDelayExpiration"});
    EXPECT_EQ(json_at(js.out, {"out", "expiration"}), "null");
}

// Reads a finished journal first, then follows one while it grows. A tab inside a value is printed
// as \t, which keeps an event on one line.
TEST_F(Axctl, EventsPrintsTheJournalAndWatchFollowsIt) {
    put_event("first", "a\tb");
    ASSERT_EQ(axctl({"SetHostname", "r"}).status, 0);
    const Finished all = axctl({"events"});
    EXPECT_EQ(all.out, "first=a\\tb\ndhcp_client-renew\ndns-restart\nmdnsd-restart\nlan-restart\n");
    const Finished js = axctl({"--json", "events"});
    EXPECT_EQ(json_at(js.out, {"events", "0"}), "{\"name\":\"first\",\"value\":\"a\\tb\"}");
    // An event posted without a value is null here, not an empty string.
    EXPECT_EQ(json_at(js.out, {"events", "1", "value"}), "null");

    clear_events();
    put_event("before", "1");
    // Three events end the watcher by itself: the one already posted and the two that follow. The
    // timeout is there only so that a lost event ends the test instead of hanging it.
    Process watch({tool_path("axctl"), "watch", "--from-start", "--count", "3", "--timeout", "60"});
    // Once the post made before it started is shown, the watcher is running: the next two arrive live.
    EXPECT_EQ(watch.read_line(60000), "before=1");
    put_event("live", "2");
    EXPECT_EQ(watch.read_line(60000), "live=2");
    // This post comes from another process, so the watcher must notice the journal growing from
    // outside its own.
    ASSERT_EQ(axctl({"SetTimeZone", "CET"}).status, 0);
    EXPECT_EQ(watch.read_line(60000), "ntpclient-restart");
    // The three lines were already read one by one, so the remaining output must be empty.
    const Finished done = watch.finish();
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "");
}

// A store whose posts leave no journal to read (here: events.log leads nowhere) is said so, once a run.
TEST_F(Axctl, StoreWithoutAJournalIsToldOnceAndTheCallsGoOn) {
    // The link has to be made before the first post, because creating it fails once a journal file
    // exists.
    fs::create_symlink("/dev/null", store + "/events.log");
    const std::string notice =
        "axctl: the store in " + store + " keeps no event journal (events.log): posted events are not shown\n";
    const Finished set = axctl({"SetHostname", "quiet-router"});
    EXPECT_EQ(set.status, 0);
    EXPECT_EQ(set.out, "");
    // The call itself succeeds and the setting is stored. Only the list of events cannot be shown,
    // so the notice goes to standard error and the status stays 0.
    EXPECT_EQ(set.err, notice);
    EXPECT_EQ(get("hostname"), "quiet-router");

    // Two of these three lines post events, and the notice must still appear once.
    const Finished batch = axctl({"batch"}, "SetHostname a\nSetTimeZone CET\nGetHostname\n");
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.out, "a\n");
    EXPECT_EQ(batch.err, notice);

    EXPECT_EQ(axctl({"GetHostname"}).err, "");  // a call that posts nothing has nothing to miss
    // With --quiet no events would be printed anyway, so there is nothing to tell.
    EXPECT_EQ(axctl({"--quiet", "SetHostname", "b"}).err, "");
    const Finished events = axctl({"events"});
    EXPECT_EQ(events.status, 0);
    EXPECT_EQ(events.out, "");
    EXPECT_EQ(events.err, notice);
}

TEST_F(Axctl, WatchShowsOnlyNewPostsUnlessFromStart) {
    put_event("old", "1");
    // A timeout of 0 prints what is already there and returns. Without --from-start the watcher
    // begins at the journal's end and finds nothing.
    const Finished fresh = axctl({"watch", "--timeout", "0"});
    EXPECT_EQ(fresh.status, 0);
    EXPECT_EQ(fresh.out, "");
    EXPECT_EQ(axctl({"watch", "--from-start", "--timeout", "0"}).out, "old=1\n");
    const Finished js = axctl({"--json", "watch", "--from-start", "--timeout", "0"});
    EXPECT_EQ(json_at(js.out, {"name"}), "\"old\"");
    // A count not reached in time is a failure.
    EXPECT_EQ(axctl({"watch", "--count", "5", "--timeout", "0"}).status, 1);
}

TEST_F(Axctl, DumpPrintsTheWholeStoreHoweverLarge) {
    // Long enough that a store listing read into a small fixed buffer would come back cut.
    const std::string big(100000, 'x');
    put("alpha", "1");
    put("wan_1::prio", "two\nlines");
    put("big", big);
    const Finished dump = axctl({"dump"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("alpha=1\n"), std::string::npos);
    // The line break is printed as \n, which keeps one setting to one line.
    EXPECT_NE(dump.out.find("wan_1::prio=two\\nlines\n"), std::string::npos);
    EXPECT_NE(dump.out.find("big=" + big + "\n"), std::string::npos);
    const Finished js = axctl({"--json", "dump"});
    EXPECT_EQ(json_at(js.out, {"settings", "wan_1::prio"}), "\"two\\nlines\"");
    // The two extra characters are the quotes around the JSON string.
    EXPECT_EQ(json_at(js.out, {"settings", "big"}).size(), big.size() + 2);
}

// Writes to a second folder and to the default one, and checks after both that the fixture's own
// store was left alone.
TEST_F(Axctl, StoreOptionChoosesTheFolderAndTheDefaultIsTheStandInsOwn) {
    const std::string other = root + "/other";
    const Finished set = axctl({"--store", other, "SetHostname", "elsewhere"});
    EXPECT_EQ(printed_events(set.out), kHostnameFanOut);  // read from that store's journal
    EXPECT_EQ(axctl({"--store", other, "GetHostname"}).out, "elsewhere\n");
    EXPECT_FALSE(has("hostname"));
    EXPECT_TRUE(events().empty());

    // Without --store and PXCTX_DIR, the folder is the store's default.
    const std::string state = root + "/state";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    // Asked in this process under the same XDG_STATE_HOME that the child gets below, so both work
    // out the same folder. The variable is removed again right after, which keeps it from the rest
    // of the test.
    const std::string default_dir = PXCTX_DefaultDir();
    ::unsetenv("XDG_STATE_HOME");
    // PXCTX_DIR must be absent and not just different, because the default folder applies only
    // when neither it nor --store is given.
    const std::map<std::string, std::optional<std::string>> env = {{"PXCTX_DIR", std::nullopt},
                                                                   {"XDG_STATE_HOME", state}};
    EXPECT_EQ(axctl({"SetHostname", "default"}, "", env).status, 0);
    EXPECT_EQ(default_dir.rfind(state, 0), 0u);
    EXPECT_TRUE(fs::exists(default_dir + "/events.log"));
    EXPECT_EQ(axctl({"GetHostname"}, "", env).out, "default\n");
    EXPECT_FALSE(has("hostname"));
}

// These functions do not return the library's usual statuses: Init gives 1 on success. The tool
// shows that number as "result" and turns it into status 0, so that a good call also exits with 0.
TEST_F(Axctl, LifecycleFunctionsFollowTheStoresConvention) {
    for (const char *name : {"Init", "InitNoStrict", "Free", "ReadLock", "WriteLock"}) {
        SCOPED_TRACE(name);
        const Finished f = axctl({name});
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_EQ(f.err, "");
    }
    const Finished js = axctl({"--json", "Init"});
    EXPECT_EQ(json_at(js.out, {"result"}), "1");
    EXPECT_EQ(json_at(js.out, {"status"}), "0");

    // A damaged store is refused, and InitNoStrict is the way to set it aside.
    {
        // Replaces the settings file with text that is not a store. The block closes the stream,
        // so the content is on disk before the next process reads it.
        std::ofstream damaged(store + "/settings", std::ios::trunc);
        damaged << "not a store\n";
    }
    const Finished refused = axctl({"GetHostname"});
    // A store that cannot be opened has its own exit status, distinct from usage errors and from
    // failed calls.
    EXPECT_EQ(refused.status, 69);
    EXPECT_EQ(refused.err, "axctl: cannot open the settings store in " + store + "\n");
    EXPECT_EQ(axctl({"InitNoStrict"}).status, 0);
    // InitNoStrict changed the folder itself and not just its own process, since a new process can
    // now open the store.
    EXPECT_EQ(axctl({"GetHostname"}).status, 0);
}

// Takes one value from the JSON of five commands. json_at accepts nothing but a single object, so
// stray text around it would fail as well.
TEST_F(Axctl, JsonOutputIsOneObjectForEveryCommand) {
    ASSERT_EQ(axctl({"SetHostname", "j"}).status, 0);
    // Parameter 2 is the third one, since the context and the radio come before the text.
    EXPECT_EQ(json_at(axctl({"--json", "list", "SetWiFiSSID"}).out, {"functions", "0", "params", "2", "kind"}),
              "\"text_in\"");
    EXPECT_EQ(json_at(axctl({"--json", "help", "GetWiFiSSID"}).out, {"usage"}), "\"axctl GetWiFiSSID <radio:uint32>\"");
    EXPECT_EQ(json_at(axctl({"--json", "events"}).out, {"events", "3", "name"}), "\"lan-restart\"");
    EXPECT_EQ(json_at(axctl({"--json", "dump"}).out, {"settings", "hostname"}), "\"j\"");
    EXPECT_EQ(json_at(axctl({"--json", "batch"}, "GetHostname\n").out, {"calls", "0", "out", "hostname"}), "\"j\"");
}

// One batch covers comments, a blank line, both kinds of quotes, an escaped quote and an option
// that applies to its own line. Results appear in the order of the lines, with a setter's events
// where its call stands.
TEST_F(Axctl, BatchRunsEveryLineOnOneContextWithShellQuoting) {
    const std::string script =
        "# radio first\n"
        "SetWiFiSSID 1 'Home Net'\n"
        "\n"
        "SetHostname \"router \\\"one\\\"\"   # the name\n"
        "--size 6 GetWiFiSSID 1\n"
        "GetHostname\n";
    const Finished f = axctl({"batch"}, script);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.out,
              "event: wifi_config_changed\n"
              "event: dhcp_client-renew\nevent: dns-restart\nevent: mdnsd-restart\nevent: lan-restart\n"
              "Home \n"
              "router \"one\"\n");
    const Finished js = axctl({"--json", "batch"}, script);
    EXPECT_EQ(json_at(js.out, {"calls", "2", "line"}), "5");
    // A size of 6 leaves five characters besides the terminator, so the space after "Home" is
    // kept.
    EXPECT_EQ(json_at(js.out, {"calls", "2", "out", "wifi_ssid"}), "\"Home \"");
    EXPECT_EQ(json_at(js.out, {"failed_line"}), "null");
}

// All three lines are well formed, so this failure comes from the library while the batch runs.
// The call before it has taken effect, and the exit status is that of the failed call.
TEST_F(Axctl, BatchStopsAtTheFirstFailingCallUnlessKeepGoing) {
    const std::string script = "SetHostname one\nGetWiFiSSID 99\nSetTimeZone CET\n";
    const Finished stopped = axctl({"batch"}, script);
    EXPECT_EQ(stopped.status, 6);
    EXPECT_EQ(stopped.err, "axctl: line 2: Ax_GetWiFiSSID: AX_ERR_NULL_ARG (6)\naxctl: batch stopped at line 2\n");
    EXPECT_EQ(get("hostname"), "one");
    EXPECT_FALSE(has("TZ"));

    // The error is still reported with its line and still decides the exit status, but the last
    // line now runs too and no stop message follows.
    const Finished kept = axctl({"batch", "--keep-going"}, script);
    EXPECT_EQ(kept.status, 6);
    EXPECT_EQ(kept.err, "axctl: line 2: Ax_GetWiFiSSID: AX_ERR_NULL_ARG (6)\n");
    EXPECT_EQ(get("TZ"), "CET");
    // The option is accepted before the command as well as after it.
    EXPECT_EQ(json_at(axctl({"--json", "--keep-going", "batch"}, script).out, {"failed_line"}), "2");
}

TEST_F(Axctl, BatchWithAMistypedLineRunsNothingUnlessKeepGoing) {
    const std::string script = "SetHostname one\nSetWiFiSSID one two\nSetTimeZone CET\n";
    const Finished refused = axctl({"batch"}, script);
    EXPECT_EQ(refused.status, 64);
    EXPECT_EQ(refused.err, "axctl: line 2: Ax_SetWiFiSSID: radio: 'one' is not a number\n");
    EXPECT_FALSE(has("hostname"));
    EXPECT_TRUE(events().empty());

    // With --keep-going the good lines around the mistake are carried out, and the batch still
    // exits with the usage status.
    const Finished kept = axctl({"batch", "--keep-going"}, script);
    EXPECT_EQ(kept.status, 64);
    EXPECT_EQ(get("hostname"), "one");
    EXPECT_EQ(get("TZ"), "CET");

    struct Row {
        std::string line, says;
    };
    // Free and Init are refused inside a batch because its lines share one context, which the
    // first would release and the second would bypass.
    const Row rows[] = {
        {"SetHostname 'open", "line 1: unterminated single quote"},
        {"SetHostname \"open", "line 1: unterminated double quote"},
        {"Free", "line 1: Ax_Free releases the batch's context"},
        {"Init", "line 1: Ax_Init opens a context of its own"},
        {"--size", "line 1: --size needs a number"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        const Finished f = axctl({"batch"}, row.line + "\n");
        EXPECT_EQ(f.status, 64);
        EXPECT_NE(f.err.find(row.says), std::string::npos) << f.err;
    }
}

// The lock is taken once for the whole batch. When it cannot be had, the batch ends before its
// first line, with status 12 and nothing stored.
TEST_F(Axctl, LockedBatchHoldsTheWriteLock) {
    ASSERT_NE(PXCTX_ReadLock(ctx), 0);  // another holder: the write lock cannot be had
    const Finished locked = axctl({"batch", "--locked"}, "SetHostname locked\n");
    EXPECT_EQ(locked.status, 12);
    EXPECT_EQ(locked.err, "axctl: cannot take the store's write lock: AX_ERR_SYSTEM (12)\n");
    EXPECT_FALSE(has("hostname"));
    // Without --locked the same kind of write goes through, although the read lock is still held.
    EXPECT_EQ(axctl({"batch"}, "SetHostname unlocked\n").status, 0);
    EXPECT_EQ(get("hostname"), "unlocked");
}

TEST_F(Axctl, HelpAndVersionExitZeroAndTheRawCommandsSayTheyPostNothing) {
    for (const char *option : {"-h", "--help"}) {
        const Finished f = axctl({option});
        EXPECT_EQ(f.status, 0) << option;
        EXPECT_EQ(f.out.rfind("usage: axctl [options] <function>", 0), 0u) << f.out;
        EXPECT_EQ(f.err, "");
    }
    const Finished version = axctl({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version comes from the header the test is built with, so a program built with another
    // version number would fail here.
    EXPECT_EQ(version.out, "axctl " AXMOR_VERSION_STRING "\n");
    // These commands work on the raw store or only read an event, and their help must say that
    // they post nothing.
    for (const char *command : {"dump", "get", "set", "unset", "event", "export", "import"}) {
        const Finished f = axctl({"help", command});
        EXPECT_EQ(f.status, 0) << command;
        EXPECT_EQ(f.out.rfind(std::string("usage: axctl [options] ") + command, 0), 0u) << f.out;
        EXPECT_NE(f.out.find("Posts no event"), std::string::npos) << f.out;
    }
}

// Arguments are given by name in a JSON object, where numbers and texts keep their types. A
// mistake is a usage error that neither opens a new store nor changes an existing one.
TEST_F(Axctl, CallTakesNamedJsonArgumentsAndCallsNothingOnAMistake) {
    // The JSON escapes are decoded once: \" becomes a quote and \t a real tab in the stored name.
    const Finished set = axctl({"call", "SetWiFiSSID", R"({"radio": 1, "ssid": "Home \"5G\"\tnet"})"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "event: wifi_config_changed\n");
    EXPECT_EQ(get("wl1_ssid"), "Home \"5G\"\tnet");
    EXPECT_EQ(axctl({"call", "SetWiFiSecurityMode", R"({"radio": 1, "mode": "wpa2_personal"})"}).status, 0);
    const Finished mode = axctl({"--json", "call", "GetWiFiSecurityMode", R"({"radio": 1})"});
    EXPECT_EQ(json_at(mode.out, {"out", "mode"}), R"({"number":4,"word":"wpa2_personal"})");
    EXPECT_EQ(axctl({"GetWiFiSecurityMode", "1"}).out, "wpa2_personal\n");  // the positional form stays

    clear_events();
    const std::string fresh = root + "/never-opened";
    struct Row {
        std::string json, says;
    };
    // Types are not converted: "1" is no number and 5 is no text. The context is not an argument a
    // caller can name. An escaped NUL is refused because the library takes texts as C strings,
    // which end at the first NUL.
    const Row refused[] = {
        {R"({"radio": "1", "ssid": "x"})", "radio: expects a number, not string"},
        {R"({"radio": 1, "ssid": 5})", "ssid: expects a text, not a number"},
        {R"({"ssid": "x"})", "missing argument 'radio' (usage: SetWiFiSSID <radio:uint32> <ssid>)"},
        {R"({"radio": 1, "ssid": "x", "channel": 6})", "unknown argument 'channel'"},
        {R"({"radio": 1, "ssid": "x", "ctx": 0})", "unknown argument 'ctx'"},
        {R"({"radio": -1, "ssid": "x"})", "radio: '-1' is out of range for uint32"},
        {R"({"radio": 1, "ssid": "a\u0000b"})", R"(ssid: 'a\x00b' holds a NUL byte)"},
        {R"(["radio", 1])", "the arguments are one JSON object"},
        {R"({"radio": 1,)", "the arguments are no JSON: parse error at line 1, column 13"},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.json);
        // Each mistake is tried on two folders: the new one shows that no store is opened, the
        // fixture's own that no setting or event changes.
        for (const std::string &dir : {fresh, store}) {
            const Finished f = axctl({"--store", dir, "call", "SetWiFiSSID", row.json});
            EXPECT_EQ(f.status, 64);
            EXPECT_EQ(f.out, "");
            EXPECT_EQ(f.err.rfind("axctl: Ax_SetWiFiSSID: " + row.says, 0), 0u) << f.err;
            EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << f.err;
        }
        EXPECT_FALSE(fs::exists(fresh)) << "the store was opened";
    }
    EXPECT_TRUE(events().empty());
    // Still the name from the first call, so none of the refused ones reached the setter.
    EXPECT_EQ(get("wl1_ssid"), "Home \"5G\"\tnet");

    // A batch line may name its arguments too.
    const Finished batch = axctl({"--json", "batch"}, "call GetWiFiSSID '{\"radio\": 1}'\n");
    EXPECT_EQ(json_at(batch.out, {"calls", "0", "out", "wifi_ssid"}), "\"Home \\\"5G\\\"\\tnet\"");
}

// Words from the user are quoted in messages with control bytes written as escapes. A terminal
// sequence in a name is thus shown and not carried out, and a line break cannot split the message.
TEST_F(Axctl, MessagesEscapeControlBytesAndShowTheWholeWord) {
    const Finished title = axctl({"\x1b]0;title\x07"});
    EXPECT_EQ(title.status, 64);
    EXPECT_EQ(title.err, "axctl: unknown function '\\x1b]0;title\\x07' (try: axctl list)\n");
    // The length is given because the text contains a NUL, at which the string would otherwise
    // end. Both lines have 15 bytes, 30 together.
    const Finished nul = axctl({"batch"}, std::string("SetHostname ok\nSetHost\0name x\n", 30));
    EXPECT_EQ(nul.status, 64);
    EXPECT_EQ(nul.err, "axctl: line 2: unknown function 'SetHost\\x00name' (try: axctl list)\n");
    const Finished text = axctl({"batch"}, std::string("SetHostname 'a\0b'\n", 18));
    EXPECT_EQ(text.err, "axctl: line 1: Ax_SetHostname: hostname: 'a\\x00b' holds a NUL byte\n");
    EXPECT_FALSE(has("hostname"));
    const Finished bytes = axctl({"get", "k\xff\n"});
    EXPECT_EQ(bytes.err, "axctl: get: 'k\\xff\\n' is not set\n");
}

// Several patterns select an event when one of them matches, and the output keeps the journal's
// order, not that of the patterns. The "=" at the end of a line shows an empty value, as opposed
// to none.
TEST_F(Axctl, WatchSelectsEventsByPatternAndTimesThem) {
    put_event("wifi_config_changed", "");
    put_event("lan-restart", "");
    put_event("wifi_scan", "1");
    put_event("dns-restart", "");
    const Finished some = axctl({"watch", "--from-start", "--timeout", "0", "wifi_*", "dns-*"});
    EXPECT_EQ(some.status, 0);
    EXPECT_EQ(some.out, "wifi_config_changed=\nwifi_scan=1\ndns-restart=\n");
    // Only matching events count towards the limit: the first post in the journal does not match
    // and is passed over.
    const Finished counted = axctl({"watch", "--from-start", "--count", "1", "--timeout", "0", "*-restart"});
    EXPECT_EQ(counted.out, "lan-restart=\n");

    // Date, time with milliseconds and zone offset: 10 + 1 + 12 + 5 = 28 characters.
    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d{4})");
    const Finished timed = axctl({"watch", "--from-start", "--time", "--timeout", "0", "lan-*"});
    // The stamp and a space make 29 characters, and "lan-restart=" with its newline 13. The length
    // is asserted first because substr would throw on output shorter than its start position.
    ASSERT_EQ(timed.out.size(), 29u + 13u) << timed.out;
    EXPECT_TRUE(std::regex_match(timed.out.substr(0, 28), stamp)) << timed.out;
    EXPECT_EQ(timed.out.substr(28), " lan-restart=\n");
    const Finished js = axctl({"--json", "watch", "--from-start", "--time", "--timeout", "0", "dns-*"});
    const std::string time = json_at(js.out, {"time"});
    // Cuts off the JSON quotes at both ends before matching.
    EXPECT_TRUE(std::regex_match(time.substr(1, time.size() - 2), stamp)) << js.out;
    EXPECT_EQ(json_at(js.out, {"name"}), "\"dns-restart\"");
}

// These commands bypass the library's setters, so settings change without the events that a setter
// would post. The fixture's view confirms the raw value, while the printed one has its line break
// escaped.
TEST_F(Axctl, RawStoreCommandsReadAndRepairTheStoreAndPostNothing) {
    EXPECT_EQ(axctl({"set", "wan_1::prio", "two\nlines"}).status, 0);
    EXPECT_EQ(get("wan_1::prio"), "two\nlines");
    EXPECT_EQ(axctl({"get", "wan_1::prio"}).out, "two\\nlines\n");
    EXPECT_EQ(json_at(axctl({"--json", "get", "wan_1::prio"}).out, {"wan_1::prio"}), "\"two\\nlines\"");
    // Writing the value that is already there succeeds and reports that nothing changed.
    EXPECT_EQ(json_at(axctl({"--json", "set", "wan_1::prio", "two\nlines"}).out, {"changed"}), "false");
    put("hostname", "");
    EXPECT_EQ(axctl({"get", "hostname"}).out, "\n");  // set, and empty
    // A missing key is told apart from an empty one by status 1 and a message.
    const Finished missing = axctl({"get", "nothing"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "axctl: get: 'nothing' is not set\n");
    put("wl0_ssid", "a");
    put("wl1_ssid", "b");
    EXPECT_EQ(axctl({"dump", "wl?_ssid"}).out, "wl0_ssid=a\nwl1_ssid=b\n");
    EXPECT_EQ(axctl({"unset", "wl0_ssid"}).status, 0);
    EXPECT_FALSE(has("wl0_ssid"));
    // Removing a key that is already gone is no error either; it only reports no change.
    EXPECT_EQ(json_at(axctl({"--json", "unset", "wl0_ssid"}).out, {"changed"}), "false");
    EXPECT_TRUE(events().empty());
}

// A service's state published as events: each word one post in order, the value after the first '=',
// none of the library's fan-out (a host-name event would otherwise add its dependents).
TEST_F(Axctl, PostPublishesEventValuesAsAServiceWould) {
    const Finished posted = axctl({"post", "wan-status=started", "wan_dynamic_dns=1.1.1.1\n9.9.9.9", "a=b=c",
                                   "hostname_changed", "wan_start_time="});
    ASSERT_EQ(posted.status, 0) << posted.err;
    EXPECT_EQ(posted.out, "");
    EXPECT_EQ(event("wan-status"), "started");
    // Reading the event gives the real line break. The journal lines compared next hold it as \n,
    // because there a line is one event.
    EXPECT_EQ(event("wan_dynamic_dns"), "1.1.1.1\n9.9.9.9");
    EXPECT_EQ(event("a"), "b=c");
    // A word without "=" posts no value, while "wan_start_time=" posts an empty one, visible as
    // the tab at the end of its entry.
    EXPECT_EQ(events(), (std::vector<std::string>{"wan-status\tstarted", "wan_dynamic_dns\t1.1.1.1\\n9.9.9.9",
                                                  "a\tb=c", "hostname_changed", "wan_start_time\t"}));
    // No word at all, a word without a name before "=", and an empty word after a good one.
    for (const std::vector<std::string> &words : {std::vector<std::string>{"post"}, {"post", "=x"}, {"post", "ok", ""}})
        EXPECT_EQ(axctl(words).status, 64) << words.size();
    EXPECT_EQ(events().size(), 5u);  // a usage error posts nothing, not even the good words before it
}

TEST_F(Axctl, EventReadsAnEventsCurrentValue) {
    put_event("wan-status", "started");
    EXPECT_EQ(axctl({"event", "wan-status"}).out, "started\n");
    // An event that was never posted reads as an empty line with no complaint, unlike "get" on a
    // missing setting.
    EXPECT_EQ(axctl({"event", "never-posted"}).out, "\n");
    EXPECT_EQ(axctl({"event", "a=b"}).status, 64);
    EXPECT_EQ(axctl({"event"}).status, 64);
}

// Whatever a store holds comes back from its export: line breaks, tabs, '=', backslashes, bytes that are
// not UTF-8, a key that starts like a comment, secrets.
TEST_F(Axctl, ExportAndImportRoundTripAnyStore) {
    const std::map<std::string, std::string> settings = {
        {"multi", "first\nsecond\r\nthird"},
        {"tabs", "a\tb\t"},
        {"equals", "k=v==w="},
        {"backslash", "C:\\new\\x41"},
        {"latin1", std::string("caf\xe9 \xff\xfe\x80")},
        {"utf8", "caf\xc3\xa9 \xe2\x82\xac"},
        {"#comment", "# not a comment"},
        {"wifi_password", "s3cret pass"},
        {"empty", ""},
        {"ns::name", " spaces "},
    };
    for (const auto &[key, value] : settings) put(key, value);
    const std::string file = root + "/settings.export";
    fs::create_symlink(root + "/victim", file);  // a planted link is replaced, never written through
    const Finished exported = axctl({"export", "-o", file});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_FALSE(fs::exists(root + "/victim"));
    ASSERT_FALSE(fs::is_symlink(file));
    // Only the owner may read or write the file, since the export contains secrets such as
    // wifi_password.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The searches begin with a newline to tie the match to the start of a line. This works for
    // the first setting too, because a header line comes before it.
    EXPECT_NE(text.find("\nmulti=first\\nsecond\\r\\nthird\n"), std::string::npos) << text;
    // Bytes that do not form UTF-8 are written as \x escapes, so the file stays valid text and the
    // bytes can still be restored.
    EXPECT_NE(text.find("\nlatin1=caf\\xe9 \\xff\\xfe\\x80\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nutf8=caf\xc3\xa9 \xe2\x82\xac\n"), std::string::npos) << text;  // UTF-8 stays readable
    // The leading "#" of a key is escaped, or the import would skip the line as a comment. In the
    // value it needs no escape.
    EXPECT_NE(text.find("\n\\x23comment=# not a comment\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nequals=k=v==w=\n"), std::string::npos) << text;
    EXPECT_EQ(axctl({"dump"}).out, text.substr(text.find('\n') + 1));  // dump lines are the same lines

    const std::string other = root + "/other";
    const Finished imported = axctl({"--store", other, "import", file});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The target store is empty, so the number of settings read and the number changed are both
    // the size of the map.
    EXPECT_EQ(imported.out, std::to_string(settings.size()) + " settings read, " + std::to_string(settings.size()) +
                                " changed\n");
    // Exporting the copy gives the same text again, so nothing was lost or altered on the way
    // through both stores.
    EXPECT_EQ(axctl({"--store", other, "export"}).out, text);
    EXPECT_EQ(axctl({"--store", other, "get", "latin1"}).out, "caf\\xe9 \\xff\\xfe\\x80\n");
    // A missing journal and an empty one are both fine; only content in it would mean that
    // something was posted.
    std::ifstream journal(other + "/events.log");
    EXPECT_FALSE(journal && journal.peek() != EOF) << "import posted events";

    // A selection by pattern, and standard output.
    EXPECT_EQ(axctl({"export", "ns::*"}).out.substr(text.find('\n') + 1), "ns::name= spaces \n");
}

// The file is checked as a whole before anything is stored: the good line before the damaged one
// must not reach the store either.
TEST_F(Axctl, ImportOfADamagedFileStoresNothing) {
    struct Row {
        std::string line, says;
    };
    const Row rows[] = {
        {"no equals sign", "'no equals sign' is not key=value"},
        {"=value", "'=value' is not key=value"},
        {"key=bad\\q", "unknown escape '\\q'"},
        {"key=\\x0", "unknown escape '\\x0'"},
        {"key=a\\x00b", "a NUL byte (\\x00) cannot be stored"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        const Finished f = axctl({"import", "-"}, "# comment\n\ngood=1\n" + row.line + "\n");
        EXPECT_EQ(f.status, 65);
        EXPECT_EQ(f.err.rfind("axctl: -:4: " + row.says, 0), 0u) << f.err;
        EXPECT_FALSE(has("good"));
    }
    // The carriage return that ends a line is dropped, while the one written as \r belongs to the
    // value. The second line therefore stores "two" and one carriage return.
    const Finished crlf = axctl({"import", "-"}, "a=1\r\nb=two\\r\r\n");  // an editor's line ends
    EXPECT_EQ(crlf.status, 0) << crlf.err;
    EXPECT_EQ(get("b"), "two\r");
    EXPECT_EQ(axctl({"import", root + "/absent"}).status, 2);
}

// The generated completion, run as bash runs it.
TEST_F(Axctl, CompletionCompletesFunctionsCommandsAndNamedValues) {
    // Sets up what bash gives a completion function: the words typed so far and the index of the
    // last one. Splitting drops a space at the end, so an empty word is added for it: "axctl
    // SetWiFiState 0 " becomes four words, and the fourth, at index 3, is being completed.
    const auto complete = [&](const std::string &line) {
        const std::string script = "source '" + tool_path("completion") +
                                   "'\nread -r -a COMP_WORDS <<< \"$1\"\n"
                                   "[[ $1 == *' ' ]] && COMP_WORDS+=('')\n"
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_axctl\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
        // After the script, the word "bash" becomes $0 and the typed line $1, so the line needs no
        // quoting inside the script.
        const Finished f = run({"/bin/bash", "-c", script, "bash", line});
        EXPECT_EQ(f.status, 0) << f.err;
        std::vector<std::string> words;
        std::istringstream lines(f.out);
        for (std::string w; std::getline(lines, w);)
            if (!w.empty()) words.push_back(w);
        // Sorted, so the expected lists do not depend on the order in which the completion offers
        // its words.
        std::sort(words.begin(), words.end());
        return words;
    };
    using Words = std::vector<std::string>;
    EXPECT_EQ(complete("axctl SetWiFiSS"), (Words{"SetWiFiSSID", "SetWiFiSSIDBroadcast"}));
    // An option before the name is passed over, and the prefix stays in the suggestion when it was
    // typed.
    EXPECT_EQ(complete("axctl --json Ax_GetWiFiSSIDB"), (Words{"Ax_GetWiFiSSIDBroadcast"}));
    EXPECT_EQ(complete("axctl exp"), (Words{"export"}));
    EXPECT_EQ(complete("axctl --ver"), (Words{"--version"}));
    EXPECT_EQ(complete("axctl help GetHostnam"), (Words{"GetHostname"}));
    EXPECT_EQ(complete("axctl call SetHostnam"), (Words{"SetHostname"}));
    EXPECT_EQ(complete("axctl SetWiFiState 0 d"), (Words{"disabled", "down"}));
    // The value of --store must be skipped as well, or "/tmp" would be taken for the function's
    // name.
    EXPECT_EQ(complete("axctl --store /tmp SetWiFiState 0 "), (Words{"disabled", "down", "up"}));
    EXPECT_EQ(complete("axctl SetWiFiState "), Words{});  // the radio takes no word
}

// Takes the function list from axctl itself and looks for each one in both reference pages. A page
// that was not generated anew after a function was added fails here.
TEST_F(Axctl, ReferencePagesDocumentEveryFunction) {
    const auto read = [](const std::string &path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string markdown = read(tool_path("reference_markdown"));
    const std::string man = read(tool_path("man_page"));
    const Finished list = axctl({"list", "-v"});
    std::istringstream lines(list.out);
    std::size_t functions = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  int Ax_", 0) != 0) continue;
        ++functions;
        const std::string name = line.substr(6, line.find('(') - 6);
        // The heading must be followed directly by the full declaration, which is the listed line
        // without its two leading spaces. A changed parameter is therefore noticed too, not only a
        // missing name.
        EXPECT_NE(markdown.find("\n### " + name + "\n\n```c\n" + line.substr(2) + "\n```\n"), std::string::npos) << name;
        EXPECT_NE(man.find("\n.SS " + name + "\n"), std::string::npos) << name;
    }
    // The loop checks nothing when the listing is empty, so a minimum number of functions is
    // required.
    EXPECT_GT(functions, 100u);
    EXPECT_NE(markdown.find("\n## wireless/basic\n"), std::string::npos);
    EXPECT_NE(markdown.find("- Keys: `<prefix>_ssid`, `guest_ssid`\n- Posts: `wifi_config_changed`\n"),
              std::string::npos);
    EXPECT_NE(markdown.find("- `state` takes: `down`, `up`, `disabled`\n"), std::string::npos);
    EXPECT_NE(markdown.find("### Ax_ReadLock\n"), std::string::npos);
    EXPECT_NE(markdown.find("- Status 12 (AX_ERR_SYSTEM) when it cannot be taken\n"), std::string::npos);
    EXPECT_EQ(man.rfind(".TH AXMOR 3 ", 0), 0u);
    EXPECT_NE(man.find("\n.B int Ax_SetWiFiSSID(PXCTX *ctx, uint32_t radio, const char *ssid);\n"), std::string::npos);
    // In roff a line that starts with an apostrophe is a request and would vanish from the page.
    // Each newline is looked up and the character after it checked. At the last newline substr
    // starts at the very end and gives an empty string, which passes.
    for (std::size_t at = 0; (at = man.find('\n', at)) != std::string::npos; ++at)
        EXPECT_NE(man.substr(at + 1, 1), "'") << "a line the formatter would take as a request";
}

}  // namespace
}  // namespace axtest
