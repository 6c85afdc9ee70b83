// axmord over its real sockets: logins, roles, refusals, events, hardening and concurrent clients.
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "daemon.hpp"
#include "request.hpp"
#include "table.hpp"

namespace axtest {
namespace {

using nlohmann::json;

// The missing parent directories are created first, because an ofstream does not make them and
// would only fail to open. A file that exists is overwritten, and the temporary stream closes at
// the end of its statement, so the content is on disk on return.
void fs_write(const std::string &path, const std::string &content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << content;
}

// 0 stands for an answer without an error member. The discarded value of a failed parse holds no
// member either and gives 0 too, so 0 alone does not prove that a result came back.
int error_code(const json &answer) { return answer.contains("error") ? answer["error"]["code"].get<int>() : 0; }

// Arguments of the right JSON type for every parameter a function takes by name.
json sample_params(const axctl::Function &f) {
    // Starts as an empty object, so that a function without inputs is sent {} and not null.
    json params = json::object();
    for (const axctl::Param &p : f.params()) {
        switch (p.kind) {
        case axctl::ParamKind::TextIn: params[p.name] = "x"; break;
        case axctl::ParamKind::ScalarIn:
            // A Bool needs a JSON boolean and the other scalars take the number 1; the caller
            // counts kInvalidParams as a failure, so the type must fit even where the value makes
            // no sense.
            if (p.scalar.kind == axctl::ScalarKind::Bool) params[p.name] = true;
            else params[p.name] = 1;
            break;
        case axctl::ParamKind::OptionalIn: params[p.name] = nullptr; break;
        case axctl::ParamKind::RecordIn: params[p.name] = json::object(); break;
        case axctl::ParamKind::ArrayIn:
        case axctl::ParamKind::TextArrayIn: params[p.name] = json::array(); break;
        // The kinds not named above add no member to the object.
        default: break;
        }
    }
    return params;
}

// Drives the whole function table through the daemon. A result and an error both pass, since the
// sample values may well be refused by the function itself; only an answer that the method is
// unknown or its params are invalid shows a broken binding.
TEST_F(Daemon, EveryMethodIsReachedAndAnswers) {
    start();
    const std::string token = admin_token();
    ASSERT_FALSE(token.empty()) << log();
    const json listed = call("methods.list", {}, token);
    ASSERT_TRUE(listed.contains("result")) << listed;
    std::size_t methods = 0;
    for (const axctl::Function &f : axctl::functions()) {
        // The lookup by name must lead back to this very table entry. A function that is not
        // exported, or whose name leads to another entry, is neither called nor counted.
        if (axmord::exported_method(f.name) != &f) continue;
        ++methods;
        HttpResponse raw;
        const json answer = call(std::string(axmord::method_name(f)), sample_params(f), token, &raw);
        ASSERT_EQ(raw.status, 200) << f.name << " " << log();
        ASSERT_TRUE(answer.contains("result") || answer.contains("error")) << f.name << ": " << raw.body;
        EXPECT_NE(error_code(answer), axmord::kInvalidParams) << f.name << ": " << answer;
        EXPECT_NE(error_code(answer), axmord::kMethodNotFound) << f.name;
    }
    // The admin's list must match the count exactly: with 200 exported functions it holds 205
    // names. A further method of the daemon's own changes the 5.
    EXPECT_EQ(listed["result"].size(), methods + 5) << "every method and the daemon's own five";
    // These names must be unknown even to the admin, whose role is the widest one in the access
    // file.
    for (const char *lifecycle : {"Init", "Ax_Free", "WriteLock", "ReadLock", "InitNoStrict"})
        EXPECT_EQ(error_code(call(lifecycle, {}, token)), axmord::kMethodNotFound) << lifecycle;
}

TEST_F(Daemon, CallsAnswerNamedOutValuesStatusesAndBatches) {
    start();
    const std::string token = admin_token();
    // A setter has no out values, so its success is an empty object and not null.
    EXPECT_EQ(call("SetWiFiSSID", {{"radio", 1}, {"ssid", "Home"}}, token)["result"], json::object());
    // The name is accepted with its Ax_ prefix here and without it in the next call; the out value
    // comes back under its own name, wifi_ssid.
    EXPECT_EQ(call("Ax_GetWiFiSSID", {{"radio", 1}}, token)["result"], json({{"wifi_ssid", "Home"}}));
    // A status the function returns becomes the one code -32000, with the status name as the
    // message and both its number and name in data, so that a client can tell the failures apart.
    const json failed = call("GetWiFiSSID", {{"radio", 99}}, token)["error"];
    EXPECT_EQ(failed, json({{"code", -32000}, {"message", "AX_ERR_NULL_ARG"},
                            {"data", {{"status", 6}, {"name", "AX_ERR_NULL_ARG"}}}}));
    // Read from the store and not through the daemon, which proves that the write for radio 1
    // landed in the wl1_ key.
    EXPECT_EQ(get("wl1_ssid"), "Home");

    // A locked batch: every member on one context under the write lock, answered in order.
    json batch = json::array({rpc("SetHostname", {{"hostname", "gw"}, {"_locked", true}}, 1),
                              rpc("GetHostname", json::object(), 2),
                              {{"jsonrpc", "2.0"}, {"method", "SetWiFiSSID"}, {"params", {{"radio", 0}, {"ssid", "n"}}}}});
    // The batch is posted by hand because call() wraps a single method and cannot send an array.
    HttpConnection c(socket_path);
    const HttpResponse r = c.post("/rpc", batch.dump(), {{"Authorization", "Bearer " + token}});
    const json answers = json::parse(r.body);
    // The third member carries no id, which makes it a notification: three members go in and two
    // answers come out. The wl0_ssid check below shows that it was carried out all the same.
    ASSERT_EQ(answers.size(), 2u) << "a notification is not answered: " << r.body;
    EXPECT_EQ(answers[0]["id"], 1);
    // The getter in second place must already see the hostname that the first member set.
    EXPECT_EQ(answers[1]["result"]["hostname"], "gw") << r.body;
    EXPECT_EQ(get("wl0_ssid"), "n");
    EXPECT_EQ(r.headers.at("cache-control"), "no-store");
    EXPECT_EQ(r.headers.at("content-security-policy"), "default-src 'self'");
    EXPECT_EQ(r.headers.at("x-frame-options"), "DENY");
    EXPECT_EQ(r.headers.at("x-content-type-options"), "nosniff");
}

TEST_F(Daemon, RefusesCallsWithoutAValidSessionRoleOrOrigin) {
    start("allowed_origins = http://app.example\n");
    nlohmann::json login_answer;
    const std::string token = login("admin", kAdminPassword, &login_answer);
    // The CSRF token comes only in the login answer, beside the session token; a request that
    // relies on the cookie has to show both.
    const std::string csrf = login_answer["result"]["csrf"];
    const std::string viewer = login("viewer", "readonly");
    ASSERT_FALSE(viewer.empty()) << log();
    const std::string body = rpc("GetHostname", json::object()).dump();
    struct Row {
        const char *what;
        std::map<std::string, std::string> headers;
        int http_status;
        int code;  // 0: a result
    };
    // The rows differ in their headers alone, so the status and code are due to the credentials or
    // the origin. The wrong CSRF row sends the session token in its place: a real secret of the
    // same session, but not the one asked for.
    const Row rows[] = {
        {"no credentials", {}, 401, axmord::kUnauthenticated},
        {"an unknown token", {{"Authorization", "Bearer " + std::string(64, 'a')}}, 401, axmord::kUnauthenticated},
        {"the cookie alone", {{"Cookie", "axmor_session=" + token}}, 401, axmord::kUnauthenticated},
        {"the cookie, a wrong CSRF token", {{"Cookie", "axmor_session=" + token}, {"X-Axmor-CSRF", token}}, 401,
         axmord::kUnauthenticated},
        {"the cookie and its CSRF token", {{"Cookie", "axmor_session=" + token}, {"X-Axmor-CSRF", csrf}}, 200, 0},
        {"the bearer token", {{"Authorization", "Bearer " + token}}, 200, 0},
        {"a foreign origin", {{"Authorization", "Bearer " + token}, {"Origin", "http://evil.example"}}, 403,
         axmord::kForbidden},
        {"the page's own origin", {{"Authorization", "Bearer " + token}, {"Origin", "http://router.test"}}, 200, 0},
        {"a configured origin", {{"Authorization", "Bearer " + token}, {"Origin", "http://app.example"}}, 200, 0},
    };
    for (const Row &row : rows) {
        HttpConnection c(socket_path);
        const HttpResponse r = c.post("/rpc", body, row.headers);
        EXPECT_EQ(r.status, row.http_status) << row.what;
        // The last argument makes a failed parse return a discarded value instead of throwing, so
        // a bad body fails its row without ending the loop.
        EXPECT_EQ(error_code(json::parse(r.body, nullptr, false)), row.code) << row.what << ": " << r.body;
    }
    // The read-only role: getters yes, setters and secrets no, and the list says so.
    EXPECT_TRUE(call("GetHostname", {}, viewer).contains("result"));
    EXPECT_EQ(error_code(call("SetHostname", {{"hostname", "x"}}, viewer)), axmord::kForbidden);
    // The name begins with Get and so fits the viewer's Get* pattern, yet the call is refused: a
    // getter of a secret needs more than a matching name. The admin role, whose line has the word
    // secrets, reads it in the next call.
    EXPECT_EQ(error_code(call("GetAdminPasswordRaw", {}, viewer)), axmord::kForbidden);
    EXPECT_EQ(call("GetAdminPasswordRaw", {}, token)["result"]["admin_password_raw"], kAdminPassword);
    // Written straight to the store, so this secret has no request of its own that could carry it
    // into the log; it is among the strings searched for at the end.
    put("wl1_passphrase", "wifi-secret");
    EXPECT_EQ(error_code(call("GetWiFiSecurityPassphrase", {{"radio", 1}}, viewer)), axmord::kForbidden);
    // The list depends on the caller's role and must leave out just what the calls above were
    // refused.
    const json viewer_methods = call("methods.list", {}, viewer)["result"];
    EXPECT_NE(std::find(viewer_methods.begin(), viewer_methods.end(), "GetHostname"), viewer_methods.end());
    for (const char *hidden : {"SetHostname", "GetAdminPasswordRaw", "GetWiFiSecurityPassphrase"})
        EXPECT_EQ(std::find(viewer_methods.begin(), viewer_methods.end(), hidden), viewer_methods.end()) << hidden;
    EXPECT_EQ(call("session.whoami", {}, viewer)["result"], json({{"user", "viewer"}, {"role", "readonly"}}));
    EXPECT_EQ(call("session.logout", {}, viewer)["result"], json::object());
    // The token was valid two calls ago; after the logout it counts as no session at all, hence
    // unauthenticated and not forbidden.
    EXPECT_EQ(error_code(call("GetHostname", {}, viewer)), axmord::kUnauthenticated);

    // The daemon is stopped before its log is read, so that its last lines are in the file. stop()
    // also clears the process, and TearDown then does not stop it again.
    ASSERT_EQ(stop(), 0);
    const std::string text = log();
    EXPECT_NE(text.find("refused SetHostname: the role readonly may not call it"), std::string::npos) << text;
    EXPECT_NE(text.find("refused GetHostname: a session cookie without the CSRF token"), std::string::npos) << text;
    EXPECT_NE(text.find("refused /rpc: cross-origin request"), std::string::npos) << text;
    for (const std::string &secret : {std::string(kAdminPassword), token, csrf, std::string("wifi-secret")})
        EXPECT_EQ(text.find(secret), std::string::npos) << "a secret in the log: " << text;
}

TEST_F(Daemon, AnIdleSessionExpires) {
    // With a timeout of 0 the session has run out by its first use, which tests expiry without
    // waiting. The login itself still succeeds and hands out a token.
    start("idle_timeout = 0\n");
    nlohmann::json answer;
    const std::string token = login("admin", kAdminPassword, &answer);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(answer["result"]["idle_timeout"], 0);
    HttpResponse raw;
    EXPECT_EQ(error_code(call("session.whoami", {}, token, &raw)), axmord::kUnauthenticated);
    EXPECT_EQ(raw.status, 401);
}

TEST_F(Daemon, LoginsAreDelayedAfterTheLimitOfFailures) {
    // Put before start(), so the limit is in the store when the daemon comes up.
    put("admin_auth_failed_limit", "3");
    start();
    nlohmann::json wrong, right;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(login("admin", "guess" + std::to_string(i), &wrong).empty());
        // The counter must follow each failure: 1, 2, 3. The third reaches the limit and sets the
        // expiration read below.
        EXPECT_EQ(event("admin_auth_failed_attempts"), std::to_string(i));
    }
    const std::string delay = event("admin_auth_delay_expiration");
    ASSERT_FALSE(delay.empty()) << "the limit starts the delay";
    // The expiration is an absolute time in seconds since the epoch. Asking for more than 200 of
    // the 300 seconds leaves 100 for a slow machine.
    EXPECT_GT(std::stoll(delay), static_cast<long long>(std::time(nullptr)) + 200) << "300 s from now";
    // The right password is refused the same way until the delay has passed.
    EXPECT_TRUE(login("admin", kAdminPassword, &right).empty());
    // The whole error object must be equal, message included, so a client cannot learn from it
    // that the password was right this time.
    EXPECT_EQ(right["error"], wrong["error"]);
    EXPECT_EQ(right["error"]["code"], axmord::kLoginFailed);
    // 1 is one second after the epoch and so long past; it ends the delay without waiting 300
    // seconds.
    put_event("admin_auth_delay_expiration", "1");
    EXPECT_FALSE(login("admin", kAdminPassword).empty());
    // A successful login clears both the counter and the expiration.
    EXPECT_EQ(event("admin_auth_failed_attempts"), "0");
    EXPECT_EQ(event("admin_auth_delay_expiration"), "");
}

TEST_F(Daemon, ConcurrentFailedLoginsAllCount) {
    // Far above the 12 attempts, so that no delay sets in while the threads run.
    put("admin_auth_failed_limit", "100");
    start();
    std::vector<std::thread> clients;
    // Even numbers log in as an unknown user and odd ones as admin, six each, and both kinds must
    // count. The index is captured by value because the loop goes on changing it; every login
    // opens a connection of its own.
    for (int i = 0; i < 12; ++i) clients.emplace_back([&, i] { login(i % 2 ? "admin" : "nobody", "wrong"); });
    // The count is final only after all the threads have joined; an update lost between two of
    // them would leave it below 12.
    for (std::thread &t : clients) t.join();
    EXPECT_EQ(event("admin_auth_failed_attempts"), "12");
}

TEST_F(Daemon, MalformedRequestsAreRefusedWhileOthersAreServed) {
    start("max_body = 2048\nconnection_timeout = 1\n");
    const std::string token = admin_token();
    struct Row {
        const char *what;
        std::string body;
        int code;
    };
    // Each row is well-formed HTTP with a valid token, so what is refused is the JSON or the
    // JSON-RPC in the body.
    const Row rows[] = {
        {"not JSON", "{\"jsonrpc\": ", axmord::kParseError},
        {"nested too deeply", std::string(100, '[') + std::string(100, ']'), axmord::kParseError},
        {"an empty batch", "[]", axmord::kInvalidRequest},
        {"a wrong version", R"({"jsonrpc": "1.0", "id": 1, "method": "GetHostname"})", axmord::kInvalidRequest},
        {"a method that is no text", R"({"jsonrpc": "2.0", "id": 1, "method": 5})", axmord::kInvalidRequest},
        {"an unknown method", R"({"jsonrpc": "2.0", "id": 1, "method": "GetNothing"})", axmord::kMethodNotFound},
        {"params by position", R"({"jsonrpc": "2.0", "id": 1, "method": "GetWiFiSSID", "params": [1]})",
         axmord::kInvalidParams},
        {"a mistyped argument", R"({"jsonrpc": "2.0", "id": 1, "method": "GetWiFiSSID", "params": {"radio": "one"}})",
         axmord::kInvalidParams},
        {"an unknown argument", R"({"jsonrpc": "2.0", "id": 1, "method": "GetHostname", "params": {"_x": 1}})",
         axmord::kInvalidParams},
    };
    for (const Row &row : rows) {
        HttpConnection c(socket_path);
        const HttpResponse r = c.post("/rpc", row.body, {{"Authorization", "Bearer " + token}});
        // Errors of the JSON-RPC layer travel under status 200; 401, 403 and 413 are kept for
        // refusals at the HTTP layer.
        EXPECT_EQ(r.status, 200) << row.what;
        EXPECT_EQ(error_code(json::parse(r.body, nullptr, false)), row.code) << row.what << ": " << r.body;
    }
    // Too large, by its length or by what arrives.
    HttpConnection big(socket_path);
    // The Content-Length of 4096 is over the max_body of 2048.
    EXPECT_EQ(big.post("/rpc", std::string(4096, ' '), {{"Authorization", "Bearer " + token}}).status, 413);
    HttpConnection chunked(socket_path);
    // No length is announced here: the chunk size 1000 is hexadecimal, 4096 bytes, so the limit
    // has to be applied to the body as it arrives.
    chunked.send_raw("POST /rpc HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" +
                     std::string(4096, ' ') + "\r\n0\r\n\r\n");
    EXPECT_EQ(chunked.read_response().status, 413);

    // A client that sends half a request and stalls is dropped; another is served meanwhile.
    HttpConnection slow(socket_path);
    // Announces 100 bytes and sends 10, so the daemon is left waiting for the rest until
    // connection_timeout ends it.
    ASSERT_TRUE(slow.send_raw("POST /rpc HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\n{\"jsonrpc\""));
    EXPECT_TRUE(call("GetHostname", {}, token).contains("result"));
    // Comes after the call above, which has to be answered while the stalled connection is still
    // open on this side.
    EXPECT_TRUE(slow.closed_by_server());
    EXPECT_TRUE(call("GetHostname", {}, token).contains("result"));
}

TEST_F(Daemon, ConnectionsBeyondTheLimitAreRefused) {
    start("max_connections = 2\n");  // no other connection first: a closed one is counted until its thread ends
    // Both answered and kept alive: the daemon holds them when the third arrives, however busy the machine.
    HttpConnection first(socket_path), second(socket_path);
    // Reading a complete answer on each proves that the daemon has accepted both; a mere connect
    // could still be sitting in the listen queue.
    ASSERT_EQ(first.get("/index.html").status, 200);
    ASSERT_EQ(second.get("/index.html").status, 200);
    HttpConnection third(socket_path);
    // The result of the send is left unchecked, because the daemon may have closed the connection
    // before the bytes go out. The close is what counts.
    third.send_raw("GET /index.html HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_TRUE(third.closed_by_server());
}

TEST_F(Daemon, HundredConcurrentClientsLoseNoWrite) {
    // Leaves room above the 100 clients, since the connection of the token's login may still be
    // counted when they arrive.
    start("max_connections = 128\n");
    const std::string token = admin_token();
    constexpr int kClients = 100;
    // Incremented by all the client threads, so it has to be atomic.
    std::atomic<int> errors{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            // Odd clients use the local socket and even ones TCP, so both listeners are under load
            // at once.
            HttpConnection c(i % 2 ? socket_path : tcp);  // kept alive for all of this client's calls
            const std::map<std::string, std::string> auth = {{"Authorization", "Bearer " + token}};
            const std::string mine = "client " + std::to_string(i);
            // The description goes to an entry of the client's own, n = i + 1, while the hostname
            // and the hint are written by every client in competition.
            const json calls[] = {
                rpc("SetSinglePortForwardingDescription", {{"n", i + 1}, {"name", mine}, {"_locked", true}}),
                rpc("SetHostname", {{"hostname", "host-" + std::to_string(i)}}),
                rpc("GetWiFiSSID", {{"radio", 1}}),
                rpc("SetAdminPasswordHint", {{"hint", mine}, {"_locked", true}}),
                rpc("GetHostname", json::object()),
            };
            for (const json &request : calls) {
                const HttpResponse r = c.post("/rpc", request.dump(), auth);
                const json answer = json::parse(r.body, nullptr, false);
                // The threads only count failures; the checks are made on the main thread after
                // the join.
                if (r.status != 200 || !answer.contains("result")) ++errors;
            }
        });
    for (std::thread &t : clients) t.join();
    EXPECT_EQ(errors.load(), 0) << log();
    // Client 0 wrote entry 1, so spf_1::name must read "client 0", and so on up to spf_100::name.
    // A write overwritten by another client's stale copy would show up here.
    for (int i = 0; i < kClients; ++i)
        EXPECT_EQ(get("spf_" + std::to_string(i + 1) + "::name"), "client " + std::to_string(i));
    // Any client may have been the last to write the shared values, so only the start is checked:
    // rfind at position 0 matches a prefix. A mixed or empty value fails.
    EXPECT_EQ(get("http_admin_password_hint").rfind("client ", 0), 0u);
    EXPECT_EQ(get("hostname").rfind("host-", 0), 0u);
}

TEST_F(Daemon, EventsArriveByStreamAndByPolling) {
    start();
    nlohmann::json answer;
    const std::string token = login("admin", kAdminPassword, &answer);
    const std::string csrf = answer["result"]["csrf"];
    HttpConnection stream(socket_path);
    // Only the head is read, as the body of an event stream does not end. The CSRF token travels
    // in the query here, next to the cookie in the header.
    const HttpResponse head = stream.get_head("/events?pattern=wifi_*&pattern=nothing&csrf=" + csrf,
                                              {{"Cookie", "axmor_session=" + token}});
    ASSERT_EQ(head.status, 200) << log();
    EXPECT_EQ(head.headers.at("content-type"), "text/event-stream");
    EXPECT_EQ(head.headers.at("cache-control"), "no-store");
    // A line that starts with a colon is a comment in an event stream; the blank line after it
    // closes the block. Both must be taken out before the first event is read.
    EXPECT_EQ(stream.read_line(), ": connected");
    EXPECT_EQ(stream.read_line(), "");

    // Taken before the two setters, so the poll below starts just ahead of their events.
    const std::uint64_t since = call("events.poll", {}, token)["result"]["next"];
    call("SetHostname", {{"hostname", "gw"}}, token);
    call("SetWiFiSSID", {{"radio", 1}, {"ssid", "Home"}}, token);
    // The hostname was set first, but its events match neither pattern, so the first one on the
    // stream is the SSID's.
    EXPECT_EQ(stream.read_line(), "event: post");
    EXPECT_EQ(stream.read_line(), R"(data: {"name":"wifi_config_changed","value":null})");

    // The same events seen the other way round: the pattern keeps the hostname's three restarts,
    // in the order they were posted, and drops wifi_config_changed.
    const json polled = call("events.poll", {{"patterns", {"*-restart"}}, {"since", since}, {"timeout_ms", 1000}}, token);
    ASSERT_TRUE(polled.contains("result")) << polled;
    std::vector<std::string> names;
    for (const json &e : polled["result"]["events"]) names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"dns-restart", "mdnsd-restart", "lan-restart"}));
    // The next of a filtered poll has to lie past the posts its patterns left out as well, here
    // the SSID's.
    const json later = call("events.poll", {{"since", polled["result"]["next"]}}, token)["result"];
    EXPECT_EQ(later["events"].size(), 0u) << "nothing after the hostname's posts but the SSID's, filtered out";

    HttpConnection refused(socket_path);
    // The same cookie opened the stream above; only the csrf parameter is left out.
    EXPECT_EQ(refused.get("/events?pattern=*", {{"Cookie", "axmor_session=" + token}}).status, 401)
        << "a cookie without the CSRF token";
}

