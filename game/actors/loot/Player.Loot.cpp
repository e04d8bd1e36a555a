#include "game/actors/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/render/Color.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Monster.h"
#include "game/actors/loot/ItemDrop.h"
#include "game/client/services/UISystemMessage.h"
#include "game/content/Extensions.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"

namespace {

const ScriptableItem* DefinitionOf(const ItemDrop& drop) {
    if (drop.data) return drop.data;
    const ScriptableItem::Dictionary* items = ScriptableItem::dict();
    if (!items || !drop.ItemName) return nullptr;
    auto found = items->find(Extensions::GetStableHashCode(*drop.ItemName));
    return found == items->end() ? nullptr : found->second;
}

bool IsGold(const ScriptableItem& data) { return data.name == "Gold"; }

// Empties what the item was thrown from, while the corpse is still in the life it was thrown in.
void EmptyCorpseSlot(const ItemDrop& drop, bool gold) {
    auto* corpse = dynamic_cast<Monster*>(drop.corpse.Get());
    if (!corpse || corpse->lootLife != drop.corpseLife) return;
    if (gold) corpse->SetGold(0);
    const auto index = static_cast<size_t>(drop.corpseSlot);
    if (drop.corpseSlot < 0 || index >= corpse->inventory.Count()) return;
    ItemSlot slot = corpse->inventory[index];
    slot.amount = 0;
    corpse->inventory.Set(index, slot);
}

}  // namespace

void Player::RegisterLootCalls() {
    engine::net::RemoteCallRegistry::Register<&Player::OnCmdItemPickup>(engine::net::RemoteCallKind::Command, "Player",
                                                                        "CmdItemPickup");
}

void Player::SetTargetItem(ItemDrop* item) {
    if (dropRestCount > 0) --dropRestCount;
    if (!item) return;
    if (item->ownerPlayer && *item->ownerPlayer != Name()) return;
    if (state() != "IDLE" && state() != "MOVING") return;
    const ScriptableItem* data = DefinitionOf(*item);
    const bool isGold = data && IsGold(*data);
    if (dropRestCount > 0 && !isGold) return;
    if ((item->GetTransform().Position() - GetTransform().Position()).Magnitude() > 1.5f) return;
    if (isGold || (data && InventoryCanAdd(Item(*data), item->amount()))) {
        CmdItemPickup(&item->Identity());
        return;
    }
    dropRestCount = 60;
    if (UISystemMessage* messages = UISystemMessage::Instance(GetScene()))
        messages->CreateMessagePopup("인벤토리 공간이 부족합니다.", engine::render::Color::White());
}

void Player::CmdItemPickup(engine::net::NetworkIdentity* item) { Command<&Player::OnCmdItemPickup>(item); }

void Player::OnCmdItemPickup(engine::net::NetworkIdentity* item) {
    ItemDrop* drop = item ? item->GetGameObject().GetComponent<ItemDrop>() : nullptr;
    engine::net::NetworkServer* server = drop ? drop->Identity().Server() : nullptr;
    if (!server) return;
    if (health() <= 0 || (state() != "IDLE" && state() != "MOVING")) return;
    if ((drop->GetTransform().Position() - GetTransform().Position()).Magnitude() >
        1.5f + ActorWorld::Of(GetScene()).settings.reachTolerance)
        return;
    if (drop->ownerPlayer && *drop->ownerPlayer != Name()) return;
    const ScriptableItem* data = DefinitionOf(*drop);
    if (!data) return;
    const bool isGold = IsGold(*data);
    if (isGold) {
        if (drop->amount() < 0 || gold() + drop->amount() > GoldMax) return;
        SetGold(gold() + drop->amount());
    } else if (!InventoryAdd(Item(*data), drop->amount(), drop->statEnchant, drop->enchantEnd, drop->optionBonus,
                             drop->optionValue, drop->skillName.value_or(""), drop->skillValue)) {
        return;
    }
    EmptyCorpseSlot(*drop, isGold);
    server->Destroy(drop->GetGameObject());
}
