/*
 * Holds a monster's rules: stats scaled by OverPower, rewards, choice of attack target, realm
 * capture and minion ties. Creation stores the realm, ally and aggro behaviour it finds, and the
 * PvP death hook later restores them or hands the realm to the last aggressor. OnAggro passes an
 * entity through CanAttack, which joins the Entity rule with the monster's own allowance, before
 * it sets or swaps the target. OnStartServer fixes home, full health and the skill list, while
 * LateTick splits client presentation from the server's minion rules. The unique id is the one
 * value this class adds to the Entity's synchronised state.
 */
#include "game/actors/Monster.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/client/services/BaseAnimationController.h"
#include "game/client/services/HealthPointProgressBar.h"
#include "game/content/ContentAsset.h"
#include "game/content/Extensions.h"
#include "game/content/ItemDropChance.h"
#include "game/content/NetworkClock.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"

namespace {

// The cast drops the fraction instead of rounding: 101 at power 1.5 gives 151.5 and returns 151.
// The value passes through a float, so integers beyond 24 bits lose their low digits.
int32_t Scaled(int32_t value, float power) { return static_cast<int32_t>(static_cast<float>(value) * power); }

}  // namespace

Monster::Monster() = default;

// The strings are the keys used by authored data and by a captured template, so renaming one
// detaches existing content from its member.
void Monster::DeclareFields(engine::FieldTable& fields) {
    Entity::DeclareFields(fields);
    fields.Field("myMaster", &Monster::myMaster);
    fields.Field("MonsterHPBar", &Monster::MonsterHPBar);
    fields.Field("LocalClientSelectTargetSprite", &Monster::LocalClientSelectTargetSprite);
    fields.Field("_hpBarDisplayTime", &Monster::_hpBarDisplayTime);
    fields.Field("followMaster", &Monster::followMaster);
    fields.Field("boundToMaster", &Monster::boundToMaster);
    fields.Field("LiftRulesAfter", &Monster::LiftRulesAfter);
    fields.Field("LootVictorParty", &Monster::LootVictorParty);
    fields.Field("LootVictorGuild", &Monster::LootVictorGuild);
    fields.Field("LootVictorRealm", &Monster::LootVictorRealm);
    fields.Field("LootEverybody", &Monster::LootEverybody);
    fields.Field("captureable", &Monster::captureable);
    fields.Field("aggroBehaviour", &Monster::aggroBehaviour);
    fields.Field("idleAnimationPlayTime", &Monster::idleAnimationPlayTime);
    fields.Field("moveAnimationPlayTime", &Monster::moveAnimationPlayTime);
    fields.Field("moveProbability", &Monster::moveProbability);
    fields.Field("moveDistance", &Monster::moveDistance);
    fields.Field("followDistance", &Monster::followDistance);
    fields.Field("attackToMoveRangeRatio", &Monster::attackToMoveRangeRatio);
    fields.Field("LevelExpBonusValue", &Monster::LevelExpBonusValue);
    fields.Field("SkillExpBonusValue", &Monster::SkillExpBonusValue);
    fields.Field("_experienceMax", &Monster::_experienceMax);
    fields.Field("_skillExperienceMax", &Monster::_skillExperienceMax);
    fields.Field("lootGoldMin", &Monster::lootGoldMin);
    fields.Field("lootGoldMax", &Monster::lootGoldMax);
    // Loading clears the list first, so applying data twice replaces the drops instead of
    // appending them. Saving writes the item as its resource path, or as null when there is none,
    // which keeps an itemless entry through a save and a load.
    fields.Custom<Monster>(
        "dropChances",
        [](Monster& self, const nlohmann::json& j) {
            self.dropChances.clear();
            for (const nlohmann::json& entry : j) self.dropChances.push_back(ItemDropChance::FromJson(entry));
        },
        [](const Monster& self) {
            nlohmann::json list = nlohmann::json::array();
            for (const ItemDropChance& chance : self.dropChances)
                list.push_back({{"item", chance.item ? nlohmann::json(chance.item->ResourcePath()) : nlohmann::json()},
                                {"probability", chance.probability}});
            return list;
        });
    fields.Field("UniqueDropBonus", &Monster::UniqueDropBonus);
    fields.Field("NormalDropBonus", &Monster::NormalDropBonus);
    fields.Field("OverPower", &Monster::OverPower);
    fields.Field("respawn", &Monster::respawn);
    fields.Field("respawnTime", &Monster::respawnTime);
}

// The bit passed here is the one OnSerialize tests when it decides whether an update carries the
// id.
void Monster::SetUniqueId(std::optional<std::string> value) { SetSyncVar(_uniqueId, std::move(value), UniqueIdBit); }

// ---- Derived stats

