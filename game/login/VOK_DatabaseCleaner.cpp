/*
 * Deletes accounts that have been offline too long, are banned or own no character, along with
 * their rows in the configured tables. Prune checks the configured names, then makes up to two
 * passes, one over the last-online stamps and one over the accounts without characters. Both hand
 * each match to Cleanup, which looks up the account's characters, deletes the rows tied to them
 * and removes the `characters` and `accounts` rows last.
 */
#include "game/login/VOK_DatabaseCleaner.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/UtcTime.h"
#include "game/login/AccountAccess.h"
#include "game/login/Database.h"
#include "game/login/Schema.h"

namespace {

// The name is spliced into the SQL as it stands, so callers must pass it already quoted. LIMIT 1
// stops at the first row, and an empty table gives no value.
bool HasRows(const std::string& quotedTable) {
    return Database::ExecuteScalarMySql("SELECT 1 FROM " + quotedTable + " LIMIT 1").has_value();
}

// An account without a row counts as not banned.
bool IsAccountBanned(int64_t UserNo, int64_t now) {
    auto row = Database::ExecuteDataRowMySql("SELECT `banned`, `banTime` FROM `accounts` WHERE `UserNo` = @UserNo",
                                             {{"UserNo", UserNo}});
    return row && AccountAccess::IsBanned(row->Int32("banned"), row->DateTime("banTime").secondsSince1970, now);
}

}  // namespace

// Empty names pass here because Cleanup skips them. Cleanup is public and repeats this check, so a
// direct call is held to the same rule as Prune.
void VOK_DatabaseCleaner::CheckTableNames(const VOK_Tmpl_DatabaseCleaner& settings) {
    for (const auto* list : {&settings.characterTables, &settings.accountTables})
        for (const auto& name : *list)
            if (!name.empty() && !Schema::IsValidIdentifier(name))
                throw std::invalid_argument("DatabaseCleaner: a configured table name is not a valid identifier");
}

int32_t VOK_DatabaseCleaner::Prune(const VOK_Tmpl_DatabaseCleaner* settings) {
    if (!settings || !settings->isActive) {
        engine::Log::Warning("DatabaseCleaner is inactive or its settings asset is missing");
        return 0;
    }
    CheckTableNames(*settings);
    // Read once, so that every account in the run is measured against the same instant.
    const int64_t now = Database::Current().UtcNow();
    int32_t pruned = 0;
    if (settings->PruneInactiveAfterDays > 0 || settings->PruneBannedAfterDays > 0) {
        for (const auto& row :
             Database::ExecuteReaderMySql("SELECT `UserNo`, `lastOnline` FROM `account_lastonline`")) {
            const int64_t userNo = row.at(0).AsInt64("UserNo");
            // Days are fractional and the comparisons below strict: 25 h is 90000 s / 86400 = 1.04
            // and exceeds a limit of 1, while exactly 24 h gives 1.0 and does not.
            const double days =
                static_cast<double>(now - engine::UtcTime::ParseIso(row.at(1).AsString("lastOnline"))) / 86400.0;
            if (settings->PruneInactiveAfterDays > 0 && days > settings->PruneInactiveAfterDays) {
                Cleanup(userNo, *settings);
                ++pruned;
            }
            // The ban query comes last, so it runs only for accounts already past the age limit.
            if (settings->PruneBannedAfterDays > 0 && days > settings->PruneBannedAfterDays &&
                IsAccountBanned(userNo, now)) {
                Cleanup(userNo, *settings);
                ++pruned;
            }
        }
    }
    if (settings->PruneEmptyAccounts) {
        for (const auto& row : Database::ExecuteReaderMySql("SELECT `UserNo` FROM `accounts`")) {
            const int64_t userNo = row.at(0).AsInt64("UserNo");
            // Age plays no part in this pass; having no character is enough.
            if (!Database::CharactersForAccount(userNo).empty()) continue;
            Cleanup(userNo, *settings);
            ++pruned;
        }
    }
    engine::Log::Info("DatabaseCleaner checking accounts ...pruned [" + std::to_string(pruned) + "] account(s)");
    return pruned;
}

void VOK_DatabaseCleaner::Cleanup(int64_t UserNo, const VOK_Tmpl_DatabaseCleaner& settings) {
    CheckTableNames(settings);
    const DbParameters byAccount{{"UserNo", UserNo}};
    // The names come from the database, so they must be read before the `characters` rows go.
    for (const auto& name : Database::CharactersForAccount(UserNo)) {
        for (const auto& table : settings.characterTables) {
            // SQL parameters can stand for values but not for table names, hence the quoting.
            if (table.empty() || !HasRows(Schema::Quote(table))) continue;
            Database::ExecuteNonQueryMySql("DELETE FROM " + Schema::Quote(table) + " WHERE `character` = @name",
                                           {{"name", name}});
        }
        for (const auto& table : settings.accountTables) {
            if (table.empty() || !HasRows(Schema::Quote(table))) continue;
            Database::ExecuteNonQueryMySql("DELETE FROM " + Schema::Quote(table) + " WHERE `UserNo` = @UserNo",
                                           byAccount);
        }
    }
    if (HasRows("`characters`"))
        Database::ExecuteNonQueryMySql("DELETE FROM `characters` WHERE `UserNo` = @UserNo", byAccount);
    if (HasRows("`accounts`"))
        Database::ExecuteNonQueryMySql("DELETE FROM `accounts` WHERE `UserNo` = @UserNo", byAccount);
    engine::Log::Info("DatabaseCleaner deleted characters of account [" + std::to_string(UserNo) +
                      "] and all associated tables.");
}
