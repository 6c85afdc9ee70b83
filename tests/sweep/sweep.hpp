// The sweep calls every exported function with arguments chosen per parameter kind: the generated table
// (gen_sweep.py) names each parameter's kind and calls the function through a Call, which hands out the
// argument of the current plan and checks what the function left in its out arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "pxctx.h"

namespace axsweep {

enum class Kind {
    Ctx,          // the test's context
    OwnCtx,       // a context the function releases: one of its own per call
    CtxOut,       // PXCTX **: a context opened by the function
    Int, UInt, Bool, Double,
    TextIn,       // const char *
    TextOut,      // char *buf, followed by its Size
    Size,
    ScalarOut,    // T *
    ScalarInPtr,  // const T *
    IndirectOut,  // T **: the function stores through the pointer it is given, or nulls it
    RecordIn, RecordOut,
    RecordsIn, RecordsOut, ScalarsIn, ScalarsOut, TextArray,  // caller arrays, with a Count or CountOut beside them
    ArrayOut,     // T **: a library-allocated array, released with free
    Count,        // the element count of a caller array
    CountOut,     // pointer to the count: the room in (caller arrays) or the number out
};

struct Param {
    Kind kind;
    const char *name;
};

struct TextField {
    std::size_t offset;
    std::size_t size;
};
// The character fields of a record, for hostile texts in and termination checks out (generated).
template <class Record>
const std::vector<TextField> &text_fields();

class Call;
struct Function {
    const char *name;
    const char *where;
    bool no_context;  // its comment says the context is not used
    std::vector<Param> params;
    int (*call)(Call &);
};
const std::vector<Function> &functions();
const std::vector<std::string> &tools();  // every tool the library runs, bare names and router paths

bool is_pointer(Kind kind);

// Room of every caller array, in elements.
constexpr int kRoom = 2;
// What out arguments hold before the call: a value the function must overwrite to report one.
constexpr unsigned char kSentinel = 0xA5;
constexpr std::size_t kTextOutSize = 4096;

// The arguments of one call.
struct Plan {
    int null_param = -1;       // this pointer is null
    bool all_null = false;     // every pointer is null
    static constexpr int kEveryText = -2;
    int text_param = -1;       // this text (or the texts of this record or array) is the hostile one; or all
    std::string text;
    int int_param = -1;        // this integer, count or size takes int_value
    long long int_value = 0;
    double double_value = 1.0;
};

class Call {
public:
    Call(const Function &function, const Plan &plan, PXCTX *ctx) : f(function), plan(plan), test_ctx(ctx) {}
    ~Call() {
        for (auto &release : releases) release();
    }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    // What the out arguments show after the call returned status: findings, by name.
    void check(int status, std::set<std::string> &findings) {
        for (auto &checker : checks) checker(status, findings);
    }

    PXCTX *ctx(int i) {
        if (nulled(i)) return nullptr;
        if (f.params[i].kind == Kind::Ctx) return test_ctx;
        PXCTX *own = nullptr;
        PXCTX_InitStrict(&own);
        return own;  // released by the function
    }
    PXCTX **ctx_out(int i) {
        if (nulled(i)) return nullptr;
        auto *slot = keep<PXCTX *>(nullptr);
        releases.push_back([slot] {
            if (*slot) PXCTX_Free(*slot);
        });
        return slot;
    }

    template <class T> T int_in(int i) { return plan.int_param == i ? static_cast<T>(plan.int_value) : T(1); }
    template <class T> T uint_in(int i) { return int_in<T>(i); }
    template <class T> T bool_in(int) { return true; }
    template <class T> T double_in(int i) { return plan.int_param == i ? plan.double_value : 1.0; }

    const char *text_in(int i) {
        if (nulled(i)) return nullptr;
        return keep<std::string>(hostile(i) ? plan.text : "sweep")->c_str();
    }
    const char *const *text_array(int i) {
        if (nulled(i)) return nullptr;
        auto *texts = keep<std::vector<std::string>>();
        auto *pointers = keep<std::vector<const char *>>();
        for (int n = 0; n < kRoom; ++n)
            texts->push_back(hostile(i) ? plan.text : "sweep" + std::to_string(n));
        for (const std::string &text : *texts) pointers->push_back(text.c_str());
        return pointers->data();
    }

