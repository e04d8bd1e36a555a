#pragma once

#include <array>
#include <string>

#include "game/content/DamageSkill.h"

namespace engine::physics {
class Collider2D;
}
class Entity;

// Damages what it can attack in a square at the ground point fixed when the
// cast started (the caster's NonTargetSkillPosition), which it consumes.
class NonTargetAreaDamage : public DamageSkill {
public:
    std::string effectPath;
    bool IsFollow = false;
    bool castTargetSelft = false;
    bool IsGravity = false;
    float hitRange = 1;

    const engine::Template* effect() const;

    // The distance rule of the ground-aimed kinds: a monster with a target
    // needs the short range; everyone else aims just ahead of itself.
    static bool GroundDistance(Entity& caster, const ScriptableSkill& skill, int32_t level,
                               engine::Vector2& destination);

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;

private:
    mutable std::array<engine::physics::Collider2D*, 60> colliders_Apply{};
};
