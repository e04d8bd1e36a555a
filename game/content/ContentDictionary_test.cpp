/*
 * Loads small content trees through ContentLoader and checks the dictionaries, the level bands and
 * the record lookups built from them. Some tests use the fixture's default content, others switch
 * the root to folders with repeated names or faulty assets, or to temporary folders written on the
 * spot. Switching the root drops the dictionaries of the earlier one, so those tests switch before
 * they load. A faulty asset must raise an AssetError, while an unknown hash throws for skills and
 * buffs but gives null for items.
 */
#include <gtest/gtest.h>

#include "engine/core/AssetError.h"
#include "engine/core/LogCapture.h"
#include "engine/testing/TempFolder.h"
#include "game/content/AmmoItem.h"
#include "game/content/Buff.h"
#include "game/content/ContentErrors.h"
#include "game/content/ContentLoader.h"
#include "game/content/Extensions.h"
#include "game/content/Item.h"
#include "game/content/PassiveSkill.h"
#include "game/content/PotionItem.h"
#include "game/content/ScriptableItem.h"
#include "game/content/Skill.h"
#include "game/content/WeaponItem.h"
#include "game/testing/content/ContentTest.h"

namespace {

using ContentDictionary = ContentTest;

}  // namespace

TEST_F(ContentDictionary, SkillsLoadByNameHash) {
    const ScriptableSkill::Dictionary* skills = ScriptableSkill::dict();
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(skills->size(), 5u);
    const ScriptableSkill* toughness = skills->at(Extensions::GetStableHashCode("Toughness"));
    EXPECT_NE(dynamic_cast<const PassiveSkill*>(toughness), nullptr);
    const ScriptableSkill* ironSkin = skills->at(Extensions::GetStableHashCode("IronSkin"));
    // Comparing pointers shows that the reference resolved to the very instance the dictionary
    // holds, not to a second copy.
    EXPECT_EQ(ironSkin->predecessor, toughness);
    EXPECT_EQ(ironSkin->predecessorLevel, 3);
    // Defaults of fields the asset leaves out.
    EXPECT_EQ(ironSkin->maxLevel, 1);
    // The delay and the weapon category are checked as defaults too, so changing a default in
    // ScriptableSkill breaks this test.
    EXPECT_FLOAT_EQ(ironSkin->hitDivDelay, 0.3f);
    EXPECT_EQ(ironSkin->requiredWeaponCategory, "");
    // Toughness (required level 7) files into band 5; IronSkin is not IsOrv.
    auto& bands = ScriptableSkill::rotSkills();
    // Asserted first because at() on a missing band would throw instead of reporting the count.
    ASSERT_EQ(bands.count(5), 1u);
    EXPECT_EQ(bands.at(5).skills, std::vector<const ScriptableSkill*>{toughness});
}

TEST_F(ContentDictionary, ItemsLoadWithTheirKindsAndDropBands) {
    const ScriptableItem::Dictionary* items = ScriptableItem::dict();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->size(), 10u);
    // The hash finds the base type; the cast proves that the "type" name in the file chose the
    // right class.
    auto sword = dynamic_cast<const WeaponItem*>(items->at(Extensions::GetStableHashCode("Sword")));
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->rarity, ScriptableItem::Rarity::Rare);
    EXPECT_EQ(sword->auctionHouseCategory, SubCategory::검);
    // These two fields are authored as resource paths. Their names are set because references are
    // resolved through LoadPath, which fills in the name.
    EXPECT_EQ(sword->requiredAmmo->name, "Arrow");
    EXPECT_EQ(sword->attackSkill->name, "Toughness");
    const ScriptableItem* ore = items->at(Extensions::GetStableHashCode("Iron Ore"));
    // The authored sell price above the buy price is lowered to it.
    EXPECT_EQ(ore->sellPrice, 20);

    // minLevel 7 files under 5, minLevel 0 and 4 under 0; the sword is not droppable.
    auto& drops = ScriptableItem::dropItems();
    // Lists a band's item names in the order they were filed, so the expectations below check
    // order as well as membership.
    auto names = [&](int32_t band) {
        std::vector<std::string> result;
        for (const ScriptableItem* item : drops[band].dropItem) result.push_back(item->name);
        return result;
    };
    EXPECT_EQ(names(5), std::vector<std::string>{"RedPotion"});
    EXPECT_EQ(names(10), (std::vector<std::string>{"Elixir", "GoblinScroll"}));
    // The order is not alphabetical by name: folders load by relative path, which includes any
    // subfolder.
    EXPECT_EQ(names(0), (std::vector<std::string>{"Helmet", "ResetScroll", "Arrow"}));
    // Bands start at multiples of 5, so 3 is not the start of one and holds nothing, although
    // items of level 0 to 4 exist under 0.
    EXPECT_TRUE(names(3).empty());
}

