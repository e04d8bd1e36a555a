#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine::nav {

class NavObstacle;
class SceneNavigation;

// A box obstacle of the scene's mesh: `center` and `size` in the object's
// local space; each frame it takes the object's position, turn about the
// vertical axis and scale. While enabled and carving it cuts the mesh.
class NavMeshObstacle : public Component {
public:
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value) { center = value; }
    Vector3 Size() const { return size; }
    void SetSize(Vector3 value) { size = value; }
    bool Carving() const { return carving; }
    void SetCarving(bool value);
    // How fast the box moved over the last frame.
    Vector3 Velocity() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class SceneNavigation;
    void SyncPose();

    Vector3 center{};
    Vector3 size{1.0f, 1.0f, 1.0f};
    bool carving = false;
    NavObstacle* obstacle = nullptr;
    SceneNavigation* navigation = nullptr;
};

}  // namespace engine::nav
