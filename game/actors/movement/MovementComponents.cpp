/*
 * Registers the movement component types by name and checks the component order of an actor
 * template. Register has to run on a registry before templates using these names are checked
 * against it, because CheckOrder looks up each entry's type in the template's own registry. The
 * two share no state.
 */
#include "game/actors/movement/MovementComponents.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/actors/movement/NavMeshObstacle2D.h"
#include "game/actors/movement/NavMeshPathfindingIterationsPerFrame.h"
#include "game/actors/movement/NetworkNavMeshAgent2D.h"
#include "game/actors/movement/NetworkNavMeshAgentRubberbanding2D.h"

void MovementComponents::Register(engine::ComponentRegistry& registry) {
    registry.Register<NavMeshAgent2D>("NavMeshAgent2D");
    registry.Register<NavMeshObstacle2D>("NavMeshObstacle2D");
    registry.Register<NetworkNavMeshAgent2D>("NetworkNavMeshAgent2D");
    registry.Register<NetworkNavMeshAgentRubberbanding2D>("NetworkNavMeshAgentRubberbanding2D");
    registry.Register<NavMeshPathfindingIterationsPerFrame>("NavMeshPathfindingIterationsPerFrame");
}

void MovementComponents::CheckOrder(const engine::Template& actorTemplate, std::string_view path) {
    const nlohmann::json& root = actorTemplate.Root();
    // A template without a component list has no order to break, so it passes.
    if (!root.contains("components")) return;
    // Stays set once a player is met, so components in between make no difference: Player,
    // NavMeshAgent2D, rubberbanding is refused as well.
    bool playerSeen = false;
    for (const nlohmann::json& entry : root["components"]) {
        // Subclasses count: a throwaway instance tells what a type derives from.
        std::unique_ptr<engine::Component> probe =
            actorTemplate.Registry().Get(entry["type"].get<std::string>()).create();
        // The cast also matches derived types, which a comparison of the type names would miss.
        if (dynamic_cast<Player*>(probe.get())) playerSeen = true;
        if (playerSeen && dynamic_cast<NetworkNavMeshAgentRubberbanding2D*>(probe.get()))
            throw std::invalid_argument("actor template " + std::string(path) +
                                        ": NetworkNavMeshAgentRubberbanding2D must come before Player");
    }
}
