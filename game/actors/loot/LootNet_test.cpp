#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/testing/ScriptedRandom.h"
#include "game/actors/loot/ItemDrop.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"

namespace {

// Hero on client a and Other on client b, with a wolf halfway between their
// start positions; the ground items come from the actors' content.
class LootNet : public ActorContentTest {
public:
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
        for (ItemDrop* drop : w->serverScene.FindObjectsOfType<ItemDrop>())
            if (drop->ItemName == name) return drop;
        return nullptr;
    }
    // The player's own copy on its client.
    static TestPlayer& Local(engine::net::NetworkClient& client) {
        return *client.LocalPlayer()->GetGameObject().GetComponent<TestPlayer>();
    }
};

TEST_F(LootNet, LootLandsOnBothClientsAndOnlyItsOwnerPicksItUpOverTheWire) {
    const float towardHero = hero->GetTransform().Position().x > wolf->GetTransform().Position().x ? 1.0f : -1.0f;
    wolf->dropChances = {{&Definition("Sword"), 1.0f}, {&Definition("Dagger"), 1.0f}};
    {
        engine::testing::ScriptedRandomScope random;
        random->QueueRangeInt(9).QueueRangeInt(1).QueueValue(0.5f).QueueValue(0.5f);
        // None of the level band's candidates passes its roll.
        ScriptableItem::dict();
        for (const ScriptableItem* candidate : ScriptableItem::dropItems()[0].dropItem)
            if (candidate->maxStack == 1) random->QueueValue(1.0f);
        // The sword and the gold land toward Hero, the dagger toward Other.
        random->QueueInsideUnitCircle({towardHero, 0.0f})
            .QueueInsideUnitCircle({-towardHero, 0.0f})
            .QueueInsideUnitCircle({towardHero * 0.8f, 0.6f});
        wolf->OnDeathReward("Hero");
        EXPECT_TRUE(random->AllConsumed());
    }
    ItemDrop* sword = Drop("Sword");
    ItemDrop* dagger = Drop("Dagger");
    ItemDrop* pile = Drop("Gold");
    ASSERT_TRUE(sword && dagger && pile);
    const uint32_t swordId = sword->NetId(), daggerId = dagger->NetId(), pileId = pile->NetId();
    ASSERT_TRUE(w->Until([&] {
        for (engine::net::NetworkClient* client : {&w->a, &w->b})
            for (ItemDrop* drop : {sword, dagger, pile}) {
                ItemDrop* copy = w->Copy<ItemDrop>(*client, drop->NetId());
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
    engine::net::NetworkWriter unknown;
    unknown.WriteNetId(999999);
    engine::net::CommandMessage named;
    named.netId = hero->NetId();
    named.componentIndex = hero->ComponentIndex();
    named.callId = engine::net::RemoteCallRegistry::CallId("Player", "CmdItemPickup");
    named.arguments = {unknown.Data().begin(), unknown.Data().end()};
    w->a.Send(named);
    ASSERT_NE(w->Copy<TestMonster>(w->a, wolf->NetId()), nullptr);
    Local(w->a).CmdItemPickup(&w->Copy<TestMonster>(w->a, wolf->NetId())->Identity());
    hero->inventory.Add(ItemSlot{});
    Local(w->a).CmdItemPickup(&w->Copy<ItemDrop>(w->a, swordId)->Identity());
    Local(w->a).CmdItemPickup(&w->Copy<ItemDrop>(w->a, pileId)->Identity());
    ASSERT_TRUE(w->Until([&] {
        return !w->Copy<ItemDrop>(w->a, swordId) && !w->Copy<ItemDrop>(w->b, swordId) &&
               !w->Copy<ItemDrop>(w->a, pileId) && !w->Copy<ItemDrop>(w->b, pileId);
    }));
    EXPECT_EQ(hero->inventory[0].item.data(), &Definition("Sword"));
    EXPECT_EQ(hero->gold(), 10);
    EXPECT_EQ(wolf->gold(), 0);
    EXPECT_EQ(wolf->inventory[0].amount, 0);
    // The refused dagger stays, on the corpse and on both clients.
    EXPECT_EQ(Drop("Dagger"), dagger);
    EXPECT_EQ(wolf->inventory[1].amount, 1);
    EXPECT_NE(w->Copy<ItemDrop>(w->b, daggerId), nullptr);
    EXPECT_EQ(other->inventory[0].amount, 0);
    EXPECT_TRUE(w->a.IsConnected());
    EXPECT_TRUE(w->b.IsConnected());
}

}  // namespace
