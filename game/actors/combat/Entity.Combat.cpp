// Hits, heals, recovery, revival and the common death step of every actor,
// and the client handlers that show the numbers they send.

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/Entity.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/client/services/DamageEffectController.h"
#include "game/client/services/ShakeCamera.h"
#include "game/content/Extensions.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/TextFormat.h"

using engine::net::NetworkGuard;
using engine::net::NetworkIdentity;

namespace {

// The percentage a defence takes off a hit. Defences of -200 or less would
// divide by zero or flip the sign, so they count as -199.
int32_t DefenceReduction(int32_t defence) {
    float def = static_cast<float>(std::max(defence, -199));
    // Defence 200 gives 100 - 50 = 50 percent. Defence 1000 gives 83 and is capped at 80. A
    // negative defence raises the damage: -100 gives -100 percent, which doubles the hit. The
    // ceiling favours the attacker, so defence 1 still takes off 0.
    float reduction = std::min(80.0f, 100.0f - std::ceil(200.0f / (def + 200.0f) * 100.0f));
    return TextFormat::Truncate(reduction);
}

int32_t Reduced(int32_t attack, int32_t defence) {
    if (attack <= 0) return 0;
    float atk = static_cast<float>(attack);
    // An attack of 100 against defence 200 becomes 100 - 50 = 50. A very low defence can multiply
    // the attack by 200, which is why the rounded value is clamped to the 32-bit range.
    float reduced = atk + static_cast<float>(DefenceReduction(defence)) / -100.0f * atk;
    return static_cast<int32_t>(std::clamp<int64_t>(TextFormat::RoundHalfEven(reduced), INT32_MIN, INT32_MAX));
}

// The critical tiers, highest first; the roll is drawn even for a part of 0.
DamageType RollCritical(int32_t& part, float chance) {
    // One draw decides the tier, so the narrow ranges must be tested first. At a chance of 0.5, r
    // below 0.01 triples the part, below 0.05 doubles it, and below 0.5 gives one and a half
    // times, truncated: 5 becomes 7. The factor for CritX4 is 3, whatever its name suggests.
    float r = engine::Random::Value();
    if (r < chance / 50.0f) {
        part *= 3;
        return DamageType::CritX4;
    }
    if (r < chance / 10.0f) {
        part *= 2;
        return DamageType::CritX2;
    }
    if (r < chance) {
        part = TextFormat::Truncate(static_cast<float>(part) * 1.5f);
        return DamageType::Crit;
    }
    return DamageType::Normal;
}

Entity* EntityOf(NetworkIdentity* identity) {
    return identity ? identity->GetGameObject().GetComponent<Entity>() : nullptr;
}

}  // namespace

const ScriptableSkill* Entity::FindSkillByName(const std::string& skillName) {
    if (skillName.empty()) return nullptr;
    const ScriptableSkill::Dictionary* all = ScriptableSkill::dict();
    if (!all) return nullptr;
    // Definitions are keyed by the stable hash of their name. Callers have to handle null, which
    // stands for an empty name, no dictionary or an unknown skill.
    auto found = all->find(Extensions::GetStableHashCode(skillName));
    return found == all->end() ? nullptr : found->second;
}

