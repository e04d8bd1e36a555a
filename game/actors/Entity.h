#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/net/NetworkBehaviour.h"
#include "game/content/SyncLists.h"

struct Buff;

// The networked base of every actor: what the skill and item definitions read
// and change of the actors they act on.
class Entity : public engine::net::NetworkBehaviour {
public:
    Entity() {
        RegisterSyncObject(skills);
        RegisterSyncObject(buffs);
        RegisterSyncObject(inventory);
        RegisterSyncObject(equipment);
    }

    // Synchronised lists, registered in this order.
    SyncListSkill skills;
    SyncListBuff buffs;
    SyncListItemSlot inventory;
    SyncListItemSlot equipment;

    std::string _state = "IDLE";
    int32_t _level = 1;
    int32_t _health = 1;
    int32_t _mana = 1;
    int64_t _gold = 0;
    bool inSafeZone = false;
    int32_t _invisible = 0;
    int32_t _frozen = 0;

    const std::string& state() const { return _state; }
    int32_t level() const { return _level; }
    int32_t health() const { return std::min(_health, healthMax()); }
    int32_t mana() const { return std::min(_mana, manaMax()); }
    int64_t gold() const { return _gold; }

    // Clamped to 0 ... maximum; marks the field dirty only on a change.
    virtual void SetHealth(int32_t value) = 0;
    virtual void SetMana(int32_t value) = 0;
    // Not clamped; marks the field dirty only on a change.
    virtual void SetLevel(int32_t value) = 0;

    // The current target, or none.
    virtual Entity* target() const = 0;
    virtual void SetTarget(Entity* value) = 0;

    // Derived stats.
    virtual int32_t healthMax() const = 0;
    virtual int32_t manaMax() const = 0;
    virtual int32_t addSkillLevel() const = 0;

    // Index into buffs of the buff with that skill name, -1 when none.
    virtual int32_t GetBuffIndexByName(const std::string& buffName) const = 0;
    // The equipped weapon's category, "" without a weapon.
    virtual std::string GetEquippedWeaponCategory() const = 0;
    // Adds the buff, or refreshes the one of the same name.
    virtual void AddOrRefreshBuff(const Buff& buff) = 0;

    // Server: the targeted call to this entity's owner that shows the named
    // buff skill's effect on spawnTarget.
    virtual void TargetSpawnClientBuff(const std::string& buffName, engine::net::NetworkIdentity* spawnTarget) = 0;
};
