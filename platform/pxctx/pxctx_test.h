/* Test controls of the settings store stand-in: injected failures and the event journal. */
#ifndef PXCTX_TEST_H
#define PXCTX_TEST_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum PXCTX_TestOp {
    PXCTX_OP_GET,
    PXCTX_OP_SET,
    PXCTX_OP_UNSET,
    PXCTX_OP_SET_EVENT,
    PXCTX_OP_GET_EVENT,
    PXCTX_OP_READ_LOCK,
    PXCTX_OP_WRITE_LOCK,
    PXCTX_OP_GET_ALL
} PXCTX_TestOp;

/* Makes calls of kind op fail for one key or event name (the full key, "ns::name" or name; NULL matches every
   key). count 1 fails the next matching call only, a negative count fails every one until cleared. */
void PXCTX_TestFail(PXCTX_TestOp op, const char *key, int count);
void PXCTX_TestClearFailures(void);

/* Copies the journal of the current store folder (one line per post: the name, then a tab and the value when
   the post had one) into buf, terminated; *len is the capacity in and the journal's full length out.
   Returns nonzero when it fitted. */
int PXCTX_TestReadJournal(char *buf, size_t *len);
/* Empties the journal of the current store folder. */
int PXCTX_TestClearJournal(void);

#ifdef __cplusplus
}
#endif

#endif
