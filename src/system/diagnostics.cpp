// Diagnostics and system-information upload: the uploader's settings, the results it leaves, and running it
// to upload or to send the information by e-mail.
#include "system/diagnostics.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/command.hpp"
#include "core/events.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"
#include "system/enum_lists.hpp"

namespace {

// "unknown" is an ordinary entry, so it can be stored and read back like the real intervals.
constexpr ax::EnumEntry kIntervalTable[] = {
    {"hourly", AX_SYSINFO_INTERVAL_HOURLY},   {"daily", AX_SYSINFO_INTERVAL_DAILY},
    {"weekly", AX_SYSINFO_INTERVAL_WEEKLY},   {"monthly", AX_SYSINFO_INTERVAL_MONTHLY},
    {"unknown", AX_SYSINFO_INTERVAL_UNKNOWN}, {nullptr, 0},
};

constexpr ax::EnumEntry kDataTypeTable[] = {
    {"crashinfo", AX_DIAGNOSTICS_DATA_TYPE_CRASHINFO},
    {"sysinfo", AX_DIAGNOSTICS_DATA_TYPE_SYSINFO},
    {"unknown", AX_DIAGNOSTICS_DATA_TYPE_UNKNOWN},
    {nullptr, 0},
};

constexpr const char *kUploaderScript = "/etc/init.d/service_data_uploader.sh";
constexpr const char *kUploaderRestart = "data_uploader-restart";

// Applied in both directions: the setter refuses a record with 31 sections, while the reader keeps
// the first 30 words and ignores the rest.
constexpr int32_t kMaxSections = 30;
// Taken from the public record itself, so the length checks follow when the field's size changes.
constexpr std::size_t kSectionField = sizeof AxSysinfoSettings{}.sections[0];
// Thirty sections need 29 blanks, which leaves 482 of the 511 characters for the names.
constexpr std::size_t kSectionsTextSize = 512;   // the stored sections, terminated
constexpr std::size_t kDataTypesTextSize = 64;   // the stored data types, terminated
constexpr std::size_t kIntervalTextSize = 64;
constexpr std::size_t kAddressesSize = 4096;     // the e-mail addresses joined, terminated
// The upload's command line, "<script> upload_sysinfo USER_REQUEST <sections>", stays within 1023
// characters: what is left of them for the sections.
constexpr std::size_t kUploadListSize =
    1024 - std::string_view(kUploaderScript).size() - std::string_view(" upload_sysinfo USER_REQUEST ").size();

// Appends piece to the text of used characters in out, after sep unless it is the first piece; false, with
// out unchanged, when the whole would not fit size less one characters.
bool append_joined(char *out, std::size_t size, std::size_t &used, int index, char sep,
                   std::string_view piece) noexcept {
    // The separator depends on the index and not on used, so an empty text keeps its place: "a",
    // "" and "b" joined by commas give "a,,b".
    const std::size_t separator = index > 0 ? 1 : 0;
    // Using >= keeps one byte for the terminator. With size 64 and used 60, a later piece of two
    // characters ends at 63 and fits; one of three would reach 64 and is refused before anything
    // is written.
    if (used + separator + piece.size() >= size) return false;
    if (separator != 0) out[used++] = sep;
    std::memcpy(out + used, piece.data(), piece.size());
    used += piece.size();
    out[used] = '\0';
    return true;
}

// A count and that many texts, none of them null.
bool texts_given(const char *const *texts, int count) noexcept {
    // No texts at all is valid, even with a null array; the array is only looked at when count is
    // above zero.
    if (count < 0 || (count > 0 && texts == nullptr)) return false;
    for (int i = 0; i < count; ++i)
        if (texts[i] == nullptr) return false;
    return true;
}

// The caller's texts joined by sep; false when the whole does not fit: a list cut short would name another
// address or section.
bool join_texts(const char *const *texts, int count, char sep, char *out, std::size_t size) noexcept {
    // Terminated before the loop, so that a count of zero yields an empty text and not whatever
    // the buffer held.
    out[0] = '\0';
    std::size_t used = 0;
    for (int i = 0; i < count; ++i)
        if (!append_joined(out, size, used, i, sep, texts[i])) return false;
    return true;
}

// The record's sections joined by blanks; false when one could not be read back as it was given (empty,
// holding a blank, filling its field without a terminator) or the whole passes the stored text.
bool join_sections(const AxSysinfoSettings &settings, char (&out)[kSectionsTextSize]) noexcept {
    out[0] = '\0';
    std::size_t used = 0;
    for (int32_t i = 0; i < settings.section_count; ++i) {
        // The field may be full with no terminator, so the length is bounded by the field's size.
        // A length equal to that size is how the next check recognises a missing terminator. The
        // caller must have checked section_count, since the loop indexes by it.
        const std::string_view section(settings.sections[i], strnlen(settings.sections[i], kSectionField));
        if (section.empty() || section.size() == kSectionField || section.find(' ') != std::string_view::npos ||
            !append_joined(out, sizeof out, used, i, ' ', section))
            return false;
    }
    return true;
}

// The data types' words joined by blanks; false for a value not in the table or a whole over 63 characters.
bool join_data_types(const int *types, int count, char (&out)[kDataTypesTextSize]) noexcept {
    out[0] = '\0';
    std::size_t used = 0;
    // Repeated types are kept and count towards the room: "crashinfo" six times takes 54 + 5 = 59
    // characters and fits, seven times takes 69 and is refused.
    for (int i = 0; i < count; ++i) {
        const char *word = ax::enum_to_string(kDataTypeTable, types[i]);
        if (word == nullptr || !append_joined(out, sizeof out, used, i, ' ', word)) return false;
    }
    return true;
}

// Turns every failure of the event call into AX_ERR_EVENT, so callers do not see the underlying
// status.
int post_value_event(PXCTX *ctx, const char *name, const char *value) noexcept {
    return ax::set_sysevent(ctx, name, value) == AX_OK ? AX_OK : AX_ERR_EVENT;
}

}  // namespace

