#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/content/Guild.h"
#include "game/content/GuildLimits.h"

class ActorWorld;

// The active guilds of one server world. Each change is copied into the `guild` of every member who is
// online there.
class GuildSystem : public GuildLimits {
public:
    // At most NameMaxLength characters of letters, digits and underscores.
    static bool IsValidGuildName(std::string_view name);

    explicit GuildSystem(ActorWorld& world) : world(world) {}

    std::map<std::string, Guild> guilds;

    // A member's presence and level as the guild shows them; nothing for a
    // guild that is not active or a name that is not its member.
    void SetGuildOnline(const std::string& guildName, const std::string& member, int32_t level, bool online);

private:
    void BroadcastChanges(const Guild& guild);

    ActorWorld& world;
};
