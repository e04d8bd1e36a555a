/*
 * Carries a ground item from the player's request to his bag or purse. SetTargetItem makes the
 * early checks and sends CmdItemPickup; OnCmdItemPickup checks the request again on the server and
 * hands it to PickUpGold or PickUpItem, which also handle party sharing. Only when one of them
 * returns true is the corpse slot emptied and the ground item destroyed; otherwise the item stays
 * where it is. Item definitions come from the drop itself or, failing that, from the item table by
 * name.
 */
#include "game/actors/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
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
#include "game/content/TextFormat.h"

namespace {

// Null when there is no item table, the drop has no name yet or the table does not know the name;
// callers must check.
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
    // The corpse may be gone, or may have respawned with new loot. A respawn raises lootLife, so a
    // drop thrown in life 0 no longer touches the monster in life 1.
    if (!corpse || corpse->lootLife != drop.corpseLife) return;
    if (gold) corpse->SetGold(0);
    const auto index = static_cast<size_t>(drop.corpseSlot);
    if (drop.corpseSlot < 0 || index >= corpse->inventory.Count()) return;
    ItemSlot slot = corpse->inventory[index];
    // The slot is emptied and not removed. A removal would shift the later slots, and the other
    // ground items of this corpse hold indexes into the same inventory.
    slot.amount = 0;
    corpse->inventory.Set(index, slot);
}

}  // namespace

// Ties the name "CmdItemPickup" to the handler that CmdItemPickup invokes.
void Player::RegisterLootCalls() {
    engine::net::RemoteCallRegistry::Register<&Player::OnCmdItemPickup>(engine::net::RemoteCallKind::Command, "Player",
                                                                        "CmdItemPickup");
}

void Player::SetTargetItem(ItemDrop* item) {
    // Counts down on every call, also when there is no item.
    if (dropRestCount > 0) --dropRestCount;
    if (!item) return;
    if (item->ownerPlayer && *item->ownerPlayer != Name()) return;
    if (state() != "IDLE" && state() != "MOVING") return;
    const ScriptableItem* data = DefinitionOf(*item);
    const bool isGold = data && IsGold(*data);
    // After a failed attempt the count is 60: the next 59 calls bring it down to 1 and stop here,
    // and the 60th reaches 0 and tries again. Gold needs no slot and is not held back.
    if (dropRestCount > 0 && !isGold) return;
    if ((item->GetTransform().Position() - GetTransform().Position()).Magnitude() > 1.5f) return;
    // Only a request goes out here; nothing is added to the inventory until the server handler
    // accepts it.
    if (isGold || (data && InventoryCanAdd(Item(*data), item->amount()))) {
        CmdItemPickup(&item->Identity());
        return;
    }
    // Starts the pause, so the popup does not come back on every call while the player stands on
    // the item.
    dropRestCount = 60;
    if (UISystemMessage* messages = UISystemMessage::Instance(GetScene()))
        messages->CreateMessagePopup("인벤토리 공간이 부족합니다.", engine::render::Color::White());
}

void Player::CmdItemPickup(engine::net::NetworkIdentity* item) { Command<&Player::OnCmdItemPickup>(item); }

namespace {

// One piece reads "Sword 획득", three read "Sword 3개 획득".
std::string PickupText(const ItemDrop& drop, const ScriptableItem& data) {
    return drop.amount() == 1 ? data.name + " 획득" : data.name + " " + std::to_string(drop.amount()) + "개 획득";
}

// The colour tag that announces a rare or unique find; "" for the others.
std::string RarityColour(const ScriptableItem& data) {
    if (data.rarity == ScriptableItem::Rarity::Unique) return "<Color=#F2CB61>";
    if (data.rarity == ScriptableItem::Rarity::Rare) return "<Color=#990085>";
    return "";
}

// A rare or unique find is written to the item log of the character who got it.
void LogFind(Player& finder, const ItemDrop& drop, const ScriptableItem& data) {
    if (data.rarity != ScriptableItem::Rarity::Rare && data.rarity != ScriptableItem::Rarity::Unique) return;
    const auto& log = ActorWorld::Of(finder.GetScene()).itemLog;
    if (!log) return;
    // The fields are told apart by their prefixes. An item without a skill leaves nothing after
    // ",S".
    log(finder.Name(), "DropItem,AddItem," + data.name + ",E" + std::to_string(drop.statEnchant) + ",O" +
                           std::to_string(drop.optionBonus) + ",OV" + TextFormat::General(drop.optionValue) + ",S" +
                           drop.skillName.value_or("") + ",SV" + std::to_string(drop.skillValue));
}

// All or nothing: a sum that would pass GoldMax changes nothing, while one that lands exactly on
// GoldMax is accepted.
bool Credit(Player& player, int64_t amount) {
    if (amount < 0 || player.gold() + amount > Entity::GoldMax) return false;
    player.SetGold(player.gold() + amount);
    return true;
}

}  // namespace

