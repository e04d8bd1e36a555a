#pragma once

namespace engine {
class ComponentRegistry;
}

// Makes the interest management components known to templates and scenes.
struct InterestComponents {
    // "NetworkProximityGridChecker" and "NetworkName".
    static void Register(engine::ComponentRegistry& registry);
};
