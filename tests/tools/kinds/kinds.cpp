// Stand-ins for the functions of kinds.h: each hands back what it was given, so that a test of the front end
// built on that header sees how every shape was converted in and out.
#include "kinds.h"

#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The text is cut to size - 1 characters when the buffer is too small, and the status is AX_OK
// either way.
int put(const std::string &text, char *buf, size_t size) {
    std::snprintf(buf, size, "%s", text.c_str());
    return AX_OK;
}

}  // namespace

int Ax_KindScalarsIn(PXCTX *, int8_t a, uint16_t b, int64_t c, uint64_t d, double e, float f, bool g, long h,
                     size_t i, AxKindColor j, char *buf, size_t size) noexcept {
    char text[256];
    // %g keeps six significant digits, so 0.1234567 comes back as 0.123457. With a 64-bit long,
    // the ten values and their spaces need at most about 135 characters, which text holds.
    std::snprintf(text, sizeof text, "%d %u %" PRId64 " %" PRIu64 " %g %g %d %ld %zu %d", a, b, c, d, e,
                  static_cast<double>(f), g, h, i, static_cast<int>(j));
    return put(text, buf, size);
}

int Ax_KindScalarsOut(PXCTX *, int8_t *a, uint16_t *b, int64_t *c, uint64_t *d, double *e, float *f, bool *g,
                      long *h, AxKindColor *j) noexcept {
    *a = INT8_MIN;
    *b = UINT16_MAX;
    *c = INT64_MIN;
    *d = UINT64_MAX;
    *e = 0.1;
    *f = 1.5f;
    *g = true;
    *h = LONG_MIN;
    *j = AX_KIND_BLUE;
    return AX_OK;
}

int Ax_KindTextsIn(PXCTX *, const char *const *names, int count, char *buf, size_t size) noexcept {
    std::string text;
    for (int k = 0; k < count; ++k) text += (k ? "|" : "") + std::string(names[k]);
    return put(text, buf, size);
}

int Ax_KindFixedTextsIn(PXCTX *, const char (*list)[KIND_NAME_LEN], size_t count, char *buf, size_t size) noexcept {
    std::string text;
    // A name that fills all KIND_NAME_LEN bytes has no terminator, so strnlen sets its length:
    // "abcdefgh" is read as eight characters and no further.
    for (size_t k = 0; k < count; ++k) text += (k ? "|" : "") + std::string(list[k], strnlen(list[k], KIND_NAME_LEN));
    return put(text, buf, size);
}

int Ax_KindFixedTextsOut(PXCTX *, char (*list)[KIND_NAME_LEN], int32_t *count) noexcept {
    // Room for 5 stores three texts and hands back 3; room for 2 stores "t0" and "t1" and hands
    // back 2.
    int32_t n = *count < 3 ? *count : 3;
    for (int32_t k = 0; k < n; ++k) std::snprintf(list[k], KIND_NAME_LEN, "t%d", k);
    *count = n;
    return AX_OK;
}

int Ax_KindSumIn(PXCTX *, const int16_t *values, uint8_t count, int64_t *sum) noexcept {
    *sum = 0;
    // count is at most 255, so the 8-bit k reaches it and stops without wrapping round.
    for (uint8_t k = 0; k < count; ++k) *sum += values[k];
    return AX_OK;
}

// The weight of 1000 per character of tail keeps both parts visible in one number: ports 80 and
// 443 with the tail "ab" give 2 * 1000 + 523 = 2523.
int Ax_KindPortsAfterCount(int count, const AxKindInner *items, const char *tail, int64_t *sum) noexcept {
    *sum = static_cast<int64_t>(std::strlen(tail)) * 1000;
    for (int k = 0; k < count; ++k) *sum += items[k].port;
    return AX_OK;
}

namespace {

void bump(AxKindInner &r) {
    ++r.port;
    r.weight += 1;
    // toupper needs a value in the range of unsigned char, hence the inner cast. Zero bytes stay
    // zero, so the label keeps its terminator.
    for (char &c : r.label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

int Ax_KindNested(PXCTX *, const AxKindOuter *in, AxKindOuter *out) noexcept {
    *out = *in;
    for (int32_t &v : out->values) ++v;
    ++out->single;
    // The bytes wrap, so 255 becomes 0.
    for (uint8_t &b : out->mac) ++b;
    out->on = !in->on;
    bump(out->inner);
    for (AxKindInner &r : out->pair) bump(r);
    for (auto &name : out->names)
        for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return AX_OK;
}

int Ax_KindRecordsIn(PXCTX *, const AxKindInner *items, int32_t count, char *buf, size_t size) noexcept {
    std::string text;
    for (int32_t k = 0; k < count; ++k) {
        char one[64];
        // Unlike the fixed texts above, the label must be terminated here, as %s reads up to the
        // zero byte. Label "lan", port 80 and weight 1.5 give "lan:80:1.5".
        std::snprintf(one, sizeof one, "%s:%u:%g", items[k].label, items[k].port, items[k].weight);
        text += (k ? "|" : "") + std::string(one);
    }
    return put(text, buf, size);
}

int Ax_KindAllocated(uint32_t n, int32_t *count, AxKindInner **items) noexcept {
    *count = static_cast<int32_t>(n);
    *items = nullptr;
    if (n == 0) return AX_OK;
    *items = static_cast<AxKindInner *>(std::calloc(n, sizeof(AxKindInner)));
    if (!*items) return AX_ERR_SYSTEM;
    // calloc has left the weights at 0 and the labels empty, so only the ports are set. They keep
    // 16 bits: index 6554 gives 65540 - 65536 = 4.
    for (uint32_t k = 0; k < n; ++k) (*items)[k].port = static_cast<uint16_t>(10 * k);
    return AX_OK;
}

int Ax_KindAllocatedNumbers(uint32_t n, uint64_t **values, size_t *count) noexcept {
    *values = n ? static_cast<uint64_t *>(std::malloc(n * sizeof(uint64_t))) : nullptr;
    for (uint32_t k = 0; k < n; ++k) (*values)[k] = k;
    *count = n;
    return AX_OK;
}

// With a value given, *twice must already point to a double, which is written in place; without
// one only the pointer changes.
int Ax_KindOptional(PXCTX *, const double *value, double **twice) noexcept {
    if (!value)
        *twice = nullptr;
    else
        **twice = 2 * *value;
    return AX_OK;
}

int Ax_KindStatus(int status) noexcept { return status; }

int Ax_KindLevel(int level, int *echo) noexcept {
    *echo = level;
    return 0;
}

int Ax_KindLevels(const int *levels, int count, int *copies, int32_t *copy_count, int32_t *sum) noexcept {
    *sum = 0;
    // The sum covers all levels, even those that copies has no room for: levels 0, 1, 5 with room
    // for 2 give the sum 6 and the copies 0, 1.
    for (int i = 0; i < count; ++i) *sum += levels[i];
    *copy_count = count < *copy_count ? count : *copy_count;
    for (int32_t i = 0; i < *copy_count; ++i) copies[i] = levels[i];
    return 0;
}
