#pragma once

#include "engine/net/NetworkBehaviour.h"

// Makes the object's name travel with its networked state: a player's object
// is named after its character, and a client's copy must bear that name from
// its spawn on.
class NetworkName : public engine::net::NetworkBehaviour {
protected:
    // The name as a string, the same initially and in every update.
    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;
};
