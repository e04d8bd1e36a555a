/*
 * Turns the item and skill dictionaries into random results for loot, attached skills and pedlar
 * offers. Each roll first calls dict(), which fills the band tables, then rounds a level down to a
 * multiple of 5 and looks that band up. GetDropItem calls GetLotSkill for equipment that wins a
 * skill. The rolls keep no state here; what they share is the engine's generator, so adding,
 * removing or reordering a draw changes every later result of a seeded or scripted run.
 */
#include "game/content/LootRolls.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/content/EquipmentItem.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/UsableItem.h"

namespace {

using Rarity = ScriptableItem::Rarity;

// Integer division drops the remainder: 23 / 5 * 5 is 20, and levels 0 to 4 give band 0.
int32_t Band(int32_t level) { return level / 5 * 5; }

ItemSlot LootSlot(const ScriptableItem& item, std::string skillName, int32_t skillValue, int32_t optionBonus,
                  float optionValue) {
    // The trailing constants make a single, unenchanted item whose enchanting has not ended and
    // which is marked as changed.
    return ItemSlot(Item(item), std::move(skillName), skillValue, optionBonus, optionValue, 1, 0, false, true);
}

// The option id of a dropping piece of equipment: a chance draw, then the id
// draw when it succeeds (31, 21 and 11 in 100).
int32_t RollOptionId(Rarity rarity) {
    // The upper bound of Range is exclusive, so chance runs from 0 to 99. A successful draw can
    // still pick id 0, which is the same as having no option.
    int32_t chance = engine::Random::Range(0, 100);
    switch (rarity) {
        case Rarity::Unique: return chance <= 30 ? engine::Random::Range(0, 36) : 0;
        case Rarity::Rare: return chance <= 20 ? engine::Random::Range(0, 24) : 0;
        case Rarity::Magic: return chance <= 10 ? engine::Random::Range(0, 24) : 0;
        default: return 0;
    }
}

}  // namespace

std::vector<ItemSlot> LootRolls::GetDropItem(float uniqueDropBonus, float normalDropBonus, int32_t level,
                                             int32_t offset) {
    std::vector<ItemSlot> loot;
    // Leaves before the dictionary is touched or anything is drawn.
    if (offset <= 0) return loot;
    ScriptableItem::dict();  // files the drop candidates
    const ScriptableItem::DropBands& bands = ScriptableItem::dropItems();
    const int32_t L = Band(level);
    // For a positive offset this visits two keys, L - offset and L, because L + offset is already
    // out of range. Level 23 with offset 5 gives 15 and 20. The 64-bit key keeps the sums from
    // overflowing.
    for (int64_t key = int64_t{L} - offset; key < int64_t{L} + offset; key += offset) {
        auto band = bands.find(static_cast<int32_t>(key));
        if (band == bands.end()) continue;
        for (const ScriptableItem* candidate : band->second.dropItem) {
            if (candidate->maxStack != 1) continue;
            auto usable = dynamic_cast<const UsableItem*>(candidate);
            // A candidate that is not usable has no probability of its own and drops by the bonus
            // alone.
            float probability = usable ? usable->probability : 0.0f;
            float bonus = candidate->rarity == Rarity::Unique ? uniqueDropBonus : normalDropBonus;
            // A draw equal to the threshold still drops: with bonus 0.1 and probability 0.05, 0.15
            // drops and 0.1501 does not.
            if (engine::Random::Value() > bonus + probability) continue;

            if (candidate->rarity == Rarity::Normal) {
                loot.push_back(LootSlot(*candidate, "", 0, 0, 0.0f));
                continue;
            }
            bool equipment = dynamic_cast<const EquipmentItem*>(candidate) != nullptr;
            int32_t optionId = equipment ? RollOptionId(candidate->rarity) : 0;
            // Takes the rounded level, so levels 20 to 24 share one value range. Id 0 yields 0
            // without a draw.
            float optionValue = ScriptableItem::OptionValue(optionId, L);
            std::string skillName;
            int32_t skillValue = 0;
            // Draws 0, 1 and 2 succeed, 3 in 100. The equipment test must stay first, so that
            // other items take no draw.
            if (equipment && engine::Random::Range(0, 100) <= 2) {
                // The name can come back empty; the skill value is set all the same, which keeps
                // the draw order independent of the band's content.
                skillName = GetLotSkill(L, 10);
                switch (candidate->rarity) {
                    // With the exclusive upper bound a Rare item gets 1 to 4 and a Unique one 1 to
                    // 9; Magic gets 1 without a draw.
                    case Rarity::Rare: skillValue = engine::Random::Range(1, 5); break;
                    case Rarity::Unique: skillValue = engine::Random::Range(1, 10); break;
                    default: skillValue = 1; break;
                }
            }
            loot.push_back(LootSlot(*candidate, std::move(skillName), skillValue, optionId, optionValue));
        }
    }
    return loot;
}

std::string LootRolls::GetLotSkill(int32_t level, int32_t offset) {
    int32_t r = engine::Random::Range(0, 2 * offset);
    // The shift is a fixed -5, whatever the offset. Level 20 with offset 10 covers 15 to 34, so
    // bands 15, 20, 25 and 30. The floor of 1 keeps low levels in band 0.
    int32_t band = Band(std::max(1, level + r - 5));
    ScriptableSkill::dict();  // files the random-skill bands
    const ScriptableSkill::Bands& bands = ScriptableSkill::rotSkills();
    auto entry = bands.find(band);
    // A band without skills gives none rather than an entry past the end.
    if (entry == bands.end() || entry->second.skills.empty()) return "";
    const auto& skills = entry->second.skills;
    int32_t index = engine::Random::Range(0, static_cast<int32_t>(skills.size()));
    return skills[static_cast<size_t>(index)]->name;
}

const ScriptableItem* LootRolls::GetDropPedlarItem(ScriptableItem::Rarity grade, int32_t level, int32_t) {
    ScriptableItem::dict();  // files the drop candidates
    const ScriptableItem::DropBands& bands = ScriptableItem::dropItems();
    auto band = bands.find(Band(level));
    if (band == bands.end()) return nullptr;
    std::vector<const ScriptableItem*> candidates;
    // Stacking items are collected too: they hold a share of the roll even though they are never
    // offered.
    for (const ScriptableItem* item : band->second.dropItem)
        if (item->rarity == grade) candidates.push_back(item);
    if (candidates.empty()) return nullptr;

    const int32_t n = static_cast<int32_t>(candidates.size());
    // Rounding up makes the shares cover every roll. Three candidates get 3334 each, 10002 in
    // total; with 3333 a roll of 9999 would belong to nobody.
    const int32_t step = 10000 / n + 1;
    const int32_t roll = engine::Random::Range(0, 10000);
    int64_t sum = 0;
    for (size_t k = 0; k < candidates.size(); ++k) {
        sum += step;
        if (roll < sum) {
            // A stacking candidate passes its share to the next one that does not stack; the
            // result is null when none follows.
            for (size_t next = k; next < candidates.size(); ++next)
                if (candidates[next]->maxStack == 1) return candidates[next];
            return nullptr;
        }
    }
    return nullptr;
}

int32_t LootRolls::GetRarityGold(const ScriptableItem& item) {
    // The factor comes from the numeric value, so it relies on Normal, Magic, Rare and Unique
    // being 0 to 3.
    auto rarity = static_cast<int32_t>(item.rarity);
    return rarity >= 0 && rarity <= 3 ? 30 * (rarity + 1) : 30;
}
