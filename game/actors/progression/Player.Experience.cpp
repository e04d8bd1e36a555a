/*
 * Turns kills into experience, skill experience and quest progress, and experience into player
 * levels. OnDamageDealtToMonster acts only on a kill: it scales the reward by level difference,
 * pays the party or the killer, then the active pet, and last informs the quests. SetExperience
 * applies the gains, raises levels and sends the notices. The sums saturate, because large rewards
 * must not wrap into negative values.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/net/NetworkGuard.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/render/Color.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Monster.h"
#include "game/actors/Pet.h"
#include "game/actors/Player.h"
#include "game/actors/states/PlayerChat.h"
#include "game/client/services/UISystemMessage.h"
#include "game/content/TextFormat.h"

using engine::net::NetworkGuard;

namespace {

constexpr int32_t LevelCeiling = 80;
constexpr int64_t ExperienceCeiling = 100000000;
constexpr int64_t SoloRewardCap = 2147483647;
constexpr int32_t HealerJob = 3;

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // An overflow can only go the way b points, so its sign picks the limit to return.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

// Tells whether an announcement of this kind is already on the board; callers then leave the
// existing one in place.
bool HasBoardEntry(const ActorWorld& world, int32_t kind) {
    return std::any_of(world.ResetUserBoard.begin(), world.ResetUserBoard.end(),
                       [kind](const auto& entry) { return entry.first == kind; });
}

}  // namespace

int32_t Player::maxLevel() const {
    // The limit is 40 without a reincarnation and 10 more for each, up to 80: 3 give 70, 4 give
    // 80, and so do 5. The product is 64 bits wide, so it cannot overflow before the cap.
    return static_cast<int32_t>(std::min<int64_t>(LevelCeiling, int64_t{Reincarnation} * 10 + 40));
}

// The cost grows with the fourth power of the level: level 10 adds 10000. Unlike in a pet's cost
// table, bonusPerLevel is added once and not multiplied by the level.
int64_t Player::experienceMax() const {
    double level = static_cast<double>(_level);
    auto fourth = static_cast<int64_t>(level * level * level * level);
    return _experienceMax.baseValue + fourth + _experienceMax.bonusPerLevel;
}

float Player::ExperiencePercent() const {
    int64_t needed = experienceMax();
    if (_experience == 0 || needed == 0) return 0.0f;
    return static_cast<float>(_experience) / static_cast<float>(needed);
}

void Player::SetExperience(int64_t value) {
    // Losses end here: the value is floored at 0 and the level stays.
    if (_experience >= value) {
        SetSyncVar(_experience, std::max<int64_t>(value, 0), ExperienceBit);
        return;
    }
    SetSyncVar(_experience, value, ExperienceBit);
    while (_experience >= experienceMax() && _level < maxLevel()) {
        // Has to use the cost of the old level, so it comes before SetLevel. A large gain can pass
        // several levels, each with its own notice.
        SetSyncVar(_experience, _experience - experienceMax(), ExperienceBit);
        SetLevel(_level + 1);
        // A dead player still levels up but is not refilled, as that would bring back its health.
        if (health() >= 1) {
            SetHealth(healthMax());
            SetMana(manaMax());
        }
        LevelUpNotice();
        if (_level == maxLevel()) {
            TargetShowTextState("<color=#FFBB00>최대레벨 달성! 환생조건을 충족합니다.</color>");
            if (chat) chat->TargetMsgInfo("경험치를 추가로 획득할수 없습니다. 환생이 가능합니다");
        }
        ActorWorld& world = ActorWorld::Of(GetScene());
        if (!HasBoardEntry(world, 0))
            world.SetUserBoard(0, Name() + "가 " + std::to_string(_level) + "레벨을 달성했다는데?");
    }
    // A full bar waits for a higher cap; at the last cap the store is bounded.
    if (_experience > experienceMax()) {
        // Below level 80 the surplus is cut to a full bar. At level 80 a store above the full bar
        // is kept, up to ExperienceCeiling.
        if (_level < LevelCeiling)
            SetSyncVar(_experience, experienceMax(), ExperienceBit);
        else if (_experience > ExperienceCeiling)
            SetSyncVar(_experience, ExperienceCeiling, ExperienceBit);
    }
}

void Player::LevelUpNotice() {
    if (!NetworkGuard::ServerOnly("System.Void Player::LevelUpNotice()")) return;
    Target_VOK_ShowPopup(ConnectionToClient(), levelUpNotice.message + std::to_string(_level), levelUpNotice.iconId,
                         levelUpNotice.soundId);
    TargetEffectLevelUp();
}

int64_t Player::BalanceExpReward(int64_t reward, int32_t attackerLevel, int32_t victimLevel) {
    // Each full five levels of difference, up or down, raises the divisor by one: 0 to 4 give 1, 5
    // to 9 give 2. A reward of 100 between levels 10 and 17 becomes 50, and 75 with an
    // EXPBonusPercent of 0.5.
    int64_t k = std::llabs(int64_t{victimLevel} - attackerLevel) / 5 + 1;
    float balanced = static_cast<float>(reward) / static_cast<float>(k) * (EXPBonusPercent + 1.0f);
    return TextFormat::RoundHalfEven(balanced);
}

// The reward is not divided by the number of members: each gets the full balanced amount plus a
// bonus that grows with the party.
int64_t Player::CalculatePartyExperienceShare(int64_t total, int32_t memberCount, float bonusPercentagePerMember,
                                              int32_t memberLevel, int32_t killedLevel) {
    // The first member adds no bonus, and the total stops at half. Four members at 0.1 each give
    // 0.3, so a base of 100 becomes 130.
    float bonus = std::min(static_cast<float>(int64_t{memberCount} - 1) * bonusPercentagePerMember, 0.5f);
    int64_t base = BalanceExpReward(total, memberLevel, killedLevel);
    return SaturatingAdd(base, TextFormat::RoundHalfEven(bonus * static_cast<float>(base)));
}

void Player::OnDamageDealtToMonster(Monster& monster) {
    if (!NetworkGuard::ServerOnly("System.Void Player::OnDamageDealtToMonster(Monster)")) return;
    // Pets report non-lethal hits as well, so only a dead monster goes on to the rewards.
    if (monster.health() > 0) return;
    monster.OnDeathReward(Name());
    ActorWorld& world = ActorWorld::Of(GetScene());
    if (monster.OverPower > 3.0f && !HasBoardEntry(world, 2))
        world.SetUserBoard(2, Name() + "이 그강한 " + monster.Name() + "을 쓰러트렸데.");

    std::vector<Player*> members;
    if (party.partyId > 0) members = GetPartyMembersInProximity();
    if (party.partyId >= 1 && party.shareExperience) {
        float bonus = Party::BonusExperiencePerMember;
        // A single member with this job raises the bonus per member by half; further ones add
        // nothing.
        if (std::any_of(members.begin(), members.end(), [](Player* m) { return m->AdvanceJob == HealerJob; }))
            bonus += 0.5f * Party::BonusExperiencePerMember;
        // Counts the dead members too: they get no share below but still raise the bonus of the
        // living.
        const auto count = static_cast<int32_t>(members.size());
        for (Player* member : members) {
            if (member->health() < 1) continue;
            member->SetExperience(SaturatingAdd(member->experience(),
                                                CalculatePartyExperienceShare(monster.rewardExperience(), count, bonus,
                                                                              member->level(), monster.level())));
            member->SetSkillExperience(SaturatingAdd(
                member->skillExperience(), CalculatePartyExperienceShare(monster.rewardSkillExperience(), count, bonus,
                                                                         member->level(), monster.level())));
        }
    } else if (health() >= 1) {
        // Also taken in a party that does not share, where only the killer is paid. The cap limits
        // the new total, not the single reward.
        SetSkillExperience(std::min(
            SoloRewardCap, SaturatingAdd(skillExperience(),
                                         BalanceExpReward(monster.rewardSkillExperience(), _level, monster.level()))));
        SetExperience(std::min(SoloRewardCap, SaturatingAdd(experience(), BalanceExpReward(monster.rewardExperience(),
                                                                                           _level, monster.level()))));
    }
    // The pet gets its own reward by its own level, even if the owner is dead. It comes after the
    // owner's, so a level the owner has just gained already counts for the pet's limit.
    if (Pet* pet = activePet())
        pet->SetExperience(SaturatingAdd(pet->experience(),
                                         BalanceExpReward(monster.rewardExperience(), pet->level(), monster.level())));

    // Quest progress goes to the living party members nearby even when experience is not shared.
    if (party.partyId >= 1) {
        for (Player* member : members)
            if (member->health() >= 1) member->QuestsOnKilled(monster);
    } else {
        QuestsOnKilled(monster);
    }
}

void Player::QuestsOnKilled(Entity& victim) {
    if (!NetworkGuard::ServerOnly("System.Void Player::QuestsOnKilled(Entity)")) return;
    for (size_t i = 0; i < quests.Count(); ++i)
        if (!quests[i].GetCompleted()) quests[i].OnKilled(*this, static_cast<int32_t>(i), victim);
}

// ---- Calls of the level-up

void Player::RegisterProgressionCalls() {
    // The static initialiser runs once per process, so repeated calls do not register the handler
    // again.
    static const bool registered = [] {
        engine::net::RemoteCallRegistry::Register<&Player::OnTarget_VOK_ShowPopup>(
            engine::net::RemoteCallKind::TargetRpc, "Player", "Target_VOK_ShowPopup");
        return true;
    }();
    (void)registered;
}

void Player::Target_VOK_ShowPopup(engine::net::NetworkConnection* connection, const std::string& message,
                                  uint8_t iconId, uint8_t soundId) {
    TargetTo<&Player::OnTarget_VOK_ShowPopup>(connection, message, iconId, soundId);
}

// The popup's icon and sound come with the add-on popup window; the text shows as a white message.
void Player::OnTarget_VOK_ShowPopup(engine::net::NetworkConnection*, std::string message, uint8_t, uint8_t) {
    if (UISystemMessage* messages = UISystemMessage::Instance(GetScene()))
        messages->CreateMessagePopup(message, engine::render::Color::White());
}

void Player::OnTargetEffectLevelUp(engine::net::NetworkConnection*) {
    CreateEffect("CharacterLevelUpEffect", {0.0f, 1.0f, 0.0f}, false, false);
}
