#pragma once

#include "game/actors/Entity.h"

// A monster; its behaviour comes with the world actors.
class Monster : public Entity {};
