#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Vector2.h"

#include <cstddef>

namespace engine::physics {

class PhysicsWorld;

enum class BodyType { Static, Kinematic };

// The body that the colliders on its object and on its descendants belong to.
// Bodies give no collision response: a kinematic body is moved by its object's
// transform (and by `velocity`, applied each fixed step); a static one stays
// put. Colliders without a body are static. Two static colliders never report
// triggers to each other, and colliders of one body never pair.
class Body2D : public Component {
public:
    BodyType bodyType = BodyType::Kinematic;
    // World units per second; moves a kinematic body's object every fixed step.
    Vector2 velocity{};

    // bodyType is authored as a number: 0 static, 1 kinematic.
    static void DeclareFields(FieldTable& f) {
        f.Field("bodyType", &Body2D::bodyType);
        f.Field("velocity", &Body2D::velocity);
    }

    bool IsKinematic() const { return bodyType == BodyType::Kinematic; }
    // The object's position on the plane.
    Vector2 Position() const;

    ~Body2D() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    size_t index = 0;  // in the world's body list
};

}  // namespace engine::physics
