/*
 * Carries out the use of a teleport item: it checks the slot, finds the destination, spends the
 * units and then warps the player. Destination chooses between the nearest start position and the
 * named marker, and its empty result is what makes Use refuse. Load and ToolTip extend the
 * UsableItem versions.
 */
#include "game/addons/VOK_Tmpl_PortableTeleport.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkManager.h"
#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"
#include "game/content/TextFormat.h"

void VOK_Tmpl_PortableTeleport::Use(PlayerBase& player, int32_t inventoryIndex) const {
    // The caller must pass the index of an existing slot. With decreaseAmount 0 the slot is not
    // read at all.
    if (decreaseAmount != 0 && player.inventory[static_cast<size_t>(inventoryIndex)].amount < decreaseAmount) return;
    // The destination is found before anything is spent: a use that cannot
    // move the player must not cost the item.
    std::optional<engine::Vector2> destination = Destination(player);
    if (!destination) {
        engine::Log::Error("portable teleport " + name + ": no marker \"" + teleportationTarget.name() +
                           "\" in scene " + player.GetGameObject().GetScene().Name());
        player.TargetShowTextState(noDestinationMessage);
        return;
    }
    if (decreaseAmount != 0) DecreaseSlot(player, inventoryIndex, decreaseAmount);
    player.VOK_Warp(*destination);
}

std::optional<engine::Vector2> VOK_Tmpl_PortableTeleport::Destination(PlayerBase& player) const {
    // The flag wins over a marker: when it is set, teleportationTarget is not consulted.
    if (teleportToClosestSpawnpoint) {
        engine::net::NetworkManager* manager = engine::net::NetworkManager::singleton;
        // Thrown while Use is still looking for the destination, so no units have been spent by
        // then.
        if (!manager) throw std::logic_error("no network manager for the nearest start position");
        engine::Vector2 at = player.GetTransform().Position().XY();
        return manager->GetNearestStartPosition(at).GetTransform().Position().XY();
    }
    engine::GameObject* marker = teleportationTarget.FindMarker(player.GetGameObject().GetScene());
    if (!marker) return std::nullopt;
    return marker->GetTransform().Position().XY();
}

std::string VOK_Tmpl_PortableTeleport::ToolTip(const ItemSlot& slotInfo) const {
    std::string tip = UsableItem::ToolTip(slotInfo);
    // Runs on the finished base text, so a placeholder that came in through the item's name is
    // replaced too.
    TextFormat::Replace(tip, "{DESTINATION}", teleportationTarget.name());
    return tip;
}

void VOK_Tmpl_PortableTeleport::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    AssetJson::Read(json, "teleportationTarget", teleportationTarget.targetPosition);
    AssetJson::Read(json, "teleportToClosestSpawnpoint", teleportToClosestSpawnpoint);
    AssetJson::Read(json, "decreaseAmount", decreaseAmount);
}
