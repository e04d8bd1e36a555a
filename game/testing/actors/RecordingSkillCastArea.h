#pragma once

#include "game/client/services/SkillCastArea.h"

// Counts the indicator's frame steps and keeps what it was set up with.
class RecordingSkillCastArea : public SkillCastArea {
public:
    int updates = 0;
    int initialisations = 0;
    float skillRange = 0.0f;
    float moveRange = 0.0f;
    bool isDamage = false;
    void OnInitialized(engine::Vector2, engine::Transform*, engine::Transform*, float range, float move, bool damage,
                       Skill::SkillPivot, Entity*) override {
        ++initialisations;
        skillRange = range;
        moveRange = move;
        isDamage = damage;
    }
    void OnUpdate() override { ++updates; }
};
