// XMPP connections and their servers: TR-181 records stored parameter by parameter, live state from events.
#include "system/xmpp.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "axmor/system/xmpp.h"
#include "core/events.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

namespace ax::system {
namespace {

// Maps connection and server records to separate settings, one per field, under a namespace built
// from their indexes. Parameter tables say where each field lies and how it is written as text,
// and the generic read, write and remove helpers walk those tables for the public functions. A
// record exists as long as its "Enable" setting is not empty, so the functions that get, add, set
// or delete one test that first. For an enabled connection, status, change date, TLS state and
// Jabber identifier come from system events. The connection count and each connection's server
// count are separate settings that only adding and deleting adjust by one.
constexpr ax::EnumEntry kXmppStatusTable[] = {
    {"Enabled", AX_XMPP_STATUS_ENABLED},
    {"Disabled", AX_XMPP_STATUS_DISABLED},
    {"Unknown", AX_XMPP_STATUS_UNKNOWN},
    {"Dormant", AX_XMPP_STATUS_DORMANT},
    {"Connecting", AX_XMPP_STATUS_CONNECTING},
    {"ServerNotPresent", AX_XMPP_STATUS_SERVER_NOT_PRESENT},
    {"Error_Misconfigured", AX_XMPP_STATUS_ERROR_MISCONFIGURED},
    {"Error_AuthenticationFailure", AX_XMPP_STATUS_ERROR_AUTHENTICATION_FAILURE},
    {nullptr, 0},
};

// Holds how many connections there are, not the highest index: with connections 1 and 3 stored it
// is 2, so it cannot serve as a loop bound over indexes.
constexpr const char *kConnectionCount = "xmpp_connection_number";
constexpr std::size_t kNumberSize = 32;
constexpr std::size_t kEventSize = 64;

// How a record field is stored: flags as "1"/"0", signed fields as "%ld", unsigned ones as "%lu".
enum class Kind { flag, number, unsigned_number, text };

// Describes one field without its type, so that one set of helpers serves both record types. The
// compiler cannot check the pairing: a Parameter built with offsets of Connection must only be
// used with a Connection, and likewise for Server.
struct Parameter {
    const char *name;
    Kind kind;
    std::size_t offset;  // of the field in its record
    std::size_t size;    // of a text field
    // Handed to the store with each write. kPassword is the one entry that replaces the default.
    ax::Logged logged = ax::Logged::value;
};

// The three numeric builders leave size at 0 because the helpers copy exactly four bytes for these
// kinds; a field described by them has to be 32 bits wide.
constexpr Parameter flag(const char *name, std::size_t offset) { return {name, Kind::flag, offset, 0}; }
constexpr Parameter number(const char *name, std::size_t offset) { return {name, Kind::number, offset, 0}; }
constexpr Parameter unsigned_number(const char *name, std::size_t offset) {
    return {name, Kind::unsigned_number, offset, 0};
}
// The size is that of the whole array, terminator included, as it becomes the buffer size when the
// field is read.
constexpr Parameter text(const char *name, std::size_t offset, std::size_t size) {
    return {name, Kind::text, offset, size};
}

using Connection = AxXMPPConnection;
using Server = AxXMPPConnectionServer;

// The connection's parameters are named one by one because the write, removal and read lists below
// share them in different orders.
constexpr Parameter kEnable = flag("Enable", offsetof(Connection, Enable));
constexpr Parameter kAlias = text("Alias", offsetof(Connection, Alias), sizeof(Connection::Alias));
constexpr Parameter kUsername = text("Username", offsetof(Connection, Username), sizeof(Connection::Username));
// Its name does not say "password" in the words the store's log knows.
constexpr Parameter kPassword = {"Password", Kind::text, offsetof(Connection, Password), sizeof(Connection::Password),
                                 ax::Logged::key_only};
constexpr Parameter kDomain = text("Domain", offsetof(Connection, Domain), sizeof(Connection::Domain));
constexpr Parameter kResource = text("Resource", offsetof(Connection, Resource), sizeof(Connection::Resource));
// Written and removed with the record but in neither read list: Ax_GetXMPPConnection takes the
// status from the event, or reports disabled when Enable is 0.
constexpr Parameter kStatus = number("Status", offsetof(Connection, Status));
// The stored date is a fallback, read by read_live_state only when the event gives an empty one.
constexpr Parameter kLastChangeDate =
    text("LastChangeDate", offsetof(Connection, LastChangeDate), sizeof(Connection::LastChangeDate));
constexpr Parameter kServerConnectAlgorithm =
    number("ServerConnectAlgorithm", offsetof(Connection, ServerConnectAlgorithm));
constexpr Parameter kKeepAliveInterval = number("KeepAliveInterval", offsetof(Connection, KeepAliveInterval));
constexpr Parameter kServerRetryMaxInterval =
    unsigned_number("ServerRetryMaxInterval", offsetof(Connection, ServerRetryMaxInterval));
constexpr Parameter kServerRetryInitialInterval =
    unsigned_number("ServerRetryInitialInterval", offsetof(Connection, ServerRetryInitialInterval));
constexpr Parameter kServerRetryIntervalMultiplier =
    unsigned_number("ServerRetryIntervalMultiplier", offsetof(Connection, ServerRetryIntervalMultiplier));
constexpr Parameter kServerRetryAttempts = number("ServerRetryAttempts", offsetof(Connection, ServerRetryAttempts));
constexpr Parameter kServerNumberOfEntries =
    unsigned_number("ServerNumberOfEntries", offsetof(Connection, ServerNumberOfEntries));
constexpr Parameter kUseTLS = flag("UseTLS", offsetof(Connection, UseTLS));
constexpr Parameter kTLSEstablished = flag("TLSEstablished", offsetof(Connection, TLSEstablished));

// The order the platform writes, removes and reads them in.
constexpr Parameter kConnectionWrites[] = {
    kEnable, kUseTLS, kTLSEstablished, kAlias, kUsername, kPassword, kDomain, kResource, kStatus, kLastChangeDate,
    kServerConnectAlgorithm, kKeepAliveInterval, kServerRetryMaxInterval, kServerRetryInitialInterval,
    kServerRetryIntervalMultiplier, kServerRetryAttempts, kServerNumberOfEntries,
};
// Holds the same 17 parameters as kConnectionWrites in another order. A parameter added there has
// to be added here too, or its setting stays behind after the connection is deleted.
constexpr Parameter kConnectionRemovals[] = {
    kEnable, kAlias, kUsername, kPassword, kDomain, kResource, kStatus, kLastChangeDate, kServerConnectAlgorithm,
    kKeepAliveInterval, kServerRetryMaxInterval, kServerRetryAttempts, kServerNumberOfEntries, kUseTLS,
    kTLSEstablished, kServerRetryInitialInterval, kServerRetryIntervalMultiplier,
};
// Read before the live state, since the Enable value loaded here decides whether the events are
// consulted at all.
constexpr Parameter kConnectionIdentity[] = {kEnable, kUsername, kPassword, kDomain, kResource, kUseTLS};
// Read for enabled and disabled connections alike.
constexpr Parameter kConnectionTimers[] = {
    kServerConnectAlgorithm, kKeepAliveInterval, kServerRetryMaxInterval, kServerRetryInitialInterval,
    kServerRetryIntervalMultiplier, kServerRetryAttempts, kServerNumberOfEntries,
};

// One list serves reading, writing and removing, so a new server field needs an entry here only.
constexpr Parameter kServerParameters[] = {
    flag("Enable", offsetof(Server, Enable)),
    text("Alias", offsetof(Server, Alias), sizeof(Server::Alias)),
    number("Priority", offsetof(Server, Priority)),
    number("Weight", offsetof(Server, Weight)),
    text("ServerAddress", offsetof(Server, ServerAddress), sizeof(Server::ServerAddress)),
    unsigned_number("Port", offsetof(Server, Port)),
};

// "xmpp_connection_<i>" or "xmpp_connection_<i>_server_<j>": at most 46 characters.
struct Namespace {
    char text[64];
};

// Returning the struct by value copies its array, so the text stays valid for as long as the
// caller keeps the result.
Namespace connection_namespace(int32_t connection) noexcept {
    Namespace ns;
    std::snprintf(ns.text, sizeof ns.text, "xmpp_connection_%d", static_cast<int>(connection));
    return ns;
}

Namespace server_namespace(int32_t connection, int32_t server) noexcept {
    Namespace ns;
    std::snprintf(ns.text, sizeof ns.text, "xmpp_connection_%d_server_%d", static_cast<int>(connection),
                  static_cast<int>(server));
    return ns;
}

// Builds the full setting name in its own buffer. The longest namespace has 46 characters and the
// longest parameter name 29, which leaves ample room in 128 for the separator and terminator. A
// temporary Key lives until the end of the full expression, so its text may be passed straight to
// a store call but must not be kept after it.
struct Key {
    char text[128];
    Key(const Namespace &ns, const char *name) noexcept { ax::build_key(text, sizeof text, ns.text, name); }
};

// Callers pass __func__, so the log line names the public function that was called.
int null_arguments(const char *function) noexcept {
    ax::log(ax::Channel::access, "%s:erro, parameters are NULL !!!", function);
    return AX_ERR_PARAMS_NULL;
}

// Exists: its "Enable" is stored and not empty. A read failure is its status.
int exists(PXCTX *ctx, const Namespace &ns, bool *found) noexcept {
    // A disabled record stores "0", which is not empty and therefore still counts as existing.
    char enable[kNumberSize];
    // The buffer starts uninitialised; the test below looks at its first character only after the
    // status has proved to be AX_OK.
    const int status = ax::get_setting(ctx, Key(ns, "Enable").text, enable, sizeof enable);
    *found = status == AX_OK && enable[0] != '\0';
    return status;
}

// On failure the status is returned and *out keeps its value, so callers set it to 0 beforehand.
int read_uint32(PXCTX *ctx, const char *key, uint32_t *out) noexcept {
    char text[kNumberSize];
    if (int status = ax::get_setting(ctx, key, text, sizeof text)) return status;
    *out = parse_uint32(text);
    return AX_OK;
}

// One parameter into its field of record; false when the read failed.
bool read_parameter(PXCTX *ctx, const Namespace &ns, const Parameter &p, void *record) noexcept {
    char *field = static_cast<char *>(record) + p.offset;
    const Key key(ns, p.name);
    // Text is read straight into the record, bounded by the size of the field's array.
    if (p.kind == Kind::text) return ax::get_setting(ctx, key.text, field, p.size) == AX_OK;
    if (p.kind == Kind::unsigned_number) {
        uint32_t value = 0;
        const bool ok = read_uint32(ctx, key.text, &value) == AX_OK;
        // Copied even after a failed read, which puts 0 in the field. memcpy is used because the
        // field is known only by its byte offset.
        std::memcpy(field, &value, sizeof value);
        return ok;
    }
    // Flags share this path with signed numbers: a stored "1" becomes the integer 1.
    int32_t value = 0;
    const bool ok = ax::get_setting_int(ctx, key.text, &value) == AX_OK;
    std::memcpy(field, &value, sizeof value);
    return ok;
}

// Goes on after a failure, so the other fields are still filled. The call stands to the left of
// "&& all" for that reason; the other way round, the first failure would skip every later read.
template <std::size_t N>
bool read_parameters(PXCTX *ctx, const Namespace &ns, const Parameter (&list)[N], void *record) noexcept {
    bool all = true;
    for (const Parameter &p : list) all = read_parameter(ctx, ns, p, record) && all;
    return all;
}

// Every parameter is written even when one fails; false when any did.
template <std::size_t N>
bool write_parameters(PXCTX *ctx, const Namespace &ns, const Parameter (&list)[N], const void *record) noexcept {
    bool all = true;
    for (const Parameter &p : list) {
        const char *field = static_cast<const char *>(record) + p.offset;
        char value[260];  // the longest text field and its terminator
        int32_t number = 0;
        // The four bytes are loaded as signed for all numeric kinds, and the unsigned case below
        // converts them back.
        if (p.kind != Kind::text) std::memcpy(&number, field, sizeof number);
        switch (p.kind) {
        case Kind::flag:
            std::snprintf(value, sizeof value, "%s", number != 0 ? "1" : "0");
            break;
        case Kind::number:
            std::snprintf(value, sizeof value, "%ld", static_cast<long>(number));
            break;
        case Kind::unsigned_number:
            // The inner cast matters where long has 64 bits: a field of 4294967295 is loaded as
            // -1, and widening that directly would print 18446744073709551615.
            std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(number)));
            break;
        case Kind::text:  // a caller's field may fill its array without a terminator
            std::snprintf(value, sizeof value, "%.*s", static_cast<int>(strnlen(field, p.size)), field);
            break;
        }
        // A failed write is remembered but neither stops the loop nor undoes earlier writes, so a
        // false result can mean a partly updated record.
        all = ax::set_setting(ctx, Key(ns, p.name).text, value, nullptr, p.logged) == AX_OK && all;
    }
    return all;
}

