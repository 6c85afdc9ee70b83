/*
 * Turns the bytes of the device database protocol into replies and builds the lines the server
 * sends. Parsing takes one reply from the start of a buffer, line by line, and keeps no state
 * between calls: when the bytes run out it answers incomplete, and the caller tries again from the
 * same start once it has more. The building functions for errors and elements keep to the line
 * length that the parser accepts.
 */
#include "protocol.hpp"

#include <charconv>
#include <climits>

#include "devicedb.h"

namespace devdb {
namespace {

// The next line without its line feed; incomplete while no line feed has come within a line's length.
Parse next_line(std::string_view bytes, std::size_t &at, std::string_view &line) {
    const std::string_view rest = bytes.substr(at);
    const std::size_t end = rest.substr(0, kMaxLine).find('\n');
    // After 1024 bytes without a line feed the line can no longer be valid; after 1023 the line
    // feed may still be the next byte.
    if (end == std::string_view::npos) return rest.size() < kMaxLine ? Parse::incomplete : Parse::malformed;
    line = rest.substr(0, end);
    at += end + 1;
    return Parse::complete;
}

// A whole decimal number, sign allowed where asked for.
template <typename Number>
bool whole_number(std::string_view text, Number &out) {
    if (text.empty() || text.front() == '+') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool parse_error(std::string_view line, Reply &reply) {
    // In "ERR 20 not held" the space is at 6, so the code is the 2 characters from 4. Without a
    // message, space is npos and substr takes all that is left. The starts_with test must come
    // first, as substr(4) throws on a shorter line.
    const std::size_t space = line.find(' ', 4);
    int code = 0;
    if (!line.starts_with("ERR ") || !whole_number(line.substr(4, space - 4), code) || code <= 0) return false;
    reply.code = code;
    reply.message = space == std::string_view::npos ? "" : line.substr(space + 1);
    return true;
}

bool parse_element(std::string_view line, Element &element) {
    if (line.starts_with("S ")) {
        element.type = DEVDB_PROP_STRING;
        element.text = line.substr(2);
        return true;
    }
    element.type = DEVDB_PROP_INTEGER;
    return line.starts_with("I ") && whole_number(line.substr(2), element.number);
}

}  // namespace

Parse parse_reply(std::string_view bytes, bool list, Reply &reply, std::size_t *used) {
    reply = Reply{};
    std::size_t at = 0;
    std::string_view line;
    if (Parse p = next_line(bytes, at, line); p != Parse::complete) return p;
    if (line.starts_with("ERR")) {
        if (!parse_error(line, reply)) return Parse::malformed;
        *used = at;
        return Parse::complete;
    }
    if (!list) {
        if (line != "OK") return Parse::malformed;
        *used = at;
        return Parse::complete;
    }
    std::size_t count = 0;
    // The limit is checked before reserve, so a wrong count cannot ask for a huge allocation.
    if (!line.starts_with("OK ") || !whole_number(line.substr(3), count) || count > kMaxNodes)
        return Parse::malformed;
    reply.elements.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        if (Parse p = next_line(bytes, at, line); p != Parse::complete) return p;
        Element element;
        if (!parse_element(line, element)) return Parse::malformed;
        reply.elements.push_back(std::move(element));
    }
    *used = at;
    return Parse::complete;
}

std::string ok_line() { return "OK\n"; }

std::string error_line(int code, std::string_view message) {
    std::string line = "ERR " + std::to_string(code > 0 ? code : 1) + " ";
    // The cut at 992 characters leaves room for the prefix, the code and the line feed. Line feeds
    // become spaces so that the message stays on one line.
    for (char c : message.substr(0, kMaxLine - 32)) line += c == '\n' ? ' ' : c;
    return line + "\n";
}

std::string list_header(std::size_t count) { return "OK " + std::to_string(count) + "\n"; }

bool element_line(const Element &element, std::string &out) {
    if (element.type == DEVDB_PROP_INTEGER) {
        out = "I " + std::to_string(element.number) + "\n";
        return true;
    }
    // The 3 stands for "S " and the line feed, so the longest text is 1021 characters.
    if (element.text.find('\n') != std::string::npos || element.text.size() + 3 > kMaxLine) return false;
    out = "S " + element.text + "\n";
    return true;
}

}  // namespace devdb
