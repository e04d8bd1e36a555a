/*
 * Deals direct damage in a square centred on the target or on the caster, as castTargetSelft and
 * IsFollow decide. CheckTarget and CheckDistance apply the same flags before the cast. Apply sends
 * the effect, scans once, then hits and optionally pulls each victim, and settles the drain after
 * the loop. The collider buffer belongs to the skill object, so one Apply must finish with it
 * before another starts.
 */
#include "game/actors/skills/RangeDamageSkill.h"

#include <nlohmann/json.hpp>

#include "engine/net/NetworkIdentity.h"
#include "game/actors/Monster.h"
#include "game/actors/Player.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/TemplateCache.h"

using engine::Vector2;

namespace {

TemplateCache& effects() {
    static TemplateCache instance;
    return instance;
}

}  // namespace

const engine::Template* RangeDamageSkill::effect() const { return effects().Get(effectPath); }

bool RangeDamageSkill::CheckTarget(EntityBase& caster) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return false;
    bool hasTarget = self->target() != nullptr;
    // With a target this is true. Without one, castTargetSelft or IsFollow must be set, and a dash
    // or a jump range other than 0 still refuses the cast.
    return (castTargetSelft || IsFollow || hasTarget) && (hasTarget || (!isDash && jumpRange == 0.0f));
}

bool RangeDamageSkill::CheckDistance(EntityBase& caster, int32_t skillLevel, Vector2& destination,
                                     int32_t tanker_Wis) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return false;
    bool hasTarget = self->target() != nullptr;
    // Only a skill centred on the target uses the full range rule with its bonuses. A following
    // skill holds monsters to the short range, and the remaining cases aim just ahead and pass.
    if (hasTarget && !IsFollow && !castTargetSelft)
        return SkillTargeting::StandardRange(*self, *this, skillLevel, destination, tanker_Wis);
    if (hasTarget && IsFollow && dynamic_cast<Monster*>(self))
        return SkillTargeting::ShortRange(*self, *this, skillLevel, destination);
    destination = SkillTargeting::PositionOf(*self) + self->lookDirection;
    return true;
}

void RangeDamageSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return;
    Entity* target = self->target();
    engine::net::NetworkIdentity* spawnTarget = !IsFollow && target ? &target->Identity() : nullptr;
    // Runs after the line above so that castTargetSelft wins: the effect is then tied to the
    // caster even when IsFollow had left it null.
    if (castTargetSelft) spawnTarget = &self->Identity();
    bool monsterCaster = dynamic_cast<Monster*>(self) != nullptr;
    if (effect()) {
        // A player caster is sent the effect only with EffectOnOff set; a monster announces it by
        // Rpc instead.
        if (auto* player = dynamic_cast<Player*>(self); player && player->EffectOnOff)
            player->TargetSpawnEffect(name, IsFollow, spawnTarget, {0.0f, 0.0f});
        else if (monsterCaster)
            self->RpcSpawnEffect(name, IsFollow, spawnTarget, {0.0f, 0.0f});
    }
    Vector2 centre = SkillTargeting::PositionOf(castTargetSelft || IsFollow || !target ? *self : *target);

    SkillTargeting::Factors factors = SkillTargeting::Direct(*self, advances);
    // The area factor scales the side of the square: hitRange 4 with advances[1] at 50 gives 4 *
    // 1.5 = 6.
    int found = SkillTargeting::ScanSquare(*self, centre, hitRange * factors.area, colliders_Apply);
    int32_t drained = 0;
    for (int i = 0; i < found; ++i) {
        Entity* victim = SkillTargeting::VisibleVictimOf(*self, colliders_Apply[i]);
        if (!victim) continue;
        // Comes before the CanAttack test, so visible players who cannot be attacked still get the
        // effect. Monster casts are left out because they used the Rpc above.
        if (auto* player = dynamic_cast<Player*>(victim); player && !monsterCaster && player->EffectOnOff)
            player->TargetSpawnEffect(name, IsFollow, spawnTarget, {0.0f, 0.0f});
        if (!self->CanAttack(victim)) continue;
        SkillTargeting::DirectHit(*self, *victim, *this, skillLevel, factors, 0.0f, 0.0f);
        // Drain counts the nominal amount without the advance factors, so advances raise the
        // damage but not what the caster regains.
        drained += SkillTargeting::Nominal(*self, *this, skillLevel);
        if (IsGravity) SkillTargeting::Pull(*self, *victim, centre);
    }
    SkillTargeting::Drain(*self, drained, HitDiv);
}

void RangeDamageSkill::Load(const nlohmann::json& json) {
    DamageSkill::Load(json);
    AssetJson::Read(json, "effectPath", effectPath);
    AssetJson::Read(json, "IsFollow", IsFollow);
    AssetJson::Read(json, "castTargetSelft", castTargetSelft);
    AssetJson::Read(json, "IsGravity", IsGravity);
    AssetJson::Read(json, "hitRange", hitRange);
}
