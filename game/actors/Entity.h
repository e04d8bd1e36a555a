#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkReference.h"
#include "engine/physics/TriggerListener.h"
#include "game/actors/DamageType.h"
#include "game/actors/base/EntityBase.h"
#include "game/content/HookRegistry.h"
#include "game/content/LevelBasedFloat.h"
#include "game/content/LevelBasedInt.h"
#include "game/content/SyncLists.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::audio {
class AudioSource;
}
namespace engine::physics {
class Collider2D;
}
namespace engine::render {
class TextLabel;
}

class BaseAnimationController;
class BuffSkill;
class ContentAsset;
class DamageEffectController;
class NavMeshAgent2D;
class NetworkManagerMMO;
class ScriptableItem;
class ScriptableSkill;
class SkillCastArea;
class SpeechBubbleController;
struct VOK_ItemRequirement;

// The networked base of every live actor: its synchronised state (dirty bits
// 0 to 14 and four lists), life cycle, per-frame tick with the frame of the
// server state machine, derived stats, inventory helpers and remote calls.
// One instance lives on the server; every observing client holds a mirror.
class Entity : public engine::net::NetworkBehaviour,
               public virtual EntityBase,
               public engine::physics::TriggerListener {
public:
    enum class AggroBehaviour : int32_t { Neutral = 0, Aggressive = 1, Pacifistic = 2, SuperAggressive = 3 };

    // Dirty bits of the entity's synchronised fields, in wire order.
    static constexpr uint64_t LastAggressorNameBit = 1ull << 0;
    static constexpr uint64_t CannotCastBit = 1ull << 1;
    static constexpr uint64_t HashRealmBit = 1ull << 2;
    static constexpr uint64_t HashAllyBit = 1ull << 3;
    static constexpr uint64_t InvisibleBit = 1ull << 4;
    static constexpr uint64_t FrozenBit = 1ull << 5;
    static constexpr uint64_t StateBit = 1ull << 6;
    static constexpr uint64_t TargetBit = 1ull << 7;
    static constexpr uint64_t LevelBit = 1ull << 8;
    static constexpr uint64_t HealthBit = 1ull << 9;
    static constexpr uint64_t ManaBit = 1ull << 10;
    static constexpr uint64_t CurrentSkillBit = 1ull << 11;
    static constexpr uint64_t CancelSkillBit = 1ull << 12;
    static constexpr uint64_t GoldBit = 1ull << 13;
    static constexpr uint64_t IsPlayDeadAniamtionBit = 1ull << 14;
    static constexpr uint64_t EntityBits = (1ull << 15) - 1;

    static constexpr int64_t GoldMax = 2147483647;

    Entity();
    ~Entity() override;

    static void DeclareFields(engine::FieldTable& fields);
    static void RegisterHooks(HookRegistrar<Entity>& hooks);

    // ---- Fields (declaration order)
    engine::Handle<Entity> lastAggressor;
    float _VOK_modifierSpeed = 0.0f;
    float _cacheTimer = 0.0f;
    std::optional<std::string> _lastAggressorName;
    bool _cannotCast = false;
    float cacheTimerInterval = 1.0f;
    NetworkManagerMMO* _networkManagerMMO = nullptr;
    float VOK_Jukebox_CombatDelayEnd = 0.0f;
    bool VOK_Jukebox_Priority = false;
    engine::Handle<engine::GameObject> VOK_parentSpawnArea;
    // Realm templates (the add-ons' VOK_Tmpl_Realm); the actors read only their names.
    const ContentAsset* Realm = nullptr;
    const ContentAsset* Ally = nullptr;
    int32_t hashRealm = 0;
    int32_t hashAlly = 0;
    int32_t _originalRealm = 0;
    int32_t _originalAlly = 0;
    AggroBehaviour _aggroBehaviour = AggroBehaviour::Neutral;
    int32_t _invisible = 0;
    int32_t _frozen = 0;
    // Components found on the object at creation; each may be missing.
    NavMeshAgent2D* agent = nullptr;
    BaseAnimationController* animationController = nullptr;
    engine::Transform* animationControllerTransform = nullptr;
    engine::physics::Collider2D* collider = nullptr;
    engine::audio::AudioSource* audioSource = nullptr;
    SpeechBubbleController* speechBubbleController = nullptr;
    std::string _state = "IDLE";
    engine::Vector2 NonTargetSkillPosition{0.0f, 0.0f};
    engine::net::NetworkReference _target;
    int32_t _level = 1;
    LevelBasedInt _healthMax{100, 0};
    bool invincible = false;
    int32_t _health = 1;
    bool healthRecovery = true;
    LevelBasedFloat _healthRecoveryRate{1.0f, 0.0f};
    LevelBasedInt _manaMax{100, 0};
    int32_t _mana = 1;
    bool manaRecovery = true;
    LevelBasedFloat _manaRecoveryRate{1.0f, 0.0f};
    LevelBasedInt _pysicalDamage{1, 0};
    LevelBasedInt _magicalDamage{1, 0};
    LevelBasedInt _pysicalDefense{1, 0};
    LevelBasedInt _magicalDefense{1, 0};
    LevelBasedFloat _blockChance{0.0f, 0.0f};
    LevelBasedFloat _criticalChance{0.0f, 0.0f};
    LevelBasedFloat _speed{3.0f, 0.0f};
    DamageEffectController* damageEffectController = nullptr;
    std::vector<const ScriptableSkill*> skillTemplates;
    SyncListSkill skills;
    SyncListBuff buffs;
    bool playAttackAniamtion = false;
    int32_t _currentSkill = -1;
    bool _cancelSkill = false;
    engine::Handle<engine::GameObject> _effectMount;
    // inventory, equipment: in EntityBase
    int64_t _gold = 0;
    engine::Handle<engine::render::TextLabel> nameOverlay;
    engine::Handle<engine::render::TextLabel> stunnedOverlay;
    double stunTimeEnd = 0.0;
    // inSafeZone: in EntityBase
    engine::Vector2 lookDirection{-1.0f, 0.0f};
    engine::Handle<SkillCastArea> _skillCastArea;
    bool _isPlayDeadAniamtion = false;
    float worthLateUpdate = 0.0f;

    // ---- Of the component, for the content model
    engine::GameObject& GetGameObject() const override { return NetworkBehaviour::GetGameObject(); }
    engine::Transform& GetTransform() const override { return NetworkBehaviour::GetTransform(); }
    engine::Scene& GetScene() const override { return NetworkBehaviour::GetScene(); }
    const std::string& Name() const override { return NetworkBehaviour::Name(); }
    engine::net::NetworkIdentity& Identity() const override { return NetworkBehaviour::Identity(); }
    uint32_t NetId() const override { return NetworkBehaviour::NetId(); }

    // ---- Synchronised properties: a write marks its bit only on a change.
    const std::string& state() const override { return _state; }
    // Virtual so the content tests' stand-ins can hold a target without spawning.
    Entity* target() const override;
    void SetTarget(EntityBase* value) override;
    int32_t level() const override { return _level; }
    void SetLevel(int32_t value) override;
    // The stored value, read no higher than the current maximum.
    int32_t health() const override;
    // Clamped to 0 ... healthMax when it differs from the stored value.
    void SetHealth(int32_t value) override;
    int32_t mana() const override;
    void SetMana(int32_t value) override;
    int64_t gold() const { return _gold; }
    // Clamped to 0 ... 2147483647 although the field is 64-bit.
    void SetGold(int64_t value);
    int32_t currentSkill() const { return _currentSkill; }
    void SetCurrentSkill(int32_t value);
    bool cancelSkill() const { return _cancelSkill; }
    void SetCancelSkill(bool value);
    bool isPlayDeadAniamtion() const { return _isPlayDeadAniamtion; }
    void SetIsPlayDeadAniamtion(bool value);
    const std::optional<std::string>& lastAggressorName() const { return _lastAggressorName; }
    void SetLastAggressorName(std::optional<std::string> value);
    bool cannotCast() const { return _cannotCast; }
    void SetCannotCast(bool value);
    void SetHashRealm(int32_t value);
    void SetHashAlly(int32_t value);
    int32_t invisible() const { return _invisible; }
    void SetInvisible(int32_t value);
    int32_t frozen() const { return _frozen; }
    void SetFrozen(int32_t value);

    // ---- Operations
    // Writes the state when the name differs (ordinal comparison).
    void stateChange(const std::string& stackState);
    // Server only: hides from, or shows again to, every observer.
    void Hide();
    void Show();
    bool IsHidden() const;
    bool IsFrozen() const { return _frozen == 1; }
    // The proximity grid's visibility range, in world units.
    static int32_t VisRange();
    bool IsMoving() const;
    float HealthPercent() const;
    float ManaPercent() const;
    // True without a client connection; otherwise whether that client sees the object.
    bool IsVisualObject(uint32_t netID) const;
    void OnDespawn();

    // Effect templates from the resources, on instances that are not the server's.
    engine::Transform* CreateEffect(const std::string& effectName, engine::Vector3 pivot, bool isDeadCheck,
                                    bool changeParent);
    void RemoveCastSkillArea();
    // Client: the ground indicator of a cast starting, by the skill's kind;
    // replaces the previous one.
    void CreateCastSkillArea(const ScriptableSkill& skill, int32_t skillLevel);
    void InitilizeSpeechBubble(engine::Vector3 pivot);

    // ---- Derived stats, read through their slots so overrides are used.
    int32_t healthMax() const override;
    virtual int32_t healthRecoveryRate() const;
    virtual int32_t manaMax() const;
    virtual int32_t manaRecoveryRate() const;
    virtual int32_t physicalAtk() const;
    virtual int32_t magicalAtk() const;
    virtual int32_t addFixedDamage() const;
    int32_t addSkillLevel() const override;
    virtual float addSkillTime() const;
    virtual float elementalAtk() const;
    virtual float castSpeed() const;
    virtual float addCastRange() const;
    virtual float addPhysicalDamage() const;
    virtual float addMagicalDamage() const;
    virtual float manaDrainBonus() const;
    virtual float healthDrainBonus() const;
    virtual int32_t coolDownBonus() const;
    virtual float coolDownReset() const;
    virtual float doubleCasting() const;
    virtual int32_t physicalDefense() const;
    virtual int32_t magicalDefense() const;
    virtual float blockChance() const;
    virtual float criticalChance() const;
    virtual float speed() const;
    virtual engine::Transform* effectMount() const;

    // ---- Inventory and equipment helpers
    int32_t GetInventoryIndexByName(const std::string& itemName) const;
    int32_t GetEquipmentIndexByName(const std::string& itemName) const;
    int32_t InventorySlotsFree() const;
    int32_t InventoryCount(const Item& item) const override;
    // False when fewer units were there; the removals made stay.
    bool InventoryRemove(const Item& item, int32_t amount) override;
    bool InventoryCanAdd(const Item& item, int32_t amount) const;
    bool InventoryAdd(const Item& item, int32_t amount, int32_t enchantStat = 0, bool enchantEnd = false,
                      int32_t optionBonus = 0, float optionValue = 0.0f, const std::string& skillName = "",
                      int32_t skillValue = 0);
    int32_t GetEquippedWeaponIndex() const;
    std::string GetEquippedWeaponCategory() const override;
    bool VOK_checkHasItem(const ScriptableItem* item) const;
    bool VOK_checkHasEquipment(const ScriptableItem* item) const;
    bool VOK_checkHasEquipment(const std::vector<const ScriptableItem*>* items, bool requiresAll) const;
    bool VOK_checkHasItems(const std::vector<VOK_ItemRequirement>* items, bool requiresAll) const;

    // ---- Combat and recovery (server, but for CanAttack and the health-bar hook)
    virtual void Recover();
    virtual void OnDeath();
    virtual void DealDamageAt(Entity& entity, const std::string& skillName, int32_t physicalAtk, int32_t magicalAtk,
                              int32_t addDamage, int32_t hitDiv, float stunChance, float stunTime);
    virtual void AddHpMpAt(Entity& entity, const std::string& skillName, int32_t addHp, int32_t addMp, int32_t hitDiv);
    void Revive(float healthPercentage);
    virtual bool CanAttack(Entity* entity);
    virtual void OnAggro(Entity* entity);
    // Nobody attacks or is attacked in a safe zone; only players, monsters and pets are targets.
    virtual bool VOK_CanAttack(Entity* entity);
    virtual bool VOK_getAttackAllowance(Entity* target);

    // ---- Add-on helpers: the area target query, the same-side test, the
    // state override and recoil
    // The living (or with deadOnly the dead) entities whose colliders meet a
    // sphere around the origin, on every layer but 2, each once.
    virtual std::vector<Entity*> VOK_GetCorrectedTargetsInSphere(engine::Transform& origin, float fRadius,
                                                                 bool deadOnly, bool affectSelf, bool affectOwnParty,
                                                                 bool affectOwnGuild, bool affectOwnRealm,
                                                                 bool reverseTargets);
    // Self or an allied realm; parties and guilds are the player's.
    bool VOK_SameCheck(Entity* candidate, bool bSelf, bool bParty, bool bGuild, bool bRealm, bool bReverse);
    void VOK_OverrideState(const std::string& newState);
    // Server: pushes (distance > 0) or pulls (< 0, only from farther than 5)
    // this entity relative to the caster in one-unit warps of its agent.
    void VOK_Recoil(Entity& caster, float distance);

    // ---- Realms
    // The realm templates by name hash; the add-ons install it with their content types.
    using RealmLookup = const ContentAsset* (*)(int32_t nameHash);
    static void SetRealmLookup(RealmLookup lookup);
    // A zero or unknown hash leaves that side unchanged.
    void VOK_setRealm(int32_t realmHash, int32_t allyHash);
    bool VOK_getAlliedRealms(Entity* target) const;
    // A target without a realm or ally counts as not hostile.
    bool VOK_getHostileRealms(Entity* target) const;

    // ---- Triggers: a safe zone's trigger sets and clears inSafeZone.
    void OnTriggerEnter2D(engine::physics::Collider2D& other) override;
    void OnTriggerExit2D(engine::physics::Collider2D& other) override;
    // Client only: how a hit shows on the damaged entity's health bar.
    virtual void OnDamageReceiveHPBar(Entity* attackerEntity);

    // ---- Casting and buffs
    virtual int32_t GetSkillIndexByName(const std::string& skillName) const;
    int32_t GetBuffIndexByName(const std::string& buffName) const override;
    virtual bool CastCheckSelf(const Skill& skill, bool checkSkillReady);
    virtual bool CastCheckTarget(const Skill& skill);
    virtual bool CastCheckDistance(const Skill& skill, engine::Vector2& destination);
    // The first skill after index last, round the list, that is ready to cast; -1 when none is.
    int32_t NextReadySkillAfter(int32_t last);
    // The cast range of the skill at currentSkill, 0 when there is none.
    float CurrentSkillCastRange() const;
    // Both act on the entry of skills at currentSkill, which skill is.
    virtual void StartCastSkill(const Skill& skill);
    virtual void FinishCastSkill(const Skill& skill);
    // True when no buff of that name was replaced.
    bool AddOrRefreshBuff(const Buff& buff) override;
    virtual void CleanupBuffs();
    void VOK_CleanupStatusAll();
    bool VOK_checkHasBuff(const BuffSkill* buff) const;
    // Server: warps moved's agent to the point and has every observer do the same.
    void WarpBySkill(Entity& moved, engine::Vector2 point);
    // The loaded skill of that name, or none (also for an empty name).
    static const ScriptableSkill* FindSkillByName(const std::string& skillName);

    // ---- Remote calls. Each sender is one call of the networking layer; the
    // receivers (On...) run on clients. Senders the content model calls are
    // virtual so test doubles can record them.
    void RpcSpawnBuffEffect(const std::string& skillName, engine::Vector2 spawnPos);
    virtual void RpcSpawnEffect(const std::string& skillName, bool followSkill,
                                engine::net::NetworkIdentity* spawnTargetID, engine::Vector2 Pos);
    virtual void RpcSpawnNonTargetEffect(const std::string& skillName, bool followSkill, engine::Vector2 Pos);
    virtual void RpcCastingSkillAnimation(engine::net::NetworkIdentity* nid, const std::string& skillName,
                                          int32_t skillLevel, engine::Vector2 nonTargetPos);
    virtual void RpcSkillWarp(engine::net::NetworkIdentity* nid, engine::Vector2 targetVector);
    virtual void RpcSkillCastStarted(int32_t currentSkill);
    virtual void RpcSkillCastFinished(const Skill& skill);
    void Target_VOK_JukeboxRevert(engine::net::NetworkConnection* connection);
    void Target_VOK_Jukebox(engine::net::NetworkConnection* connection);
    virtual void TargetSpawnEffect(const std::string& skillName, bool followSkill,
                                   engine::net::NetworkIdentity* spawnTargetID, engine::Vector2 Pos);
    void TargetRangeSpawnEffect(const std::string& skillName, bool followSkill, engine::Vector2 TargetPos,
                                engine::Vector2 Pos);
    void TargetSpawnClientBuff(const std::string& buffName, engine::net::NetworkIdentity* spawnTargetID) override;
    virtual void TargetOnDamageReceived(engine::net::NetworkIdentity* tartgetNetId, const std::string& skillName,
                                        int32_t pysicalDmg, int32_t magicalDmg, DamageType pysicalDamageType,
                                        DamageType magicalDamageType, int32_t addFixedDamage, int32_t HitDiv);
    virtual void TargetOnAddHpMpReceived(engine::net::NetworkIdentity* tartgetNetId, const std::string& skillName,
                                         int32_t addHP, int32_t addMP, int32_t HitDiv);

    // Client receivers. Those of combat and casting act (combat/); until the
    // presentation and music code lands the others take their arguments only.
    virtual void OnRpcSpawnBuffEffect(std::string skillName, engine::Vector2 spawnPos);
    virtual void OnRpcSpawnEffect(std::string skillName, bool followSkill, engine::net::NetworkIdentity* spawnTargetID,
                                  engine::Vector2 Pos);
    virtual void OnRpcSpawnNonTargetEffect(std::string skillName, bool followSkill, engine::Vector2 Pos);
    virtual void OnRpcCastingSkillAnimation(engine::net::NetworkIdentity* nid, std::string skillName,
                                            int32_t skillLevel, engine::Vector2 nonTargetPos);
    virtual void OnRpcSkillWarp(engine::net::NetworkIdentity* nid, engine::Vector2 targetVector);
    virtual void OnRpcSkillCastStarted(int32_t currentSkill);
    virtual void OnRpcSkillCastFinished(Skill skill);
    virtual void OnTarget_VOK_JukeboxRevert(engine::net::NetworkConnection* connection);
    virtual void OnTarget_VOK_Jukebox(engine::net::NetworkConnection* connection);
    virtual void OnTargetSpawnEffect(std::string skillName, bool followSkill,
                                     engine::net::NetworkIdentity* spawnTargetID, engine::Vector2 Pos);
    virtual void OnTargetRangeSpawnEffect(std::string skillName, bool followSkill, engine::Vector2 TargetPos,
                                          engine::Vector2 Pos);
    virtual void OnTargetSpawnClientBuff(std::string buffName, engine::net::NetworkIdentity* spawnTargetID);
    virtual void OnTargetOnDamageReceived(engine::net::NetworkIdentity* tartgetNetId, std::string skillName,
                                          int32_t pysicalDmg, int32_t magicalDmg, DamageType pysicalDamageType,
                                          DamageType magicalDamageType, int32_t addFixedDamage, int32_t HitDiv);
    virtual void OnTargetOnAddHpMpReceived(engine::net::NetworkIdentity* tartgetNetId, std::string skillName,
                                           int32_t addHP, int32_t addMP, int32_t HitDiv);

    // Registers the fourteen calls once per process; a clash of wire ids throws.
    static void RegisterCalls();
    // The call names in registration order.
    static const std::vector<std::string>& CallNames();

    // ---- Tick
    virtual bool IsWorthUpdating();
    // Whether this frame's tick found the entity worth updating; the late ticks follow it.
    bool WorthUpdatingThisFrame() const { return worthUpdatingThisFrame_; }

protected:
    // ---- Life cycle
    void OnCreate() override;
    void OnEnable() override;
    void Tick() override;
    void OnStartServer() override;
    void OnStartClient() override;

    // ---- Add-on and administration creation hooks
    void Awake_VOK();
    void Awake_VOK_PvPZone();
    void Awake_VOK_WaveSpawnerEntity();
    void Awake_Management();

    // The next state from the state function named by the current state.
    virtual std::string UpdateServer() = 0;
    virtual void UpdateClient() = 0;
    virtual void UpdateOverlays();

    // Picks the row of the current state; an unknown one is logged and gives "IDLE".
    template <class Self>
    std::string DispatchState(Self& self,
                              std::initializer_list<std::pair<std::string_view, std::string (Self::*)()>> table) {
        for (const auto& [name, function] : table)
            if (_state == name) return (self.*function)();
        return InvalidState();
    }
    std::string InvalidState() const;

    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;

private:
    // Sums over the learned passives of level above 0 and over the buffs.
    template <class Value, class PassiveField, class BuffProperty>
    Value PassiveAndBuffs(PassiveField passiveField, BuffProperty buffProperty) const;
    template <class Value, class PassiveField>
    Value PassiveSum(PassiveField passiveField) const;
    template <class Value, class BuffProperty>
    Value BuffSum(BuffProperty buffProperty) const;
    int32_t RecoveryRate(float baseRate, float passivePercent, float buffPercent, int32_t maximum) const;
    bool IsNpc() const;

    bool worthUpdatingThisFrame_ = false;
};
