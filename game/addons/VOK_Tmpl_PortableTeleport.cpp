#include "game/addons/VOK_Tmpl_PortableTeleport.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkManager.h"
#include "game/actors/Player.h"
#include "game/content/AssetJson.h"
#include "game/content/TextFormat.h"

void VOK_Tmpl_PortableTeleport::Use(Player& player, int32_t inventoryIndex) const {
    if (decreaseAmount != 0) {
        if (player.inventory[static_cast<size_t>(inventoryIndex)].amount < decreaseAmount) return;
        DecreaseSlot(player, inventoryIndex, decreaseAmount);
    }
    if (teleportToClosestSpawnpoint) {
        engine::net::NetworkManager* manager = engine::net::NetworkManager::singleton;
        if (!manager) throw std::logic_error("no network manager for the nearest start position");
        engine::Vector2 at = player.GetTransform().Position().XY();
        engine::GameObject& start = manager->GetNearestStartPosition(at);
        player.VOK_Warp(start.GetTransform().Position().XY());
    } else {
        teleportationTarget.OnTeleport(&player);
    }
}

std::string VOK_Tmpl_PortableTeleport::ToolTip(const ItemSlot& slotInfo) const {
    std::string tip = UsableItem::ToolTip(slotInfo);
    TextFormat::Replace(tip, "{DESTINATION}", teleportationTarget.name());
    return tip;
}

void VOK_Tmpl_PortableTeleport::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    AssetJson::Read(json, "teleportationTarget", teleportationTarget.targetPosition);
    AssetJson::Read(json, "teleportToClosestSpawnpoint", teleportToClosestSpawnpoint);
    AssetJson::Read(json, "decreaseAmount", decreaseAmount);
}
