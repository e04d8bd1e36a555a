/*
 * Checks loot from the monster's death to the pickup, with one server and two clients. The first
 * test drops items from a wolf with scripted random results and picks them up by commands over the
 * wire, mixed with requests that must be refused or ignored. The second calls the pickup handler
 * directly on the server and follows how gold and items are shared in a party, what each player is
 * told and what is logged. Its steps build on one another: gold totals and filled slots carry over
 * from one pickup to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/testing/ScriptedRandom.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/loot/ItemDrop.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/Party.h"
#include "game/content/ScriptableItem.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"

namespace {

// Hero on client a and Other on client b, with a wolf halfway between their
// start positions; the ground items come from the actors' content.
class LootNet : public ActorContentTest {
public:
    // Owns the players and the wolf the pointers below refer to, so it is released before the
    // content is torn down.
    std::unique_ptr<NetWorld> w;
    TestPlayer* hero = nullptr;
    TestPlayer* other = nullptr;
    TestMonster* wolf = nullptr;

    void SetUp() override {
        ActorContentTest::SetUp();
        w = std::make_unique<NetWorld>();
        hero = &w->Join(w->a, "Hero");
        other = &w->Join(w->b, "Other");
        const engine::Vector2 h = hero->GetTransform().Position().XY();
        const engine::Vector2 o = other->GetTransform().Position().XY();
        // Halfway, so that loot thrown to either side lands nearer to one of the players.
        wolf = &w->SpawnMonster("Wolf", {(h.x + o.x) / 2, (h.y + o.y) / 2});
        wolf->moveProbability = 0.0f;
    }
    void TearDown() override {
        w.reset();
        ActorContentTest::TearDown();
    }
    static const ScriptableItem& Definition(const char* name) {
        return *ContentLoader::LoadPath<ScriptableItem>(std::string("Designs/Datas/Items/") + name);
    }
    ItemDrop* Drop(const std::string& name) const {
        // Searches the server's scene, so the result is the authoritative object; null when no
        // such item lies there.
        for (ItemDrop* drop : w->serverScene.FindObjectsOfType<ItemDrop>())
            if (drop->ItemName == name) return drop;
        return nullptr;
    }
    // A ground item spawned where the player stands.
    ItemDrop& Ground(const std::string& name, int32_t amount, std::optional<std::string> owner, const Player& at) {
        engine::GameObject& object = w->Place(NetWorld::itemTemplate, at.GetTransform().Position().XY());
        object.SetName(name);
        ItemDrop& drop = *object.GetComponent<ItemDrop>();
        // Name, amount and owner are set before Spawn, so they are part of the first state the
        // clients receive.
        drop.SetItemName(name);
        drop.SetAmount(amount);
        drop.SetOwnerPlayer(std::move(owner));
        w->server.Spawn(object);
        return drop;
    }
    // The player's own copy on its client.
    static TestPlayer& Local(engine::net::NetworkClient& client) {
        return *client.LocalPlayer()->GetGameObject().GetComponent<TestPlayer>();
    }
};

TEST_F(LootNet, LootLandsOnBothClientsAndOnlyItsOwnerPicksItUpOverTheWire) {
    // The sign of the x direction from the wolf to Hero, so the throws below do not depend on
    // which side he starts on.
    const float towardHero = hero->GetTransform().Position().x > wolf->GetTransform().Position().x ? 1.0f : -1.0f;
    wolf->dropChances = {{&Definition("Sword"), 1.0f}, {&Definition("Dagger"), 1.0f}};
    {
        engine::testing::ScriptedRandomScope random;
        // Results are handed out in the order queued, so this list has to mirror the draws
        // OnDeathReward makes. A new or reordered draw there means changing it here.
        random->QueueRangeInt(9).QueueRangeInt(1).QueueValue(0.5f).QueueValue(0.5f);
        // None of the level band's candidates passes its roll.
        ScriptableItem::dict();
        // One failing roll for each candidate that does not stack; the number depends on the
        // content, hence the loop.
        for (const ScriptableItem* candidate : ScriptableItem::dropItems()[0].dropItem)
            if (candidate->maxStack == 1) random->QueueValue(1.0f);
        // The sword and the gold land toward Hero, the dagger toward Other.
        random->QueueInsideUnitCircle({towardHero, 0.0f})
            .QueueInsideUnitCircle({-towardHero, 0.0f})
            .QueueInsideUnitCircle({towardHero * 0.8f, 0.6f});
        wolf->OnDeathReward("Hero");
        // A result left over would mean that a draw was skipped and the later ones were not what
        // the test intended.
        EXPECT_TRUE(random->AllConsumed());
    }
    ItemDrop* sword = Drop("Sword");
    ItemDrop* dagger = Drop("Dagger");
    ItemDrop* pile = Drop("Gold");
    ASSERT_TRUE(sword && dagger && pile);
    // The ids outlive the objects: the sword and the pile are destroyed by the pickup, but the
    // waits still ask for them.
    const uint32_t swordId = sword->NetId(), daggerId = dagger->NetId(), pileId = pile->NetId();
    ASSERT_TRUE(w->Until([&] {
        for (engine::net::NetworkClient* client : {&w->a, &w->b})
            for (ItemDrop* drop : {sword, dagger, pile}) {
                ItemDrop* copy = w->Copy<ItemDrop>(*client, drop->NetId());
                // Landing is exact, so no tolerance is needed; each client has to finish its own
                // flight.
                if (!copy || copy->GetTransform().Position().XY() != drop->endingPoint()) return false;
            }
        return true;
    }));
    EXPECT_EQ(w->Copy<ItemDrop>(w->b, daggerId)->ownerPlayer, "Hero");

    // Other has room and stands within reach of the dagger, which is Hero's.
    other->inventory.Add(ItemSlot{});
    Local(w->b).CmdItemPickup(&w->Copy<ItemDrop>(w->b, daggerId)->Identity());
    // Ids that name nothing, or no ground item, are ignored.
    Local(w->a).CmdItemPickup(nullptr);
    // The command takes an identity, which cannot express an id that no object has, so the message
    // is built by hand.
    engine::net::NetworkWriter unknown;
    unknown.WriteNetId(999999);
    engine::net::CommandMessage named;
    named.netId = hero->NetId();
    named.componentIndex = hero->ComponentIndex();
    named.callId = engine::net::RemoteCallRegistry::CallId("Player", "CmdItemPickup");
    named.arguments = {unknown.Data().begin(), unknown.Data().end()};
    w->a.Send(named);
    ASSERT_NE(w->Copy<TestMonster>(w->a, wolf->NetId()), nullptr);
    // The wolf's id does exist on the server, but it names no ground item.
    Local(w->a).CmdItemPickup(&w->Copy<TestMonster>(w->a, wolf->NetId())->Identity());
    // The slot the sword will go into; the gold pile needs none.
    hero->inventory.Add(ItemSlot{});
    Local(w->a).CmdItemPickup(&w->Copy<ItemDrop>(w->a, swordId)->Identity());
    Local(w->a).CmdItemPickup(&w->Copy<ItemDrop>(w->a, pileId)->Identity());
    // Both items must vanish from both clients, not just from the one that picked them up.
    ASSERT_TRUE(w->Until([&] {
        return !w->Copy<ItemDrop>(w->a, swordId) && !w->Copy<ItemDrop>(w->b, swordId) &&
               !w->Copy<ItemDrop>(w->a, pileId) && !w->Copy<ItemDrop>(w->b, pileId);
    }));
    EXPECT_EQ(hero->inventory[0].item.data(), &Definition("Sword"));
    EXPECT_EQ(hero->gold(), 10);
    // Taking the pile and the sword from the ground also empties them on the corpse, so they
    // cannot be looted a second time.
    EXPECT_EQ(wolf->gold(), 0);
    EXPECT_EQ(wolf->inventory[0].amount, 0);
    // The refused dagger stays, on the corpse and on both clients.
    EXPECT_EQ(Drop("Dagger"), dagger);
    EXPECT_EQ(wolf->inventory[1].amount, 1);
    EXPECT_NE(w->Copy<ItemDrop>(w->b, daggerId), nullptr);
    EXPECT_EQ(other->inventory[0].amount, 0);
    // Refused and meaningless requests are no reason to disconnect a client.
    EXPECT_TRUE(w->a.IsConnected());
    EXPECT_TRUE(w->b.IsConnected());
}

TEST_F(LootNet, APartySplitsAGoldPileAmongItsMembersNearbyAndGivesMonsterLootToOneWithRoom) {
    Party party;
    party.partyId = 1;
    party.members = std::vector<std::string>{"Hero", "Other"};
    party.shareGold = party.shareItem = true;
    hero->party = other->party = party;
    // Sharing counts only members nearby, so both have to be found in range before the first
    // pickup.
    ASSERT_TRUE(w->Until([&] { return hero->GetPartyMembersInProximity().size() == 2; }));
    std::vector<std::string> logged;
    // The callback holds a reference to the local list, which is why the test clears it at the
    // end.
    ActorWorld::Of(w->serverScene).itemLog = [&](const std::string& name, const std::string& line) {
        logged.push_back(name + ": " + line);
    };
    auto pickUp = [&](ItemDrop& drop) {
        // Read before the call, since a successful pickup destroys the drop. True means that the
        // item has left the server.
        const uint32_t id = drop.NetId();
        hero->OnCmdItemPickup(&drop.Identity());
        return w->server.FindSpawned(id) == nullptr;
    };
    auto texts = [](TestPlayer& player) {
        std::vector<std::string> shown = player.shownTexts;
        // Emptied on each read, so every check sees only the messages since the last one.
        player.shownTexts.clear();
        return shown;
    };

    // 11 between two: 5 each, the odd one is lost; 1 between two is nothing, and the pile goes.
    EXPECT_TRUE(pickUp(Ground("Gold", 11, "Hero", *hero)));
    EXPECT_EQ(hero->gold(), 5);
    EXPECT_EQ(other->gold(), 5);
    EXPECT_EQ(texts(*hero), std::vector<std::string>{"[파티] 5골드 획득"});
    EXPECT_EQ(texts(*other), std::vector<std::string>{"[파티] 5골드 획득"});
    EXPECT_TRUE(pickUp(Ground("Gold", 1, "Hero", *hero)));
    // Still 10 from the first pile: 1 / 2 rounds down to 0, yet the pickup counts as done.
    EXPECT_EQ(hero->gold() + other->gold(), 10);

    // Monster loot goes to a member with room, whoever the draw starts with; all hear of a unique find.
    other->inventory.Add(ItemSlot{});
    // Hero has no slot at all at this point, so Other must receive the item both when the draw
    // starts with him and when it does not.
    for (int start : {0, 1}) {
        SCOPED_TRACE(start);
        engine::testing::ScriptedRandomScope random;
        random->QueueRangeInt(start);
        ItemSlot emptied;
        // Clears the slot the previous round filled, or the second round would find no room.
        other->inventory.Set(0, emptied);
        EXPECT_TRUE(pickUp(Ground("Elixir", 1, "Hero", *hero)));
        EXPECT_EQ(other->inventory[0].item.data(), &Definition("Elixir"));
        const std::vector<std::string> told{"[파티] Other님이 <Color=#F2CB61>Elixir 획득</Color>"};
        EXPECT_EQ(texts(*hero), told);
        EXPECT_EQ(texts(*other), told);
    }
    // One line per round, under the receiver's name and not that of Hero, who picked it up.
    EXPECT_EQ(logged, std::vector<std::string>(2, "Other: DropItem,AddItem,Elixir,E0,O0,OV0,S,SV0"));
    logged.clear();
    // With nobody's room it stays.
    ItemDrop& stays = Ground("Elixir", 1, "Hero", *hero);
    {
        engine::testing::ScriptedRandomScope random;
        random->QueueRangeInt(0);
        EXPECT_FALSE(pickUp(stays));
    }

    // A player's own drop has no owner: the picker keeps it, sharing or not.
    hero->inventory.Add(ItemSlot{});
    EXPECT_TRUE(pickUp(Ground("Ore", 3, std::nullopt, *hero)));
    EXPECT_EQ(hero->inventory[0].item.data(), &Definition("Ore"));
    EXPECT_EQ(hero->inventory[0].amount, 3);
    EXPECT_EQ(texts(*hero), std::vector<std::string>{"Ore 3개 획득"});
    // Without an owner the item is not party loot, so Other is told nothing.
    EXPECT_TRUE(texts(*other).empty());

    // Alone, the picker takes the whole pile.
    hero->party = Party{};
    EXPECT_TRUE(pickUp(Ground("Gold", 7, "Hero", *hero)));
    // The 5 from the first split plus all 7 of this pile.
    EXPECT_EQ(hero->gold(), 12);
    EXPECT_EQ(texts(*hero), std::vector<std::string>{"7골드 획득"});
    // A common find is not logged, a unique one is.
    EXPECT_TRUE(logged.empty());
    // A second slot is needed because the ore occupies the first.
    hero->inventory.Add(ItemSlot{});
    ItemDrop& unique = Ground("Elixir", 1, "Hero", *hero);
    // These fields are not sent to clients, so setting them after the spawn is enough for the
    // server's pickup to use them.
    unique.statEnchant = 2;
    unique.optionValue = 2.5f;
    unique.skillName = "Bolt";
    EXPECT_TRUE(pickUp(unique));
    EXPECT_EQ(texts(*hero), std::vector<std::string>{"<Color=#F2CB61>Elixir 획득</Color>"});
    // The values set above appear as E2, OV2.5 and SBolt; the two left at their defaults appear as
    // O0 and SV0.
    EXPECT_EQ(logged, std::vector<std::string>{"Hero: DropItem,AddItem,Elixir,E2,O0,OV2.5,SBolt,SV0"});
    ActorWorld::Of(w->serverScene).itemLog = nullptr;
}

}  // namespace
