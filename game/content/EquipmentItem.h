#pragma once

#include "game/content/HookRegistry.h"
#include "game/content/ScriptableSprites.h"
#include "game/content/UsableItem.h"

class ScriptableSkill;

// An item worn in an equipment slot whose requiredCategory its category begins with.
class EquipmentItem : public UsableItem {
public:
    std::string category;
    int32_t healthBonus = 0;
    int32_t manaBonus = 0;
    int32_t StrBonus = 0;
    int32_t WisBonus = 0;
    int32_t DexBonus = 0;
    int32_t PhysicalAtkBonus = 0;
    int32_t MagicalAtkBonus = 0;
    int32_t PhysicalDefenseBonus = 0;
    int32_t MagicalDefenseBonus = 0;
    float castAddRange = 1;
    float addPhysicalPercent = 0;
    float addMagicalPercent = 0;
    float CastSecBonus = 0;
    float blockChanceBonus = 0;
    float criticalChanceBonus = 0;
    float ManaDrainBonus = 0;
    float HealthDrainBonus = 0;
    int32_t addFixedDamage = 0;
    float strAddLevel = 0;
    float wisAddLevel = 0;
    float dexAddLevel = 0;
    int32_t addSkillLevel = 0;
    float skillTimeBonus = 0;
    float moveSpeed = 0;
    float coolDownReset = 0;
    float doubleCasting = 0;
    const ScriptableSkill* attackSkill = nullptr;
    float attackSkillProb = 0;
    const ScriptableSprites* scriptableSprites = nullptr;  // the sprite set worn on the character

    bool CanEquip(PlayerBase& player, int32_t inventoryIndex, int32_t equipmentIndex) const;
    // Lowest equipment index CanEquip accepts, -1 when none.
    int32_t FindEquipableSlotFor(PlayerBase& player, int32_t inventoryIndex) const;
    // Lowest skill-bar index that references the item in that inventory slot, -1 when none.
    int32_t FindSkillbarSlotIndex(PlayerBase& player, int32_t inventoryIndex) const;

    // Veto hooks: every "CanUnequip_" (player, inventoryIndex, equipmentIndex,
    // result) respectively "CanUnequipClick_" (player, item, result) hook may
    // set the shared result, which starts true. The equipment class declares
    // no such hook, so both answer true.
    bool CanUnequip(PlayerBase& player, int32_t inventoryIndex, int32_t equipmentIndex) const;
    bool CanUnequipClick(PlayerBase& player, const EquipmentItem& item) const;
    static void RegisterHooks(HookRegistrar<EquipmentItem>& hooks);

    bool CanUse(PlayerBase& player, int32_t inventoryIndex) const override;
    // Swaps the item with whatever the matching equipment slot holds.
    void Use(PlayerBase& player, int32_t inventoryIndex) const override;
    std::string ToolTip(const ItemSlot& slotInfo) const override;

    void Load(const nlohmann::json& json) override;
};
