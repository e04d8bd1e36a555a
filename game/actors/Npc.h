#pragma once

#include "game/actors/Entity.h"

// A non-player character; its behaviour comes with the world actors.
class Npc : public Entity {};
