/*
 * Mirrors a box from the object's local space into an obstacle of the scene's navigation world.
 * The obstacle lives from OnEnable to OnDisable. The first SyncPose runs before Add, so it is
 * registered with its box already set.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/SceneNavigation.h"

namespace engine::nav {

void NavMeshObstacle::OnEnable() {
    navigation = &SceneNavigation::Of(GetScene());
    obstacle = &navigation->World().CreateObstacle();
    SyncPose();
    navigation->Add(*this);
}

void NavMeshObstacle::OnDisable() {
    if (!obstacle) return;
    navigation->Remove(*this);
    navigation->World().DestroyObstacle(*obstacle);
    obstacle = nullptr;
}

void NavMeshObstacle::SetCarving(bool value) {
    carving = value;
    if (obstacle) obstacle->SetCarving(value);
}

Vector3 NavMeshObstacle::Velocity() const { return obstacle ? obstacle->Velocity() : Vector3{}; }

void NavMeshObstacle::SyncPose() {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    // The absolute value keeps the size from going negative under a mirroring scale: size 2 with
    // scale -3 gives 6.
    const Vector3 worldSize{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)};
    obstacle->SetBox(t.TransformPoint(center), worldSize, t.EulerAngles().y);
    obstacle->SetCarving(carving);
}

}  // namespace engine::nav
