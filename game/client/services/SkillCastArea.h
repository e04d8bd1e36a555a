#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

class Entity;

namespace engine {
class Transform;
}

// The client's ground indicator of a cast in progress.
class SkillCastArea : public engine::Component {
public:
    virtual void OnInitialized(bool nonTarget, engine::Transform* ownerTransform, engine::Transform* targetTransform,
                               float skillRange, float moveRange, bool isDamage, engine::Vector3 skillSpawnPivot,
                               Entity* skillSpawnPivotEntity) = 0;
    virtual void OnUpdate() = 0;
};
