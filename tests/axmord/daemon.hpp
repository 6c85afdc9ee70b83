// axmord as a router runs it, started by a test on the fixture's store: its local socket and a TCP port
// on loopback, a configuration and an access file of the test's own, its log in a file.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "http_client.hpp"
#include "support/fixture.hpp"
#include "tools/process.hpp"

namespace axtest {

// "readonly" is the password of the account "viewer" (role readonly) in every access file here.
inline constexpr char kAdminPassword[] = "Adm1n\"$pw";

class Daemon : public Env {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts axmord with these extra configuration lines; waits until it says it listens.
    void start(const std::string &config_lines = "");
    // SIGTERM; the exit status. The log is in log() afterwards.
    int stop();
    std::string log() const;

    std::string socket_path;
    std::string tcp;  // "127.0.0.1:PORT"

    // One JSON-RPC call on a new connection; the parsed answer (null when there was no JSON).
    nlohmann::json call(const std::string &method, const nlohmann::json &params = nlohmann::json::object(),
                        const std::string &token = "", HttpResponse *raw = nullptr);
    // session.login; the result's token, empty when refused.
    std::string login(const std::string &user, const std::string &password, nlohmann::json *answer = nullptr);
    std::string admin_token() { return login("admin", kAdminPassword); }

private:
    bool exists_on_host(const std::string &host_path) const;
    std::unique_ptr<Process> process;
};

nlohmann::json rpc(const std::string &method, const nlohmann::json &params, int id = 1);

}  // namespace axtest
