/*
 * Checks recipe loading, matching and the recipe dictionary against authored content. The fixture
 * sets the content root before each test and offers short helpers that load an item or a recipe by
 * name and wrap an item in a slot. Matching is tested mainly through one table of cases on the
 * Elixir recipe, with separate tests for repeated ingredients, recipes without usable entries and
 * extreme amounts. The dictionary test for repeated names runs outside the fixture and handles the
 * root on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/testing/Require.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableRecipe.h"
#include "game/testing/content/ContentTest.h"

namespace {

// Used by the fixture and by the RecipeDictionary test, which returns to it after loading from
// another root.
const std::filesystem::path recipeRoot = ContentTest::Content("LootQuestsRecipes");

class RecipeTest : public ::testing::Test {
protected:
    void SetUp() override { ContentLoader::SetRoot(recipeRoot); }

    static const ScriptableItem& Definition(const std::string& name) {
        return engine::testing::Require(ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/" + name),
                                        "item " + name);
    }
    static ItemSlot Slot(const std::string& name, int32_t amount) {
        return ItemSlot(Item(Definition(name)), "", 0, 0, 0, amount, 0, false, true);
    }
    // Gives the loader's own object for the path, so its address can be compared with the pointers
    // held in the dictionary.
    static const ScriptableRecipe& Recipe(const std::string& path) {
        return engine::testing::Require(ContentLoader::LoadPath<ScriptableRecipe>("Recipes/" + path), "recipe " + path);
    }
};

TEST_F(RecipeTest, LoadsAuthoredFieldsAndKeepsSixEntries) {
    const ScriptableRecipe& elixir = Recipe("Alchemy/Elixir");
    // Stops the test if the list is shorter, since the checks below index entries 0 to 5.
    ASSERT_EQ(elixir.ingredients.size(), 6u);
    EXPECT_EQ(elixir.ingredients[0].item, &Definition("Herb"));
    EXPECT_EQ(elixir.ingredients[0].amount, 2);
    EXPECT_EQ(elixir.ingredients[1].item, &Definition("Water"));
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(elixir.ingredients[i].item, nullptr);  // appended empty entries
        EXPECT_EQ(elixir.ingredients[i].amount, 0);
    }
    EXPECT_EQ(elixir.result, &Definition("Elixir"));
    EXPECT_FLOAT_EQ(elixir.craftingTime, 2.5f);
    EXPECT_FLOAT_EQ(elixir.probability, 0.8f);

    // Eight authored entries: the two beyond the sixth are dropped.
    const ScriptableRecipe& doubleHerb = Recipe("DoubleHerb");
    ASSERT_EQ(doubleHerb.ingredients.size(), 6u);
    EXPECT_EQ(doubleHerb.ingredients[5].item, &Definition("Water"));

    // A recipe made in code has no entries until Validate runs; loading calls Validate itself, so
    // loaded recipes already have six.
    ScriptableRecipe fresh;
    EXPECT_TRUE(fresh.ingredients.empty());
    EXPECT_FLOAT_EQ(fresh.craftingTime, 1.0f);
    EXPECT_FLOAT_EQ(fresh.probability, 1.0f);
    fresh.Validate();
    EXPECT_EQ(fresh.ingredients.size(), 6u);
}

TEST_F(RecipeTest, MatchingTable) {
    // Elixir: 2 herbs and 1 water. Herbs may be crafted by 전사 and 마법사, water by everyone.
    const ScriptableRecipe& elixir = Recipe("Alchemy/Elixir");
    struct Case {
        const char* what;
        std::vector<ItemSlot> slots;
        const char* className;
        int32_t amount;
        bool expected;
    };
    // With amount 1 the need is 2 herbs and 1 water in separate slots; with amount 2 it doubles to
    // 4 and 2, so 5 herbs and 2 water fit while 1 water does not. Slots may hold more than needed,
    // but there must be as many of them as there are counted ingredients.
    const Case cases[] = {
        {"exact", {Slot("Herb", 2), Slot("Water", 1)}, "전사", 1, true},
        {"any slot order", {Slot("Water", 1), Slot("Herb", 2)}, "전사", 1, true},
        {"surplus amounts fit", {Slot("Herb", 9), Slot("Water", 3)}, "마법사", 1, true},
        {"twice", {Slot("Herb", 5), Slot("Water", 2)}, "전사", 2, true},
        {"herb fits twice, water does not", {Slot("Herb", 5), Slot("Water", 1)}, "전사", 2, false},
        {"missing water", {Slot("Herb", 2)}, "전사", 1, false},
        {"too few herbs", {Slot("Herb", 1), Slot("Water", 1)}, "전사", 1, false},
        {"nothing placed", {}, "전사", 1, false},
        {"slot left over", {Slot("Herb", 2), Slot("Water", 1), Slot("Water", 1)}, "전사", 1, false},
        {"left-over slot of another item",
         {Slot("Herb", 2), Slot("Water", 1), Slot("MageDust", 1)},
         "마법사",
         1,
         false},
        {"empty slots still count as left over",
         {Slot("Herb", 2), Slot("Water", 1), Slot("Stone", 0)},
         "전사",
         1,
         false},
        {"class may not craft herbs", {Slot("Herb", 2), Slot("Water", 1)}, "사제", 1, false},
        {"class names compare exactly", {Slot("Herb", 2), Slot("Water", 1)}, "Warrior", 1, false},
        {"not a crafting item", {Slot("Herb", 2), Slot("Water", 1), Slot("Stone", 1)}, "전사", 1, false},
        {"one herb slot split in two is not two herbs",
         {Slot("Herb", 1), Slot("Herb", 1), Slot("Water", 1)},
         "전사",
         1,
         false},
    };
    // The case's description is printed on failure, because all cases share this one line.
    for (const Case& c : cases) EXPECT_EQ(elixir.CanCraftWith(c.slots, c.className, c.amount), c.expected) << c.what;
}

// Entries for the same item are matched one by one, and each uses up a slot of its own.
TEST_F(RecipeTest, SameItemTwiceNeedsTwoSlots) {
    // Herb 1, Herb 1, Water 1, Water 1 after the empty and zero entries are ignored.
    const ScriptableRecipe& doubleHerb = Recipe("DoubleHerb");
    EXPECT_TRUE(
        doubleHerb.CanCraftWith({Slot("Herb", 1), Slot("Water", 4), Slot("Herb", 3), Slot("Water", 1)}, "전사", 1));
    // Eight herbs would cover both herb entries by amount, but they sit in one slot. The first
    // herb entry takes that slot and the second finds none.
    EXPECT_FALSE(doubleHerb.CanCraftWith({Slot("Herb", 8), Slot("Water", 1), Slot("Water", 1)}, "전사", 1));
}

// Refused even with nothing placed, where no slot is left over and the match would otherwise
// succeed.
TEST_F(RecipeTest, RecipeOfEmptyEntriesNeverMatches) {
    const ScriptableRecipe& empty = Recipe("Empty");
    EXPECT_FALSE(empty.CanCraftWith({}, "전사", 1));
    EXPECT_FALSE(empty.CanCraftWith({Slot("Water", 1)}, "전사", 1));
}

TEST_F(RecipeTest, DegenerateAmounts) {
    const ScriptableRecipe& elixir = Recipe("Alchemy/Elixir");
    // An amount below 1 would need nothing: refused.
    EXPECT_FALSE(elixir.CanCraftWith({Slot("Herb", 2), Slot("Water", 1)}, "전사", 0));
    // A negative amount has to be refused up front too: it would make each need negative, and any
    // slot of the right item would meet it.
    EXPECT_FALSE(elixir.CanCraftWith({Slot("Herb", 2), Slot("Water", 1)}, "전사", -1));
    // 2 * 2^30 herbs do not wrap to a negative need (the water slot holds enough).
    EXPECT_FALSE(elixir.CanCraftWith({Slot("Herb", 50), Slot("Water", 1 << 30)}, "전사", 1 << 30));
}

TEST_F(RecipeTest, PlacedSlotWithoutDefinitionIsAnError) {
    const ScriptableRecipe& elixir = Recipe("Alchemy/Elixir");
    // The amount has to be at least 1, since empty slots are skipped before their definition is
    // looked up and would not raise the error.
    ItemSlot unknown = Slot("Herb", 1);
    unknown.item.hash = 12345;
    EXPECT_THROW(elixir.CanCraftWith({unknown}, "전사", 1), std::invalid_argument);
}

// Load order is checked as well as lookup, because the order decides which recipe is found first
// when several fit.
TEST_F(RecipeTest, DictionaryByNameInLoadOrder) {
    const ScriptableRecipe::Dictionary* recipes = ScriptableRecipe::dict();
    ASSERT_NE(recipes, nullptr);
    ASSERT_EQ(recipes->inLoadOrder.size(), 3u);
    // Sorted relative paths: "Alchemy/Elixir" before "DoubleHerb" before "Empty".
    EXPECT_EQ(recipes->inLoadOrder[0]->name, "Elixir");
    // The folder takes part in the sorting but not in the name, so the order follows
    // Alchemy/Elixir while the key is just Elixir.
    EXPECT_EQ(recipes->inLoadOrder[1]->name, "DoubleHerb");
    EXPECT_EQ(recipes->inLoadOrder[2]->name, "Empty");
    EXPECT_EQ(recipes->byName.at("Elixir"), &Recipe("Alchemy/Elixir"));
    // The same address on a second call shows that the dictionary is kept, not rebuilt.
    EXPECT_EQ(ScriptableRecipe::dict(), recipes);
}

TEST(RecipeDictionary, RepeatedNamesLogOncePerNameAndBuildNothing) {
    ContentLoader::SetRoot(ContentTest::Content("DuplicateRecipes"));
    std::vector<const ScriptableRecipe*> recipes =
        ContentLoader::LoadFolder<ScriptableRecipe>(ScriptableRecipe::folder);
    // Switched back before the first ASSERT, so an early exit cannot leave the duplicate content
    // active. The loaded recipes must outlive the switch, as BuildDictionary reads them
    // afterwards.
    ContentLoader::SetRoot(recipeRoot);
    ASSERT_EQ(recipes.size(), 3u);
    engine::LogCapture log;
    EXPECT_FALSE(ScriptableRecipe::BuildDictionary(recipes).has_value());
    // Three recipes were loaded, yet one message is expected: one for the repeated name, not one
    // for each recipe that bears it.
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Resources folder contains multiple ScriptableRecipes with the name Ring. If you are "
                             "using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename them to "
                             "'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead."));
}

}  // namespace
