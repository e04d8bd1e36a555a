#pragma once

#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "game/client/services/SkillCastArea.h"

// The coloured rectangle of a skill's reach while its caster casts: scaled to
// the ranges and, between two different ends, turned from the caster's spawn
// pivot towards the target every frame.
class ClientSkillCastArea : public SkillCastArea {
public:
    static constexpr engine::render::Color DAMAGE_COLOR{0.74f, 0.29f, 0.29f, 0.15f};
    static constexpr engine::render::Color HEAL_COLOR{0.29f, 0.74f, 0.29f, 0.35f};

    void OnInitialized(engine::Vector2 nonTarget, engine::Transform* ownerTransform, engine::Transform* targetTransform,
                       float skillRange, float moveRange, bool isDamage, Skill::SkillPivot skillSpawnPivot,
                       Entity* skillSpawnPivotEntity) override;
    void AngleChange();
    void OnUpdate() override;

private:
    engine::Transform* _ownerTransform = nullptr;
    engine::Transform* _targetTransform = nullptr;
    Skill::SkillPivot _skillSpawnPivot = Skill::SkillPivot::Center;
    Entity* _skillSpawnPivotEntity = nullptr;
};
