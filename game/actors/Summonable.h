#pragma once

#include "game/actors/Entity.h"
#include "game/actors/base/SummonableBase.h"

// A creature that belongs to a player and lives in one of the player's
// inventory slots while it is not out.
class Summonable : public Entity, public virtual SummonableBase {};
