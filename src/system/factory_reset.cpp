// Factory reset of this router (persistent settings saved, the configuration folder cleared but for a keep
// list) and of the whole mesh.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "axmor/system/factory_reset.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/fileops.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"

namespace {

using ax::Channel;

constexpr const char *kPersistenceList = "/etc/persistence_settings";
constexpr const char *kPersistentSettings = "/var/config/pstcfg";
constexpr const char *kKeepList = "/var/config/files-to-keep.conf";
constexpr const char *kConfigDir = "/var/config";

constexpr std::size_t kMaxKey = 127;        // words of the persistence list
constexpr std::size_t kMaxValue = 127;      // saved values
constexpr std::size_t kMaxLine = 255;       // saved lines, line feed included
constexpr std::size_t kMaxKeepPath = 255;   // words of the keep list

// The white-space separated words of a list; a word longer than max_len names nothing the list may hold.
std::vector<std::string> words(std::string_view text, std::size_t max_len) {
    std::vector<std::string> found;
    constexpr std::string_view kBlanks = " \t\n\r\v\f";
    for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
         at = text.find_first_not_of(kBlanks, at)) {
        const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
        if (end - at <= max_len) found.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return found;
}

// Each line is "$key=value"; the reader at the next boot restores every such line, so a value that would
// forge a second line, or one cut short, is left out.
void save_persistent_settings(PXCTX *ctx) {
    ax::log_text(Channel::maintenance, "save persistence settings");
    std::string list;
    if (ax::read_file(kPersistenceList, list) != AX_OK) {
        ax::log(Channel::maintenance, "no persistence settings file (%s) found", kPersistenceList);
        return;
    }
    std::string saved;
    for (const std::string &key : words(list, kMaxKey)) {
        char value[kMaxValue + 2];  // one more than fits, to tell a value that does not
        if (ax::get_setting(ctx, key.c_str(), value, sizeof value) != AX_OK || value[0] == '\0') continue;
        if (std::strchr(value, '\n') != nullptr) {
            ax::log(Channel::maintenance, "persistence setting %s holds a line break, not saved", key.c_str());
            continue;
        }
        if (std::strlen(value) > kMaxValue) {
            ax::log(Channel::maintenance, "persistence setting %s is longer than %d characters, not saved",
                    key.c_str(), static_cast<int>(kMaxValue));
            continue;
        }
        const std::string line = "$" + key + "=" + value + "\n";
        if (line.size() > kMaxLine) {
            ax::log(Channel::maintenance, "persistence setting %s does not fit a line of %d characters, not saved",
                    key.c_str(), static_cast<int>(kMaxLine));
            continue;
        }
        saved += line;
    }
    // The saved settings may include passwords.
    if (ax::write_file_atomic(kPersistentSettings, saved, 0600) != AX_OK)
        ax::log(Channel::maintenance, "failed: creat persistence config file (%s)", kPersistentSettings);
}

// The keep list is read once, before anything goes: read per entry, the result would depend on the order
// in which the folder lists its entries once the list itself is deleted. Entries are router paths.
void clear_config_dir() {
    std::string text;
    const bool have_list = ax::read_file(kKeepList, text) == AX_OK;
    const std::vector<std::string> keep = words(text, kMaxKeepPath);
    ax::clear_tree(kConfigDir, [&](const std::string &router_path) {
        if (!have_list) {
            ax::log(Channel::maintenance, "no file list to keep (%s) found", kKeepList);
            return true;
        }
        return std::find(keep.begin(), keep.end(), router_path) != keep.end();
    });
}

}  // namespace

int Ax_RestoreFactoryDefaults(PXCTX *ctx) noexcept {
    if (ctx == nullptr) return AX_ERR_SYSTEM;
    // No step stops the reset: the system must not commit the running settings at shutdown in any case.
    try {
        save_persistent_settings(ctx);
    } catch (const std::bad_alloc &) {
    }
    try {
        clear_config_dir();
    } catch (const std::bad_alloc &) {
    }
    ax::set_sysevent(ctx, "system_stop_no_syscfg_commit", "1");
    return AX_OK;
}

int Ax_NodesRestoreFactoryDefaults(PXCTX *ctx) noexcept {
    if (ctx == nullptr) return AX_ERR_SYSTEM;
    try {
        ax::ToolResult ignored;
        ax::run_tool({"reset_slave_nodes", "-a"}, ignored);
        ax::run_tool({"pxcmd", "factory_reset"}, ignored);
    } catch (const std::bad_alloc &) {
    }
    return AX_OK;
}
