/*
 * Saves come first, while the server is still active, then the server stops and the write queue is
 * drained. The drain runs even when no server is active, so a plain client's exit also gets a
 * result.
 */
#include "app/ServerShutdown.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/login/Database.h"
#include "game/login/DatabaseInstance.h"
#include "game/login/NetworkManagerMMO.h"

bool ServerShutdown::Run(NetworkManagerMMO& manager) {
    if (manager.IsServerActive()) {
        // Collected first, so that nothing a save does to onlinePlayers can upset the loop over
        // it.
        std::vector<Player*> players;
        for (const auto& [name, player] :
             ActorWorld::Of(static_cast<engine::Component&>(manager).GetScene()).onlinePlayers)
            if (player) players.push_back(player);
        for (Player* player : players) Database::CharacterSave(*player, false, false, false);
        Database::SaveItemLogs();
        engine::Log::Info("saved " + std::to_string(players.size()) + " online player(s) at shutdown");
        manager.StopServer();
    }
    const bool drained = Database::Current().Shutdown();
    engine::Log::Info(drained ? "write queue drained" : "write queue not drained within its bound");
    return drained;
}
