/*
 * Ties a summoned entity to its owner and to the inventory item it came from. SyncToOwnerItem
 * finds that item by network id and stores the copy that SyncStateToItemSlot fills, which derived
 * classes extend. The owner reference is synchronised after the entity's own fields.
 */
#include "game/actors/Summonable.h"

#include "engine/core/GameObject.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "game/actors/Player.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/SummonableItem.h"

PlayerBase* Summonable::owner() const {
    engine::net::NetworkIdentity* identity = _owner.Get(*this);
    return identity ? identity->GetGameObject().GetComponent<Player>() : nullptr;
}

void Summonable::SetOwner(PlayerBase* value) {
    // The bit is set only when Set reports a change, so assigning the same owner again sends
    // nothing.
    if (_owner.Set(value ? &value->Identity() : nullptr)) SetDirtyBit(OwnerBit);
}

void Summonable::SyncToOwnerItem() {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Summonable::SyncToOwnerItem()")) return;
    PlayerBase* player = owner();
    if (!player) return;
    for (size_t i = 0; i < player->inventory.Count(); ++i) {
        const ItemSlot& slot = player->inventory[i];
        // An item with id 0 names no summoned entity, so it must not match even if NetId() is 0.
        if (slot.amount >= 1 && slot.item.summoned != 0 && slot.item.summoned == NetId()) {
            player->inventory.Set(i, SyncStateToItemSlot(slot));
            return;
        }
    }
}

ItemSlot Summonable::SyncStateToItemSlot(ItemSlot slot) {
    slot.item.summonedHealth = health();
    slot.item.summonedLevel = level();
    const auto* definition = dynamic_cast<const SummonableItem*>(slot.item.data());
    // Health 0 costs one unit per call, so a death must be written only once.
    if (definition && definition->removeItemIfDied && health() == 0) slot.DecreaseAmount(1);
    return slot;
}

// ---- Synchronised state: after the entity's part, the owner (initially
// without a mask).

bool Summonable::OnSerialize(engine::net::NetworkWriter& writer, bool initialState) {
    bool wrote = Entity::OnSerialize(writer, initialState);
    if (initialState) {
        _owner.Write(writer);
        return true;
    }
    // Written before the owner check because the reader takes a mask in each delta.
    WriteDirtyBits(writer);
    if (!IsDirtyBit(OwnerBit)) return wrote;
    _owner.Write(writer);
    return true;
}

void Summonable::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    Entity::OnDeserialize(reader, initialState);
    if (initialState) {
        _owner.Read(reader);
        return;
    }
    if (ReadDirtyBits(reader) & OwnerBit) _owner.Read(reader);
}
