#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "engine/physics/TriggerListener.h"

// A trigger that moves the player entering it to another object's position,
// with no requirement. Acts on the server only.
class Teleporter : public engine::Component, public engine::physics::TriggerListener {
public:
    static constexpr const char* missingTargetWarning = "Teleporter is missing it's teleportTo object.";

    engine::Handle<engine::GameObject> teleportTo;

    static void DeclareFields(engine::FieldTable& fields) { fields.Field("teleportTo", &Teleporter::teleportTo); }

    void OnTriggerEnter2D(engine::physics::Collider2D& other) override;
};
