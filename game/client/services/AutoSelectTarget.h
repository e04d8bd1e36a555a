#pragma once

#include "engine/core/Component.h"

class Entity;

// The local player's automatic target choice.
class AutoSelectTarget : public engine::Component {
public:
    virtual void Initialize() = 0;
    virtual void OnLateUpdate() = 0;
    virtual void SetDeadAutoTargetMonster(Entity* monster) = 0;
};
