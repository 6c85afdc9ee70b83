// What axctl prints, built once and rendered either as JSON or as "path=value" lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace axctl {

class Value {
public:
    enum class Type { Null, Bool, Int, UInt, Double, Text, Array, Object };

    Value() = default;
    static Value boolean(bool b);
    static Value integer(long long i);
    static Value unsigned_integer(unsigned long long u);
    static Value real(double d);
    static Value text(std::string s);
    static Value array();
    static Value object();

    Type type() const { return kind; }
    // Objects keep their members in the order they were added.
    Value &add(std::string key, Value v);
    Value &push(Value v);
    const std::vector<std::pair<std::string, Value>> &members() const { return object_members; }
    const std::vector<Value> &items() const { return array_items; }
    const std::string &str() const { return string_value; }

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
    std::string string_value;
    std::vector<Value> array_items;
    std::vector<std::pair<std::string, Value>> object_members;
};

// Backslash, control characters and DEL written as C escapes (\\ \n \t \r \xNN); other bytes unchanged.
std::string escape_line_text(const std::string &text);

}  // namespace axctl
