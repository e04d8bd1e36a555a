/*
 * Overwrites the enabled axes of its own position with the target's in the late tick and keeps the
 * others; without a target it does not move.
 */
#include "game/client/ClientCopyPosition.h"

#include "engine/core/FieldTable.h"
#include "engine/core/Transform.h"

void ClientCopyPosition::DeclareFields(engine::FieldTable& fields) {
    fields.Field("x", &ClientCopyPosition::x);
    fields.Field("y", &ClientCopyPosition::y);
    fields.Field("z", &ClientCopyPosition::z);
}

void ClientCopyPosition::LateTick() {
    if (!target) return;
    engine::Vector3 own = GetTransform().Position();
    engine::Vector3 to = target->Position();
    GetTransform().SetPosition({x ? to.x : own.x, y ? to.y : own.y, z ? to.z : own.z});
}
