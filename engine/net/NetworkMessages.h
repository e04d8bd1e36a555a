#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"

// The layer's own messages. Their kinds hash like every other message's, so a
// game message whose kind collides with one of these fails at registration.
namespace engine::net {

// Client -> server: the client wants spawns, state and calls from now on.
struct ReadyMessage {
    static constexpr std::string_view TypeName = "ReadyMessage";
    void Serialize(NetworkWriter&) const {}
    void Deserialize(NetworkReader&) {}
};

// Client -> server: asks for a player, with optional extra bytes
// (packed unsigned count+1, 0 = none, then the bytes).
struct AddPlayerMessage {
    static constexpr std::string_view TypeName = "AddPlayerMessage";
    std::optional<std::vector<uint8_t>> extra;
    void Serialize(NetworkWriter& w) const {
        if (extra) {
            w.WriteBytesAndSize(std::span<const uint8_t>(*extra));
        } else {
            w.WriteBytesAndSize(std::nullopt);
        }
    }
    void Deserialize(NetworkReader& r) { extra = r.ReadBytesAndSize(); }
};

// Server -> client: an object the client now observes, with the initial state
// of its networked components (empty for the host's own client).
struct SpawnMessage {
    static constexpr std::string_view TypeName = "SpawnMessage";
    uint32_t netId = 0;
    bool isOwner = false;
    int32_t templateId = 0;
    Vector3 position;
    Vector3 eulerAngles;
    std::vector<uint8_t> payload;
    void Serialize(NetworkWriter& w) const {
        w.WriteNetId(netId);
        w.WriteBool(isOwner);
        w.WriteInt32(templateId);
        w.WriteFloat(position.x);
        w.WriteFloat(position.y);
        w.WriteFloat(position.z);
        w.WriteFloat(eulerAngles.x);
        w.WriteFloat(eulerAngles.y);
        w.WriteFloat(eulerAngles.z);
        w.WriteBytesAndSize(std::span<const uint8_t>(payload));
    }
    void Deserialize(NetworkReader& r) {
        netId = r.ReadNetId();
        isOwner = r.ReadBool();
        templateId = r.ReadInt32();
        position.x = r.ReadFloat();
        position.y = r.ReadFloat();
        position.z = r.ReadFloat();
        eulerAngles.x = r.ReadFloat();
        eulerAngles.y = r.ReadFloat();
        eulerAngles.z = r.ReadFloat();
        payload = r.ReadBytesAndSize().value_or(std::vector<uint8_t>());
    }
};

// Server -> client: the object was destroyed or is no longer observed.
struct ObjectDestroyMessage {
    static constexpr std::string_view TypeName = "ObjectDestroyMessage";
    uint32_t netId = 0;
    void Serialize(NetworkWriter& w) const { w.WriteNetId(netId); }
    void Deserialize(NetworkReader& r) { netId = r.ReadNetId(); }
};

// Server -> client: changes of some of an object's components.
struct EntityStateMessage {
    static constexpr std::string_view TypeName = "EntityStateMessage";
    uint32_t netId = 0;
    std::vector<uint8_t> payload;
    void Serialize(NetworkWriter& w) const {
        w.WriteNetId(netId);
        w.WriteBytesAndSize(std::span<const uint8_t>(payload));
    }
    void Deserialize(NetworkReader& r) {
        netId = r.ReadNetId();
        payload = r.ReadBytesAndSize().value_or(std::vector<uint8_t>());
    }
};

// A remote call: the object, its component, the call id and the arguments.
// Commands go client -> server, observer and targeted calls server -> client.
struct RemoteCallMessage {
    uint32_t netId = 0;
    uint32_t componentIndex = 0;
    int32_t callId = 0;
    std::vector<uint8_t> arguments;
    void Serialize(NetworkWriter& w) const {
        w.WriteNetId(netId);
        w.WritePackedUInt32(componentIndex);
        w.WriteInt32(callId);
        w.WriteBytesAndSize(std::span<const uint8_t>(arguments));
    }
    void Deserialize(NetworkReader& r) {
        netId = r.ReadNetId();
        componentIndex = r.ReadPackedUInt32();
        callId = r.ReadInt32();
        arguments = r.ReadBytesAndSize().value_or(std::vector<uint8_t>());
    }
};
struct CommandMessage : RemoteCallMessage {
    static constexpr std::string_view TypeName = "CommandMessage";
};
struct RpcMessage : RemoteCallMessage {
    static constexpr std::string_view TypeName = "RpcMessage";
};

// Client -> server and back: the round trip of the network time.
struct NetworkPingMessage {
    static constexpr std::string_view TypeName = "NetworkPingMessage";
    double clientTime = 0.0;
    void Serialize(NetworkWriter& w) const { w.WriteDouble(clientTime); }
    void Deserialize(NetworkReader& r) { clientTime = r.ReadDouble(); }
};
struct NetworkPongMessage {
    static constexpr std::string_view TypeName = "NetworkPongMessage";
    double clientTime = 0.0;
    double serverTime = 0.0;
    void Serialize(NetworkWriter& w) const {
        w.WriteDouble(clientTime);
        w.WriteDouble(serverTime);
    }
    void Deserialize(NetworkReader& r) {
        clientTime = r.ReadDouble();
        serverTime = r.ReadDouble();
    }
};

}  // namespace engine::net
