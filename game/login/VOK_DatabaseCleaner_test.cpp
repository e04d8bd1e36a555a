/*
 * Runs the cleaner against a test database with a clock moved by hand. Each test creates accounts,
 * advances the clock past or short of the one-day default limits, calls Prune and then checks its
 * count and which characters remain. Tests switch off the passes they are not about, so the
 * expected count has a single cause.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "game/login/LoginTestDatabase.h"
#include "game/login/VOK_DatabaseCleaner.h"

namespace {

constexpr double kHour = 3600;

class CleanerTest : public LoginTestDatabase {
protected:
    // An account with one character, its stamp taken `hoursAgo` before the clock's now.
    int64_t Account(const std::string& identity, const std::string& character, int32_t banned) {
        Database::IsValidAccount(identity);
        const int64_t userNo = Database::getUserNo(identity);
        Database::ChangeAccess(userNo, banned);
        AddCharacterRow(character, userNo);
        // Gives the character a row in a second table, which the table-name test watches to see
        // whether configured tables are handled.
        Database::_ExecuteNonQueryMySql("INSERT INTO `character_pvpzones` VALUES (@c, 'Red', '')", {{"c", character}});
        Database::VOK_DatabaseCleanerAccountLastOnline(userNo);
        return userNo;
    }

    // Different letters give different identities, and so separate accounts within one test.
    static std::string Identity(char c) { return std::string(40, c); }

    VOK_Tmpl_DatabaseCleaner cleaner;
};

TEST_F(CleanerTest, InactiveAfterOneDayMeansMoreThan24Hours) {
    cleaner.PruneBannedAfterDays = 0;
    cleaner.PruneEmptyAccounts = false;
    Account(Identity('A'), "old", 10);
    clock.Advance(2 * kHour);
    Account(Identity('B'), "recent", 10);
    // The first account's stamp is now 2 + 23 = 25 h old, about 1.04 days, and the second's 23 h,
    // about 0.96, so only the first exceeds one day.
    clock.Advance(23 * kHour);  // 25 h and 23 h
    engine::LogCapture log;
    EXPECT_EQ(VOK_DatabaseCleaner::Prune(&cleaner), 1);
    EXPECT_FALSE(Database::CharacterExists("old"));
    EXPECT_TRUE(Database::CharacterExists("recent"));
    EXPECT_EQ(Count("accounts"), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "DatabaseCleaner checking accounts ...pruned [1] account(s)"));
}

TEST_F(CleanerTest, StaffIsNeverPrunedAsBanned) {
    cleaner.PruneInactiveAfterDays = 0;
    cleaner.PruneEmptyAccounts = false;
    Account(Identity('A'), "staff", 50);
    Account(Identity('B'), "banned", 0);
    Account(Identity('C'), "player", 10);
    // 30 h is 1.25 days, past the default limit for all three, so only the access value given to
    // Account can tell them apart.
    clock.Advance(30 * kHour);
    EXPECT_EQ(VOK_DatabaseCleaner::Prune(&cleaner), 1);
    EXPECT_TRUE(Database::CharacterExists("staff"));
    EXPECT_TRUE(Database::CharacterExists("player"));
    EXPECT_FALSE(Database::CharacterExists("banned"));
}

TEST_F(CleanerTest, ConfiguredTablesEmptyNamesSkippedInvalidNamesRefused) {
    cleaner.PruneBannedAfterDays = 0;
    cleaner.PruneEmptyAccounts = false;
    Account(Identity('A'), "old", 10);
    clock.Advance(25 * kHour);

    // The empty entry is accepted, but the second is no identifier, so Prune throws before its
    // first deletion and both rows checked below survive.
    cleaner.characterTables = {"", "character_pvpzones; DROP TABLE accounts"};
    EXPECT_THROW(VOK_DatabaseCleaner::Prune(&cleaner), std::invalid_argument);
    EXPECT_TRUE(Database::CharacterExists("old"));
    EXPECT_EQ(Count("character_pvpzones"), 1);

    // The same account is still there to prune, now with an empty name that is skipped and a valid
    // one that is used.
    cleaner.characterTables = {"", "character_pvpzones"};
    EXPECT_EQ(VOK_DatabaseCleaner::Prune(&cleaner), 1);
    EXPECT_EQ(Count("character_pvpzones"), 0);
    EXPECT_EQ(Count("accounts"), 0);
}

TEST_F(CleanerTest, InactiveOrMissingSettingsPruneNothing) {
    Account(Identity('A'), "old", 10);
    // Two days is well past the limits, so only the settings can hold the pruning back.
    clock.Advance(48 * kHour);
    engine::LogCapture log;
    EXPECT_EQ(VOK_DatabaseCleaner::Prune(nullptr), 0);
    cleaner.isActive = false;
    EXPECT_EQ(VOK_DatabaseCleaner::Prune(&cleaner), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(Database::CharacterExists("old"));
}

}  // namespace
