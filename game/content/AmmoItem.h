#pragma once

#include "game/content/EquipmentItem.h"

// Ammunition a weapon may require.
class AmmoItem : public EquipmentItem {};
