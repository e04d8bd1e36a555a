#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/actors/Entity.h"
#include "game/content/ItemDropChance.h"
#include "game/content/LevelBasedLong.h"

class HealthPointProgressBar;
class Player;

// The server-driven hostile or neutral actor: it wanders around a home point,
// takes a target when something aggresses it, chases and casts its skills,
// dies and comes back home after a delay. Its base stats scale by a power
// factor; it states the experience its killers get and whom it may attack.
class Monster : public Entity {
public:
    static constexpr uint64_t UniqueIdBit = 0x8000;

    Monster();

    static void DeclareFields(engine::FieldTable& fields);

    // ---- Fields (declaration order)
    engine::Handle<engine::GameObject> myMaster;
    bool followMaster = false;
    bool boundToMaster = false;
    float LiftRulesAfter = 0.0f;
    bool LootVictorParty = false;
    bool LootVictorGuild = false;
    bool LootVictorRealm = false;
    bool LootEverybody = false;
    bool captureable = false;
    AggroBehaviour aggroBehaviour = AggroBehaviour::Neutral;
    std::optional<std::string> _uniqueId;
    // One per process, as the experience formula's constant.
    static inline int32_t expStaticValue = 10;
    float idleAnimationPlayTime = 0.0f;
    float moveAnimationPlayTime = 0.0f;
    float moveProbability = 0.1f;
    float moveDistance = 3.0f;
    float followDistance = 5.0f;
    float attackToMoveRangeRatio = 0.8f;
    int32_t LevelExpBonusValue = 0;
    int32_t SkillExpBonusValue = 0;
    LevelBasedLong _experienceMax{0, 0};
    LevelBasedLong _skillExperienceMax{0, 0};
    int32_t lootGoldMin = 0;
    int32_t lootGoldMax = 10;
    std::vector<ItemDropChance> dropChances;
    float UniqueDropBonus = 0.0f;
    float NormalDropBonus = 0.0f;
    float OverPower = 1.0f;
    bool respawn = true;
    float respawnTime = 10.0f;
    double respawnTimeEnd = 0.0;
    engine::Vector2 startPosition{0.0f, 0.0f};
    int32_t lastSkill = -1;
    // Counts the respawns: a ground item's link to this corpse's loot holds for one life only.
    int32_t lootLife = 0;

    // ---- Client presentation: the name and health bar shown after a hit or a selection change
    engine::Handle<HealthPointProgressBar> MonsterHPBar;
    // Local wall-clock seconds of the last hit that showed the bar.
    double _lastAttackTime = 0.0;
    double _hpBarDisplayTime = 3.0;
    bool _isDisplayMonsterInfo = false;
    engine::Handle<engine::GameObject> LocalClientSelectTargetSprite;
    bool _isLocalClientSelectTarget = false;

    void OnDamageReceiveHPBar(Entity* attackerEntity) override;
    void SetSelectMonsterTarget();
    void SetDisplayHPBar();
    void SetHealthPoint();
    void DisplayMonsterInfoUI(bool isDisplay);
    void SetMonsterInfoUI(bool isDisplay);
    // The client branch of the late tick: flags, facing, selection and the timed display.
    void LateTickClient();

    const std::optional<std::string>& UniqueId() const { return _uniqueId; }
    void SetUniqueId(std::optional<std::string> value);

    // ---- Derived stats: the entity's, times the power factor, truncated.
    int32_t healthMax() const override;
    int32_t manaMax() const override;
    int32_t physicalAtk() const override;
    int32_t magicalAtk() const override;
    int32_t physicalDefense() const override;
    int32_t magicalDefense() const override;

    // ---- Rewards
    int64_t rewardExperience() const;
    int64_t rewardSkillExperience() const;

    // ---- Attack rules
    bool VOK_CanAttack(Entity* entity) override;
    bool VOK_getAttackAllowance(Entity* target) override;
    bool CanAttack(Entity* entity) override;
    // Server: an entity in the aggro area, or one that hit the monster.
    void OnAggro(Entity* entity) override;
    void OnDeath() override;

    // ---- Skills and home
    int32_t NextSkill();
    float CurrentCastRange() const;
    void setStartPosition(engine::Vector3 position);
    void MinionOptionRun();

    // ---- Loot (server)
    // The killing hit's reward: rolls gold and items into the corpse, then throws them.
    void OnDeathReward(const std::string& targetName);
    void MonsterItemDrop(const std::string& targetName);
    bool HasLoot() const;
    bool VOK_ValidateTaggedLooting(Player& player);
    // The realm rule alone; nothing calls it.
    bool VOK_ValidateTaggedLootingRealm(Player& player);

    // ---- Realm hooks
    void Awake_VOK_PvPZone();
    // Built, but no dispatch point runs "OnDeath_" methods.
    void OnDeath_VOK_PVPZone();
    void VOK_revertRealm();

    // ---- Events: side-effect-free tests of the state machine.
    bool EventDied() const;
    bool EventRespawnTimeElapsed() const;
    bool EventTargetDisappeared() const;
    bool EventTargetDied() const;
    bool EventTargetTooFarToAttack();
    bool EventTargetTooFarToFollow() const;
    bool EventTargetEnteredSafeZone() const;
    bool EventAggro() const;
    bool EventSkillRequest() const;
    bool EventSkillFinished() const;
    bool EventSkillCastFinished() const;
    bool EventMoveEnd() const;
    bool EventMoveRandomly() const;
    bool EventStunned() const;

    // The state machine's step; public so tests can drive it frame by frame.
    std::string UpdateServer() override;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnEnable() override;
    void OnStartServer() override;
    void Start() override;
    void LateTick() override;
    void UpdateClient() override;

    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;

private:
    std::string UpdateServer_IDLE();
    std::string UpdateServer_MOVING();
    std::string UpdateServer_CASTING();
    std::string UpdateServer_STUNNED();
    std::string UpdateServer_DEAD();

    std::optional<std::string> PursuitRows();
    bool CurrentSkillValid() const;
    void Stop();
    void Chase();
    void GoHome();
    void SafeZoneDeath();
    void ClearTargetAndSkill();
    // The point of the target's collider bounds closest to the monster.
    engine::Vector2 TargetClosestPoint() const;

    int32_t originalAggroBehaviour_ = 0;
};
