/*
 * Carries an item use from the owner's client to the server and its effect back out to clients.
 * CmdUseInventoryItem sends the slot index, OnCmdUseInventoryItem validates and applies it, and
 * RpcUsedItem announces the item so that OnRpcUsedItem can run its OnUsed. RegisterItemCalls ties
 * both handlers to the names that identify them on the wire.
 */
#include "game/actors/Player.h"
#include "engine/net/RemoteCallRegistry.h"
#include "game/actors/items/ItemNetCodec.h"
#include "game/content/ItemSlot.h"
#include "game/content/UsableItem.h"

using engine::net::RemoteCallKind;
using engine::net::RemoteCallRegistry;

void Player::RegisterItemCalls() {
    RemoteCallRegistry::Register<&Player::OnCmdUseInventoryItem>(RemoteCallKind::Command, "Player",
                                                                 "CmdUseInventoryItem");
    RemoteCallRegistry::Register<&Player::OnRpcUsedItem>(RemoteCallKind::ClientRpc, "Player", "RpcUsedItem");
}

bool Player::InventoryOperationsAllowed() const {
    const std::string& now = state();
    if (now == "IDLE" || now == "MOVING" || now == "CASTING") return true;
    // A locked or accepted offer must not change any more, so items are frozen from then on.
    return now == "TRADING" && tradeStatus == TradeStatus::Free;
}

void Player::CmdUseInventoryItem(int32_t index) { Command<&Player::OnCmdUseInventoryItem>(index); }

void Player::RpcUsedItem(const Item& item) { Rpc<&Player::OnRpcUsedItem>(item); }

// The item's own Use trusts its caller, and the skill bar sends this without
// asking CanUse, so every check is repeated here.
void Player::OnCmdUseInventoryItem(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= inventory.Count()) return;
    if (health() <= 0 || !InventoryOperationsAllowed()) return;
    // A copy, because Use may empty the slot and the announcement below still needs the item.
    const ItemSlot slot = inventory[static_cast<size_t>(index)];
    if (slot.amount <= 0) return;
    // Null both for an item without a definition and for one that is not usable.
    const auto* usable = dynamic_cast<const UsableItem*>(slot.item.data());
    if (!usable || !usable->CanUse(*this, index)) return;
    usable->Use(*this, index);
    RpcUsedItem(slot.item);
}

void Player::OnRpcUsedItem(Item item) {
    if (const auto* usable = dynamic_cast<const UsableItem*>(item.data())) usable->OnUsed(*this);
}
