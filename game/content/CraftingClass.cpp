/*
 * Turns a crafting class into its display name.
 */
#include "game/content/CraftingClass.h"

std::string_view CraftingClassName(craftingClass value) {
    switch (value) {
        case craftingClass::마법사: return "마법사";
        case craftingClass::사제: return "사제";
        case craftingClass::전사: return "전사";
        case craftingClass::도적: return "도적";
    }
    // Reached just by a number cast from outside the enum.
    return {};
}
