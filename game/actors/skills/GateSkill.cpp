/*
 * Links a spot ahead of the casting player to the position of one randomly drawn party member. The
 * two checks ask for no target, so the real conditions sit in Apply: a party with someone else in
 * it, a drawn member who is online, and neither side in PVP. A failed condition ends the cast
 * without a gate, in some cases with a text to the caster.
 */
#include "game/actors/skills/GateSkill.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/actors/effects/GateSkillEffect.h"
#include "game/actors/skills/SkillSpawn.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"

bool GateSkill::CheckTarget(EntityBase&) const { return true; }

bool GateSkill::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    return SkillTargeting::Here(caster, destination);
}

std::string GateSkill::EffectToolTip(int32_t, int32_t, int32_t) const {
    return "차원을 열어 장시간 유지되는 공간을 만든다.";
}

void GateSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>&) const {
    auto* self = dynamic_cast<Player*>(&caster);
    // The party is read from Player, so a caster of another kind gets no gate.
    if (!self) return;
    // The gate stands half the cast range along lookDirection: a range of 4 gives 2 units for a
    // direction of length 1.
    engine::Vector2 at = SkillTargeting::PositionOf(*self) + self->lookDirection * castRange.Get(skillLevel) / 2.0f;
    const Party& party = self->party;
    if (!self->InParty() || !party.members || party.members->size() <= 1) {
        self->TargetShowTextState("파티원이 있어야 사용가능한 스킬입니다.");
        return;
    }
    std::vector<std::string> others;
    for (const std::string& member : *party.members)
        if (member != self->Name()) others.push_back(member);
    if (others.empty()) return;
    // There is one draw and no second try, so an offline pick ends the cast silently even if
    // another member is online. The empty check above must stay ahead of this, or there would be
    // nothing to index.
    const std::string& drawn = others[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(others.size())))];
    const auto& online = ActorWorld::Of(self->GetScene()).onlinePlayers;
    auto found = online.find(drawn);
    if (found == online.end()) return;
    Player* member = found->second;
    if (!member || member->PVPUser || self->PVPUser) {
        self->TargetShowTextState("차원의 간섭으로 스킬발동이 실패했습니다.");
        return;
    }
    if (!gateSkillEffect) {
        engine::Log::Warning(name + ": missing dot Gate Fixed Effect");
        return;
    }
    auto* gate = SkillSpawn::Create<GateSkillEffect>(*self, *gateSkillEffect, {at.x, at.y, 0.0f});
    if (!gate) return;
    gate->SetCaster(self);
    gate->GateLife = GateLife;
    // Takes the member's position as it is at this moment of the cast.
    gate->TargetGatePos = SkillTargeting::PositionOf(*member);
    SkillSpawn::Spawn(*self, gate->GetGameObject());
}

void GateSkill::Load(const nlohmann::json& json) {
    DamageSkill::Load(json);
    gateSkillEffect = ContentLoader::Reference<engine::Template>(json, "gateSkillEffect");
    AssetJson::Read(json, "GateLife", GateLife);
}
