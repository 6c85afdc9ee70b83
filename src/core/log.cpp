/*
 * Formats printf-style messages into one finished line and hands it to the platform logger as a
 * string argument, so a percent sign in the result is not read as a format again. The two variadic
 * entry points share one formatter and differ only in the flag that picks the error or the
 * ordinary call; fixed text skips formatting.
 */
#include "core/log.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "pxlog.h"

namespace ax {
namespace {

// Formats the whole line first: the platform logger has no va_list form.
void emit(bool error, Channel ch, const char *format, va_list args) noexcept {
    char local[512];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int len = std::vsnprintf(local, sizeof local, format, args);
    char *line = local;
    char *large = nullptr;
    // The returned length leaves out the terminator: 511 characters still fit, 512 go to the heap.
    if (len >= static_cast<int>(sizeof local)) {
        large = static_cast<char *>(std::malloc(static_cast<std::size_t>(len) + 1));
        if (large != nullptr) {
            std::vsnprintf(large, static_cast<std::size_t>(len) + 1, format, again);
            line = large;
        }  // else the line goes out cut rather than not at all
    }
    va_end(again);
    if (len >= 0) {
        if (error)
            pxlog_errorf(kLogComponent, static_cast<int>(ch), "%s", line);
        else
            pxlogf(kLogComponent, static_cast<int>(ch), "%s", line);
    }
    std::free(large);
}

}  // namespace

void log(Channel ch, const char *format, ...) noexcept {
    va_list args;
    va_start(args, format);
    emit(false, ch, format, args);
    va_end(args);
}

void log_error(Channel ch, const char *format, ...) noexcept {
    va_list args;
    va_start(args, format);
    emit(true, ch, format, args);
    va_end(args);
}

void log_text(Channel ch, const char *text) noexcept { pxlog(kLogComponent, static_cast<int>(ch), text ? text : ""); }

}  // namespace ax