int32_t Monster::healthMax() const { return Scaled(Entity::healthMax(), OverPower); }
int32_t Monster::manaMax() const { return Scaled(Entity::manaMax(), OverPower); }
int32_t Monster::physicalAtk() const { return Scaled(Entity::physicalAtk(), OverPower); }
int32_t Monster::magicalAtk() const { return Scaled(Entity::magicalAtk(), OverPower); }
int32_t Monster::physicalDefense() const { return Scaled(Entity::physicalDefense(), OverPower); }
int32_t Monster::magicalDefense() const { return Scaled(Entity::magicalDefense(), OverPower); }

// ---- Rewards

int64_t Monster::rewardExperience() const {
    // At level 10 the factor a is 10, so w = 100 + 10 * 9 = 190 and the sum is 100 + 190 + 10 =
    // 300. Above level 10 the factor is built from expStaticValue and falls by one per five
    // levels, with a floor of 2, multiplied by the levels past 10.
    const int32_t L = level();
    // 32-bit arithmetic that wraps, computed unsigned so the wrap is defined.
    const int32_t a = L <= 10 ? 10 : std::max(2, expStaticValue - L / 5) * (L - 10);
    const auto w =
        static_cast<int32_t>(10u * static_cast<uint32_t>(L) + static_cast<uint32_t>(a) * static_cast<uint32_t>(L - 1));
    const float l = static_cast<float>(L);
    const float sum = (l * l + static_cast<float>(w)) + l;
    const float product = OverPower * sum;
    // A fraction left by OverPower is rounded up. The level bonus is added after the scaling, so
    // OverPower does not multiply it.
    return static_cast<int64_t>(static_cast<int32_t>(std::ceil(product))) + LevelExpBonusValue;
}

int64_t Monster::rewardSkillExperience() const {
    // Half the level counts as at least 1, so level 1 still pays. Level 9 with a bonus of 2 gives
    // 4 + 2 = 6. OverPower plays no part here.
    return static_cast<int32_t>(static_cast<uint32_t>(std::max(1, level() / 2)) +
                                static_cast<uint32_t>(SkillExpBonusValue));
}

// ---- Attack rules

bool Monster::VOK_CanAttack(Entity* entity) { return Entity::VOK_CanAttack(entity) && VOK_getAttackAllowance(entity); }

// cannotCast outranks the behaviour, so even a super-aggressive monster is refused while it holds.
// The default branch, which serves the neutral kind, accepts the last aggressor and nobody else.
bool Monster::VOK_getAttackAllowance(Entity* target) {
    if (cannotCast()) return false;
    switch (aggroBehaviour) {
        case AggroBehaviour::SuperAggressive: return true;
        case AggroBehaviour::Pacifistic: return false;
        case AggroBehaviour::Aggressive: return target == lastAggressor.Get() || VOK_getHostileRealms(target);
        default: return target == lastAggressor.Get();
    }
}

bool Monster::CanAttack(Entity* entity) { return VOK_CanAttack(entity); }

