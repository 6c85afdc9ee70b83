/*
 * Reads, writes, removes and dumps settings in the platform store. Calls that take a key check
 * their arguments, then either split it into namespace and name or join a prefix to the name, and
 * pass the result on to the store, with a null namespace where there is none. Writes and removals
 * are logged before the store is called, and an event is posted only after it reports a change. A
 * refused key ends the call before the store or the log is touched.
 */
#include "core/store.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/events.hpp"
#include "core/log.hpp"
#include "core/secrets.hpp"
#include "core/text.hpp"
#include "pxctx.h"

namespace ax {
namespace {

// A key as the store takes it. Refused when its namespace is longer than the namespace buffer holds: the cut
// namespace would name some other setting.
struct StoreKey {
    // Room for 254 characters and the terminator. ns points into this buffer, so it is valid only
    // as long as the StoreKey itself.
    char ns_buf[kNamespaceMax + 2];
    const char *ns = nullptr;
    const char *name = nullptr;

    bool split(const char *key) noexcept {
        split_key(key, &ns, &name, ns_buf);
        // name stands two characters behind the namespace, so the difference less 2 is the uncut
        // length: for "wan::mtu" it is 5 - 2 = 3. The null test must come first, since without a
        // namespace name equals key and 0 - 2 would wrap to a huge size.
        return ns == nullptr || static_cast<std::size_t>(name - key) - 2 <= kNamespaceMax;
    }
};

// prefix "_" name; false when it does not fit the fixed key buffer.
bool build_prefixed(char (&key)[kPrefixedKeySize], const char *prefix, const char *name) noexcept {
    const std::size_t prefix_len = std::strlen(prefix), name_len = std::strlen(name);
    // The underscore and the terminator count too: a 4-character prefix leaves at most 120 for the
    // name.
    if (prefix_len + 1 + name_len >= sizeof key) return false;
    std::memcpy(key, prefix, prefix_len);
    key[prefix_len] = '_';
    std::memcpy(key + prefix_len + 1, name, name_len + 1);
    return true;
}

int read_store(PXCTX *ctx, const char *ns, const char *name, char *buf, std::size_t size) noexcept {
    std::memset(buf, 0, size);
    if (!PXCTX_Get(ctx, ns, name, buf, size, nullptr)) return AX_ERR_READ;
    // Ends the text whatever the store left in the last byte; callers have already refused size 0,
    // so the index cannot wrap.
    buf[size - 1] = '\0';
    return AX_OK;
}

// A write whose store answer said "changed" posts its event; the post's outcome is the event's business.
void announce_change(PXCTX *ctx, const char *op, const char *key, int changed, const char *event) noexcept {
    if (!changed || event == nullptr) return;
    log(Channel::access, "%s: %s value changed, setting event %s", op, key, event);
    set_sysevent(ctx, event, nullptr);
}

int write_store(PXCTX *ctx, const char *op, const char *key, const char *ns, const char *name, const char *value,
                const char *event, Logged logged, bool *changed_out = nullptr) noexcept {
    // Either the caller's mark or a word in the key hides the value; passing Logged::value does
    // not override the word match.
    if (logged == Logged::key_only || is_secret_key(key))
        log(Channel::access, "%s: %s", op, key);
    else
        log(Channel::access, "%s: %s = %s", op, key, value);
    int changed = 0;
    if (!PXCTX_Set(ctx, ns, name, value, &changed)) return AX_ERR_WRITE;
    // Not reached on a refused write, so the caller must have set a starting value.
    if (changed_out != nullptr) *changed_out = changed != 0;
    announce_change(ctx, op, key, changed, event);
    return AX_OK;
}

}  // namespace

void split_key(const char *key, const char **ns, const char **name, char *ns_buf) noexcept {
    *ns = nullptr;
    *name = key;
    if (key == nullptr) return;
    const char *pair = std::strstr(key, "::");
    if (pair == nullptr) return;
    std::size_t len = static_cast<std::size_t>(pair - key);
    // Only the copy is cut. *name still points behind the full namespace, which lets
    // StoreKey::split detect the excess.
    if (len > kNamespaceMax) len = kNamespaceMax;
    std::memcpy(ns_buf, key, len);
    ns_buf[len] = '\0';
    *ns = ns_buf;
    *name = pair + 2;
}

int get_setting(PXCTX *ctx, const char *key, char *buf, std::size_t size) noexcept {
    if (key == nullptr || bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    StoreKey k;
    if (!k.split(key)) return AX_ERR_INVALID;
    return read_store(ctx, k.ns, k.name, buf, size);
}

int get_setting_with_prefix(PXCTX *ctx, const char *prefix, const char *name, char *buf, std::size_t size) noexcept {
    if (prefix == nullptr || name == nullptr || bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    char key[kPrefixedKeySize];
    if (!build_prefixed(key, prefix, name)) return AX_ERR_INVALID;
    return read_store(ctx, nullptr, key, buf, size);
}

int set_setting(PXCTX *ctx, const char *key, const char *value, const char *event, Logged logged) noexcept {
    if (key == nullptr || value == nullptr) return AX_ERR_NULL_ARG;
    StoreKey k;
    if (!k.split(key)) return AX_ERR_INVALID;
    return write_store(ctx, "set_setting", key, k.ns, k.name, value, event, logged);
}

int set_setting(PXCTX *ctx, const char *key, const char *value, const char *event, bool *changed) noexcept {
    // Cleared ahead of the checks so that every failing return reports no change.
    if (changed != nullptr) *changed = false;
    if (key == nullptr || value == nullptr) return AX_ERR_NULL_ARG;
    StoreKey k;
    if (!k.split(key)) return AX_ERR_INVALID;
    return write_store(ctx, "set_setting", key, k.ns, k.name, value, event, Logged::value, changed);
}

int set_setting_with_prefix(PXCTX *ctx, const char *prefix, const char *name, const char *value, const char *event,
                            Logged logged) noexcept {
    if (prefix == nullptr || name == nullptr || value == nullptr) return AX_ERR_NULL_ARG;
    char key[kPrefixedKeySize];
    if (!build_prefixed(key, prefix, name)) return AX_ERR_INVALID;
    // The joined key serves both as log text and as store name; a "::" inside it stays part of the
    // name.
    return write_store(ctx, "set_setting_with_prefix", key, nullptr, key, value, event, logged);
}

int set_or_remove_setting(PXCTX *ctx, const char *key, const char *text, const char *event) noexcept {
    return text == nullptr ? unset_setting(ctx, key, event) : set_setting(ctx, key, text, event);
}

int write_secret_setting(PXCTX *ctx, const char *key, const char *value, bool *changed) noexcept {
    if (key == nullptr || value == nullptr || changed == nullptr) return AX_ERR_NULL_ARG;
    StoreKey k;
    if (!k.split(key)) return AX_ERR_INVALID;
    // Logs the key alone even when none of the secret words occurs in it. On any failure *changed
    // keeps its old value, so callers look at the status first.
    log(Channel::access, "setting %s", key);
    int store_changed = 0;
    if (!PXCTX_Set(ctx, k.ns, k.name, value, &store_changed)) return AX_ERR_WRITE;
    *changed = store_changed != 0;
    return AX_OK;
}

int unset_setting(PXCTX *ctx, const char *key, const char *event) noexcept {
    if (key == nullptr) return AX_ERR_NULL_ARG;
    StoreKey k;
    if (!k.split(key)) return AX_ERR_INVALID;
    log(Channel::access, "%s: %s", "unset_setting", key);
    int changed = 0;
    if (!PXCTX_Unset(ctx, k.ns, k.name, &changed)) return AX_ERR_WRITE;
    announce_change(ctx, "unset_setting", key, changed, event);
    return AX_OK;
}

int dump_settings(PXCTX *ctx, std::size_t capacity, std::vector<char> &out) noexcept {
    // The function is noexcept, so a bad_alloc leaving it would end the program.
    try {
        out.assign(capacity, '\0');
    } catch (const std::bad_alloc &) {
        return AX_ERR_SYSTEM;
    }
    // Goes in as the room available and comes back as the bytes used. A result above capacity
    // counts as failure, so the resize below can only shrink the block.
    std::size_t len = capacity;
    if (ctx == nullptr || !PXCTX_GetAll(ctx, out.data(), &len) || len > capacity) {
        out.clear();
        return AX_ERR_SYSTEM;
    }
    out.resize(len);
    return AX_OK;
}

char *build_key(char *out, std::size_t size, const char *a, const char *b) noexcept {
    if (!bad_buffer(out, size)) std::snprintf(out, size, "%s::%s", a ? a : "", b ? b : "");
    return out;
}

}  // namespace ax
