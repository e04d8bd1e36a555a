/*
 * Equipment that can name its ammo item; the pointer defaults to null.
 */
#pragma once

#include "game/content/EquipmentItem.h"

class AmmoItem;

class WeaponItem : public EquipmentItem {
public:
    const AmmoItem* requiredAmmo = nullptr;

    void Load(const nlohmann::json& json) override;
};
