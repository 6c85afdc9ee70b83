// The DDNS client's result as its event gives it, and the blank-separated vocabulary lists of the system
// settings (supported providers, diagnostics data types), read in process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "axmor/system/ddns.h"
#include "sandbox.hpp"
#include "system/ddns.hpp"
#include "core/typed.hpp"

namespace {

constexpr ax::EnumEntry kWords[] = {{"dyndns", 1}, {"noip", 5}, {"", 9}, {"unknown", -1}, {nullptr, 0}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const std::string terminated(text.substr(0, text.find('\0')));
    const int status = ax::system::ddns_return_status(terminated.c_str());
    if (status < AX_DDNS_RETURN_STATUS_SUCCESS || status > AX_DDNS_RETURN_STATUS_UNKNOWN) __builtin_trap();
    if ((status == AX_DDNS_RETURN_STATUS_SUCCESS) != (terminated == "success")) __builtin_trap();

    for (const int32_t room : {0, 1, 4, 64}) {
        int values[65];
        values[room] = 77;
        const int32_t stored = ax::words_to_values(text, " ", kWords, values, room);
        if (stored < 0 || stored > room || values[room] != 77) __builtin_trap();
        for (int32_t i = 0; i < stored; ++i)
            if (values[i] != 1 && values[i] != 5 && values[i] != -1) __builtin_trap();  // never the empty row
    }
    return 0;
}
