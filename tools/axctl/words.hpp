// Splitting a batch line into words the way a shell does, without any expansion.
#pragma once

#include <string>
#include <vector>

namespace axctl {

// Blanks separate words; '...' keeps every character; "..." keeps every character except that a backslash
// escapes " \ $ and `; outside quotes a backslash keeps the next character; a word starting with '#'
// begins a comment. Returns an empty text, or what is wrong with the line.
std::string split_words(const std::string &line, std::vector<std::string> &words);

}  // namespace axctl
