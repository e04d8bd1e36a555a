#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/content/DamageSkill.h"

namespace engine::physics {
class Collider2D;
}

// An escape jump to a random point near the caster while its target is close.
class BlinkSkill : public DamageSkill {
public:
    float nearRange = 3;
    float moveRange = 3;

    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;
};
