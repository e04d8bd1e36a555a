/*
 * Strikes a square beside the caster, on the side of its target or, without one, where it looks.
 * Apply fixes the direction and centre, computes the factors, scans, announces the effect, then
 * hits each visible, attackable victim. The drain comes last because it needs the nominal damage
 * summed over those victims.
 */
#include "game/actors/skills/SlashDamageSkill.h"

#include <nlohmann/json.hpp>

#include "game/actors/Entity.h"
#include "game/actors/skills/NonTargetAreaDamage.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/TemplateCache.h"

using engine::Vector2;

namespace {

// Built on first use and shared by every skill of this type, so equal paths go through one cache.
TemplateCache& effects() {
    static TemplateCache instance;
    return instance;
}

}  // namespace

const engine::Template* SlashDamageSkill::effect() const { return effects().Get(effectPath); }

// A target is needed only when the skill moves the caster by a dash or a jump; a slash on the spot
// can be used without one.
bool SlashDamageSkill::CheckTarget(EntityBase& caster) const {
    Entity* self = SkillTargeting::Caster(caster);
    return self && (self->target() || (!isDash && jumpRange == 0.0f));
}

bool SlashDamageSkill::CheckDistance(EntityBase& caster, int32_t skillLevel, Vector2& destination, int32_t) const {
    Entity* self = SkillTargeting::Caster(caster);
    return self && NonTargetAreaDamage::GroundDistance(*self, *this, skillLevel, destination);
}

void SlashDamageSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return;
    Vector2 direction = self->lookDirection;
    if (Entity* target = self->target())
        direction = self->GetTransform().Position().x > target->GetTransform().Position().x ? Vector2{-1.0f, 0.0f}
                                                                                            : Vector2{1.0f, 0.0f};
    // The centre ignores the area factor, so a larger square reaches behind the caster.
    Vector2 centre = SkillTargeting::PositionOf(*self) + direction * hitRange / 2.0f;
    SkillTargeting::Factors factors = SkillTargeting::Direct(*self, advances);
    // With 10 Tanker_Dex points the side is 3 x 1.1 = 3.3 around a centre 1.5 ahead, so it begins
    // 0.15 behind the caster.
    int found = SkillTargeting::ScanSquare(*self, centre, hitRange * factors.area, colliders_Apply);
    // Sent whether or not the template loads: a missing one is the client's to skip.
    self->RpcSpawnEffect(name, false, nullptr, centre);
    int32_t drained = 0;
    for (int i = 0; i < found; ++i) {
        Entity* victim = SkillTargeting::VisibleVictimOf(*self, colliders_Apply[i]);
        if (!victim || !self->CanAttack(victim)) continue;
        SkillTargeting::DirectHit(*self, *victim, *this, skillLevel, factors, 0.0f, 0.0f);
        // Counts the nominal amount per victim, without the advance factors.
        drained += SkillTargeting::Nominal(*self, *this, skillLevel);
    }
    SkillTargeting::Drain(*self, drained, HitDiv);
}

void SlashDamageSkill::Load(const nlohmann::json& json) {
    DamageSkill::Load(json);
    AssetJson::Read(json, "effectPath", effectPath);
    AssetJson::Read(json, "hitRange", hitRange);
}