// False when the pile stays on the ground.
bool Player::PickUpGold(const ItemDrop& drop) {
    // Without sharing the whole pile goes to the finder, and a full purse leaves it on the ground.
    if (!InParty() || !party.shareGold) {
        if (!Credit(*this, drop.amount())) return false;
        TargetShowTextState(std::to_string(drop.amount()) + "골드 획득");
        return true;
    }
    const std::vector<Player*> members = GetPartyMembersInProximity();
    // Whole coins only: 100 gold among three members gives 33 each, and the last coin goes to
    // nobody. The test for an empty list also avoids a division by zero.
    const int64_t share = members.empty() ? 0 : drop.amount() / static_cast<int64_t>(members.size());
    if (share < 1) return true;
    // A member whose purse is full misses his share, like the remainder of the division.
    for (Player* member : members)
        if (member->health() >= 0 && Credit(*member, share))
            member->TargetShowTextState("[파티] " + std::to_string(share) + "골드 획득");
    return true;
}

// False when the item stays on the ground.
bool Player::PickUpItem(const ItemDrop& drop, const ScriptableItem& data) {
    const std::string text = PickupText(drop, data);
    const std::string colour = RarityColour(data);
    // Passes on the enchantment, option and skill values stored on the drop, so the item keeps
    // what it had on the corpse.
    auto add = [&](Player& to) {
        return to.InventoryAdd(Item(data), drop.amount(), drop.statEnchant, drop.enchantEnd, drop.optionBonus,
                               drop.optionValue, drop.skillName.value_or(""), drop.skillValue);
    };
    // An item without an owner skips the sharing and goes to the player who picked it up.
    if (InParty() && party.shareItem && drop.ownerPlayer) {
        const std::vector<Player*> members = GetPartyMembersInProximity();
        if (members.empty()) return false;
        // A random start with wrap-around tries each member once. With three members and start 2
        // the order is 2, 0, 1.
        const size_t start = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(members.size())));
        for (size_t k = 0; k < members.size(); ++k) {
            Player* member = members[(start + k) % members.size()];
            // Dead or trading members and those without room are passed over, and the item goes to
            // the next in turn. If nobody qualifies, it stays on the ground.
            if (!member || member->health() <= 0 || member->state() == "TRADING" ||
                !member->InventoryCanAdd(Item(data), drop.amount()))
                continue;
            if (!add(*member)) return false;
            LogFind(*member, drop, data);
            // A plain find is shown to its receiver alone; a rare or unique one is announced to
            // all the members in proximity.
            if (colour.empty()) {
                member->TargetShowTextState(text);
            } else {
                const std::string shown = "[파티] " + member->Name() + "님이 " + colour + text + "</Color>";
                for (Player* told : members)
                    if (told) told->TargetShowTextState(shown);
            }
            return true;
        }
        return false;
    }
    if (!add(*this)) {
        TargetShowTextState("인벤토리 공간이 부족합니다.");
        return false;
    }
    LogFind(*this, drop, data);
    TargetShowTextState(colour.empty() ? text : colour + text + "</Color>");
    return true;
}

// Runs on the server and does not rely on the checks in SetTargetItem: life, state, distance and
// ownership are tested again with the server's own values. A null identity, an object without
// ItemDrop or one without a server ends the call quietly.
void Player::OnCmdItemPickup(engine::net::NetworkIdentity* item) {
    ItemDrop* drop = item ? item->GetGameObject().GetComponent<ItemDrop>() : nullptr;
    engine::net::NetworkServer* server = drop ? drop->Identity().Server() : nullptr;
    if (!server) return;
    if (health() <= 0 || (state() != "IDLE" && state() != "MOVING")) return;
    // The reach is the 1.5 of SetTargetItem plus the configured tolerance.
    if ((drop->GetTransform().Position() - GetTransform().Position()).Magnitude() >
        1.5f + ActorWorld::Of(GetScene()).settings.reachTolerance)
        return;
    if (drop->ownerPlayer && *drop->ownerPlayer != Name()) return;
    const ScriptableItem* data = DefinitionOf(*drop);
    if (!data) return;
    const bool isGold = IsGold(*data);
    if (isGold ? !PickUpGold(*drop) : !PickUpItem(*drop, *data)) return;
    // Must come before Destroy, because the link to the corpse is read from the drop.
    EmptyCorpseSlot(*drop, isGold);
    server->Destroy(drop->GetGameObject());
}
