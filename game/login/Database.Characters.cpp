/*
 * Looks up stored characters, deletes them and pays out their open coin orders. The listing, the
 * delete and the payout wait for the account's queued writes first, so that they do not act on
 * rows a pending save is about to change; the plain name and order lookups skip that wait. Work on
 * several tables runs inside one Transaction, with each statement sent through the connection
 * handed to the callback.
 */
#include "game/login/Database.h"

#include "game/login/DbError.h"

std::vector<std::string> Database::CharactersForAccount(int64_t UserNo) {
    WaitForAccount(UserNo);
    std::vector<std::string> names;
    for (const auto& row : ExecuteReaderMySql(
             "SELECT `name` FROM `characters` WHERE `UserNo` = @UserNo ORDER BY `CharNo`", {{"UserNo", UserNo}}))
        names.push_back(row.at(0).AsString("name"));
    return names;
}

bool Database::CharacterExists(const std::string& characterName) {
    // The collation ignores letter case, as the unique key does.
    return ExecuteScalarMySql("SELECT 1 FROM `characters` WHERE `name` = @name LIMIT 1", {{"name", characterName}})
        .has_value();
}

int64_t Database::getCharNo(const std::string& CharName) {
    auto value = ExecuteScalarMySql("SELECT `CharNo` FROM `characters` WHERE `name` = @name", {{"name", CharName}});
    // Zero means that no character has this name, so a caller must test for it before using the
    // result as a key.
    return value ? value->AsInt64("CharNo") : 0;
}

void Database::CharacterDelete(const std::string& characterName) {
    auto owner = ExecuteDataRowMySql("SELECT `CharNo`, `UserNo` FROM `characters` WHERE `name` = @name",
                                     {{"name", characterName}});
    // An unknown name ends here without an error. For a known one, the same row supplies the
    // account to wait for and the number to delete by.
    if (!owner) return;
    WaitForAccount(owner->Int64("UserNo"));
    const DbParameters byNo{{"CharNo", owner->Int64("CharNo")}};
    Transaction([&](DbConnection& c) {
        for (const char* table :
             {"character_inventory", "character_equipment", "character_skills", "character_buffs", "character_quests",
              "character_orders", "character_travelroutes", "character_dailyrewards", "character_lastonline"})
            c.ExecuteNonQuery(std::string("DELETE FROM `") + table + "` WHERE `CharNo` = @CharNo", byNo);
        // This table is keyed by the character's name, not its number, so it cannot join the loop
        // above.
        c.ExecuteNonQuery("DELETE FROM `character_pvpzones` WHERE `character` = @name", {{"name", characterName}});
        c.ExecuteNonQuery("DELETE FROM `characters` WHERE `CharNo` = @CharNo", byNo);
    });
}

bool Database::HasCharacterOrders(int64_t CharNo) {
    return ExecuteScalarMySql("SELECT 1 FROM `character_orders` WHERE `CharNo` = @CharNo AND `processed` = 0 LIMIT 1",
                              {{"CharNo", CharNo}})
        .has_value();
}

std::vector<int64_t> Database::GrabCharacterOrders(int64_t CharNo) {
    // The common case, no order, is this one indexed read.
    if (!HasCharacterOrders(CharNo)) return {};
    auto owner = ExecuteScalarMySql("SELECT `UserNo` FROM `characters` WHERE `CharNo` = @CharNo", {{"CharNo", CharNo}});
    if (!owner) return {};
    // A queued save of this character would otherwise overwrite the credited coins.
    WaitForAccount(owner->AsInt64("UserNo"));
    std::vector<int64_t> amounts;
    Transaction([&](DbConnection& c) {
        amounts.clear();
        int64_t lastId = 0;
        int64_t sum = 0;
        DbCursor orders = c.Run(
            "SELECT `id`, `coins` FROM `character_orders` WHERE `CharNo` = @CharNo AND `processed` = 0 "
            "ORDER BY `id` FOR UPDATE",
            {{"CharNo", CharNo}});
        while (auto row = orders.Next()) {
            lastId = row->Int64("id");
            amounts.push_back(row->Int64("coins"));
            sum += amounts.back();
        }
        // Another grab may have taken the orders between the first check and this locking read.
        // Then nothing is credited and the transaction commits without a change.
        if (amounts.empty()) return;
        // The bound limits the update to the orders that were summed. With open orders 7 (100
        // coins) and 9 (50 coins), lastId is 9 and sum is 150; an order 10 added meanwhile keeps
        // `processed` = 0 for the next grab.
        c.ExecuteNonQuery(
            "UPDATE `character_orders` SET `processed` = 1 WHERE `CharNo` = @CharNo AND `processed` = 0 AND `id` <= "
            "@lastId",
            {{"CharNo", CharNo}, {"lastId", lastId}});
        // Marking and crediting share the transaction: if either fails, both are undone and the
        // orders stay open.
        c.ExecuteNonQuery("UPDATE `characters` SET `coins` = `coins` + @sum WHERE `CharNo` = @CharNo",
                          {{"sum", sum}, {"CharNo", CharNo}});
    });
    return amounts;
}
