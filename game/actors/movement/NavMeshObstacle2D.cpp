/*
 * Represents a 2D box to the navigation engine through an obstacle on a separate hidden object.
 * Creation builds that object, and each tick copies the fields and the transform to it. Since the
 * hidden object is not attached to the owner, enabling, disabling and destroying are passed on by
 * hand.
 */
#include "game/actors/movement/NavMeshObstacle2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "game/actors/NavMeshUtils2D.h"

void NavMeshObstacle2D::DeclareFields(engine::FieldTable& fields) {
    fields.Field("center", &NavMeshObstacle2D::center);
    fields.Field("size", &NavMeshObstacle2D::size);
    fields.Field("carve", &NavMeshObstacle2D::carve);
}

void NavMeshObstacle2D::OnCreate() {
    engine::GameObject& object = GetScene().CreateObject("NAVIGATION2D_OBSTACLE");
    hidden = engine::Handle<engine::GameObject>(object);
    SyncHidden();
    // Added after SyncHidden, so the obstacle starts on an object already in place.
    obstacle = &object.AddComponent<engine::nav::NavMeshObstacle>();
    Tick();
}

void NavMeshObstacle2D::OnEnable() {
    if (obstacle) obstacle->SetEnabled(true);
}

void NavMeshObstacle2D::OnDisable() {
    if (obstacle) obstacle->SetEnabled(false);
}

void NavMeshObstacle2D::OnDestroy() {
    // Asked through the handle, as the hidden object may already be gone.
    if (engine::GameObject* object = hidden.Get()) GetScene().Destroy(*object);
    obstacle = nullptr;
}

void NavMeshObstacle2D::SyncHidden() {
    engine::GameObject* object = hidden.Get();
    if (!object) return;
    const engine::Transform& own = GetTransform();
    engine::Transform& t = object->GetTransform();
    const engine::Vector3 scale = own.LocalScale();
    t.SetLocalScale(NavMeshUtils2D::ScaleTo3D({scale.x, scale.y}));
    t.SetLocalEulerAngles(NavMeshUtils2D::RotationTo3D(own.EulerAngles()));
    t.SetPosition(NavMeshUtils2D::ProjectTo3D(own.Position().XY()));
}

void NavMeshObstacle2D::Tick() {
    if (!obstacle) return;
    obstacle->SetCarving(carve);
    obstacle->SetCenter({center.x, 0.0f, center.y});
    // The 2D y becomes the plane's z and the height is fixed at 1: size (2, 1) gives (2, 1, 1).
    obstacle->SetSize({size.x, 1.0f, size.y});
    SyncHidden();
}

engine::Vector2 NavMeshObstacle2D::velocity() const {
    return obstacle ? NavMeshUtils2D::ProjectTo2D(obstacle->Velocity()) : engine::Vector2{};
}
