#pragma once

namespace engine {
class ComponentRegistry;
}

namespace engine::physics {

// Makes the physics components nameable in templates and scenes:
// "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "EdgeCollider2D",
// "SphereCollider", "BoxCollider" and "Body2D", with their authored fields.
// The program calls it once at start-up, before loading any template.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine::physics
