#pragma once

#include <cstdint>

#include "game/content/GuildRank.h"

// The limits and rank thresholds of guilds, which the guild's rank rules and
// the server's guild table share.
struct GuildLimits {
    static constexpr int32_t Capacity = 50;
    static constexpr int32_t NoticeMaxLength = 15;
    static constexpr int32_t NoticeWaitSeconds = 5;
    static constexpr int64_t CreationPrice = 100000;
    static constexpr int32_t NameMaxLength = 16;
    static constexpr GuildRank InviteMinRank = GuildRank::Vice;
    static constexpr GuildRank KickMinRank = GuildRank::Vice;
    static constexpr GuildRank PromoteMinRank = GuildRank::Master;
    static constexpr GuildRank NotifyMinRank = GuildRank::Vice;
};
