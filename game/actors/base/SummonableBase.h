#pragma once

#include "game/actors/base/EntityBase.h"

class PlayerBase;

// What the content model uses of a creature that belongs to a player.
class SummonableBase : public virtual EntityBase {
public:
    virtual PlayerBase* owner() const = 0;
    virtual void SetOwner(PlayerBase* value) = 0;
};
