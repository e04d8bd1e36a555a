/*
 * Warps the caster's online party members to the caster's position. The checks pass without a
 * target; the conditions are tested in Apply, which tells the caster by text why nothing happened.
 */
#include "game/actors/skills/CallingPartySkill.h"

#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/actors/skills/SkillTargeting.h"

bool CallingPartySkill::CheckTarget(EntityBase&) const { return true; }

bool CallingPartySkill::CheckDistance(EntityBase& caster, int32_t, engine::Vector2& destination, int32_t) const {
    return SkillTargeting::Here(caster, destination);
}

std::string CallingPartySkill::EffectToolTip(int32_t, int32_t, int32_t) const {
    return "다수의 차원을 열어 아군을 소환한다.";
}

void CallingPartySkill::Apply(EntityBase& caster, int32_t, const std::array<int32_t, 9>&) const {
    auto* self = dynamic_cast<Player*>(&caster);
    if (!self) return;
    const Party& party = self->party;
    // A party of one has nobody to summon, so it is answered like having no party.
    if (!self->InParty() || !party.members || party.members->size() <= 1) {
        self->TargetShowTextState("파티원이 있어야 사용가능한 스킬입니다.");
        return;
    }
    if (self->PVPUser) {
        self->TargetShowTextState("차원의 간섭으로 실패했습니다.");
        return;
    }
    const auto& online = ActorWorld::Of(self->GetScene()).onlinePlayers;
    // Taken once, so all summoned members are sent to the same point.
    engine::Vector3 here = self->GetTransform().Position();
    for (const std::string& memberName : *party.members) {
        if (memberName == self->Name()) continue;
        auto found = online.find(memberName);
        // Members who are offline or flagged PVPUser are passed over without a text, and the rest
        // are still summoned.
        if (found == online.end() || !found->second || found->second->PVPUser) continue;
        Player& member = *found->second;
        // Members within 3 stay where they are, without a text.
        if (engine::Vector3::Distance(member.GetTransform().Position(), here) <= 3.0f) continue;
        member.WarpBySkill(member, here.XY());
        member.TargetShowTextState(self->Name() + "의 힘으로 소환되었습니다.");
    }
}
