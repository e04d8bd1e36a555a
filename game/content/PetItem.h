#pragma once

#include "game/content/SummonableItem.h"

// Summons the player's pet from the slot's record.
class PetItem : public SummonableItem {
public:
    // Besides the summonable checks: no pet is out.
    bool CanUse(PlayerBase& player, int32_t inventoryIndex) const override;
    // Makes the pet behind the player from the slot's record, spawns it and
    // makes it the active pet; the slot then names it as summoned.
    void Use(PlayerBase& player, int32_t inventoryIndex) const override;
};
