#pragma once

#include <array>
#include <string>

#include "game/content/DamageSkill.h"

namespace engine::physics {
class Collider2D;
}

// Damages what it can attack in a square around the target (or the caster),
// optionally pulling the victims to its centre.
class RangeDamageSkill : public DamageSkill {
public:
    std::string effectPath;
    bool IsFollow = false;
    bool castTargetSelft = false;
    bool IsGravity = false;
    float hitRange = 1;

    // The hit-effect template by effectPath, cached per path.
    const engine::Template* effect() const;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;

private:
    // Shared by every caster of this skill.
    mutable std::array<engine::physics::Collider2D*, 60> colliders_Apply{};
};
