/*
 * Cuts a line into words in one pass from left to right. Quoted and bare pieces that touch join
 * into one word, so a'b c'd gives "ab cd". When an error is returned, words still holds the words
 * finished before it.
 */
#include "words.hpp"

#include <cstring>

namespace axctl {

std::string split_words(const std::string &line, std::vector<std::string> &words) {
    words.clear();
    std::string word;
    // Kept apart from the word's length, so that '' or "" still gives an empty word.
    bool in_word = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else if (c == '#' && !in_word) {
            break;
        } else if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) return "unterminated single quote";
            word.append(line, i + 1, end - i - 1);
            i = end;
            in_word = true;
        } else if (c == '"') {
            // Stops on the closing quote, which the outer loop's ++i then steps over.
            for (++i;; ++i) {
                if (i >= line.size()) return "unterminated double quote";
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size() && std::strchr("\"\\$`", line[i + 1])) ++i;
                word += line[i];
            }
            in_word = true;
        } else if (c == '\\') {
            if (++i >= line.size()) return "a backslash ends the line";
            word += line[i];
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return {};
}

}  // namespace axctl