    char *text_out(int i) {
        return fixed_text_out(i, plan.int_param == i + 1 ? static_cast<std::size_t>(plan.int_value) : kTextOutSize);
    }
    // A text out of exactly size bytes (char name[N] has no size parameter).
    char *fixed_text_out(int i, std::size_t size) {
        if (nulled(i)) return nullptr;
        unsigned char *buf = bytes(size, kSentinel);
        checks.push_back([this, i, buf, size](int status, std::set<std::string> &findings) {
            if (status == 0 && size > 0 && !std::memchr(buf, 0, size))
                findings.insert(finding("unterminated", i));
        });
        return reinterpret_cast<char *>(buf);
    }
    std::size_t size(int i) {
        return plan.int_param == i ? static_cast<std::size_t>(plan.int_value) : kTextOutSize;
    }

    template <class T> T *scalar_out(int i) {
        if (nulled(i)) return nullptr;
        T *out = reinterpret_cast<T *>(bytes(sizeof(T), kSentinel));
        checks.push_back([this, i, out](int status, std::set<std::string> &findings) {
            if (status != 0) return;
            if (untouched(out, sizeof(T))) findings.insert(finding("no-value", i));
            if constexpr (std::is_same_v<T, bool>) {
                unsigned char byte;
                std::memcpy(&byte, out, 1);
                if (byte > 1) findings.insert(finding("bad-bool", i));
            }
        });
        return out;
    }
    template <class T> const T *scalar_in_ptr(int i) {
        if (nulled(i)) return nullptr;
        return keep<T>(plan.int_param == i ? static_cast<T>(plan.int_value) : T(1));
    }
    template <class T> T **indirect_out(int i) {
        if (nulled(i)) return nullptr;
        T *storage = reinterpret_cast<T *>(bytes(sizeof(T), kSentinel));
        T **slot = keep<T *>(storage);
        checks.push_back([this, i, slot, storage](int status, std::set<std::string> &findings) {
            if (status == 0 && *slot == storage && untouched(storage, sizeof(T)))
                findings.insert(finding("no-value", i));
        });
        return slot;
    }

    template <class T> T *record(int i) {
        using R = std::remove_const_t<T>;
        if (nulled(i)) return nullptr;
        if constexpr (std::is_const_v<T>) {
            return filled_records<R>(i, 1);
        } else {
            R *out = reinterpret_cast<R *>(bytes(sizeof(R), kSentinel));
            checks.push_back([this, i, out](int status, std::set<std::string> &findings) {
                if (status != 0) return;
                if (untouched(out, sizeof(R))) findings.insert(finding("no-value", i));
                check_fields<R>(out, 1, i, findings, true);
            });
            return out;
        }
    }
    template <class T> T *records(int i) {
        using R = std::remove_const_t<T>;
        if (nulled(i)) return nullptr;
        if constexpr (std::is_const_v<T>) {
            return filled_records<R>(i, kRoom);
        } else {
            R *out = reinterpret_cast<R *>(bytes(sizeof(R) * kRoom, kSentinel));
            checks.push_back([this, i, out](int status, std::set<std::string> &findings) {
                if (status != 0 || !count_after) return;
                long long n = count_after();
                if (n > kRoom) findings.insert(finding("count-beyond-room", i));
                check_fields<R>(out, n < 0 ? 0 : n > kRoom ? kRoom : n, i, findings);
            });
            return out;
        }
    }
    template <class T> T *scalars(int i) {
        using S = std::remove_const_t<T>;
        if (nulled(i)) return nullptr;
        if constexpr (std::is_const_v<T>) {
            return keep<std::vector<S>>(kRoom, S(0))->data();
        } else {
            S *out = reinterpret_cast<S *>(bytes(sizeof(S) * kRoom, kSentinel));
            checks.push_back([this, i](int status, std::set<std::string> &findings) {
                if (status == 0 && count_after && count_after() > kRoom)
                    findings.insert(finding("count-beyond-room", i));
            });
            return out;
        }
    }
    template <class T> T **array_out(int i) {
        if (nulled(i)) return nullptr;
        T **slot = keep<T *>(nullptr);
        releases.push_back([slot] { std::free(*slot); });
        checks.push_back([this, i, slot](int status, std::set<std::string> &findings) {
            if (status != 0 || !count_after) return;
            const long long n = count_after();
            if (n > 0 && !*slot) findings.insert(finding("count-without-array", i));
            if (n > 0 && *slot) check_fields<T>(*slot, n, i, findings);
        });
        return slot;
    }

