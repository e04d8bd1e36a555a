#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/net/NetworkMessage.h"

namespace engine::net {

class NetworkConnection;

// Handlers by message kind. Two type names whose kinds collide cannot both be
// registered: the second registration throws.
class MessageHandlers {
public:
    using RawHandler = std::function<void(NetworkConnection&, NetworkReader&)>;

    template <NetworkMessage M>
    void Register(std::function<void(NetworkConnection&, M&)> handler) {
        RegisterRaw(MessageKindOf<M>(), M::TypeName,
                    [handler = std::move(handler)](NetworkConnection& connection, NetworkReader& reader) {
                        M message;
                        message.Deserialize(reader);
                        handler(connection, message);
                    });
    }

    template <NetworkMessage M>
    void Unregister() {
        handlers.erase(MessageKindOf<M>());
    }

    void RegisterRaw(uint16_t kind, std::string_view typeName, RawHandler handler);
    void Clear() { handlers.clear(); }
    bool Has(uint16_t kind) const { return handlers.count(kind) != 0; }

    // Runs the handler of kind on the fields in reader. Returns false for an
    // unknown kind; a broken message throws NetworkReadError.
    bool Dispatch(NetworkConnection& connection, uint16_t kind, NetworkReader& reader) const;
    // The registered type name of a kind (its hex form when unknown), for log lines.
    std::string NameOf(uint16_t kind) const;
    // "0xF88F"
    static std::string KindText(uint16_t kind);

private:
    struct Entry {
        std::string typeName;
        RawHandler handler;
    };
    std::map<uint16_t, Entry> handlers;
};

}  // namespace engine::net
