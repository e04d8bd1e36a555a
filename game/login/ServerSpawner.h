#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"

namespace engine {
class Resources;
}
namespace engine::net {
class NetworkServer;
}

// The world's networked objects (monsters, NPCs) are never placed in the
// scene: clients would hold copies the server does not know. The server makes
// them from this list instead, and spawns them, when it starts.
class ServerSpawner : public engine::Component {
public:
    struct Entry {
        std::string templatePath;
        engine::Vector2 position;
    };
    // "spawns": [{"template": resource path, "position": [x, y]}].
    std::vector<Entry> spawns;

    static void DeclareFields(engine::FieldTable& fields);

    // Makes and spawns every entry not already live, at its position. A template
    // that is missing or not among `spawnable` (clients could not copy it) throws
    // naming it, before anything is made.
    void SpawnAll(engine::net::NetworkServer& server, engine::Resources& resources,
                  const std::vector<std::string>& spawnable);
    // The live objects, one per entry (none where not spawned yet or destroyed).
    const std::vector<engine::Handle<engine::GameObject>>& Spawned() const { return spawned; }

private:
    std::vector<engine::Handle<engine::GameObject>> spawned;
};
