#pragma once

#include <cstdint>

// One byte on the wire.
enum class GuildRank : uint8_t {
    Member = 0,
    Vice = 1,
    Master = 2,
};
