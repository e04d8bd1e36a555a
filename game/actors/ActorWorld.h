#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/ActorSettings.h"
#include "game/actors/base/PlayerRecords.h"
#include "game/actors/interest/Grid2D.h"

namespace engine {
class Scene;
}
namespace engine::net {
class NetworkConnection;
}
class Player;

// The side-wide tables of the actors, one per scene: a test process can hold
// a server and clients in scenes of their own.
class ActorWorld {
public:
    // The scene's tables, made empty on first use.
    static ActorWorld& Of(engine::Scene& scene);

    // Every player spawned on this side, by object (character) name.
    std::map<std::string, Player*> onlinePlayers;
    // The player this side's client controls, or none.
    Player* localPlayer = nullptr;
    // The user board's text per kind, in the order the kinds were first set
    // since the last broadcast (SetUserBoard keeps it).
    std::vector<std::pair<int32_t, std::string>> ResetUserBoard;
    void SetUserBoard(int32_t kind, std::string text);
    std::map<PVPType, PVPRoomInfo> PVPRooms;
    // Where the server's players' connections stand, for the proximity checkers.
    Grid2D<engine::net::NetworkConnection*> grid;
    // The server's checks of client reports; the network manager fills them.
    ActorSettings settings;
    // Where the server writes an item audit line for a character: the network
    // manager points it at the database's item log; unset, nothing is written.
    std::function<void(const std::string& characterName, const std::string& line)> itemLog;
    // The server's party and guild tables, which the features install. Unset,
    // no party or guild can exist on this side, so there is nothing to leave.
    std::function<void(int32_t partyId, const std::string& member)> leaveParty;
    std::function<void(int32_t partyId, const std::string& requester)> dismissParty;
    std::function<void(const std::string& guildName, const std::string& member, int32_t level, bool online)>
        setGuildOnline;
    // Takes a character's pending coin orders from the store, oldest first:
    // the network manager points it at the database; unset, none arrive.
    std::function<std::vector<int64_t>(int64_t CharNo)> grabCoinOrders;
    // Asks, off the main thread where the server has readers, whether a
    // character has pending coin orders; `then` gets the answer on the main
    // thread. Unset, every poll takes the orders at once.
    std::function<void(int64_t CharNo, int64_t UserNo, std::function<void(bool)> then)> hasCoinOrders;

    // Code that fills every scene's tables when they are made, by name (a
    // second installer of one name replaces the first).
    static void SetInstaller(const std::string& name, std::function<void(ActorWorld&)> installer);
};
