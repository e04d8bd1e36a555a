#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/content/ScriptableItem.h"

struct ItemSlot;

// The server's random rolls over the drop candidates of the item dictionary:
// a dead monster's loot, a random attached skill and a pedlar's offers. Every draw comes from the engine's shared
// generator, in the order documented on each roll.
struct LootRolls {
    // The loot of one dead monster of that level: the candidates of the bands
    // L - offset, L, ... below L + offset (L = level / 5 * 5; offset 5 visits
    // the band below and the level's own). Candidates that stack are skipped
    // without a draw. Per dropping candidate the draws are: the drop draw,
    // then for Magic, Rare and Unique items the option chance and option id
    // (equipment only), the option value, the skill chance (equipment only),
    // the attached skill's draws and the skill value.
    static std::vector<ItemSlot> GetDropItem(float uniqueDropBonus, float normalDropBonus, int32_t level,
                                             int32_t offset);

    // The name of a random attached skill of a band near level, or "": one
    // draw for the band offset, one for the entry.
    static std::string GetLotSkill(int32_t level, int32_t offset);

    // One pedlar offer of that grade from the level's band, or none: one draw
    // over the band's candidates of the grade, each with an equal share, the
    // reached one or the next that does not stack. offset has no effect.
    static const ScriptableItem* GetDropPedlarItem(ScriptableItem::Rarity grade, int32_t level, int32_t offset);

    // The gold factor of stat enchanting: 30, 60, 90, 120 by rarity, 30 otherwise.
    static int32_t GetRarityGold(const ScriptableItem& item);
};
