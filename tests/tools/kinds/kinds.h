/* Functions of every parameter shape that axctl converts, for a front end built on this header alone: the
   families may not use a shape yet, and axctl must already handle it when one does. */
#ifndef AXCTL_KINDS_H
#define AXCTL_KINDS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KIND_NAME_LEN 8

typedef enum AxKindColor { AX_KIND_RED = 0, AX_KIND_GREEN = 1, AX_KIND_BLUE = 2 } AxKindColor;

typedef struct AxKindInner {
    uint16_t port;
    double weight;
    char label[KIND_NAME_LEN];
} AxKindInner;

typedef struct AxKindOuter {
    char names[3][KIND_NAME_LEN];
    int32_t values[2], single;
    uint8_t mac[6];
    bool on;
    AxKindInner inner;
    AxKindInner pair[2];
} AxKindOuter;

/* Every scalar width in, written back as text. */
AX_API int Ax_KindScalarsIn(PXCTX *ctx, int8_t a, uint16_t b, int64_t c, uint64_t d, double e, float f, bool g,
                            long h, size_t i, AxKindColor j, char *buf, size_t size) AX_NOEXCEPT;

/* Every scalar width out, at its extremes. */
AX_API int Ax_KindScalarsOut(PXCTX *ctx, int8_t *a, uint16_t *b, int64_t *c, uint64_t *d, double *e, float *f,
                             bool *g, long *h, AxKindColor *j) AX_NOEXCEPT;

/* The texts joined by "|". */
AX_API int Ax_KindTextsIn(PXCTX *ctx, const char *const *names, int count, char *buf, size_t size) AX_NOEXCEPT;

/* The fixed texts joined by "|". */
AX_API int Ax_KindFixedTextsIn(PXCTX *ctx, const char (*list)[KIND_NAME_LEN], size_t count, char *buf,
                               size_t size) AX_NOEXCEPT;

/* Up to three fixed texts "t0", "t1", "t2"; *count: room in, number stored out. */
AX_API int Ax_KindFixedTextsOut(PXCTX *ctx, char (*list)[KIND_NAME_LEN], int32_t *count) AX_NOEXCEPT;

/* The sum of the values. */
AX_API int Ax_KindSumIn(PXCTX *ctx, const int16_t *values, uint8_t count, int64_t *sum) AX_NOEXCEPT;

/* The records' ports added up, their count given before them, then a text that follows the array. */
AX_API int Ax_KindPortsAfterCount(int count, const AxKindInner *items, const char *tail, int64_t *sum) AX_NOEXCEPT;

/* A copy of the record with every number one larger and the labels upper-cased. */
AX_API int Ax_KindNested(PXCTX *ctx, const AxKindOuter *in, AxKindOuter *out) AX_NOEXCEPT;

/* The records, one text per record: "label:port:weight" joined by "|". */
AX_API int Ax_KindRecordsIn(PXCTX *ctx, const AxKindInner *items, int32_t count, char *buf, size_t size) AX_NOEXCEPT;

/* n allocated records (none: a null array) with port 10 * index, counted before the array. */
AX_API int Ax_KindAllocated(uint32_t n, int32_t *count, AxKindInner **items) AX_NOEXCEPT;

/* n allocated numbers 0 ... n-1, the count after the array. */
AX_API int Ax_KindAllocatedNumbers(uint32_t n, uint64_t **values, size_t *count) AX_NOEXCEPT;

/* Twice the value through the caller's pointer, or the pointer set to null for no value. */
AX_API int Ax_KindOptional(PXCTX *ctx, const double *value, double **twice) AX_NOEXCEPT;

/* Returns the status it is given. */
AX_API int Ax_KindStatus(int status) AX_NOEXCEPT;

/* Levels, named values of a number. */
enum { AX_KIND_LEVEL_LOW = 0, AX_KIND_LEVEL_HIGH = 1, AX_KIND_LEVEL_TOP_MOST = 5 };

/* The level back, level: AX_KIND_LEVEL_*, echo: AX_KIND_LEVEL_*. */
AX_API int Ax_KindLevel(int level, int *echo) AX_NOEXCEPT;

/* The sum of the levels, levels: AX_KIND_LEVEL_*; each level again in the list out, copies: AX_KIND_LEVEL_*.
   *copy_count: room in, number stored out. */
AX_API int Ax_KindLevels(const int *levels, int count, int *copies, int32_t *copy_count, int32_t *sum) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
