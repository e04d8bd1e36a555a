// The player's overrides of the entity's death and damage steps.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkGuard.h"
#include "game/actors/Monster.h"
#include "game/actors/Pet.h"
#include "game/actors/Player.h"
#include "game/actors/movement/NetworkNavMeshAgentRubberbanding2D.h"
#include "game/actors/states/PlayerChat.h"
#include "game/content/TextFormat.h"

using engine::net::NetworkGuard;

void Player::OnDeath() {
    if (!NetworkGuard::ServerOnly("System.Void Player::OnDeath()")) return;
    Entity::OnDeath();
    if (auto* movement = GetGameObject().GetComponent<NetworkNavMeshAgentRubberbanding2D>()) movement->ResetMovement();
    if (inAreaOpenPvp && PVPUser) {
        if (chat) chat->TargetMsgInfo("대기실로 이동되었습니다.");
        return;
    }
    const int64_t loss = TextFormat::RoundHalfEven(deathExperienceLossPercent * static_cast<float>(experienceMax()));
    int64_t lowered = 0;
    if (__builtin_sub_overflow(experience(), loss, &lowered)) lowered = loss > 0 ? INT64_MIN : INT64_MAX;
    // A loss is stored as at least 0 and never lowers the level.
    SetExperience(lowered);
    if (chat) chat->TargetMsgInfo("기절하여 소량의 기억이 사라졌습니다");
}

// The rewards, points and marks go only with the hit that found the victim
// alive: a hit on the dead changes nothing.
void Player::DealDamageAt(Entity& entity, const std::string& skillName, int32_t physicalAtk, int32_t magicalAtk,
                          int32_t addDamage, int32_t hitDiv, float stunChance, float stunTime) {
    if (!NetworkGuard::ServerOnly("System.Void Player::DealDamageAt(Entity,System.String,System.Int32,System.Int32,"
                                  "System.Int32,System.Int32,System.Single,System.Single)"))
        return;
    const bool wasAlive = entity.health() > 0;
    Entity::DealDamageAt(entity, skillName, physicalAtk, magicalAtk, addDamage, hitDiv, stunChance, stunTime);
    if (wasAlive) {
        if (auto* monster = dynamic_cast<Monster*>(&entity))
            OnDamageDealtToMonster(*monster);
        else if (auto* player = dynamic_cast<Player*>(&entity))
            OnDamageDealtToPlayer(*player);
        else if (auto* pet = dynamic_cast<Pet*>(&entity))
            OnDamageDealtToPet(*pet);
    }
    if (Pet* pet = activePet(); pet && pet->autoAttack()) pet->OnAggro(&entity);
}

void Player::OnAggro(Entity* entity) {
    if (!IsServer()) return;
    if (Pet* pet = activePet(); pet && pet->defendOwner()) pet->OnAggro(entity);
}
