/*
 * Keeps the table definitions as data and turns them into CREATE TABLE statements. The Initialize
 * methods hand table names to Schema::Create, which looks up the definition, runs the SQL and then
 * compares the column names with what the database reports. InitializeSchema makes the twelve
 * basic tables; the seven add-on tables stand in the same list but are made by the Initialize_VOK
 * methods. A changed definition does not alter a table that already exists: a different set of
 * column names makes Create throw, so such a table has to be migrated by hand first.
 */
#include "game/login/Schema.h"

#include <algorithm>
#include <stdexcept>

#include "game/login/Database.h"

namespace {

// The collation ignores case, and unique keys follow it: in a table with these options "Hero" and
// "hero" are the same name.
const char* const kText = "CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci";
// No collation is named, so the server's default for utf8mb4 applies and may differ between
// servers. Joining such a text column to one of a kText table can mix two collations.
const char* const kAddon = "CHARACTER SET utf8mb4";

// The item fields of one stored slot; pets keep their state inside their item.
std::vector<std::pair<std::string, std::string>> SlotColumns() {
    // Shared by character_inventory and character_equipment, so a column added here changes both
    // definitions, and databases that already hold these tables then fail the check in Create.
    return {{"CharNo", "BIGINT(20) UNSIGNED NOT NULL"},
            {"slot", "INT NOT NULL"},
            {"name", "VARCHAR(32) NOT NULL"},
            {"amount", "INT NOT NULL"},
            {"enchantStat", "INT NOT NULL"},
            {"enchantEnd", "BOOLEAN NOT NULL"},
            {"optionBonus", "INT NOT NULL"},
            {"optionValue", "FLOAT NOT NULL"},
            {"skillName", "VARCHAR(50) NOT NULL"},
            {"skillValue", "INT NOT NULL"},
            {"summonedHealth", "INT NOT NULL"},
            {"summonedLevel", "INT NOT NULL"},
            {"summonedExperience", "BIGINT NOT NULL"}};
}

// Keys are limited to primary, unique and plain ones. No foreign keys are declared, so the
// database neither checks that a CharNo or UserNo exists nor removes dependent rows; the code that
// deletes must do that.
std::vector<Schema::Table> MakeCoreTables() {
    std::vector<Schema::Table> t;
    // An insert may leave out `banned`, which has a default, but under strict mode it has to give
    // `banTime`, which has none.
    t.push_back({"accounts",
                 {{"UserNo", "BIGINT NOT NULL AUTO_INCREMENT"},
                  {"account", "CHAR(40) NOT NULL"},
                  {"banned", "INT NOT NULL DEFAULT 10"},
                  {"banTime", "DATETIME NOT NULL"}},
                 {"PRIMARY KEY (`UserNo`)", "UNIQUE KEY `account` (`account`)"},
                 kText});
    // A character name is unique across the accounts, not just within one. `guild` is the one
    // column in these definitions that may be NULL. `rank` is a reserved word in MySQL 8, so
    // queries have to keep it in backticks, as CreateSql does.
    t.push_back(
        {"characters",
         {{"CharNo", "BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT"},
          {"name", "VARCHAR(32) NOT NULL"},
          {"UserNo", "BIGINT NOT NULL"},
          {"className", "VARCHAR(64) NOT NULL"},
          {"x", "FLOAT NOT NULL"},
          {"y", "FLOAT NOT NULL"},
          {"level", "INT NOT NULL"},
          {"experience", "BIGINT NOT NULL"},
          {"skillExperience", "BIGINT NOT NULL"},
          {"health", "INT NOT NULL"},
          {"mana", "INT NOT NULL"},
          {"gold", "BIGINT NOT NULL"},
          {"coins", "BIGINT NOT NULL"},
          {"strength", "INT NOT NULL"},
          {"dexterity", "INT NOT NULL"},
          {"intelligence", "INT NOT NULL"},
          {"AdvanceJob", "INT NOT NULL"},
          {"Reincarnation", "INT NOT NULL"},
          {"AbilityTanker", "INT NOT NULL"},
          {"AbilityDPS", "INT NOT NULL"},
          {"AbilityHealer", "INT NOT NULL"},
          {"SkillTanker", "INT NOT NULL"},
          {"SkillDPS", "INT NOT NULL"},
          {"SkillHealer", "INT NOT NULL"},
          {"PvpPoint", "INT NOT NULL"},
          {"guild", "VARCHAR(64) NULL"},
          {"rank", "INT NOT NULL"}},
         {"PRIMARY KEY (`CharNo`)", "UNIQUE KEY `name` (`name`)", "KEY `UserNo` (`UserNo`)", "KEY `guild` (`guild`)"},
         kText});
    // Inventory rows; slot -1 is the trash slot.
    t.push_back({"character_inventory", SlotColumns(), {"PRIMARY KEY (`CharNo`, `slot`)"}, kText});
    // The key allows one item for each character and slot; a plain insert into an occupied slot is
    // refused as a duplicate.
    t.push_back({"character_equipment", SlotColumns(), {"PRIMARY KEY (`CharNo`, `slot`)"}, kText});
    // Keyed by skill name, so a character has one row for each skill. A name of 64 characters at
    // up to 4 bytes takes 256 bytes of the index, well under the 767 per column that older InnoDB
    // row formats allow.
    t.push_back({"character_skills",
                 {{"CharNo", "BIGINT(20) UNSIGNED NOT NULL"},
                  {"name", "VARCHAR(64) NOT NULL"},
                  {"level", "INT NOT NULL"},
                  {"Tanker_Str", "INT NOT NULL"},
                  {"Tanker_Dex", "INT NOT NULL"},
                  {"Tanker_Wis", "INT NOT NULL"},
                  {"DPS_Str", "INT NOT NULL"},
                  {"DPS_Dex", "INT NOT NULL"},
                  {"DPS_Wis", "INT NOT NULL"},
                  {"Healer_Str", "INT NOT NULL"},
                  {"Healer_Dex", "INT NOT NULL"},
                  {"Healer_Wis", "INT NOT NULL"},
                  {"castTimeLeft", "DOUBLE NOT NULL"},
                  {"cooldownLeft", "DOUBLE NOT NULL"}},
                 {"PRIMARY KEY (`CharNo`, `name`)"},
                 kText});
    // The healer columns are lower case here, unlike those of character_skills. Create compares
    // names exactly, so the spelling has to stay as it is in existing tables.
    t.push_back({"character_buffs",
                 {{"CharNo", "BIGINT(20) UNSIGNED NOT NULL"},
                  {"name", "VARCHAR(64) NOT NULL"},
                  {"level", "INT NOT NULL"},
                  {"timeLeft", "DOUBLE NOT NULL"},
                  {"skillApplyTick", "FLOAT NOT NULL"},
                  {"healer_str", "INT NOT NULL"},
                  {"healer_dex", "INT NOT NULL"},
                  {"healer_wis", "INT NOT NULL"}},
                 {"PRIMARY KEY (`CharNo`, `name`)"},
                 kText});
    // Keyed by slot, not by name as skills and buffs are: the table itself would accept the same
    // quest name in two slots.
    t.push_back({"character_quests",
                 {{"CharNo", "BIGINT(20) UNSIGNED NOT NULL"},
                  {"slot", "INT NOT NULL"},
                  {"name", "VARCHAR(64) NOT NULL"},
                  {"progress", "INT NOT NULL"},
                  {"completed", "BOOLEAN NOT NULL"},
                  {"deleted", "BOOLEAN NOT NULL"}},
                 {"PRIMARY KEY (`CharNo`, `slot`)"},
                 kText});
    // Coin orders from the shop: each credited once, then marked processed.
    t.push_back({"character_orders",
                 {{"id", "BIGINT UNSIGNED NOT NULL AUTO_INCREMENT"},
                  {"CharNo", "BIGINT(20) UNSIGNED NOT NULL"},
                  {"coins", "BIGINT NOT NULL"},
                  {"processed", "BOOLEAN NOT NULL DEFAULT 0"}},
                 {"PRIMARY KEY (`id`)", "KEY `pending` (`CharNo`, `processed`)"},
                 kText});
    // `name` has the type and options of characters.guild, so the two compare directly, but
    // nothing forces a guild named there to have a row here.
    t.push_back({"guild_info",
                 {{"name", "VARCHAR(64) NOT NULL"}, {"notice", "VARCHAR(255) NOT NULL DEFAULT ''"}},
                 {"PRIMARY KEY (`name`)"},
                 kText});
    // One row for each account: a second plain insert for the same UserNo is a duplicate, so the
    // stamp has to be replaced or updated. Table names are case-sensitive on typical Linux
    // servers, so queries must spell it exactly like this.
    t.push_back({"UserOnline",
                 {{"UserNo", "BIGINT NOT NULL"}, {"IptTime", "DATETIME NOT NULL"}},
                 {"PRIMARY KEY (`UserNo`)"},
                 kText});
    // batch and seq: a retried chunk finds the rows it already wrote.
    t.push_back({"log_Item",
                 {{"id", "BIGINT UNSIGNED NOT NULL AUTO_INCREMENT"},
                  {"batch", "BIGINT NOT NULL"},
                  {"seq", "INT NOT NULL"},
                  {"name", "VARCHAR(32) NOT NULL"},
                  {"IptTime", "VARCHAR(19) NOT NULL"},
                  {"Logs", "TEXT NOT NULL"}},
                 {"PRIMARY KEY (`id`)", "UNIQUE KEY `unit` (`batch`, `seq`)"},
                 kText});
    // Apart from the reason a row holds nothing but its id, which the server hands out in growing
    // order.
    t.push_back({"indextables",
                 {{"id", "BIGINT UNSIGNED NOT NULL AUTO_INCREMENT"}, {"Reason", "VARCHAR(16) NOT NULL"}},
                 {"PRIMARY KEY (`id`)"},
                 kText});

    // The add-on tables, as their features define them.
    t.push_back({"account_lastonline",
                 {{"UserNo", "BIGINT(20) NOT NULL"}, {"lastOnline", "VARCHAR(64) NOT NULL"}},
                 {"PRIMARY KEY (`UserNo`)"},
                 ""});
    // Both columns form the key, so a route is stored at most once for a character.
    t.push_back({"character_travelroutes",
                 {{"CharNo", "BIGINT(20) UNSIGNED NOT NULL"}, {"travelroute", "VARCHAR(64) NOT NULL"}},
                 {"PRIMARY KEY (`CharNo`, `travelroute`)"},
                 kAddon});
    // INTEGER is a signed 32-bit type, so values of resetTime above 2147483647 do not fit.
    t.push_back({"character_dailyrewards",
                 {{"CharNo", "BIGINT(20) UNSIGNED NOT NULL"},
                  {"counter", "INTEGER NOT NULL"},
                  {"resetTime", "INTEGER NOT NULL"}},
                 {"PRIMARY KEY (`CharNo`)"},
                 kAddon});
    // `lastOnline` is text, so the database sorts and compares it by characters, not as a time.
    t.push_back({"character_lastonline",
                 {{"CharNo", "BIGINT(20) UNSIGNED NOT NULL"}, {"lastOnline", "VARCHAR(64) NOT NULL"}},
                 {"PRIMARY KEY (`CharNo`)"},
                 kAddon});
    // The 16 is a display width and does not widen the range: gold here ends at 2147483647, while
    // characters.gold is a BIGINT.
    t.push_back({"vok_warehouse",
                 {{"UserNo", "BIGINT(20) UNSIGNED NOT NULL"},
                  {"gold", "INTEGER(16) NOT NULL DEFAULT 0"},
                  {"level", "INTEGER(16) NOT NULL DEFAULT 0"}},
                 {"PRIMARY KEY (`UserNo`)"},
                 kAddon});
    // The item columns are those of SlotColumns without the three summoned ones, so a statement
    // that copies rows between the two kinds of table has to list its columns.
    t.push_back({"vok_warehouse_items",
                 {{"UserNo", "BIGINT(20) UNSIGNED NOT NULL"},
                  {"slot", "INTEGER(16) NOT NULL"},
                  {"name", "VARCHAR(32) NOT NULL"},
                  {"amount", "INTEGER(16) NOT NULL"},
                  {"enchantStat", "INT NOT NULL"},
                  {"enchantEnd", "BOOLEAN NOT NULL"},
                  {"optionBonus", "INT NOT NULL"},
                  {"optionValue", "FLOAT NOT NULL"},
                  {"skillName", "VARCHAR(50) NOT NULL"},
                  {"skillValue", "INT NOT NULL"}},
                 {"PRIMARY KEY (`UserNo`, `slot`)"},
                 kAddon});
    // Has no key, so repeated rows are accepted and lookups scan the table. `character` is a
    // reserved word and needs its backticks in queries.
    t.push_back({"character_pvpzones",
                 {{"character", "VARCHAR(32) NOT NULL"},
                  {"realm", "VARCHAR(32) NOT NULL"},
                  {"alliedrealm", "VARCHAR(32) NOT NULL"}},
                 {},
                 kAddon});
    return t;
}

}  // namespace

