/*
 * Decides where an item may be worn, swaps it into place, and builds its tooltip from the bonuses
 * it loads from JSON. CanUse and Use both rest on FindEquipableSlotFor, which asks CanEquip about
 * one equipment slot after another. Use then exchanges the inventory and equipment slots and
 * updates the skill-bar button that pointed at the item. The definition itself is const
 * throughout: what changes is the player's state, and the per-instance enchantment and options
 * come from the ItemSlot.
 */
#include "game/content/EquipmentItem.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/ItemSlot.h"
#include "game/content/MutableWrapper.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/TextFormat.h"
#include "game/content/Utils.h"

namespace {

// The name of the item in a slot, "" when it names no loaded definition.
std::string ItemNameOf(const ItemSlot& slot) {
    // The definition is looked up by the slot and may be null, so callers get an empty name
    // instead of a null dereference.
    const ScriptableItem* definition = slot.item.data();
    return definition ? definition->name : "";
}

// Whole-number text with halves to even: 12.5 becomes "12" and 13.5 becomes "14".
std::string Rounded(float value) { return std::to_string(TextFormat::RoundHalfEven(value)); }

}  // namespace

// Combines the general use check of UsableItem with the slot's category rule. Since the base check
// comes first, anything that blocks use also blocks equipping, whichever slot is asked about.
bool EquipmentItem::CanEquip(PlayerBase& player, int32_t inventoryIndex, int32_t equipmentIndex) const {
    if (!UsableItem::CanUse(player, inventoryIndex)) return false;
    // The negative test must come before the cast, which would turn -1 into a huge size_t.
    if (equipmentIndex < 0 || static_cast<size_t>(equipmentIndex) >= player.equipmentInfo.size()) return false;
    const std::string& required = player.equipmentInfo[static_cast<size_t>(equipmentIndex)].requiredCategory;
    // Every string starts with the empty string, so a slot without a required category has to be
    // refused explicitly. Otherwise the match is by prefix: a slot requiring "Weapon" takes
    // "WeaponSword", but a slot requiring "WeaponSword" does not take "Weapon".
    return !required.empty() && category.starts_with(required);
}

int32_t EquipmentItem::FindEquipableSlotFor(PlayerBase& player, int32_t inventoryIndex) const {
    // The loop runs over the worn slots while CanEquip checks against equipmentInfo, so a slot
    // with no matching info entry is refused rather than read out of range.
    for (size_t i = 0; i < player.equipment.Count(); ++i)
        if (CanEquip(player, inventoryIndex, static_cast<int32_t>(i))) return static_cast<int32_t>(i);
    return -1;
}

// Compares by item name, because skill-bar buttons hold a name as their reference. The inventory
// index is used unchecked and must be valid.
int32_t EquipmentItem::FindSkillbarSlotIndex(PlayerBase& player, int32_t inventoryIndex) const {
    std::string itemName = ItemNameOf(player.inventory[static_cast<size_t>(inventoryIndex)]);
    // Without this test, an empty name would match the first button whose reference is empty.
    if (itemName.empty()) return -1;
    for (size_t i = 0; i < player.skillbar.size(); ++i)
        if (player.skillbar[i].reference == itemName) return static_cast<int32_t>(i);
    return -1;
}

bool EquipmentItem::CanUnequip(PlayerBase& player, int32_t inventoryIndex, int32_t equipmentIndex) const {
    // The wrapper lives on this stack frame and is passed by address, so hooks must not keep the
    // pointer after the call.
    MutableWrapper<bool> result(true);
    // Definitions are made mutable by their loader; hooks take the instance as it is.
    Utils::InvokeMany(const_cast<EquipmentItem*>(this), "CanUnequip_", &player, inventoryIndex, equipmentIndex,
                      &result);
    return result.Value;
}