TEST_F(Daemon, ServesOnlyTheWebPageFiles) {
    const std::string www = root + "/www";
    fs_write(www + "/index.html", "<p>router</p>");
    fs_write(www + "/app.js", "1;");
    // Placed one level above the www directory, where a path with ".." would lead if it were
    // simply joined to it.
    fs_write(root + "/secret.txt", "nope");
    start("www = " + www + "\n");
    HttpConnection c(socket_path);
    const HttpResponse page = c.get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<p>router</p>");
    EXPECT_EQ(page.headers.at("content-security-policy"), "default-src 'self'");
    EXPECT_EQ(c.get("/app.js").headers.at("content-type"), "text/javascript; charset=utf-8");
    // Climbing out plainly or percent-encoded, a file that exists only outside, one that does not
    // exist, and the directory's own name as a path: all get the same 404.
    for (const char *path : {"/../secret.txt", "/secret.txt", "/style.css", "/www/index.html", "/%2e%2e/secret.txt"})
        EXPECT_EQ(c.get(path).status, 404) << path;
}

TEST_F(Daemon, RefusesAnAccessFileWithAClearPassword) {
    std::ofstream(root + "/bad.conf") << "role admin *\nuser bob admin hunter2\n";
    // Run directly and not through start(), because the daemon is expected to exit and never say
    // that it listens. The process member stays empty, so TearDown has nothing to stop.
    const Finished f = run({tool_path("axmord"), "--socket", socket_path, "--access", root + "/bad.conf"});
    EXPECT_EQ(f.status, 78);
    EXPECT_NE(f.err.find("line 2: the password of bob is not a crypt(3) hash"), std::string::npos) << f.err;
    // The message names the line and the user but must not repeat the password.
    EXPECT_EQ(f.err.find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace axtest
