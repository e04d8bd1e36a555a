/*
 * Finds an online player through the scene's ActorWorld table; a name missing from it yields null,
 * just as a blank one does.
 */
#include "game/actors/VOK_Tools.h"

#include "game/actors/ActorWorld.h"
#include "game/content/TextFormat.h"

Player* VOK_Tools::FindOnlinePlayerByName(engine::Scene& scene, const std::string& playerName) {
    if (TextFormat::IsNullOrWhiteSpace(playerName)) return nullptr;
    const auto& online = ActorWorld::Of(scene).onlinePlayers;
    auto found = online.find(playerName);
    return found == online.end() ? nullptr : found->second;
}