namespace ax::system {

void upload_reply(std::string_view output, char *buf, std::size_t size) noexcept {
    const std::size_t line_end = output.find('\n');
    // The line break is kept in the copy, as fgets would, and trimmed afterwards. Without one the
    // whole output is taken; npos needs its own case because npos + 1 wraps to 0 and would select
    // nothing.
    if (!copy_text(buf, size, output.substr(0, line_end == std::string_view::npos ? line_end : line_end + 1))) return;
    trim_whitespace(buf);
}

int email_outcome(std::string_view output, int exit_status, bool killed) noexcept {
    // Looked for before the exit status, because the mailer's message in the output counts as a
    // failure even when the script exits with 0.
    if (output.find("ssmtp:") != std::string_view::npos) return AX_ERR_SYSTEM;
    if (exit_status < 0) return AX_OK;  // nothing to tell from: the wait did not give the script back
    // Must come before the status tests: a script ended by signal 9 arrives as 137 and would
    // otherwise be logged as an ordinary exit status.
    if (killed) {
        log_text(Channel::access, "[Ax_SendSysinfoEmail] Child didn't exit normally.\n");
        return AX_ERR_SYSTEM;
    }
    if (exit_status == 0) return AX_OK;
    if (exit_status == 4) return AX_ERR_SCRIPT_EXIT_4;
    log(Channel::access, "[Ax_SendSysinfoEmail] Child exit status is %d.\n", exit_status);
    return AX_ERR_SYSTEM;
}

void sections_from_text(std::string_view text, AxSysinfoSettings &settings) noexcept {
    settings.section_count = 0;
    for_each_word(text, " ", [&](std::string_view word) {
        // Returning false ends the walk over the words; the limit is tested before the entry is
        // written, so the index stays below 30.
        if (settings.section_count >= kMaxSections) return false;
        copy_text(settings.sections[settings.section_count++], kSectionField, word);
        return true;
    });
}

}  // namespace ax::system

