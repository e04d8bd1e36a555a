// The server actions of the skill, attribute, ability, advancement,
// reincarnation and anti-macro commands. Each repeats the client's checks and
// refuses without a word; a refused command changes nothing.

#include <cstdint>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Npc.h"
#include "game/actors/Player.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/content/NetworkClock.h"
#include "game/content/Skill.h"

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// How long a running anti-macro test lasts, and the limits on asking for one.
constexpr double kMacroTestSeconds = 120.0;
constexpr double kMacroTargetInterval = 600.0;
constexpr double kMacroSenderInterval = 60.0;
constexpr float kMacroRange = 8.0f;

// Staff on the account access scale.
bool IsStaff(int32_t access) { return access >= 50 && access <= 100; }

bool IsKind(int32_t value) { return value >= 1 && value <= 3; }

// The advance point of a skill named by an advance kind and a stat kind.
int32_t& AdvancePointOf(Skill& skill, AdvanceType advanceType, SkillAdvanceType skillType) {
    int32_t* const table[3][3] = {{&skill.Tanker_Str, &skill.Tanker_Dex, &skill.Tanker_Wis},
                                  {&skill.DPS_Str, &skill.DPS_Dex, &skill.DPS_Wis},
                                  {&skill.Healer_Str, &skill.Healer_Dex, &skill.Healer_Wis}};
    return *table[static_cast<int32_t>(advanceType) - 1][static_cast<int32_t>(skillType) - 1];
}

}  // namespace

// ---- Skills

void Player::OnCmdUpgradeSkill(int32_t skillIndex) {
    if (skillIndex < 0 || static_cast<size_t>(skillIndex) >= skills.Count()) return;
    Skill skill = skills[static_cast<size_t>(skillIndex)];
    if (!CanUpgradeSkill(skill)) return;
    // The step's own cost, the one the skill-reset item refunds.
    const int64_t cost = skill.upgradeRequiredSkillExperience();
    skill.level += 1;
    skill.dbChange = true;
    skills.Set(static_cast<size_t>(skillIndex), skill);
    SetSkillExperience(skillExperience() - cost);
}

void Player::OnCmdAdvanceSkill(int32_t skillIndex, AdvanceType advanceType, SkillAdvanceType skillType) {
    if (skillIndex < 0 || static_cast<size_t>(skillIndex) >= skills.Count()) return;
    if (!IsKind(static_cast<int32_t>(advanceType)) || !IsKind(static_cast<int32_t>(skillType))) return;
    Skill skill = skills[static_cast<size_t>(skillIndex)];
    if (!CanAdvanceSkill(skill, advanceType)) return;
    AdvancePointOf(skill, advanceType, skillType) += 1;
    skill.dbChange = true;
    skills.Set(static_cast<size_t>(skillIndex), skill);
    switch (advanceType) {
        case AdvanceType::Tanker: SetSkillTanker(SkillTanker - 1); break;
        case AdvanceType::DPS: SetSkillDPS(SkillDPS - 1); break;
        case AdvanceType::Healer: SetSkillHealer(SkillHealer - 1); break;
    }
}

void Player::OnCmdAdvanceSkillReset(int32_t skillIndex) {
    if (skillIndex < 0 || static_cast<size_t>(skillIndex) >= skills.Count()) return;
    if (AdvanceJob == 0) return;
    Skill skill = skills[static_cast<size_t>(skillIndex)];
    // The points spent go back to their pools, so a reset loses nothing.
    const int64_t tanker = int64_t{SkillTanker} + skill.Tanker_Str + skill.Tanker_Dex + skill.Tanker_Wis;
    const int64_t dps = int64_t{SkillDPS} + skill.DPS_Str + skill.DPS_Dex + skill.DPS_Wis;
    const int64_t healer = int64_t{SkillHealer} + skill.Healer_Str + skill.Healer_Dex + skill.Healer_Wis;
    for (int64_t pool : {tanker, dps, healer})
        if (pool < 0 || pool > kInt32Max) return;
    skill.Tanker_Str = skill.Tanker_Dex = skill.Tanker_Wis = 0;
    skill.DPS_Str = skill.DPS_Dex = skill.DPS_Wis = 0;
    skill.Healer_Str = skill.Healer_Dex = skill.Healer_Wis = 0;
    skill.dbChange = true;
    skills.Set(static_cast<size_t>(skillIndex), skill);
    SetSkillTanker(static_cast<int32_t>(tanker));
    SetSkillDPS(static_cast<int32_t>(dps));
    SetSkillHealer(static_cast<int32_t>(healer));
}

// ---- Attributes

namespace {

// The unspent attribute points counted in 64 bits, so that no stored value wraps them.
int64_t Spendable64(const Player& player) {
    const int64_t reincarnationShare = std::min<int64_t>(int64_t{player.Reincarnation} * 5, 50);
    return reincarnationShare + int64_t{Player::AttributesSpendablePerLevel} * (int64_t{player.level()} - 1) -
           player.strength - player.dexterity - player.intelligence;
}

// addValue more of the attribute when 1 <= addValue <= the unspent points.
bool Raised(const Player& player, int32_t current, int32_t addValue, int32_t& raised) {
    if (addValue < 1 || addValue > Spendable64(player)) return false;
    const int64_t sum = int64_t{current} + addValue;
    if (sum > kInt32Max) return false;
    raised = static_cast<int32_t>(sum);
    return true;
}

}  // namespace

