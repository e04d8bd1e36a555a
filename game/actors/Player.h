#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/actors/Entity.h"

class Pet;
class ScriptableItem;

// What the content model uses of the player actor.
class Player : public Entity {
public:
    // One equipment slot of the player's class: the category prefix an item
    // must have to go there, and what a new character wears in it.
    struct EquipmentInfo {
        std::string requiredCategory;
        const ScriptableItem* defaultItem = nullptr;
        int32_t defaultAmount = 1;
    };
    // One skill-bar button (client only): a skill or item name, "" for none.
    struct SkillbarEntry {
        std::string reference;
        int32_t hotKey = 0;
    };

    // The player this client controls; none on a dedicated server.
    inline static Player* localPlayer = nullptr;

    std::vector<EquipmentInfo> equipmentInfo;
    std::array<SkillbarEntry, 10> skillbar;

    // Through the levelling setter: gains may raise the level.
    virtual int64_t experience() const = 0;
    virtual void SetExperience(int64_t value) = 0;
    virtual int64_t skillExperience() const = 0;
    virtual void SetSkillExperience(int64_t value) = 0;
    virtual void SetStrength(int32_t value) = 0;
    virtual void SetDexterity(int32_t value) = 0;
    virtual void SetIntelligence(int32_t value) = 0;

    // Network time before which risky actions (summoning, inviting) are refused.
    virtual double nextRiskyActionTime() const = 0;
    virtual void SetNextRiskyActionTime(double value) = 0;

    // The pet that is out, or none (a synchronised reference).
    virtual Pet* activePet() const = 0;
    virtual void SetActivePet(Pet* value) = 0;
    // Where the pet should stand: one body width behind the player.
    virtual engine::Vector2 petDestination() const = 0;

    // Server to the owner's client: a short state text.
    virtual void TargetShowTextState(const std::string& message) = 0;

    // ---- Used by the quest definitions ----
    // The player's quests, synchronised to its client.
    SyncListQuest quests;
    // Inventory helpers of every entity: the summed amount of the occupied
    // slots holding the item, and the removal of that many units in slot
    // order (false when fewer were there; the removals made stay).
    virtual int32_t InventoryCount(const Item& item) const = 0;
    virtual bool InventoryRemove(const Item& item, int32_t amount) = 0;

    // ---- Used by the teleports ----
    // Server: puts the player's navigation agent straight at the position.
    virtual void VOK_Warp(engine::Vector2 position) = 0;
};
