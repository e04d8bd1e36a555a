/*
 * Checks item use between one server and two clients: a pet summoned from its item, uses that must
 * be refused, and command messages that must be dropped. The fixture's player pointers are the
 * server's objects, while Mine and Seen look up a client's copy of them by net id. A test either
 * sends a command from a client and waits with Until for the copies to catch up, or calls an OnCmd
 * handler on the server object, which skips the network and can be checked at once. The slot order
 * built in SetUp matters, because the tests address items by index.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/RemoteCallRegistry.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/content/TestPet.h"

namespace {

// Hero on client a, Other on client b; Hero carries a pet item (slot 0), an
// empty slot (1), a gem that is not usable (2) and a potion (3).
class ItemUseNet : public ActorContentTest {
public:
    // Owns the server, both clients and their objects, so hero and other dangle once it is reset.
    // TearDown therefore resets it before the base class tears down the content.
    std::unique_ptr<NetWorld> w;
    TestPlayer* hero = nullptr;
    TestPlayer* other = nullptr;

    void SetUp() override {
        ActorContentTest::SetUp();
        w = std::make_unique<NetWorld>();
        hero = &w->Join(w->a, "Hero");
        other = &w->Join(w->b, "Other");
        for (const char* name : {"Egg", "", "Gem", "Elixir"}) hero->inventory.Add(Slot(name));
        // The tests send commands through Mine and inspect Hero on client b, so both the four
        // slots and that copy must have arrived first.
        ASSERT_TRUE(w->Until([&] { return Mine().inventory.Count() == 4 && Seen(w->b, *hero); }));
    }
    void TearDown() override {
        w.reset();
        ActorContentTest::TearDown();
    }
    static ItemSlot Slot(const std::string& name, int32_t amount = 1) {
        ItemSlot slot;
        // An empty name leaves the slot default-constructed; SetUp uses this to put a gap at index
        // 1.
        if (name.empty()) return slot;
        slot.item = Item(*ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/" + name));
        slot.amount = amount;
        return slot;
    }
    // Looks the copy up anew on each call, so callers see what client a holds at that moment.
    TestPlayer& Mine() const { return *w->Copy<TestPlayer>(w->a, hero->NetId()); }
    template <class T = TestPlayer>
    T* Seen(engine::net::NetworkClient& client, const Entity& entity) const {
        return w->Copy<T>(client, entity.NetId());
    }
    // Null when no pet is out, which lets wait conditions test it before dereferencing.
    TestPet* Pet() const { return dynamic_cast<TestPet*>(hero->activePet()); }
};

TEST_F(ItemUseNet, APetSummonedFromItsItemFollowsFightsAndReturnsItsStateWhenUnsummoned) {
    Mine().CmdUseInventoryItem(0);
    // Pet() has to come first: the two lookups after it dereference the pet, which does not exist
    // until the server has handled the command.
    ASSERT_TRUE(w->Until([&] { return Pet() && Seen<TestPet>(w->a, *Pet()) && Seen<TestPet>(w->b, *Pet()); }));
    TestPet& pet = *Pet();
    // Kept by value because the pet is gone by the time the last wait looks for its id.
    const uint32_t id = pet.NetId();
    EXPECT_EQ(hero->inventory[0].item.summoned, id);
    // Summoning marks the item with the pet's net id instead of consuming it, so the amount stays
    // 1.
    EXPECT_EQ(hero->inventory[0].amount, 1);
    const engine::Vector2 place = hero->petDestination();
    for (engine::net::NetworkClient* client : {&w->a, &w->b}) {
        const TestPet& copy = *Seen<TestPet>(*client, pet);
        EXPECT_LT((copy.GetTransform().Position().XY() - place).Magnitude(), 0.01f);
        // On each client the owner must resolve to that client's own copy of Hero, not merely to
        // the same id.
        EXPECT_EQ(copy.owner(), Seen(*client, *hero));
    }
    EXPECT_EQ(hero->usedItemsSent, std::vector<std::string>{"Egg"});

    // Hero walks away; the pet walks after him to its place on both clients.
    Mine().agent->SetDestination({2, 12});
    const auto near = [&](engine::net::NetworkClient& client) {
        const engine::Vector2 at = Seen<TestPet>(client, pet)->GetTransform().Position().XY();
        // Measures a client's copy against the place computed on the server, with 1.5 units of
        // slack for the distance at which the pet stops.
        return (at - hero->petDestination()).Magnitude() < 1.5f;
    };
    ASSERT_TRUE(w->Until([&] {
        // Hero's arrival is part of the condition because the pet is already idle before the walk
        // begins; its state alone would not prove that it followed.
        return (hero->GetTransform().Position().XY() - engine::Vector2(2, 12)).Magnitude() < 0.5f &&
               !hero->IsMoving() && pet.state() == "IDLE" && near(w->a) && near(w->b);
    }));

    // It turns on what its owner hits and casts at it.
    TestMonster& wolf = w->SpawnMonster("Wolf", {4, 12});
    // Keeps the wolf from wandering off, so the fight stays where the test put it.
    wolf.moveProbability = 0.0f;
    wolf.agent->Warp({4, 12});  // its agent starts where the template put it
    Skill strike(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/Strike"));
    strike.level = 1;
    pet.skills.Add(strike);
    // Full mana, so that the cast cannot fail for want of it.
    pet.SetMana(pet.manaMax());
    hero->DealDamageAt(wolf, "Strike", 1, 0, 0, 1, 0.0f, 0.0f);
    ASSERT_TRUE(w->Until([&] {
        const TestPet* copy = Seen<TestPet>(w->b, pet);
        // Both sides of the comparison are client b's copies, so this also proves that the pet's
        // target was replicated.
        return copy->state() == "CASTING" && copy->target() == Seen<TestMonster>(w->b, wolf);
    }));

    // The pet panel's switches reach the pet and come back to both clients.
    Mine().CmdPetSetAutoAttack(false);
    Mine().CmdPetSetDefendOwner(false);
    ASSERT_TRUE(w->Until([&] {
        const TestPet* copy = Seen<TestPet>(w->b, pet);
        return !copy->autoAttack() && !copy->defendOwner() && !Seen<TestPet>(w->a, pet)->autoAttack();
    }));

    // Called off, it stands; the owner dismisses it and its item keeps its state.
    pet.SetTarget(nullptr);
    // The pet must have left the fight before its values are set, or combat could change them
    // before they are stored in the item.
    ASSERT_TRUE(w->Until([&] { return pet.state() == "IDLE"; }));
    pet.SetLevel(3);
    pet.SetHealth(250);
    pet.SetExperience(12);
    Mine().CmdPetUnsummon();
    ASSERT_TRUE(w->Until([&] {
        // Waits for the object to vanish from all three sides and for the saved level to reach the
        // owner's client; after this the pet reference must not be used.
        return !w->server.FindSpawned(id) && !w->a.FindSpawned(id) && !w->b.FindSpawned(id) &&
               Mine().inventory[0].item.summonedLevel == 3;
    }));
    const Item& item = Mine().inventory[0].item;
    EXPECT_EQ(item.summonedHealth, 250);
    EXPECT_EQ(item.summonedExperience, 12);
    EXPECT_EQ(hero->activePet(), nullptr);
    // Without a pet the commands do nothing.
    hero->OnCmdPetSetAutoAttack(true);
    hero->OnCmdPetUnsummon();
    // Hero, Other and the wolf remain; a pet left behind would make it 4.
    EXPECT_EQ(w->server.Spawned().size(), 3u);
}

TEST_F(ItemUseNet, RefusedUsesChangeNothingAndAnAllowedOneReachesBothClients) {
    // Puts a pet out at once, so that the case using slot 4 really is a second summon.
    hero->OnCmdUseInventoryItem(0);
    ASSERT_NE(Pet(), nullptr);
    hero->inventory.Add(Slot("Egg"));  // slot 4: a second pet item
    // Drops the egg's entry from the server's list, so any entry found in the loop comes from a
    // use that should have been refused.
    hero->usedItemsSent.clear();
    struct Case {
        const char* name;
        int32_t index;
        int32_t health;
        const char* state;
        TradeStatus trade;
    };
    // Five slots by now, so index 5 is the first one past the end.
    const int32_t size = static_cast<int32_t>(hero->inventory.Count());
    // The last four cases all aim at the potion in slot 3, which is usable, so only the health,
    // state or trade status of the row can cause the refusal.
    const Case cases[] = {
        {"index -1", -1, 100, "IDLE", TradeStatus::Free},
        {"index of the inventory size", size, 100, "IDLE", TradeStatus::Free},
        {"an empty slot", 1, 100, "IDLE", TradeStatus::Free},
        {"an item that is not usable", 2, 100, "IDLE", TradeStatus::Free},
        {"a second pet while one is out", 4, 100, "IDLE", TradeStatus::Free},
        {"a dead player", 3, 0, "IDLE", TradeStatus::Free},
        {"a locked trade", 3, 100, "TRADING", TradeStatus::Locked},
        {"an accepted trade", 3, 100, "TRADING", TradeStatus::Accepted},
        {"stunned", 3, 100, "STUNNED", TradeStatus::Free},
    };
    const std::vector<ItemSlot> before = hero->inventory.Items();
    const size_t spawned = w->server.Spawned().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three values are written for each row, so nothing carries over from the row before.
        hero->_health = c.health;
        hero->_state = c.state;
        hero->tradeStatus = c.trade;
        hero->OnCmdUseInventoryItem(c.index);
        EXPECT_EQ(hero->inventory.Items(), before);
        EXPECT_TRUE(hero->usedItemsSent.empty());
        EXPECT_EQ(w->server.Spawned().size(), spawned);
    }
    // A trade whose offer is still free allows it.
    hero->_health = 100;
    hero->_state = "TRADING";
    hero->tradeStatus = TradeStatus::Free;
    hero->OnCmdUseInventoryItem(3);
    EXPECT_EQ(hero->inventory[3].amount, 0);
    EXPECT_EQ(hero->usedItemsSent, std::vector<std::string>{"Elixir"});
    // Only the server's list was cleared above; the clients still hold the egg from the first
    // summon, so both names are expected.
    const std::vector<std::string> announced{"Egg", "Elixir"};
    ASSERT_TRUE(w->Until(
        [&] { return Mine().usedItemsReceived == announced && Seen(w->b, *hero)->usedItemsReceived == announced; }));
}

TEST_F(ItemUseNet, ATruncatedUseOrOneFromAnotherConnectionIsDroppedAndUsesNothing) {
    engine::LogCapture log;
    engine::net::CommandMessage forged;
    forged.netId = hero->NetId();
    forged.componentIndex = hero->ComponentIndex();
    forged.callId = engine::net::RemoteCallRegistry::CallId("Player", "CmdUseInventoryItem");
    forged.arguments = {6};  // slot 3 as a packed integer
    // Client b sends a well-formed call on Hero, who belongs to client a, so ownership is the one
    // thing wrong with it.
    w->b.Send(forged);
    ASSERT_TRUE(w->Until([&] { return log.ContainsFragment(engine::LogLevel::Warning, "does not own it"); }));

    // The same call from the rightful owner but without its index: it gets past the ownership
    // check and fails when the argument is read.
    engine::net::CommandMessage truncated = forged;
    truncated.arguments = {};
    w->a.Send(truncated);
    // The server answers the unreadable call by dropping client a, leaving client b as the one
    // connection.
    ASSERT_TRUE(w->Until([&] { return w->server.Connections().size() == 1; }));
    EXPECT_EQ(hero->inventory[3].amount, 1);
    EXPECT_TRUE(hero->usedItemsSent.empty());
}

}  // namespace
