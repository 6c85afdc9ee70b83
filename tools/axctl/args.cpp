/*
 * Turns command words or a JSON object into the raw argument bytes of a described function, and
 * turns the bytes left after the call back into named values. Args keeps one slot for each
 * parameter: prepare() or prepare_named() fills the slots, the call works on them, and outputs()
 * reads them afterwards. Both ways in share the same number, text and count writers, so the limits
 * are the same. Errors travel as strings, where an empty string means success. The end of the file
 * holds the naming, usage and lookup helpers for the function table.
 */
#include "args.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace axctl {

namespace {

// The type name shown in usage and error texts. Sizes are in bytes, so a signed scalar of size 4
// reads "int32".
std::string scalar_label(Scalar s) {
    switch (s.kind) {
    case ScalarKind::Bool:
        return "bool";
    case ScalarKind::Float:
        return s.size == sizeof(float) ? "float" : "double";
    case ScalarKind::Signed:
        return "int" + std::to_string(s.size * 8);
    case ScalarKind::Unsigned:
        return "uint" + std::to_string(s.size * 8);
    }
    return {};
}

// Keeps a word that is no number apart from one with too many digits, so that the user is told
// "out of range" and not "not a number".
enum class Parsed { Number, NotANumber, TooLarge };

// Decimal or 0x-hexadecimal digits after an optional sign, all of the word.
Parsed parse_integer(std::string_view word, bool &negative, unsigned long long &magnitude) {
    negative = !word.empty() && word[0] == '-';
    // from_chars takes no plus sign, and no minus for an unsigned result, so one sign is removed
    // here. A second one, as in "--5", is left in place and makes the word invalid.
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
    int base = 10;
    // Needs at least one character after the prefix. A bare "0x" is read as decimal, stops at the
    // x and is refused below.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    if (word.empty()) return Parsed::NotANumber;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
    // Comes before the range check because from_chars passes over all digits even when the value
    // is too large. A long run of digits with a letter at its end is thus no number, not a number
    // out of range.
    if (end != word.data() + word.size()) return Parsed::NotANumber;
    if (ec == std::errc::result_out_of_range) return Parsed::TooLarge;
    return ec == std::errc() ? Parsed::Number : Parsed::NotANumber;
}

// Copies the bytes because dst may point into the middle of a record buffer, where a direct write
// through a T pointer could break alignment or aliasing rules. load() below does the same in the
// other direction.
template <class T>
void store(unsigned char *dst, T v) {
    std::memcpy(dst, &v, sizeof v);
}

template <class T>
T load(const unsigned char *src) {
    T v;
    std::memcpy(&v, src, sizeof v);
    return v;
}

// The value must already fit the width: the casts would silently drop the upper bytes. Sizes other
// than 1, 2 and 4 are written as 8 bytes, so dst must have room for them.
void store_signed(unsigned char *dst, unsigned size, long long v) {
    switch (size) {
    case 1: store(dst, static_cast<std::int8_t>(v)); break;
    case 2: store(dst, static_cast<std::int16_t>(v)); break;
    case 4: store(dst, static_cast<std::int32_t>(v)); break;
    default: store(dst, static_cast<std::int64_t>(v));
    }
}

void store_unsigned(unsigned char *dst, unsigned size, unsigned long long v) {
    switch (size) {
    case 1: store(dst, static_cast<std::uint8_t>(v)); break;
    case 2: store(dst, static_cast<std::uint16_t>(v)); break;
    case 4: store(dst, static_cast<std::uint32_t>(v)); break;
    default: store(dst, static_cast<std::uint64_t>(v));
    }
}

// Shifting a 64-bit number by 64 is undefined, hence the separate case for 8 bytes. Size 2 gives
// (1 << 16) - 1 = 65535.
unsigned long long unsigned_max(unsigned size) { return size >= 8 ? ~0ULL : (1ULL << (size * 8)) - 1; }

// Converts one word into a number of the given kind and width; the text of the error otherwise.
std::string write_scalar(const std::string &word, Scalar s, unsigned char *dst) {
    const std::string type = scalar_label(s);
    switch (s.kind) {
    case ScalarKind::Bool: {
        // The comparison is exact, so "TRUE" is refused.
        static constexpr std::string_view kTrue[] = {"1", "true", "yes", "on"};
        static constexpr std::string_view kFalse[] = {"0", "false", "no", "off"};
        if (std::find(std::begin(kTrue), std::end(kTrue), word) != std::end(kTrue))
            store(dst, true);
        else if (std::find(std::begin(kFalse), std::end(kFalse), word) != std::end(kFalse))
            store(dst, false);
        else
            return "'" + word + "' is not a boolean (1, 0, true, false)";
        return {};
    }
    case ScalarKind::Float: {
        double d = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), d);
        // The number must use up the whole word, so "1.5x" is refused even though its beginning
        // parses.
        if (word.empty() || end != word.data() + word.size() || ec == std::errc::invalid_argument)
            return "'" + word + "' is not a number";
        // A finite double such as 1e39 would not survive the cast to float, so it is refused. An
        // infinity given as such passes, because isfinite() leaves it out of this check.
        const bool too_large_for_float = s.size == sizeof(float) && std::isfinite(d) && std::fabs(d) > FLT_MAX;
        if (ec == std::errc::result_out_of_range || too_large_for_float)
            return "'" + word + "' is out of range for " + type;
        if (s.size == sizeof(float))
            store(dst, static_cast<float>(d));
        else
            store(dst, d);
        return {};
    }
    case ScalarKind::Signed:
    case ScalarKind::Unsigned: {
        bool negative = false;
        unsigned long long magnitude = 0;
        const Parsed parsed = parse_integer(word, negative, magnitude);
        if (parsed == Parsed::NotANumber) return "'" + word + "' is not a number";
        if (parsed == Parsed::TooLarge) return "'" + word + "' is out of range for " + type;
        if (s.kind == ScalarKind::Unsigned) {
            // "-0" is accepted for an unsigned type because its magnitude is zero. For one byte
            // the limit is 255, so 256 is refused.
            if ((negative && magnitude != 0) || magnitude > unsigned_max(s.size))
                return "'" + word + "' is out of range for " + type;
            store_unsigned(dst, s.size, magnitude);
            return {};
        }
        const unsigned long long limit = 1ULL << (s.size * 8 - 1);  // |min|; max is one less
        // The negative side reaches one further: for int8 the limit is 128, so -128 passes while
        // 128 is refused.
        if (negative ? magnitude > limit : magnitude >= limit) return "'" + word + "' is out of range for " + type;
        // Negates in unsigned arithmetic, where it wraps. Negating a signed number would overflow
        // for the smallest 64-bit value, whose magnitude has no positive counterpart.
        const long long v = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
        store_signed(dst, s.size, v);
        return {};
    }
    }
    return "unsupported number";
}

