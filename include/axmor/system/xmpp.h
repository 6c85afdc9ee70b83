/* axmor: XMPP connections and their servers, stored as their TR-181 parameters. */
#ifndef AXMOR_SYSTEM_XMPP_H
#define AXMOR_SYSTEM_XMPP_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Status of a connection, as the XMPP client reports it. */
enum {
    AX_XMPP_STATUS_ENABLED = 1,                      /* "Enabled" */
    AX_XMPP_STATUS_DISABLED = 2,                     /* "Disabled" */
    AX_XMPP_STATUS_UNKNOWN = 3,                      /* "Unknown" */
    AX_XMPP_STATUS_DORMANT = 4,                      /* "Dormant" */
    AX_XMPP_STATUS_CONNECTING = 5,                   /* "Connecting" */
    AX_XMPP_STATUS_SERVER_NOT_PRESENT = 6,           /* "ServerNotPresent" */
    AX_XMPP_STATUS_ERROR_MISCONFIGURED = 7,          /* "Error_Misconfigured" */
    AX_XMPP_STATUS_ERROR_AUTHENTICATION_FAILURE = 8  /* "Error_AuthenticationFailure" */
};

/* Connection i: the parameters under "xmpp_connection_<i>::<Parameter>". */
typedef struct AxXMPPConnection {
    int32_t index;
    int32_t Enable;
    char Alias[65];
    char Username[257];
    char Password[257];
    char Domain[65];
    char Resource[65];
    char JabberID[513]; /* not stored: the client's event */
    int32_t Status;     /* AX_XMPP_STATUS_* */
    char LastChangeDate[128];
    int32_t ServerConnectAlgorithm;
    int32_t KeepAliveInterval;
    uint32_t ServerRetryMaxInterval;
    uint32_t ServerRetryInitialInterval;
    uint32_t ServerRetryIntervalMultiplier;
    int32_t ServerRetryAttempts;
    int32_t UseTLS;
    int32_t TLSEstablished;
    uint32_t ServerNumberOfEntries;
} AxXMPPConnection;

/* Server j of connection i: the parameters under "xmpp_connection_<i>_server_<j>::<Parameter>". */
typedef struct AxXMPPConnectionServer {
    int32_t server;
    int32_t connection;
    int32_t Enable;
    char Alias[65];
    int32_t Priority;
    int32_t Weight;
    char ServerAddress[257];
    uint32_t Port;
} AxXMPPConnectionServer;

typedef struct AxXMPPConnectionStats {
    uint32_t received_messages;
    uint32_t transmitted_messages;
    uint32_t received_error_messages;
    uint32_t transmitted_error_messages;
} AxXMPPConnectionStats;

/* Every function of this family returns 1 for a null argument. A connection or server exists when its
   "Enable" parameter is stored and not empty. */

/* Number of connections ("xmpp_connection_number"); 0 and status 2 when it cannot be read. */
AX_API int Ax_GetXMPPConnectionNum(PXCTX *ctx, int32_t *num) AX_NOEXCEPT;

/* Connection index ("xmpp_connection_<i>::Enable", "xmpp_connection_<i>::Alias", "xmpp_connection_<i>::Username",
   "xmpp_connection_<i>::Password", "xmpp_connection_<i>::Domain", "xmpp_connection_<i>::Resource",
   "xmpp_connection_<i>::UseTLS", "xmpp_connection_<i>::LastChangeDate",
   "xmpp_connection_<i>::ServerConnectAlgorithm", "xmpp_connection_<i>::KeepAliveInterval",
   "xmpp_connection_<i>::ServerRetryMaxInterval", "xmpp_connection_<i>::ServerRetryInitialInterval",
   "xmpp_connection_<i>::ServerRetryIntervalMultiplier", "xmpp_connection_<i>::ServerRetryAttempts",
   "xmpp_connection_<i>::ServerNumberOfEntries"); an enabled one also reports event
   "Device.XMPP.Connection.<i>.Status", event "Device.XMPP.Connection.<i>.LastChangeDate", event
   "Device.XMPP.Connection.<i>.TLSEstablished" and, when connected, event "XMPP.Connection.JabberID". 2 when it
   does not exist (only index is written), when a read fails or the status is not a known one (the record is
   still filled). */
AX_API int Ax_GetXMPPConnection(PXCTX *ctx, int32_t index, AxXMPPConnection *connection) AX_NOEXCEPT;

