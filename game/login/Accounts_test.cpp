/*
 * Exercises the account, character, coin order and item log queries against a real test database,
 * with a clock that moves only when a test advances it. Most steps call the Database functions,
 * then read the rows back or count them, so both the answer and what was stored are checked.
 * Direct SQL is used to set up states that the functions under test do not produce. The last tests
 * cover the creation of the tables and the quoting of identifiers.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "game/login/AccountAccess.h"
#include "game/login/DbError.h"
#include "game/login/LoginTestDatabase.h"
#include "game/login/Schema.h"

namespace {

constexpr int64_t kDay = 86400;
// A well-formed identity has forty characters, digits and upper-case A to F; the malformed ones
// below are variations of it.
const std::string kIdentity = "0123456789ABCDEF0123456789ABCDEF01234567";

class AccountsTest : public LoginTestDatabase {
protected:
    // Ban times are computed from the same clock the database code is given, so a case on an exact
    // second cannot drift.
    int64_t Now() const { return static_cast<int64_t>(clock.UtcSeconds()); }

    // Writes both columns directly, so a ban can be dated in the past.
    void SetAccess(const std::string& account, int32_t banned, int64_t banTime) {
        Database::_ExecuteNonQueryMySql("UPDATE `accounts` SET `banned` = @b, `banTime` = @t WHERE `account` = @a",
                                        {{"b", banned}, {"t", DbDateTime{banTime}}, {"a", account}});
    }

    // Names are unique, so the new row's number can be looked up by name after the insert.
    int64_t AddCharacter(const std::string& name, int64_t userNo, int64_t coins = 0) {
        AddCharacterRow(name, userNo, coins);
        return Database::getCharNo(name);
    }
};

TEST_F(AccountsTest, LoginCheckReadsTheAccessScale) {
    struct Case {
        const char* what;
        int32_t banned;
        int64_t bannedAgo;
        int32_t expected;
    };
    // The edges matter here: a 9-day ban with one second left still counts as 1 day, and a 2-day
    // ban given exactly two days ago is over because its end is no longer in the future.
    const Case cases[] = {
        {"new player", 10, 0, 0},
        {"player at the top of the range", 49, 0, 0},
        {"staff", 50, 0, 0},
        {"staff at the top", 100, 0, 0},
        {"indefinite ban", 0, 400 * kDay, 100},
        {"3-day ban, just given", 3, 0, 3},
        {"3-day ban, a day and a second ago", 3, kDay + 1, 2},
        {"9-day ban, nearly over", 9, 9 * kDay - 1, 1},
        {"expired ban", 2, 2 * kDay, 0},
    };
    EXPECT_EQ(Database::IsValidAccount(kIdentity), 0);  // created at its first login
    ASSERT_EQ(Database::Access(Database::getUserNo(kIdentity)), AccountAccess::kPlayer);
    for (const auto& c : cases) {
        // The same account is rewritten for each case, which is why one row is expected at the
        // end.
        SetAccess(kIdentity, c.banned, Now() - c.bannedAgo);
        EXPECT_EQ(Database::IsValidAccount(kIdentity), c.expected) << c.what;
    }
    EXPECT_EQ(Count("accounts"), 1);
}

TEST_F(AccountsTest, MalformedIdentityIsRefusedAndWritesNothing) {
    // In order: empty, one character short, one too long, lower-case letters, a letter past F, and
    // SQL text.
    const std::string malformed[] = {"",
                                     kIdentity.substr(1),
                                     kIdentity + "0",
                                     "0123456789abcdef0123456789ABCDEF01234567",
                                     "0123456789ABCDEF0123456789ABCDEF0123456G",
                                     "'; DROP TABLE accounts; --"};
    for (const std::string& bad : malformed) {
        EXPECT_EQ(Database::IsValidAccount(bad), -1) << bad;
        EXPECT_EQ(Database::getUserNo(bad), 0) << bad;
    }
    // A refused identity must not create an account, although a first login with a valid one does.
    EXPECT_EQ(Count("accounts"), 0);
}

TEST_F(AccountsTest, AccessOfAnUnknownAccountIsMinusOne) { EXPECT_EQ(Database::Access(987654), -1); }

TEST_F(AccountsTest, OnlyStaffHasCommandAccessAndStaffIsNeverBanned) {
    Database::IsValidAccount(kIdentity);
    const int64_t userNo = Database::getUserNo(kIdentity);
    struct Case {
        int32_t access;
        bool staff;
        bool banned;
    };
    // The values sit on both sides of each boundary of the scale: 0 and 5 are bans, 10 and 49
    // players, 50 and 100 staff.
    for (const Case& c : {Case{0, false, true}, Case{5, false, true}, Case{10, false, false}, Case{49, false, false},
                          Case{50, true, false}, Case{100, true, false}}) {
        Database::ChangeAccess(userNo, c.access);
        EXPECT_EQ(Database::Access(userNo), c.access);
        EXPECT_EQ(Database::CommandAccess(kIdentity), c.staff) << c.access;
        EXPECT_EQ(Database::CountBannedAccounts(), c.banned ? 1 : 0) << c.access;
        // The count is 1 because the only account in the table has just been given this value.
        EXPECT_EQ(Database::CountAccountsByType(c.access), 1);
    }
    EXPECT_FALSE(Database::CommandAccess("not an identity"));
}

TEST_F(AccountsTest, OnlineStampOnASteppedClock) {
    // True means the user does not count as online, which is also the answer when no row exists.
    EXPECT_TRUE(Database::UserOnlineCheck(5));  // no row
    Database::UserOnlineSave(5, true);
    // A stamp still holds after two minutes and has lapsed after four, so a server that stops
    // without signing users off does not keep them out for good.
    clock.Advance(2 * 60);
    EXPECT_FALSE(Database::UserOnlineCheck(5));
    clock.Advance(2 * 60);
    EXPECT_TRUE(Database::UserOnlineCheck(5));
    Database::UserOnlineSave(5, true);
    EXPECT_FALSE(Database::UserOnlineCheck(5));
    // Signing off sets the stamp to time zero instead of deleting the row, and the check passes at
    // once.
    Database::UserOnlineSave(5, false);
    EXPECT_TRUE(Database::UserOnlineCheck(5));
    EXPECT_EQ(
        Database::ExecuteScalarMySql("SELECT `IptTime` FROM `UserOnline` WHERE `UserNo` = 5")->AsDateTime("IptTime"),
        DbDateTime{0});
}

TEST_F(AccountsTest, CoinOrdersAreCreditedOnceAndNoneIsLostWhenTheGrabFails) {
    // The character starts with 100 coins; the orders of 30 and 12 must bring it to 142.
    const int64_t charNo = AddCharacter("상인", 7, 100);
    EXPECT_TRUE(Database::GrabCharacterOrders(charNo).empty());
    for (int64_t coins : {30, 12})
        Database::_ExecuteNonQueryMySql("INSERT INTO `character_orders` (`CharNo`, `coins`) VALUES (@c, @n)",
                                        {{"c", charNo}, {"n", coins}});
    EXPECT_EQ(Database::GrabCharacterOrders(charNo), (std::vector<int64_t>{30, 12}));
    // A second grab finds nothing, so the orders cannot be credited twice.
    EXPECT_TRUE(Database::GrabCharacterOrders(charNo).empty());
    EXPECT_EQ(Database::ExecuteScalarMySql("SELECT `coins` FROM `characters` WHERE `CharNo` = @c", {{"c", charNo}})
                  ->AsInt64("coins"),
              142);

    // Stored coins that cannot take the sum make the grab's transaction fail: the order stays pending.
    Database::_ExecuteNonQueryMySql("UPDATE `characters` SET `coins` = 9223372036854775807 WHERE `CharNo` = @c",
                                    {{"c", charNo}});
    Database::_ExecuteNonQueryMySql("INSERT INTO `character_orders` (`CharNo`, `coins`) VALUES (@c, 5)",
                                    {{"c", charNo}});
    // Adding 5 to the largest signed 64-bit value overflows the column. The grab has to fail as a
    // whole, otherwise the order would be gone without its coins.
    EXPECT_THROW(Database::GrabCharacterOrders(charNo), DbError);
    Database::_ExecuteNonQueryMySql("UPDATE `characters` SET `coins` = 0 WHERE `CharNo` = @c", {{"c", charNo}});
    // Once the balance has room again, the same order is delivered.
    EXPECT_EQ(Database::GrabCharacterOrders(charNo), (std::vector<int64_t>{5}));
}

TEST_F(AccountsTest, CharacterNamesAreUniqueWhateverTheirCaseAndListInCharNoOrder) {
    AddCharacter("Zed", 3);
    AddCharacter("alpha", 3);
    AddCharacter("Mid", 3);
    AddCharacter("other", 4);
    EXPECT_TRUE(Database::CharacterExists("ALPHA"));
    EXPECT_FALSE(Database::CharacterExists("alph"));
    // Differs from \"Zed\" only in case and belongs to another user, yet it is refused.
    EXPECT_THROW(AddCharacter("zED", 9), DbError);
    // Gives the character a row in a second table, to show that deleting the character removes
    // that row too.
    Database::_ExecuteNonQueryMySql("INSERT INTO `character_pvpzones` VALUES ('Mid', 'Red', '')");
    Database::CharacterDelete("Mid");
    EXPECT_EQ(Database::CharactersForAccount(3), (std::vector<std::string>{"Zed", "alpha"}));
    EXPECT_EQ(Count("character_pvpzones"), 0);
    // Zed, alpha and other remain; the refused insert left nothing behind.
    EXPECT_EQ(Database::CountCharacters(), 3);
}

TEST_F(AccountsTest, IndexRowsGetIncreasingIds) {
    const int64_t first = Database::MakeIndex(ReasonType::C);
    EXPECT_GT(first, 0);
    EXPECT_EQ(Database::MakeIndex(ReasonType::C), first + 1);
    EXPECT_EQ(Database::ExecuteScalarMySql("SELECT `Reason` FROM `indextables` WHERE `id` = @id", {{"id", first}})
                  ->AsString("Reason"),
              "C");
}

TEST_F(AccountsTest, ItemLogWritesChunksInOrderAndNothingTwice) {
    // A batch of 1000 entries fits in one statement, while 12000 have to be split over three.
    struct Case {
        int entries;
        uint64_t statements;
    };
    Database::StartWriter();
    QueuedQueries& queue = *Database::queryQueue();
    int total = 0;
    for (const Case& c : {Case{1000, 1}, Case{12000, 3}}) {
        // Numbering continues across both batches, so all 13000 texts differ and a lost, repeated
        // or misplaced row shows up below. The quotes in the text must come back unchanged.
        for (int i = 0; i < c.entries; ++i) Database::LogInsert("기사", "item," + std::to_string(total + i) + ",'q'");
        total += c.entries;
        // Read after the entries are collected, so only the statements queued by the two saves are
        // counted.
        const uint64_t before = queue.enqueued();
        Database::SaveItemLogs();
        Database::SaveItemLogs();  // nothing left: writes nothing
        EXPECT_EQ(queue.enqueued(), before + c.statements) << c.entries;
    }
    // The rows are written through the queue, so it must be empty before they can be read back.
    ASSERT_TRUE(queue.Drain(120));
    EXPECT_EQ(queue.failures(), 0u);
    auto rows = Database::ExecuteReaderMySql("SELECT `Logs`, `name`, `IptTime` FROM `log_Item` ORDER BY `id`");
    ASSERT_EQ(rows.size(), static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) ASSERT_EQ(rows[i][0].AsString("Logs"), "item," + std::to_string(i) + ",'q'");
    EXPECT_EQ(rows[0][1].AsString("name"), "기사");
    EXPECT_EQ(rows[0][2].AsString("IptTime"), "2024-01-01 00:00:00");
}

TEST_F(AccountsTest, CreatingTheTablesTwiceChangesNothing) {
    Database::IsValidAccount(kIdentity);
    // Names, types and positions of the columns are compared, so an altered or reordered column
    // would be noticed as well as a new one.
    auto before = Database::ExecuteReaderMySql(
        "SELECT `TABLE_NAME`, `COLUMN_NAME`, `COLUMN_TYPE` FROM `information_schema`.`COLUMNS` "
        "WHERE `TABLE_SCHEMA` = DATABASE() ORDER BY `TABLE_NAME`, `ORDINAL_POSITION`");
    Database::Initialize();
    EXPECT_EQ(Database::ExecuteReaderMySql(
                  "SELECT `TABLE_NAME`, `COLUMN_NAME`, `COLUMN_TYPE` FROM `information_schema`.`COLUMNS` "
                  "WHERE `TABLE_SCHEMA` = DATABASE() ORDER BY `TABLE_NAME`, `ORDINAL_POSITION`"),
              before);
    EXPECT_EQ(Count("accounts"), 1);
}

TEST_F(AccountsTest, ATableWithOtherColumnsIsAStartUpErrorNamingIt) {
    Database::_ExecuteNonQueryMySql("DROP TABLE `guild_info`");
    Database::_ExecuteNonQueryMySql("CREATE TABLE `guild_info` (`name` VARCHAR(64) PRIMARY KEY, `motd` TEXT)");
    try {
        Database::Initialize();
        FAIL() << "a foreign guild_info was accepted";
    } catch (const std::runtime_error& e) {
        // The message has to name the table, so that whoever starts the server knows which one to
        // look at.
        EXPECT_NE(std::string(e.what()).find("guild_info"), std::string::npos) << e.what();
    }
    // Removes the foreign table so that Initialize can create the proper one again.
    Database::_ExecuteNonQueryMySql("DROP TABLE `guild_info`");
    Database::Initialize();
}

TEST(SchemaTest, IdentifiersFromSettingsAreCheckedAndQuoted) {
    EXPECT_EQ(Schema::Quote("character_pvpzones"), "`character_pvpzones`");
    // Covers an empty name, one of 65 characters, a backtick that would end the quoting early, a
    // space, a semicolon and a letter outside ASCII. Sixty-four characters is the longest name
    // accepted.
    const std::string invalid[] = {"", std::string(65, 'a'), "a`b", "a b", "x;DROP", "표"};
    for (const std::string& bad : invalid) EXPECT_THROW(Schema::Quote(bad), std::invalid_argument) << bad;
    EXPECT_NO_THROW(Schema::Quote(std::string(64, 'a')));
}

}  // namespace
