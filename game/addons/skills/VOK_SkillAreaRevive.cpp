/*
 * Revives and heals whoever an area query around the caster returns. The checks pass without a
 * chosen target, since Apply gathers its own when the cast lands. The heal is worked out once from
 * the caster's magical attack, so each target is offered the same amounts.
 */
#include "game/addons/skills/VOK_SkillAreaRevive.h"

#include <nlohmann/json.hpp>

#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"
#include "game/content/TextFormat.h"

// No target has to be selected, because Apply never reads the caster's target.
bool VOK_SkillAreaRevive::CheckTarget(EntityBase&) const { return true; }

bool VOK_SkillAreaRevive::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    SkillTargeting::Here(caster, destination);
    return true;
}

void VOK_SkillAreaRevive::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>&) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return;
    // castRange serves as the radius of the search here, while the affect flags from Load go to
    // the query unchanged.
    std::vector<Entity*> targets =
        self->VOK_GetCorrectedTargetsInSphere(self->GetTransform(), castRange.Get(skillLevel), true, false,
                                              affectOwnParty, affectOwnGuild, affectOwnRealm, affectAll);
    self->RpcSpawnEffect(name, IsFollow, IsFollow ? nullptr : &self->Identity(), {0.0f, 0.0f});
    const auto magical = static_cast<float>(self->magicalAtk());
    // The level's value is a factor on magical attack, and the fraction is cut off: 1.5 with an
    // attack of 33 gives 49.5, so 49.
    const int32_t health = TextFormat::Truncate(healsHealth.Get(skillLevel) * magical);
    const int32_t mana = TextFormat::Truncate(healsMana.Get(skillLevel) * magical);
    for (Entity* target : targets) {
        // The dead must have health before the heal is added. A target that still has health skips
        // this step but receives the heal and the idle state too.
        if (target->health() == 0) target->SetHealth(1);
        self->AddHpMpAt(*target, name, health, mana, HitDiv);
        target->VOK_OverrideState("IDLE");
    }
}

std::string VOK_SkillAreaRevive::EffectToolTip(int32_t, int32_t, int32_t) const {
    // Each of the three flags adds its own line, so several may show; with none set the text is
    // empty.
    std::string tip;
    if (affectOwnParty) tip += "<color=#B2CCFF>파티원을 부활시킵니다.</color>\n";
    if (affectOwnGuild) tip += "<color=#B2CCFF>길드원을 부활시킵니다.</color>\n";
    if (affectAll) tip += "<color=#B2CCFF>모든 대상을 부활시킵니다.</color>\n";
    return tip;
}

void VOK_SkillAreaRevive::Load(const nlohmann::json& json) {
    HealSkill::Load(json);
    applyBuff = ContentLoader::Reference<BuffSkill>(json, "applyBuff");
    AssetJson::Read(json, "buffLevel", buffLevel);
    AssetJson::Read(json, "buffChance", buffChance);
    AssetJson::Read(json, "affectOwnParty", affectOwnParty);
    AssetJson::Read(json, "affectOwnGuild", affectOwnGuild);
    AssetJson::Read(json, "affectOwnRealm", affectOwnRealm);
    AssetJson::Read(json, "affectAll", affectAll);
    AssetJson::Read(json, "IsFollow", IsFollow);
}
