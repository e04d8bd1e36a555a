#pragma once

#include "game/content/ScriptableItem.h"

class BuffSkill;
class PlayerBase;

// An item a player can use: a level requirement, drop data and an optional
// cooldown buff put on the user at each use, which blocks use while it lasts.
class UsableItem : public ScriptableItem {
public:
    int32_t minLevel = 0;
    bool isDrop = true;
    float probability = 0;
    const BuffSkill* cooldownBuff = nullptr;

    std::string ToolTip(const ItemSlot& slotInfo) const override;
    // Runs on the client before the use command is sent, and on the server
    // before Use.
    virtual bool CanUse(PlayerBase& player, int32_t inventoryIndex) const;
    // Server only; inventoryIndex names the valid slot that holds this item.
    virtual void Use(PlayerBase& player, int32_t inventoryIndex) const;
    // Every client, when the server announces the use.
    virtual void OnUsed(PlayerBase& player) const;

    void Load(const nlohmann::json& json) override;

protected:
    // The player's slot loses amount (read, changed and written back).
    static void DecreaseSlot(PlayerBase& player, int32_t inventoryIndex, int32_t amount);
};
