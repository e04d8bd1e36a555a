#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

// A short-lived hit effect: it follows target, or stands on a ground point,
// offset by its pivot, and ends after its time or with its target.
class OneTimeTargetSkillEffect : public engine::Component {
public:
    float time = 1.0f;
    bool NontTargetInitSkill = false;
    engine::Vector2 NonTargetPos{0.0f, 0.0f};
    // The followed object; a destroyed one reads as none.
    engine::Handle<engine::GameObject> target;

    virtual void SetPivot(engine::Vector3 pivot) = 0;
};