// Calls BuildDictionary directly, so the logging is checked apart from the cached access through
// dict().
TEST_F(ContentDictionary, RepeatedNamesLogOneErrorEachAndBuildNothing) {
    ContentLoader::SetRoot(Content("Duplicates"));
    engine::LogCapture log;
    // Local bands receive the random skills here, leaving those of rotSkills() untouched by this
    // test.
    ScriptableSkill::Bands bands;
    auto skills = ScriptableSkill::BuildDictionary(ContentLoader::LoadFolder<ScriptableSkill>("Skills/"), bands);
    EXPECT_FALSE(skills.has_value());
    std::vector<engine::LogEntry> lines = log.Entries();
    // Bash and Slash are repeated, giving one line for each name rather than one for each file.
    // The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].text,
              "Resources folder contains multiple ScriptableSkills with the name Bash. If you are using subfolders "
              "like 'Warrior/NormalAttack' and 'Archer/NormalAttack', then rename them to "
              "'Warrior/(Warrior)NormalAttack' and 'Archer/(Archer)NormalAttack' instead.");
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "multiple ScriptableSkills with the name Slash."));
    // Shot occurs once, so it must not be reported even though the build as a whole fails.
    EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Error, "the name Shot."));

    // The next attempt logs again.
    log.Clear();
    ScriptableSkill::BuildDictionary(ContentLoader::LoadFolder<ScriptableSkill>("Skills/"), bands);
    // The log was cleared, so this counts the second attempt alone: 2, where an uncleared log
    // would hold 4.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);

    log.Clear();
    auto items = ScriptableItem::BuildDictionary(ContentLoader::LoadFolder<ScriptableItem>("Designs/Datas/Items/"));
    EXPECT_FALSE(items.has_value());
    EXPECT_EQ(log.Size(), 1u);
    // The item message puts the repeated name into its example paths, whereas the skill message
    // keeps NormalAttack whatever name is repeated.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Resources folder contains multiple ScriptableItems with the name Ring. If you are "
                             "using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename them to "
                             "'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead."));
}

TEST_F(ContentDictionary, WithRepeatedNamesEveryAccessLogsAgainAndEveryLookupFails) {
    ContentLoader::SetRoot(Content("Duplicates"));
    engine::LogCapture log;
    // A failed build is not remembered, so each round tries again. Two skill names and one item
    // name give 3 errors a round: 3 after the first, 6 after the second.
    for (int access = 1; access <= 2; ++access) {
        EXPECT_EQ(ScriptableSkill::dict(), nullptr);
        EXPECT_EQ(ScriptableItem::dict(), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u * static_cast<size_t>(access));
    }
    // Shot itself is unique, yet its lookup fails because one repeated name leaves the whole
    // dictionary unbuilt.
    Skill shot;
    shot.hash = Extensions::GetStableHashCode("Shot");
    EXPECT_THROW(shot.name(), KeyNotFoundError);
    Item ring;
    ring.hash = Extensions::GetStableHashCode("Ring");
    // Under the same condition an item record reports null where the skill record throws.
    EXPECT_EQ(ring.data(), nullptr);
    // The drop candidates and the random skills (Shot, band 10) are filed once
    // however often the build is retried.
    EXPECT_EQ(ScriptableItem::dropItems()[0].dropItem.size(), 2u);
    ASSERT_EQ(ScriptableSkill::rotSkills().count(10), 1u);
    // Asserted before indexing. A size of 2 would mean that a retried build had filed Shot again.
    ASSERT_EQ(ScriptableSkill::rotSkills().at(10).skills.size(), 1u);
    EXPECT_EQ(ScriptableSkill::rotSkills().at(10).skills[0]->name, "Shot");
}

