/*
 * A table from 16-bit message kind to a handler and the type name it was registered under. The
 * name tells a repeated registration from a collision and serves log lines.
 */
#include "engine/net/MessageHandlers.h"

#include <cstdio>
#include <stdexcept>

namespace engine::net {

std::string MessageHandlers::KindText(uint16_t kind) {
    // Six characters and the terminator fit: 63631 gives "0xF88F".
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", kind);
    return text;
}

void MessageHandlers::RegisterRaw(uint16_t kind, std::string_view typeName, RawHandler handler) {
    auto it = handlers.find(kind);
    // The same name may register again and replaces its handler. The throw comes before the table
    // is changed, so the earlier entry survives a collision.
    if (it != handlers.end() && it->second.typeName != typeName) {
        throw std::logic_error("message kind " + KindText(kind) + " of " + std::string(typeName) + " collides with " +
                               it->second.typeName);
    }
    handlers[kind] = Entry{std::string(typeName), std::move(handler)};
}

bool MessageHandlers::Dispatch(NetworkConnection& connection, uint16_t kind, NetworkReader& reader) const {
    auto it = handlers.find(kind);
    // An unknown kind leaves the reader where it was.
    if (it == handlers.end()) return false;
    it->second.handler(connection, reader);
    return true;
}

std::string MessageHandlers::NameOf(uint16_t kind) const {
    auto it = handlers.find(kind);
    return it == handlers.end() ? KindText(kind) : it->second.typeName;
}

}  // namespace engine::net
