/* A device database server for tests and development: serves a fixed node list on a local socket (the
   protocol of PROTOCOL.md), one connection at a time, on a thread of its own. */
#ifndef DEVICEDB_SERVER_H
#define DEVICEDB_SERVER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DevDbServer DevDbServer;

/* Listens at path (a stale socket there is replaced) and serves nodes, in order: each entry is a node
   identifier served as a text element, except that "int:<number>" is served as an integer element. The
   server accepts connections once this returns. NULL when it cannot listen there or a node cannot be served
   (a line feed in it). */
DevDbServer *DevDbServer_Start(const char *path, const char *const *nodes, size_t count);
/* From now on, refuses every request of this name ("READLOCK", "READUNLOCK", "SLAVES") with code and
   message. */
void DevDbServer_Refuse(DevDbServer *server, const char *request, int code, const char *message);
/* Connections accepted so far. */
size_t DevDbServer_Connections(const DevDbServer *server);
/* Stops serving, removes the socket and releases the server. */
void DevDbServer_Stop(DevDbServer *server);

#ifdef __cplusplus
}
#endif

#endif
