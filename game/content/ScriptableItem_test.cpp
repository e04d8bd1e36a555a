/*
 * Checks the item definitions from three sides: the random option values, the name length limit of
 * the dictionary, and the item template and worn sprites found in the test content. The option
 * tests replace the random generator with a scripted one, so both the result and the requested
 * range can be compared. The dictionary test builds its items in memory, while the ContentTest
 * fixtures load by resource path.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Template.h"
#include "engine/testing/ScriptedRandom.h"
#include "game/content/AddonItemDrop.h"
#include "game/content/ContentLoader.h"
#include "game/content/EquipmentItem.h"
#include "game/content/ScriptableItem.h"
#include "game/testing/content/ContentTest.h"

namespace {

using ItemDropTemplate = ContentTest;

}  // namespace

TEST(ItemOptionValue, DrawsTheTablesRangeScaledByLevel) {
    struct Case {
        int32_t bonus, level;
        std::optional<int> draw;  // what the generator returns
        const char* call;         // the draw it is asked for, "" for none
        float value;
    };
    // The rows cover all three tiers, the level factor, single-value ranges, both inner markers
    // and ids outside the table. Bonus 35 at level 45 reads the range 1 to 19, and the draw of 19
    // doubles to 38.
    for (const Case& c : {
             Case{16, 59, 40, "Range(1,80)", 80.0f},
             Case{1, 19, 2, "Range(1,3)", 2.0f},
             Case{5, 100, 7, "Range(1,10)", 7.0f / 100.0f * 5.0f},
             Case{32, 20, 3, "Range(1,5)", 3.0f / 1000.0f},
             Case{35, 45, 19, "Range(1,20)", 38.0f},
             Case{28, 0, 139, "Range(1,140)", 139.0f},
             Case{8, 10, std::nullopt, "", 0.001f},
             Case{9, 60, std::nullopt, "", 0.003f},
             Case{12, 100, std::nullopt, "", 0.0f},
             Case{24, 100, std::nullopt, "", 0.0f},
             Case{0, 100, std::nullopt, "", 0.0f},
             Case{36, 100, std::nullopt, "", 0.0f},
             Case{-3, 100, std::nullopt, "", 0.0f},
         }) {
        // A fresh scope per case keeps queued draws and recorded calls from carrying over to the
        // next one.
        engine::testing::ScriptedRandomScope random;
        if (c.draw) random->QueueRangeInt(*c.draw);
        EXPECT_FLOAT_EQ(ScriptableItem::OptionValue(c.bonus, c.level), c.value) << c.bonus;
        std::vector<std::string> calls;
        if (*c.call) calls.push_back(c.call);
        // With an empty expected list this also proves that the generator was left alone.
        EXPECT_EQ(random->Calls(), calls) << c.bonus;
    }
}

TEST_F(ItemDropTemplate, IsTheTemplateAtItem) {
    const engine::Template* prefab = AddonItemDrop::itemPrefab();
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->ResourcePath(), "Item");
    // A second access has to return the very same template object.
    EXPECT_EQ(AddonItemDrop::itemPrefab(), prefab);
}

TEST_F(ItemDropTemplate, EquipmentNamesItsWornSpriteListInOrder) {
    const auto* helmet =
        dynamic_cast<const EquipmentItem*>(ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Etc/Helmet"));
    ASSERT_NE(helmet, nullptr);
    ASSERT_NE(helmet->scriptableSprites, nullptr);
    EXPECT_EQ(helmet->scriptableSprites->name, "HelmetWorn");
    ASSERT_EQ(helmet->scriptableSprites->sprites.size(), 5u);
    // Checking the last of five entries shows that the authored order is kept.
    EXPECT_EQ(helmet->scriptableSprites->sprites[4], "Sheets/Helmet#Helmet_4");
    // An item without a worn set has none.
    const auto* sword = dynamic_cast<const EquipmentItem*>(
        ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Weapons/Sword"));
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->scriptableSprites, nullptr);
}

TEST(ItemDictionary, ANameLongerThanTheStoredColumnIsAnErrorNamingTheItem) {
    ScriptableItem fits;
    fits.name = "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라";  // 32 characters, 96 bytes
    // Exactly 32 characters pass although they take 96 bytes, which pins the limit to characters.
    EXPECT_TRUE(ScriptableItem::BuildDictionary({&fits}).has_value());
    ScriptableItem tooLong;
    tooLong.name = std::string(33, 'x');
    // Catching by hand gives access to the message, which must contain the offending name; FAIL
    // covers the case where nothing is thrown.
    try {
        ScriptableItem::BuildDictionary({&fits, &tooLong});
        FAIL() << "a 33-character name was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(tooLong.name), std::string::npos) << e.what();
    }
}
