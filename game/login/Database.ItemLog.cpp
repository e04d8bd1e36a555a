/*
 * Buffers item-log entries in memory and writes them out in batches, and keeps a per-account
 * online stamp. LogInsert only appends to the current instance's list; nothing reaches the
 * database until SaveItemLogs empties it. UserOnlineSave sets or blanks the stamp that
 * UserOnlineCheck later compares with the clock.
 */
#include "game/login/Database.h"

#include <cmath>

#include "engine/core/UtcTime.h"

namespace {
// Rows per statement: four parameters each stays far below the server's placeholder limit.
constexpr size_t kItemLogChunk = 5000;
constexpr int64_t kOnlineWindowSeconds = 3 * 60;
}  // namespace

void Database::LogInsert(const std::string& CharName, const std::string& logMsg) {
    DatabaseInstance& db = Current();
    db.logStrings().push_back({CharName, db.UtcNow(), logMsg});
}

void Database::SaveItemLogs() {
    DatabaseInstance& db = Current();
    auto& entries = db.logStrings();
    // Each pass takes at most one chunk from the front, so 12000 entries become statements of
    // 5000, 5000 and 2000 rows.
    while (!entries.empty()) {
        const size_t count = std::min(entries.size(), kItemLogChunk);
        std::string sql = "INSERT INTO `log_Item` (`batch`, `seq`, `name`, `IptTime`, `Logs`) VALUES ";
        DbParameters parameters;
        parameters.reserve(count * 4 + 1);
        parameters.push_back({"batch", db.NewBatchKey()});
        for (size_t i = 0; i < count; ++i) {
            const LogInfo& e = entries[i];
            const std::string n = std::to_string(i);
            // The row index makes the parameter names unique, while all rows share @batch: the
            // second row reads (@batch, @s1, @n1, @t1, @l1).
            sql += (i ? ", " : "") + std::string("(@batch, @s") + n + ", @n" + n + ", @t" + n + ", @l" + n + ")";
            parameters.push_back({"s" + n, static_cast<int32_t>(i)});
            parameters.push_back({"n" + n, e.CharName});
            parameters.push_back({"t" + n, engine::UtcTime::FormatSql(e.actionTime)});
            parameters.push_back({"l" + n, e.Msg});
        }
        // A retry after a lost commit answer meets its own rows and writes nothing twice.
        sql += " ON DUPLICATE KEY UPDATE `seq` = `seq`";
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count));
        ExecuteNonQueryMySql(sql, parameters);
    }
}

bool Database::UserOnlineCheck(int64_t UserNo) {
    WaitForAccount(UserNo);
    auto row = ExecuteDataRowMySql("SELECT `IptTime` FROM `UserOnline` WHERE `UserNo` = @UserNo", {{"UserNo", UserNo}});
    // True means that the account does not count as online, which includes one that was never
    // stamped.
    if (!row) return true;
    // The comparison is strict: a stamp exactly 180 seconds old still counts as online, one of 181
    // seconds does not.
    return Current().UtcNow() - row->DateTime("IptTime").secondsSince1970 > kOnlineWindowSeconds;
}

void Database::UserOnlineSave(int64_t UserNo, bool OnlineSave) {
    DatabaseInstance& db = Current();
    // Going offline keeps the row and overwrites its stamp with zero.
    const DbDateTime stamp{OnlineSave ? db.UtcNow() : 0};
    const std::string sql =
        "INSERT INTO `UserOnline` (`UserNo`, `IptTime`) VALUES (@UserNo, @IptTime) "
        "ON DUPLICATE KEY UPDATE `IptTime` = VALUES(`IptTime`)";
    QueryUnit unit;
    unit.statements.push_back({sql, {{"UserNo", UserNo}, {"IptTime", stamp}}});
    // Ties the write to the account, so that the wait in UserOnlineCheck covers it.
    unit.userNo = UserNo;
    Write(std::move(unit));
}
