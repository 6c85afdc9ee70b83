// What the data uploader script prints, read in process as the upload and the e-mail read it, and the stored
// sections text as the settings reader splits it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "axmor/core.h"
#include "sandbox.hpp"
#include "system/diagnostics.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::sandbox();  // logging silenced before the e-mail outcome logs
    const std::string_view output = fuzz::as_text(data, size);

    for (const std::size_t room : {std::size_t{1}, std::size_t{8}, std::size_t{256}}) {
        char line[256];
        std::memset(line, 'x', sizeof line);
        ax::system::upload_reply(output, line, room);
        const std::size_t length = strnlen(line, room);
        if (length >= room) __builtin_trap();
        if (std::memchr(line, '\n', length) != nullptr) __builtin_trap();  // one line, its end trimmed
    }

    const bool mail_error = output.find("ssmtp:") != std::string_view::npos;
    for (const int exit_status : {-1, 0, 1, 4, 137, 200}) {
        const int status = ax::system::email_outcome(output, exit_status, exit_status == 137);
        if (mail_error ? status != AX_ERR_SYSTEM : status == AX_ERR_SYSTEM && exit_status <= 0) __builtin_trap();
    }

    AxSysinfoSettings settings;
    std::memset(&settings, 0x5a, sizeof settings);
    ax::system::sections_from_text(output.substr(0, output.find('\0')), settings);  // a stored text ends at NUL
    if (settings.section_count < 0 || settings.section_count > 30) __builtin_trap();
    for (int32_t i = 0; i < settings.section_count; ++i)
        if (!fuzz::fits(settings.sections[i]) || settings.sections[i][0] == '\0') __builtin_trap();
    return 0;
}
