#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"

class ClientRoad;
class Monster;
class NetworkManagerMMO;
class Player;

// One connection of the swarm once its road reached the world: it walks to
// points around it on the mesh (its reports go through the player's own
// movement component, as the bot's do) and fights the nearest monster it
// sees, over and over, until the swarm stops. It keeps counts, no records.
class SwarmBot : public engine::Component {
public:
    struct Options {
        // How far from where it stands the next walk may end.
        float roam = 12;
        // How far a monster may be for it to go and fight it.
        float sight = 10;
        double walkSeconds = 15;
        double fightSeconds = 20;
        uint32_t seed = 1;
        // When set, the first walk goes to a random point of this box (the
        // whole world), so the players spread out instead of staying in a crowd.
        bool spread = false;
        engine::Vector2 spreadMin, spreadMax;
    };
    struct Counts {
        int64_t walks = 0;
        int64_t fights = 0;
        // Fights whose monster died, by its hits or by others'.
        int64_t kills = 0;
        int64_t casts = 0;
        int64_t respawns = 0;
    };

    Options options;
    ClientRoad* road = nullptr;
    NetworkManagerMMO* manager = nullptr;
    Counts counts;

    bool InWorld() const { return inWorld; }

protected:
    void Tick() override;

private:
    enum class Step { Walk, Fight };
    Player* LocalPlayer() const;
    Monster* NearestMonster(const Player& player) const;
    void StartWalk(Player& player, double now);
    void Fight(Player& player, Monster& monster, double now);

    bool inWorld = false;
    Step step = Step::Walk;
    double stepStart = -1;
    double lastCommand = -1e9;
    engine::Vector2 destination;
    engine::Handle<engine::GameObject> target;
    std::mt19937 random;
};
