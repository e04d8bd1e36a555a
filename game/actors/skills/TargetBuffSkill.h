/*
 * Declares a buff skill with a single receiver, which a flag read from JSON selects.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/content/BuffSkill.h"

namespace engine::physics {
class Collider2D;
}

// Buffs the caster, or with TargetCast its target.
class TargetBuffSkill : public BuffSkill {
public:
    // When set, a cast without a target gives no buff; it does not fall back to the caster.
    bool TargetCast = false;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;
};
