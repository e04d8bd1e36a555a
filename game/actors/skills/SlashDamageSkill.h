/*
 * Declares a damage skill for a square beside the caster, configured by an effect path and a range
 * read from JSON.
 */
#pragma once

#include <array>
#include <string>

#include "game/content/DamageSkill.h"

namespace engine::physics {
class Collider2D;
}

// Damages what it can attack in a square in front of the caster.
class SlashDamageSkill : public DamageSkill {
public:
    std::string effectPath;
    float hitRange = 3;

    const engine::Template* effect() const;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;

private:
    // Scratch space for one Apply, mutable because Apply is const. Its length caps a scan at 30
    // colliders, including those that are not hit.
    mutable std::array<engine::physics::Collider2D*, 30> colliders_Apply{};
};
