// Trading's server side, the player's attack rule, the PVP points and the
// offender and murderer marks.

#include <algorithm>
#include <string>

#include "engine/net/NetworkGuard.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Pet.h"
#include "game/actors/Player.h"
#include "game/content/Buff.h"
#include "game/content/BuffSkill.h"
#include "game/content/Extensions.h"
#include "game/content/TextFormat.h"

using engine::net::NetworkGuard;

// Resolves the stored inviter name through the table of online players. The result is null without
// an invitation or when that player is not online, so callers must check it.
Player* Player::FindPlayerFromTradeInvitation() {
    if (!NetworkGuard::ServerOnly("Player Player::FindPlayerFromTradeInvitation()")) return nullptr;
    if (tradeRequestFrom().empty()) return nullptr;
    const auto& online = ActorWorld::Of(GetScene()).onlinePlayers;
    auto found = online.find(tradeRequestFrom());
    return found == online.end() ? nullptr : found->second;
}

void Player::TradeCleanup() {
    if (!NetworkGuard::ServerOnly("System.Void Player::TradeCleanup()")) return;
    SetTradeOfferGold(0);
    // Writes only the slots in use, so empty ones cause no list change.
    for (size_t i = 0; i < tradeOfferItems.Count(); ++i)
        if (tradeOfferItems[i] != -1) tradeOfferItems.Set(i, -1);
    SetTradeStatus(TradeStatus::Free);
    // With the name gone FindPlayerFromTradeInvitation finds nobody, so the same invitation cannot
    // start a second trade.
    SetTradeRequestFrom("");
}

// The realm and PVP-zone allowance comes with the PVP areas; until then the entity's applies.
bool Player::CanAttack(Entity* entity) {
    auto* pet = dynamic_cast<Pet*>(entity);
    // A pet other than the player's own active one is a candidate even when VOK_CanAttack refuses
    // it; the allowance still has the last word.
    bool candidate = VOK_CanAttack(entity) || (pet && pet != activePet());
    return candidate && VOK_getAttackAllowance(entity);
}

namespace {

int32_t SaturatingPoints(int32_t points, int32_t gain) {
    // Added in 64 bits, then capped: 2147483640 + 10 stays at 2147483647 instead of wrapping to a
    // negative score.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{points} + gain, INT32_MAX));
}

}  // namespace

void Player::OnDamageDealtToPlayer(Player& victim) {
    if (!NetworkGuard::ServerOnly("System.Void Player::OnDamageDealtToPlayer(Player)")) return;
    // DealDamageAt calls this only for a victim that was alive before the hit, so a victim now
    // without health was killed by it and is counted once.
    if (!inAreaOpenPvp || !PVPUser || victim.health() > 0) return;
    // One point for each ten levels the victim is above the killer, and at least one: level 10
    // beating level 45 gets 35 / 10 = 3, beating level 5 gets 1.
    const int32_t gained = std::max<int32_t>(1, std::max<int32_t>(0, victim.level() - level()) / 10);
    SetPvpPoint(SaturatingPoints(PvpPoint, gained));
    std::string text = "적 처치포인트 {0} 획득";
    TextFormat::Replace(text, "{0}", std::to_string(gained));
    TargetShowTextState(text);

    // The victim's place counts the living participants of the individual
    // room's zone list, which comes with the PVP rooms; until then none live.
    const int32_t alive = 0;
    // With alive at 0 the victim gets 10 points and place 1; the floor of 1 would take over from
    // nine living on.
    const int32_t victimGain = std::max(1, 10 - alive);
    victim.SetPvpPoint(SaturatingPoints(victim.PvpPoint, victimGain));
    std::string victimText = "{0} 등 참가 포인트 {1} 획득";
    TextFormat::Replace(victimText, "{0}", std::to_string(alive + 1));
    TextFormat::Replace(victimText, "{1}", std::to_string(victimGain));
    victim.TargetShowTextState(victimText);
}

void Player::OnDamageDealtToPet(Pet& pet) {
    if (!NetworkGuard::ServerOnly("System.Void Player::OnDamageDealtToPet(Pet)")) return;
    // Hurting the pet of an owner who already carries a mark brings none. A pet without a player
    // as owner falls through to the rules below.
    if (auto* owner = dynamic_cast<Player*>(pet.owner()); owner && (owner->IsOffender() || owner->IsMurderer())) return;
    // A kill marks the attacker as murderer. A mere hit marks it as offender, unless it is a
    // murderer already.
    if (pet.health() == 0)
        StartMurderer();
    else if (!IsMurderer())
        StartOffender();
}

namespace {

bool HasMark(const SyncListBuff& buffs, const BuffSkill* mark) {
    if (!mark) return false;
    // Buffs are compared by the hash of the skill's name, whatever time they have left.
    const int32_t hash = Extensions::GetStableHashCode(mark->name);
    return std::any_of(buffs.begin(), buffs.end(), [hash](const Buff& buff) { return buff.hash == hash; });
}

}  // namespace

void Player::StartMurderer() {
    if (murdererBuff) AddOrRefreshBuff(Buff(*murdererBuff, 1, 0.0f, 0, 0, 0));
}

void Player::StartOffender() {
    if (offenderBuff) AddOrRefreshBuff(Buff(*offenderBuff, 1, 0.0f, 0, 0, 0));
}

bool Player::IsMurderer() const { return HasMark(buffs, murdererBuff); }

bool Player::IsOffender() const { return HasMark(buffs, offenderBuff); }
