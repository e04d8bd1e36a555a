#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"

namespace engine {
class GameObject;
}
namespace engine::nav {
class NavMeshObstacle;
}

// A box obstacle of the 2D world: drives a hidden engine obstacle on the
// plane (x, 0, y) that follows the object's position, turn and scale.
class NavMeshObstacle2D : public engine::Component {
public:
    engine::Vector2 center{0.0f, 0.0f};
    engine::Vector2 size{1.0f, 1.0f};
    bool carve = false;
    engine::nav::NavMeshObstacle* obstacle = nullptr;

    static void DeclareFields(engine::FieldTable& fields);

    engine::Vector2 velocity() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Tick() override;

private:
    void SyncHidden();

    engine::Handle<engine::GameObject> hidden;
};
