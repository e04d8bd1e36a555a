/*
 * Runs a ground item from its throw to its pickup or decay. FixedStep first retries InitLoadInfo
 * until the item's definition is found, then moves the object along a curve to its ending point,
 * and once it has landed lets a client's walking player target it. The server alone starts the
 * decay timer. The setters mark name, amount, owner and ending point as changed, and OnSerialize
 * and OnDeserialize carry those four to the clients, which compute the flight themselves.
 */
#include "game/actors/loot/ItemDrop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/NetworkWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/content/Extensions.h"
#include "game/content/ScriptableItem.h"

namespace {

// Weighted so that t = 1 gives b exactly: the flight must end on its landing point.
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) {
    // The last step of a flight usually overshoots 1; clamping makes it land instead of flying
    // past.
    t = std::clamp(t, 0.0f, 1.0f);
    return a * (1.0f - t) + b * t;
}

const char* RarityName(ScriptableItem::Rarity rarity) {
    switch (rarity) {
        case ScriptableItem::Rarity::Magic: return "Magic";
        case ScriptableItem::Rarity::Rare: return "Rare";
        case ScriptableItem::Rarity::Unique: return "Unique";
        default: return "Normal";
    }
}

}  // namespace

void ItemDrop::DeclareFields(engine::FieldTable& fields) {
    NetworkBehaviour::DeclareFields(fields);
    fields.Field("nameOverlay", &ItemDrop::nameOverlay);
    fields.Field("itemSprite", &ItemDrop::itemSprite);
    fields.Field("decayTime", &ItemDrop::decayTime);
    fields.Field("speed", &ItemDrop::speed);
}

// The bit passed by each setter is what OnSerialize tests; writing the field directly would not
// mark it for sending.
void ItemDrop::SetAmount(int32_t value) { SetSyncVar(_amount, value, AmountBit); }
void ItemDrop::SetEndingPoint(engine::Vector2 value) { SetSyncVar(_endingPoint, value, EndingPointBit); }
void ItemDrop::SetItemName(std::optional<std::string> value) { SetSyncVar(ItemName, std::move(value), ItemNameBit); }
void ItemDrop::SetOwnerPlayer(std::optional<std::string> value) {
    SetSyncVar(ownerPlayer, std::move(value), OwnerPlayerBit);
}

void ItemDrop::OnCreate() {
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    if (local && !local->IsServer() && !itemSprite.Get())
        itemSprite = GetGameObject().GetComponentInChildren<engine::render::SpriteRenderer>();
}

void ItemDrop::OnStartServer() {
    ScheduleRepeating("DecreaseTime", 1.0, 1.0, [this] { DecreaseTime(); });
}

void ItemDrop::DecreaseTime() {
    // With the default of 30 the item goes on the 30th tick.
    decayTime -= 1.0f;
    if (decayTime > 0.0f) return;
    // A networked item has to be removed through the server, so that the clients lose their copies
    // too.
    if (engine::net::NetworkServer* server = Identity().Server())
        server->Destroy(GetGameObject());
    else
        GetScene().Destroy(GetGameObject());
}

std::string ItemDrop::LabelText() const {
    if (!data) return "";
    // A rare item with amount 1 reads "Rare", and 10 gold reads "Goldx10".
    std::string text = data->name == "Gold" ? data->name : RarityName(data->rarity);
    return _amount == 1 ? text : text + "x" + std::to_string(_amount);
}

bool ItemDrop::InitLoadInfo() {
    const ScriptableItem::Dictionary* items = ScriptableItem::dict();
    // Not an error: FixedStep calls again on its next step, until both the dictionary and the name
    // are there.
    if (!items || !ItemName) return false;
    auto found = items->find(Extensions::GetStableHashCode(*ItemName));
    if (found == items->end()) return false;
    data = found->second;
    if (data->image.empty()) return true;
    // Must be taken before FixedStep first moves the object, since the whole curve is computed
    // from it.
    startingPoint = GetTransform().Position().XY();
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    // The sprite and label are set only where a local player exists that is not the server's.
    if (!local || local->IsServer()) return true;
    if (engine::render::SpriteRenderer* sprite = itemSprite.Get()) sprite->spritePath = data->image;
    if (engine::render::TextLabel* label = nameOverlay.Get()) {
        label->text = LabelText();
        label->style.color = {data->color[0], data->color[1], data->color[2], data->color[3]};
    }
    return true;
}

engine::Vector3 ItemDrop::GetPoint(engine::Vector3 point0, engine::Vector3 point1, engine::Vector3 point2, float t) {
    // A quadratic Bezier curve: from (0,0) over (2,2) to (4,0), t = 0.5 gives (2,1), so the path
    // peaks at half the control point's height.
    return Lerp(Lerp(point0, point1, t), Lerp(point1, point2, t), t);
}

bool ItemDrop::IsNotMoving() const { return GetTransform().Position().XY() == _endingPoint; }

void ItemDrop::FixedStep() {
    if (!isLoad) {
        isLoad = InitLoadInfo();
        if (!isLoad) return;
    }
    // Exact comparison works because the curve ends precisely on the ending point when count
    // reaches 1.
    if (GetTransform().Position().XY() != _endingPoint) {
        if (!isMarked) {
            // Two units above the midpoint, computed once per item.
            controlPoint = startingPoint + (_endingPoint - startingPoint) * 0.5f + engine::Vector2{0.0f, 2.0f};
            isMarked = true;
        }
        if (count < 1.0f) {
            // Speed is in flights per second: the default of 2 lands after half a second.
            count += speed * GetScene().GetTime().FixedDeltaTime();
            engine::Vector3 at =
                GetPoint({startingPoint.x, startingPoint.y, 0.0f}, {controlPoint.x, controlPoint.y, 0.0f},
                         {_endingPoint.x, _endingPoint.y, 0.0f}, count);
            GetTransform().SetPosition({at.x, at.y, 0.0f});
        }
        return;
    }
    if (IsServer()) return;
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    if (!local || local->state() != "MOVING") return;
    // Walking within 1.5 units of a landed item makes it the player's target.
    if ((local->GetTransform().Position() - GetTransform().Position()).Magnitude() <= 1.5f) local->SetTargetItem(this);
}

bool ItemDrop::OnSerialize(engine::net::NetworkWriter& writer, bool initialState) {
    // A first send holds all four fields and no mask; later ones start with the mask.
    // OnDeserialize must read in exactly this order.
    uint64_t mask = initialState ? ItemDropBits : DirtyBits();
    if (!initialState) WriteDirtyBits(writer);
    if (mask & ItemNameBit) writer.WriteOptionalString(ItemName);
    if (mask & AmountBit) writer.WritePackedInt32(_amount);
    if (mask & OwnerPlayerBit) writer.WriteOptionalString(ownerPlayer);
    if (mask & EndingPointBit) {
        writer.WriteFloat(_endingPoint.x);
        writer.WriteFloat(_endingPoint.y);
    }
    return (mask & ItemDropBits) != 0;
}

void ItemDrop::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    uint64_t mask = initialState ? ItemDropBits : ReadDirtyBits(reader);
    if (mask & ItemNameBit) ItemName = reader.ReadOptionalString();
    if (mask & AmountBit) _amount = reader.ReadPackedInt32();
    if (mask & OwnerPlayerBit) ownerPlayer = reader.ReadOptionalString();
    if (mask & EndingPointBit) {
        float x = reader.ReadFloat();
        _endingPoint = {x, reader.ReadFloat()};
    }
}
