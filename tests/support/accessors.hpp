// One test body for the table-driven accessors of every family, global, per radio or per list record: each
// row names the key its value lives in and adapts the accessor so that values travel as text, whatever their
// C type.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "axmor.h"
#include "support/fixture.hpp"

namespace axtest {

using Events = std::vector<std::string>;
using Keys = std::vector<std::string>;
// The index is the radio or the record number; a global accessor ignores it.
using Writer = std::function<int(PXCTX *, uint32_t)>;               // writes the row's value
using Reader = std::function<int(PXCTX *, uint32_t, std::string &)>;  // the value read, as text
using TextGetter = std::function<int(PXCTX *, uint32_t, char *, size_t)>;

// The setting (or event) of an index: one key for a global accessor, a function for the others.
struct Key {
    std::function<std::string(uint32_t)> of;
    Key(const char *key) : of([key = std::string(key)](uint32_t) { return key; }) {}  // NOLINT: reads as a key
    Key(std::function<std::string(uint32_t)> keys) : of(std::move(keys)) {}          // NOLINT
    std::string operator()(uint32_t index) const { return of(index); }
};

// Every radio index of the interface, and indices outside it.
inline const std::vector<uint32_t> kRadios = {0, 1, 2, 3, 4, 5, 6};
inline const std::vector<uint32_t> kOutsideRadios = {7, UINT32_MAX};

inline std::string prefix_of(uint32_t radio) {
    static const char *const prefixes[] = {"wl0", "wl1", "wl2", "wl3", "wl0_guest", "wl1_guest", "wl3_guest"};
    return prefixes[radio];
}

// "<prefix>_<name>", except where a radio keeps the setting under a key of its own.
inline Key keyed(std::string name, std::map<uint32_t, std::string> own = {}) {
    return Key([name, own](uint32_t radio) {
        auto special = own.find(radio);
        return special != own.end() ? special->second : prefix_of(radio) + "_" + name;
    });
}

// A key of record n: every "%" of pattern is the record number ("spf_%::name").
inline std::string record_key(std::string pattern, uint32_t n) {
    const std::string index = std::to_string(n);
    for (std::size_t p = pattern.find('%'); p != std::string::npos; p = pattern.find('%', p + index.size()))
        pattern.replace(p, 1, index);
    return pattern;
}
inline Key per_record(std::string pattern) {
    return Key([pattern](uint32_t n) { return record_key(pattern, n); });
}

enum class Source { setting, event };

struct Sample {
    std::string value;   // the client's value, as text
    std::string stored;  // the setting's text for it
};

struct Accessor {
    std::string function;
    Key key;
    Writer write;           // empty: read only
    std::string stored;     // what write stores; of a read-only accessor, what is put there
    Events posted;          // what write posts when it changes the store (an event's writer: every time)
    Reader read;            // empty: write only
    std::string read_back;  // what read gives for `stored`
    std::optional<Sample> other = {};  // a second stored text and what read gives for it
    std::string untouched = {};        // what read leaves where it must not write its out value
    std::set<uint32_t> live = {};      // indexes whose getter reads live state instead (tested on their own)
    Source source = Source::setting;  // event: the value is an event's, which write posts
    TextGetter text = {};  // a text getter: also cut to its buffer and refusing a null one
    int read_failure = 0;  // what a failing store read gives when it is not the source's usual 2 or 8
};

// Global accessors.
template <typename T>
Writer writes(int (*set)(PXCTX *, T), std::type_identity_t<T> value) {
    return [set, value](PXCTX *ctx, uint32_t) { return set(ctx, value); };
}

template <typename T>
Reader reads(int (*get)(PXCTX *, T *)) {
    return [get](PXCTX *ctx, uint32_t, std::string &text) {
        T value{};
        const int status = get(ctx, &value);
        text = std::to_string(value);
        return status;
    };
}

inline TextGetter text_getter(int (*get)(PXCTX *, char *, size_t)) {
    return [get](PXCTX *ctx, uint32_t, char *buf, size_t size) { return get(ctx, buf, size); };
}

inline Reader reads_text(TextGetter get, const char *untouched = "") {
    return [get, untouched = std::string(untouched)](PXCTX *ctx, uint32_t index, std::string &text) {
        char buf[128];  // a failed read may leave it as it was
        std::snprintf(buf, sizeof buf, "%s", untouched.c_str());
        const int status = get(ctx, index, buf, sizeof buf);
        text.assign(buf, strnlen(buf, sizeof buf));
        return status;
    };
}

inline Reader reads(int (*get)(PXCTX *, char *, size_t)) { return reads_text(text_getter(get)); }

// Accessors of an index (a radio or a record).
using TextSet = int (*)(PXCTX *, uint32_t, const char *);
using TextGet = int (*)(PXCTX *, uint32_t, char *, size_t);
using IntSet = int (*)(PXCTX *, uint32_t, int);
template <typename Out>
using NumberGet = int (*)(PXCTX *, uint32_t, Out *);  // any number: int32_t, uint32_t, bool ...
using IntGet = NumberGet<int32_t>;
using FlagGet = int (*)(PXCTX *, uint32_t, bool *);

// Index is the accessor's own index type (a signed record index, for example).
template <typename Index>
Accessor text(std::string function, Key key, std::type_identity_t<int (*)(PXCTX *, Index, const char *)> set,
              int (*get)(PXCTX *, Index, char *, size_t), Events posted) {
    Accessor a{function, key, nullptr, "Home 5G", posted, nullptr, "Home 5G", Sample{"Attic (2)", "Attic (2)"},
               "untouched"};
    if (set) a.write = [set](PXCTX *ctx, uint32_t index) { return set(ctx, static_cast<Index>(index), "Home 5G"); };
    if (!set) a.stored = a.read_back = "Attic (2)";
    a.text = [get](PXCTX *ctx, uint32_t index, char *buf, size_t size) {
        return get(ctx, static_cast<Index>(index), buf, size);
    };
    a.read = reads_text(a.text, "untouched");
    return a;
}

// A global text accessor (set null for a read-only one), in the form text() gives one of an index.
inline Accessor global_text(std::string function, Key key, int (*set)(PXCTX *, const char *),
                            int (*get)(PXCTX *, char *, size_t), Events posted) {
    const char *value = set ? "Home 5G" : "Attic (2)";
    Accessor a{function, key, nullptr, value, posted, nullptr, value, Sample{"Attic (2)", "Attic (2)"}, "untouched"};
    if (set) a.write = writes(set, "Home 5G");
    a.text = text_getter(get);
    a.read = reads_text(a.text, "untouched");
    return a;
}

inline Accessor text(std::string function, Key key, TextSet set, TextGet get, Events posted) {
    return text<uint32_t>(std::move(function), std::move(key), set, get, std::move(posted));
}

using PairSet = int (*)(PXCTX *, uint32_t, int32_t, int32_t);
using PairGet = int (*)(PXCTX *, uint32_t, int32_t *, int32_t *);

template <typename In, typename Out>
Accessor number_of(std::string function, Key key, int (*set)(PXCTX *, uint32_t, In),
                   int (*get)(PXCTX *, uint32_t, Out *), Sample written, Sample read, Events posted) {
    const Out preset = static_cast<Out>(777);  // what the getter finds in its out value
    Accessor a{function, key, nullptr, written.stored, posted, nullptr, written.value, read, std::to_string(preset)};
    if (set) {
        const auto value = static_cast<In>(std::stoll(written.value));
        a.write = [set, value](PXCTX *ctx, uint32_t index) { return set(ctx, index, value); };
    } else {
        a.stored = read.stored;
        a.read_back = read.value;
        a.other.reset();
    }
    a.read = [get, preset](PXCTX *ctx, uint32_t index, std::string &out) {
        Out value = preset;
        int rc = get(ctx, index, &value);
        out = std::to_string(value);
        return rc;
    };
    return a;
}

// written: what the setter is given and stores (empty for a read-only accessor); read: what the getter
// finds stored and gives. Any number types (int32_t, uint32_t, bool ...); the plain form also takes lambdas.
template <typename In, typename Out>
Accessor number(std::string function, Key key, int (*set)(PXCTX *, uint32_t, In), int (*get)(PXCTX *, uint32_t, Out *),
                Sample written, Sample read, Events posted) {
    return number_of<In, Out>(function, key, set, get, written, read, posted);
}
inline Accessor number(std::string function, Key key, IntSet set, IntGet get, Sample written, Sample read,
                       Events posted) {
    return number_of<int, int32_t>(function, key, set, get, written, read, posted);
}

// A boolean stored as the number the setter is given (0 or 1 in written, so that it reads back as given).
// The getter runs with its flag set and with it cleared: one that leaves it gives "untouched".
inline Accessor flag(std::string function, Key key, IntSet set, FlagGet get, Sample written, Sample read,
                     Events posted) {
    Accessor a{function, key, nullptr, written.stored, posted, nullptr, written.value, read, "untouched"};
    const int value = std::stoi(written.value);
    a.write = [set, value](PXCTX *ctx, uint32_t index) { return set(ctx, index, value); };
    a.read = [get](PXCTX *ctx, uint32_t index, std::string &out) {
        bool set_before = true, cleared_before = false;
        const int rc = get(ctx, index, &set_before);
        EXPECT_EQ(get(ctx, index, &cleared_before), rc);
        out = set_before && !cleared_before ? "untouched" : set_before ? "1" : "0";
        return rc;
    };
    return a;
}

// Two numbers in one setting ("6000 6010"), given and read as "<first> <last>".
inline Accessor two_numbers(std::string function, Key key, PairSet set, PairGet get, Sample written, Sample read,
                            Events posted) {
    Accessor a{function, key, nullptr, written.stored, posted, nullptr, written.value, read, "777 777"};
    int first = 0, last = 0;
    EXPECT_EQ(std::sscanf(written.value.c_str(), "%d %d", &first, &last), 2) << function;
    a.write = [set, first, last](PXCTX *ctx, uint32_t index) { return set(ctx, index, first, last); };
    a.read = [get](PXCTX *ctx, uint32_t index, std::string &out) {
        int32_t low = 777, high = 777;
        const int rc = get(ctx, index, &low, &high);
        out = std::to_string(low) + " " + std::to_string(high);
        return rc;
    };
    return a;
}

// A two-state text: 1 stores "enabled", anything else "disabled"; "enabled" reads as 1 in any case, and the
// getter clears its flag before reading.
inline Accessor two_state(std::string function, Key key, IntSet set, FlagGet get, Events posted) {
    Accessor a{function, key, nullptr, "disabled", posted, nullptr, "0", Sample{"1", "Enabled"}, "0"};
    a.write = [set](PXCTX *ctx, uint32_t index) { return set(ctx, index, 0); };
    a.read = [get](PXCTX *ctx, uint32_t index, std::string &out) {
        bool flag = true;
        int rc = get(ctx, index, &flag);
        out = flag ? "1" : "0";
        return rc;
    };
    return a;
}

// An integer flag of an index: the setter is given 0 and stores "0"; a stored "7" reads as true, and the
// getter leaves its flag set where it must not write.
template <typename Index>
Accessor flag(std::string function, Key key, std::type_identity_t<int (*)(PXCTX *, Index, int32_t)> set,
              int (*get)(PXCTX *, Index, bool *), Events posted) {
    Accessor a{function, key, nullptr, "0", posted, nullptr, "0", Sample{"1", "7"}, "1"};
    a.write = [set](PXCTX *ctx, uint32_t index) { return set(ctx, static_cast<Index>(index), 0); };
    a.read = [get](PXCTX *ctx, uint32_t index, std::string &out) {
        bool on = true;
        const int rc = get(ctx, static_cast<Index>(index), &on);
        out = on ? "1" : "0";
        return rc;
    };
    return a;
}

// The list that per-record accessors work on.
struct RecordScope {
    std::string count_key;
    std::string list_key;  // of record %
    std::string ns;        // created for record %
    std::function<int(PXCTX *, int64_t)> set_count;
    Keys removal;   // of record %, in order; "-" marks a removal that posts nothing
    Events posted;  // what each removal that changes the store posts
    bool setters_check_count = false;     // a setter above the count refuses with 10, as a getter does
    bool lowering_keeps_records = false;  // lowering the count writes only the count
    bool reads_any_index = false;         // getters read records above the count too
};

class AccessorEnv : public Env {
protected:
    std::vector<std::string> all_settings() {
        size_t len = 1 << 20;
        std::vector<char> all(len);
        EXPECT_NE(PXCTX_GetAll(ctx, all.data(), &len), 0);
        std::vector<std::string> entries;
        for (size_t at = 0; at < len; at += std::strlen(all.data() + at) + 1) entries.emplace_back(all.data() + at);
        return entries;
    }

