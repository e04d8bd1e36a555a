/*
 * Declares a party summon that reuses the damage skill base but deals no damage of its own.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/content/DamageSkill.h"

namespace engine::physics {
class Collider2D;
}

// Summons the caster's online party members to it.
class CallingPartySkill : public DamageSkill {
public:
    // Returns a fixed text; level and attack values do not enter into it.
    std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const override;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
};