// The record is reset before the first read, so a failure leaves no old values in it, only
// defaults and whatever was read before the failure.
int Ax_GetSysinfoSettings(PXCTX *ctx, AxSysinfoSettings *settings) noexcept {
    if (settings == nullptr) return AX_ERR_NULL_ARG;
    *settings = AxSysinfoSettings{};
    if (ax::get_setting_bool(ctx, "diagnostics::sysinfo_periodic_upload_enabled", &settings->enabled) != AX_OK)
        return AX_ERR_READ;
    char sections[kSectionsTextSize];
    if (ax::get_setting(ctx, "diagnostics::sysinfo_sections", sections, sizeof sections) != AX_OK) return AX_ERR_READ;
    ax::system::sections_from_text(sections, *settings);
    char interval[kIntervalTextSize];
    if (ax::get_setting(ctx, "diagnostics::sysinfo_upload_interval", interval, sizeof interval) != AX_OK)
        return AX_ERR_READ;
    settings->interval = ax::enum_from_string(kIntervalTable, interval);
    return AX_OK;
}

// Everything that can be wrong with the record is checked before the first write, so
// AX_ERR_INVALID means that nothing was changed. The three writes are separate: when a later one
// fails, the earlier ones remain stored.
int Ax_SetSysinfoSettings(PXCTX *ctx, const AxSysinfoSettings *settings) noexcept {
    if (settings == nullptr) return AX_ERR_NULL_ARG;
    // Has to precede join_sections, which trusts this count as its loop bound.
    if (settings->section_count < 0 || settings->section_count > kMaxSections) return AX_ERR_INVALID;
    char sections[kSectionsTextSize];
    const char *interval = ax::enum_to_string(kIntervalTable, settings->interval);
    if (interval == nullptr || !join_sections(*settings, sections)) return AX_ERR_INVALID;

    if (ax::set_setting_int(ctx, "diagnostics::sysinfo_periodic_upload_enabled", settings->enabled,
                            kUploaderRestart) != AX_OK)
        return AX_ERR_WRITE;
    // Having no sections is expressed by removing the setting, not by storing an empty text.
    if (settings->section_count == 0) {
        if (ax::unset_setting(ctx, "diagnostics::sysinfo_sections", kUploaderRestart) != AX_OK) return AX_ERR_SYSTEM;
    } else if (ax::set_setting(ctx, "diagnostics::sysinfo_sections", sections, kUploaderRestart) != AX_OK) {
        return AX_ERR_WRITE;
    }
    if (ax::set_setting(ctx, "diagnostics::sysinfo_upload_interval", interval, kUploaderRestart) != AX_OK)
        return AX_ERR_WRITE;
    return AX_OK;
}

// Unlike the sections, an empty list is stored as an empty text. No event is named with the write.
int Ax_SetDiagnosticsDataTypes(PXCTX *ctx, const int *types, int count) noexcept {
    if (count > 0 && types == nullptr) return AX_ERR_NULL_ARG;
    char text[kDataTypesTextSize];
    if (count < 0 || !join_data_types(types, count, text)) return AX_ERR_INVALID;
    return ax::set_setting(ctx, "diagnostics::auto_upload_data_types", text, nullptr);
}

int Ax_GetDiagnosticsDataTypes(PXCTX *ctx, int *types, int32_t *count) noexcept {
    return ax::system::get_setting_values(ctx, "diagnostics::auto_upload_data_types", kDataTypesTextSize,
                                          kDataTypeTable, types, count);
}

int Ax_SetDiagnosticsAutoUploadEnabled(PXCTX *ctx, int enabled) noexcept {
    return ax::set_setting_int(ctx, "diagnostics::auto_upload_enabled", enabled, nullptr);
}

int Ax_GetDiagnosticsAutoUploadEnabled(PXCTX *ctx, bool *enabled) noexcept {
    return ax::get_setting_bool(ctx, "diagnostics::auto_upload_enabled", enabled);
}