// The counterpart of write_scalar(): picks the load by kind and width, so a signed byte of 0xff
// comes out as -1 and an unsigned one as 255.
Value read_scalar(Scalar s, const unsigned char *src) {
    switch (s.kind) {
    case ScalarKind::Bool:
        // Looks at the byte and does not load it as a bool, so any nonzero byte reads as true.
        return Value::boolean(*src != 0);
    case ScalarKind::Float:
        return Value::real(s.size == sizeof(float) ? load<float>(src) : load<double>(src));
    case ScalarKind::Signed:
        switch (s.size) {
        case 1: return Value::integer(load<std::int8_t>(src));
        case 2: return Value::integer(load<std::int16_t>(src));
        case 4: return Value::integer(load<std::int32_t>(src));
        default: return Value::integer(load<std::int64_t>(src));
        }
    case ScalarKind::Unsigned:
        switch (s.size) {
        case 1: return Value::unsigned_integer(load<std::uint8_t>(src));
        case 2: return Value::unsigned_integer(load<std::uint16_t>(src));
        case 4: return Value::unsigned_integer(load<std::uint32_t>(src));
        default: return Value::unsigned_integer(load<std::uint64_t>(src));
        }
    }
    return {};
}

// Checks that a count fits the count parameter's type and stores it there.
std::string write_count(std::size_t n, Scalar s, unsigned char *dst) {
    // A signed type has half the range: one byte allows 255 unsigned, and shifted right once, 127
    // signed.
    const unsigned long long max = s.kind == ScalarKind::Signed ? unsigned_max(s.size) >> 1 : unsigned_max(s.size);
    if (n > max) return std::to_string(n) + " elements do not fit a count of type " + scalar_label(s);
    store_unsigned(dst, s.size, n);  // the same bytes for a signed count, which is not negative
    return {};
}

// A fixed text field or element: up to its NUL, never beyond its bytes.
std::string bounded_text(const unsigned char *at, std::size_t size) {
    const auto *begin = reinterpret_cast<const char *>(at);
    return std::string(begin, std::find(begin, begin + size, '\0'));
}

// A C text ends at its first NUL: a word holding one would be cut without a word said.
std::string refuse_nul(const std::string &word) {
    return word.find('\0') == std::string::npos ? std::string() : "'" + word + "' holds a NUL byte";
}

// The size includes the closing NUL, so a field of 32 bytes takes at most 31 characters. A longer
// word is refused, not cut.
std::string write_text(const std::string &word, unsigned char *at, std::size_t size) {
    if (std::string error = refuse_nul(word); !error.empty()) return error;
    if (word.size() >= size)
        return "'" + word + "' is longer than " + std::to_string(size - 1) + " characters";
    // Clears the whole field first, which supplies the NUL and leaves nothing of a longer earlier
    // text behind the new one.
    std::memset(at, 0, size);
    std::memcpy(at, word.data(), word.size());
    return {};
}

// Two lower-case digits for each byte, upper half first, so the byte 10 becomes "0a". write_hex()
// reads the same form back.
std::string hex_text(const unsigned char *at, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[at[i] >> 4];
        out += kDigits[at[i] & 15];
    }
    return out;
}

// Accepts fewer bytes than the field holds and leaves the rest zero: "a1b2" in a field of 4 bytes
// gives a1 b2 00 00. An odd number of digits is refused, since the last byte would be incomplete.
std::string write_hex(const std::string &word, unsigned char *at, std::size_t size) {
    if (word.size() % 2 || word.size() / 2 > size)
        return "'" + word + "' is not at most " + std::to_string(size) + " bytes in hexadecimal";
    std::memset(at, 0, size);
    for (std::size_t i = 0; i < word.size(); i += 2) {
        unsigned byte = 0;
        const auto [end, ec] = std::from_chars(word.data() + i, word.data() + i + 2, byte, 16);
        // Both characters must be digits. "1g" stops after the first, and a "0x" in front is
        // refused the same way.
        if (ec != std::errc() || end != word.data() + i + 2)
            return "'" + word + "' is not hexadecimal";
        at[i / 2] = static_cast<unsigned char>(byte);
    }
    return {};
}

