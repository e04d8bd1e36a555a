#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Settings of the database cleaner, with its code defaults.
struct VOK_Tmpl_DatabaseCleaner {
    bool isActive = true;
    int32_t PruneInactiveAfterDays = 1;
    int32_t PruneBannedAfterDays = 1;
    bool PruneEmptyAccounts = true;
    // Tables whose rows belong to a character (by `character`) or an account (by `UserNo`).
    std::vector<std::string> characterTables;
    std::vector<std::string> accountTables;
};
