/*
 * Passes an operation when its side is active in this process; otherwise it logs a warning that
 * names the operation and returns false, leaving the early return to the caller.
 */
#include "engine/net/NetworkGuard.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkServer.h"

namespace engine::net {

bool NetworkGuard::ServerOnly(std::string_view signature) {
    if (NetworkServer::AnyActive()) return true;
    Log::Warning("[Server] function '" + std::string(signature) + "' called on client");
    return false;
}

bool NetworkGuard::ClientOnly(std::string_view signature) {
    if (NetworkClient::AnyActive()) return true;
    Log::Warning("[Client] function '" + std::string(signature) + "' called on server");
    return false;
}

}  // namespace engine::net
