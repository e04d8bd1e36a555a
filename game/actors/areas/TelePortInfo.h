#pragma once

#include <string>

#include "engine/core/Vector3.h"

// A destination an NPC offers to teleport to: the name it shows and where it leads.
struct TelePortInfo {
    std::string name;
    engine::Vector3 pos;
};
