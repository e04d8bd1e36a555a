#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "game/actors/Summonable.h"
#include "game/actors/base/PetBase.h"
#include "game/content/LevelBasedLong.h"

class Player;

// The player's companion: it keeps to its place behind the owner, turns on
// whoever attacks the owner and on whatever the owner hits, gains experience
// from the owner's kills up to the owner's level, and writes its state back
// into its item when it levels, dies or is removed.
class Pet : public Summonable, public PetBase {
public:
    // The pet's bits are the entity's cannotCast, hashRealm and hashAlly bits:
    // a change of either field of a pair makes both class levels write theirs.
    static constexpr uint64_t ExperienceBit = 0x2;
    static constexpr uint64_t DefendOwnerBit = 0x4;
    static constexpr uint64_t AutoAttackBit = 0x8;

    static void DeclareFields(engine::FieldTable& fields);

    // ---- Fields (declaration order)
    engine::Handle<engine::render::TextLabel> ownerNameOverlay;
    int32_t maxLevel = 1;
    int64_t _experience = 0;
    LevelBasedLong _experienceMax{10, 10};
    float returnDistance = 5.0f;
    float followDistance = 10.0f;
    float teleportDistance = 15.0f;
    float attackToMoveRangeRatio = 0.8f;
    float deathTime = 2.0f;
    double deathTimeEnd = 0.0;
    bool _defendOwner = true;
    bool _autoAttack = true;
    int32_t lastSkill = -1;

    // ---- Experience and levels
    int64_t experience() const override { return _experience; }
    // A gain levels the pet up while it has enough, below maxLevel and the
    // owner's level, writing the item at each level; the rest is capped.
    void SetExperience(int64_t value) override;
    int64_t experienceMax() const;
    float ExperiencePercent() const;

    bool defendOwner() const { return _defendOwner; }
    void SetDefendOwner(bool value);
    bool autoAttack() const { return _autoAttack; }
    void SetAutoAttack(bool value);

    // ---- Entity overrides
    // The owner's, so the pet keeps pace with it.
    float speed() const override;
    // A pet follows its owner whether anybody watches or not.
    bool IsWorthUpdating() override;
    void DealDamageAt(Entity& entity, const std::string& skillName, int32_t physicalAtk, int32_t magicalAtk,
                      int32_t addDamage, int32_t hitDiv, float stunChance, float stunTime) override;
    void OnAggro(Entity* entity) override;
    // The entity's rule, then monsters and players other than the owner only.
    bool CanAttack(Entity* entity) override;
    void OnDeath() override;
    ItemSlot SyncStateToItemSlot(ItemSlot slot) override;

    int32_t NextSkill();
    float CurrentCastRange() const;

    // ---- Events: side-effect-free tests of the state machine.
    bool EventOwnerDisappeared() const;
    bool EventDied() const;
    bool EventDeathTimeElapsed() const;
    bool EventTargetDisappeared() const;
    bool EventTargetDied() const;
    bool EventTargetTooFarToAttack();
    bool EventTargetTooFarToFollow() const;
    bool EventNeedReturnToOwner() const;
    bool EventNeedTeleportToOwner() const;
    bool EventAggro() const;
    bool EventSkillRequest() const;
    bool EventSkillFinished() const;
    bool EventSkillCastFinished() const;
    bool EventMoveEnd() const;
    bool EventStunned() const;

    // The state machine's step; public so tests can drive it frame by frame.
    std::string UpdateServer() override;

protected:
    void OnStartServer() override;
    // A pet destroyed on the server for any reason leaves its state in its item.
    void OnStopServer() override;
    void UpdateClient() override;
    void UpdateOverlays() override;

    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;

private:
    std::string UpdateServer_IDLE();
    std::string UpdateServer_MOVING();
    std::string UpdateServer_CASTING();
    std::string UpdateServer_STUNNED();
    std::string UpdateServer_DEAD();

    std::optional<std::string> PursuitRows(bool idle);
    Player* OwnerPlayer() const;
    // The owner's petDestination; only read while there is an owner.
    engine::Vector2 Place() const;
    bool CurrentSkillValid() const;
    bool SkillValid(int32_t index) const;
    void Stop();
    void Chase();
    void Return();
    void ClearTargetAndSkill();
    void PickNextSkill();
    // Destroys the pet on the network; its removal writes the item.
    void Dismiss();
    engine::Vector2 TargetClosestPoint() const;
};
