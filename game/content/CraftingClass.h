#pragma once

#include <cstdint>
#include <string_view>

// The classes that may craft with an item; the member names are the player
// class names recipes compare against.
enum class craftingClass : int32_t {
    마법사 = 0,
    사제 = 1,
    전사 = 2,
    도적 = 3,
};

// The member's name, as shown in item tooltips.
std::string_view CraftingClassName(craftingClass value);