void Player::OnCmdIncreaseStrengths(int32_t addValue) {
    if (int32_t raised; Raised(*this, strength, addValue, raised)) SetStrength(raised);
}
void Player::OnCmdIncreaseDexteritys(int32_t addValue) {
    if (int32_t raised; Raised(*this, dexterity, addValue, raised)) SetDexterity(raised);
}
void Player::OnCmdIncreaseIntelligences(int32_t addValue) {
    if (int32_t raised; Raised(*this, intelligence, addValue, raised)) SetIntelligence(raised);
}
// No client sends these; they act as their plural with one point.
void Player::OnCmdIncreaseStrength() { OnCmdIncreaseStrengths(1); }
void Player::OnCmdIncreaseDexterity() { OnCmdIncreaseDexteritys(1); }
void Player::OnCmdIncreaseIntelligence() { OnCmdIncreaseIntelligences(1); }

// ---- Class abilities

namespace {

// One ability level for its experience cost; it grants skill-advance points
// of the same kind, the only source of those pools.
void BuyAbility(Player& player, int32_t ability, int32_t pool, void (Player::*setAbility)(int32_t),
                void (Player::*setPool)(int32_t)) {
    const ActorSettings& settings = ActorWorld::Of(player.GetScene()).settings;
    if (player.AdvanceJob == 0 || player.experience() <= settings.abilityExperienceCost) return;
    const int64_t newPool = int64_t{pool} + settings.skillPointsPerAbility;
    if (ability >= kInt32Max || newPool > kInt32Max) return;
    (player.*setAbility)(ability + 1);
    (player.*setPool)(static_cast<int32_t>(newPool));
    player.SetExperience(player.experience() - settings.abilityExperienceCost);
}

}  // namespace

void Player::OnCmdIncreaseTanker() {
    BuyAbility(*this, AbilityTanker, SkillTanker, &Player::SetAbilityTanker, &Player::SetSkillTanker);
}
void Player::OnCmdIncreaseDPS() {
    BuyAbility(*this, AbilityDPS, SkillDPS, &Player::SetAbilityDPS, &Player::SetSkillDPS);
}
void Player::OnCmdIncreaseHealer() {
    BuyAbility(*this, AbilityHealer, SkillHealer, &Player::SetAbilityHealer, &Player::SetSkillHealer);
}

// ---- Advancement and reincarnation

namespace {

// The first NPC, in scene order, in talking reach of the player that makes the offer.
template <class Offers>
const Npc* NpcInReach(Player& player, Offers offers) {
    const float reach = player.interactionRange + ActorWorld::Of(player.GetScene()).settings.reachTolerance;
    for (const Npc* npc : player.GetScene().FindObjectsOfType<Npc>())
        if (SkillTargeting::Distance(player, *npc) <= reach && offers(*npc)) return npc;
    return nullptr;
}

bool Charge(Player& player, int64_t price) {
    if (player.gold() < price) return false;
    player.SetGold(player.gold() - price);
    return true;
}

}  // namespace

void Player::OnCmdAdvance(int32_t advance) {
    if (AdvanceJob != 0 || Reincarnation < 4 || !IsKind(advance)) return;
    const Advance* offer = nullptr;
    NpcInReach(*this, [&](const Npc& npc) {
        for (const Advance& candidate : npc.advance)
            if (static_cast<int32_t>(candidate.advanceType) == advance) {
                offer = &candidate;
                return true;
            }
        return false;
    });
    if (!offer || !Charge(*this, offer->needGold)) return;
    SetAdvanceJob(advance);
}

void Player::OnCmdReinCarn() {
    if (level() < maxLevel()) return;
    const Npc* npc = NpcInReach(*this, [](const Npc& candidate) { return candidate.reincarnation.isReincarnation; });
    if (!npc || Reincarnation >= kInt32Max || !Charge(*this, npc->reincarnation.needGold)) return;
    SetReincarnation(Reincarnation + 1);
}

// ---- Anti-macro request

void Player::OnCmdMacroAttackSend(engine::net::NetworkIdentity* ni) {
    Player* target = ni ? ni->GetGameObject().GetComponent<Player>() : nullptr;
    if (!target) return;
    const double now = NetworkClock::Time();
    if (target != this) {
        if (!IsVisualObject(ni->NetId())) return;
        const float reach = kMacroRange + ActorWorld::Of(GetScene()).settings.reachTolerance;
        if (SkillTargeting::Distance(*this, *target) > reach) return;
        if (now - target->macroTestedAt < kMacroTestSeconds) return;
        if (!IsStaff(_access) &&
            (now - target->macroTestedAt < kMacroTargetInterval || now - macroRequestedAt < kMacroSenderInterval))
            return;
        macroRequestedAt = now;
    }
    target->macroTestedAt = now;
    target->TargetMacroAttack();
}