// An integer of the given width as a number, for matching it against named values.
long long integer_at(Scalar s, const unsigned char *src) {
    if (s.kind == ScalarKind::Unsigned) {
        switch (s.size) {
        case 1: return load<std::uint8_t>(src);
        case 2: return load<std::uint16_t>(src);
        case 4: return load<std::uint32_t>(src);
        default: return static_cast<long long>(load<std::uint64_t>(src));
        }
    }
    switch (s.size) {
    case 1: return load<std::int8_t>(src);
    case 2: return load<std::int16_t>(src);
    case 4: return load<std::int32_t>(src);
    default: return load<std::int64_t>(src);
    }
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    // The casts to unsigned char are needed because tolower() is undefined for negative char
    // values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Joins the named values with "|", as in "a|b|c", for the usage line and the error texts.
std::string vocabulary_label(const Vocabulary &v) {
    std::string out;
    for (const VocabularyWord &w : v.words()) out += (out.empty() ? "" : "|") + std::string(w.word);
    return out;
}

// A number of a parameter: one of its named values (any case), or the number itself.
std::string write_value(const std::string &word, const Param &p, unsigned char *dst) {
    if (p.vocabulary) {
        // Names are tried before numbers, so a name wins even if it also looks like a number. A
        // word that is no name goes through the ordinary number check.
        for (const VocabularyWord &w : p.vocabulary->words()) {
            if (!same_ignoring_case(word, w.word)) continue;
            if (p.scalar.kind == ScalarKind::Unsigned)
                store_unsigned(dst, p.scalar.size, static_cast<unsigned long long>(w.value));
            else
                store_signed(dst, p.scalar.size, w.value);
            return {};
        }
    }
    std::string error = write_scalar(word, p.scalar, dst);
    // Adds the names to the number error, giving a text like "'x' is not a number nor one of a|b".
    if (!error.empty() && p.vocabulary) error += " nor one of " + vocabulary_label(*p.vocabulary);
    return error;
}

// A number of a parameter: its named value when it has one, else the number.
Value read_value(const Param &p, const unsigned char *src) {
    if (p.vocabulary && p.scalar.kind != ScalarKind::Bool && p.scalar.kind != ScalarKind::Float) {
        const long long n = integer_at(p.scalar, src);
        // If several names share a value, the first one in the list is reported. The number goes
        // along with the name.
        for (const VocabularyWord &w : p.vocabulary->words())
            if (w.value == n) return Value::named(w.word, read_scalar(p.scalar, src));
    }
    return read_scalar(p.scalar, src);
}

// Declared ahead because records may contain records: record_value() and field_element() call each
// other.
Value record_value(const Record &r, const unsigned char *base);

// Reads a single element, so for an array field the caller has already moved the pointer to the
// right one.
Value field_element(const Field &f, const unsigned char *at) {
    switch (f.kind) {
    case FieldKind::Text:
        return Value::text(bounded_text(at, f.size));
    case FieldKind::Bytes:
        return Value::text(hex_text(at, f.size));
    case FieldKind::Scalar:
        return read_scalar(f.scalar, at);
    case FieldKind::Record:
        return record_value(*f.record, at);
    }
    return {};
}

Value record_value(const Record &r, const unsigned char *base) {
    Value obj = Value::object();
    for (const Field &f : r.members()) {
        const unsigned char *at = base + f.offset;
        // A field with one element becomes a plain value, the others become a list. The step
        // between elements is f.size, which is the size of one element and not of the whole field.
        if (f.count == 1) {
            obj.add(f.name, field_element(f, at));
            continue;
        }
        Value &list = obj.add(f.name, Value::array());
        for (std::size_t i = 0; i < f.count; ++i) list.push(field_element(f, at + i * f.size));
    }
    return obj;
}

bool is_path_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '[' || c == ']';
}

// "name=value" where name looks like a field path (field, field[2], field.inner).
bool is_field_word(const std::string &word) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0 || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
        return false;
    return std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(eq), is_path_char);
}

// Sets the field that path names inside the record at base.
std::string set_field(const Record &r, std::string_view path, unsigned char *base, const std::string &value) {
    const std::size_t name_end = std::min(path.find_first_of("[."), path.size());
    const std::string_view name = path.substr(0, name_end);
    const auto fields = r.members();
    const auto f = std::find_if(fields.begin(), fields.end(), [&](const Field &x) { return name == x.name; });
    if (f == fields.end()) return std::string(r.name) + " has no field '" + std::string(name) + "'";
    std::size_t index = 0;
    std::string_view rest = path.substr(name_end);
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        // Stays empty when the closing bracket is missing, so that case ends in the "bad index"
        // error below together with "[]" and "[x]".
        const std::string_view digits = rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (close == std::string_view::npos || digits.empty() || ec != std::errc() ||
            end != digits.data() + digits.size())
            return "bad index in '" + std::string(path) + "'";
        // A field with a single element takes no index at all, not even [0].
        if (f->count == 1 || index >= f->count)
            return "'" + std::string(path) + "': " + f->name + " has " + std::to_string(f->count) +
                   (f->count == 1 ? " element, give no index" : " elements");
        rest = rest.substr(close + 1);
    } else if (f->count > 1) {
        // Leaving out the index of an array field is an error and does not stand for element 0.
        return std::string(f->name) + " has " + std::to_string(f->count) + " elements: give " + f->name + "[0] to " +
               f->name + "[" + std::to_string(f->count - 1) + "]";
    }
    unsigned char *at = base + f->offset + index * f->size;
    if (f->kind == FieldKind::Record) {
        // Needs a dot and at least one character after it: a record cannot be set as a whole.
        if (rest.size() < 2 || rest[0] != '.')
            return std::string(f->name) + " is a record: give " + f->name + ".<field>";
        return set_field(*f->record, rest.substr(1), at, value);
    }
    // Something follows a field that has no inner fields, as in "name.x".
    if (!rest.empty()) return "'" + std::string(path) + "' names no field";
    switch (f->kind) {
    case FieldKind::Text:
        return write_text(value, at, f->size);
    case FieldKind::Bytes:
        return write_hex(value, at, f->size);
    default:
        return write_scalar(value, f->scalar, at);
    }
}

