#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/content/ItemSlot.h"

// One character of the lobby's character list, as much as the selection
// screen shows of it.
struct CharacterPreview {
    std::string name;
    std::string className;
    int32_t level = 0;
    std::optional<std::vector<ItemSlot>> equipment;

    bool operator==(const CharacterPreview& other) const = default;
};