TEST_F(ContentDictionary, ABrokenAssetNamesItsFile) {
    struct Case {
        const char* root;
        const char* file;
        const char* reason;
    };
    // One case each for a field that cannot be read, a type name nobody registered and a reference
    // to a file that does not exist.
    for (const Case& c :
         {Case{"Broken", "Skills/Bad.json", "maxLevel"},
          Case{"Unknown", "Skills/Odd.json", "unknown type \"NoSuchSkill\""},
          Case{"Dangling", "Skills/Orphan.json", "field 'predecessor' names no asset \"Skills/Missing\""}}) {
        ContentLoader::SetRoot(Content(c.root));
        try {
            ContentLoader::LoadFolder<ScriptableSkill>("Skills/");
            // Not fatal, so the remaining cases still run when one file loads against expectation.
            ADD_FAILURE() << c.file << " loaded";
        } catch (const engine::AssetError& error) {
            std::string message = error.what();
            // The message must hold both the file and the reason, since an author has just this
            // text to find the mistake.
            EXPECT_NE(message.find(c.file), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

// A misspelt key or an impossible enum value would otherwise load as the
// default without a word.
TEST_F(ContentDictionary, AnAuthoringSlipIsRefusedNamingTheFileAndTheKey) {
    struct Case {
        const char* file;
        const char* json;
        const char* reason;
    };
    // The numbers lie outside their enums: craftingClass ends at 3, so the 4 in the list is
    // refused although the 0 before it is valid. The "Tpye" case sits two arrays deep, which shows
    // that unread keys are found in nested objects too.
    const Case cases[] = {
        {"Skills/Typo.json", R"({"type": "PassiveSkill", "maxLevl": 3})", "unknown key \"maxLevl\""},
        {"Designs/Datas/Items/Gem.json", R"({"type": "ScriptableItem", "rarity": 4})",
         "field 'rarity': 4 is no value of the field"},
        {"Designs/Datas/Items/Bag.json", R"({"type": "ScriptableItem", "auctionHouseCategory": 999})",
         "field 'auctionHouseCategory': 999 is no value of the field"},
        {"Designs/Datas/Items/Dust.json", R"({"type": "ScriptableItem", "CraftingClassName": [0, 4]})",
         "field 'CraftingClassName': 4 is no value of the field"},
        {"Designs/Datas/Quests/Chat.json",
         R"({"type": "GatherQuest", "TalkBoxs": [{"Talk": "안녕", "QuestBoxs": [{"Tpye": 1}]}]})",
         "unknown key \"Tpye\""},
        {"Designs/Datas/Quests/Hunt.json", R"({"type": "KillQuest", "killTarget": "Prefabs/Monsters/Nobody"})",
         "field 'killTarget' names no asset \"Prefabs/Monsters/Nobody\""},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder holding a single file, so the error can come from that
        // file alone.
        engine::testing::TempFolder folder;
        folder.Write(c.file, c.json);
        ContentLoader::SetRoot(folder.Path());
        try {
            // Loading the base class from the top folder takes in items, skills and quests alike,
            // so one call serves all cases.
            ContentLoader::LoadFolder<ContentAsset>("");
            ADD_FAILURE() << c.file << " loaded";
        } catch (const engine::AssetError& error) {
            // File() is compared as the full path under the root, not the relative path of the
            // case.
            EXPECT_EQ(error.File(), (folder.Path() / c.file).string());
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST_F(ContentDictionary, UnknownHashesFailLoudlyForSkillsAndBuffsButNotItems) {
    Skill skill;
    skill.hash = 12345;
    try {
        skill.name();
        ADD_FAILURE() << "no error";
    } catch (const KeyNotFoundError& error) {
        // The whole text is compared, so rewording the message means changing it here as well.
        EXPECT_STREQ(error.what(),
                     "There is no ScriptableSkill with hash=12345. Make sure that all ScriptableSkills are in the "
                     "Resources folder so they are loaded properly.");
    }
    EXPECT_THROW(skill.ToolTip(false), KeyNotFoundError);

    Buff buff;
    // Hashes are signed, so a negative one is an ordinary unknown key and not a special value.
    buff.hash = -7;
    EXPECT_THROW(buff.buffTime(), KeyNotFoundError);
    // A known skill that is no buff skill.
    buff.hash = Extensions::GetStableHashCode("Toughness");
    // The hash is found this time, so the failure is of kind and has its own error type.
    EXPECT_THROW(buff.name(), InvalidCastError);

    Item item;
    item.hash = 12345;
    EXPECT_EQ(item.data(), nullptr);
    EXPECT_EQ(Item{}.data(), nullptr);
    // data() reports a missing item as null, but members that need the definition cannot answer
    // and throw.
    EXPECT_THROW(item.name(), std::logic_error);
    // A record made from a loaded definition resolves back to it through its hash, including the
    // stack limit of 10.
    Item potion(*ScriptableItem::dict()->at(Extensions::GetStableHashCode("RedPotion")));
    EXPECT_EQ(potion.name(), "RedPotion");
    EXPECT_EQ(potion.maxStack(), 10);
}
