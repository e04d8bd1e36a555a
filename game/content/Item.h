#pragma once

#include <cstdint>
#include <string>

class ScriptableItem;
struct ItemSlot;

// What lies in a slot: names its definition by the name hash and carries the
// live state of a creature summoned from it. Copied by value.
struct Item {
    int32_t hash = 0;
    uint32_t summoned = 0;  // network id of the creature summoned from it, 0 for none
    int32_t summonedHealth = 0;
    int32_t summonedLevel = 0;
    int64_t summonedExperience = 0;

    Item() = default;
    // A fresh item of the definition; the creature of a summoning item starts
    // at level 1 with the full health of its template.
    explicit Item(const ScriptableItem& data);

    // The definition, or none when the hash names no loaded item (content
    // removed, or the empty item). Looked up on every access.
    const ScriptableItem* data() const;

    // Read-through properties; they throw when data() is none, so callers that
    // may meet unknown records test data() first.
    const std::string& name() const;
    int32_t maxStack() const;
    bool statEnchantable() const;
    int64_t buyPrice() const;
    int64_t sellPrice() const;
    int64_t itemMallPrice() const;
    bool sellable() const;
    bool tradable() const;
    bool destroyable() const;
    const std::string& image() const;
    const std::string& itemStory() const;

    std::string ToolTipName(const ItemSlot& slotInfo) const;
    std::string ToolTip(const ItemSlot& slotInfo) const;

    bool operator==(const Item& other) const = default;

private:
    const ScriptableItem& RequireData() const;
};