// Tries every parameter even after a failure, by the same left-hand order of the call.
template <std::size_t N>
bool remove_parameters(PXCTX *ctx, const Namespace &ns, const Parameter (&list)[N]) noexcept {
    bool all = true;
    for (const Parameter &p : list) all = ax::unset_setting(ctx, Key(ns, p.name).text, nullptr) == AX_OK && all;
    return all;
}

// The live part of an enabled connection; false when a read failed or the status is unknown.
bool read_live_state(PXCTX *ctx, const Namespace &ns, Connection &c) noexcept {
    char event[96];
    char status[kEventSize] = {};
    std::snprintf(event, sizeof event, "Device.XMPP.Connection.%d.Status", static_cast<int>(c.index));
    bool all = ax::get_sysevent(ctx, event, status, sizeof status) == AX_OK;
    // Forces a terminator, so the table lookup cannot run past the buffer whatever length the
    // event had.
    status[sizeof status - 1] = '\0';
    // Stays in force when the event is empty, which is not a failure, and also when its text is
    // not in the table, which is.
    c.Status = AX_XMPP_STATUS_DISABLED;
    if (status[0] != '\0') {
        const int32_t known = ax::enum_from_string(kXmppStatusTable, status);
        if (known >= 0) {
            c.Status = known;
        } else {
            ax::log(ax::Channel::access, "Ax_GetXMPPConnection: connection:%d status is not valid",
                    static_cast<int>(c.index));
            all = false;
        }
    }
    std::snprintf(event, sizeof event, "Device.XMPP.Connection.%d.LastChangeDate", static_cast<int>(c.index));
    // Reading one byte less than the array leaves its last byte at the zero it was initialised
    // with, so the text is terminated.
    all = ax::get_sysevent(ctx, event, c.LastChangeDate, sizeof c.LastChangeDate - 1) == AX_OK && all;
    if (c.LastChangeDate[0] == '\0') all = read_parameter(ctx, ns, kLastChangeDate, &c) && all;
    std::snprintf(event, sizeof event, "Device.XMPP.Connection.%d.TLSEstablished", static_cast<int>(c.index));
    all = ax::get_sysevent_int(ctx, event, &c.TLSEstablished) == AX_OK && all;
    // This event name carries no index, unlike the three above, so the same value is read for
    // whichever connection is enabled.
    if (c.Status == AX_XMPP_STATUS_ENABLED)
        all = ax::get_sysevent(ctx, "XMPP.Connection.JabberID", c.JabberID, sizeof c.JabberID - 1) == AX_OK && all;
    return all;
}

