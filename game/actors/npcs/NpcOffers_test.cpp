#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    static const ScriptableQuest& Quest(const std::string& name) {
        return *ContentLoader::LoadPath<ScriptableQuest>("Designs/Datas/Quests/" + name);
    }
    void Hold(const std::string& name, bool completed) {
        hero->quests.Add(::Quest(Extensions::GetStableHashCode(name), 0, false, completed, true));
    }
};

TEST_F(NpcOffers, TheMarkerShowsAQuestToHandInBeforeOneToAccept) {
    EXPECT_EQ(npc->QuestMarker(*hero), "!");
    EXPECT_EQ(npc->QuestsVisibleFor(*hero), (std::vector<const ScriptableQuest*>{&Quest("Errand")}));
    Hold("Errand", false);
    hero->_level = 5;
    // Scout can be accepted, Errand handed in: "?" wins.
    EXPECT_EQ(npc->QuestMarker(*hero), "?");
    EXPECT_EQ(npc->QuestsVisibleFor(*hero), (std::vector<const ScriptableQuest*>{&Quest("Errand"), &Quest("Scout")}));
    hero->quests.Clear();
    Hold("Errand", true);
    Hold("Scout", true);
    EXPECT_EQ(npc->QuestMarker(*hero), "");
    EXPECT_TRUE(npc->QuestsVisibleFor(*hero).empty());
}

TEST_F(NpcOffers, TheActiveQuestLimitStopsAcceptingAndTheCategoryLabelIsBracketed) {
    hero->activeQuestLimit = 1;
    Hold("Other", false);
    EXPECT_FALSE(hero->CanAcceptQuest(Quest("Errand")));
    EXPECT_EQ(npc->CategoryLabel(), "");
    npc->npcCategory = Npc::NPCCartegory::potion;
    EXPECT_EQ(npc->CategoryLabel(), "[potion]");
}

}  // namespace