// The word must contain an equals sign; the callers check this with is_field_word(). The split is
// at the first one, so the value may contain more of them.
std::string set_field_word(const Record &r, const std::string &word, unsigned char *base) {
    const std::size_t eq = word.find('=');
    return set_field(r, std::string_view(word).substr(0, eq), base, word.substr(eq + 1));
}

}  // namespace

Args::Args(Args &&other) noexcept
    : context(other.context), opened(other.opened), fn(other.fn), slots(std::move(other.slots)) {
    // The destructor goes by the slots, so emptying them here keeps the same array from being
    // freed twice. fn stays set because the destructor of the moved-from object still reads it.
    other.slots.clear();
    other.opened = nullptr;
}

Args::~Args() {
    const auto params = fn->params();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A slot that was never prepared, for instance after an earlier argument failed, holds no
        // pointer yet and is skipped. A null pointer needs no check, as free() ignores it.
        if (params[i].kind != ParamKind::AllocArray || slots[i].bytes.size() < sizeof(void *)) continue;
        std::free(load<void *>(slots[i].bytes.data()));
    }
}

// Writes the count that belongs to an array into the slot of its partner parameter.
// prepare_output() does nothing for a Count parameter, so the value stays whichever of the two is
// declared first.
std::string Args::set_count(std::size_t count_index, std::size_t count) {
    Slot &slot = slots[count_index];
    const Scalar s = fn->params()[count_index].scalar;
    slot.bytes.assign(s.size, 0);
    return write_count(count, s, slot.bytes.data());
}

// Reads the count after the call, when the called function may have changed it. A negative one
// counts as no elements, so -1 does not turn into a huge size.
std::size_t Args::count_value(std::size_t count_index) const {
    const Scalar s = fn->params()[count_index].scalar;
    const unsigned char *at = slots[count_index].bytes.data();
    const bool is_signed = s.kind == ScalarKind::Signed;
    long long n = 0;
    switch (s.size) {
    case 1: n = is_signed ? load<std::int8_t>(at) : load<std::uint8_t>(at); break;
    case 2: n = is_signed ? load<std::int16_t>(at) : load<std::uint16_t>(at); break;
    case 4: n = is_signed ? load<std::int32_t>(at) : static_cast<long long>(load<std::uint32_t>(at)); break;
    default:
        // Returned directly because the upper half of the 64-bit unsigned range does not fit the
        // signed n.
        if (!is_signed) return static_cast<std::size_t>(load<std::uint64_t>(at));
        n = load<std::int64_t>(at);
    }
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

// Takes words as long as they look like field=value and leaves at on the first one that does not,
// which then belongs to the next parameter. No words at all is valid and gives a record of zeros.
std::string Args::take_record(const Param &p, std::span<const std::string> words, std::size_t &at, Slot &slot) {
    slot.bytes.assign(p.record->size, 0);
    for (; at < words.size() && is_field_word(words[at]); ++at) {
        const std::string error = set_field_word(*p.record, words[at], slot.bytes.data());
        if (!error.empty()) return error;
    }
    return {};
}

// The elements run to a word "--" or to the end of the words.
std::string Args::take_array(const Param &p, std::span<const std::string> words, std::size_t &at, Slot &slot) {
    std::vector<std::string> elements;
    for (; at < words.size() && words[at] != "--"; ++at) elements.push_back(words[at]);
    // Steps over the "--" itself, so that the next parameter starts on the word after it.
    if (at < words.size()) ++at;
    if (p.kind == ParamKind::TextArrayIn) {
        for (const std::string &t : elements)
            if (std::string error = refuse_nul(t); !error.empty()) return error;
        // The texts must be complete before the pointers are taken: adding or moving strings
        // afterwards could leave c_str() pointers dangling.
        slot.texts = std::move(elements);
        for (const std::string &t : slot.texts) slot.text_ptrs.push_back(t.c_str());
        // The list ends with a null pointer, which the count does not include.
        slot.text_ptrs.push_back(nullptr);
        return set_count(static_cast<std::size_t>(p.partner), slot.texts.size());
    }
    std::size_t count = 0;
    if (p.elem == FieldKind::Record) {
        // One record after the other: a field given again starts the next one.
        std::set<std::string> seen;
        for (const std::string &word : elements) {
            if (!is_field_word(word)) return "'" + word + "' is not a field=value word of " + p.record->name;
            const std::string key = word.substr(0, word.find('='));
            // For "ip=1 mac=a ip=2" the second ip is already in the set, so it opens record 2 and
            // the set restarts with only ip. The key includes the index, so "dns[0]" and "dns[1]"
            // belong to the same record.
            if (count == 0 || !seen.insert(key).second) {
                seen = {key};
                ++count;
                slot.bytes.resize(count * p.elem_size, 0);
            }
            // The address is worked out anew for each word because the resize above may have moved
            // the buffer.
            const std::string error = set_field_word(*p.record, word, slot.bytes.data() + (count - 1) * p.elem_size);
            if (!error.empty()) return error;
        }
    } else {
        count = elements.size();
        slot.bytes.assign(count * p.elem_size, 0);
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char *element = slot.bytes.data() + i * p.elem_size;
            const std::string error = p.elem == FieldKind::Text ? write_text(elements[i], element, p.elem_size)
                                                                : write_value(elements[i], p, element);
            if (!error.empty()) return error;
        }
    }
    if (slot.bytes.empty()) slot.bytes.assign(1, 0);  // a valid pointer even for no elements
    return set_count(static_cast<std::size_t>(p.partner), count);
}

