#pragma once

#include <string_view>

namespace engine {
class ComponentRegistry;
class Template;
}  // namespace engine

// Makes the movement components known to templates and scenes, and checks
// the actor templates that are registered for spawning.
struct MovementComponents {
    // "NavMeshAgent2D", "NavMeshObstacle2D", "NetworkNavMeshAgent2D",
    // "NetworkNavMeshAgentRubberbanding2D", "NavMeshPathfindingIterationsPerFrame".
    static void Register(engine::ComponentRegistry& registry);

    // The player's movement component must tick before its Player component:
    // throws std::invalid_argument naming the template when a component
    // deriving from NetworkNavMeshAgentRubberbanding2D follows one deriving
    // from Player on the template's root object.
    static void CheckOrder(const engine::Template& actorTemplate, std::string_view path);
};
