/*
 * Holds the behaviour shared by usable items: the level and cooldown test, the cooldown buff put
 * on the user, and the slot decrease. Use applies the buff that CanUse looks for, so one use holds
 * back the next. Use neither repeats the CanUse test nor takes anything from the inventory.
 */
#include "game/content/UsableItem.h"

#include <nlohmann/json.hpp>

#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"

std::string UsableItem::ToolTip(const ItemSlot& slotInfo) const {
    PlayerBase* local = PlayerBase::localPlayer;
    if (!local) return "";
    std::string tip = ScriptableItem::ToolTip(slotInfo);
    if (local->level() < minLevel)
        tip += "사용 가능레벨 : <color=#C90000>" + std::to_string(minLevel) + "</color>\n";
    else
        tip += "사용 가능레벨 : " + std::to_string(minLevel) + "\n";
    return tip;
}

bool UsableItem::CanUse(PlayerBase& player, int32_t) const {
    // An index of -1 means the buff is absent. The match is by name, so items that refer to the
    // same buff share one cooldown.
    return player.level() >= minLevel && (!cooldownBuff || player.GetBuffIndexByName(cooldownBuff->name) == -1);
}

void UsableItem::Use(PlayerBase& player, int32_t) const {
    if (!cooldownBuff) return;
    // The cooldown buff targets whoever the caster targets: point it at the
    // player for the moment.
    EntityBase* remembered = player.target();
    player.SetTarget(&player);
    cooldownBuff->Apply(player, 1, {});
    // Restoring the target before Apply would send the buff to the player's old target.
    player.SetTarget(remembered);
}

void UsableItem::OnUsed(PlayerBase&) const {}

void UsableItem::DecreaseSlot(PlayerBase& player, int32_t inventoryIndex, int32_t amount) {
    auto index = static_cast<size_t>(inventoryIndex);
    ItemSlot slot = player.inventory[index];
    slot.DecreaseAmount(amount);
    player.inventory.Set(index, slot);
}

void UsableItem::Load(const nlohmann::json& json) {
    ScriptableItem::Load(json);
    AssetJson::Read(json, "minLevel", minLevel);
    AssetJson::Read(json, "isDrop", isDrop);
    AssetJson::Read(json, "probability", probability);
    cooldownBuff = ContentLoader::Reference<BuffSkill>(json, "cooldownBuff");
}