// The parameters that take no words: out buffers, out values and their counts.
std::string Args::prepare_output(std::size_t i, const CallOptions &options) {
    const auto params = fn->params();
    const Param &p = params[i];
    Slot &slot = slots[i];
    switch (p.kind) {
    case ParamKind::TextOut: {
        // A negative partner means that no size parameter goes with this text.
        if (p.partner < 0) {  // a fixed text out: its own size, whatever --size says
            slot.size = p.elem_size;
            slot.bytes.assign(p.elem_size, 0);
            return {};
        }
        const Scalar size_type = params[static_cast<std::size_t>(p.partner)].scalar;
        const unsigned long long max =
            size_type.kind == ScalarKind::Signed ? unsigned_max(size_type.size) >> 1 : unsigned_max(size_type.size);
        slot.size = options.text_size;
        // Allocates at least one byte, so the pointer is valid even for a size of 0. slot.size
        // keeps the true size, and outputs() reads no further than that.
        slot.bytes.assign(std::max<std::size_t>(options.text_size, 1), 0);
        if (options.text_size > max) return "--size " + std::to_string(options.text_size) + " is too large";
        return {};
    }
    case ParamKind::ScalarOut:
        slot.bytes.assign(p.elem_size, 0);
        return {};
    // The parameter is a pointer to a pointer. bytes holds the inner pointer, which starts out
    // aimed at target, so the function can write through it or replace it. outputs() follows
    // whichever pointer is there after the call.
    case ParamKind::PointerOut: {
        slot.target.assign(p.elem_size, 0);
        void *target = slot.target.data();
        slot.bytes.assign(sizeof target, 0);
        store(slot.bytes.data(), target);
        return {};
    }
    case ParamKind::ArrayOut:
        // The capacity is kept in the slot because the count, which starts with the same value,
        // may be changed by the call. outputs() needs both.
        slot.size = options.capacity;
        slot.bytes.assign(std::max<std::size_t>(options.capacity * p.elem_size, 1), 0);
        return set_count(static_cast<std::size_t>(p.partner), options.capacity);
    // Starts with a null pointer and a count of 0, so a call that fails before it allocates gives
    // an empty list and leaves the destructor nothing to free.
    case ParamKind::AllocArray:
        slot.bytes.assign(sizeof(void *), 0);
        return set_count(static_cast<std::size_t>(p.partner), 0);
    default:
        return {};
    }
}

// Walks the parameters in their declared order with one shared position in the words. Parameters
// without input, such as outputs and counts, use up no word. It stops at the first error and puts
// the parameter's name in front of it.
std::string Args::prepare(std::span<const std::string> words, const CallOptions &options) {
    const auto params = fn->params();
    std::size_t at = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Param &p = params[i];
        Slot &slot = slots[i];
        std::string error;
        // Records and arrays are left out here because they may be empty, so running out of words
        // is no error for them.
        const bool takes_word =
            p.kind == ParamKind::TextIn || p.kind == ParamKind::ScalarIn || p.kind == ParamKind::OptionalIn;
        if (takes_word && at >= words.size())
            return std::string("missing ") + p.name + " (usage: " + usage_of(*fn) + ")";
        switch (p.kind) {
        case ParamKind::TextIn:
            error = refuse_nul(words[at]);
            slot.text = words[at++];
            break;
        case ParamKind::ScalarIn:
            slot.bytes.assign(p.scalar.size, 0);
            error = write_value(words[at++], p, slot.bytes.data());
            break;
        case ParamKind::OptionalIn:
            slot.bytes.assign(p.scalar.size, 0);
            // Only the exact word "null" leaves the value out. The slot remembers that in its
            // flag, while its bytes stay zero.
            slot.null = words[at] == "null";
            error = slot.null ? std::string() : write_scalar(words[at], p.scalar, slot.bytes.data());
            ++at;
            break;
        case ParamKind::RecordIn:
        // A record the function fills can be preset with fields too, so it takes words just like
        // an input record.
        case ParamKind::RecordOut:
            error = take_record(p, words, at, slot);
            break;
        case ParamKind::ArrayIn:
        case ParamKind::TextArrayIn:
            error = take_array(p, words, at, slot);
            break;
        default:
            error = prepare_output(i, options);
        }
        if (!error.empty()) return std::string(p.name) + ": " + error;
    }
    if (at < words.size()) return "too many arguments at '" + words[at] + "' (usage: " + usage_of(*fn) + ")";
    return {};
}