// Built on the first call, which C++ makes safe across threads, and kept until exit. References
// returned by Find therefore stay valid.
const std::vector<Schema::Table>& Schema::CoreTables() {
    static const std::vector<Table> tables = MakeCoreTables();
    return tables;
}

// The match is exact, including case: "useronline" throws although "UserOnline" is listed.
const Schema::Table& Schema::Find(std::string_view name) {
    for (const auto& t : CoreTables())
        if (t.name == name) return t;
    throw std::invalid_argument("no table " + std::string(name) + " in the schema");
}

bool Schema::IsValidIdentifier(std::string_view name) {
    // 64 characters is also MySQL's own limit for a table or column name.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Plain ranges instead of isalnum keep the result independent of the locale. Bytes of
        // multi-byte UTF-8 characters fall outside them and are refused, as are spaces, dots and
        // backticks.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A valid name cannot contain a backtick, so nothing inside it has to be escaped. The exception
// leaves the refused text out of its message.
std::string Schema::Quote(std::string_view name) {
    if (!IsValidIdentifier(name)) throw std::invalid_argument("invalid table name");
    return "`" + std::string(name) + "`";
}

// Just the table and column names pass through Quote; types, keys and options are appended as they
// stand and must come from constants. For indextables the result is CREATE TABLE IF NOT EXISTS
// `indextables` (`id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT, `Reason` VARCHAR(16) NOT NULL,
// PRIMARY KEY (`id`)) followed by the options.
std::string Schema::CreateSql(const Table& table) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + Quote(table.name) + " (";
    bool first = true;
    for (const auto& [name, type] : table.columns) {
        sql += (first ? "" : ", ") + Quote(name) + " " + type;
        first = false;
    }
    // Each key clause brings its own leading comma, which relies on at least one column standing
    // before it.
    for (const auto& key : table.keys) sql += ", " + key;
    sql += ")";
    if (!table.options.empty()) sql += " " + table.options;
    return sql;
}

