// The two lists a factory reset reads, in process: the persistence list "/etc/persistence_settings" (setting
// keys to save) and the keep list "/var/config/files-to-keep.conf" (paths the reset leaves). An input is the
// persistence list, then a NUL byte and the keep list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "axmor/core.h"
#include "pxlog_test.h"
#include "sandbox.hpp"
#include "system/factory_reset.hpp"

namespace {

using namespace ax::system;

// Settings the seeds name: plain ones, one holding a line break, one too long to save; any other key has
// its own name for a value, so that long keys meet the line limit.
int read_setting(void *, const char *key, char *buf, std::size_t size) noexcept {
    const std::string_view name = key;
    if (name == "unset") return AX_ERR_READ;
    if (name == "tr_acs_url") {
        std::memset(buf, 'u', size - 1);
        buf[size - 1] = '\0';
        return AX_OK;
    }
    ax::copy_text(buf, size, name == "ddns_hostname" ? "home.example\nforged=1" : key);
    return AX_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = (pxlog_set_sink([](void *, int, int, int, const char *) {}, nullptr), true);
    (void)quiet;
    const std::string_view input = fuzz::as_text(data, size);
    const std::size_t nul = input.find('\0');
    const std::string_view list = input.substr(0, nul);
    const std::string_view keep = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    ax::Buffer saved;
    save_persistent_settings(list, read_setting, nullptr, saved);
    if (!saved.ok()) __builtin_trap();
    // Every saved line is "$key=value" within its limits, for the keys of the list in their order; a value
    // never forges a line of its own. Each line is matched from where the last one was, so that a long list
    // costs one pass.
    std::vector<std::string_view> keys;
    ax::for_each_word(list, ax::kWhiteSpace, [&](std::string_view key) {
        keys.push_back(key);
        return true;
    });
    std::size_t next_key = 0;
    for (std::string_view rest = saved.view(); !rest.empty();) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos || end + 1 > kMaxPersistentLine || rest[0] != '$') __builtin_trap();
        const std::string_view line = rest.substr(1, end - 1);
        // A key of the list, "=", and a value within its limit (a key may itself hold "=").
        const auto saves = [&](std::string_view key) {
            return key.size() <= kMaxPersistentKey && line.size() > key.size() && line.starts_with(key) &&
                   line[key.size()] == '=' && line.size() - key.size() - 1 <= kMaxPersistentValue;
        };
        while (next_key < keys.size() && !saves(keys[next_key])) ++next_key;
        if (next_key == keys.size()) __builtin_trap();
        ++next_key;
        rest.remove_prefix(end + 1);
    }
    // Each word of the keep list that fits is kept; a path it does not name is not. Each look-up reads the
    // whole list: the first words and the last one are looked up.
    std::size_t looked_up = 0;
    std::string_view last;
    ax::for_each_word(keep, ax::kWhiteSpace, [&](std::string_view word) {
        if (looked_up++ < 8 && keep_list_names(keep, word) != (word.size() <= kMaxKeepPath)) __builtin_trap();
        last = word;
        return true;
    });
    if (!last.empty() && keep_list_names(keep, last) != (last.size() <= kMaxKeepPath)) __builtin_trap();
    if (keep_list_names(keep, "") || (keep_list_names(keep, "/var/config/pstcfg") &&
                                      keep.find("/var/config/pstcfg") == std::string_view::npos))
        __builtin_trap();
    return 0;
}
