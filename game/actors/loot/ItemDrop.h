#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetworkBehaviour.h"

namespace engine::render {
class SpriteRenderer;
class TextLabel;
}  // namespace engine::render
class Entity;
class ScriptableItem;

// An item lying on the ground: thrown by a dead monster (or dropped by a
// player), it flies in a short arc to its landing point on every side, waits
// for the one player allowed to pick it up, and vanishes after decayTime.
// It may keep a link to the corpse slot it was thrown from, so that the item
// is taken once: from the ground or from the corpse, never both.
class ItemDrop : public engine::net::NetworkBehaviour {
public:
    static constexpr uint64_t ItemNameBit = 0x1;
    static constexpr uint64_t AmountBit = 0x2;
    static constexpr uint64_t OwnerPlayerBit = 0x4;
    static constexpr uint64_t EndingPointBit = 0x8;
    static constexpr uint64_t ItemDropBits = 0xF;

    std::optional<std::string> ItemName;
    const ScriptableItem* data = nullptr;
    int32_t _amount = 0;
    int32_t statEnchant = 0;
    bool enchantEnd = false;
    int32_t optionBonus = 0;
    float optionValue = 0.0f;
    std::optional<std::string> skillName;
    int32_t skillValue = 0;
    std::optional<std::string> ownerPlayer;
    engine::Vector2 _endingPoint{0.0f, 0.0f};
    std::optional<std::string> UniqueId;
    bool isMarked = false;
    engine::Handle<engine::render::TextLabel> nameOverlay;
    engine::Handle<engine::render::SpriteRenderer> itemSprite;
    engine::Vector2 startingPoint{0.0f, 0.0f};
    engine::Vector2 controlPoint{0.0f, 0.0f};
    float count = 0.0f;
    float decayTime = 30.0f;
    bool decayActivated = false;
    float speed = 2.0f;
    bool isLoad = false;

    // The corpse slot this item was thrown from: the corpse, the life it was
    // thrown in, and the slot index (-1 for the corpse's gold).
    engine::Handle<Entity> corpse;
    int32_t corpseLife = 0;
    int32_t corpseSlot = -1;

    static void DeclareFields(engine::FieldTable& fields);

    int32_t amount() const { return _amount; }
    void SetAmount(int32_t value);
    engine::Vector2 endingPoint() const { return _endingPoint; }
    void SetEndingPoint(engine::Vector2 value);
    void SetItemName(std::optional<std::string> value);
    void SetOwnerPlayer(std::optional<std::string> value);

    // Server, every second: counts decayTime down and destroys the item at 0.
    void DecreaseTime();
    // Looks the definition up and sets the display; false while it is missing.
    bool InitLoadInfo();
    static engine::Vector3 GetPoint(engine::Vector3 point0, engine::Vector3 point1, engine::Vector3 point2, float t);
    bool IsNotMoving() const;
    // The label text: the rarity's name, or the name for gold; "{0}x{1}" with an amount other than 1.
    std::string LabelText() const;

protected:
    void OnCreate() override;
    void OnStartServer() override;
    void FixedStep() override;
    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;
};
