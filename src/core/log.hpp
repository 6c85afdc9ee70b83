// The library's log channels on the platform logger.
#pragma once

namespace ax {

enum class Channel : int {
    access = 37,       // access layer and every family
    maintenance = 16,  // backup, restore, factory reset
};

constexpr int kLogComponent = 6;

// A formatted line through pxlogf, or pxlog_errorf for an error, with component 6 and the channel as the
// subcomponent. A line is never dropped for its length. Never pass a secret's value.
void log(Channel ch, const char *format, ...) noexcept __attribute__((format(printf, 2, 3)));
void log_error(Channel ch, const char *format, ...) noexcept __attribute__((format(printf, 2, 3)));
// Fixed text, through the logger's plain call.
void log_text(Channel ch, const char *text) noexcept;

}  // namespace ax