bool EquipmentItem::CanUnequipClick(PlayerBase& player, const EquipmentItem& item) const {
    MutableWrapper<bool> result(true);
    Utils::InvokeMany(const_cast<EquipmentItem*>(this), "CanUnequipClick_", &player, &item, &result);
    return result.Value;
}

// Registers nothing, which leaves the result of both veto checks at its initial true.
void EquipmentItem::RegisterHooks(HookRegistrar<EquipmentItem>&) {}

// The item is usable exactly when some equipment slot accepts it. The base check is not skipped,
// as CanEquip makes it for each slot.
bool EquipmentItem::CanUse(PlayerBase& player, int32_t inventoryIndex) const {
    return FindEquipableSlotFor(player, inventoryIndex) != -1;
}

// The skill-bar button is also looked up before the swap, while the inventory slot still holds
// this item. Afterwards that slot holds the replaced item, and the search would look for the wrong
// name.
void EquipmentItem::Use(PlayerBase& player, int32_t inventoryIndex) const {
    // The slot is found before the cooldown buff goes on: with the buff the
    // search would refuse every slot and the item would never be worn.
    int32_t skillbarIndex = FindSkillbarSlotIndex(player, inventoryIndex);
    int32_t equipmentIndex = FindEquipableSlotFor(player, inventoryIndex);
    // Runs even when no equipment slot was found; only the swap below depends on one.
    UsableItem::Use(player, inventoryIndex);
    if (equipmentIndex != -1) {
        auto inventorySlot = static_cast<size_t>(inventoryIndex);
        auto equipmentSlot = static_cast<size_t>(equipmentIndex);
        // Both slots are copied before either is written. With references, the first Set would
        // overwrite the replaced item before it could be moved to the inventory.
        ItemSlot slot = player.inventory[inventorySlot];
        ItemSlot equipped = player.equipment[equipmentSlot];
        // Marked on the copies before they are stored, so both slots carry the flag after the
        // swap.
        slot.changed = true;
        equipped.changed = true;
        player.equipment.Set(equipmentSlot, slot);
        player.inventory.Set(inventorySlot, equipped);
    }
    // A button that equipped this item now offers the one it replaced ("" when
    // the equipment slot was empty).
    if (skillbarIndex != -1)
        player.skillbar[static_cast<size_t>(skillbarIndex)].reference =
            ItemNameOf(player.inventory[static_cast<size_t>(inventoryIndex)]);
}

