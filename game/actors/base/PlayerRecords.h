#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/KeyTable.h"
#include "game/content/ScriptableItemAndAmount.h"

class ScriptableItem;

// Small value records of the player's authored state.

// One skill-bar button: a skill or item name, "" for none.
struct SkillbarEntry {
    std::string reference;
    engine::input::Key hotKey = 0;
};

// One equipment slot of the player's class: the category prefix an item
// needs to go there, the sprite part that shows it, and the starting item.
struct EquipmentInfo {
    std::string requiredCategory;
    // The sprite layer that shows the worn item: the path of an object below
    // the player ("Body/Weapon") that has a SubAnimation; "" for none.
    std::string location;
    ScriptableItemAndAmount defaultItem;
};

// An auction duration in days with its insertion fee rate.
struct DurationFee {
    int32_t duration = 0;
    float insertFee = 0.0f;
};

// An add-on popup: its text with an icon and a sound.
struct VOK_PopupClass {
    std::string message;
    uint8_t iconId = 0;
    uint8_t soundId = 0;
};

// One tab of the item mall.
struct ItemMallCategory {
    std::string category;
    std::vector<const ScriptableItem*> items;
};

// A trade's state as the partner sees it.
enum class TradeStatus : uint8_t { Free = 0, Locked = 1, Accepted = 2 };

// The PVP room kinds; 0 is no kind.
enum class PVPType : int32_t { Individual = 1 };

// The server's state of one PVP room; its fields come with the PVP rooms.
struct PVPRoomInfo {};

// The attribute a skill advance raises.
enum class SkillAdvanceType : int32_t { SkillStr = 1, SkillDex = 2, SkillWis = 3 };
