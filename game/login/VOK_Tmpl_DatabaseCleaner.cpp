/*
 * Fills the cleaner's settings from a JSON asset, one read per field, under keys spelled exactly
 * like the members, so renaming a key breaks existing assets.
 */
#include "game/login/VOK_Tmpl_DatabaseCleaner.h"

#include "game/content/AssetJson.h"

void VOK_Tmpl_DatabaseCleaner::Load(const nlohmann::json& json) {
    AssetJson::Read(json, "isActive", isActive);
    AssetJson::Read(json, "PruneInactiveAfterDays", PruneInactiveAfterDays);
    AssetJson::Read(json, "PruneBannedAfterDays", PruneBannedAfterDays);
    AssetJson::Read(json, "PruneEmptyAccounts", PruneEmptyAccounts);
    AssetJson::Read(json, "characterTables", characterTables);
    AssetJson::Read(json, "accountTables", accountTables);
}
