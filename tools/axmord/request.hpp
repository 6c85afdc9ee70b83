// A JSON-RPC 2.0 request as the daemon takes it: the envelope checked, each method resolved to an exported
// function or a daemon method, and the arguments of a function converted before anything is called.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"

namespace axmord {

inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kStatusError = -32000;     // the function returned a nonzero status
inline constexpr int kForbidden = -32001;       // the caller's role may not make the call
inline constexpr int kUnauthenticated = -32002;  // no valid session
inline constexpr int kLoginFailed = -32003;      // wrong credentials, or logins delayed after failures

// Deeper JSON than any call takes is refused before it is parsed, so no parser or writer recurses far.
inline constexpr std::size_t kMaxJsonDepth = 32;

struct RpcError {
    int code = 0;
    std::string message;
    nlohmann::ordered_json data;  // null when none
};

struct Call {
    nlohmann::json id;          // null for a notification or an id that could not be read
    bool notification = false;  // no "id" member: nothing is answered
    std::string method;         // as given
    nlohmann::json params = nlohmann::json::object();  // "_locked" taken out
    bool locked = false;                                // run under the store's write lock
    const axctl::Function *function = nullptr;          // null for a daemon method
    std::unique_ptr<axctl::Args> args;                  // the function's converted arguments
    std::optional<RpcError> error;                      // refused before anything runs
};

struct Request {
    bool batch = false;
    std::vector<Call> calls;
    std::optional<RpcError> error;  // the whole body refused: not JSON, or an empty batch
};

// The daemon's own methods: "session.login", "session.logout", "session.whoami", "methods.list",
// "events.poll".
bool is_daemon_method(std::string_view method);
// The exported function a method names ("Ax_GetWiFiSSID" or "GetWiFiSSID"), or null. The context's own
// lifecycle and locks, and functions with the store's result convention, are not methods: each request
// runs on a context the daemon opens and frees.
const axctl::Function *exported_method(std::string_view method);
// The name a role's patterns match: without "Ax_".
std::string_view method_name(const axctl::Function &f);
// True when an out value of the function may hold a secret: its name, or for a text or record the
// function's name, is one the library keeps from its log lines; or a record field's name is.
bool returns_secret(const axctl::Function &f);

Request parse_request(std::string_view body, const axctl::CallOptions &options = {});

// {"jsonrpc": "2.0", "error": {...}, "id": id}
nlohmann::ordered_json error_response(const nlohmann::json &id, const RpcError &error);

}  // namespace axmord
