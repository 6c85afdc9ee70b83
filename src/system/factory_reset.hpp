// What a factory reset reads from its two lists, apart from the files and the store, so that the reading can
// be checked on any text.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/text.hpp"

namespace ax::system {

constexpr std::size_t kMaxPersistentKey = 127;    // words of the persistence list
constexpr std::size_t kMaxPersistentValue = 127;  // saved values
constexpr std::size_t kMaxPersistentLine = 255;   // saved lines, line feed included
constexpr std::size_t kMaxKeepPath = 255;         // words of the keep list

// Reads a setting the way get_setting does: 0 when buf holds its value.
using SettingReader = int (*)(void *context, const char *key, char *buf, std::size_t size) noexcept;

// The saved settings for the white-space separated keys of list, appended to saved: "$key=value\n" for each
// key that lookup(context, ...) gives a value for. A key longer than kMaxPersistentKey names nothing; an empty
// value, a value holding a line break (it would forge a second line for the reader at the next boot), one
// longer than kMaxPersistentValue, or a line longer than kMaxPersistentLine is left out, each logged.
void save_persistent_settings(std::string_view list, SettingReader lookup, void *context, Buffer &saved) noexcept;

// Whether the keep list names router_path exactly among its white-space separated words.
bool keep_list_names(std::string_view keep_list, std::string_view router_path) noexcept;

}  // namespace ax::system
