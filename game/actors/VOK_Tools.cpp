#include "game/actors/VOK_Tools.h"

#include <algorithm>
#include <cctype>

#include "game/actors/ActorWorld.h"

Player* VOK_Tools::FindOnlinePlayerByName(engine::Scene& scene, const std::string& playerName) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    if (std::all_of(playerName.begin(), playerName.end(), blank)) return nullptr;
    const auto& online = ActorWorld::Of(scene).onlinePlayers;
    auto found = online.find(playerName);
    return found == online.end() ? nullptr : found->second;
}