/* Adds connection->index: raises "xmpp_connection_number" and stores the record's parameters
   ("xmpp_connection_<i>::Enable", "xmpp_connection_<i>::UseTLS", "xmpp_connection_<i>::TLSEstablished",
   "xmpp_connection_<i>::Alias", "xmpp_connection_<i>::Username", "xmpp_connection_<i>::Password",
   "xmpp_connection_<i>::Domain", "xmpp_connection_<i>::Resource", "xmpp_connection_<i>::Status",
   "xmpp_connection_<i>::LastChangeDate", "xmpp_connection_<i>::ServerConnectAlgorithm",
   "xmpp_connection_<i>::KeepAliveInterval", "xmpp_connection_<i>::ServerRetryMaxInterval",
   "xmpp_connection_<i>::ServerRetryInitialInterval", "xmpp_connection_<i>::ServerRetryIntervalMultiplier",
   "xmpp_connection_<i>::ServerRetryAttempts", "xmpp_connection_<i>::ServerNumberOfEntries"), no event. 10 for
   an index below 1; 12 when it exists already (nothing changed) or a write fails. */
AX_API int Ax_AddXMPPConnection(PXCTX *ctx, const AxXMPPConnection *connection) AX_NOEXCEPT;

/* Stores the parameters of connection->index as Ax_AddXMPPConnection does ("xmpp_connection_<i>::Enable" ...
   "xmpp_connection_<i>::ServerNumberOfEntries"), no event. 10 when it does not exist; 3 when a write fails. */
AX_API int Ax_SetXMPPConnection(PXCTX *ctx, const AxXMPPConnection *connection) AX_NOEXCEPT;

/* Deletes connection *index with every server it has ("xmpp_connection_<i>::Enable" ...
   "xmpp_connection_<i>_server_<j>::Enable" ...) and lowers "xmpp_connection_number"; the other connections
   keep their indexes. 12 when there is no connection or no such one (nothing changed), or a write fails. */
AX_API int Ax_DelXMPPConnection(PXCTX *ctx, const int32_t *index) AX_NOEXCEPT;

/* Server of a connection ("xmpp_connection_<i>_server_<j>::Enable", "xmpp_connection_<i>_server_<j>::Alias",
   "xmpp_connection_<i>_server_<j>::Priority", "xmpp_connection_<i>_server_<j>::Weight",
   "xmpp_connection_<i>_server_<j>::ServerAddress", "xmpp_connection_<i>_server_<j>::Port"). 2 when it does
   not exist (only the indexes are written) or a read fails. */
AX_API int Ax_GetXMPPConnectionServer(PXCTX *ctx, int32_t server, int32_t connection,
                                      AxXMPPConnectionServer *record) AX_NOEXCEPT;

/* Adds server->server to connection server->connection: raises "xmpp_connection_<i>::ServerNumberOfEntries"
   and stores the server's parameters ("xmpp_connection_<i>_server_<j>::Enable" ...
   "xmpp_connection_<i>_server_<j>::Port"), no event. 10 for an index below 1; 12 when the connection does not
   exist, the server exists already (nothing changed either way) or a read or write fails. */
AX_API int Ax_AddXMPPConnectionServer(PXCTX *ctx, const AxXMPPConnectionServer *server) AX_NOEXCEPT;

/* Stores the parameters of a server ("xmpp_connection_<i>_server_<j>::Enable" ...
   "xmpp_connection_<i>_server_<j>::Port"), no event. 10 when it does not exist; 3 when a write fails. */
AX_API int Ax_SetXMPPConnectionServer(PXCTX *ctx, const AxXMPPConnectionServer *server) AX_NOEXCEPT;

/* Deletes the server server->server of connection server->connection ("xmpp_connection_<i>_server_<j>::Enable"
   ...) and lowers "xmpp_connection_<i>::ServerNumberOfEntries"; later servers keep their indexes. 12 when
   the connection has no server or not this one (nothing changed), or a read or write fails. */
AX_API int Ax_DelXMPPConnectionServer(PXCTX *ctx, const AxXMPPConnectionServer *server) AX_NOEXCEPT;

/* Message counters of event "XMPP.Connection.Stats.ReceivedMessages", event
   "XMPP.Connection.Stats.TransmittedMessages", event "XMPP.Connection.Stats.ReceivedErrorMessages" and event
   "XMPP.Connection.Stats.TransmittedErrorMessages"; a counter that cannot be read is 0. */
AX_API int Ax_GetXMPPConnectionStats(PXCTX *ctx, AxXMPPConnectionStats *stats) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