void Entity::DealDamageAt(Entity& entity, const std::string& skillName, int32_t physicalAtk, int32_t magicalAtk,
                          int32_t addDamage, int32_t hitDiv, float, float) {
    if (!NetworkGuard::ServerOnly("System.Void Entity::DealDamageAt(Entity,System.String,System.Int32,System.Int32,"
                                  "System.Int32,System.Int32,System.Single,System.Single)"))
        return;
    // A dead victim is left alone entirely: no aggressor is recorded, no aggro raised and no
    // number sent.
    if (entity.health() <= 0) return;
    // Recorded before the victim's aggro hook, so a monster that admits only
    // its last aggressor can answer the hit that woke it.
    if (physicalAtk > 0 || magicalAtk > 0) {
        entity.lastAggressor = this;
        entity.SetLastAggressorName(GetGameObject().Name());
    }
    int32_t physical = 0;
    int32_t magical = 0;
    DamageType physicalType = DamageType::Normal;
    DamageType magicalType = DamageType::Normal;
    // An invincible victim loses no health and no rolls are drawn, but OnAggro below still runs.
    if (!entity.invincible) {
        physical = Reduced(physicalAtk, entity.physicalDefense());
        magical = Reduced(magicalAtk, entity.magicalDefense());
        float chance = criticalChance();
        physicalType = RollCritical(physical, chance);
        magicalType = RollCritical(magical, chance);
        // addDamage bypasses defence and criticals. The sum is done in 64 bits and held at 0:
        // health 100 less 20, 50 and 60 is -30, stored as 0.
        int64_t lowered = static_cast<int64_t>(entity.health()) - addDamage - physical - magical;
        entity.SetHealth(static_cast<int32_t>(std::clamp<int64_t>(lowered, 0, INT32_MAX)));
    }
    // Called after the health is set, so the hook sees what the hit left.
    entity.OnAggro(this);
    // A player who attacks gets the numbers on their own object, even if the victim is a player
    // too. With another kind of attacker, a victim who is a player gets them, provided EffectOnOff
    // is set.
    if (dynamic_cast<Player*>(this)) {
        TargetOnDamageReceived(&entity.Identity(), skillName, physical, magical, physicalType, magicalType, addDamage,
                               hitDiv);
    } else if (auto* player = dynamic_cast<Player*>(&entity); player && player->EffectOnOff) {
        player->TargetOnDamageReceived(&entity.Identity(), skillName, physical, magical, physicalType, magicalType,
                                       addDamage, hitDiv);
    }
}

void Entity::AddHpMpAt(Entity& entity, const std::string& skillName, int32_t addHp, int32_t addMp, int32_t hitDiv) {
    if (!NetworkGuard::ServerOnly(
            "System.Void Entity::AddHpMpAt(Entity,System.String,System.Int32,System.Int32,System.Int32)"))
        return;
    if (entity.health() <= 0) return;
    // Amounts of 0 or less change nothing, and the 64-bit sum keeps a large heal from overflowing
    // into a negative value.
    if (addHp > 0)
        entity.SetHealth(static_cast<int32_t>(std::min<int64_t>(int64_t{entity.health()} + addHp, INT32_MAX)));
    if (addMp > 0) entity.SetMana(static_cast<int32_t>(std::min<int64_t>(int64_t{entity.mana()} + addMp, INT32_MAX)));
    auto* healed = dynamic_cast<Player*>(&entity);
    if (dynamic_cast<Player*>(this)) {
        TargetOnAddHpMpReceived(&entity.Identity(), skillName, addHp, addMp, hitDiv);
        // Between two players both are told, and the comparison with this keeps a self-heal from
        // being reported twice. EffectOnOff matters just when the healer is not a player.
        if (healed && healed != this)
            healed->TargetOnAddHpMpReceived(&entity.Identity(), skillName, addHp, addMp, hitDiv);
    } else if (healed && healed->EffectOnOff) {
        healed->TargetOnAddHpMpReceived(&entity.Identity(), skillName, addHp, addMp, hitDiv);
    }
}

void Entity::Recover() {
    if (!NetworkGuard::ServerOnly("System.Void Entity::Recover()")) return;
    if (!Enabled() || health() <= 0) return;
    int32_t rate = healthRecoveryRate();
    // A negative rate is the poison case: health 10 with a rate of -30 ends at 1.
    if (rate < 0) {
        // Poison never kills, whether or not the entity recovers.
        SetHealth(std::max(1, health() + rate));
        // The loss is sent as a positive number with an empty skill name, which finds no
        // definition and so shakes no camera.
        if (ConnectionToClient())
            TargetOnDamageReceived(&Identity(), "", -rate, 0, DamageType::Poison, DamageType::Poison, 0, 1);
    } else if (healthRecovery) {
        SetHealth(static_cast<int32_t>(std::min<int64_t>(int64_t{health()} + rate, INT32_MAX)));
    }
    // Mana is handled apart from the health branch, so it also changes while poison is at work.
    // The lower bound of 0 covers a negative rate.
    if (manaRecovery)
        SetMana(static_cast<int32_t>(std::clamp<int64_t>(int64_t{mana()} + manaRecoveryRate(), 0, INT32_MAX)));
}

