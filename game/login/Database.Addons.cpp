/*
 * Loads and saves the add-on tables: last online times, travel routes, daily rewards, the account
 * warehouse and the pvp zone. The saves pack their statements into a unit under the user number
 * and queue it. The loads that take a user number wait for that account's queued writes first, so
 * they see what was saved just before. The statement builders are separate from the saves, so the
 * same SQL can also go into a larger unit. Running a unit twice leaves the same rows as running it
 * once.
 */
#include "game/login/Database.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/UtcTime.h"
#include "game/content/Extensions.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"

namespace {

// The statements keep their order in the unit, which matters where a delete has to come before its
// insert. The user number is what WaitForAccount goes by.
QueryUnit UnitOf(int64_t userNo, std::vector<QueryData> statements) {
    QueryUnit unit;
    unit.userNo = userNo;
    unit.statements = std::move(statements);
    return unit;
}

}  // namespace

// The old row is deleted before the new one is inserted, so the account keeps a single row however
// often this runs. The time is stored as ISO text.
void Database::VOK_DatabaseCleanerAccountLastOnline(int64_t UserNo) {
    Write(UnitOf(UserNo, {{"DELETE FROM `account_lastonline` WHERE `UserNo` = @UserNo", {{"UserNo", UserNo}}},
                          {"INSERT INTO `account_lastonline` (`UserNo`, `lastOnline`) VALUES (@UserNo, @lastOnline)",
                           {{"UserNo", UserNo}, {"lastOnline", engine::UtcTime::FormatIso(Current().UtcNow())}}}}));
}

// The query has no ORDER BY, so callers cannot rely on the order of the routes. A character
// without routes gives an empty list.
std::vector<std::string> Database::TravelroutesLoad(int64_t CharNo, int64_t UserNo) {
    WaitForAccount(UserNo);
    std::vector<std::string> routes;
    for (const auto& row : ExecuteReaderMySql(
             "SELECT `travelroute` FROM `character_travelroutes` WHERE `CharNo` = @CharNo", {{"CharNo", CharNo}}))
        routes.push_back(row.at(0).AsString("travelroute"));
    return routes;
}

void Database::TravelrouteSave(int64_t CharNo, int64_t UserNo, const std::string& travelroute) {
    // A retry meets its own row and changes nothing.
    Write(UnitOf(UserNo, {{"INSERT INTO `character_travelroutes` (`CharNo`, `travelroute`) VALUES (@CharNo, @route) "
                           "ON DUPLICATE KEY UPDATE `travelroute` = `travelroute`",
                           {{"CharNo", CharNo}, {"route", travelroute}}}}));
}

// No value means that nothing was saved yet, which a caller can tell apart from a stored counter
// of 0.
std::optional<DailyRewardsRow> Database::DailyRewardsLoad(int64_t CharNo, int64_t UserNo) {
    WaitForAccount(UserNo);
    auto rows = ExecuteReaderMySql(
        "SELECT `counter`, `resetTime` FROM `character_dailyrewards` WHERE `CharNo` = @CharNo", {{"CharNo", CharNo}});
    if (rows.size() != 1) return std::nullopt;
    return DailyRewardsRow{rows[0][0].AsInt32("counter"), static_cast<double>(rows[0][1].AsInt32("resetTime"))};
}

// Takes the time from the caller, so a save can use one time for all its statements. The second
// statement stamps the last online time, from which VOK_DailyRewards_HoursPassed counts. Both
// replace the character's row through the table's unique key instead of adding another.
std::vector<QueryData> Database::DailyRewardsStatements(int64_t CharNo, int32_t counter, double dailyRewardReset,
                                                        int64_t utcNow) {
    // The column holds whole numbers, so the fraction is rounded: 470000.6 is stored as 470001 and
    // loads as 470001.0. The rounded value must fit in 32 bits.
    const int32_t resetTime = static_cast<int32_t>(std::llround(dailyRewardReset));
    return {{"INSERT INTO `character_dailyrewards` (`CharNo`, `counter`, `resetTime`) VALUES (@CharNo, @counter, "
             "@resetTime) ON DUPLICATE KEY UPDATE `counter` = VALUES(`counter`), `resetTime` = VALUES(`resetTime`)",
             {{"CharNo", CharNo}, {"counter", counter}, {"resetTime", resetTime}}},
            {"INSERT INTO `character_lastonline` (`CharNo`, `lastOnline`) VALUES (@CharNo, @lastOnline) "
             "ON DUPLICATE KEY UPDATE `lastOnline` = VALUES(`lastOnline`)",
             {{"CharNo", CharNo}, {"lastOnline", engine::UtcTime::FormatIso(utcNow)}}}};
}

void Database::DailyRewardsSave(int64_t CharNo, int64_t UserNo, int32_t counter, double dailyRewardReset) {
    Write(UnitOf(UserNo, DailyRewardsStatements(CharNo, counter, dailyRewardReset, Current().UtcNow())));
}

