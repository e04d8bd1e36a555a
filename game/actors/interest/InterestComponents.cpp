/*
 * Ties each interest component's type to the name string it is registered under, so changing a
 * string breaks whatever refers to it.
 */
#include "game/actors/interest/InterestComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/actors/interest/NetworkName.h"
#include "game/actors/interest/NetworkProximityGridChecker.h"

void InterestComponents::Register(engine::ComponentRegistry& registry) {
    registry.Register<NetworkProximityGridChecker>("NetworkProximityGridChecker");
    registry.Register<NetworkName>("NetworkName");
}
