/*
 * Builds a tree of typed values and renders it as JSON or as plain lines. The static makers set a
 * kind and the one store that goes with it, and add and push grow objects and arrays. json goes
 * through to_json, which turns text into UTF-8, while flatten walks the same tree and writes a
 * path=value line for each leaf. The escaping functions here also serve the export format and the
 * messages on stderr.
 */
#include "value.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace axctl {

Value Value::boolean(bool b) {
    Value v;
    v.kind = Type::Bool;
    v.bool_value = b;
    return v;
}

Value Value::integer(long long i) {
    Value v;
    v.kind = Type::Int;
    v.int_value = i;
    return v;
}

Value Value::unsigned_integer(unsigned long long u) {
    Value v;
    v.kind = Type::UInt;
    v.uint_value = u;
    return v;
}

Value Value::real(double d) {
    Value v;
    v.kind = Type::Double;
    v.double_value = d;
    return v;
}

Value Value::text(std::string s) {
    Value v;
    v.kind = Type::Text;
    v.string_value = std::move(s);
    return v;
}

// The word and its number travel together: the number sits as the sole array item, where to_json
// looks for it. Plain lines show only the word.
Value Value::named(std::string word, Value number) {
    Value v;
    v.kind = Type::Named;
    v.string_value = std::move(word);
    v.array_items.push_back(std::move(number));
    return v;
}

Value Value::array() {
    Value v;
    v.kind = Type::Array;
    return v;
}

Value Value::object() {
    Value v;
    v.kind = Type::Object;
    return v;
}

// Does not look for an existing key. A key added twice prints twice in flatten, while in JSON the
// later value replaces the earlier one.
Value &Value::add(std::string key, Value v) {
    object_members.emplace_back(std::move(key), std::move(v));
    return object_members.back().second;
}

Value &Value::push(Value v) {
    array_items.push_back(std::move(v));
    return array_items.back();
}

namespace {

std::string hex_byte(unsigned char c, const char *prefix) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s%02x", prefix, c);
    return buf;
}

// to_chars gives the shortest text that reads back as the same double, so 0.1 stays "0.1", and it
// ignores the locale.
std::string number_text(double d) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, result.ptr);
}


// A byte that is not part of a well-formed UTF-8 sequence becomes the code point of the same number.
std::string utf8_text(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const std::size_t len = c < 0x80 ? 1 : utf8_length(text, at);
        if (len == 0) {
            // Encodes the byte as a two-byte sequence: a stray E9 becomes C3 A9, as E9 >> 6 is 3
            // and E9 & 3F is 29.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++at;
        } else {
            out.append(text, at, len);
            at += len;
        }
    }
    return out;
}

}  // namespace

// Gives the length of the multi-byte sequence that starts at at, or 0. An ASCII byte gives 0 too,
// so callers deal with bytes below 0x80 themselves.
std::size_t utf8_length(const std::string &text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    std::size_t len = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text counts as malformed, and the bytes read below are
    // sure to exist.
    if (len == 0 || at + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
    const unsigned char second = byte(at + 1);
    // Some second bytes look like continuations yet are not allowed: after E0 and F0 they would
    // spell a code point in more bytes than it needs, after ED a surrogate (ED A0 80 is U+D800),
    // and after F4 a number past the last code point (F4 90 80 80 is 0x110000).
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return len;
}

namespace {

std::string escape_text(const std::string &text, bool backslash) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // Zero sends a byte on to the tests below: ASCII, and high bytes that start no sequence. A
        // whole sequence is copied unchanged.
        const std::size_t len = c >= 0x80 ? utf8_length(text, at) : 0;
        if (len) {
            out.append(text, at, len);
            at += len;
            continue;
        }
        if (c == '\\' && backslash)
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c >= 0x7F)
            out += hex_byte(c, "\\x");
        else
            out += static_cast<char>(c);
        ++at;
    }
    return out;
}

}  // namespace

// Escapes the backslash as well, so that store_file.cpp can tell a backslash in the value from one
// that begins an escape.
std::string escape_line_text(const std::string &text) { return escape_text(text, true); }

// Leaves backslashes single, so a quoted path or pattern reads as it was typed; such text is not
// meant to be parsed back.
std::string escape_message_text(const std::string &text) { return escape_text(text, false); }

std::string Value::scalar_text() const {
    switch (kind) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return bool_value ? "true" : "false";
    case Type::Int:
        return std::to_string(int_value);
    case Type::UInt:
        return std::to_string(uint_value);
    case Type::Double:
        // JSON has no infinities or NaN; null keeps the object parsable
        return std::isfinite(double_value) ? number_text(double_value) : "null";
    case Type::Text:
    case Type::Named:
        // A line break in the text becomes an escape, so one value stays on one line.
        return escape_line_text(string_value);
    default:
        return {};
    }
}

std::string Value::line_text() const {
    // Plain lines show a bool as 1 or 0, whereas JSON shows true or false.
    if (kind == Type::Bool) return bool_value ? "1" : "0";
    return scalar_text();
}

nlohmann::ordered_json Value::to_json() const {
    switch (kind) {
    case Type::Null:
        return nullptr;
    case Type::Bool:
        return bool_value;
    case Type::Int:
        return int_value;
    case Type::UInt:
        return uint_value;
    case Type::Double:
        // JSON has no infinities or NaN; null keeps the object parsable
        return std::isfinite(double_value) ? nlohmann::ordered_json(double_value) : nlohmann::ordered_json();
    case Type::Text:
        return utf8_text(string_value);
    case Type::Named:
        return {{"word", utf8_text(string_value)}, {"number", array_items[0].to_json()}};
    case Type::Array: {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const Value &item : array_items) list.push_back(item.to_json());
        return list;
    }
    case Type::Object: {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        // The ordered object keeps members in the order they were added.
        for (const auto &[key, member] : object_members) object[utf8_text(key)] = member.to_json();
        return object;
    }
    }
    return nullptr;
}

std::string Value::json() const {
    // Indent -1 puts everything on one line. With the replace handler, dump substitutes U+FFFD for
    // invalid UTF-8 where it would otherwise throw.
    return to_json().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Appends to out, building the path on the way down: an object ap with name x and an array ch of 1
// and 6 gives "ap.name=x", "ap.ch[0]=1" and "ap.ch[1]=6". An empty object or array leaves no line.
void Value::flatten(std::string &out, const std::string &path) const {
    switch (kind) {
    case Type::Object:
        for (const auto &[key, member] : object_members) member.flatten(out, path.empty() ? key : path + "." + key);
        break;
    case Type::Array:
        for (std::size_t i = 0; i < array_items.size(); ++i)
            array_items[i].flatten(out, path + "[" + std::to_string(i) + "]");
        break;
    default:
        out += path + "=" + line_text() + "\n";
    }
}

}  // namespace axctl
