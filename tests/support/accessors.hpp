// One test body for the table-driven setting accessors of the system families: each row names the key its
// value lives in and adapts the accessor so that values travel as text, whatever their C type.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/fixture.hpp"

namespace axtest {

using Events = std::vector<std::string>;
using Writer = std::function<int(PXCTX *)>;
using Reader = std::function<int(PXCTX *, std::string &)>;  // the value read, as text

inline Writer writes(int (*set)(PXCTX *, int), int value) {
    return [set, value](PXCTX *ctx) { return set(ctx, value); };
}

inline Writer writes(int (*set)(PXCTX *, const char *), const char *value) {
    return [set, value](PXCTX *ctx) { return set(ctx, value); };
}

template <typename T>
Reader reads(int (*get)(PXCTX *, T *)) {
    return [get](PXCTX *ctx, std::string &text) {
        T value{};
        const int status = get(ctx, &value);
        text = std::to_string(value);
        return status;
    };
}

inline Reader reads(int (*get)(PXCTX *, char *, size_t)) {
    return [get](PXCTX *ctx, std::string &text) {
        char buf[128] = "";  // a failed read may leave it as it was
        const int status = get(ctx, buf, sizeof buf);
        text.assign(buf, strnlen(buf, sizeof buf));
        return status;
    };
}

struct AccessorRow {
    const char *name;
    const char *key;
    Writer write;  // empty: read only
    const char *stored;
    Events events_on_change;
    Reader read;
    const char *read_back;
};

class AccessorEnv : public Env {
protected:
    // The first write stores `stored` under key and posts events_on_change; writing the same again posts
    // nothing.
    void check_write(const Writer &write, const char *key, const std::string &stored, const Events &events_on_change) {
        clear_events();
        ASSERT_EQ(write(ctx), AX_OK);
        EXPECT_EQ(get(key), stored);
        EXPECT_EQ(events(), events_on_change);
        clear_events();
        ASSERT_EQ(write(ctx), AX_OK);
        EXPECT_EQ(events(), Events{});
    }

    // Every row in order: a writer stores its key and posts only on change, a read-only row finds its value
    // stored; the reader gives the value back; a failing store read or write is reported and posts nothing.
    // With `replaced`, that value is stored under a writer's key first, so that every write changes it;
    // without it, a write changes what the rows before left (or an absent key).
    void check_accessor_rows(const std::vector<AccessorRow> &rows, const char *replaced = nullptr) {
        for (const AccessorRow &row : rows) {
            SCOPED_TRACE(row.name);
            if (row.write) {
                if (replaced != nullptr) put(row.key, replaced);
                ASSERT_NO_FATAL_FAILURE(check_write(row.write, row.key, row.stored, row.events_on_change));
            } else {
                put(row.key, row.stored);
            }
            std::string text;
            EXPECT_EQ(row.read(ctx, text), AX_OK);
            EXPECT_EQ(text, row.read_back);

            fail(PXCTX_OP_GET, row.key);
            EXPECT_EQ(row.read(ctx, text), AX_ERR_READ);
            PXCTX_TestClearFailures();
            if (row.write) {
                fail(PXCTX_OP_SET, row.key);
                clear_events();
                EXPECT_EQ(row.write(ctx), AX_ERR_WRITE);
                EXPECT_EQ(events(), Events{});
                PXCTX_TestClearFailures();
            }
        }
    }
};

}  // namespace axtest
