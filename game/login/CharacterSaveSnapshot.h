#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/login/CharacterRecord.h"
#include "game/login/QueryData.h"

class Player;
struct ItemSlot;

// What a queued character save carries to the writer. A save of every player
// copies their item slots in one frame, so the slots are kept compact: only
// the values their rows hold, with the item names as indices into a table
// that the units of one save share.
struct CharacterSaveSnapshot {
    // The item and skill names of one save's slots. Filled on the main thread
    // while the snapshots are taken; only read once the units are queued.
    class Names {
    public:
        // The index of the slot's item name, -1 when no loaded item has its hash.
        int32_t OfItem(int32_t hash);
        // The index of a slot's attached skill name, -1 for none.
        int32_t OfSkill(const std::optional<std::string>& skillName);
        const std::string& At(int32_t index) const;

    private:
        std::vector<std::string> names_;
        std::unordered_map<int32_t, int32_t> byHash_;
    };

    // A slot as its row stores it; `name` and `skillName` index the Names.
    struct Slot {
        int64_t summonedExperience = 0;
        int32_t slot = 0;
        int32_t name = 0;
        int32_t skillName = -1;
        int32_t amount = 0;
        int32_t enchantStat = 0;
        int32_t optionBonus = 0;
        float optionValue = 0;
        int32_t skillValue = 0;
        int32_t summonedHealth = 0;
        int32_t summonedLevel = 0;
        bool enchantEnd = false;
    };

    // The record without its trash, inventory and equipment.
    CharacterRecord record;
    // The trash first when it holds something, then the inventory, then the equipment.
    std::vector<Slot> slots;
    uint32_t equipmentBegin = 0;
    std::vector<CharacterRecord::StoredSlot> changedWarehouse;
    int64_t utcNow = 0;
    std::shared_ptr<const Names> names;

    // Main thread: the player's state now. Clears the warehouse's changed
    // flags; its changed slots go along.
    static CharacterSaveSnapshot Of(Player& player, double networkNow, int64_t utcNow,
                                    const std::shared_ptr<Names>& names);

    // Any thread: the statements of the save, the same as the record's with
    // the warehouse's after them.
    std::vector<QueryData> Statements() const;

private:
    std::vector<DbValue> SlotRow(const Slot& slot) const;
};
