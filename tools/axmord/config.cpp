/*
 * Fills a Config from a file and from the command line. Both go through set_config, so a key meets
 * the same checks wherever it is given. Reading stops at the first error, and the keys set before
 * it keep their new values.
 */
#include "config.hpp"

#include <charconv>
#include <fstream>
#include <sstream>

namespace axmord {

namespace {

std::string trim(const std::string &s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The whole text must be digits that fit T: "10s", "+5", " 5" and, for the unsigned types used
// here, "-1" are refused. On an error out keeps its old value.
template <class T>
std::string number(const std::string &key, const std::string &value, T min, T &out) {
    T v{};
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || v < min)
        return key + ": '" + value + "' is not a whole number of at least " + std::to_string(min);
    out = v;
    return {};
}

}  // namespace

std::string set_config(Config &c, const std::string &key, const std::string &value) {
    if (key == "socket") c.socket = value;
    else if (key == "listen") {
        std::string address;
        unsigned port = 0;
        // An empty value skips the check, since it turns the TCP port off.
        if (!value.empty() && !split_listen(value, address, port)) return "listen: '" + value + "' is not ADDR:PORT";
        c.listen = value;
    } else if (key == "access") c.access = value;
    else if (key == "www") c.www = value;
    else if (key == "store") c.store = value;
    else if (key == "max_body") return number<std::size_t>(key, value, 1, c.max_body);
    else if (key == "connection_timeout") return number(key, value, 1u, c.connection_timeout);
    else if (key == "max_connections") return number(key, value, 1u, c.max_connections);
    else if (key == "idle_timeout") return number(key, value, 0u, c.idle_timeout);
    else if (key == "max_sessions") return number(key, value, 1u, c.max_sessions);
    else if (key == "login_delay") return number(key, value, 0u, c.login_delay);
    else if (key == "login_failure_limit") return number(key, value, 1u, c.login_failure_limit);
    else if (key == "allowed_origins") {
        std::istringstream words(value);
        // A later value replaces the list instead of adding to it.
        c.allowed_origins.clear();
        for (std::string w; words >> w;) c.allowed_origins.push_back(w);
    } else
        return "unknown key '" + key + "'";
    return {};
}

std::string read_config_file(Config &config, const std::string &path) {
    std::ifstream in(path);
    if (!in) return "cannot read " + path;
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (eq == std::string::npos) return where + "expected key = value";
        // Only the first '=' separates, so a value may itself contain '='.
        if (std::string error = set_config(config, trim(line.substr(0, eq)), trim(line.substr(eq + 1))); !error.empty())
            return where + error;
    }
    return {};
}

std::string read_options(Config &config, int argc, char **argv) {
    // Files are read in a pass of their own, so that an option wins even when it stands before
    // --config. Of several files, a later one overrides an earlier one.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--config") {
            if (std::string error = read_config_file(config, argv[i + 1]); !error.empty()) return error;
        }
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option.rfind("--", 0) != 0 || option.size() < 3) return "unknown argument '" + option + "'";
        if (i + 1 == argc) return option + " needs a value";
        if (option == "--config") continue;
        // "--max-body" becomes the key "max_body".
        std::string key = option.substr(2);
        for (char &ch : key)
            if (ch == '-') ch = '_';
        if (std::string error = set_config(config, key, argv[i + 1]); !error.empty()) return error;
    }
    return {};
}

// Splits at the last colon, so "[::1]:8080" gives "::1" and 8080, while "8080" alone keeps the
// loopback address. Both outputs may have been written even when the result is false.
bool split_listen(const std::string &listen, std::string &address, unsigned &port) {
    std::string port_text = listen;
    address = "127.0.0.1";
    if (const auto colon = listen.rfind(':'); colon != std::string::npos) {
        address = listen.substr(0, colon);
        port_text = listen.substr(colon + 1);
        if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
            address = address.substr(1, address.size() - 2);
    }
    const auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // Port 0 passes, and the system then picks a free port when the socket is bound. ":8080" fails
    // because its address is empty.
    return !address.empty() && !port_text.empty() && ec == std::errc() && end == port_text.data() + port_text.size() &&
           port <= 65535;
}

}  // namespace axmord