// The store as a dump, grown until it fits (at most 16 MiB).
int dump_store(PXCTX *ctx, std::vector<char> &dump) noexcept {
    // Doubles from 64 KiB up to 16 MiB, nine attempts in all. Any failure leads to the next size,
    // not only a dump that did not fit.
    for (std::size_t capacity = 64 * 1024; capacity <= 16 * 1024 * 1024; capacity *= 2)
        if (ax::dump_settings(ctx, capacity, dump) == AX_OK) return AX_OK;
    return AX_ERR_SYSTEM;
}

// Removes every parameter of every server of the connection, whatever the server's index.
bool remove_all_servers(PXCTX *ctx, int32_t connection, std::vector<char> &dump) noexcept {
    bool all = true;
    // The dump is a run of entries that each end in a zero byte. It is a snapshot, so removing
    // settings does not disturb the walk.
    for (std::size_t at = 0; at < dump.size();) {
        char *entry = dump.data() + at;
        // Bounded by the bytes left, so a last entry without a terminator ends with the buffer.
        const std::size_t length = strnlen(entry, dump.size() - at);
        // Moves on before the entry is cut at its "=" below; measuring it afterwards would land in
        // the middle of its value. An empty entry advances by one byte.
        at += length + 1;
        const std::string_view key = server_parameter_key({entry, length}, connection);
        if (key.empty()) continue;
        entry[key.size()] = '\0';  // the key ends where its "=" was
        all = ax::unset_setting(ctx, entry, nullptr) == AX_OK && all;
    }
    return all;
}

