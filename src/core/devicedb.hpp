// The mesh device database: the node list, read under the database's read lock.
#pragma once

namespace ax {

// Where the database server listens (under the sysroot).
inline constexpr const char *kDeviceDbSocket = "/tmp/devicedb/server_link";

// Calls visit(node_id) for each text element of the database's list of nodes (other elements are skipped),
// in order, until visit returns false; the identifier is valid during the call only. Each failing database
// call is logged as "<call> failed. Error code = <code>. Error message = <message>." and ends the walk;
// everything taken is released on every path. Returns nothing: an unreachable database lists no node.
using NodeVisitor = bool (*)(void *user, const char *node_id) noexcept;
void for_each_mesh_node(NodeVisitor visit, void *user) noexcept;

template <typename Visit>
void for_each_mesh_node(Visit &visit) noexcept {
    for_each_mesh_node([](void *user, const char *node_id) noexcept { return (*static_cast<Visit *>(user))(node_id); },
                       &visit);
}

}  // namespace ax
