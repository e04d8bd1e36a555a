#pragma once

#include <string>

#include "game/content/DamageSkill.h"

// Projectiles spread evenly over the circle, the first aimed at the target.
class TargetProjectileSkill : public DamageSkill {
public:
    int32_t projectileCount = 1;
    std::string projectilePath;

    // The projectile template by projectilePath, cached per path.
    const engine::Template* projectile() const;

    // The DPS points never hold a projectile skill back.
    bool CheckSelf(EntityBase& caster, int32_t skillLevel, int32_t dps_Str, int32_t dps_Wis) const override;
    bool CheckTarget(EntityBase& caster) const override;
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    void Load(const nlohmann::json& json) override;
};
