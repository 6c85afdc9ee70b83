// What axctl prints, built once and rendered either as JSON or as "path=value" lines.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace axctl {

class Value {
public:
    // Named: a number of an enumeration that has a word for it; lines show the word, JSON both.
    enum class Type { Null, Bool, Int, UInt, Double, Text, Named, Array, Object };

    Value() = default;
    static Value boolean(bool b);
    static Value integer(long long i);
    static Value unsigned_integer(unsigned long long u);
    static Value real(double d);
    static Value text(std::string s);
    static Value named(std::string word, Value number);
    static Value array();
    static Value object();

    Type type() const { return kind; }
    // Objects keep their members in the order they were added.
    Value &add(std::string key, Value v);
    Value &push(Value v);
    const std::vector<std::pair<std::string, Value>> &members() const { return object_members; }
    const std::vector<Value> &items() const { return array_items; }
    const std::string &str() const { return string_value; }

    // Texts that are not UTF-8 keep each stray byte as the code point of the same number, so that no
    // setting makes the output unparsable or loses a byte.
    nlohmann::ordered_json to_json() const;
    std::string json() const;
    // One "path=value" line per scalar below this value: members as path.key, elements as path[i].
    void flatten(std::string &out, const std::string &path) const;
    // A scalar as JSON spells it; a text escaped so that it never spans lines.
    std::string scalar_text() const;
    // A scalar as a line shows it: as scalar_text, but a boolean is 1 or 0, as flags are stored and set.
    std::string line_text() const;

private:
    Type kind = Type::Null;
    bool bool_value = false;
    long long int_value = 0;
    unsigned long long uint_value = 0;
    double double_value = 0;
    std::string string_value;     // a text, or the word of a Named value
    std::vector<Value> array_items;  // the elements, or the number of a Named value
    std::vector<std::pair<std::string, Value>> object_members;
};

// Length of the well-formed UTF-8 sequence that starts at text[at], or 0.
std::size_t utf8_length(const std::string &text, std::size_t at);

// Backslash, control characters, DEL and bytes that are not well-formed UTF-8 written as C escapes
// (\\ \n \t \r \xNN); UTF-8 text unchanged.
std::string escape_line_text(const std::string &text);
// The same with backslashes kept, for messages that people read.
std::string escape_message_text(const std::string &text);

}  // namespace axctl