// Takes a negative count as 0, so adding gives 1, and keeps INT32_MAX instead of overflowing. With
// change -1 the count has to be positive, which Ax_DelXMPPConnection checks first.
int count_after(int32_t count, int change) noexcept {
    if (count < 0) count = 0;
    if (change > 0 && count == INT32_MAX) return count;
    return count + change;
}

}  // namespace

// Reads leading decimal digits and stops at the first other character: "12abc" gives 12, and null
// or text without digits gives 0. A minus sign wraps modulo 2^32, so "-1" gives 4294967295.
uint32_t parse_uint32(const char *text) noexcept {
    if (text == nullptr) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    uint64_t value = 0;
    bool saturated = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<uint64_t>(*text - '0');
        // Clamping at each step keeps the product within 64 bits however many digits follow. The
        // flag makes the result UINT32_MAX even with a minus sign: "-5000000000" gives 4294967295.
        if (value > UINT32_MAX) {
            saturated = true;
            value = UINT32_MAX;
        }
    }
    if (saturated) return UINT32_MAX;
    return negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(value)) : static_cast<uint32_t>(value);
}

// Returns the key part of a "key=value" entry if it belongs to a server of this connection, else
// an empty view. For connection 1, "xmpp_connection_1_server_2::Alias=x" gives
// "xmpp_connection_1_server_2::Alias". The view points into the caller's entry, which lets
// remove_all_servers terminate the key in place.
std::string_view server_parameter_key(std::string_view entry, int32_t connection) noexcept {
    const std::string_view key = entry.substr(0, entry.find('='));
    const std::size_t pair = key.find("::");
    if (pair == std::string_view::npos) return {};
    const std::string_view ns = key.substr(0, pair);
    const Namespace connection_ns = connection_namespace(connection);
    const std::string_view lead = connection_ns.text;
    // The "_server_" test right after the lead keeps connection 1 from matching connection 10,
    // whose namespace also starts with "xmpp_connection_1" but goes on with "0_server_".
    if (!ns.starts_with(lead) || !ns.substr(lead.size()).starts_with("_server_")) return {};
    // 8 is the length of "_server_".
    const std::string_view digits = ns.substr(lead.size() + 8);
    // 11 characters are enough for "-2147483648", the longest int32_t, and fit the zeroed array of
    // 12 with a terminator.
    if (digits.empty() || digits.size() > 11) return {};
    char number[12] = {};
    digits.copy(number, digits.size());
    const int32_t server = ax::to_int32(number);
    // Building the namespace again from the parsed number accepts only the spelling that
    // server_namespace writes: "_server_02" parses to 2, comes back as "_server_2" and is refused.
    return std::string_view(server_namespace(connection, server).text) == ns ? key : std::string_view{};
}

}  // namespace ax::system