void Monster::OnAggro(Entity* entity) {
    if (!IsServer() || !entity) return;
    // A player pulls only a monster its own client sees.
    if (!entity->IsVisualObject(NetId())) return;
    // This check stands before the target is looked at, so an entity that may not be attacked can
    // neither become the first target nor displace the current one.
    if (!CanAttack(entity)) return;
    Entity* current = target();
    // The first target is taken at whatever distance. Mana is emptied just when health is still
    // full, so a monster already hurt keeps what it has.
    if (!current) {
        SetTarget(entity);
        if (health() == healthMax()) SetMana(0);
        return;
    }
    if (current == entity) return;
    const engine::Vector3 here = GetTransform().Position();
    const auto distance = [&here](const Entity& other) {
        const engine::Vector3 there = other.GetTransform().Position();
        const double dx = double(there.x) - here.x, dy = double(there.y) - here.y, dz = double(there.z) - here.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    // A newcomer has to be clearly closer, which stops the target from flipping between two
    // entities at similar range. With the current target at 10 units, one at 7.9 takes over and
    // one at 8 does not.
    if (0.8 * distance(*current) > distance(*entity)) SetTarget(entity);
}

void Monster::OnDeath() {
    Entity::OnDeath();
    // The deadline is an absolute network time, so it is compared with the clock and not counted
    // down.
    respawnTimeEnd = NetworkClock::Time() + respawnTime;
}

// ---- Skills and home

int32_t Monster::NextSkill() { return NextReadySkillAfter(lastSkill); }

float Monster::CurrentCastRange() const { return CurrentSkillCastRange(); }

// Home is kept in two dimensions; z is dropped.
void Monster::setStartPosition(engine::Vector3 position) { startPosition = {position.x, position.y}; }

void Monster::MinionOptionRun() {
    engine::GameObject* master = myMaster.Get();
    // A monster without a master, or one already dead, has nothing to follow and must not be
    // killed again.
    if (!master || health() <= 0) return;
    // Home is renewed on each run, so it moves along with the master.
    if (followMaster) startPosition = master->GetTransform().Position().XY();
    // The death tie needs a Monster component on the master; a master of another kind leaves the
    // minion alive.
    if (boundToMaster)
        if (auto* masterMonster = master->GetComponent<Monster>(); masterMonster && masterMonster->health() <= 0)
            SetHealth(0);
}

// ---- Realm hooks

void Monster::Awake_VOK_PvPZone() {
    // An unset Realm or Ally leaves the hash as it was, so a value set earlier is what gets
    // recorded below.
    if (Realm) SetHashRealm(Extensions::GetStableHashCode(Realm->name));
    if (Ally) SetHashAlly(Extensions::GetStableHashCode(Ally->name));
    // These copies must follow the hashing above, or a later revert would bring back the values
    // from before it.
    _originalRealm = hashRealm;
    _originalAlly = hashAlly;
    originalAggroBehaviour_ = static_cast<int32_t>(aggroBehaviour);
    _aggroBehaviour = aggroBehaviour;
}

void Monster::OnDeath_VOK_PVPZone() {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Monster::OnDeath_VOK_PVPZone()")) return;
    // A captureable monster returns from this branch even without an aggressor. It then keeps its
    // present realm, and its aggro behaviour is not reset in either case.
    if (captureable) {
        if (Entity* aggressor = lastAggressor.Get()) {
            VOK_setRealm(aggressor->hashRealm, aggressor->hashAlly);
            // The aggressor is forgotten once its realm is adopted, so it no longer passes the
            // last-aggressor test in the allowance.
            lastAggressor = nullptr;
        }
        return;
    }
    VOK_revertRealm();
    aggroBehaviour = static_cast<AggroBehaviour>(originalAggroBehaviour_);
}

void Monster::VOK_revertRealm() { VOK_setRealm(_originalRealm, _originalAlly); }

// ---- Life cycle

void Monster::OnCreate() {
    Entity::OnCreate();
    Awake_VOK_PvPZone();
    if (animationController) {
        animationController->ChangeAnimationPlayTime(0, idleAnimationPlayTime);
        animationController->ChangeAnimationPlayTime(2, moveAnimationPlayTime);
    }
}

void Monster::OnEnable() {
    Entity::OnEnable();
    // With a zero net id nothing is set here; OnStartServer makes the same call for an object that
    // starts on the server.
    if (NetId() != 0 && IsServer()) SetIsPlayDeadAniamtion(true);
}

void Monster::OnStartServer() {
    Entity::OnStartServer();
    // The place where the monster stands when the server starts it becomes its home, so it has to
    // be positioned before that.
    startPosition = GetTransform().Position().XY();
    // The maxima already include OverPower, so the power must be set by now for the monster to
    // start full.
    SetHealth(healthMax());
    SetMana(manaMax());
    for (const ScriptableSkill* skill : skillTemplates)
        if (skill) skills.Add(Skill(*skill));
    SetIsPlayDeadAniamtion(true);
}

void Monster::Start() {}

void Monster::LateTick() {
    if (IsClient()) {
        LateTickClient();
        return;
    }
    // The minion rules wait behind this check, so a minion that is not worth updating outlives a
    // dead master until it is.
    if (!WorthUpdatingThisFrame()) return;
    MinionOptionRun();
    if (animationController) animationController->OnUpdate();
}

void Monster::UpdateClient() { engine::net::NetworkGuard::ClientOnly("System.Void Monster::UpdateClient()"); }

// ---- Synchronised state

bool Monster::OnSerialize(engine::net::NetworkWriter& writer, bool initialState) {
    // The Entity part goes first, and OnDeserialize reads in the same order. Any change to the
    // sequence has to be made in both methods.
    bool wrote = Entity::OnSerialize(writer, initialState);
    // An initial state carries the id without a bit mask, since both ends assume it. An update
    // writes the mask first, so the reader knows whether the id follows.
    uint64_t mask = initialState ? UniqueIdBit : DirtyBits();
    if (!initialState) WriteDirtyBits(writer);
    if (mask & UniqueIdBit) writer.WriteOptionalString(_uniqueId);
    return wrote || (mask & UniqueIdBit) != 0;
}

void Monster::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    Entity::OnDeserialize(reader, initialState);
    uint64_t mask = initialState ? UniqueIdBit : ReadDirtyBits(reader);
    if (mask & UniqueIdBit) _uniqueId = reader.ReadOptionalString();
}