void Schema::Create(const Table& table) {
    // IF NOT EXISTS succeeds silently on an existing table whatever its shape, which is why the
    // columns are read back afterwards.
    Database::_ExecuteNonQueryMySql(CreateSql(table));
    // DATABASE() restricts the lookup to the current schema; a table of the same name in another
    // one would otherwise add its columns to the result.
    auto rows = Database::ExecuteReaderMySql(
        "SELECT `COLUMN_NAME` FROM `information_schema`.`COLUMNS` WHERE `TABLE_SCHEMA` = DATABASE() "
        "AND `TABLE_NAME` = @table ORDER BY `ORDINAL_POSITION`",
        {{"table", table.name}});
    std::vector<std::string> found;
    for (const auto& row : rows) found.push_back(row.at(0).AsString("COLUMN_NAME"));
    std::vector<std::string> wanted;
    for (const auto& column : table.columns) wanted.push_back(column.first);
    // Sorting both lists makes the check ignore column order, so a table whose columns were added
    // later in another position still passes.
    std::sort(found.begin(), found.end());
    std::sort(wanted.begin(), wanted.end());
    // A missing, an extra and a differently spelled column each end here. Types, keys and options
    // are not compared, so a difference in those goes unnoticed.
    if (found != wanted)
        throw std::runtime_error("Table " + table.name + " exists with other columns than the schema's");
}

// Stops at the first table that fails, leaving the earlier ones in place. Running it again is
// harmless, because existing tables are only checked.
void Database::InitializeSchema() {
    for (const char* name :
         {"accounts", "characters", "character_inventory", "character_equipment", "character_skills", "character_buffs",
          "character_quests", "character_orders", "guild_info", "UserOnline", "log_Item", "indextables"})
        Schema::Create(name);
}

void Database::Initialize_VOK_DatabaseCleaner() { Schema::Create("account_lastonline"); }

void Database::Initialize_VOK_Travelroutes() { Schema::Create("character_travelroutes"); }

// The feature needs both tables; if the second fails its check, the first has already been
// created.
void Database::Initialize_VOK_DailyRewards() {
    Schema::Create("character_dailyrewards");
    Schema::Create("character_lastonline");
}

void Database::Initialize_VOK_Warehouse() {
    Schema::Create("vok_warehouse");
    Schema::Create("vok_warehouse_items");
}

void Database::Initialize_VOK_PVPZone() { Schema::Create("character_pvpzones"); }
