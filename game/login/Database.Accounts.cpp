/*
 * Reads and changes the accounts table, and counts its rows and those of the characters. Methods
 * that take an identity string check its form before any query and answer a malformed one with
 * their failure value. The `banned` column holds an access level as well as a ban, and
 * AccountAccess decides what a value means. ChangeAccess queues its update under the user number,
 * and Access waits for that account's queued writes before it reads.
 */
#include "game/login/Database.h"

#include <algorithm>

#include "game/login/AccountAccess.h"

namespace {

// The hashed platform identity: 40 upper-case hexadecimal digits.
bool IsAccountIdentity(const std::string& account) {
    return account.size() == 40 && std::all_of(account.begin(), account.end(),
                                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// For queries whose single value is COUNT(*). A missing value counts as 0.
int32_t Count(const std::string& sql, const DbParameters& parameters = {}) {
    auto value = Database::ExecuteScalarMySql(sql, parameters);
    return value ? value->AsInt32("COUNT(*)") : 0;
}

}  // namespace

// Gives -1 for a malformed identity, or when the row cannot be read even after the insert.
// Otherwise AccountAccess works out the result from the level, the ban time and the current time.
int32_t Database::IsValidAccount(const std::string& account) {
    if (!IsAccountIdentity(account)) return -1;
    const int64_t now = Current().UtcNow();
    const std::string read = "SELECT `banned`, `banTime` FROM `accounts` WHERE `account` = @account";
    auto row = ExecuteDataRowMySql(read, {{"account", account}});
    if (!row) {
        // Created at its first login; another server's login of the same account may come first.
        _ExecuteNonQueryMySql(
            "INSERT INTO `accounts` (`account`, `banned`, `banTime`) VALUES (@account, @banned, @banTime) "
            "ON DUPLICATE KEY UPDATE `UserNo` = `UserNo`",
            {{"account", account}, {"banned", AccountAccess::kPlayer}, {"banTime", DbDateTime{now}}});
        // Read again instead of assuming the inserted values: if another server's insert came
        // first, its row is the one that counts.
        row = ExecuteDataRowMySql(read, {{"account", account}});
    }
    if (!row) return -1;
    return AccountAccess::LoginResult(row->Int32("banned"), row->DateTime("banTime").secondsSince1970, now);
}

// Gives 0 for a malformed identity or an unknown account. It creates nothing, so a new account has
// to go through IsValidAccount first.
int64_t Database::getUserNo(const std::string& platformID) {
    if (!IsAccountIdentity(platformID)) return 0;
    auto value =
        ExecuteScalarMySql("SELECT `UserNo` FROM `accounts` WHERE `account` = @account", {{"account", platformID}});
    return value ? value->AsInt64("UserNo") : 0;
}

int64_t Database::Access(int64_t UserNo) {
    // A ChangeAccess for this account may still be queued; waiting makes its new level visible
    // here.
    WaitForAccount(UserNo);
    auto rows = ExecuteReaderMySql("SELECT `banned` FROM `accounts` WHERE `UserNo` = @UserNo", {{"UserNo", UserNo}});
    if (rows.size() != 1) return -1;
    return rows.front().at(0).AsInt32("banned");
}

// The ban time is set to now whatever the level is, so every change of access restarts it.
void Database::ChangeAccess(int64_t UserNo, int64_t access) {
    QueryUnit unit;
    unit.userNo = UserNo;
    unit.statements.push_back(
        {"UPDATE `accounts` SET `banned` = @banned, `banTime` = @banTime WHERE `UserNo` = @UserNo",
         {{"banned", access}, {"banTime", DbDateTime{Current().UtcNow()}}, {"UserNo", UserNo}}});
    Write(std::move(unit));
}

int32_t Database::CountAccounts() { return Count("SELECT COUNT(*) FROM `accounts`"); }

int32_t Database::CountAccountsByType(int64_t access) {
    return Count("SELECT COUNT(*) FROM `accounts` WHERE `banned` = @banned", {{"banned", access}});
}

int32_t Database::CountBannedAccounts() {
    const int64_t now = Current().UtcNow();
    int32_t banned = 0;
    // The level only preselects rows below that of a player. Whether such a row is a ban at this
    // moment depends on its time too, so the result can be lower than the number of rows read.
    DbReader reader = GetReader("SELECT `banned`, `banTime` FROM `accounts` WHERE `banned` < @player",
                                {{"player", AccountAccess::kPlayer}});
    while (auto row = reader.Read())
        if (AccountAccess::IsBanned(row->Int32("banned"), row->DateTime("banTime").secondsSince1970, now)) ++banned;
    return banned;
}

int32_t Database::CountCharacters() { return Count("SELECT COUNT(*) FROM `characters`"); }

// Returns the insert id of a new row as the index. A reason other than C is stored as "?".
int64_t Database::MakeIndex(ReasonType reason) {
    const char* name = reason == ReasonType::C ? "C" : "?";
    // The id is read on the connection that inserted the row.
    int64_t id = 0;
    Transaction([&](DbConnection& c) {
        id = static_cast<int64_t>(
            c.Run("INSERT INTO `indextables` (`Reason`) VALUES (@Reason)", {{"Reason", name}}).insertId());
    });
    return id;
}

// False for a malformed identity and for an account that does not exist, so neither can pass as
// staff.
bool Database::CommandAccess(const std::string& account) {
    if (!IsAccountIdentity(account)) return false;
    auto value =
        ExecuteScalarMySql("SELECT `banned` FROM `accounts` WHERE `account` = @account", {{"account", account}});
    return value && AccountAccess::IsStaff(value->AsInt32("banned"));
}
