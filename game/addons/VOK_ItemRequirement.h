#pragma once

#include <cstdint>

class ScriptableItem;

// An item with an amount that a requirement or cost asks for.
struct VOK_ItemRequirement {
    const ScriptableItem* item = nullptr;
    int32_t amount = 1;
};
