#pragma once

namespace engine {
class ComponentRegistry;
}

// The login road's scene components (the network manager, start positions,
// the server's spawner) and its loadable settings asset type.
class LoginComponents {
public:
    static void Register(engine::ComponentRegistry& registry);
};