namespace {

// Supplies the article for numbers and booleans; the remaining JSON types use the library's own
// name.
const char *json_type(const nlohmann::json &v) {
    return v.is_number() ? "a number" : v.is_boolean() ? "a boolean" : v.type_name();
}

// The word that stands for a JSON number, boolean or enumeration word of the given scalar, or the error.
std::string json_word(const nlohmann::json &v, Scalar s, const Vocabulary *vocabulary, std::string &word) {
    if (s.kind == ScalarKind::Bool) {
        if (!v.is_boolean()) return std::string("expects true or false, not ") + json_type(v);
        word = v.get<bool>() ? "1" : "0";
        return {};
    }
    // A string is accepted only where named values exist. It is not checked here, because
    // write_value() does that.
    if (vocabulary && v.is_string()) {
        word = v.get<std::string>();
        return {};
    }
    if (!v.is_number())
        return std::string("expects a number") + (vocabulary ? " or one of " + vocabulary_label(*vocabulary) : "") +
               ", not " + json_type(v);
    word = v.dump();
    return {};
}

std::string json_text(const nlohmann::json &v, std::string &text) {
    if (!v.is_string()) return std::string("expects a text, not ") + json_type(v);
    text = v.get<std::string>();
    return {};
}

// The JSON entrance to write_value(), used for single parameters and for array elements.
std::string write_json_value(const nlohmann::json &v, const Param &p, unsigned char *dst) {
    std::string word;
    if (std::string error = json_word(v, p.scalar, p.vocabulary, word); !error.empty()) return error;
    return write_value(word, p, dst);
}

// One element of a field: a text, hexadecimal bytes, a number or a nested record.
std::string set_record_json(const Record &r, const nlohmann::json &given, unsigned char *base);

std::string set_field_element_json(const Field &f, const nlohmann::json &v, unsigned char *at) {
    std::string word;
    std::string error;
    switch (f.kind) {
    case FieldKind::Record:
        return set_record_json(*f.record, v, at);
    case FieldKind::Text:
        error = json_text(v, word);
        return error.empty() ? write_text(word, at, f.size) : error;
    case FieldKind::Bytes:
        error = json_text(v, word);
        return error.empty() ? write_hex(word, at, f.size) : error;
    case FieldKind::Scalar:
        // Fields have no named values, so a string is refused for a number here.
        error = json_word(v, f.scalar, nullptr, word);
        return error.empty() ? write_scalar(word, f.scalar, at) : error;
    }
    return {};
}

// Sets only the fields that are given. The callers hand in zeroed memory, so the others read as
// zero.
std::string set_record_json(const Record &r, const nlohmann::json &given, unsigned char *base) {
    if (!given.is_object()) return std::string("expects an object of ") + r.name + ", not " + json_type(given);
    const auto fields = r.members();
    for (const auto &[key, v] : given.items()) {
        const std::string &name = key;  // a lambda may not capture a structured binding (clang)
        const auto f = std::find_if(fields.begin(), fields.end(), [&](const Field &x) { return name == x.name; });
        if (f == fields.end()) return std::string(r.name) + " has no field '" + name + "'";
        unsigned char *at = base + f->offset;
        std::string error;
        if (f->count == 1) {
            error = set_field_element_json(*f, v, at);
        } else if (!v.is_array() || v.size() > f->count) {
            // Fewer elements than the field holds are accepted, and the remaining ones keep their
            // zeros.
            error = "expects an array of at most " + std::to_string(f->count) + " elements";
        } else {
            for (std::size_t k = 0; k < v.size() && error.empty(); ++k)
                error = set_field_element_json(*f, v[k], at + k * f->size);
        }
        // Each level puts its own field name in front, so a nested error reads like a path:
        // "outer: inner: ...".
        if (!error.empty()) return name + ": " + error;
    }
    return {};
}

// Tells which parameters may be named in the JSON object. A RecordOut counts as input because it
// can be preset. Outputs, sizes and counts do not, so naming one is reported as an unknown
// argument.
bool takes_input(ParamKind kind) {
    switch (kind) {
    case ParamKind::TextIn:
    case ParamKind::ScalarIn:
    case ParamKind::OptionalIn:
    case ParamKind::RecordIn:
    case ParamKind::RecordOut:
    case ParamKind::ArrayIn:
    case ParamKind::TextArrayIn:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string Args::take_json_array(const Param &p, const nlohmann::json &given, Slot &slot) {
    if (!given.is_array()) return std::string("expects an array, not ") + json_type(given);
    std::string error;
    if (p.kind == ParamKind::TextArrayIn) {
        for (const nlohmann::json &v : given) {
            std::string text;
            // The second check runs only if the first found nothing, so the error is the one from
            // the check that failed.
            if (!(error = json_text(v, text)).empty() || !(error = refuse_nul(text)).empty()) return error;
            slot.texts.push_back(std::move(text));
        }
        // A second loop, because the pointers may only be taken once no more strings are added.
        for (const std::string &t : slot.texts) slot.text_ptrs.push_back(t.c_str());
        slot.text_ptrs.push_back(nullptr);
        return set_count(static_cast<std::size_t>(p.partner), slot.texts.size());
    }
    slot.bytes.assign(std::max<std::size_t>(given.size() * p.elem_size, 1), 0);  // a valid pointer for none
    for (std::size_t k = 0; k < given.size() && error.empty(); ++k) {
        unsigned char *element = slot.bytes.data() + k * p.elem_size;
        std::string text;
        if (p.elem == FieldKind::Record)
            error = set_record_json(*p.record, given[k], element);
        else if (p.elem == FieldKind::Text)
            error = (error = json_text(given[k], text)).empty() ? write_text(text, element, p.elem_size) : error;
        else
            error = write_json_value(given[k], p, element);
        // Adds the position in front, so the full message names parameter, element and field, for
        // example "servers: [2]: port: ...".
        if (!error.empty()) error = "[" + std::to_string(k) + "]: " + error;
    }
    // The count is written only after all elements were accepted.
    return error.empty() ? set_count(static_cast<std::size_t>(p.partner), given.size()) : error;
}

std::string Args::prepare_named(const nlohmann::json &given, const CallOptions &options) {
    const auto params = fn->params();
    if (!given.is_object()) return "the arguments are one JSON object, {\"name\": value, ...}";
    // Checks the names before anything is filled, so a misspelled name is reported as unknown and
    // not as the absence of the right one.
    for (const auto &[key, v] : given.items()) {
        const std::string &name = key;
        const auto p = std::find_if(params.begin(), params.end(), [&](const Param &x) { return name == x.name; });
        if (p == params.end() || !takes_input(p->kind))
            return "unknown argument '" + name + "' (usage: " + usage_of(*fn) + ")";
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Param &p = params[i];
        Slot &slot = slots[i];
        std::string error;
        if (!takes_input(p.kind)) {
            error = prepare_output(i, options);
        } else if (!given.contains(p.name)) {
            // Only a record output may be left out. Arrays have to be given here, as [] when
            // empty, while the word form lets them be absent.
            if (p.kind != ParamKind::RecordOut)
                return std::string("missing argument '") + p.name + "' (usage: " + usage_of(*fn) + ")";
            slot.bytes.assign(p.record->size, 0);
        } else {
            // Reached only after contains() has found the name: indexing a const JSON object with
            // an absent key is undefined.
            const nlohmann::json &v = given[p.name];
            switch (p.kind) {
            case ParamKind::TextIn:
                if ((error = json_text(v, slot.text)).empty()) error = refuse_nul(slot.text);
                break;
            case ParamKind::ScalarIn:
                slot.bytes.assign(p.scalar.size, 0);
                error = write_json_value(v, p, slot.bytes.data());
                break;
            case ParamKind::OptionalIn:
                slot.bytes.assign(p.scalar.size, 0);
                slot.null = v.is_null();
                if (!slot.null) error = write_json_value(v, p, slot.bytes.data());
                break;
            case ParamKind::RecordIn:
            case ParamKind::RecordOut:
                slot.bytes.assign(p.record->size, 0);
                error = set_record_json(*p.record, v, slot.bytes.data());
                break;
            // Only ArrayIn and TextArrayIn are left at this point, since takes_input() let no
            // other kind through.
            default:
                error = take_json_array(p, v, slot);
            }
        }
        if (!error.empty()) return std::string(p.name) + ": " + error;
    }
    return {};
}

// Other elements go through read_value(), so array elements show their named values as well.
Value Args::element_value(const Param &p, const unsigned char *at) const {
    switch (p.elem) {
    case FieldKind::Record:
        return record_value(*p.record, at);
    case FieldKind::Text:
        return Value::text(bounded_text(at, p.elem_size));
    default:
        return read_value(p, at);
    }
}

// Collects the results in parameter order after the call. It has to run while this object still
// exists, because allocated arrays are read in place and freed by the destructor.
Value Args::outputs() const {
    Value out = Value::object();
    const auto params = fn->params();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Param &p = params[i];
        const Slot &slot = slots[i];
        switch (p.kind) {
        case ParamKind::TextOut:
            out.add(out_name(*fn, p), Value::text(bounded_text(slot.bytes.data(), slot.size)));
            break;
        case ParamKind::ScalarOut:
            out.add(p.name, read_value(p, slot.bytes.data()));
            break;
        case ParamKind::RecordOut:
            out.add(p.name, record_value(*p.record, slot.bytes.data()));
            break;
        case ParamKind::PointerOut: {
            const auto *target = static_cast<const unsigned char *>(load<void *>(slot.bytes.data()));
            // The called function may have set the pointer to null, which is reported as an empty
            // value.
            out.add(p.name, target ? read_scalar(p.scalar, target) : Value());
            break;
        }
        case ParamKind::ArrayOut:
        case ParamKind::AllocArray: {
            const unsigned char *elements = slot.bytes.data();
            std::size_t n = count_value(static_cast<std::size_t>(p.partner));
            if (p.kind == ParamKind::ArrayOut) {
                // The function may report more elements than the buffer holds, for example 40
                // found with room for 32. Only those within the capacity are read.
                n = std::min(n, slot.size);
            } else {
                elements = static_cast<const unsigned char *>(load<void *>(slot.bytes.data()));
                // A count without an array is treated as an empty list.
                if (!elements) n = 0;
            }
            Value &list = out.add(p.name, Value::array());
            for (std::size_t k = 0; k < n; ++k) list.push(element_value(p, elements + k * p.elem_size));
            break;
        }
        case ParamKind::Count:
            // The count of an input array was derived from the arguments, so it is not repeated as
            // a result. The count of an output array is listed as the call left it.
            if (params[static_cast<std::size_t>(p.partner)].kind != ParamKind::ArrayIn &&
                params[static_cast<std::size_t>(p.partner)].kind != ParamKind::TextArrayIn)
                out.add(p.name, read_scalar(p.scalar, slot.bytes.data()));
            break;
        default:
            break;
        }
    }
    return out;
}

// Traced on "WiFiSSIDAlias": it first becomes "WifiSSIDAlias". The first S follows a small letter
// and starts a word, and the A ends the capitals because a small l follows. The result is
// "wifi_ssid_alias".
std::string snake_case(std::string_view name) {
    std::string words(name);
    // Without this the capital F would split the word into "wi_fi". The replacement does not
    // contain the text searched for, so the loop ends.
    for (std::size_t at; (at = words.find("WiFi")) != std::string::npos;) words.replace(at, 4, "Wifi");
    // A capital starts a word after a small letter or digit, and ends a run of capitals before a small one.
    std::string out;
    const auto upper = [&](std::size_t k) { return std::isupper(static_cast<unsigned char>(words[k])) != 0; };
    for (std::size_t k = 0; k < words.size(); ++k) {
        const bool starts = k > 0 && upper(k) &&
                            (!upper(k - 1) || (k + 1 < words.size() && std::islower(static_cast<unsigned char>(words[k + 1]))));
        if (starts) out += '_';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(words[k])));
    }
    return out;
}