// Hours since the last stamp, with fractions: a stamp from 5400 seconds ago gives 1.5. A character
// without a stamp gives 0, the same as one that was online just now.
double Database::VOK_DailyRewards_HoursPassed(int64_t CharNo) {
    auto value = ExecuteScalarMySql("SELECT `lastOnline` FROM `character_lastonline` WHERE `CharNo` = @CharNo",
                                    {{"CharNo", CharNo}});
    if (!value) return 0;
    const std::string& text = value->AsString("lastOnline");
    // True for an empty text as well as for one of spaces and tabs, so a blank stamp never reaches
    // the parser.
    if (text.find_first_not_of(" \t") == std::string::npos) return 0;
    const double now = Current().clock().UtcSeconds();
    return (now - static_cast<double>(engine::UtcTime::ParseIso(text))) / 3600.0;
}

WarehouseState Database::WarehouseStateLoad(int64_t UserNo) {
    WaitForAccount(UserNo);
    auto row = ExecuteDataRowMySql("SELECT `gold`, `level` FROM `vok_warehouse` WHERE `UserNo` = @UserNo",
                                   {{"UserNo", UserNo}});
    // An account that has not saved a warehouse yet gets the default state.
    if (!row) return {};
    return {row->Int64("gold"), row->Int32("level")};
}

bool Database::WarehouseItemsLoad(int64_t UserNo, SyncListItemSlot& warehouse, int32_t size) {
    // A filled list is left alone and the database is not asked, so a second load cannot overwrite
    // changes made since the first.
    if (warehouse.Count() > 0) return false;
    return WarehousePlace(UserNo, warehouse, size, WarehouseRowsLoad(UserNo));
}

// Reads the stored slots without touching a list, so the rows can be fetched before there is a
// warehouse to put them in. Names are not checked against the content here; WarehousePlace does
// that.
std::vector<CharacterRecord::StoredSlot> Database::WarehouseRowsLoad(int64_t UserNo) {
    WaitForAccount(UserNo);
    std::vector<CharacterRecord::StoredSlot> rows;
    DbReader reader = GetReader(
        "SELECT `slot`, `name`, `amount`, `enchantStat`, `enchantEnd`, `optionBonus`, `optionValue`, `skillName`, "
        "`skillValue` FROM `vok_warehouse_items` WHERE `UserNo` = @UserNo ORDER BY `slot`",
        {{"UserNo", UserNo}});
    while (auto row = reader.Read()) {
        CharacterRecord::StoredSlot s;
        s.slot = row->Int32("slot");
        s.name = row->String("name");
        if (s.name.empty()) continue;  // an emptied slot
        // The table stores the item's name, and the hash is worked out again from it.
        s.value.item.hash = Extensions::GetStableHashCode(s.name);
        const std::string& skillName = row->String("skillName");
        s.value.amount = row->Int32("amount");
        s.value.enchantStat = row->Int32("enchantStat");
        s.value.enchantEnd = row->Bool("enchantEnd");
        s.value.optionBonus = row->Int32("optionBonus");
        s.value.optionValue = row->Float("optionValue");
        // The reverse of the save, which writes a missing skill name as an empty string. A skill
        // name that was present but empty therefore comes back as missing.
        s.value.skillName = skillName.empty() ? std::nullopt : std::optional(skillName);
        s.value.skillValue = row->Int32("skillValue");
        rows.push_back(std::move(s));
    }
    return rows;
}

// Fills an empty list with exactly size slots and puts the stored items into them. The result is
// false only when the list already held slots; rows that are skipped do not change it.
bool Database::WarehousePlace(int64_t UserNo, SyncListItemSlot& warehouse, int32_t size,
                              const std::vector<CharacterRecord::StoredSlot>& rows) {
    if (warehouse.Count() > 0) return false;
    for (int32_t i = 0; i < size; ++i) warehouse.Add(ItemSlot{});
    const ScriptableItem::Dictionary* items = ScriptableItem::dict();
    for (const auto& row : rows) {
        // Valid slots run from 0 to size - 1, so with a size of 10 a row in slot 10 is left out.
        // The row survives later saves because they write only slots that are in the list.
        if (row.slot < 0 || row.slot >= size) {
            engine::Log::Warning(
                fmt::format("Warehouse of account {} holds a row in slot {} beyond its {} slots; it stays stored",
                            UserNo, row.slot, size));
            continue;
        }
        // Without loaded items, or with a name the content no longer has, the slot stays empty in
        // memory and the row is not touched by this load.
        if (!items) continue;
        auto found = items->find(Extensions::GetStableHashCode(row.name));
        if (found == items->end()) continue;
        ItemSlot slot = row.value;
        // The row's item carries only a hash, so it is replaced by one built from the template.
        // The amount, enchantment, option and skill stay as read.
        slot.item = Item(*found->second);
        // A loaded slot counts as changed, so the next WarehouseTakeChanged returns it and it is
        // written once more.
        slot.changed = true;
        warehouse.Set(static_cast<size_t>(row.slot), slot);
    }
    return true;
}

