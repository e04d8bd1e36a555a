/*
 * Saves players to a test database, loads them back and compares the result with records taken
 * from the players in memory. The fixture empties the tables, fixes the network clock and creates
 * one account; FullPlayer then builds a player whose lists all hold something, and a test changes
 * the part it is about. A character is inserted first, which gives it its number, and saved
 * afterwards, which writes its lists. Tests that look at the write queue start it with StartWriter
 * before the first save. The last test builds statements from two sources and compares them
 * without running them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/Entity.h"
#include "game/content/ContentAsset.h"
#include "game/content/Extensions.h"
#include "game/content/NetworkClock.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableQuest.h"
#include "game/content/ScriptableSkill.h"
#include "game/login/CharacterRecord.h"
#include "game/login/CharacterSaveSnapshot.h"
#include "game/login/LoginTestDatabase.h"
#include "game/testing/content/TestPlayer.h"

namespace {

// The network time that the fixture's clock reports and that the records are taken with. Times are
// set relative to it: a cooldown of kNow + 12.5 ends at 5012.5 and a buff of kNow + 30 ends at
// 5030.
constexpr double kNow = 5000.0;
// Passes the identity check of the account methods, which accept exactly 40 characters out of 0-9
// and A-F. A shorter or lower-case string would create no account and leave the user number at 0.
const std::string kIdentity(40, 'C');

// Needs the content to be prepared first, since it reads the loaded dictionary. A name that is not
// in the content makes at() throw, so a misspelt item fails the test instead of giving an empty
// slot.
const ScriptableItem& ItemNamed(const std::string& name) {
    return *ScriptableItem::dict()->at(Extensions::GetStableHashCode(name));
}
const ScriptableSkill& SkillNamed(const std::string& name) {
    return *ScriptableSkill::dict()->at(Extensions::GetStableHashCode(name));
}

// A plain slot with no skill name, no enchantment and no option; tests that need those values
// build the ItemSlot themselves.
ItemSlot Slot(const std::string& item, int32_t amount) {
    return ItemSlot(Item(ItemNamed(item)), std::nullopt, 0, 0, 0.0f, amount, 0, false, false);
}

// Gives a test emptied character tables, a fixed clock, a player template and the number of an
// existing account. The tests share no rows through the tables cleared here, so they can check
// exact row counts.
class CharactersTest : public LoginTestDatabase {
protected:
    void SetUp() override {
        // Content comes first, because building items and skills later looks them up by the hash
        // of their names.
        content.Prepare();
        LoginTestDatabase::SetUp();
        // Without a database instance the rest is skipped, so the clock stays unbound and userNo
        // stays 0. TearDown still runs and unbinds the clock either way.
        if (!instance) return;
        for (const char* table : {"character_inventory", "character_equipment", "character_skills", "character_buffs",
                                  "character_quests", "character_travelroutes", "character_dailyrewards",
                                  "character_lastonline", "guild_info", "vok_warehouse", "character_pvpzones"})
            Database::_ExecuteNonQueryMySql(std::string("DELETE FROM `") + table + "`");
        NetworkClock::Bind([] { return kNow; });
        // Called for its side effect: the first login of an identity creates the account row.
        // getUserNo only reads, so in the other order it would return 0 on an empty table.
        Database::IsValidAccount(kIdentity);
        userNo = Database::getUserNo(kIdentity);
        playerClass = resources.LoadPath<engine::Template>("Prefabs/TestPlayer");
        ASSERT_NE(playerClass, nullptr);
    }
    void TearDown() override {
        NetworkClock::Unbind();
        LoginTestDatabase::TearDown();
    }

    // A player with something in every stored value and list.
    TestPlayer& FullPlayer(const std::string& name) {
        // The player lives in the fixture's scene and the reference is borrowed from it. Nothing
        // is stored yet: the caller still has to insert the character and save it.
        TestPlayer& p = TestPlayer::Create(world.scene, name);
        p.UserNo = userNo;
        p.SetClassName("TestPlayer");
        p.GetTransform().SetPosition({3.5f, -2.25f, 0.0f});
        p.SetLevel(7);
        p._experience = 1234;
        p.SetSkillExperience(55);
        p.SetGold(999);
        p.SetCoins(42);
        p.SetStrength(3);
        p.SetDexterity(4);
        p.SetIntelligence(5);
        p.SetAdvanceJob(1);
        p.SetReincarnation(2);
        p.SetAbilityTanker(1);
        p.SetAbilityDPS(2);
        p.SetAbilityHealer(3);
        p.SetSkillTanker(4);
        p.SetSkillDPS(5);
        p.SetSkillHealer(6);
        p.SetPvpPoint(9);
        p.SetAccess(10);
        p.SetGuild(Guild("검객단", name, 7));
        // Set replaces a slot that already exists, so the list is first filled with empty slots.
        // Slot 29 is used below, which needs an inventory of at least 30 slots.
        for (int i = 0; i < p.inventorySize; ++i) p.inventory.Add(ItemSlot{});
        p.inventory.Set(0, Slot("Ore", 7));
        // A slot with a value in each optional field: skill name, enchantment, option and the flag
        // for a finished enchantment. A column that is dropped or swapped in a save then shows up
        // as a difference.
        ItemSlot bow(Item(ItemNamed("Bow")), std::string("Toughness"), 2, 1, 0.25f, 1, 3, true, false);
        p.inventory.Set(4, bow);
        ItemSlot pet = Slot("Gem", 1);
        // The state of a summoned creature is kept on the item itself, so it has to survive the
        // round trip together with the slot.
        pet.item.summonedHealth = 80;
        pet.item.summonedLevel = 3;
        pet.item.summonedExperience = 1000;
        p.inventory.Set(29, pet);
        // The trash slot is stored in the inventory table too. A saved FullPlayer therefore has
        // four rows there: slots 0, 4 and 29, and the trash.
        p.SetTrash(Slot("Ore", 1));
        for (size_t i = 0; i < p.equipmentInfo.size(); ++i) p.equipment.Add(ItemSlot{});
        p.equipment.Set(1, Slot("Cap", 1));
        p.skillTemplates = {&SkillNamed("Toughness")};
        Skill skill(SkillNamed("Toughness"));
        skill.level = 3;
        skill.DPS_Dex = 2;
        skill.Healer_Wis = 1;
        // An end time on the network clock, 12.5 seconds ahead of kNow, so the skill is still
        // cooling down when the record is taken.
        skill.cooldownEnd = kNow + 12.5;
        p.skills.Add(skill);
        Buff buff;
        buff.hash = Extensions::GetStableHashCode("Weakness");
        buff.level = 2;
        buff.buffTimeEnd = kNow + 30;
        buff.healer_dex = 4;
        p.buffs.Add(buff);
        p.quests.Add(Quest(Extensions::GetStableHashCode("Hunt"), 2, false, false, false));
        p.VOK_travelroutes.Add(VOK_TravelrouteClass("Castle"));
        p.VOK_travelroutes.Add(VOK_TravelrouteClass("Harbour"));
        p.dailyRewardCounter = 3;
        p.dailyRewardReset = 470001;
        p.SetHealth(50);
        p.SetMana(40);
        return p;
    }

    // Members are destroyed in reverse order, so the resources and the scene with its players go
    // before the content.
    LoginContent content;
    engine::testing::SteppedScene world;
    engine::Resources resources{engine::testing::SourceTree::Path(LoginContent::loginRoot)};
    const engine::Template* playerClass = nullptr;
    int64_t userNo = 0;
};

TEST_F(CharactersTest, AFullPlayerSavedAndLoadedBackIsEqual) {
    Database::StartWriter();
    TestPlayer& hero = FullPlayer("용사");
    // The insert must come before the save, as it sets the character number on the hero. It writes
    // the character's own row only; the lists follow with the save.
    ASSERT_GT(Database::CharacterInsert(hero), 0);
    // The creation save runs at once and stamps the account online.
    Database::CharacterSave(hero, true, true, true);
    EXPECT_FALSE(Database::UserOnlineCheck(userNo));
    hero.SetGold(1500);  // a later change, saved by the queued disconnect save
    hero.VOK_playerWarehouse.Clear();
    for (int i = 0; i < Database::kWarehouseSlots; ++i) hero.VOK_playerWarehouse.Add(ItemSlot{});
    ItemSlot deposited = Slot("Ore", 5);
    // Only slots with this flag are picked up by WarehouseTakeChanged. Without it the deposit
    // would stay in memory and the load below would find slot 2 empty.
    deposited.changed = true;
    hero.VOK_playerWarehouse.Set(2, deposited);
    hero.SetPlayerWarehouseGold(77);
    hero.SetPlayerWarehouseLevel(1);
    Database::CharacterSave(hero, false, false, false);
    EXPECT_TRUE(Database::UserOnlineCheck(userNo));  // waited for the save, stamp cleared

    // Taken after the last save and with the same fixed time, so times that depend on the clock
    // compare equal.
    CharacterRecord expected = CharacterRecord::Of(hero, kNow);
    expected.guildMembers[0].online = false;  // the stored guild knows nobody online
    // Every list holds something, so the comparison below covers it.
    ASSERT_EQ(expected.inventory.size(), 3u);
    ASSERT_EQ(expected.equipment.size(), 1u);
    ASSERT_TRUE(expected.trash && expected.dailyRewards && expected.guild);
    ASSERT_EQ(expected.skills.size(), 1u);
    ASSERT_EQ(expected.buffs.size(), 1u);
    ASSERT_EQ(expected.quests.size(), 1u);
    ASSERT_EQ(expected.travelroutes.size(), 2u);
    auto stored = CharacterRecord::Read("용사");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, expected);

    // Applied to a player of the class, the same record comes back out.
    TestPlayer& copy = TestPlayer::Create(world.scene, "copy");
    // The copy gets the hero's skill templates before the record is applied, so both players start
    // from the same set of skills.
    copy.skillTemplates = hero.skillTemplates;
    stored->ApplyTo(copy, kNow);
    CharacterRecord again = CharacterRecord::Of(copy, kNow);
    EXPECT_EQ(again, *stored);

    // The whole path by name: the record is read, the class template is matched by its name and a
    // new player is made in the scene. The gold of 1500 shows that the second save arrived, since
    // the first one stored 999.
    Player* loaded = Database::CharacterLoad("용사", {playerClass}, world.scene);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetGameObject().Name(), "용사");
    EXPECT_EQ(loaded->gold(), 1500);
    EXPECT_EQ(loaded->health(), 50);
    EXPECT_EQ(loaded->inventory[29].item.summonedExperience, 1000);
    EXPECT_EQ(loaded->_playerWarehouseGold, 77);
    ASSERT_EQ(loaded->VOK_playerWarehouse.Count(), static_cast<size_t>(Database::kWarehouseSlots));
    EXPECT_EQ(loaded->VOK_playerWarehouse[2].amount, 5);
    // A queued save does not throw at its caller. The failure count is where a failed one would
    // show.
    EXPECT_EQ(Database::queryQueue()->failures(), 0u);
}

// Two realms the add-ons would load from "Realm/".
struct TestRealm : ContentAsset {
    explicit TestRealm(std::string realmName) { name = std::move(realmName); }
    // A realm is told apart by its name alone here, so there is nothing to load.
    void Load(const nlohmann::json&) override {}
};

// The realms are static so that their addresses stay the same, because the tests compare realm
// pointers. Any name other than "Red" gives the blue one.
const ContentAsset& RealmNamed(const std::string& name) {
    static const TestRealm red("Red");
    static const TestRealm blue("Blue");
    return name == "Red" ? static_cast<const ContentAsset&>(red) : blue;
}

// Maps a stable name hash back to a realm. An unknown hash gives null, which is what the stored
// name 'Gone' leads to in the test below.
const ContentAsset* FindTestRealm(int32_t hash) {
    for (const char* name : {"Red", "Blue"})
        if (Extensions::GetStableHashCode(name) == hash) return &RealmNamed(name);
    return nullptr;
}

TEST_F(CharactersTest, ThePvpZoneRealmAndAllyTravelByNameAndAnUnknownNameLeavesTheSide) {
    // The lookup is shared by all entities and outlives the test's players, so it is set back to
    // null at the end.
    Entity::SetRealmLookup(&FindTestRealm);
    Database::StartWriter();
    TestPlayer& hero = FullPlayer("기사");
    hero.Realm = &RealmNamed("Red");
    hero.Ally = &RealmNamed("Blue");
    ASSERT_GT(Database::CharacterInsert(hero), 0);
    Database::CharacterSave(hero, false, false, false);
    Player* loaded = Database::CharacterLoad("기사", {playerClass}, world.scene);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Realm, &RealmNamed("Red"));
    EXPECT_EQ(loaded->Ally, &RealmNamed("Blue"));
    EXPECT_EQ(loaded->hashRealm, Extensions::GetStableHashCode("Red"));

    // A realm renamed away since the save: that side stays as the class has it.
    Database::_ExecuteNonQueryMySql("UPDATE `character_pvpzones` SET `realm` = 'Gone' WHERE `character` = '기사'");
    loaded = Database::CharacterLoad("기사", {playerClass}, world.scene);
    ASSERT_NE(loaded, nullptr);
    // Null is what the class template has for its realm. The two sides are resolved separately, so
    // the ally is still found from the same row.
    EXPECT_EQ(loaded->Realm, nullptr);
    EXPECT_EQ(loaded->Ally, &RealmNamed("Blue"));
    Entity::SetRealmLookup(nullptr);
    EXPECT_EQ(Database::queryQueue()->failures(), 0u);
}

TEST_F(CharactersTest, UnknownNamesAndClassesLoadNone) {
    TestPlayer& hero = FullPlayer("궁수");
    // Set before the insert, so the stored class name matches no template in the list passed to
    // CharacterLoad.
    hero.SetClassName("Retired");
    Database::CharacterInsert(hero);
    engine::LogCapture log;
    EXPECT_EQ(Database::CharacterLoad("nobody", {playerClass}, world.scene), nullptr);
    EXPECT_EQ(Database::CharacterLoad("궁수", {playerClass}, world.scene), nullptr);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "Retired"));
    // One warning for two failed loads: an unknown character name returns null quietly, and only
    // the unknown class is reported.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(CharactersTest, OneCharactersBadRowNeverRollsBackAnothersSave) {
    Database::StartWriter();
    TestPlayer& good = FullPlayer("good");
    TestPlayer& bad = FullPlayer("bad");
    Database::CharacterInsert(good);
    Database::CharacterInsert(bad);
    good.SetLevel(20);
    bad.SetLevel(20);
    // Changed after the insert, so the row with level 7 is already stored and only the later save
    // fails.
    bad.SetClassName(std::string(65, 'x'));  // longer than its column
    engine::LogCapture log;
    // The bad character is queued first, so its failure comes before the good one's save and would
    // stop it if the two shared a transaction.
    Database::CharacterSaveMany({&bad, &good}, true);
    // The saves run on the writer, so the queue has to be empty before the rows are read.
    ASSERT_TRUE(Database::queryQueue()->Drain(30));
    EXPECT_EQ(Database::queryQueue()->failures(), 1u);
    auto level = [](const char* name) {
        return Database::ExecuteScalarMySql("SELECT `level` FROM `characters` WHERE `name` = @n", {{"n", name}})
            ->AsInt32("level");
    };
    EXPECT_EQ(level("good"), 20);
    // Still the level from the insert: the failed save changed nothing, although it carried level
    // 20.
    EXPECT_EQ(level("bad"), 7);
    EXPECT_EQ(Count("character_inventory"), 4);  // the good one's trash and three items; none of the bad one's
}

// A queued save writes from its compact snapshot exactly what the record's
// statements write, for slots of every kind and for players sharing one save's names.
TEST_F(CharactersTest, AQueuedSaveWritesWhatTheRecordWrites) {
    TestPlayer& hero = FullPlayer("검사");
    TestPlayer& other = FullPlayer("마법사");
    // No insert assigns the numbers in this test, so they are set by hand, with a different one
    // for each player.
    hero.CharNo = 11;
    other.CharNo = 12;
    ItemSlot out = hero.inventory[29];
    out.item.summoned = 77;  // a creature out now: its network id is never stored
    out.changed = true;
    hero.inventory.Set(29, out);
    ItemSlot blank = Slot("Cap", 2);
    blank.skillName = "";  // present but empty: stored as no skill
    hero.inventory.Set(5, blank);
    ItemSlot unknown = Slot("Ore", 3);
    unknown.item.hash = Extensions::GetStableHashCode("NoSuchItem");
    hero.inventory.Set(6, unknown);
    ItemSlot emptied = Slot("Gem", 0);  // an item hash with nothing in the slot
    hero.equipment.Set(2, emptied);
    ItemSlot worn(Item(ItemNamed("Bow")), std::string("Toughness"), 5, 2, -1.5f, 1, 9, false, true);
    other.equipment.Set(0, worn);
    other.SetTrash(ItemSlot{});
    other.inventory.Set(1, Slot("Gem", 4));
    // Both sides get this same time, so stamps written into the statements cannot differ by a
    // second.
    constexpr int64_t kUtc = 1'700'000'000;

    struct Case {
        TestPlayer* player;
        size_t inventoryRows, equipmentRows;
    };
    // One table for both players, as in CharacterSaveMany: the second snapshot meets names that
    // the first one has already used.
    const auto names = std::make_shared<CharacterSaveSnapshot::Names>();
    // The hero has slots 0, 4, 5 and 29 plus the trash, which makes 5; the unknown item in slot 6
    // gets no row, nor does the emptied equipment slot. The other player has slots 0, 1, 4 and 29
    // and no trash, which makes 4, and equipment in slots 0 and 1.
    for (const auto& [p, inventoryRows, equipmentRows] : {Case{&hero, 5, 1}, Case{&other, 4, 2}}) {
        const std::vector<QueryData> expected = CharacterRecord::SavedOf(*p, kNow).SaveStatements(kUtc);
        // The row, then each slot list deleted and inserted: the slots compared below are all there.
        ASSERT_GE(expected.size(), 5u);
        // Each stored slot takes 13 parameters, so the hero's 5 inventory rows make 65 and the
        // single equipment row makes 13.
        EXPECT_EQ(expected[2].parameters.size(), 13 * inventoryRows);
        EXPECT_EQ(expected[4].parameters.size(), 13 * equipmentRows);
        const std::vector<QueryData> actual = CharacterSaveSnapshot::Of(*p, kNow, kUtc, names).Statements();
        // The record's statements, then the warehouse's row (no slot of it changed).
        ASSERT_EQ(actual.size(), expected.size() + 1) << p->GetGameObject().Name();
        // Runs over the record's statements only. The warehouse statement comes last in the
        // snapshot's list, so the indexes of the two lists match up to there.
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].SQL, expected[i].SQL) << "statement " << i;
            // Must hold before the inner loop, which uses one index for both parameter lists.
            ASSERT_EQ(actual[i].parameters.size(), expected[i].parameters.size()) << "statement " << i;
            for (size_t v = 0; v < expected[i].parameters.size(); ++v) {
                EXPECT_EQ(actual[i].parameters[v].name, expected[i].parameters[v].name);
                EXPECT_TRUE(actual[i].parameters[v].value == expected[i].parameters[v].value)
                    << p->GetGameObject().Name() << ": statement " << i << ", " << expected[i].parameters[v].name;
            }
        }
    }
}

}  // namespace
