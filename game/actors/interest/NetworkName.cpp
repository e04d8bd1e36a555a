/*
 * Writes the object's name as one string on every serialization, ignoring dirty bits, and sets it
 * on the receiving object.
 */
#include "game/actors/interest/NetworkName.h"

#include "engine/core/GameObject.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"

bool NetworkName::OnSerialize(engine::net::NetworkWriter& writer, bool) {
    writer.WriteString(GetGameObject().Name());
    return true;
}

void NetworkName::OnDeserialize(engine::net::NetworkReader& reader, bool) {
    GetGameObject().SetName(reader.ReadString());
}