using namespace ax::system;

int Ax_GetXMPPConnectionNum(PXCTX *ctx, int32_t *num) noexcept {
    if (ctx == nullptr || num == nullptr) return null_arguments(__func__);
    *num = 0;
    // Whatever status the store gave, the caller sees AX_ERR_READ.
    return ax::get_setting_int(ctx, kConnectionCount, num) == AX_OK ? AX_OK : AX_ERR_READ;
}

int Ax_GetXMPPConnection(PXCTX *ctx, int32_t index, AxXMPPConnection *connection) noexcept {
    if (ctx == nullptr || connection == nullptr) return null_arguments(__func__);
    // Set before the lookup, so a connection that is not found leaves the caller's record with its
    // index changed and nothing else.
    connection->index = index;
    const Namespace ns = connection_namespace(index);
    bool found = false;
    if (exists(ctx, ns, &found) != AX_OK || !found) {
        ax::log_text(ax::Channel::access, "Ax_GetXMPPConnection: no this connection exist");
        return AX_ERR_READ;
    }
    // Collected in a zeroed local and copied out at the end. The copy is made even when a read
    // failed, so AX_ERR_READ may come with a partly filled record.
    Connection c = {};
    c.index = index;
    bool all = read_parameter(ctx, ns, kAlias, &c) && read_parameters(ctx, ns, kConnectionIdentity, &c);
    if (c.Enable == 0)
        c.Status = AX_XMPP_STATUS_DISABLED;  // nothing live to report, and no TLS session
    else
        all = read_live_state(ctx, ns, c) && all;
    all = read_parameters(ctx, ns, kConnectionTimers, &c) && all;
    *connection = c;
    return all ? AX_OK : AX_ERR_READ;
}