std::string EquipmentItem::ToolTip(const ItemSlot& slotInfo) const {
    std::string tip = UsableItem::ToolTip(slotInfo);
    // An empty base tooltip is passed on as it is, so no bonus lines appear without a heading
    // text.
    if (tip.empty()) return tip;
    // Adds one line for an attack or defense bonus. A zero base is skipped even on an enchanted
    // item; without enchantment the base is shown alone.
    auto enchanted = [&](int32_t base, const char* plain, const char* format) {
        if (base == 0) return;
        if (slotInfo.enchantStat > 0) {
            // Each enchant point adds a fifth of the base, and the fraction is cut off: base 7
            // with enchantStat 2 gives 7 * 1.4 = 9.8, shown as "9 (7 + 2)".
            int32_t total = TextFormat::Truncate((static_cast<float>(slotInfo.enchantStat) * 0.2f + 1.0f) *
                                                 static_cast<float>(base));
            tip += fmt::format(fmt::runtime(format), total, base, total - base) + "\n";
        } else {
            tip += std::string(plain) + std::to_string(base) + "</color>\n";
        }
    };
    // The plain text leaves its color tag open because the lambda appends the closing one; the
    // format text closes its own.
    enchanted(PhysicalAtkBonus, "물리 공격력 : <color=#FAF4C0>",
              "물리 공격력 : <color=#FAF4C0>{0}</color> ({1} + {2})");
    enchanted(MagicalAtkBonus, "마법 공격력 : <color=#D4F4FA>", "마법 공격력 : <color=#D4F4FA>{0}</color> ({1} + {2})");
    enchanted(PhysicalDefenseBonus, "물리 방어력 : <color=#FAF4C0>",
              "물리 방어력 : <color=#FAF4C0>{0}</color> ({1} + {2})");
    enchanted(MagicalDefenseBonus, "마법 방어력 : <color=#D4F4FA>",
              "마법 방어력 : <color=#D4F4FA>{0}</color> ({1} + {2})");
    if (healthBonus != 0) tip += "체력 증가량: <color=#FFA7A7>" + std::to_string(healthBonus) + "</color>\n";
    if (manaBonus != 0) tip += "마력 증가량: <color=#B2CCFF>" + std::to_string(manaBonus) + "</color>\n";
    // Fractions are scaled to percent before rounding, so 0.125 shows as 12.
    if (criticalChanceBonus != 0)
        tip += "치명타 증가량 : <color=#F2CB61>" + Rounded(criticalChanceBonus * 100.0f) + "</color>\n";
    // Not rounded to a whole number, unlike the critical chance, so a small drain share stays
    // visible.
    if (ManaDrainBonus != 0)
        tip += "마나 흡수 : <color=#4641D9>" + TextFormat::Shortest(ManaDrainBonus * 100.0f) + "</color>\n";
    if (HealthDrainBonus != 0)
        tip += "체력 흡수 : <color=#D941C5>" + TextFormat::Shortest(HealthDrainBonus * 100.0f) + "</color>\n";
    if (StrBonus != 0) tip += "힘 증가량: " + std::to_string(StrBonus) + "\n";
    if (WisBonus != 0) tip += "지능 증가량: " + std::to_string(WisBonus) + "\n";
    if (DexBonus != 0) tip += "민첩 증가량: " + std::to_string(DexBonus) + "\n";
    // Both the option kind and its value must be set; either one at zero suppresses the line.
    if (slotInfo.optionBonus != 0 && slotInfo.optionValue != 0)
        tip += OptionValueString(static_cast<ItemOptionBonus>(slotInfo.optionBonus)) + " " +
               TextFormat::Shortest(slotInfo.optionValue) + " 부여됩니다.\n";
    if (addFixedDamage != 0) tip += "추가 고정 데미지: <color=#B2CCFF>" + std::to_string(addFixedDamage) + "</color>\n";
    if (strAddLevel != 0) tip += "레벨비례 체력: <color=#FAF4C0>" + TextFormat::Shortest(strAddLevel) + "</color>\n";
    if (wisAddLevel != 0) tip += "레벨비례 지능: <color=#FAF4C0>" + TextFormat::Shortest(wisAddLevel) + "</color>\n";
    if (dexAddLevel != 0) tip += "레벨비례 민첩: <color=#FAF4C0>" + TextFormat::Shortest(dexAddLevel) + "</color>\n";
    if (coolDownReset != 0)
        tip += "쿨타임 초기화 확률: <color=#FFC19E>" + Rounded(coolDownReset * 100.0f) + "</color>\n";
    if (doubleCasting != 0) tip += "스킬 재시전 확률: <color=#FAED7D>" + Rounded(doubleCasting * 100.0f) + "</color>\n";
    if (addSkillLevel != 0) tip += "스킬레벨 증가 : <color=#A566FF>" + std::to_string(addSkillLevel) + "</color>\n";
    // Scaled by 10, not 100: a moveSpeed of 0.5 shows as 5.
    if (moveSpeed != 0) tip += "이동속도 증가 : " + Rounded(moveSpeed * 10.0f) + "\n";
    if (addPhysicalPercent != 0)
        tip += "물리 데미지 증가량 : <color=#FFBB00>" + Rounded(addPhysicalPercent * 100.0f) + "</color>\n";
    if (addMagicalPercent != 0)
        tip += "마법 데미지 증가량 : <color=#00D8FF>" + Rounded(addMagicalPercent * 100.0f) + "</color>\n";
    // This is a range multiplier whose neutral value is 1, so 1 rather than 0 hides the line. A
    // value of 1.5 shows as 150%.
    if (castAddRange != 1)
        tip += fmt::format("사거리 : <color=#FF5E00>{0}%</color>", TextFormat::Shortest(castAddRange * 100.0f)) + "\n";
    if (skillTimeBonus != 0)
        tip += "스킬의 유지시간 증가 : <color=#FF007F>" + Rounded(skillTimeBonus * 100.0f) + "</color>\n";
    if (attackSkill) {
        tip += "부여된 스킬 : <color=#FF5E00>" + attackSkill->name + "</color>\n";
        tip += fmt::format("발동 확률 : <color=#FF5E00>{0}</color>", Rounded(attackSkillProb * 100.0f)) + "\n";
    }
    // This skill belongs to the individual slot, apart from the definition's attackSkill, and both
    // can be listed. The name is dereferenced only after HasSkill, and skillValue is printed
    // without scaling.
    if (slotInfo.HasSkill()) {
        tip += "HNL : <color=#FF5E00>" + *slotInfo.skillName + "</color>\n";
        tip += fmt::format("발동 확률 : <color=#FF5E00>{0}</color>", slotInfo.skillValue) + "\n";
    }
    return tip;
}

