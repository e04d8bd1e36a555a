#pragma once

#include <array>
#include <limits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/client/services/PVPLandDamageEffect.h"

namespace engine {
class FieldTable;
class GameObject;
class Template;
}  // namespace engine
namespace engine::render {
class SpriteRenderer;
}

// The shrinking border of a PVP zone: each step adds a ring of four edge
// sprites inside the previous one and fades it in; the border is cleared
// when the local player has left the zone's first square.
class ClientPVPLandDamageEffect : public PVPLandDamageEffect {
public:
    static constexpr float NoZone = std::numeric_limits<float>::max();

    const engine::Template* DamageEffectPrefab = nullptr;
    float _spriteSize = 1.28f;

    static void DeclareFields(engine::FieldTable& fields);
    void StartPVPLandEffect(engine::Vector2 center, float pvpZoneSize, float range, float tickSec) override;
    void Clear();
    void SetCurrentEffectAlpha(float alpha);

    float ZoneSize() const { return _pvpZoneSize; }
    // The edges of the newest ring: left, right, up, down.
    const std::array<engine::render::SpriteRenderer*, 4>& CurrentEffects() const { return _currentEffects; }
    std::vector<engine::GameObject*> Edges() const;

protected:
    void OnCreate() override;
    void Tick() override;

private:
    float _pvpZoneSize = NoZone;
    float _maxPvpZoneSize = NoZone;
    engine::Vector3 _currentCenter{0.0f, 0.0f, 0.0f};
    std::vector<engine::Handle<engine::GameObject>> _childEffectList;
    std::array<engine::render::SpriteRenderer*, 4> _currentEffects{};
    float _currentDeltaTime = 0.0f;
    float _currentMaxTime = 0.0f;
};
