/*
 * Reads a weapon's ammo reference after the fields that EquipmentItem loads itself.
 */
#include "game/content/WeaponItem.h"

#include "game/content/AmmoItem.h"
#include "game/content/ContentLoader.h"

void WeaponItem::Load(const nlohmann::json& json) {
    EquipmentItem::Load(json);
    requiredAmmo = ContentLoader::Reference<AmmoItem>(json, "requiredAmmo");
}