int Ax_AddXMPPConnection(PXCTX *ctx, const AxXMPPConnection *connection) noexcept {
    if (ctx == nullptr || connection == nullptr) return null_arguments(__func__);
    // Indexes start at 1, and the caller chooses them; no free one is searched for.
    if (connection->index < 1) return AX_ERR_RANGE;
    const Namespace ns = connection_namespace(connection->index);
    bool found = false;
    if (exists(ctx, ns, &found) != AX_OK) return AX_ERR_SYSTEM;
    if (found) {
        ax::log_text(ax::Channel::access, "Ax_AddXMPPConnection: this connection already exist");
        return AX_ERR_SYSTEM;
    }
    int32_t count = 0;
    ax::get_setting_int(ctx, kConnectionCount, &count);
    // The count is raised before the parameters are written, and neither step is undone if the
    // other fails: AX_ERR_SYSTEM can leave the connection partly stored.
    bool all = ax::set_setting_int(ctx, kConnectionCount, count_after(count, 1), nullptr) == AX_OK;
    all = write_parameters(ctx, ns, kConnectionWrites, connection) && all;
    return all ? AX_OK : AX_ERR_SYSTEM;
}

// Replaces every parameter in kConnectionWrites, ServerNumberOfEntries included, so the record
// must be complete and not just hold the changed fields. A connection that does not exist gives
// AX_ERR_RANGE, and the connection count is left alone.
int Ax_SetXMPPConnection(PXCTX *ctx, const AxXMPPConnection *connection) noexcept {
    if (ctx == nullptr || connection == nullptr) return null_arguments(__func__);
    const Namespace ns = connection_namespace(connection->index);
    bool found = false;
    if (int status = exists(ctx, ns, &found)) return status;
    if (!found) return AX_ERR_RANGE;
    return write_parameters(ctx, ns, kConnectionWrites, connection) ? AX_OK : AX_ERR_WRITE;
}

int Ax_DelXMPPConnection(PXCTX *ctx, const int32_t *index) noexcept {
    if (ctx == nullptr || index == nullptr) return null_arguments(__func__);
    char count_text[128];
    // A count that is unreadable or not positive ends the call before anything is removed, which
    // also keeps the count from dropping below 0.
    if (ax::get_setting(ctx, kConnectionCount, count_text, sizeof count_text) != AX_OK ||
        ax::to_int32(count_text) <= 0) {
        ax::log_text(ax::Channel::access, "Ax_DelXMPPConnection: no connection exist");
        return AX_ERR_SYSTEM;
    }
    const Namespace ns = connection_namespace(*index);
    bool found = false;
    if (exists(ctx, ns, &found) != AX_OK || !found) {
        ax::log_text(ax::Channel::access, "Pardex_DelXMPPConnection: no this connection exist");
        return AX_ERR_SYSTEM;
    }
    std::vector<char> dump;
    if (dump_store(ctx, dump) != AX_OK) return AX_ERR_SYSTEM;  // its servers could not be found: keep it whole
    // From here on a failure only changes the result; the remaining steps still run.
    bool all = remove_all_servers(ctx, *index, dump);
    all = ax::set_setting_int(ctx, kConnectionCount, count_after(ax::to_int32(count_text), -1), nullptr) == AX_OK &&
          all;
    // The connection's own parameters go last. Until its "Enable" is removed here the connection
    // still exists, so a deletion interrupted while removing servers can be repeated.
    all = remove_parameters(ctx, ns, kConnectionRemovals) && all;
    return all ? AX_OK : AX_ERR_SYSTEM;
}

int Ax_GetXMPPConnectionServer(PXCTX *ctx, int32_t server, int32_t connection,
                               AxXMPPConnectionServer *record) noexcept {
    // Takes the server index before the connection index, the reverse of server_namespace, and
    // both are int32_t, so the compiler does not notice a swap.
    if (ctx == nullptr || record == nullptr) return null_arguments(__func__);
    record->server = server;
    record->connection = connection;
    const Namespace ns = server_namespace(connection, server);
    bool found = false;
    if (exists(ctx, ns, &found) != AX_OK || !found) {
        ax::log_text(ax::Channel::access, "Ax_GetXMPPConnectionServer: this connection doesnot exist");
        return AX_ERR_READ;
    }
    // As for connections, the record is copied out even when a field could not be read.
    Server s = {};
    s.server = server;
    s.connection = connection;
    const bool all = read_parameters(ctx, ns, kServerParameters, &s);
    *record = s;
    return all ? AX_OK : AX_ERR_READ;
}

