/*
 * Runs axmord as a child process for a test and talks JSON-RPC to it. SetUp seeds the store with
 * the admin account; start() writes the access and configuration files, launches the daemon and
 * takes the TCP address from its ready line; call() then sends each request on a new connection,
 * and login() builds on it. A test calls start() itself, so it can change the store first, and
 * TearDown stops a daemon that still runs.
 */
#include "daemon.hpp"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace axtest {

namespace {

// crypt(3) of "readonly", SHA-512: a hash as an administrator writes it into the access file.
constexpr char kViewerHash[] =
    "$6$saltsalt$eZcSaE4/F63GhbIKEJt3bwTntSKv3M.B7DRH6UD84VcLZKBg2lp7RhJEeWFp1KOrS0uSWwPBY/IQCa.LHRmtx1";

}  // namespace

void Daemon::SetUp() {
    Env::SetUp();
    socket_path = root + "/axmord.sock";
    put("http_admin_user", "admin");
    put("device::admin_password", kAdminPassword);
}

void Daemon::TearDown() {
    if (process) {
        const int status = stop();
        EXPECT_EQ(status, 0) << log();
        EXPECT_FALSE(exists_on_host(socket_path)) << "the socket file is left behind";
    }
    Env::TearDown();
}

bool Daemon::exists_on_host(const std::string &host_path) const {
    return ::access(host_path.c_str(), F_OK) == 0;
}

void Daemon::start(const std::string &config_lines) {
    {
        // The inner block closes both files, and so flushes them, before the daemon is started to
        // read them.
        std::ofstream access(root + "/access.conf");
        access << "role admin secrets *\nrole readonly Get* Is* session.* events.* methods.*\n"
               << "user viewer readonly " << kViewerHash << "\n";
        std::ofstream config(root + "/axmord.conf");
        config << "socket = " << socket_path << "\nlisten = 127.0.0.1:0\naccess = " << root
               << "/access.conf\nstore = " << store << "\nconnection_timeout = 5\n"
               << config_lines;
    }
    // A cross build's daemon runs through the emulator; none of these words holds a blank.
    std::string command = "exec";
    for (const std::string &word : target_command({tool_path("axmord")})) command += " " + word;
    command += " --config " + root + "/axmord.conf 2>" + root + "/axmord.log";
    // The command begins with exec, so the daemon replaces the shell: the SIGTERM of stop()
    // reaches axmord itself, and the exit status is its own.
    process = std::make_unique<Process>(std::vector<std::string>{"/bin/sh", "-c", command}, "",
                                        std::map<std::string, std::optional<std::string>>{{"PATH", bin}});
    const std::optional<std::string> ready = process->read_line(30000);
    ASSERT_TRUE(ready) << "axmord did not start: " << log();
    const auto and_at = ready->find(" and ");
    ASSERT_NE(and_at, std::string::npos) << *ready;
    tcp = ready->substr(and_at + 5);
}

int Daemon::stop() {
    if (!process) return -1;
    process->signal(SIGTERM);
    const int status = process->finish().status;
    // Clearing the process makes a second stop() return -1 and lets TearDown skip its own.
    process.reset();
    return status;
}

std::string Daemon::log() const {
    std::ifstream in(root + "/axmord.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json rpc(const std::string &method, const nlohmann::json &params, int id) {
    // A {} passed as params arrives as null and is sent as an empty object.
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params.is_null() ? nlohmann::json::object() : params}};
}

nlohmann::json Daemon::call(const std::string &method, const nlohmann::json &params, const std::string &token,
                            HttpResponse *raw) {
    HttpConnection c(socket_path);
    std::map<std::string, std::string> headers;
    if (!token.empty()) headers["Authorization"] = "Bearer " + token;
    const HttpResponse r = c.post("/rpc", rpc(method, params).dump(), headers);
    if (raw) *raw = r;
    return nlohmann::json::parse(r.body, nullptr, false);
}

std::string Daemon::login(const std::string &user, const std::string &password, nlohmann::json *answer) {
    const nlohmann::json a = call("session.login", {{"user", user}, {"password", password}});
    if (answer) *answer = a;
    return a.contains("result") ? a["result"]["token"].get<std::string>() : "";
}

}  // namespace axtest
