// Factory reset of this router (persistent settings saved, the configuration folder cleared but for a keep
// list) and of the whole mesh.
#include "system/factory_reset.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "axmor/system/factory_reset.h"
#include "core/command.hpp"
#include "core/events.hpp"
#include "core/fileops.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"

namespace ax::system {

void save_persistent_settings(std::string_view list, SettingReader lookup, void *context, Buffer &saved) noexcept {
    for_each_word(list, kWhiteSpace, [&](std::string_view word) {
        if (word.size() > kMaxPersistentKey) return true;
        char key[kMaxPersistentKey + 1];
        copy_text(key, sizeof key, word);
        char value[kMaxPersistentValue + 2];  // one more than fits, to tell a value that does not
        if (lookup(context, key, value, sizeof value) != AX_OK || value[0] == '\0') return true;
        const std::size_t value_size = std::strlen(value);
        if (std::memchr(value, '\n', value_size) != nullptr) {
            log(Channel::maintenance, "persistence setting %s holds a line break, not saved", key);
        } else if (value_size > kMaxPersistentValue) {
            log(Channel::maintenance, "persistence setting %s is longer than %d characters, not saved", key,
                static_cast<int>(kMaxPersistentValue));
        } else if (word.size() + value_size + 3 > kMaxPersistentLine) {
            log(Channel::maintenance, "persistence setting %s does not fit a line of %d characters, not saved", key,
                static_cast<int>(kMaxPersistentLine));
        } else {
            saved.append_format("$%s=%s\n", key, value);
        }
        return true;
    });
}

bool keep_list_names(std::string_view keep_list, std::string_view router_path) noexcept {
    return router_path.size() <= kMaxKeepPath && has_word(keep_list, kWhiteSpace, router_path);
}

}  // namespace ax::system

namespace {

using ax::Channel;

constexpr const char *kPersistenceList = "/etc/persistence_settings";
constexpr const char *kPersistentSettings = "/var/config/pstcfg";
constexpr const char *kKeepList = "/var/config/files-to-keep.conf";
constexpr const char *kConfigDir = "/var/config";

int read_setting(void *ctx, const char *key, char *buf, std::size_t size) noexcept {
    return ax::get_setting(static_cast<PXCTX *>(ctx), key, buf, size);
}

void save_persistent_settings(PXCTX *ctx) noexcept {
    ax::log_text(Channel::maintenance, "save persistence settings");
    std::string list;
    if (ax::read_file(kPersistenceList, list) != AX_OK) {
        ax::log(Channel::maintenance, "no persistence settings file (%s) found", kPersistenceList);
        return;
    }
    ax::Buffer saved;
    ax::system::save_persistent_settings(list, read_setting, ctx, saved);
    // The saved settings may include passwords.
    if (!saved.ok() || ax::write_file_atomic(kPersistentSettings, saved.view(), 0600) != AX_OK)
        ax::log(Channel::maintenance, "failed: creat persistence config file (%s)", kPersistentSettings);
}

// The keep list is read once, before anything goes: read per entry, the result would depend on the order
// in which the folder lists its entries once the list itself is deleted. Entries are router paths.
void clear_config_dir() noexcept {
    std::string keep_list;
    const bool have_list = ax::read_file(kKeepList, keep_list) == AX_OK;
    ax::clear_tree(kConfigDir, [&](std::string_view router_path) noexcept {
        if (!have_list) {
            ax::log(Channel::maintenance, "no file list to keep (%s) found", kKeepList);
            return true;
        }
        return ax::system::keep_list_names(keep_list, router_path);
    });
}

}  // namespace

// No step stops the reset: the system must not commit the running settings at shutdown in any case.
int Ax_RestoreFactoryDefaults(PXCTX *ctx) noexcept {
    if (ctx == nullptr) return AX_ERR_SYSTEM;
    save_persistent_settings(ctx);
    clear_config_dir();
    ax::set_sysevent(ctx, "system_stop_no_syscfg_commit", "1");
    return AX_OK;
}

// Their results are not examined, so nobody reads their output: what they leave running cannot hold the call.
int Ax_NodesRestoreFactoryDefaults(PXCTX *ctx) noexcept {
    if (ctx == nullptr) return AX_ERR_SYSTEM;
    ax::run_tool_silent({"reset_slave_nodes", "-a"});
    ax::run_tool_silent({"pxcmd", "factory_reset"});
    return AX_OK;
}
