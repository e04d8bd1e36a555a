#pragma once

#include "game/actors/Entity.h"

class Player;

// A creature that belongs to a player and lives in one of the player's
// inventory slots while it is not out.
class Summonable : public Entity {
public:
    virtual Player* owner() const = 0;
    virtual void SetOwner(Player* value) = 0;
};