// A text output called "buf" says nothing to the reader, so it takes its name from the function:
// "Ax_GetWifiAlias" gives "wifi_alias". Other parameters keep their own name.
std::string out_name(const Function &f, const Param &p) {
    if (p.kind != ParamKind::TextOut || std::string_view(p.name) != "buf") return p.name;
    std::string_view name = f.name;
    if (name.substr(0, 3) == "Ax_") name.remove_prefix(3);
    if (name.substr(0, 3) == "Get" && name.size() > 3) name.remove_prefix(3);
    return snake_case(name);
}

// Lists only what the user has to type, in the order prepare() takes it, so outputs and counts do
// not appear. An unsigned 4-byte input named n shows as "<n:uint32>", or with its named values in
// place of the type.
std::string usage_of(const Function &f) {
    std::string_view name = f.name;
    if (name.substr(0, 3) == "Ax_") name.remove_prefix(3);
    std::string out(name);
    for (const Param &p : f.params()) {
        switch (p.kind) {
        case ParamKind::TextIn:
            out += std::string(" <") + p.name + ">";
            break;
        case ParamKind::ScalarIn:
            out += std::string(" <") + p.name + ":" +
                   (p.vocabulary ? vocabulary_label(*p.vocabulary) : scalar_label(p.scalar)) + ">";
            break;
        case ParamKind::OptionalIn:
            out += std::string(" <") + p.name + ":" + scalar_label(p.scalar) + "|null>";
            break;
        case ParamKind::RecordIn:
        case ParamKind::RecordOut:
            out += std::string(" [") + (p.kind == ParamKind::RecordOut ? "preset " : "") + p.name + " field=value...]";
            break;
        case ParamKind::ArrayIn:
        case ParamKind::TextArrayIn:
            out += std::string(" [") + p.name + "...] [--]";
            break;
        default:
            break;
        }
    }
    return out;
}

