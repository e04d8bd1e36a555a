/*
 * Checks how warehouse items, daily rewards, travel routes and realm choices survive a round trip
 * through the database. Rows are written either by the Database functions or by direct SQL, then
 * loaded and compared. The warehouse tests also follow the changed flag of each slot, which
 * decides what a save writes.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "game/content/ItemSlot.h"
#include "game/login/LoginTestDatabase.h"

namespace {

constexpr int64_t kUser = 77;
constexpr int64_t kChar = 501;

class AddonRowsTest : public LoginTestDatabase {
protected:
    // The content is prepared before the database fixture starts. When that fixture leaves no
    // instance, the cleanup is skipped, since there is nothing to run it on.
    void SetUp() override {
        content.Prepare();
        LoginTestDatabase::SetUp();
        if (!instance) return;
        for (const char* table :
             {"vok_warehouse", "character_travelroutes", "character_dailyrewards", "character_lastonline"})
            Database::_ExecuteNonQueryMySql(std::string("DELETE FROM `") + table + "`");
    }

    // The fixed values are enchantStat 3, enchantEnd true, optionBonus 2, optionValue 1.5 and
    // skillValue 4; the load test expects exactly these.
    void StoreItem(int slot, const std::string& name, int amount, const std::string& skill = "") {
        Database::_ExecuteNonQueryMySql(
            "INSERT INTO `vok_warehouse_items` VALUES (@u, @slot, @name, @amount, 3, TRUE, 2, 1.5, @skill, 4)",
            {{"u", kUser}, {"slot", slot}, {"name", name}, {"amount", amount}, {"skill", skill}});
    }

    // The row must exist, because the result is dereferenced unchecked.
    DbRow StoredSlot(int slot) {
        return *Database::ExecuteDataRowMySql("SELECT * FROM `vok_warehouse_items` WHERE `UserNo` = @u AND `slot` = @s",
                                              {{"u", kUser}, {"s", slot}});
    }

    LoginContent content;
    SyncListItemSlot warehouse;
};

TEST_F(AddonRowsTest, WarehouseLoadPutsKnownItemsInTheirSlotsOnce) {
    // Slot 39 is the last of 40, slot 40 is the first one past the end, and slot 5 holds a name
    // without a definition.
    StoreItem(39, "Bow", 1, "Toughness");
    StoreItem(40, "Bow", 1);
    StoreItem(5, "No Such Item", 2);
    StoreItem(0, "Ore", 7);
    engine::LogCapture log;
    ASSERT_TRUE(Database::WarehouseItemsLoad(kUser, warehouse, 40));
    ASSERT_EQ(warehouse.Count(), 40u);
    EXPECT_EQ(warehouse[39].item.name(), "Bow");
    EXPECT_EQ(warehouse[39].skillName, std::optional<std::string>("Toughness"));
    EXPECT_EQ(warehouse[39].enchantStat, 3);
    EXPECT_TRUE(warehouse[39].enchantEnd);
    EXPECT_EQ(warehouse[39].optionBonus, 2);
    EXPECT_FLOAT_EQ(warehouse[39].optionValue, 1.5f);
    EXPECT_EQ(warehouse[39].skillValue, 4);
    // Loaded slots arrive marked as changed, so the first save after a load writes them again.
    EXPECT_TRUE(warehouse[39].changed);
    EXPECT_EQ(warehouse[0].item.name(), "Ore");
    EXPECT_EQ(warehouse[0].amount, 7);
    EXPECT_EQ(warehouse[5].amount, 0);
    EXPECT_EQ(warehouse[5].item.data(), nullptr);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "slot 40"));
    EXPECT_EQ(Count("vok_warehouse_items"), 4);  // the rows past the size stay

    // A list that is already filled is not loaded a second time, which keeps unsaved changes in
    // memory from being overwritten.
    EXPECT_FALSE(Database::WarehouseItemsLoad(kUser, warehouse, 40));
    EXPECT_EQ(warehouse.Count(), 40u);
}

TEST_F(AddonRowsTest, WarehouseSaveWritesChangedSlotsOnly) {
    StoreItem(0, "Ore", 7);
    StoreItem(3, "Bow", 1, "Toughness");
    Database::WarehouseItemsLoad(kUser, warehouse, 40);
    Database::WarehouseSave(kUser, warehouse, {1234, 2});
    for (size_t i = 0; i < warehouse.Count(); ++i) ASSERT_FALSE(warehouse[i].changed) << i;
    // Of the forty slots only the two loaded ones were marked, so no rows appear for the empty
    // ones.
    EXPECT_EQ(Count("vok_warehouse_items"), 2);

    // Someone else's write to slot 0 shows that an unchanged slot is not written.
    Database::_ExecuteNonQueryMySql("UPDATE `vok_warehouse_items` SET `amount` = 99 WHERE `slot` = 0");
    // An emptied slot has to carry the flag itself, or the save would pass over it and leave the
    // old item stored.
    ItemSlot emptied;
    emptied.changed = true;
    warehouse.Set(3, emptied);
    Database::WarehouseSave(kUser, warehouse, {1234, 2});
    EXPECT_EQ(StoredSlot(0).Int32("amount"), 99);
    // The row is kept and blanked rather than deleted.
    const DbRow three = StoredSlot(3);
    EXPECT_EQ(three.String("name"), "");
    EXPECT_EQ(three.Int32("amount"), 0);
    EXPECT_EQ(three.String("skillName"), "");
    EXPECT_FALSE(three.Bool("enchantEnd"));
    EXPECT_EQ(Database::WarehouseStateLoad(kUser), (WarehouseState{1234, 2}));
    EXPECT_EQ(Database::WarehouseStateLoad(kUser + 1), WarehouseState{});
}

TEST_F(AddonRowsTest, DailyRewardsKeepTheSeriesInWholeHoursAndTellTheHoursOffline) {
    EXPECT_EQ(Database::VOK_DailyRewards_HoursPassed(kChar), 0.0);
    EXPECT_FALSE(Database::DailyRewardsLoad(kChar, kUser));
    // Hours are rounded to a whole number on saving: 470000.6 comes back as 470001.
    Database::DailyRewardsSave(kChar, kUser, 3, 470000.6);
    auto row = Database::DailyRewardsLoad(kChar, kUser);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->counter, 3);
    EXPECT_EQ(row->resetHours, 470001.0);
    EXPECT_EQ(Database::VOK_DailyRewards_HoursPassed(kChar), 0.0);
    clock.Advance(24 * 3600);
    EXPECT_DOUBLE_EQ(Database::VOK_DailyRewards_HoursPassed(kChar), 24.0);
    // An empty time stamp counts as no time passed, the same as a character without a row.
    Database::_ExecuteNonQueryMySql("UPDATE `character_lastonline` SET `lastOnline` = '' WHERE `CharNo` = @c",
                                    {{"c", kChar}});
    EXPECT_EQ(Database::VOK_DailyRewards_HoursPassed(kChar), 0.0);
}

TEST_F(AddonRowsTest, RouteAndRealmWritesAreSafeToRepeat) {
    Database::StartWriter();
    // Harbour is saved twice but must be listed once, and without a failed statement in the queue.
    for (const char* route : {"Harbour", "Castle", "Harbour"}) Database::TravelrouteSave(kChar, kUser, route);
    Database::PvpZoneSave("기사", kUser, {"Red", ""});
    // The second save replaces the first, so Red moves from realm to allied realm.
    Database::PvpZoneSave("기사", kUser, {"Blue", "Red"});
    EXPECT_EQ(Database::TravelroutesLoad(kChar, kUser), (std::vector<std::string>{"Castle", "Harbour"}));
    auto zone = Database::PvpZoneLoad("기사", kUser);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->realm, "Blue");
    EXPECT_EQ(zone->alliedrealm, "Red");
    EXPECT_EQ(Database::queryQueue()->failures(), 0u);
    EXPECT_FALSE(Database::PvpZoneLoad("nobody", kUser));
}

}  // namespace
