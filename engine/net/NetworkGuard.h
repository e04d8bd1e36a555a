#pragma once

#include <string_view>

namespace engine::net {

// The guards at the top of server-only and client-only operations. They test
// whether a server (or a client) is active anywhere in this process, not
// whether the object is the server's, so on a host both pass. A failing guard
// logs its warning; the caller then returns its type's default.
//
//   if (!NetworkGuard::ServerOnly("void Entity::Revive(float)")) return;
class NetworkGuard {
public:
    // signature: the operation's class, name and parameter types.
    static bool ServerOnly(std::string_view signature);
    static bool ClientOnly(std::string_view signature);
};

}  // namespace engine::net