const Function *find_function(const std::string &name) {
    const auto table = functions();
    // The prefix may be left out or written in any case, so "GetX" and "ax_getx" both lead to a
    // full name.
    const std::string full = same_ignoring_case(std::string_view(name).substr(0, 3), "Ax_") ? name : "Ax_" + name;
    const auto less = [](const Function &f, const std::string &n) { return std::string_view(f.name) < n; };
    // The binary search needs the table sorted by name in plain byte order. An unsorted entry
    // could be missed here and would then be found only by the scan below.
    const auto it = std::lower_bound(table.begin(), table.end(), full, less);
    if (it != table.end() && full == it->name) return &*it;
    const Function *match = nullptr;
    for (const Function &f : table) {
        if (!same_ignoring_case(f.name, full)) continue;
        // Two names that differ only in case make the word ambiguous, so nothing is returned and
        // neither is picked. An exact spelling has already been found above.
        if (match) return nullptr;
        match = &f;
    }
    return match;
}

// Fixed words for the parameter kinds. The final empty text is reached only for a value outside
// the enumeration.
const char *kind_name(ParamKind kind) {
    switch (kind) {
    case ParamKind::Context: return "context";
    case ParamKind::ContextOut: return "context_out";
    case ParamKind::TextIn: return "text_in";
    case ParamKind::TextOut: return "text_out";
    case ParamKind::Size: return "size";
    case ParamKind::ScalarIn: return "number_in";
    case ParamKind::OptionalIn: return "optional_number_in";
    case ParamKind::ScalarOut: return "number_out";
    case ParamKind::PointerOut: return "number_out_through_pointer";
    case ParamKind::RecordIn: return "record_in";
    case ParamKind::RecordOut: return "record_out";
    case ParamKind::ArrayIn: return "array_in";
    case ParamKind::TextArrayIn: return "texts_in";
    case ParamKind::ArrayOut: return "array_out";
    case ParamKind::AllocArray: return "allocated_array_out";
    case ParamKind::Count: return "count";
    }
    return "";
}

// Returns null for a code that is not in the table, so the caller has to check before printing. If
// a code is listed twice, the first name is used.
const char *status_name(int status) {
    for (const StatusName &s : status_names())
        if (s.code == status) return s.name;
    return nullptr;
}

}  // namespace axctl
