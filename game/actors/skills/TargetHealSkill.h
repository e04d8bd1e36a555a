#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/content/HealSkill.h"

namespace engine::physics {
class Collider2D;
}

// Heals the players in a square around the caster, or around the weakest
// member of its party nearby.
class TargetHealSkill : public HealSkill {
public:
    float hitRange = 3;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;

private:
    mutable std::array<engine::physics::Collider2D*, 14> colliders_Apply{};
};
