#pragma once

#include <cstdint>

// A player's quest: names its definition by the name hash and carries the
// progress and the state flags. Copied by value; a changed copy is written
// back into the player's list at its index.
struct Quest {
    int32_t hash = 0;
    int32_t progress = 0;
    bool deleted = false;
    bool completed = false;
    bool changed = false;

    bool operator==(const Quest& other) const = default;
};
