#pragma once

#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Player;

// A destination: the scene marker the player is moved to, named by its
// object's name. The name identifies the destination everywhere.
struct VOK_TeleportationTarget {
    // The marker object's name; "" when no marker is set.
    std::string targetPosition;

    const std::string& name() const { return targetPosition; }
    bool Valid() const { return !targetPosition.empty(); }

    // The active marker object of that name in the scene, or none.
    engine::GameObject* FindMarker(const engine::Scene& scene) const;
    // Warps the player to the marker's position when the target is valid and
    // the marker is found in the player's scene.
    void OnTeleport(Player* player) const;
};
