/*
 * Rolls a dead monster's reward, throws it on the ground and decides who may loot the corpse.
 * OnDeathReward fills the gold and the inventory and ends in MonsterItemDrop, which spawns one
 * ItemDrop for each slot that can be shown. The corpse keeps its loot, and each ground item
 * remembers the corpse, its slot index and its lootLife, so that a pick-up can later empty the
 * right slot. Both methods do nothing when the server guard refuses them.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Guid.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkServer.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Monster.h"
#include "game/actors/Player.h"
#include "game/actors/VOK_Tools.h"
#include "game/actors/loot/ItemDrop.h"
#include "game/content/AddonItemDrop.h"
#include "game/content/Extensions.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/LootRolls.h"
#include "game/content/PetItem.h"
#include "game/content/ScriptableItem.h"

namespace {

ItemSlot LootSlot(const ScriptableItem& item) {
    return ItemSlot(Item(item), std::nullopt, 0, 0, 0.0f, 1, 0, false, true);
}

// The member list is optional; a party without one lists nobody.
bool PartyLists(const Party& party, const std::string& name) {
    return party.members && std::find(party.members->begin(), party.members->end(), name) != party.members->end();
}

}  // namespace

void Monster::OnDeathReward(const std::string& targetName) {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Monster::OnDeathReward(System.String)")) return;
    // The first call replaces whatever gold the monster had, the second adds to it. The level
    // bounds use integer division: level 1 asks for 0 and 2, level 5 for 2 and 6.
    SetGold(engine::Random::Range(lootGoldMin, lootGoldMax));
    SetGold(gold() + engine::Random::Range(level() / 2, level() + 1));
    // A chance without an item is passed over before the draw, so it uses up no random value.
    for (const ItemDropChance& chance : dropChances)
        if (chance.item && engine::Random::Value() <= chance.probability) inventory.Add(LootSlot(*chance.item));
    ActorWorld& world = ActorWorld::Of(GetScene());
    for (const ItemSlot& slot : LootRolls::GetDropItem(UniqueDropBonus, NormalDropBonus, level(), 5)) {
        const ScriptableItem* data = slot.item.data();
        if (!data) continue;
        // Looked up again for each slot, so two unique items from one death still write the entry
        // only once.
        const bool boardSet = std::any_of(world.ResetUserBoard.begin(), world.ResetUserBoard.end(),
                                          [](const auto& entry) { return entry.first == 1; });
        if (data->rarity == ScriptableItem::Rarity::Unique && !boardSet)
            world.SetUserBoard(1, "누군가가 " + GetGameObject().Name() + "을 잡아서 " + data->name + "를 얻었다는데?");
        inventory.Add(slot);
    }
    MonsterItemDrop(targetName);
}

void Monster::MonsterItemDrop(const std::string& targetName) {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Monster::MonsterItemDrop(System.String)")) return;
    const engine::Template* prefab = AddonItemDrop::itemPrefab();
    engine::net::NetworkServer* server = Identity().Server();
    if (!prefab || !server) return;
    const ScriptableItem::Dictionary* items = ScriptableItem::dict();
    const int32_t goldHash = Extensions::GetStableHashCode("Gold");
    // Gold travels as an ordinary slot at the end of the inventory, which gives its pile a slot
    // index like the other items. The sum itself stays in gold().
    if (gold() > 0 && items && items->count(goldHash)) inventory.Add(LootSlot(*items->at(goldHash)));
    const engine::Vector2 p = GetTransform().Position().XY();
    for (size_t i = 0; i < inventory.Count(); ++i) {
        const ItemSlot slot = inventory[i];
        const ScriptableItem* data = slot.item.data();
        // Such slots stay on the corpse. The index i still counts them, so corpseSlot matches the
        // inventory and not the number of items thrown.
        if (!data || data->image.empty() || dynamic_cast<const PetItem*>(data)) continue;
        engine::Vector2 direction = engine::Random::InsideUnitCircle();
        // A zero draw has no direction; any direction will do.
        direction = direction == engine::Vector2{0.0f, 0.0f} ? engine::Random::OnUnitCircle() : direction.Normalized();
        engine::GameObject& object = GetScene().Instantiate(*prefab, {p.x, p.y, 0.0f}, {0.0f, 0.0f, 0.0f});
        object.SetTemplatePath(prefab->ResourcePath());
        ItemDrop* drop = object.GetComponent<ItemDrop>();
        // The same template serves every slot, so without the component the rest would fail too
        // and the loop ends here.
        if (!drop) {
            GetScene().Destroy(object);
            return;
        }
        // Other rarities keep the decay time the template came with.
        if (data->rarity == ScriptableItem::Rarity::Rare || data->rarity == ScriptableItem::Rarity::Unique)
            drop->decayTime = 35.0f;
        const bool isGold = data->name == "Gold";
        drop->SetItemName(data->name);
        object.SetName(data->name);
        drop->UniqueId = engine::Guid::NewV4();
        drop->SetAmount(isGold ? static_cast<int32_t>(gold()) : 1);
        drop->enchantEnd = slot.enchantEnd;
        drop->statEnchant = slot.enchantStat;
        drop->optionBonus = slot.optionBonus;
        drop->optionValue = slot.optionValue;
        drop->skillName = slot.skillName;
        drop->skillValue = slot.skillValue;
        drop->SetEndingPoint(p + direction);
        drop->SetOwnerPlayer(targetName);
        drop->corpse = this;
        // UpdateServer_DEAD raises lootLife at the respawn, which marks this link as belonging to
        // an earlier life.
        drop->corpseLife = lootLife;
        drop->corpseSlot = static_cast<int32_t>(i);
        // Comes after the fields are set, so the item enters the network with its name, amount and
        // owner in place.
        server->Spawn(object);
    }
}

// Amounts are checked and not the slot count, because a looted slot stays in the inventory with
// amount 0.
bool Monster::HasLoot() const {
    if (gold() > 0) return true;
    for (size_t i = 0; i < inventory.Count(); ++i)
        if (inventory[i].amount > 0) return true;
    return false;
}

// Tries the grants from widest to narrowest knowledge of the killer: everybody, the killer himself
// or an empty killer name, then party, guild and realm. When the killer is not online, the party
// and guild switches admit any player. An unset killer name is looked up as "".
bool Monster::VOK_ValidateTaggedLooting(Player& player) {
    if (LootEverybody) return true;
    const std::optional<std::string>& victor = lastAggressorName();
    if (victor && (*victor == player.Name() || victor->empty())) return true;
    Player* online = VOK_Tools::FindOnlinePlayerByName(GetScene(), victor.value_or(""));
    // One of the two party lists naming the other player is enough.
    if (LootVictorParty &&
        (!online || PartyLists(online->party, player.Name()) || PartyLists(player.party, online->Name())))
        return true;
    // Both guild names must be set and the killer's must not be empty, so two players without a
    // guild do not count as guild mates.
    if (LootVictorGuild && (!online || (online->guild.name && !online->guild.name->empty() && player.guild.name &&
                                        *player.guild.name == *online->guild.name)))
        return true;
    return LootVictorRealm && VOK_getAlliedRealms(&player);
}

bool Monster::VOK_ValidateTaggedLootingRealm(Player& player) { return VOK_getAlliedRealms(&player); }
