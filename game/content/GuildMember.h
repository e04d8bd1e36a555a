#pragma once

#include <cstdint>
#include <string>

#include "game/content/GuildRank.h"

// One member of a guild as the guild record carries it.
struct GuildMember {
    std::string name;
    int32_t level = 0;  // as last reported
    bool online = false;
    GuildRank rank = GuildRank::Member;

    bool operator==(const GuildMember& other) const = default;
};
