#pragma once

#include <cstdint>

#include "game/actors/base/SummonableBase.h"

// What the content model uses of the player's companion.
class PetBase : public virtual SummonableBase {
public:
    virtual int64_t experience() const = 0;
    // Through the pet's levelling: gains may raise the level, up to the owner's.
    virtual void SetExperience(int64_t value) = 0;
};
