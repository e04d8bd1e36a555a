#pragma once

#include "game/actors/Summonable.h"
#include "game/actors/base/PetBase.h"

// The player's companion.
class Pet : public Summonable, public PetBase {};
