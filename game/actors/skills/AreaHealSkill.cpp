/*
 * Heals living actors of the caster's class in a square around it and shows the effect to players
 * there. The amounts are worked out once before the scan, so they are the same for each receiver.
 */
#include "game/actors/skills/AreaHealSkill.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "game/actors/Player.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"

bool AreaHealSkill::CheckTarget(EntityBase& caster) const { return SkillTargeting::Caster(caster) != nullptr; }

bool AreaHealSkill::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    return SkillTargeting::Here(caster, destination);
}

void AreaHealSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return;
    engine::net::NetworkIdentity* spawnTarget = IsFollow ? nullptr : &self->Identity();
    if (auto* player = dynamic_cast<Player*>(self))
        player->TargetSpawnEffect(name, IsFollow, spawnTarget, {0.0f, 0.0f});
    SkillTargeting::HealAmounts amounts = SkillTargeting::Heal(*self, *this, skillLevel, advances);
    // The second advance value widens the side in percent: a range of 6 with 50 points gives 9.
    float side = castRange.Get(skillLevel) * (1.0f + static_cast<float>(advances[1]) / 100.0f);
    int found = SkillTargeting::ScanSquare(*self, SkillTargeting::PositionOf(*self), side, colliders_Apply);
    for (int i = 0; i < found; ++i) {
        Entity* healed = SkillTargeting::VisibleVictimOf(*self, colliders_Apply[i]);
        if (!healed) continue;
        // The effect is sent before the test for healing, so a player who is dead or of another
        // class than the caster can see it without being healed.
        if (auto* player = dynamic_cast<Player*>(healed))
            player->TargetSpawnEffect(name, IsFollow, spawnTarget, {0.0f, 0.0f});
        if (typeid(*healed) == typeid(*self) && healed->health() > 0)
            self->AddHpMpAt(*healed, name, amounts.health, amounts.mana, HitDiv);
    }
}

void AreaHealSkill::Load(const nlohmann::json& json) {
    HealSkill::Load(json);
    AssetJson::Read(json, "IsFollow", IsFollow);
}