void EquipmentItem::Load(const nlohmann::json& json) {
    // The base fields are loaded first; the reads below add only what equipment has on top.
    UsableItem::Load(json);
    AssetJson::Read(json, "category", category);
    AssetJson::Read(json, "healthBonus", healthBonus);
    AssetJson::Read(json, "manaBonus", manaBonus);
    AssetJson::Read(json, "StrBonus", StrBonus);
    AssetJson::Read(json, "WisBonus", WisBonus);
    AssetJson::Read(json, "DexBonus", DexBonus);
    AssetJson::Read(json, "PhysicalAtkBonus", PhysicalAtkBonus);
    AssetJson::Read(json, "MagicalAtkBonus", MagicalAtkBonus);
    AssetJson::Read(json, "PhysicalDefenseBonus", PhysicalDefenseBonus);
    AssetJson::Read(json, "MagicalDefenseBonus", MagicalDefenseBonus);
    AssetJson::Read(json, "castAddRange", castAddRange);
    AssetJson::Read(json, "addPhysicalPercent", addPhysicalPercent);
    AssetJson::Read(json, "addMagicalPercent", addMagicalPercent);
    AssetJson::Read(json, "CastSecBonus", CastSecBonus);
    AssetJson::Read(json, "blockChanceBonus", blockChanceBonus);
    AssetJson::Read(json, "criticalChanceBonus", criticalChanceBonus);
    AssetJson::Read(json, "ManaDrainBonus", ManaDrainBonus);
    AssetJson::Read(json, "HealthDrainBonus", HealthDrainBonus);
    AssetJson::Read(json, "addFixedDamage", addFixedDamage);
    AssetJson::Read(json, "strAddLevel", strAddLevel);
    AssetJson::Read(json, "wisAddLevel", wisAddLevel);
    AssetJson::Read(json, "dexAddLevel", dexAddLevel);
    AssetJson::Read(json, "addSkillLevel", addSkillLevel);
    AssetJson::Read(json, "skillTimeBonus", skillTimeBonus);
    AssetJson::Read(json, "moveSpeed", moveSpeed);
    AssetJson::Read(json, "coolDownReset", coolDownReset);
    AssetJson::Read(json, "doubleCasting", doubleCasting);
    // A non-owning pointer to another definition, which must outlive this item. Null means no
    // attack skill, as ToolTip checks.
    attackSkill = ContentLoader::Reference<ScriptableSkill>(json, "attackSkill");
    AssetJson::Read(json, "attackSkillProb", attackSkillProb);
    scriptableSprites = ContentLoader::Reference<ScriptableSprites>(json, "scriptableSprites");
}
