/*
 * Converts one setting to and from its line in an export file. export_line escapes both halves
 * with escape_line_text, and import_line splits the line and passes each half through unescape.
 */
#include "store_file.hpp"

#include <charconv>

#include "value.hpp"

namespace axctl {

namespace {

bool unescape(const std::string &text, std::string &out, std::string &error) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            out += text[at];
            continue;
        }
        const char c = at + 1 < text.size() ? text[++at] : '\0';
        if (c == '\\' || c == 'n' || c == 'r' || c == 't') {
            out += c == '\\' ? '\\' : c == 'n' ? '\n' : c == 'r' ? '\r' : '\t';
            continue;
        }
        unsigned byte = 0;
        // Here at is on the x. Both digits must lie inside the text and both must be hexadecimal,
        // which the end pointer proves. For "\x41" at is 1, the byte is 65, and at moves to 3, the
        // last digit, before the loop steps on.
        const char *digits = text.data() + at + 1;
        if (c == 'x' && at + 2 < text.size() && std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2) {
            if (byte == 0) {
                error = "a NUL byte (\\x00) cannot be stored";
                return false;
            }
            out += static_cast<char>(byte);
            at += 2;
            continue;
        }
        error = "unknown escape '" + text.substr(at - 1, 4) + "' (known: \\\\ \\n \\r \\t \\xNN)";
        return false;
    }
    return true;
}

}  // namespace

std::string export_line(const std::string &key, const std::string &value) {
    // escape_line_text leaves '#' alone, so the key "#a" becomes "\x23a" here. A '#' in a value
    // needs nothing, as it cannot start the line.
    const std::string shown = escape_line_text(key);
    return (!shown.empty() && shown[0] == '#' ? "\\x23" + shown.substr(1) : shown) + "=" + escape_line_text(value) + "\n";
}

std::optional<std::pair<std::string, std::string>> import_line(std::string line, std::string &error) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // an editor's CRLF: export writes \r escaped
    // Tested on the raw line, before unescaping, so a key written as "\x23a" is not mistaken for a
    // comment.
    if (line.empty() || line[0] == '#') return std::nullopt;
    const std::size_t eq = line.find('=');
    std::pair<std::string, std::string> setting;
    if (eq == 0 || eq == std::string::npos) {
        error = "'" + line + "' is not key=value";
        return std::nullopt;
    }
    if (!unescape(line.substr(0, eq), setting.first, error) || !unescape(line.substr(eq + 1), setting.second, error))
        return std::nullopt;
    return setting;
}

}  // namespace axctl