    // The keys removed since the last clear_logs, in order.
    Keys removed() {
        Keys keys;
        const std::string op = "unset_setting: ";
        for (const LogLine &line : logs())
            if (line.text.starts_with(op) && line.text.find(" value changed") == std::string::npos)
                keys.push_back(line.text.substr(op.size()));
        return keys;
    }

    // Global accessors, in order (rows on one key build on the row before). With `replaced`, that value is
    // stored under a writer's key first, so that every write changes it.
    void check_global(const std::vector<Accessor> &rows, const char *replaced = nullptr) {
        for (const Accessor &a : rows) check_at(a, 0, replaced);
    }

    // Numbered slots of a fixed range (name server 1 to 3): every index reads and writes its own key.
    void check_at_indexes(const Accessor &a, const std::vector<uint32_t> &indexes) {
        for (uint32_t index : indexes) check_at(a, index);
    }

    // Every radio reads and writes its own key; outside the radio table both refuse with 6, touching nothing.
    void check_per_radio(const Accessor &a) { check_per_index(a, kRadios, kOutsideRadios, AX_ERR_NULL_ARG); }

    // The same for any index that picks a key (a family's own radios, a day): each of `indices` reads and
    // writes its own key; each of `outside` is refused by both with `refusal`, touching nothing.
    void check_per_index(const Accessor &a, const std::vector<uint32_t> &indices, const std::vector<uint32_t> &outside,
                         int refusal) {
        for (uint32_t index : indices) check_at(a, index);
        for (uint32_t index : outside) {
            SCOPED_TRACE(a.function + ", index " + std::to_string(index));
            const std::vector<std::string> before = all_settings();
            clear_events();
            if (a.write) {
                EXPECT_EQ(a.write(ctx, index), refusal);
            }
            std::string value;
            EXPECT_EQ(a.read(ctx, index, value), refusal);
            EXPECT_EQ(value, a.untouched);
            EXPECT_EQ(all_settings(), before);
            EXPECT_EQ(events(), Events{});
        }
    }