    template <class T> T count(int i, int) { return plan.int_param == i ? static_cast<T>(plan.int_value) : T(kRoom); }
    template <class T> T *count_out(int i, int array) {
        if (nulled(i)) return nullptr;
        T *count = keep<T>();
        const bool room = f.params[array].kind != Kind::ArrayOut;
        if (plan.int_param == i)
            *count = static_cast<T>(plan.int_value);
        else if (room)
            *count = T(kRoom);
        else
            std::memset(static_cast<void *>(count), kSentinel, sizeof(T));
        count_after = [count] { return static_cast<long long>(*count); };
        checks.push_back([this, i, count, room](int status, std::set<std::string> &findings) {
            if (status == 0 && !room && untouched(count, sizeof(T))) findings.insert(finding("no-value", i));
        });
        return count;
    }

private:
    bool hostile(int i) const { return plan.text_param == i || plan.text_param == Plan::kEveryText; }
    bool nulled(int i) const { return plan.all_null || plan.null_param == i; }
    std::string finding(const char *what, int i) const { return std::string(what) + " " + f.params[i].name; }

    template <class T, class... Args> T *keep(Args &&...args) {
        auto owner = std::make_shared<T>(std::forward<Args>(args)...);
        T *raw = owner.get();
        kept.push_back(std::move(owner));
        return raw;
    }
    // Exactly size bytes on the heap, so that the sanitizer sees a write past them.
    unsigned char *bytes(std::size_t size, unsigned char fill) {
        auto *block = static_cast<unsigned char *>(std::malloc(size));  // size 0: no byte may be touched
        if (!block) block = static_cast<unsigned char *>(std::malloc(1));
        if (!block) std::abort();
        kept.emplace_back(block, std::free);
        std::memset(block, fill, size);
        return block;
    }
    static bool untouched(const void *at, std::size_t size) {
        const auto *p = static_cast<const unsigned char *>(at);
        for (std::size_t n = 0; n < size; ++n)
            if (p[n] != kSentinel) return false;
        return true;
    }
    template <class R> R *filled_records(int i, int n) {
        R *all = reinterpret_cast<R *>(bytes(sizeof(R) * n, 0));
        if (!hostile(i)) return all;
        for (int e = 0; e < n; ++e)
            for (const TextField &field : text_fields<R>()) {
                char *text = reinterpret_cast<char *>(all + e) + field.offset;
                const std::size_t len = std::min(plan.text.size(), field.size - 1);
                std::memcpy(text, plan.text.data(), len);
                text[len] = '\0';
            }
        return all;
    }
    // A text field the function wrote must be terminated; an in and out record may hold fields it only reads.
    template <class R>
    void check_fields(const R *all, long long n, int i, std::set<std::string> &findings, bool written_only = false) {
        for (long long e = 0; e < n; ++e)
            for (const TextField &field : text_fields<R>()) {
                const char *text = reinterpret_cast<const char *>(all + e) + field.offset;
                if (written_only && untouched(text, field.size)) continue;
                if (!std::memchr(text, 0, field.size)) findings.insert(finding("unterminated-field", i));
            }
    }

    const Function &f;
    const Plan &plan;
    PXCTX *test_ctx;
    std::vector<std::shared_ptr<void>> kept;
    std::vector<std::function<void()>> releases;
    std::vector<std::function<void(int, std::set<std::string> &)>> checks;
    std::function<long long()> count_after;
};

}  // namespace axsweep
