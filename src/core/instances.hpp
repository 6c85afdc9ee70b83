// Numbered instance lists: a count setting, one list key per record (1-based) naming the record's namespace,
// and the record's fields stored as "<namespace>::<field>". One mechanism serves every list; what differs
// per list is its description, which sits next to the family that owns the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "axmor/core.h"
#include "core/typed.hpp"

namespace ax {

// No list holds more records; a larger count is refused, and a stored one is never looped beyond.
constexpr int64_t kMaxInstanceCount = 1000;

// Buffers hold every name a list can make (a 32-bit index has at most 10 digits); a name that does not fit,
// such as an overlong namespace found in a list key, is refused with 11 rather than cut.
constexpr std::size_t kInstanceNameSize = 32;  // a namespace, terminated
constexpr std::size_t kListKeySize = 68;       // a list key, terminated
constexpr std::size_t kFieldKeySize = 128;     // "<namespace>::<field>", terminated
constexpr std::size_t kIndexDigits = 10;

using InstanceName = char[kInstanceNameSize];

// A list inside each record: items "<item><k>" for k from 1 to the record's count_field.
struct NestedList {
    const char *count_field;
    std::span<const char *const> items;  // the fields of one item, in removal order
    bool posts = true;                   // removing an item posts the list's event
};

// One step of removing a record: a field, or every item of a nested list.
struct RemovalStep {
    const char *field = nullptr;
    const NestedList *nested = nullptr;  // when is_items
    bool is_items = false;
    bool posts = true;  // removing the field posts the list's event (items follow their NestedList)
};

constexpr RemovalStep drop(const char *field) noexcept { return {field, nullptr, false, true}; }
constexpr RemovalStep drop_quietly(const char *field) noexcept { return {field, nullptr, false, false}; }
constexpr RemovalStep drop_items(const NestedList &nested) noexcept { return {nullptr, &nested, true, true}; }

// How lowering the count treats the records above it.
enum class Shrink : uint8_t {
    // Each record is looked up and removed; a failed count read changes nothing.
    standard,
    // Only the count is written; records go one at a time with clear_instance.
    count_only,
    // The namespace is built from the prefix and the index instead of being looked up; a failed count read
    // skips the removal but the count is still written.
    built,
    // As standard, but a failed count read skips the removal and the count is still written.
    policy,
    // Namespaces are always the prefix and the index and list keys are never read: every field access checks
    // the index against the count, and after the removal every list key up to the count is rewritten.
    fixed,
};

struct InstanceList {
    const char *count_key;                   // "SinglePortForwardCount"
    const char *list_key;                    // followed by the index: "SinglePortForward_", "trustDomainIpTRIdx"
    const char *prefix;                      // followed by the index: "spf_"
    const char *event;                       // posted by every change unless a field is quiet
    std::span<const RemovalStep> removal;    // a record's fields, in removal order
    Shrink shrink = Shrink::standard;
    bool list_key_first = false;             // a record's list key goes before its fields, not after
    bool ensure_ignores_failed_read = false;  // a list key that cannot be read is created like an empty one
    bool write_despite_unstored_list_key = false;  // setters write the field even when its new list key is refused
    std::span<const char *const> quiet_fields = {};  // fields (or item names) whose setters post nothing
    bool reads_any_index = false;  // getters and clear_instance read a record above the count too (not 0)
};

// A field of a record: a plain name, or item k of a nested list ("blocked_url_" and 3: "blocked_url_3").
// Items are numbered from 1; k below 1 is refused with 10.
struct FieldName {
    const char *name;
    int64_t item = 0;
    bool is_item = false;
    constexpr FieldName(const char *field) noexcept : name(field) {}  // NOLINT: a plain name reads as one
    constexpr FieldName(const char *item_name, int64_t k) noexcept : name(item_name), item(k), is_item(true) {}
};

// True when every name the list can make fits its buffer; each description is checked with static_assert.
constexpr bool names_fit(const InstanceList &list) noexcept {
    const auto len = [](const char *text) { return std::string_view(text).size(); };
    if (len(list.list_key) + kIndexDigits >= kListKeySize) return false;
    if (len(list.prefix) + kIndexDigits >= kInstanceNameSize) return false;
    const auto fits = [&](const char *field, bool item) {
        return kInstanceNameSize - 1 + 2 + len(field) + (item ? kIndexDigits : 0) < kFieldKeySize;
    };
    for (const RemovalStep &step : list.removal) {
        if (!step.is_items) {
            if (!fits(step.field, false)) return false;
            continue;
        }
        if (!fits(step.nested->count_field, false)) return false;
        for (const char *item : step.nested->items)
            if (!fits(item, true)) return false;
    }
    return true;
}

// Statuses common to the operations below: 10 for index 0 and, where the count is checked, for an index
// above it or a count of 0 (a failed count read returns its status instead); 11 for a name that cannot fit;
// store statuses pass through. Every index-taking operation refuses index 0.

// The namespace of record n, created on first use: when the list key reads empty (or, for lists that ignore
// a failed read, cannot be read) the prefix and n are stored under it, without an event. The count is not
// checked. Returns the read's status, or the write's when one was made; after a refused write (3) ns still
// receives the namespace. Fixed lists always store their fixed name.
int ensure_instance_namespace(PXCTX *ctx, const InstanceList &list, uint32_t n, InstanceName &ns) noexcept;

// The namespace of record n for reading: 10 unless 1 <= n <= count. An empty list key yields an empty name.
int find_instance(PXCTX *ctx, const InstanceList &list, uint32_t n, InstanceName &ns) noexcept;
// As find_instance without the count check.
int find_instance_unchecked(PXCTX *ctx, const InstanceList &list, uint32_t n, InstanceName &ns) noexcept;

// Field getters: find_instance (find_instance_unchecked for lists that read any index), then the field under
// the namespace; 2 when record n has no namespace; 6 for a null out. The out value is written only on
// success. Integers as atoi reads them (to_int32); a boolean is true when the integer is greater than 0; an
// enumeration is its table value, -1 for a word not in it.
int get_instance_text(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, char *buf,
                      std::size_t size) noexcept;
int get_instance_int(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, int32_t *out) noexcept;
int get_instance_bool(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, bool *out) noexcept;
int get_instance_enum(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, const EnumEntry *table,
                      int32_t *out) noexcept;

// Field setters: ensure_instance_namespace (fixed lists check the count instead; a refused list key stops
// the write unless the list says otherwise), then the field with the list's event, or none for a quiet field. "%d", "1"/"0", or the table's word; 6 for a null text and 11 for
// a value outside the table, both before anything is written.
int set_instance_text(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, const char *value) noexcept;
int set_instance_int(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, int32_t value) noexcept;
int set_instance_bool(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, bool value) noexcept;
int set_instance_enum(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, const EnumEntry *table,
                      int32_t value) noexcept;
// Removes one field of record n with the list's event (quiet fields: none); lookup as the getters.
int remove_instance_field(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field) noexcept;

// The stored count (6 for a null out, read status otherwise).
int get_instance_count(PXCTX *ctx, const InstanceList &list, int32_t *out) noexcept;
int get_instance_count(PXCTX *ctx, const InstanceList &list, uint32_t *out) noexcept;

// Sets the count with the list's event; lowering it removes the records above it as the list's Shrink says
// (each removal with its event; removal failures are ignored). 11 for a count below 0 or above 1000.
int set_instance_count(PXCTX *ctx, const InstanceList &list, int64_t count) noexcept;
// Writes the count only, whatever the list's Shrink.
int write_instance_count(PXCTX *ctx, const InstanceList &list, int64_t count) noexcept;

// Removes record n (its fields, nested items and list key, in the list's order); the count is unchanged.
// The lookup is find_instance (find_instance_unchecked for policy lists); 2 when the record has no namespace.
int clear_instance(PXCTX *ctx, const InstanceList &list, uint32_t n) noexcept;

// Sets a nested list's count in record n: ensures the namespace, removes the items above the new count
// (up to the stored one; an unreadable stored count removes nothing), then writes the count field as a
// setter does. 11 for a count below 0 or above 1000.
int set_nested_count(PXCTX *ctx, const InstanceList &list, uint32_t n, const NestedList &nested,
                     int64_t count) noexcept;
// Removes item k of a nested list in record n (list key read without the count check); the nested count is
// unchanged. 2 when the record has no namespace; 10 for k below 1.
int clear_nested_item(PXCTX *ctx, const InstanceList &list, uint32_t n, const NestedList &nested,
                      int64_t k) noexcept;

// A list of records picked by token from a fixed set, each with a fixed namespace and fixed field values
// (the well-known firewall rules). Only the list keys and the count change; the records' fields stay.
struct FixedField {
    const char *name;
    const char *value;
};
struct NamedRecord {
    const char *token;
    const char *ns;
    std::span<const FixedField> fields;
};
struct NamedRecordList {
    const char *count_key;
    const char *list_key;     // followed by the index
    const char *event;        // posted by every change
    const char *match_field;  // the field has_named_record compares with the token
    std::span<const NamedRecord> records;
};

// Rewrites the list from tokens, a comma-separated text (its first 255 characters; null or empty: none).
// Each known token becomes the next entry (its namespace, then its fields), unknown tokens are skipped,
// entries above the new count are removed; the results of those writes are ignored. Returns the status of
// the count write; a failed read of the old count returns its status and changes nothing.
int set_named_records(PXCTX *ctx, const NamedRecordList &list, const char *tokens) noexcept;
// *found: whether an entry's match_field equals token. A failed read ends the search with its status
// (*found then false); 6 for a null token or out.
int has_named_record(PXCTX *ctx, const NamedRecordList &list, const char *token, bool *found) noexcept;

}  // namespace ax