    // Records 1 and 2 of a list of two: every row reads and writes its field. Record 0 is refused with 10
    // and nothing is written. Above the count a getter gives 10 and leaves its out value (on a list that
    // reads any index: 2 until the record has a namespace, then the value); a setter there creates the
    // record's namespace (or refuses as the getter does); lowering the count to 1 removes record 2's fields
    // in the list's order, each removal that changed the store posting its event (or writes only the count).
    void check_per_record(const std::vector<Accessor> &rows, const RecordScope &list) {
        put(list.count_key, "2");
        for (uint32_t n : {1u, 2u}) {
            put(record_key(list.list_key, n), record_key(list.ns, n));
            for (const Accessor &a : rows) check_at(a, n);
        }
        for (const Accessor &a : rows) {
            SCOPED_TRACE(a.function + ", record 0");
            const std::vector<std::string> before = all_settings();
            clear_events();
            std::string value;
            EXPECT_EQ(a.read(ctx, 0, value), AX_ERR_RANGE);
            EXPECT_EQ(value, a.untouched);
            if (a.write) {
                EXPECT_EQ(a.write(ctx, 0), AX_ERR_RANGE);
            }
            EXPECT_EQ(all_settings(), before);
            EXPECT_EQ(events(), Events{});
        }
        for (const Accessor &a : rows) {
            SCOPED_TRACE(a.function + ", record 3 of 2, before any write");
            std::string value;
            EXPECT_EQ(a.read(ctx, 3, value), list.reads_any_index ? AX_ERR_READ : AX_ERR_RANGE);
            EXPECT_EQ(value, a.untouched);
        }
        for (const Accessor &a : rows) {
            SCOPED_TRACE(a.function + ", record 3 of 2");
            if (!a.write) continue;
            if (list.setters_check_count) {
                clear_events();
                EXPECT_EQ(a.write(ctx, 3), AX_ERR_RANGE);
                EXPECT_FALSE(has(record_key(list.list_key, 3)));
                EXPECT_FALSE(has(a.key(3)));
                EXPECT_EQ(events(), Events{});
                continue;
            }
            EXPECT_EQ(a.write(ctx, 3), AX_OK);
            EXPECT_EQ(get(record_key(list.list_key, 3)), record_key(list.ns, 3));
            EXPECT_EQ(get(a.key(3)), a.stored);
            std::string value;
            EXPECT_EQ(a.read(ctx, 3, value), list.reads_any_index ? AX_OK : AX_ERR_RANGE);
            EXPECT_EQ(value, list.reads_any_index ? a.read_back : a.untouched);
        }
        if (list.lowering_keeps_records) {
            clear_events();
            clear_logs();
            ASSERT_EQ(list.set_count(ctx, 1), AX_OK);
            EXPECT_EQ(removed(), Keys{});
            EXPECT_EQ(events(), list.posted);
            EXPECT_EQ(get(list.count_key), "1");
            for (const Accessor &a : rows) EXPECT_TRUE(has(a.key(2))) << a.function;
            return;
        }
        Events posted;
        Keys removal;
        for (const std::string &entry : list.removal) {
            const bool quiet = entry.starts_with('-');
            removal.push_back(record_key(quiet ? entry.substr(1) : entry, 2));
            if (!quiet && has(removal.back())) posted.insert(posted.end(), list.posted.begin(), list.posted.end());
        }
        posted.insert(posted.end(), list.posted.begin(), list.posted.end());  // the count
        clear_events();
        clear_logs();
        ASSERT_EQ(list.set_count(ctx, 1), AX_OK);
        EXPECT_EQ(removed(), removal);
        EXPECT_EQ(events(), posted);
        for (const Accessor &a : rows) {
            EXPECT_FALSE(has(a.key(2))) << a.function;
            EXPECT_TRUE(has(a.key(1))) << a.function;
        }
    }

private:
    void store(const Accessor &a, const std::string &key, const std::string &value) {
        if (a.source == Source::event)
            put_event(key, value);
        else
            put(key, value);
    }

