#pragma once

#include <cstdint>
#include <string>

#include "game/content/SyncLists.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine
namespace engine::net {
class NetworkIdentity;
}

struct Item;

// What the content model (skills, buffs, items, quests) uses of a live actor.
// The actors derive from it virtually, so a player or a pet is one of these
// once however many of its interfaces it has.
class EntityBase {
public:
    virtual ~EntityBase() = default;

    SyncListItemSlot inventory;
    SyncListItemSlot equipment;
    bool inSafeZone = false;

    // ---- Of the actor's component
    virtual engine::GameObject& GetGameObject() const = 0;
    virtual engine::Transform& GetTransform() const = 0;
    virtual engine::Scene& GetScene() const = 0;
    virtual const std::string& Name() const = 0;
    virtual engine::net::NetworkIdentity& Identity() const = 0;
    virtual uint32_t NetId() const = 0;

    // ---- Synchronised state
    virtual const std::string& state() const = 0;
    virtual EntityBase* target() const = 0;
    virtual void SetTarget(EntityBase* value) = 0;
    virtual int32_t level() const = 0;
    virtual void SetLevel(int32_t value) = 0;
    virtual int32_t health() const = 0;
    virtual void SetHealth(int32_t value) = 0;
    virtual int32_t mana() const = 0;
    virtual void SetMana(int32_t value) = 0;
    virtual int32_t healthMax() const = 0;
    virtual int32_t addSkillLevel() const = 0;

    // ---- Inventory, equipment and buffs
    virtual int32_t InventoryCount(const Item& item) const = 0;
    // False when fewer units were there; the removals made stay.
    virtual bool InventoryRemove(const Item& item, int32_t amount) = 0;
    virtual std::string GetEquippedWeaponCategory() const = 0;
    virtual int32_t GetBuffIndexByName(const std::string& buffName) const = 0;
    // Adds the buff, or replaces the one of the same name; true when it was new.
    virtual bool AddOrRefreshBuff(const Buff& buff) = 0;

    // Server to the owner's client: show the buff's effect on the target.
    virtual void TargetSpawnClientBuff(const std::string& buffName, engine::net::NetworkIdentity* spawnTargetID) = 0;
};
