/*
 * Turns the text of a body into a Request whose calls are ready to run. parse_request bounds the
 * nesting, parses, and passes each member to read_call, which has the envelope checked, the method
 * resolved and the arguments converted. A fault in one member is kept in that Call's error and
 * leaves its neighbours alone, while Request::error stands for the whole body. The functions that
 * resolve names and look for secrets also serve Service, for its role checks and its list of
 * methods.
 */
#include "request.hpp"

#include <algorithm>
#include <array>

#include "core/secrets.hpp"

namespace axmord {

namespace {

using nlohmann::json;

// A name listed here reaches Service::run_daemon_method with no function set. The last branch
// there takes whatever is left as events.poll, so a new name needs its own branch.
constexpr std::array<std::string_view, 5> kDaemonMethods = {
    "session.login", "session.logout", "session.whoami", "methods.list", "events.poll",
};

// The context's lifecycle and locks belong to the daemon, which opens a context per request.
constexpr std::array<std::string_view, 2> kLockFunctions = {"Ax_ReadLock", "Ax_WriteLock"};

// Nesting depth of a JSON text, counted on its brackets outside strings; stops counting past limit.
std::size_t json_depth(std::string_view text, std::size_t limit) {
    // The text [{"a": [1]}] gives 3. Against a limit of 32, the 33rd nested bracket ends the count
    // at 33, however long the rest is.
    std::size_t depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Without the test for depth > 0, a stray closing bracket would wrap the unsigned
            // depth; the parser refuses such a text later.
            --depth;
        }
    }
    return deepest;
}

RpcError invalid(std::string message) { return {kInvalidRequest, std::move(message), nullptr}; }

bool has_param(const axctl::Function &f, axctl::ParamKind kind) {
    const auto params = f.params();
    return std::any_of(params.begin(), params.end(), [&](const axctl::Param &p) { return p.kind == kind; });
}

bool is_secret_name(std::string_view name) { return ax::is_secret_key(name); }

bool record_has_secret(const axctl::Record &r) {
    for (const axctl::Field &field : r.members())
        if (is_secret_name(field.name) || (field.record && record_has_secret(*field.record))) return true;
    return false;
}

Call read_envelope(const json &member, const axctl::CallOptions &options);

// An invalid envelope is answered even without an id, as nothing tells it apart from a notification.
Call read_call(const json &member, const axctl::CallOptions &options) {
    Call call = read_envelope(member, options);
    // {"method": "x"} lacks jsonrpc and is answered with a null id. With jsonrpc given, the
    // unknown method is a kMethodNotFound, the call stays a notification and no answer goes out.
    if (call.error && call.error->code == kInvalidRequest) call.notification = false;
    return call;
}

Call read_envelope(const json &member, const axctl::CallOptions &options) {
    Call call;
    if (!member.is_object()) {
        call.error = invalid("a request is an object");
        return call;
    }
    if (const auto id = member.find("id"); id != member.end()) {
        if (id->is_string() || id->is_number() || id->is_null()) call.id = *id;
        else call.error = invalid("id is a string, a number or null");
    } else {
        call.notification = true;
    }
    if (call.error) return call;
    const auto version = member.find("jsonrpc");
    if (version == member.end() || *version != "2.0") {
        call.error = invalid("jsonrpc is \"2.0\"");
        return call;
    }
    const auto method = member.find("method");
    if (method == member.end() || !method->is_string()) {
        call.error = invalid("method is a string");
        return call;
    }
    call.method = method->get<std::string>();
    if (const auto params = member.find("params"); params != member.end()) {
        if (!params->is_object()) {
            call.error = RpcError{kInvalidParams, "params are one object naming each argument", nullptr};
            return call;
        }
        call.params = *params;
    }
    if (const auto locked = call.params.find("_locked"); locked != call.params.end()) {
        if (!locked->is_boolean()) {
            call.error = RpcError{kInvalidParams, "_locked is true or false", nullptr};
            return call;
        }
        call.locked = locked->get<bool>();
        // Taken out because prepare_named and the daemon methods' own checks would otherwise meet
        // it as an argument.
        call.params.erase("_locked");
    }
    if (is_daemon_method(call.method)) return call;
    call.function = exported_method(call.method);
    if (!call.function) {
        call.error = RpcError{kMethodNotFound, "method not found", nullptr};
        return call;
    }
    // From here on, a call with a function and no error has its args, which Service::run_function
    // uses without a test.
    call.args = std::make_unique<axctl::Args>(*call.function);
    if (std::string why = call.args->prepare_named(call.params, options); !why.empty()) {
        call.error = RpcError{kInvalidParams, "invalid params", json{{"reason", why}}};
        call.args.reset();
    }
    return call;
}

}  // namespace

