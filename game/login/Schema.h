#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every table the server creates, in one place: created if missing, never
// altered or dropped. A table that exists with other columns than these is a
// start-up error naming it.
class Schema {
public:
    struct Table {
        std::string name;
        // Column name and its type as given to the server.
        std::vector<std::pair<std::string, std::string>> columns;
        // Key clauses, e.g. "PRIMARY KEY (`UserNo`)".
        std::vector<std::string> keys;
        // Table options, e.g. "CHARACTER SET utf8mb4"; empty for none.
        std::string options;
    };

    // The tables of accounts, characters and their parts, guilds, coin orders,
    // the online stamp, the item log and the index table.
    static const std::vector<Table>& CoreTables();
    static const Table& Find(std::string_view name);

    static std::string CreateSql(const Table& table);
    // Creates the table when it is missing, then checks its columns.
    static void Create(const Table& table);
    static void Create(std::string_view name) { Create(Find(name)); }

    // Identifiers that come from settings: ^[A-Za-z0-9_]{1,64}$, else refused.
    static bool IsValidIdentifier(std::string_view name);
    // Backtick-quoted; throws std::invalid_argument for an invalid name.
    static std::string Quote(std::string_view name);
};
