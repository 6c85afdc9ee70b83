/*
 * Stores numbered records in a flat settings store, driven by InstanceList tables. A list key made
 * of a base name and a number holds a record's namespace, and the record's fields live under
 * "namespace::field". Getters and setters share read_field and write_field, which check the field,
 * resolve the namespace, build the key and pass it to a callable for the typed store access. Reads
 * look a namespace up, while writes to lists that are not fixed create a missing one. Lowering a
 * count removes the surplus records before the new count is written, since the stored count tells
 * how far to go. Named-record lists use the same list keys but take their namespaces from a table.
 */
#include "core/instances.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/store.hpp"
#include "core/text.hpp"

namespace ax {
namespace {

constexpr std::size_t kRuleTextMax = 255;    // of a named-record token list, the part considered
constexpr std::size_t kMatchValueSize = 64;  // a named record's match field, as compared

// snprintf returns the length the full text needs, so a result equal to N already means a cut:
// with N = 8, 7 fits and 8 does not. Refusing cut keys keeps two long names from ending up as the
// same key.
template <std::size_t N>
bool fitted(int len, const char (&)[N]) noexcept {
    return len >= 0 && static_cast<std::size_t>(len) < N;
}

bool make_list_key(char (&key)[kListKeySize], const char *list_key, uint32_t n) noexcept {
    return fitted(std::snprintf(key, sizeof key, "%s%" PRIu32, list_key, n), key);
}

bool make_name(InstanceName &ns, const char *prefix, uint32_t n) noexcept {
    return fitted(std::snprintf(ns, sizeof ns, "%s%" PRIu32, prefix, n), ns);
}

// For namespace "r2" and field "port" this gives "r2::port", and for item 3 of that field
// "r2::port3".
bool make_field_key(char (&key)[kFieldKeySize], const char *ns, const FieldName &field) noexcept {
    const int len = field.is_item ? std::snprintf(key, sizeof key, "%s::%s%" PRId64, ns, field.name, field.item)
                                  : std::snprintf(key, sizeof key, "%s::%s", ns, field.name);
    return fitted(len, key);
}

// A field a caller names: it must fit beside any namespace, so that no key is formed only to be refused.
int check_field(const FieldName &field) noexcept {
    if (field.name == nullptr) return AX_ERR_NULL_ARG;
    if (field.is_item && field.item < 1) return AX_ERR_RANGE;
    // A namespace has at most kInstanceNameSize - 1 characters and "::" takes 2; the strict
    // comparison below leaves the terminator its byte. An item number is charged at kIndexDigits
    // whatever its real length, so acceptance does not depend on the number.
    const std::size_t room = kFieldKeySize - kInstanceNameSize - 2;
    return std::strlen(field.name) + (field.is_item ? kIndexDigits : 0) < room ? AX_OK : AX_ERR_INVALID;
}

// A list key's value as a namespace, written to ns only on success; 11 for a value longer than a namespace.
int read_name(PXCTX *ctx, const char *key, InstanceName &ns) noexcept {
    // One byte more than a namespace, so that a value of exactly kInstanceNameSize characters can
    // be seen as too long instead of passing as a shorter name.
    char text[kInstanceNameSize + 1];
    if (int status = get_setting(ctx, key, text, sizeof text)) return status;
    if (std::strlen(text) >= kInstanceNameSize) return AX_ERR_INVALID;
    std::memcpy(ns, text, sizeof ns);
    return AX_OK;
}

// The namespaces of a fixed list follow from prefix and number alone; its list keys are written
// but not consulted when a record is looked up.
bool is_fixed(const InstanceList &list) noexcept { return list.shrink == Shrink::fixed; }

bool valid_count(int64_t count) noexcept { return count >= 0 && count <= kMaxInstanceCount; }

// A stored count as far as any loop goes.
int64_t loop_bound(int32_t stored) noexcept { return stored < kMaxInstanceCount ? stored : kMaxInstanceCount; }

// A null result makes the store call carry no event. The comparison uses the bare field name, so
// one quiet entry covers every item number of that field.
const char *event_for(const InstanceList &list, const char *field) noexcept {
    for (const char *quiet : list.quiet_fields)
        if (std::strcmp(quiet, field) == 0) return nullptr;
    return list.event;
}

// Removal is best effort: a key that does not fit is passed over and the store's status is
// dropped, so one failure does not stop the rest of a record from being removed.
void unset_field(PXCTX *ctx, const char *ns, const FieldName &field, const char *event) noexcept {
    char key[kFieldKeySize];
    if (make_field_key(key, ns, field)) unset_setting(ctx, key, event);
}

void unset_list_key(PXCTX *ctx, const char *list_key, uint32_t n, const char *event) noexcept {
    char key[kListKeySize];
    if (make_list_key(key, list_key, n)) unset_setting(ctx, key, event);
}

// Items from item `from` up to the record's nested count; an unreadable count removes nothing.
void remove_items(PXCTX *ctx, const InstanceList &list, const char *ns, const NestedList &nested,
                  int64_t from) noexcept {
    char key[kFieldKeySize];
    int32_t count = 0;
    if (!make_field_key(key, ns, nested.count_field) || get_setting_int(ctx, key, &count) != AX_OK) return;
    // One flag decides for the whole nested list; quiet_fields is not consulted on this path.
    const char *event = nested.posts ? list.event : nullptr;
    for (int64_t k = from; k <= loop_bound(count); ++k)
        for (const char *item : nested.items) unset_field(ctx, ns, FieldName(item, k), event);
}

// Takes the namespace as an argument, so the fields can still be reached when the list key is
// unset first. The list decides that order, and with it the order in which the events are posted.
void remove_record(PXCTX *ctx, const InstanceList &list, uint32_t n, const char *ns) noexcept {
    if (list.list_key_first) unset_list_key(ctx, list.list_key, n, list.event);
    // Steps run in table order. An items step has to come before a step that unsets its count
    // field, because remove_items reads that count from the store to know how many items there
    // are.
    for (const RemovalStep &step : list.removal) {
        if (step.is_items)
            remove_items(ctx, list, ns, *step.nested, 1);
        else
            unset_field(ctx, ns, step.field, step.posts ? list.event : nullptr);
    }
    if (!list.list_key_first) unset_list_key(ctx, list.list_key, n, list.event);
}

// A record above a lowered count; one without a namespace is skipped.
void remove_above(PXCTX *ctx, const InstanceList &list, uint32_t n) noexcept {
    // A built list derives the name from the prefix, so its surplus records are removed even where
    // the list key is missing or unreadable. Other lists go through find_instance_unchecked, where
    // a failure skips the record.
    InstanceName ns = "";
    const bool found = list.shrink == Shrink::built ? make_name(ns, list.prefix, n)
                                                    : find_instance_unchecked(ctx, list, n, ns) == AX_OK;
    if (found && ns[0] != '\0') remove_record(ctx, list, n, ns);
}

// Restores keys 1 to count to prefix plus number, without an event; the count write that follows
// in set_instance_count posts the list's event.
void rewrite_list_keys(PXCTX *ctx, const InstanceList &list, int64_t count) noexcept {
    for (int64_t k = 1; k <= count; ++k) {
        char key[kListKeySize];
        InstanceName ns;
        const auto n = static_cast<uint32_t>(k);
        if (make_list_key(key, list.list_key, n) && make_name(ns, list.prefix, n)) set_setting(ctx, key, ns, nullptr);
    }
}

// The namespace a setter writes record n under.
int namespace_for_write(PXCTX *ctx, const InstanceList &list, uint32_t n, InstanceName &ns) noexcept {
    // A fixed list accepts a write only for a record within its count. Other lists do not look at
    // the count here, so a setter can fill a record before the count is raised to include it.
    if (is_fixed(list)) return find_instance(ctx, list, n, ns);
    const int status = ensure_instance_namespace(ctx, list, n, ns);
    // After a refused list key ns still holds the namespace the record is written under.
    return status == AX_ERR_WRITE && list.write_despite_unstored_list_key ? AX_OK : status;
}

// The lookup of reads and clears: some lists read the list key of any record, counted or not.
int lookup(PXCTX *ctx, const InstanceList &list, uint32_t n, InstanceName &ns) noexcept {
    return list.reads_any_index ? find_instance_unchecked(ctx, list, n, ns) : find_instance(ctx, list, n, ns);
}

// Common path of the getters and of remove_instance_field. It creates nothing: a record without a
// namespace gives AX_ERR_READ.
template <typename Read>
int read_field(PXCTX *ctx, const InstanceList &list, uint32_t n, const FieldName &field, Read read) noexcept {
    if (int status = check_field(field)) return status;
    InstanceName ns;
    if (int status = lookup(ctx, list, n, ns)) return status;
    // An empty namespace would produce a key such as "::port", shared by all records that lack
    // one.
    if (ns[0] == '\0') return AX_ERR_READ;
    char key[kFieldKeySize];
    // The result can be ignored: check_field has made sure the field fits beside the longest
    // namespace.
    make_field_key(key, ns, field);
    return read(static_cast<const char *>(key));
}

// Common path of the typed setters. The field is checked before the namespace is resolved, so a
// bad field name does not leave a newly created list key behind.
template <typename Write>
int write_field(PXCTX *ctx, const InstanceList &list, uint32_t n, const FieldName &field, Write write) noexcept {
    if (int status = check_field(field)) return status;
    InstanceName ns;
    if (int status = namespace_for_write(ctx, list, n, ns)) return status;
    char key[kFieldKeySize];
    make_field_key(key, ns, field);
    return write(static_cast<const char *>(key), event_for(list, field.name));
}

const NamedRecord *find_record(const NamedRecordList &list, const char *token) noexcept {
    for (const NamedRecord &record : list.records)
        if (std::strcmp(record.token, token) == 0) return &record;
    return nullptr;
}

}  // namespace

int ensure_instance_namespace(PXCTX *ctx, const InstanceList &list, uint32_t n, InstanceName &ns) noexcept {
    if (n == 0) return AX_ERR_RANGE;
    char key[kListKeySize];
    InstanceName created;
    // Both texts are formed before the store is touched, so a prefix or list key that is too long
    // changes nothing.
    if (!make_list_key(key, list.list_key, n) || !make_name(created, list.prefix, n)) return AX_ERR_INVALID;
    if (!is_fixed(list)) {
        InstanceName stored;
        const int status = read_name(ctx, key, stored);
        // A successful read counts as empty when its text is empty; a failed one only when it is
        // AX_ERR_READ and the list allows it. Other failures are returned below, so a namespace
        // that could not be read is not overwritten.
        const bool empty =
            status == AX_OK ? stored[0] == '\0' : status == AX_ERR_READ && list.ensure_ignores_failed_read;
        if (!empty) {
            if (status == AX_OK) std::memcpy(ns, stored, sizeof ns);
            return status;
        }
    }
    const int status = set_setting(ctx, key, created, nullptr);
    // Filled in even when the store refused the list key; namespace_for_write relies on this for
    // lists that write the record regardless.
    std::memcpy(ns, created, sizeof ns);
    return status;
}

int find_instance(PXCTX *ctx, const InstanceList &list, uint32_t n, InstanceName &ns) noexcept {
    if (n == 0) return AX_ERR_RANGE;
    int32_t count = 0;
    if (int status = get_setting_int(ctx, list.count_key, &count)) return status;
    // The sign is tested before the cast, since a stored -1 would become 4294967295 and let every
    // number through.
    if (count <= 0 || n > static_cast<uint32_t>(count)) return AX_ERR_RANGE;
    return find_instance_unchecked(ctx, list, n, ns);
}

// Can return AX_OK with an empty ns when the list key holds an empty text, so callers test ns[0]
// before building keys from it.
int find_instance_unchecked(PXCTX *ctx, const InstanceList &list, uint32_t n, InstanceName &ns) noexcept {
    if (n == 0) return AX_ERR_RANGE;
    if (is_fixed(list)) return make_name(ns, list.prefix, n) ? AX_OK : AX_ERR_INVALID;
    char key[kListKeySize];
    if (!make_list_key(key, list.list_key, n)) return AX_ERR_INVALID;
    return read_name(ctx, key, ns);
}

int get_instance_text(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, char *buf,
                      std::size_t size) noexcept {
    if (bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    return read_field(ctx, list, n, field, [&](const char *key) { return get_setting(ctx, key, buf, size); });
}

int get_instance_int(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    return read_field(ctx, list, n, field, [&](const char *key) { return get_setting_int(ctx, key, out); });
}

int get_instance_bool(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, bool *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    // Read as a number, so 2 counts as true while 0 and -1 count as false; *out stays untouched
    // when the read fails.
    int32_t value = 0;
    if (int status = get_instance_int(ctx, list, n, field, &value)) return status;
    *out = value > 0;
    return AX_OK;
}

int get_instance_enum(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, const EnumEntry *table,
                      int32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    return read_field(ctx, list, n, field, [&](const char *key) { return get_setting_enum(ctx, key, table, out); });
}

int set_instance_text(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, const char *value) noexcept {
    // Refused before write_field, which could otherwise create a namespace for a record that then
    // gets no value.
    if (value == nullptr) return AX_ERR_NULL_ARG;
    return write_field(ctx, list, n, field,
                       [&](const char *key, const char *event) { return set_setting(ctx, key, value, event); });
}

int set_instance_int(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, int32_t value) noexcept {
    return write_field(ctx, list, n, field,
                       [&](const char *key, const char *event) { return set_setting_int(ctx, key, value, event); });
}

int set_instance_bool(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, bool value) noexcept {
    return set_instance_text(ctx, list, n, field, value ? "1" : "0");
}

int set_instance_enum(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field, const EnumEntry *table,
                      int32_t value) noexcept {
    // A value without a word in the table ends here, before a namespace is created or a key
    // written.
    const char *word = enum_to_string(table, value);
    if (word == nullptr) return AX_ERR_INVALID;
    return set_instance_text(ctx, list, n, field, word);
}

// Goes through read_field although it changes the store, so the record is found as a getter would
// find it and no namespace is created just to remove a field from it.
int remove_instance_field(PXCTX *ctx, const InstanceList &list, uint32_t n, FieldName field) noexcept {
    return read_field(ctx, list, n, field,
                      [&](const char *key) { return unset_setting(ctx, key, event_for(list, field.name)); });
}

int get_instance_count(PXCTX *ctx, const InstanceList &list, int32_t *out) noexcept {
    return get_setting_int(ctx, list.count_key, out);
}

int get_instance_count(PXCTX *ctx, const InstanceList &list, uint32_t *out) noexcept {
    if (out == nullptr) return AX_ERR_NULL_ARG;
    int32_t count = 0;
    if (int status = get_setting_int(ctx, list.count_key, &count)) return status;
    *out = static_cast<uint32_t>(count);
    return AX_OK;
}

int set_instance_count(PXCTX *ctx, const InstanceList &list, int64_t count) noexcept {
    if (!valid_count(count)) return AX_ERR_INVALID;
    if (list.shrink != Shrink::count_only) {
        int32_t stored = 0;
        const int status = get_setting_int(ctx, list.count_key, &stored);
        // Without the old count the surplus records cannot be found. Standard and fixed lists then
        // give up with the old count in place; the others skip the removal and still write the new
        // count.
        const bool failure_stops = list.shrink == Shrink::standard || is_fixed(list);
        if (status != AX_OK && failure_stops) return status;
        // Lowering a stored 5 to 3 removes records 4 and 5; raising the count leaves the loop
        // empty. The numbers are 64-bit, so count + 1 cannot overflow.
        if (status == AX_OK)
            for (int64_t k = count + 1; k <= loop_bound(stored); ++k) remove_above(ctx, list, static_cast<uint32_t>(k));
        if (is_fixed(list)) rewrite_list_keys(ctx, list, count);
    }
    // Written last, so the stored count still covers the surplus records while they are being
    // removed.
    return write_instance_count(ctx, list, count);
}

// Writes the count key alone: surplus records and list keys stay as they are, unlike with
// set_instance_count.
int write_instance_count(PXCTX *ctx, const InstanceList &list, int64_t count) noexcept {
    if (!valid_count(count)) return AX_ERR_INVALID;
    return set_setting_int(ctx, list.count_key, static_cast<int32_t>(count), list.event);
}

// Leaves the count and the numbers of the other records alone, so clearing record 2 of 3 leaves a
// gap at 2. Once the namespace is found the result is AX_OK, whatever the single removals
// returned.
int clear_instance(PXCTX *ctx, const InstanceList &list, uint32_t n) noexcept {
    InstanceName ns;
    if (int status = lookup(ctx, list, n, ns)) return status;
    if (ns[0] == '\0') return AX_ERR_READ;
    remove_record(ctx, list, n, ns);
    return AX_OK;
}

int set_nested_count(PXCTX *ctx, const InstanceList &list, uint32_t n, const NestedList &nested,
                     int64_t count) noexcept {
    if (!valid_count(count)) return AX_ERR_INVALID;
    if (int status = check_field(nested.count_field)) return status;
    InstanceName ns;
    if (int status = namespace_for_write(ctx, list, n, ns)) return status;
    // Has to run before the new count is stored, because remove_items takes its upper end from the
    // old one: going from 4 to 2 removes items 3 and 4.
    remove_items(ctx, list, ns, nested, count + 1);
    char key[kFieldKeySize];
    make_field_key(key, ns, nested.count_field);
    return set_setting_int(ctx, key, static_cast<int32_t>(count), event_for(list, nested.count_field));
}

int clear_nested_item(PXCTX *ctx, const InstanceList &list, uint32_t n, const NestedList &nested,
                      int64_t k) noexcept {
    if (k < 1) return AX_ERR_RANGE;
    InstanceName ns;
    // The record number is not held against the list's count, nor k against the nested count, so
    // leftovers beyond either can be cleared. The items after k are not moved down.
    if (int status = find_instance_unchecked(ctx, list, n, ns)) return status;
    if (ns[0] == '\0') return AX_ERR_READ;
    for (const char *item : nested.items) unset_field(ctx, ns, FieldName(item, k), nested.posts ? list.event : nullptr);
    return AX_OK;
}

int set_named_records(PXCTX *ctx, const NamedRecordList &list, const char *tokens) noexcept {
    int32_t old_count = 0;
    // Read before anything is written: it tells which old list keys are left over at the end, and
    // a failure here leaves the store unchanged.
    if (int status = get_setting_int(ctx, list.count_key, &old_count)) return status;
    char text[kRuleTextMax + 1] = "";
    // Works on a copy because the loop cuts the text in place. A token that crosses the
    // kRuleTextMax limit is compared in its shortened form.
    if (tokens != nullptr) copy_text(text, sizeof text, std::string_view(tokens, strnlen(tokens, kRuleTextMax)));
    uint32_t stored = 0;
    // Splits at commas without trimming spaces: "a,,b" gives "a", "" and "b". The last piece has
    // no comma, so next becomes null and ends the loop.
    for (char *piece = text, *next = nullptr; piece != nullptr; piece = next) {
        next = std::strchr(piece, ',');
        if (next != nullptr) *next++ = '\0';
        const NamedRecord *record = find_record(list, piece);
        // Unknown tokens take no number, so the list keys stay consecutive: for "a,zz,b" with "zz"
        // unknown, "a" becomes record 1 and "b" record 2. A repeated token takes a number each
        // time.
        if (record == nullptr) continue;
        char key[kListKeySize];
        if (make_list_key(key, list.list_key, ++stored)) set_setting(ctx, key, record->ns, list.event);
        for (const FixedField &field : record->fields) {
            char field_key[kFieldKeySize];
            if (make_field_key(field_key, record->ns, field.name)) set_setting(ctx, field_key, field.value, list.event);
        }
    }
    // If 4 records were stored before and 2 now, list keys 3 and 4 are unset. The fields under the
    // dropped namespaces stay in the store.
    for (int64_t k = int64_t{stored} + 1; k <= loop_bound(old_count); ++k)
        unset_list_key(ctx, list.list_key, static_cast<uint32_t>(k), list.event);
    return set_setting_int(ctx, list.count_key, static_cast<int32_t>(stored), list.event);
}

int has_named_record(PXCTX *ctx, const NamedRecordList &list, const char *token, bool *found) noexcept {
    if (token == nullptr || found == nullptr) return AX_ERR_NULL_ARG;
    *found = false;
    int32_t count = 0;
    if (int status = get_setting_int(ctx, list.count_key, &count)) return status;
    for (int64_t k = 1; k <= loop_bound(count); ++k) {
        char key[kListKeySize];
        InstanceName ns;
        if (!make_list_key(key, list.list_key, static_cast<uint32_t>(k))) return AX_ERR_INVALID;
        // A failed read ends the search with its status, so a false *found means "not present"
        // only together with AX_OK.
        if (int status = read_name(ctx, key, ns)) return status;
        // A number without a namespace is a gap, not the end of the list, so the search goes on.
        if (ns[0] == '\0') continue;
        char field_key[kFieldKeySize];
        char value[kMatchValueSize];
        make_field_key(field_key, ns, list.match_field);
        if (int status = get_setting(ctx, field_key, value, sizeof value)) return status;
        if (std::strcmp(value, token) == 0) {
            *found = true;
            break;
        }
    }
    return AX_OK;
}

}  // namespace ax
