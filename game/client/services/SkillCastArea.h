#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "game/content/Skill.h"

class Entity;

namespace engine {
class Transform;
}

// The client's ground indicator of a cast in progress.
class SkillCastArea : public engine::Component {
public:
    // nonTarget (0, 0) places it at the pivot entity's spawn pivot instead of a ground point.
    virtual void OnInitialized(engine::Vector2 nonTarget, engine::Transform* ownerTransform,
                               engine::Transform* targetTransform, float skillRange, float moveRange, bool isDamage,
                               Skill::SkillPivot skillSpawnPivot, Entity* skillSpawnPivotEntity) = 0;
    virtual void OnUpdate() = 0;
};
