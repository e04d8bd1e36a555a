/*
 * Declares an area heal that is centred on the caster and needs no target.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/content/HealSkill.h"

namespace engine::physics {
class Collider2D;
}

// Heals the living visible actors of the caster's own kind around it.
class AreaHealSkill : public HealSkill {
public:
    bool IsFollow = false;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;

private:
    // Scratch space for one Apply, mutable because Apply is const. A scan yields at most 60
    // colliders, and later casts overwrite them.
    mutable std::array<engine::physics::Collider2D*, 60> colliders_Apply{};
};
