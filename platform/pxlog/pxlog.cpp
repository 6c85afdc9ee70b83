// Logger stand-in: syslog, or the file named by PXLOG_FILE, or a test's capture sink.

#include "pxlog.h"
#include "pxlog_test.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

pxlog_sink_fn sink_fn = nullptr;
void *sink_user = nullptr;

// One write on an O_APPEND descriptor, so that lines of concurrent processes never interleave.
bool append_to_file(const char *path, std::string_view line) {
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ssize_t n;
    do n = ::write(fd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
    ::close(fd);
    return n == static_cast<ssize_t>(line.size());
}

void emit(int component, int subcomponent, bool is_error, std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (sink_fn) {
        const std::string copy(text);
        sink_fn(sink_user, component, subcomponent, is_error ? 1 : 0, copy.c_str());
        return;
    }
    std::string line = std::to_string(component) + ' ' + std::to_string(subcomponent) + ' ';
    if (is_error) line += "E ";
    line += text;
    line += '\n';
    // When the file cannot be written the line still reaches syslog.
    const char *file = std::getenv("PXLOG_FILE");
    if (file && *file && append_to_file(file, line)) return;
    line.pop_back();
    syslog(is_error ? LOG_ERR : LOG_INFO, "%s", line.c_str());
}

// Each va_copy is closed before anything that can throw.
void emit_formatted(int component, int subcomponent, bool is_error, const char *format, va_list args) {
    if (!format) return emit(component, subcomponent, is_error, "(null)");
    char small[512];
    va_list pass;
    va_copy(pass, args);
    const int needed = std::vsnprintf(small, sizeof small, format, pass);
    va_end(pass);
    if (needed < 0) return;
    const std::size_t length = static_cast<std::size_t>(needed);
    if (length < sizeof small) return emit(component, subcomponent, is_error, std::string_view(small, length));
    std::string large(length + 1, '\0');
    va_copy(pass, args);
    std::vsnprintf(large.data(), large.size(), format, pass);
    va_end(pass);
    large.pop_back();
    emit(component, subcomponent, is_error, large);
}

// Logging never throws into a C caller; a line that cannot be allocated is dropped.
template <typename Body>
void guarded(Body body) {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace

extern "C" {

void pxlog(int component, int subcomponent, const char *text) {
    guarded([&] { emit(component, subcomponent, false, text ? text : "(null)"); });
}

void pxlogf(int component, int subcomponent, const char *format, ...) {
    va_list args;
    va_start(args, format);
    guarded([&] { emit_formatted(component, subcomponent, false, format, args); });
    va_end(args);
}

void pxlog_errorf(int component, int subcomponent, const char *format, ...) {
    va_list args;
    va_start(args, format);
    guarded([&] { emit_formatted(component, subcomponent, true, format, args); });
    va_end(args);
}

void pxlog_set_sink(pxlog_sink_fn sink, void *user) {
    sink_fn = sink;
    sink_user = sink ? user : nullptr;
}

}  // extern "C"
