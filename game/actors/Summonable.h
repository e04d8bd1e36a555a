#pragma once

#include <cstdint>

#include "engine/net/NetworkReference.h"
#include "game/actors/Entity.h"
#include "game/actors/base/SummonableBase.h"

struct ItemSlot;

// A creature that belongs to a player and lives in one of the player's
// inventory slots while it is not out. The slot's Item keeps its state, which
// the creature writes back whenever that state matters (level-ups, death,
// removal).
class Summonable : public Entity, public virtual SummonableBase {
public:
    static constexpr uint64_t OwnerBit = 0x8000;

    // ---- Synchronised field
    engine::net::NetworkReference _owner;

    // The owning player, or none (also once its object is gone).
    PlayerBase* owner() const override;
    // Marks the bit only when the owner's object changes.
    void SetOwner(PlayerBase* value) override;

    // Server: the owner's first non-empty inventory slot that names this
    // creature as summoned gets the creature's state. Other containers are
    // not searched, so an item moved away keeps what it had.
    void SyncToOwnerItem();
    // The slot with the creature's health and level; a dead creature of an
    // item that is used up by its death takes one from the stack.
    virtual ItemSlot SyncStateToItemSlot(ItemSlot slot);

protected:
    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;
};
