/*
 * Turns an inventory slot's stored record into a live pet. The prefab is instantiated near the
 * player, filled from the slot, spawned on the player's server and made active, and its network id
 * then goes back into the slot.
 */
#include "game/content/PetItem.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "game/actors/base/PetBase.h"
#include "game/actors/base/PlayerBase.h"

bool PetItem::CanUse(PlayerBase& player, int32_t inventoryIndex) const {
    return SummonableItem::CanUse(player, inventoryIndex) && player.activePet() == nullptr;
}

void PetItem::Use(PlayerBase& player, int32_t inventoryIndex) const {
    SummonableItem::Use(player, inventoryIndex);
    auto index = static_cast<size_t>(inventoryIndex);
    // A local copy, taken after the base class has run; edits to it reach the inventory only
    // through the Set call at the end.
    ItemSlot slot = player.inventory[index];

    engine::Vector2 place = player.petDestination();
    engine::GameObject& object =
        player.GetScene().Instantiate(*summonPrefab, engine::Vector3(place), engine::Vector3{});
    object.SetName(summonPrefab->Name());
    // Clients make their copy from the same template.
    object.SetTemplatePath(summonPrefab->ResourcePath());
    auto* pet = object.GetComponent<PetBase>();
    if (!pet) throw std::logic_error("PetItem " + name + ": summonPrefab has no Pet");
    pet->SetOwner(&player);
    // The level first, so the stored health is not cut to a lower level's maximum.
    pet->SetLevel(slot.item.summonedLevel);
    pet->SetHealth(slot.item.summonedHealth);
    pet->SetExperience(slot.item.summonedExperience);

    engine::net::NetworkServer* server = player.Identity().Server();
    if (!server) throw std::logic_error("PetItem " + name + ": the player is not spawned on a server");
    server->Spawn(object);
    player.SetActivePet(pet);
    // Read after Spawn, so the slot records the id of an object the server already knows.
    slot.item.summoned = pet->NetId();
    player.inventory.Set(index, slot);
}