int Ax_AddXMPPConnectionServer(PXCTX *ctx, const AxXMPPConnectionServer *server) noexcept {
    if (ctx == nullptr || server == nullptr) return null_arguments(__func__);
    if (server->server < 1 || server->connection < 1) return AX_ERR_RANGE;
    const Namespace owner = connection_namespace(server->connection);
    const Namespace ns = server_namespace(server->connection, server->server);
    bool connection_found = false, server_found = true;
    // The owning connection has to exist and the server must not. The checks run left to right, so
    // the server is looked up only once its connection is found.
    if (exists(ctx, owner, &connection_found) != AX_OK || !connection_found ||
        exists(ctx, ns, &server_found) != AX_OK || server_found)
        return AX_ERR_SYSTEM;
    // This is the same setting that Ax_GetXMPPConnection reports as ServerNumberOfEntries.
    const Key count_key(owner, "ServerNumberOfEntries");
    uint32_t count = 0;
    bool all = read_uint32(ctx, count_key.text, &count) == AX_OK;
    // Stops at the largest value instead of wrapping to 0.
    if (count < UINT32_MAX) ++count;
    char count_text[16];
    std::snprintf(count_text, sizeof count_text, "%lu", static_cast<unsigned long>(count));
    all = ax::set_setting(ctx, count_key.text, count_text, nullptr) == AX_OK && all;
    all = write_parameters(ctx, ns, kServerParameters, server) && all;
    return all ? AX_OK : AX_ERR_SYSTEM;
}

// Overwrites all server parameters of an existing server; the owner's server count does not
// change.
int Ax_SetXMPPConnectionServer(PXCTX *ctx, const AxXMPPConnectionServer *server) noexcept {
    if (ctx == nullptr || server == nullptr) return null_arguments(__func__);
    const Namespace ns = server_namespace(server->connection, server->server);
    bool found = false;
    if (int status = exists(ctx, ns, &found)) return status;
    if (!found) return AX_ERR_RANGE;
    return write_parameters(ctx, ns, kServerParameters, server) ? AX_OK : AX_ERR_WRITE;
}

// Only the server and connection indexes of the record are used.
int Ax_DelXMPPConnectionServer(PXCTX *ctx, const AxXMPPConnectionServer *server) noexcept {
    if (ctx == nullptr || server == nullptr) return null_arguments(__func__);
    const Key count_key(connection_namespace(server->connection), "ServerNumberOfEntries");
    uint32_t count = 0;
    // Refusing a count of 0 keeps count - 1 below from wrapping to 4294967295.
    if (read_uint32(ctx, count_key.text, &count) != AX_OK || count == 0) {
        ax::log_text(ax::Channel::access, "Ax_DelXMPPConnectionServer: no connection exist");
        return AX_ERR_SYSTEM;
    }
    const Namespace ns = server_namespace(server->connection, server->server);
    bool found = false;
    // Checked before the count is written, so deleting a server that does not exist does not lower
    // it.
    if (exists(ctx, ns, &found) != AX_OK || !found) return AX_ERR_SYSTEM;
    char count_text[16];
    std::snprintf(count_text, sizeof count_text, "%lu", static_cast<unsigned long>(count - 1));
    bool all = ax::set_setting(ctx, count_key.text, count_text, nullptr) == AX_OK;
    all = remove_parameters(ctx, ns, kServerParameters) && all;
    return all ? AX_OK : AX_ERR_SYSTEM;
}

// Returns AX_OK whenever the pointers are valid. A counter whose event cannot be read is 0, which
// the caller cannot tell from a real zero. The event names carry no connection index.
int Ax_GetXMPPConnectionStats(PXCTX *ctx, AxXMPPConnectionStats *stats) noexcept {
    if (ctx == nullptr || stats == nullptr) return null_arguments(__func__);
    const auto counter = [ctx](const char *event) noexcept {
        char text[kEventSize] = {};
        if (ax::get_sysevent(ctx, event, text, sizeof text) != AX_OK) return 0u;
        text[sizeof text - 1] = '\0';
        return parse_uint32(text);
    };
    stats->received_messages = counter("XMPP.Connection.Stats.ReceivedMessages");
    stats->transmitted_messages = counter("XMPP.Connection.Stats.TransmittedMessages");
    stats->received_error_messages = counter("XMPP.Connection.Stats.ReceivedErrorMessages");
    stats->transmitted_error_messages = counter("XMPP.Connection.Stats.TransmittedErrorMessages");
    return AX_OK;
}
