#pragma once

#include "engine/core/Component.h"

// A health bar over an actor.
class HealthPointProgressBar : public engine::Component {
public:
    virtual void SetHealthPoint(int current, int max) = 0;
};
