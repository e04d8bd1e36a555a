#pragma once

#include <cstdint>
#include <set>

#include "engine/net/MessageHandlers.h"

namespace engine::net {
class NetworkClient;
}

// A swarm bot makes no copies of the other players it observes: with a
// thousand connections in one process those copies would cost more than the
// server under test. Its own player and the monsters it fights are copied as
// usual; the other players' spawns, states, calls and destroys are counted
// and dropped before the client's own handlers see them.
class SwarmCopyFilter {
public:
    // Wraps the client's object handlers; call after the client started.
    // Spawns of templates in `skipped` are dropped unless the client owns them.
    void Install(engine::net::NetworkClient& client, std::set<int32_t> skipped);

    uint64_t droppedMessages = 0;

private:
    engine::net::MessageHandlers original;
    std::set<int32_t> skippedTemplates;
    std::set<uint32_t> skippedObjects;
};
