/*
 * Builds the party and guild tables of one world and connects them to the world's callbacks, so
 * that calls made there end in these tables.
 */
#include "game/features/FeatureTables.h"

#include "game/actors/ActorWorld.h"

std::shared_ptr<FeatureTables> FeatureTables::Install(ActorWorld& world) {
    auto tables = std::make_shared<FeatureTables>(world);
    // Each lambda holds a shared pointer copy, which keeps the tables alive.
    world.leaveParty = [tables](int32_t partyId, const std::string& member) {
        tables->parties.LeaveParty(partyId, member);
    };
    world.dismissParty = [tables](int32_t partyId, const std::string& requester) {
        tables->parties.DismissParty(partyId, requester);
    };
    world.setGuildOnline = [tables](const std::string& guildName, const std::string& member, int32_t level,
                                    bool online) { tables->guilds.SetGuildOnline(guildName, member, level, online); };
    return tables;
}
