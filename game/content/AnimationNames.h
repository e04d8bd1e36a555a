#pragma once

#include <cstdint>

// A skill's cast animation; also the index of the actors' animation state flags.
enum class AnimationNames : int32_t {
    IDLE = 0,
    ATTACK = 1,
    MOVING = 2,
    MAGIC = 3,
    SHOOTING = 4,
    MAX = 5,
};
