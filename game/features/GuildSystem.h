#pragma once

#include <cstdint>
#include <string_view>

#include "game/features/GuildRank.h"

// Limits and rank thresholds of guilds.
struct GuildSystem {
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
};
