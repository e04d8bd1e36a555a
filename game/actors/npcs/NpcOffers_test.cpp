/*
 * Checks what an NPC offers a particular player: the quest marker, the visible quests, the
 * category label and whether there is any dialogue at all. The fixture puts a level-1 hero beside
 * a giver of two quests, and Hold writes quest records straight into the hero, skipping the accept
 * step. Most checks ask the NPC directly; the on-screen test steps the world and reads the labels
 * instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/TextLabel.h"
#include "game/actors/ActorWorld.h"
#include "game/content/ContentLoader.h"
#include "game/content/Extensions.h"
#include "game/content/Quest.h"
#include "game/content/ScriptableQuest.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/content/TestNpc.h"

namespace {

// A quest giver offering "Errand" (may be handed in unfulfilled) and "Scout"
// (level 5) to a level-1 hero.
class NpcOffers : public CombatWorld {
public:
    TestNpc* npc = nullptr;
    TestPlayer* hero = nullptr;

    void SetUp() override {
        CombatWorld::SetUp();
        npc = &Spawn<TestNpc>("Giver", {0, 0});
        hero = &Spawn<TestPlayer>("Hero", {1, 0});
        npc->quests = {{&Quest("Errand"), true, true}, {&Quest("Scout"), true, true}};
    }
    // Gives the loaded definition itself. The tests compare addresses, so repeated loads of one
    // name must yield the same object. The result is dereferenced unchecked, so the name must
    // exist.
    static const ScriptableQuest& Quest(const std::string& name) {
        return *ContentLoader::LoadPath<ScriptableQuest>("Designs/Datas/Quests/" + name);
    }
    // The record is keyed by the stable hash of the name. The leading :: is needed because the
    // fixture's own Quest function hides the global type.
    void Hold(const std::string& name, bool completed) {
        hero->quests.Add(::Quest(Extensions::GetStableHashCode(name), 0, false, completed, true));
    }
};

TEST_F(NpcOffers, TheMarkerShowsAQuestToHandInBeforeOneToAccept) {
    // At level 1 Errand can be accepted, while Scout needs level 5 and stays out of the list.
    EXPECT_EQ(npc->QuestMarker(*hero), "!");
    EXPECT_EQ(npc->QuestsVisibleFor(*hero), (std::vector<const ScriptableQuest*>{&Quest("Errand")}));
    Hold("Errand", false);
    hero->_level = 5;
    // Scout can be accepted, Errand handed in: "?" wins.
    EXPECT_EQ(npc->QuestMarker(*hero), "?");
    EXPECT_EQ(npc->QuestsVisibleFor(*hero), (std::vector<const ScriptableQuest*>{&Quest("Errand"), &Quest("Scout")}));
    // The old records must go first: the lookup takes the first match, so the open Errand record
    // would hide the completed one.
    hero->quests.Clear();
    Hold("Errand", true);
    Hold("Scout", true);
    // A completed record blocks both ways: the quest can be neither accepted again nor handed in.
    EXPECT_EQ(npc->QuestMarker(*hero), "");
    EXPECT_TRUE(npc->QuestsVisibleFor(*hero).empty());
}

TEST_F(NpcOffers, TheActiveQuestLimitStopsAcceptingAndTheCategoryLabelIsBracketed) {
    hero->activeQuestLimit = 1;
    // One open record against a limit of 1 gives 1 >= 1, so Errand is refused although the hero
    // has no record of it.
    Hold("Other", false);
    EXPECT_FALSE(hero->CanAcceptQuest(Quest("Errand")));
    EXPECT_EQ(npc->CategoryLabel(), "");
    npc->npcCategory = Npc::NPCCartegory::potion;
    EXPECT_EQ(npc->CategoryLabel(), "[potion]");
}

TEST_F(NpcOffers, OnScreenTheMarkerFollowsTheLocalPlayerAndTheCategoryLabelComesAndGoes) {
    // The label template's text component.
    engine::render::RegisterRenderComponents(engine::ComponentRegistry::Global());
    // Not spawned: a machine that shows things.
    TestNpc& seller = TestNpc::CreateIn<TestNpc>(world.scene, "Seller");
    seller.IsWalk = false;
    seller.quests = npc->quests;
    auto& marker =
        world.scene.CreateObject("Marker", &seller.GetGameObject()).AddComponent<engine::render::TextLabel>();
    seller.questOverlay = &marker;
    marker.text = "unset";
    // With no local player the marker is left alone. The text "unset" shows this, where an empty
    // text could also mean that there is no quest to mark.
    world.Step();
    EXPECT_EQ(marker.text, "unset");
    EXPECT_EQ(seller.categoryOverlay.Get(), nullptr);
    ActorWorld::Of(world.scene).localPlayer = hero;
    world.Step();
    EXPECT_EQ(marker.text, "!");
    Hold("Errand", false);
    world.Step();
    EXPECT_EQ(marker.text, "?");

    seller.npcCategory = Npc::NPCCartegory::potion;
    world.Step();
    // Kept to prove below that the same label is hidden and shown again, not rebuilt.
    engine::render::TextLabel* label = seller.categoryOverlay.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "[potion]");
    seller.npcCategory = Npc::NPCCartegory::none;
    world.Step();
    EXPECT_FALSE(label->GetGameObject().ActiveSelf());
    seller.npcCategory = Npc::NPCCartegory::weapon;
    world.Step();
    EXPECT_EQ(seller.categoryOverlay.Get(), label);
    EXPECT_TRUE(label->GetGameObject().ActiveSelf());
    EXPECT_EQ(label->text, "[weapon]");
    // Drops the reference to the hero before the fixture is torn down.
    ActorWorld::Of(world.scene).localPlayer = nullptr;
}

TEST_F(NpcOffers, AnyOneOfferOpensTheDialogueAndANpcWithNoneHasNone) {
    struct Case {
        const char* name;
        std::function<void(Npc&)> offer;
    };
    // Each row adds a single offer to an otherwise bare NPC. A null sale item is enough, as the
    // list only has to be non-empty.
    const Case cases[] = {
        {"teleport",
         [](Npc& n) {
             n.teleportTo.push_back({"Town", {1, 2, 0}});
         }},
        {"sale item", [](Npc& n) { n.saleItems.push_back(nullptr); }},
        {"visible quest",
         [](Npc& n) {
             n.quests = {{&Quest("Errand"), true, false}};
         }},
        {"guild management", [](Npc& n) { n.offersGuildManagement = true; }},
        {"summonable revival", [](Npc& n) { n.offersSummonableRevive = true; }},
        {"warehouse", [](Npc& n) { n.offersPlayerWarehouse = true; }},
        {"auction house", [](Npc& n) { n.offersAuctionHouse = true; }},
        {"reincarnation", [](Npc& n) { n.reincarnation.isReincarnation = true; }},
        {"class advance", [](Npc& n) { n.advance.emplace_back(); }},
        {"stocked pedlar",
         [](Npc& n) {
             // Flag and stock are both needed; the flag alone is shown below to offer nothing.
             n.pedlarShop.isPedlarShop = true;
             n.pedlarSaleItems.Add("Sword");
         }},
        {"talk page",
         [](Npc& n) {
             n.TalkBoxs.push_back({"Hello", "Hi there", {}, nullptr});
         }},
    };
    // Makes a new NPC at each call, so offers never add up between rows. The two flags are cleared
    // so that they cannot open the dialogue for another row.
    auto bare = [&] {
        TestNpc& made = Spawn<TestNpc>("Bare", {2, 0});
        made.offersGuildManagement = made.offersSummonableRevive = false;
        return &made;
    };
    TestNpc* none = bare();
    EXPECT_FALSE(none->HasNPCDialogue(*hero));
    // A quest the player can neither accept nor hand in, and a pedlar without stock, offer nothing.
    none->quests = {{&Quest("Scout"), true, true}};
    none->pedlarShop.isPedlarShop = true;
    EXPECT_FALSE(none->HasNPCDialogue(*hero));
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share one EXPECT.
        SCOPED_TRACE(c.name);
        TestNpc* npc = bare();
        c.offer(*npc);
        EXPECT_TRUE(npc->HasNPCDialogue(*hero));
    }
}

}  // namespace
