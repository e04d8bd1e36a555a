/*
 * Picks one point and heals around it. Apply starts from the caster, moves the centre to the party
 * member nearby with the lowest health share, scans a square there and heals the entities it finds
 * that are of the caster's own class. The casting state asks CheckTarget and CheckDistance first;
 * neither needs a selected target.
 */
#include "game/actors/skills/TargetHealSkill.h"

#include <climits>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "game/actors/Player.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/TextFormat.h"

namespace {

// A member without a positive maximum counts as 0 % rather than dividing by it.
int32_t HealthPercentage(const Entity& member) {
    int32_t maximum = member.healthMax();
    if (maximum <= 0) return 0;
    // Truncated to a whole percent, so 199 of 200 and 99 of 100 both give 99 and count as equal.
    return TextFormat::Truncate(static_cast<float>(member.health()) / static_cast<float>(maximum) * 100.0f);
}

}  // namespace

bool TargetHealSkill::CheckTarget(EntityBase& caster) const {
    Entity* self = SkillTargeting::Caster(caster);
    return self && self->health() > 0;
}

bool TargetHealSkill::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    return SkillTargeting::Here(caster, destination);
}

void TargetHealSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    auto* self = dynamic_cast<Player*>(&caster);
    if (!self) return;
    // Stays the caster when it has no party or no member is close enough.
    Entity* centred = self;
    if (self->InParty()) {
        int32_t lowest = INT_MAX;
        // Only a strictly lower share replaces the pick: the first of equals wins.
        for (Player* member : self->GetPartyMembersInProximity())
            if (int32_t share = HealthPercentage(*member); share < lowest) {
                lowest = share;
                centred = member;
            }
    }
    engine::net::NetworkIdentity* spawnTarget = &centred->Identity();
    // Computed once from the caster, so everyone healed gets the same amounts.
    SkillTargeting::HealAmounts amounts = SkillTargeting::Heal(*self, *this, skillLevel, advances);
    int found = SkillTargeting::ScanSquare(*self, SkillTargeting::PositionOf(*centred), hitRange, colliders_Apply);
    for (int i = 0; i < found; ++i) {
        Entity* healed = SkillTargeting::VictimOf(colliders_Apply[i]);
        // The exact class must match, so monsters and pets in the square are passed over.
        if (!healed || typeid(*healed) != typeid(*self)) continue;
        self->AddHpMpAt(*healed, name, amounts.health, amounts.mana, HitDiv);
        self->RpcSpawnEffect(name, false, spawnTarget, {0.0f, 0.0f});
    }
}

void TargetHealSkill::Load(const nlohmann::json& json) {
    HealSkill::Load(json);
    AssetJson::Read(json, "hitRange", hitRange);
}