    // The reader gives the stored value back, cut to a short buffer, and reports a failing store read.
    void check_read(const Accessor &a, uint32_t index, const std::string &key) {
        std::string value;
        EXPECT_EQ(a.read(ctx, index, value), AX_OK);
        EXPECT_EQ(value, a.read_back);
        if (a.text && a.read_back.size() > 1) {
            std::string cut(a.read_back.size(), '#');
            EXPECT_EQ(a.text(ctx, index, cut.data(), cut.size()), AX_OK);
            EXPECT_STREQ(cut.c_str(), a.read_back.substr(0, a.read_back.size() - 1).c_str());
            EXPECT_EQ(a.text(ctx, index, nullptr, 16), AX_ERR_NULL_ARG);
        }

        const bool from_event = a.source == Source::event;
        fail(from_event ? PXCTX_OP_GET_EVENT : PXCTX_OP_GET, key.c_str());
        const int read_failure = a.read_failure != 0 ? a.read_failure : from_event ? AX_ERR_EVENT_READ : AX_ERR_READ;
        EXPECT_EQ(a.read(ctx, index, value), read_failure);
        PXCTX_TestClearFailures();
    }

    // A writer stores its key and posts only on change, a read-only row finds its value stored; the reader
    // gives the value back; a failing store read or write is reported and posts nothing. A writer of an event
    // posts it, with its value, on every write: its watcher sees each one, changed or not.
    void check_at(const Accessor &a, uint32_t index, const char *replaced = nullptr) {
        const std::string key = a.key(index);
        SCOPED_TRACE(a.function + ", index " + std::to_string(index) + ", key " + key);
        const bool live = a.live.count(index) != 0;
        const bool from_event = a.source == Source::event;
        std::string value;
        if (a.other && a.read && !live) {
            store(a, key, a.other->stored);
            EXPECT_EQ(a.read(ctx, index, value), AX_OK);
            EXPECT_EQ(value, a.other->value);
        }
        if (a.write) {
            if (replaced != nullptr) put(key, replaced);
            clear_events();
            ASSERT_EQ(a.write(ctx, index), AX_OK);
            EXPECT_EQ(from_event ? event(key) : get(key), a.stored);
            EXPECT_EQ(events(), a.posted);
            clear_events();
            ASSERT_EQ(a.write(ctx, index), AX_OK);
            EXPECT_EQ(events(), from_event ? a.posted : Events{});
        } else {
            store(a, key, a.stored);
        }
        if (live) return;
        if (a.read) check_read(a, index, key);
        if (a.write) {
            fail(from_event ? PXCTX_OP_SET_EVENT : PXCTX_OP_SET, key.c_str());
            clear_events();
            EXPECT_EQ(a.write(ctx, index), from_event ? AX_ERR_EVENT : AX_ERR_WRITE);
            EXPECT_EQ(events(), Events{});
            PXCTX_TestClearFailures();
        }
    }
};

}  // namespace axtest
