#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/features/Guild.h"
#include "game/features/GuildRank.h"

class ActorWorld;

// The active guilds of one server world, with the limits and rank thresholds
// of guilds. Each change is copied into the `guild` of every member who is
// online there.
class GuildSystem {
public:
    static constexpr int32_t Capacity = 50;
    static constexpr int32_t NoticeMaxLength = 15;
    static constexpr int32_t NoticeWaitSeconds = 5;
    static constexpr int64_t CreationPrice = 100000;
    static constexpr int32_t NameMaxLength = 16;
    static constexpr GuildRank InviteMinRank = GuildRank::Vice;
    static constexpr GuildRank KickMinRank = GuildRank::Vice;
    static constexpr GuildRank PromoteMinRank = GuildRank::Master;
    static constexpr GuildRank NotifyMinRank = GuildRank::Vice;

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