int Ax_GetSysinfoUploadError(PXCTX *ctx, char *code, size_t code_size, char *desc, size_t desc_size) noexcept {
    // Both buffers are checked before either is filled. If the description cannot be read, code
    // already holds the error code although the call fails.
    if (ax::bad_buffer(code, code_size) || ax::bad_buffer(desc, desc_size)) return AX_ERR_NULL_ARG;
    if (int status = ax::get_sysevent_text(ctx, "sysinfo::upload_error_code", code, code_size)) return status;
    return ax::get_sysevent_text(ctx, "sysinfo::upload_error_desc", desc, desc_size);
}

int Ax_GetSysinfoUploadId(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "sysinfo::upload_id", buf, size);
}

int Ax_SetSysinfoProcessId(PXCTX *ctx, const char *pid) noexcept {
    return post_value_event(ctx, "sysinfo::process_id", pid);
}

int Ax_GetSysinfoProcessId(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "sysinfo::process_id", buf, size);
}

int Ax_SetSysinfoLastTriggered(PXCTX *ctx, const char *when) noexcept {
    return post_value_event(ctx, "sysinfo::last_triggered", when);
}

int Ax_GetSysinfoLastTriggered(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent_text(ctx, "sysinfo::last_triggered", buf, size);
}

// The reply is copied before the exit status is judged, so buf can hold the script's first line
// even when the call returns AX_ERR_SYSTEM. On the earlier failures it is empty, having been
// cleared at the start.
int Ax_UploadSysinfoData(PXCTX *, const char *const *sections, int count, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    std::memset(buf, 0, size);
    // The script path takes 36 characters and the fixed words with their blanks 29, so the buffer
    // has 1024 - 36 - 29 = 959 bytes and the joined sections at most 958 characters.
    char list[kUploadListSize];
    if (!texts_given(sections, count) || !join_texts(sections, count, ',', list, sizeof list)) return AX_ERR_SYSTEM;
    ax::ToolResult result;
    // The sections travel as one comma-joined argument, and what the script writes to its error
    // output is kept out of the reply.
    if (ax::run_tool({kUploaderScript, "upload_sysinfo", "USER_REQUEST", list}, result, ax::Stderr::discard, size) !=
        AX_OK)
        return AX_ERR_SYSTEM;
    ax::system::upload_reply(result.output, buf, size);
    return result.exit_status == 0 ? AX_OK : AX_ERR_SYSTEM;
}

int Ax_SendSysinfoEmail(PXCTX *, const char *const *addresses, int count) noexcept {
    if (!texts_given(addresses, count)) return AX_ERR_SYSTEM;
    // The joined addresses may have 4095 characters; a longer list is refused whole, before the
    // script is started.
    char joined[kAddressesSize];
    if (!join_texts(addresses, count, ',', joined, sizeof joined)) {
        ax::log_text(ax::Channel::access, "[Ax_SendSysinfoEmail] Address specified is bigger than the buffer.\n");
        return AX_ERR_SYSTEM;
    }
    // Cleared so that the message below cannot report an error left by some earlier call; if the
    // check fails without setting errno, ENOENT is reported.
    errno = 0;
    if (!ax::tool_available(kUploaderScript)) {
        ax::log(ax::Channel::access, "[Ax_SendSysinfoEmail] execv returned an error %s...\n",
                std::strerror(errno != 0 ? errno : ENOENT));
        return AX_ERR_SYSTEM;
    }
    ax::ToolResult result;
    if (ax::run_tool({kUploaderScript, "email_sysinfo", joined}, result) != AX_OK) {
        ax::log_text(ax::Channel::access, "[Ax_SendSysinfoEmail] Failed to fork.\n");
        return AX_ERR_SYSTEM;
    }
    // Reaching this line only means that the script was run; whether the mail went out is judged
    // from its output and exit status.
    return ax::system::email_outcome(result.output, result.exit_status, result.killed);
}