void Entity::Revive(float healthPercentage) {
    if (!NetworkGuard::ServerOnly("System.Void Entity::Revive(System.Single)")) return;
    // Halves go to the even neighbour: 201 maximum health at 0.5 is 100.5 and revives with 100.
    int64_t revived = TextFormat::RoundHalfEven(static_cast<float>(healthMax()) * healthPercentage);
    // Ties to even would leave an entity of 1 maximum health dead at 0.
    SetHealth(static_cast<int32_t>(std::clamp<int64_t>(revived, 1, INT32_MAX)));
    if (!_isPlayDeadAniamtion) SetIsPlayDeadAniamtion(true);
}

void Entity::OnDeath() {
    if (!NetworkGuard::ServerOnly("System.Void Entity::OnDeath()")) return;
    // Movement is stopped first, then buffs, target and running skill are dropped, so that none of
    // them outlasts the death. An entity without an agent skips just the movement part.
    if (agent) {
        // The 2D agent's form of Extensions::ResetMovement.
        agent->ResetPath();
        agent->SetVelocity({0.0f, 0.0f});
    }
    buffs.Clear();
    SetTarget(nullptr);
    if (_currentSkill != -1) SetCurrentSkill(-1);
}

// The exact runtime types are compared, so two entities of the same class cannot attack each
// other, while a class and its subclass count as different. The null test must come first because
// typeid of a dereferenced null pointer throws.
bool Entity::CanAttack(Entity* entity) { return entity && typeid(*entity) != typeid(*this) && entity->health() > 0; }

void Entity::OnAggro(Entity*) {}

void Entity::OnDamageReceiveHPBar(Entity*) {
    NetworkGuard::ClientOnly("System.Void Entity::OnDamageReceiveHPBar(Entity)");
}

// ---- Client handlers of the numbers

void Entity::OnTargetOnDamageReceived(NetworkIdentity* tartgetNetId, std::string skillName, int32_t pysicalDmg,
                                      int32_t magicalDmg, DamageType pysicalDamageType, DamageType magicalDamageType,
                                      int32_t addFixedDamage, int32_t HitDiv) {
    // Here this is the player the call was sent to, either attacker or victim, and the identity
    // names the one who was hit. It may not resolve on this client, in which case nothing is
    // shown.
    Entity* damaged = EntityOf(tartgetNetId);
    if (!damaged) return;
    // A count below 1 is raised to 1 before the effect controller gets it.
    HitDiv = std::max(HitDiv, 1);
    if (damaged->damageEffectController)
        damaged->damageEffectController->AddDamageEffectInfo(NetId(), HitDiv, skillName, pysicalDmg, magicalDmg,
                                                             pysicalDamageType, magicalDamageType, lookDirection,
                                                             addFixedDamage);
    // The camera shakes just for the local player, and just when the hit lands on their current
    // target.
    if (IsLocalPlayer() && target() == damaged) {
        // A name that finds no definition shakes nothing; the bar and the auto target still follow the hit.
        const ScriptableSkill* skill = FindSkillByName(skillName);
        if (skill && skill->cameraShakeValue > 0.0f)
            if (ShakeCamera* camera = ShakeCamera::Instance(GetScene()))
                camera->SetShakeCamera(skill->cameraShakeValue);
    }
    damaged->OnDamageReceiveHPBar(this);
    // The victim counts as dead once the numbers use up the health this client holds: 100 against
    // 70 + 20 + 10 leaves 0 and qualifies. The 64-bit sum cannot overflow.
    if (auto* player = dynamic_cast<Player*>(this);
        player && int64_t{damaged->health()} - (int64_t{pysicalDmg} + magicalDmg + addFixedDamage) <= 0)
        player->SetDeadAutoTargetMonster(damaged);
}

void Entity::OnTargetOnAddHpMpReceived(NetworkIdentity* tartgetNetId, std::string skillName, int32_t addHP,
                                       int32_t addMP, int32_t HitDiv) {
    Entity* healed = EntityOf(tartgetNetId);
    if (!healed) return;
    HitDiv = std::max(HitDiv, 1);
    // Heals take the same path as damage, with health and mana in the places of physical and
    // magical damage, both typed Heal and no fixed part.
    if (healed->damageEffectController)
        healed->damageEffectController->AddDamageEffectInfo(NetId(), HitDiv, skillName, addHP, addMP, DamageType::Heal,
                                                            DamageType::Heal, lookDirection, 0);
    healed->OnDamageReceiveHPBar(this);
}
