/* Mesh device database client: the node list of the mesh, read from the database server over a local socket
   (the protocol is described in PROTOCOL.md beside this header). Calls returning int give 0 for success and
   a nonzero error code otherwise; the code and a message are then kept for DevDb_GetLastError. */
#ifndef DEVICEDB_H
#define DEVICEDB_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DevDb DevDb;
typedef struct DevDbProp DevDbProp;
typedef struct DevDbPropIterator DevDbPropIterator;

/* Property types. */
enum {
    DEVDB_PROP_LIST = 0,
    DEVDB_PROP_STRING = 1,
    DEVDB_PROP_INTEGER = 2
};

/* Error codes of the client; a server's refusal carries the server's own code. */
enum {
    DEVDB_OK = 0,
    DEVDB_ERR_NO_MEMORY = 1,
    DEVDB_ERR_ARGUMENT = 2,      /* a null or unusable argument, or a property of another type */
    DEVDB_ERR_CONNECT = 3,       /* the server's socket cannot be reached */
    DEVDB_ERR_NOT_CONNECTED = 4,
    DEVDB_ERR_IO = 5,            /* the connection broke or the server did not answer in time */
    DEVDB_ERR_PROTOCOL = 6       /* the server's answer is not one of the protocol */
};

/* A handle, or NULL when no memory is left. */
DevDb *DevDb_Create(void);
/* Connects to the server listening on the local socket at path. */
int DevDb_ConnectToServer(DevDb *db, const char *path);
/* The database's shared lock, held by this handle until released (or until the handle is). */
int DevDb_ReadLock(DevDb *db);
int DevDb_ReadUnlock(DevDb *db);
/* The mesh nodes other than this one, as a list property (needs the read lock); release it with
   DevDb_PropRelease. */
int DevDb_GetSlaves(DevDb *db, DevDbProp **list);

/* An iterator over a list property (which must outlive it), or NULL for no memory or no list. */
DevDbPropIterator *DevDb_PropIteratorCreate(const DevDbProp *list);
/* Nonzero while the iterator points at an element. */
int DevDb_PropIteratorValid(const DevDbPropIterator *it);
/* A copy of the current element; release it with DevDb_PropRelease. */
int DevDb_PropIteratorGetValue(const DevDbPropIterator *it, DevDbProp **element);
int DevDb_PropIteratorNext(DevDbPropIterator *it);
int DevDb_PropGetType(const DevDbProp *prop, int *type);
/* The text of a string property, valid as long as the property. */
int DevDb_PropGetString(const DevDbProp *prop, const char **text);
int DevDb_PropGetInteger(const DevDbProp *prop, long long *value);

/* Each release takes NULL as well. */
void DevDb_PropRelease(DevDbProp *prop);
void DevDb_PropIteratorRelease(DevDbPropIterator *it);
void DevDb_Release(DevDb *db);

/* The last error of the calling thread, as errno is kept (db may be NULL, after a failed DevDb_Create): its
   code and message, the message valid until the thread's next call. A call that succeeds leaves it as it was. */
int DevDb_GetLastError(const DevDb *db, int *code, const char **message);

#ifdef __cplusplus
}
#endif

#endif
