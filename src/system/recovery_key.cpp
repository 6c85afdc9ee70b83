// Node recovery key: this node's, and the check of an entered key against every node of the mesh.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "axmor/system/recovery_key.h"
#include "core/devicedb.hpp"
#include "core/store.hpp"

namespace {

constexpr const char *kRecoveryKey = "device::recovery_key";

// Reads a stored key with room for one character more than the entered key, so that only the whole stored
// key compares equal. 0 with *equal set; the read's status; 12 without memory.
int stored_key_equals(PXCTX *ctx, const char *setting, std::string_view entered, bool *equal) noexcept {
    const std::size_t size = entered.size() + 2;
    std::unique_ptr<char[]> stored(new (std::nothrow) char[size]);
    if (stored == nullptr) return AX_ERR_SYSTEM;
    if (int status = ax::get_setting(ctx, setting, stored.get(), size)) return status;
    *equal = entered == stored.get();
    return AX_OK;
}

// A node's key is under its identifier as namespace; an identifier that no namespace can be ("", one holding
// "::" or too long for one) names no node's setting.
bool node_key_equals(PXCTX *ctx, const char *node_id, std::string_view entered) noexcept {
    const std::size_t id_length = std::strlen(node_id);
    if (id_length == 0 || id_length > ax::kNamespaceMax || std::strstr(node_id, "::") != nullptr) return false;
    char setting[ax::kNamespaceMax + 32];
    std::snprintf(setting, sizeof setting, "%s::%s", node_id, kRecoveryKey);
    bool equal = false;
    return stored_key_equals(ctx, setting, entered, &equal) == AX_OK && equal;
}

}  // namespace

int Ax_GetNodesRecoveryKey(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, kRecoveryKey, buf, size);
}

int Ax_ValidateNodesRecoveryKey(PXCTX *ctx, const char *key, bool *valid) noexcept {
    if (valid == nullptr) return AX_ERR_NULL_ARG;
    *valid = false;
    if (key == nullptr || key[0] == '\0') return AX_OK;
    const std::string_view entered = key;
    bool local = false;
    if (int status = stored_key_equals(ctx, kRecoveryKey, entered, &local))
        return status == AX_ERR_SYSTEM ? status : AX_ERR_READ;
    if (local) {
        *valid = true;
        return AX_OK;
    }
    auto matches = [ctx, entered, valid](const char *node_id) noexcept {
        *valid = node_key_equals(ctx, node_id, entered);
        return !*valid;  // the first match ends the walk
    };
    ax::for_each_mesh_node(matches);
    return AX_OK;
}
