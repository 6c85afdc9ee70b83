// Store access: keys, reads, writes with change detection.
#pragma once

#include <cstddef>
#include <vector>

#include "axmor/core.h"

namespace ax {

// Keys are "name" or "namespace::name", split at the first "::" (a single colon is an ordinary character;
// the name may hold further "::"). Prefixed keys, prefix "_" name, are never split.
//
// Key limits: split_key cuts a namespace to kNamespaceMax characters, but the store operations below refuse
// a key whose namespace is longer (11, nothing read or written), as they refuse a prefixed key over 125
// characters: a cut key would name another setting.
constexpr std::size_t kNamespaceMax = 254;
constexpr std::size_t kPrefixedKeySize = 126;  // prefix "_" name, terminated

// Splits at the first "::": ns_buf (at least 255 bytes) receives the namespace cut to 254 characters, *ns
// points to it and *name just behind the "::" inside key. Without "::", *ns is null and *name is key.
void split_key(const char *key, const char **ns, const char **name, char *ns_buf) noexcept;

// Every operation passes ctx to the store unchanged; a null context is the store's to refuse (2 or 3).

// Reads a setting into buf, zero-filled first. 0; 2 store failure; 6 null key, null buffer or size 0;
// 11 namespace too long. On 6 and 11 the buffer is untouched.
int get_setting(PXCTX *ctx, const char *key, char *buf, std::size_t size) noexcept;
// Reads prefix "_" name, never split. 6 null prefix, name or buffer, size 0; 11 key over 125 characters;
// otherwise as get_setting.
int get_setting_with_prefix(PXCTX *ctx, const char *prefix, const char *name, char *buf, std::size_t size) noexcept;

// How a write is logged: with its value, or, for a secret, with the key alone. Keys whose name says they
// hold a secret (is_secret_key) are always logged by key alone; a family marks the writes of the secrets
// that their names do not give away.
enum class Logged { value, key_only };

// Writes a setting and, when the store reports a change and event is not null, posts the event through
// set_sysevent (its outcome does not change the result). Logs "set_setting: <key> = <value>" before the
// write, only "set_setting: <key>" for a secret, and "set_setting: <key> value changed, setting event
// <event>" before the post. 0; 3 refused (nothing posted); 6 null key or value; 11 namespace too long.
int set_setting(PXCTX *ctx, const char *key, const char *value, const char *event,
                Logged logged = Logged::value) noexcept;
// As set_setting; *changed (not null) tells whether the store reported a change, false when nothing was written.
int set_setting(PXCTX *ctx, const char *key, const char *value, const char *event, bool *changed) noexcept;
// As set_setting with the key prefix "_" name, never split, logged as "set_setting_with_prefix". 6 also for
// a null prefix or name; 11 key over 125 characters.
int set_setting_with_prefix(PXCTX *ctx, const char *prefix, const char *name, const char *value, const char *event,
                            Logged logged = Logged::value) noexcept;

// A text that may be null: set_setting for a text, unset_setting (same event) for null, where a setting's
// absence is its meaning.
int set_or_remove_setting(PXCTX *ctx, const char *key, const char *text, const char *event) noexcept;

// The password write: logs "setting <key>" (never the value), stores the value and reports whether the store
// saw a change; posts nothing, the caller announces the change. 0; 3 refused; 6 null argument; 11 key too long.
int write_secret_setting(PXCTX *ctx, const char *key, const char *value, bool *changed) noexcept;

// Removes a setting; posts event when something was removed. Logs "unset_setting: <key>" before the removal
// and the change line as set_setting does before the post. 0; 3 refused; 6 null key; 11 namespace too long.
int unset_setting(PXCTX *ctx, const char *key, const char *event) noexcept;

// The whole store as one block: one NUL-terminated "key=value" text per setting, back to back, at most
// capacity bytes. 0; 12 when the store cannot dump (also when its settings do not fit) or memory runs out.
int dump_settings(PXCTX *ctx, std::size_t capacity, std::vector<char> &out) noexcept;

// Writes out = a "::" b, cut to size less one (a null text counts as empty). Returns out; nothing is
// written when out is null or size is 0.
char *build_key(char *out, std::size_t size, const char *a, const char *b) noexcept;

}  // namespace ax
