#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

#include "engine/core/StableHash.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"

namespace engine::net {

// A message type names itself (TypeName, the type's name) and writes and reads
// its fields; readers fill a freshly constructed message.
template <class M>
concept NetworkMessage = std::default_initializable<M> &&
    requires(const M& message, M& target, NetworkWriter& writer, NetworkReader& reader) {
    { M::TypeName } -> std::convertible_to<std::string_view>;
    message.Serialize(writer);
    target.Deserialize(reader);
};

// The kind on the wire: the low 16 bits of the stable hash of the type name.
constexpr uint16_t MessageKind(std::string_view typeName) {
    return static_cast<uint16_t>(static_cast<uint32_t>(StableHashUtf8(typeName)) & 0xFFFFu);
}

template <NetworkMessage M>
constexpr uint16_t MessageKindOf() {
    return MessageKind(M::TypeName);
}

// A whole message payload: u16 kind, then the fields.
template <NetworkMessage M>
void WriteMessage(NetworkWriter& writer, const M& message) {
    writer.WriteUInt16(MessageKindOf<M>());
    message.Serialize(writer);
}

static_assert(MessageKind("LoginMsg") == 0xF88F);
static_assert(MessageKind("CharactersAvailableMsg") == 0xE479);
static_assert(MessageKind("CharacterCreateMsg") == 0x8433);
static_assert(MessageKind("CharacterDeleteMsg") == 0xAD24);
static_assert(MessageKind("ErrorMsg") == 0x1D90);

}  // namespace engine::net
