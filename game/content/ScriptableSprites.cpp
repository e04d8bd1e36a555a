/*
 * Fills the sprite list from the "sprites" entry of the asset's JSON.
 */
#include "game/content/ScriptableSprites.h"

#include "game/content/AssetJson.h"

void ScriptableSprites::Load(const nlohmann::json& json) { AssetJson::Read(json, "sprites", sprites); }
