// What the diagnostics family reads from the data uploader script and from its sections setting, apart from
// running the script and reading the store, so that the reading can be checked on any text.
#pragma once

#include <cstddef>
#include <string_view>

#include "axmor/system/diagnostics.h"

namespace ax::system {

// The upload script's answer: its first output line as fgets reads it into size bytes, trimmed.
void upload_reply(std::string_view output, char *buf, std::size_t size) noexcept;

// The e-mail script's outcome from all it printed and its exit status (as the tool runner gives it: 128 +
// signal for a killed script, -1 when it could not be collected), with the log line of a failure.
int email_outcome(std::string_view output, int exit_status, bool killed) noexcept;

// The stored sections text into the record's entries: at most 30 blank-separated words, each cut to its
// field; section_count becomes the number of entries filled.
void sections_from_text(std::string_view text, AxSysinfoSettings &settings) noexcept;

}  // namespace ax::system
