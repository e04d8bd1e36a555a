/*
 * Checks the loot, skill, pedlar and gold rolls against a small content set whose bands and items
 * are known. Most tests queue the exact random results, run one roll, then compare the outcome and
 * often the log of calls, so they pin the order and bounds of the draws as well as the items. Drop
 * draws and integer draws wait in separate queues, which lets a test queue all of one kind first.
 * One test uses the real generator with a fixed seed to check ranges and frequency. A change to
 * the content set or to the draw order shifts the queued numbers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/testing/Require.h"
#include "engine/testing/ScriptedRandom.h"
#include "game/content/ContentLoader.h"
#include "game/content/ItemDropChance.h"
#include "game/content/ItemSlot.h"
#include "game/content/LootRolls.h"
#include "game/testing/content/ContentTest.h"

namespace {

using engine::testing::ScriptedRandomScope;
using Rarity = ScriptableItem::Rarity;
using Calls = std::vector<std::string>;

// Points the loader at the test content before each test and offers helpers to load a loot item
// and to reduce slots to their names, so that expectations can be written as ordered lists.
class LootRollsTest : public ::testing::Test {
protected:
    void SetUp() override { ContentLoader::SetRoot(ContentTest::Content("LootQuestsRecipes")); }

    static const ScriptableItem& Loot(const std::string& path) {
        return engine::testing::Require(ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Loot/" + path),
                                        "loot " + path);
    }
    static std::vector<std::string> Names(const std::vector<ItemSlot>& slots) {
        std::vector<std::string> names;
        // Keeps the order of the slots, so a comparison also checks the order in which bands and
        // candidates are visited.
        for (const ItemSlot& slot : slots) names.push_back(slot.item.name());
        return names;
    }
};

// Band 15 holds MagicRing; band 20 A_UniqueSword, B_StackedHerb (stacks: no
// draw), C_RareHelmet, D_MagicPotion, E_NormalAxe (F_Hidden is not a drop).
TEST_F(LootRollsTest, VisitsTheBandBelowAndTheLevelsOwn) {
    struct Case {
        int32_t level;
        std::vector<std::string> dropped;
    };
    // Levels 20 and 23 both round to 20 and visit bands 15 and 20. Level 25 moves on to 20 and 25,
    // which loses MagicRing and gains Band25Ring. Level 14 rounds to 10 and visits 5 and 10, where
    // nothing drops.
    const Case cases[] = {
        {23, {"MagicRing", "A_UniqueSword", "C_RareHelmet", "D_MagicPotion", "E_NormalAxe"}},
        {20, {"MagicRing", "A_UniqueSword", "C_RareHelmet", "D_MagicPotion", "E_NormalAxe"}},
        {25, {"A_UniqueSword", "C_RareHelmet", "D_MagicPotion", "E_NormalAxe", "Band25Ring"}},
        {19, {"MagicRing"}},  // bands 10 (empty) and 15
        {14, {}},
    };
    for (const Case& c : cases) {
        ScriptedRandomScope random;
        // Every drop draw succeeds; every option and skill chance fails.
        for (int i = 0; i < 5; ++i) random->QueueValue(0.0f);
        // Two chances for each piece of equipment that drops, with some to spare; 99 is above both
        // the option and the skill limits. Cases with fewer drops leave draws in the queues, so
        // this test does not ask for all of them to be consumed.
        for (int i = 0; i < 8; ++i) random->QueueRangeInt(99);
        EXPECT_EQ(Names(LootRolls::GetDropItem(0, 0, c.level, 5)), c.dropped) << "level " << c.level;
    }
}

TEST_F(LootRollsTest, OffsetOfZeroOrLessVisitsNothing) {
    ScriptedRandomScope random;  // any draw would fail the test
    EXPECT_TRUE(LootRolls::GetDropItem(1, 1, 23, 0).empty());
    EXPECT_TRUE(LootRolls::GetDropItem(1, 1, 23, -5).empty());
    EXPECT_TRUE(random->Calls().empty());
}

TEST_F(LootRollsTest, DropThresholdUsesTheBonusOfTheRarity) {
    // Level 20, offset 5: MagicRing first, then A_UniqueSword (0.05, Unique), C_RareHelmet (0.1, Rare).
    struct Case {
        float swordDraw;
        float helmetDraw;
        bool sword;
        bool helmet;
    };
    // The first row shows that a draw equal to the threshold drops, the second that one just above
    // it does not. The last row drops the sword alone, since each candidate has its own draw.
    const Case cases[] = {
        {0.15f, 0.3f, true, true},  // 0.1 + 0.05 and 0.2 + 0.1: both at their threshold
        {0.1501f, 0.3001f, false, false},
        {0.0f, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        ScriptedRandomScope random;
        random->QueueValue(1.0f);  // MagicRing: 1 > 0.2 + 0.2 stays
        random->QueueValue(c.swordDraw).QueueValue(c.helmetDraw);
        random->QueueValue(1.0f).QueueValue(1.0f);  // potion, axe
        // A dropping piece of equipment draws its option and skill chances.
        for (int i = 0; i < 2 * (int{c.sword} + int{c.helmet}); ++i) random->QueueRangeInt(99);
        auto loot = LootRolls::GetDropItem(0.1f, 0.2f, 20, 5);
        std::vector<std::string> expected;
        if (c.sword) expected.push_back("A_UniqueSword");
        if (c.helmet) expected.push_back("C_RareHelmet");
        EXPECT_EQ(Names(loot), expected) << c.swordDraw << " " << c.helmetDraw;
        // Proves that a candidate which stays takes its drop draw and nothing more.
        EXPECT_TRUE(random->AllConsumed());
    }
}

// Queues the drop draws of one candidate dropping alone: MagicRing at level
// 17 (alone in band 15), or A_UniqueSword or C_RareHelmet at level 20.
int32_t DropAlone(ScriptedRandomScope& random, const std::string& item) {
    // Level 17 rounds to 15 and visits bands 10 and 15, so one drop draw is enough.
    if (item == "MagicRing") {
        random->QueueValue(0.0f);
        return 17;
    }
    // At level 20 the five drop draws must be queued in visiting order: ring, sword, helmet,
    // potion, axe. The stacking herb has no place in the list because it draws nothing.
    random->QueueValue(1.0f);  // MagicRing
    random->QueueValue(item == "A_UniqueSword" ? 0.0f : 1.0f);
    random->QueueValue(item == "C_RareHelmet" ? 0.0f : 1.0f);
    random->QueueValue(1.0f).QueueValue(1.0f);  // potion, axe
    return 20;
}

TEST_F(LootRollsTest, OptionChanceOfEachRarityAtItsEnds) {
    struct Case {
        const char* item;
        int32_t chance;
        const char* idCall;
    };
    // Each rarity is tried at 0, at the last chance that succeeds and at the first that fails. A
    // null idCall means that neither an id nor a value may be drawn.
    const Case cases[] = {
        {"A_UniqueSword", 0, "Range(0,36)"}, {"A_UniqueSword", 30, "Range(0,36)"}, {"A_UniqueSword", 31, nullptr},
        {"C_RareHelmet", 0, "Range(0,24)"},  {"C_RareHelmet", 20, "Range(0,24)"},  {"C_RareHelmet", 21, nullptr},
        {"MagicRing", 0, "Range(0,24)"},     {"MagicRing", 10, "Range(0,24)"},     {"MagicRing", 11, nullptr},
        {"MagicRing", 99, nullptr},
    };
    for (const Case& c : cases) {
        ScriptedRandomScope random;
        int32_t level = DropAlone(random, c.item);
        random->QueueRangeInt(c.chance);
        // Both draws exist only after a successful chance. Queued in the failing cases, they would
        // be taken by the skill chance and break the test.
        if (c.idCall) random->QueueRangeInt(1).QueueRangeInt(2);  // id 1 (Str_0), value 2
        random->QueueRangeInt(99);                                // no skill
        auto loot = LootRolls::GetDropItem(0, 0, level, 5);
        ASSERT_EQ(Names(loot), std::vector<std::string>{c.item});
        EXPECT_EQ(loot[0].optionBonus, c.idCall ? 1 : 0) << c.item << " " << c.chance;
        EXPECT_FLOAT_EQ(loot[0].optionValue, c.idCall ? 2.0f : 0.0f) << c.item << " " << c.chance;
        EXPECT_TRUE(random->AllConsumed()) << c.item << " " << c.chance;
        Calls drawn = random->Calls();
        // The number of drop draws depends on the item, one for the ring and five for the others,
        // so they are removed before the integer draws are compared.
        drawn.erase(std::remove(drawn.begin(), drawn.end(), "Value()"), drawn.end());
        // The option chance opens the sequence and the skill chance closes it; the id and its
        // value sit between them only when the option succeeds.
        Calls expected{"Range(0,100)"};
        if (c.idCall) expected.insert(expected.end(), {c.idCall, "Range(1,3)"});
        expected.push_back("Range(0,100)");
        EXPECT_EQ(drawn, expected) << c.item << " " << c.chance;
    }
}

TEST_F(LootRollsTest, AUniqueOptionIdCanBeAnyOfTheThirtySix) {
    // 35 is the highest id, as the bound of 36 is exclusive. Id 0 shows that a successful chance
    // can still end without an option.
    for (int32_t id : {0, 12, 24, 35}) {
        ScriptedRandomScope random;
        int32_t level = DropAlone(random, "A_UniqueSword");
        // Chance 0 succeeds for a Unique item, and the next integer is taken as the id.
        random->QueueRangeInt(0).QueueRangeInt(id);
        if (id == 35) random->QueueRangeInt(19);  // ADDMagicalDefense_2: 1 to 19
        // The skill chance, which fails. It comes after the option value, so it has to be queued
        // last.
        random->QueueRangeInt(99);
        auto loot = LootRolls::GetDropItem(0, 0, level, 5);
        ASSERT_EQ(loot.size(), 1u);
        EXPECT_EQ(loot[0].optionBonus, id);
        EXPECT_FLOAT_EQ(loot[0].optionValue, id == 35 ? 19.0f : 0.0f);  // markers carry no value
        EXPECT_TRUE(random->AllConsumed()) << id;
    }
}

// One full roll of band 20 at level 20 with every candidate dropping, checking the draw order.
TEST_F(LootRollsTest, DrawOrderOfAWholeRoll) {
    ScriptedRandomScope random;
    random->QueueValue(1.0f);  // MagicRing stays (band 15 comes first)
    // A_UniqueSword: drops, option chance 30 (succeeds), id 28 (Fixed_2), value 139, skill chance 2,
    // GetLotSkill r 5 (band 20), entry 1, skill value 9.
    random->QueueValue(0.0f);
    random->QueueRangeInt(30)
        .QueueRangeInt(28)
        .QueueRangeInt(139)
        .QueueRangeInt(2)
        .QueueRangeInt(5)
        .QueueRangeInt(1)
        .QueueRangeInt(9);
    // C_RareHelmet: drops, option chance 21 (fails), skill chance 0, r 0 (band 15: none), skill value 4.
    random->QueueValue(0.3f);
    // With r 0 the skill level is 20 + 0 - 5 = 15. That band has no skills, so no entry is drawn
    // and the next integer is already the skill value.
    random->QueueRangeInt(21).QueueRangeInt(0).QueueRangeInt(0).QueueRangeInt(4);
    // D_MagicPotion: drops plain, no option or skill draws. E_NormalAxe: drops plain.
    random->QueueValue(0.3f).QueueValue(0.5f);

    auto loot = LootRolls::GetDropItem(0.1f, 0.2f, 20, 5);
    ASSERT_EQ(Names(loot), (std::vector<std::string>{"A_UniqueSword", "C_RareHelmet", "D_MagicPotion", "E_NormalAxe"}));
    // The queues are separate, so only this log can show how drop draws and integer draws
    // interleave. It also pins the bounds: Range(0,20) is twice the skill offset of 10, and
    // Range(0,2) is the number of skills in band 20.
    EXPECT_EQ(random->Calls(),
              (Calls{"Value()", "Value()", "Range(0,100)", "Range(0,36)", "Range(1,140)", "Range(0,100)", "Range(0,20)",
                     "Range(0,2)", "Range(1,10)", "Value()", "Range(0,100)", "Range(0,100)", "Range(0,20)",
                     "Range(1,5)", "Value()", "Value()"}));
    EXPECT_TRUE(random->AllConsumed());

    const ItemSlot& sword = loot[0];
    EXPECT_EQ(sword.optionBonus, 28);
    EXPECT_FLOAT_EQ(sword.optionValue, 139.0f);  // a = max(1, 20 / 20) = 1
    EXPECT_EQ(sword.skillName, "OrvB");
    EXPECT_EQ(sword.skillValue, 9);
    const ItemSlot& helmet = loot[1];
    EXPECT_EQ(helmet.optionBonus, 0);
    EXPECT_EQ(helmet.skillName, "");  // no random skills in band 15, but the value is still drawn
    EXPECT_EQ(helmet.skillValue, 4);
    // These fields are the same for every drop, whatever its rarity.
    for (const ItemSlot& slot : loot) {
        EXPECT_EQ(slot.amount, 1);
        EXPECT_EQ(slot.enchantStat, 0);
        EXPECT_FALSE(slot.enchantEnd);
        EXPECT_TRUE(slot.changed);
    }
    // The potion is Magic but not equipment, and the axe is Normal. Both reach the slot without
    // option or skill, though by different branches.
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(loot[i].optionBonus, 0);
        EXPECT_EQ(loot[i].optionValue, 0.0f);
        EXPECT_EQ(loot[i].skillName, "");
        EXPECT_EQ(loot[i].skillValue, 0);
    }
}

TEST_F(LootRollsTest, SkillChanceEndsAndSkillValueByRarity) {
    struct Case {
        const char* item;
        int32_t chance;
        int32_t valueDraw;
        const char* valueCall;
        int32_t value;
    };
    // Chance 2 is the last that attaches a skill and 3 the first that does not. The value draws 1,
    // 4 and 9 touch both ends of the Rare range and the top of the Unique one.
    const Case cases[] = {
        {"MagicRing", 0, 0, nullptr, 1},  // Magic: 1 without a draw
        {"MagicRing", 2, 0, nullptr, 1},           {"MagicRing", 3, 0, nullptr, 0},
        {"C_RareHelmet", 2, 4, "Range(1,5)", 4},   {"C_RareHelmet", 1, 1, "Range(1,5)", 1},
        {"A_UniqueSword", 0, 9, "Range(1,10)", 9}, {"A_UniqueSword", 3, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        ScriptedRandomScope random;
        int32_t level = DropAlone(random, c.item);
        random->QueueRangeInt(99);  // no option
        random->QueueRangeInt(c.chance);
        bool attaches = c.chance <= 2;
        // The skill band: L + r - 5 with r 5 is L, which has skills at 20 and none at 15.
        if (attaches) random->QueueRangeInt(5);
        // The entry is drawn only when the band has skills. For the ring in band 15 an extra
        // integer here would remain in the queue and fail the AllConsumed check.
        if (attaches && level == 20) random->QueueRangeInt(0);
        if (c.valueCall) random->QueueRangeInt(c.valueDraw);
        auto loot = LootRolls::GetDropItem(0, 0, level, 5);
        ASSERT_EQ(loot.size(), 1u) << c.item;
        EXPECT_EQ(loot[0].skillValue, c.value) << c.item << " " << c.chance;
        // The ring keeps an empty name even when its skill value is 1, because its band has no
        // skill to name.
        EXPECT_EQ(loot[0].skillName, attaches && level == 20 ? "OrvA" : "") << c.item << " " << c.chance;
        EXPECT_TRUE(random->AllConsumed()) << c.item << " " << c.chance;
        if (c.valueCall) {
            Calls drawn = random->Calls();
            drawn.erase(std::remove(drawn.begin(), drawn.end(), "Value()"), drawn.end());
            // The skill value is the last integer a drop draws, and no other candidate drops here,
            // so it must end the filtered log.
            EXPECT_EQ(drawn.back(), c.valueCall);
        }
    }
}

TEST_F(LootRollsTest, LotSkillBands) {
    struct Case {
        int32_t level;
        int32_t offset;
        int32_t r;
        int32_t entry;
        const char* expected;
        Calls calls;
    };
    // An entry of -1 means that no second draw may happen. The level looked up is level + r - 5:
    // 20 with r 9 gives 24, and with r 19 gives 34. Level 1 with r 0 would be -4 and is raised to
    // 1, which is band 0.
    const Case cases[] = {
        {20, 10, 0, -1, "", {"Range(0,20)"}},                    // band 15: none
        {20, 10, 5, 0, "OrvA", {"Range(0,20)", "Range(0,2)"}},   // band 20
        {20, 10, 9, 1, "OrvB", {"Range(0,20)", "Range(0,2)"}},   // 24 is still band 20
        {20, 10, 10, 0, "OrvC", {"Range(0,20)", "Range(0,1)"}},  // band 25
        {20, 10, 19, -1, "", {"Range(0,20)"}},                   // band 30: none
        {1, 10, 0, -1, "", {"Range(0,20)"}},                     // below 5 is band 0
    };
    for (const Case& c : cases) {
        ScriptedRandomScope random;
        random->QueueRangeInt(c.r);
        if (c.entry >= 0) random->QueueRangeInt(c.entry);
        EXPECT_EQ(LootRolls::GetLotSkill(c.level, c.offset), c.expected) << c.level << " r " << c.r;
        EXPECT_EQ(random->Calls(), c.calls) << c.level << " r " << c.r;
    }
}

TEST_F(LootRollsTest, PedlarRollTable) {
    // Band 30: P1 (Unique, 1), P2 (Unique, stacks 5), P3 (Unique, 1), P4 (Rare, 1). Step 10000 / 3 + 1 = 3334.
    struct Case {
        Rarity grade;
        int32_t level;
        int32_t roll;
        const char* expected;
    };
    // The shares of the three Unique candidates are 0 to 3333, 3334 to 6667 and 6668 up, so the
    // rolls sit on both sides of each border. Levels 34, 42 and 44 also check the rounding to the
    // band. With one candidate the step is 10001, above any roll.
    const Case cases[] = {
        {Rarity::Unique, 30, 0, "P1"},    {Rarity::Unique, 34, 3333, "P1"},
        {Rarity::Unique, 30, 3334, "P3"}, {Rarity::Unique, 30, 6667, "P3"},  // P2 stacks: the next one
        {Rarity::Unique, 30, 6668, "P3"}, {Rarity::Unique, 30, 9999, "P3"},
        {Rarity::Rare, 30, 0, "P4"},      {Rarity::Rare, 30, 9999, "P4"},  // one candidate: every roll
        {Rarity::Unique, 42, 0, "Solo"},  {Rarity::Unique, 44, 9999, "Solo"},
        {Rarity::Unique, 35, 5000, ""},  // the only candidate stacks
    };
    for (const Case& c : cases) {
        ScriptedRandomScope random;
        random->QueueRangeInt(c.roll);
        const ScriptableItem* offer = LootRolls::GetDropPedlarItem(c.grade, c.level, 5);
        // No offer is compared as an empty name.
        EXPECT_EQ(offer ? offer->name : std::string(), c.expected) << c.level << " roll " << c.roll;
        // The draw is made even when the only candidate stacks and nothing is offered.
        EXPECT_EQ(random->Calls(), (Calls{"Range(0,10000)"}));
    }
}

// Both ways to have no candidates, a band without the grade and a missing band, return before the
// draw.
TEST_F(LootRollsTest, PedlarRollWithoutCandidatesDrawsNothing) {
    ScriptedRandomScope random;
    EXPECT_EQ(LootRolls::GetDropPedlarItem(Rarity::Magic, 30, 5), nullptr);   // no Magic in band 30
    EXPECT_EQ(LootRolls::GetDropPedlarItem(Rarity::Unique, 50, 5), nullptr);  // no band 50
    EXPECT_TRUE(random->Calls().empty());
}

TEST_F(LootRollsTest, RarityGold) {
    EXPECT_EQ(LootRolls::GetRarityGold(Loot("B20/E_NormalAxe")), 30);
    EXPECT_EQ(LootRolls::GetRarityGold(Loot("B20/D_MagicPotion")), 60);
    EXPECT_EQ(LootRolls::GetRarityGold(Loot("B20/C_RareHelmet")), 90);
    EXPECT_EQ(LootRolls::GetRarityGold(Loot("B20/A_UniqueSword")), 120);
    ScriptableItem odd;
    // A value outside the four rarities takes the fallback of 30.
    odd.rarity = static_cast<Rarity>(7);
    EXPECT_EQ(LootRolls::GetRarityGold(odd), 30);
}

TEST_F(LootRollsTest, SeededRollsStayInTheirRanges) {
    // A fixed seed makes the 2000 rounds repeatable, so the count below cannot fail by chance from
    // run to run.
    engine::Random::Seed(2024);
    int unique = 0;
    for (int i = 0; i < 2000; ++i) {
        for (const ItemSlot& slot : LootRolls::GetDropItem(0.5f, 0.5f, 20, 5)) {
            EXPECT_GE(slot.optionBonus, 0);
            EXPECT_LT(slot.optionBonus, 36);
            EXPECT_NE(slot.item.name(), "B_StackedHerb");
            EXPECT_NE(slot.item.name(), "F_Hidden");
            if (slot.item.name() == "A_UniqueSword") {
                ++unique;
                EXPECT_LE(slot.skillValue, 9);
            } else {
                // Everything else that drops here is below Unique, so its option ids stay under 24
                // and its skill values end at 4.
                EXPECT_LT(slot.optionBonus, 24);
                EXPECT_LE(slot.skillValue, 4);
            }
        }
        const ScriptableItem* offer = LootRolls::GetDropPedlarItem(Rarity::Unique, 30, 5);
        // Band 30 ends its Unique candidates with P3, which does not stack, so every roll finds an
        // offer.
        ASSERT_NE(offer, nullptr);
        EXPECT_NE(offer->name, "P2");
    }
    // The sword drops at 0.5 + 0.05 = 0.55, about 1100 times in 2000. The standard deviation is
    // near 22, so a tolerance of 100 is wide but would still catch a wrong threshold.
    EXPECT_NEAR(unique, 2000 * 0.55, 100);
}

TEST_F(LootRollsTest, FixedDropEntriesLoadWithTheirDefaults) {
    ItemDropChance entry = ItemDropChance::FromJson(
        nlohmann::json::parse(R"({"item": "Designs/Datas/Items/Loot/B15/MagicRing", "probability": 0.25})"));
    // Compares addresses: the entry must refer to the same loaded item that the loader gives for
    // that path, not to a copy.
    EXPECT_EQ(entry.item, &Loot("B15/MagicRing"));
    EXPECT_FLOAT_EQ(entry.probability, 0.25f);
    // Without fields the entry has no item and probability 0, whereas a path that leads nowhere is
    // an error.
    ItemDropChance empty = ItemDropChance::FromJson(nlohmann::json::object());
    EXPECT_EQ(empty.item, nullptr);
    EXPECT_EQ(empty.probability, 0.0f);
    EXPECT_THROW(ItemDropChance::FromJson(nlohmann::json::parse(R"({"item": "Designs/Datas/Items/Missing"})")),
                 std::exception);
}

}  // namespace
