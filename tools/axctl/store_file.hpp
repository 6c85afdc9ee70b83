// The line format of an exported store: "key=value", one setting a line, that any store survives. A
// backslash, control bytes, DEL and bytes that are not well-formed UTF-8 are escaped (\\ \n \r \t \xNN),
// and so is a '#' that starts a key, as a line that starts with '#' is a comment. Keys hold no '=' (the
// store lists its settings as key=value), so the first '=' ends the key. Well-formed UTF-8 stays as it is,
// so the file reads and edits as text.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace axctl {

std::string export_line(const std::string &key, const std::string &value);

// The setting of one line, or nullopt for a blank or comment line; error says what is wrong otherwise.
std::optional<std::pair<std::string, std::string>> import_line(std::string line, std::string &error);

}  // namespace axctl