// The changed flags are cleared while the statements are being built. The gold and level are
// written even when no slot has changed.
void Database::WarehouseSave(int64_t UserNo, SyncListItemSlot& warehouse, const WarehouseState& state) {
    Write(UnitOf(UserNo, WarehouseStatements(UserNo, WarehouseTakeChanged(warehouse), state)));
}

// Collects the slots marked as changed and clears their marks in the list, so a second call right
// after it returns nothing.
std::vector<CharacterRecord::StoredSlot> Database::WarehouseTakeChanged(SyncListItemSlot& warehouse) {
    std::vector<CharacterRecord::StoredSlot> changed;
    for (size_t i = 0; i < warehouse.Count(); ++i) {
        if (!warehouse[i].changed) continue;
        // Cleared before the write is queued: a failed write is not tried again by the next save.
        ItemSlot slot = warehouse[i];
        slot.changed = false;
        warehouse.Set(i, slot);
        // An empty slot, or one whose item is not in the content, has no data. It gets an empty
        // name, which WarehouseStatements turns into a blank row.
        const ScriptableItem* data = slot.item.data();
        changed.push_back({static_cast<int32_t>(i), data ? data->name : std::string(), slot});
    }
    return changed;
}

// One statement for the gold and level, then one for each changed slot: two changed slots make
// three statements. An empty list of changes still gives the first.
std::vector<QueryData> Database::WarehouseStatements(int64_t UserNo,
                                                     const std::vector<CharacterRecord::StoredSlot>& changed,
                                                     const WarehouseState& state) {
    std::vector<QueryData> statements;
    statements.push_back(
        {"INSERT INTO `vok_warehouse` (`UserNo`, `gold`, `level`) VALUES (@UserNo, @gold, @level) "
         "ON DUPLICATE KEY UPDATE `gold` = VALUES(`gold`), `level` = VALUES(`level`)",
         {{"UserNo", UserNo}, {"gold", state.gold}, {"level", state.level}}});
    for (const auto& [i, name, slot] : changed) {
        // An emptied slot is not deleted but overwritten with an empty name and zero values, which
        // WarehouseRowsLoad skips. This way no amount or enchantment of the former item is left
        // behind.
        const bool known = !name.empty();
        statements.push_back(
            {"INSERT INTO `vok_warehouse_items` (`UserNo`, `slot`, `name`, `amount`, `enchantStat`, `enchantEnd`, "
             "`optionBonus`, `optionValue`, `skillName`, `skillValue`) VALUES (@UserNo, @slot, @name, @amount, "
             "@enchantStat, @enchantEnd, @optionBonus, @optionValue, @skillName, @skillValue) ON DUPLICATE KEY UPDATE "
             "`name` = VALUES(`name`), `amount` = VALUES(`amount`), `enchantStat` = VALUES(`enchantStat`), "
             "`enchantEnd` = VALUES(`enchantEnd`), `optionBonus` = VALUES(`optionBonus`), "
             "`optionValue` = VALUES(`optionValue`), `skillName` = VALUES(`skillName`), `skillValue` = "
             "VALUES(`skillValue`)",
             {{"UserNo", UserNo},
              {"slot", i},
              {"name", name},
              {"amount", known ? slot.amount : 0},
              {"enchantStat", known ? slot.enchantStat : 0},
              {"enchantEnd", known && slot.enchantEnd},
              {"optionBonus", known ? slot.optionBonus : 0},
              {"optionValue", known ? slot.optionValue : 0.0f},
              {"skillName", known ? slot.skillName.value_or("") : std::string()},
              {"skillValue", known ? slot.skillValue : 0}}});
    }
    return statements;
}

// The row is found by the character's name, not its number; the user number only serves the wait.
std::optional<PvpZoneRow> Database::PvpZoneLoad(const std::string& characterName, int64_t UserNo) {
    WaitForAccount(UserNo);
    auto rows = ExecuteReaderMySql("SELECT `realm`, `alliedrealm` FROM `character_pvpzones` WHERE `character` = @name",
                                   {{"name", characterName}});
    if (rows.size() != 1) return std::nullopt;
    return PvpZoneRow{rows[0][0].AsString("realm"), rows[0][1].AsString("alliedrealm")};
}

// Realms are stored by name. The delete and the insert travel in one unit, in this order, so the
// character ends up with one row.
void Database::PvpZoneSave(const std::string& characterName, int64_t UserNo, const PvpZoneRow& row) {
    Write(
        UnitOf(UserNo,
               {{"DELETE FROM `character_pvpzones` WHERE `character` = @name", {{"name", characterName}}},
                {"INSERT INTO `character_pvpzones` (`character`, `realm`, `alliedrealm`) VALUES (@name, @realm, @ally)",
                 {{"name", characterName}, {"realm", row.realm}, {"ally", row.alliedrealm}}}}));
}
