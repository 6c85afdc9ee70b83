// wireless/driver_output.cpp: reading what the Wi-Fi driver tools print.
#include "wireless/driver_output.hpp"

#include <cctype>
#include <climits>
#include <cstring>

#include "core/system.hpp"
#include "core/text.hpp"

namespace ax::wireless {
namespace {

// The first line of `grep Current | awk '{print $(NF)}'`: the last blank-separated field of the first line that
// holds "Current" ("(Channel 149)" ends in "149)"); empty when no line does.
std::string_view current_field(std::string_view output) noexcept {
    while (!output.empty()) {
        const std::string_view line = output.substr(0, output.find('\n'));
        output.remove_prefix(line.size() < output.size() ? line.size() + 1 : line.size());
        if (line.find("Current") == std::string_view::npos) continue;
        const std::size_t end = line.find_last_not_of(" \t") + 1;  // the line holds "Current": end > 0
        const std::size_t blank = line.find_last_of(" \t", end - 1);
        const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
        return line.substr(start, end - start);
    }
    return {};
}

}  // namespace

// Does in code what `| awk -F ':' '{print $(NF)}'` does to the first line and what run_command does to that
// line.
void driver_answer(std::string_view output, char *buf, std::size_t size) noexcept {
    std::string_view line = output.substr(0, output.find('\n'));
    const std::size_t colon = line.rfind(':');
    if (colon != std::string_view::npos) line.remove_prefix(colon + 1);
    if (copy_text(buf, size, line)) trim_whitespace(buf);
}

// The field as `sed 's/)//'` leaves it, read as its first word.
int32_t iwlist_current_channel(std::string_view output) noexcept {
    const std::string_view current = current_field(output);
    if (current.empty()) return 0;
    char field[2048];
    copy_text(field, sizeof field, current);
    if (char *paren = std::strchr(field, ')')) std::memmove(paren, paren + 1, std::strlen(paren));

    const char *word = field;
    while (std::isspace(static_cast<unsigned char>(*word))) ++word;
    std::size_t length = 0;
    while (word[length] != '\0' && !std::isspace(static_cast<unsigned char>(word[length]))) ++length;
    if (length > 3) return 0;
    char channel[4] = {};
    std::memcpy(channel, word, length);
    return to_int32(channel);
}

int32_t max_bit_rate(std::string_view nss_output, uint32_t radio, int chip) noexcept {
    char streams[16];  // a longer answer counts only by its first 15 characters
    driver_answer(nss_output, streams, sizeof streams);
    // Mbit/s per spatial stream: radio 0 is the 2.4 GHz radio, radios 1 and 2 the 5 GHz ones.
    const bool ax_chip = chip == 3;
    const long long per_stream = radio == 0                 ? (ax_chip ? 287 : 150)
                                 : radio == 1 || radio == 2 ? (ax_chip ? 600 : 433)
                                                            : 0;
    const long long total = to_int32(streams) * per_stream;  // cannot overflow 64 bits, only the result's 32
    return static_cast<int32_t>(total > INT32_MAX ? INT32_MAX : total < INT32_MIN ? INT32_MIN : total);
}

int channel_width_of_mode(std::string_view mode_output) noexcept {
    char mode[256];
    driver_answer(mode_output, mode, sizeof mode);
    // The driver's mode names its width in MHz ("11AHE80"); a "160" mode also contains "80", so it is first.
    constexpr struct {
        const char *mhz;
        int width;
    } kWidths[] = {{"160", 4}, {"80", 3}, {"40", 2}, {"20", 1}};
    for (const auto &entry : kWidths)
        if (std::strstr(mode, entry.mhz) != nullptr) return entry.width;
    return 0;
}

}  // namespace ax::wireless
