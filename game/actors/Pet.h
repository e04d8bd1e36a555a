#pragma once

#include <cstdint>

#include "game/actors/Summonable.h"

// The player's companion.
class Pet : public Summonable {
public:
    virtual int64_t experience() const = 0;
    // Through the pet's levelling: gains may raise the level, up to the owner's.
    virtual void SetExperience(int64_t value) = 0;
};