bool is_daemon_method(std::string_view method) {
    return std::find(kDaemonMethods.begin(), kDaemonMethods.end(), method) != kDaemonMethods.end();
}

const axctl::Function *exported_method(std::string_view method) {
    // A JSON text can hold a zero byte and be of any length; such names, like an empty one,
    // resolve to nothing before the table is searched.
    if (method.empty() || method.size() > 128 || method.find('\0') != std::string_view::npos) return nullptr;
    const axctl::Function *f = axctl::find_function(std::string(method));
    if (!f) return nullptr;
    if (f->flags & (axctl::kStoreResult | axctl::kReleasesContext) || has_param(*f, axctl::ParamKind::ContextOut))
        return nullptr;
    // Compared on the function's own name, so "WriteLock" is refused as well as "Ax_WriteLock".
    // Clients ask for the lock with "_locked" instead.
    if (std::find(kLockFunctions.begin(), kLockFunctions.end(), f->name) != kLockFunctions.end()) return nullptr;
    return f;
}

std::string_view method_name(const axctl::Function &f) {
    std::string_view name = f.name;
    if (name.substr(0, 3) == "Ax_") name.remove_prefix(3);
    return name;
}

bool returns_secret(const axctl::Function &f) {
    // A secret function name marks texts, text arrays and records; scalars, pointers and other
    // arrays count only by their own name.
    const bool secret_function = is_secret_name(axctl::snake_case(method_name(f)));
    for (const axctl::Param &p : f.params()) {
        switch (p.kind) {
        case axctl::ParamKind::TextOut:
            if (secret_function || is_secret_name(axctl::out_name(f, p))) return true;
            break;
        case axctl::ParamKind::RecordOut:
        case axctl::ParamKind::ArrayOut:
        case axctl::ParamKind::AllocArray:
            if (is_secret_name(p.name) || (p.record && (secret_function || record_has_secret(*p.record)))) return true;
            if (p.elem == axctl::FieldKind::Text && secret_function) return true;
            break;
        case axctl::ParamKind::ScalarOut:
        case axctl::ParamKind::PointerOut:
            if (is_secret_name(p.name)) return true;
            break;
        // Kinds not listed count as giving nothing secret, so a new kind of out parameter needs a
        // case above.
        default:
            break;
        }
    }
    return false;
}

Request parse_request(std::string_view body, const axctl::CallOptions &options) {
    Request request;
    if (json_depth(body, kMaxJsonDepth) > kMaxJsonDepth) {
        request.error = RpcError{kParseError, "parse error", json{{"reason", "nested too deeply"}}};
        return request;
    }
    // With exceptions off, a bad text, an empty body included, comes back as a discarded value.
    const json parsed = json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded()) {
        request.error = RpcError{kParseError, "parse error", nullptr};
        return request;
    }
    // Any value but an array is one call: a bare 5 becomes a Call with kInvalidRequest.
    if (!parsed.is_array()) {
        request.calls.push_back(read_call(parsed, options));
        return request;
    }
    request.batch = true;
    if (parsed.empty()) {
        request.error = invalid("an empty batch");
        return request;
    }
    // A batch of 5 and a good request gives two calls in that order, the first holding an error
    // and the second still able to run.
    for (const json &member : parsed) request.calls.push_back(read_call(member, options));
    return request;
}

nlohmann::ordered_json error_response(const json &id, const RpcError &error) {
    nlohmann::ordered_json e = {{"code", error.code}, {"message", error.message}};
    if (!error.data.is_null()) e["data"] = error.data;
    return {{"jsonrpc", "2.0"}, {"error", e}, {"id", id}};
}

}  // namespace axmord
