// axmord's configuration: "key = value" lines of a file, each key also an option ("--max-body 4096").
#pragma once

#include <string>
#include <vector>

namespace axmord {

struct Config {
    std::string socket = "/var/run/axmord.sock";  // the local socket; empty: none
    std::string listen;                           // "ADDR:PORT" or "PORT" (loopback); empty: no TCP port
    std::string access = AXMORD_ACCESS_FILE;
    std::string www;    // the web page's folder; empty: the installed one, else the source tree's
    std::string store;  // the settings store's folder; empty: $PXCTX_DIR, else the store's default
    std::size_t max_body = 64 * 1024;
    unsigned connection_timeout = 10;  // seconds a client may stay silent
    unsigned max_connections = 32;     // on each listening socket
    unsigned idle_timeout = 900;       // seconds a session lives unused
    unsigned max_sessions = 64;
    unsigned login_delay = 300;        // seconds logins are refused once the failures reach the limit
    unsigned login_failure_limit = 5;  // when "admin_auth_failed_limit" is unset or not positive
    std::vector<std::string> allowed_origins;  // besides http://<Host>
};

// Sets one key. Returns an empty text, or what is wrong.
std::string set_config(Config &config, const std::string &key, const std::string &value);
// Reads a file of "key = value" lines ("#" comments, blank lines skipped).
std::string read_config_file(Config &config, const std::string &path);
// "--config FILE" first, then every other "--key value" over it, whatever their order.
std::string read_options(Config &config, int argc, char **argv);

// "127.0.0.1:8080", "[::1]:8080" or "8080" (loopback) into an address and port.
bool split_listen(const std::string &listen, std::string &address, unsigned &port);

}  // namespace axmord
