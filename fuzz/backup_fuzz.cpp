// The configuration backup text as a client hands it in: base64 decoding of backup_text, and the header and
// checksum check of the file it decodes to (also of the input taken as a file itself, since random text
// rarely decodes to a header).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pxlog_test.h"
#include "system/backup.hpp"

namespace {

void discard(void *, int, int, int, const char *) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = (pxlog_set_sink(discard, nullptr), true);
    (void)quiet;
    using namespace ax::system::backup;

    // backup_text is read from a field of kMaxText characters and a terminator: shorter input is terminated,
    // longer input fills the field without one.
    std::vector<char> text(kMaxText + 1, '\0');
    std::memcpy(text.data(), data, std::min(size, text.size()));
    ax::Buffer decoded;
    if (base64_decode(text.data(), decoded)) {
        check_file(decoded.view());
        std::vector<char> encoded((decoded.size() + 2) / 3 * 4 + 1);
        if (!base64_encode(decoded.view(), encoded.data(), encoded.size())) __builtin_trap();
        ax::Buffer again;
        if (!base64_decode(encoded.data(), again) || again.view() != decoded.view()) __builtin_trap();
        // One byte short, the text does not fit and nothing is written.
        if (!decoded.empty() && base64_encode(decoded.view(), encoded.data(), encoded.size() - 1)) __builtin_trap();
    }

    const std::string_view file(reinterpret_cast<const char *>(data), size);
    check_file(file);
    // Whatever content a backup holds, the file made of it passes the check.
    if (size <= kMaxContent) {
        const auto header = make_header(file);
        std::string made(header.begin(), header.end());
        made.append(file);
        if (check_file(made) != 0) __builtin_trap();
    }
    return 0;
}
