/*
 * Ties a body's membership in its scene's PhysicsWorld to the component being enabled; the
 * destructor leaves the world too if it is still set.
 */
#include "engine/physics/Body2D.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

Vector2 Body2D::Position() const { return GetTransform().Position().XY(); }

Body2D::~Body2D() {
    if (world != nullptr) world->RemoveBody(*this, false);
}

void Body2D::OnEnable() { PhysicsWorld::Of(GetScene()).AddBody(*this); }

void Body2D::OnDisable() {
    if (world != nullptr) world->RemoveBody(*this);
}

}  // namespace engine::physics
