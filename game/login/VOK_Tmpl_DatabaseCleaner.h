#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/content/ContentAsset.h"

// Settings of the database cleaner, with its code defaults; loadable as an
// asset of type "VOK_Tmpl_DatabaseCleaner", whose absent fields keep them
// (its table names are checked by the cleaner before it runs).
struct VOK_Tmpl_DatabaseCleaner : ContentAsset {
    bool isActive = true;
    int32_t PruneInactiveAfterDays = 1;
    int32_t PruneBannedAfterDays = 1;
    bool PruneEmptyAccounts = true;
    // Tables whose rows belong to a character (by `character`) or an account (by `UserNo`).
    std::vector<std::string> characterTables;
    std::vector<std::string> accountTables;

    void Load(const nlohmann::json& json) override;
};
