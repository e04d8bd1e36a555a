#pragma once

#include "game/client/services/SkillCastArea.h"

// Counts the indicator's frame steps.
class RecordingSkillCastArea : public SkillCastArea {
public:
    int updates = 0;
    void OnInitialized(bool, engine::Transform*, engine::Transform*, float, float, bool, engine::Vector3,
                       Entity*) override {}
    void OnUpdate() override { ++updates; }
};
