#pragma once

#include <memory>

#include "game/features/GuildSystem.h"
#include "game/features/PartySystem.h"

class ActorWorld;

// The party and guild tables of one world, reached by the actors through the
// world's hooks. Each world gets tables of its own: a process may hold many
// worlds (a test holds a server and clients side by side).
class FeatureTables {
public:
    explicit FeatureTables(ActorWorld& world) : parties(world), guilds(world) {}

    PartySystem parties;
    GuildSystem guilds;

    // Makes the world's tables and points its hooks at them; the hooks own
    // the tables, which are returned for the features' own use.
    static std::shared_ptr<FeatureTables> Install(ActorWorld& world);
};
