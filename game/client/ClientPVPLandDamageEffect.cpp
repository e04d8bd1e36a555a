/*
 * Draws a PVP zone's border as rings of four sprite strips. StartPVPLandEffect adds a ring, makes
 * it the current one and shrinks the stored size by the range; Tick then fades that ring in over
 * tickSec. Older rings stay in _childEffectList until Clear destroys them, which Tick asks for
 * when the local player is too far from the centre. NoZone in the size fields marks the idle
 * state.
 */
#include "game/client/ClientPVPLandDamageEffect.h"

#include <cmath>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/content/ContentLoader.h"

// The prefab is kept as its resource path: JSON that is not a string loads as null, and a null
// prefab is written as JSON null.
void ClientPVPLandDamageEffect::DeclareFields(engine::FieldTable& fields) {
    fields.Custom<ClientPVPLandDamageEffect>(
        "DamageEffectPrefab",
        [](ClientPVPLandDamageEffect& e, const nlohmann::json& json) {
            e.DamageEffectPrefab =
                json.is_string() ? ContentLoader::LoadPath<engine::Template>(json.get<std::string>()) : nullptr;
        },
        [](const ClientPVPLandDamageEffect& e) {
            return e.DamageEffectPrefab ? nlohmann::json(e.DamageEffectPrefab->ResourcePath()) : nlohmann::json();
        });
    fields.Field("_spriteSize", &ClientPVPLandDamageEffect::_spriteSize);
}

void ClientPVPLandDamageEffect::OnCreate() { Clear(); }

void ClientPVPLandDamageEffect::Clear() {
    _currentDeltaTime = _currentMaxTime = 0.0f;
    _pvpZoneSize = _maxPvpZoneSize = NoZone;
    _currentCenter = {0.0f, 0.0f, 0.0f};
    // Dropped together with their objects, so a later SetCurrentEffectAlpha finds null and skips
    // them.
    _currentEffects = {};
    for (auto& edge : _childEffectList)
        if (engine::GameObject* object = edge.Get()) GetScene().Destroy(*object);
    _childEffectList.clear();
}

void ClientPVPLandDamageEffect::SetCurrentEffectAlpha(float alpha) {
    for (engine::render::SpriteRenderer* edge : _currentEffects)
        if (edge && edge->color.a != alpha) edge->color.a = alpha;
}

void ClientPVPLandDamageEffect::StartPVPLandEffect(engine::Vector2 center, float pvpZoneSize, float range,
                                                   float tickSec) {
    // Once a zone is running, the centre and size arguments are ignored: it shrinks from the
    // stored size until Clear.
    if (_pvpZoneSize == NoZone) {
        _pvpZoneSize = _maxPvpZoneSize = pvpZoneSize;
        _currentCenter = {center.x, center.y, 0.0f};
    }
    // Completes the previous ring's fade before its pointers are overwritten below; a ring cut off
    // halfway would stay half transparent.
    SetCurrentEffectAlpha(1.0f);
    const float s = _pvpZoneSize;
    // For a zone of 20, a range of 2 and sprites of 1.28, the strips are centred 9 from the middle
    // and t is 2 * 1.28 = 2.56. The side strips are 2.56 by 20, the other two 14.88 by 2.56, and
    // the next ring starts from 18.
    const float offset = s / 2.0f - range / 2.0f;
    const float t = _spriteSize * std::ceil(range / _spriteSize);
    const engine::Vector3 places[4] = {{-offset, 0, 0}, {offset, 0, 0}, {0, offset, 0}, {0, -offset, 0}};
    const engine::Vector2 sizes[4] = {{t, s}, {t, s}, {s - 2 * t, t}, {s - 2 * t, t}};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& edge = DamageEffectPrefab ? GetScene().Instantiate(*DamageEffectPrefab, &GetGameObject())
                                                      : GetScene().CreateObject("PVPLandEdge", &GetGameObject());
        edge.GetTransform().SetLocalPosition(places[i]);
        auto* sprite = edge.GetComponent<engine::render::SpriteRenderer>();
        if (!sprite) sprite = &edge.AddComponent<engine::render::SpriteRenderer>();
        sprite->size = sizes[i];
        _currentEffects[i] = sprite;
        _childEffectList.emplace_back(&edge);
    }
    // Has to follow the loop, which puts the new strips into _currentEffects.
    SetCurrentEffectAlpha(0.0f);
    _currentDeltaTime = 0.0f;
    _currentMaxTime = tickSec;
    _pvpZoneSize = s - range > 0.0f ? s - range : 0.0f;
}

std::vector<engine::GameObject*> ClientPVPLandDamageEffect::Edges() const {
    std::vector<engine::GameObject*> edges;
    for (const auto& edge : _childEffectList)
        if (engine::GameObject* object = edge.Get(); object && !object->IsDestroyPending()) edges.push_back(object);
    return edges;
}

void ClientPVPLandDamageEffect::Tick() {
    // Without a local player there is nobody to have left the zone.
    if (_maxPvpZoneSize != NoZone) {
        if (Player* local = ActorWorld::Of(GetScene()).localPlayer;
            local && (local->GetTransform().Position() - _currentCenter).Magnitude() > _maxPvpZoneSize)
            Clear();
    }
    if (_currentDeltaTime < _currentMaxTime) {
        _currentDeltaTime += GetTime().DeltaTime();
        if (_currentDeltaTime > _currentMaxTime) {
            // The clamp makes the outer test fail from the next tick on, which ends the fade.
            _currentDeltaTime = _currentMaxTime;
            SetCurrentEffectAlpha(1.0f);
        } else {
            SetCurrentEffectAlpha(_currentDeltaTime / _currentMaxTime);
        }
    }
}
