/*
 * Steps a skill effect through its sprites and removes its object at the end. Begin shows frame 0
 * and sets the clock, and Step then advances it. SetDestroyTime adds a separate countdown that
 * removes the object, looping or not; it has to follow Begin, which clears that countdown's flag
 * and sets the frame count it divides by. A _maxIndex of 0 means there were no sprites: no frames
 * run, but the countdown still does.
 */
#include "game/client/SkillAnimationFrames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "game/content/ScriptableSprites.h"

void SkillAnimationFrames::Begin(BaseSkillAnimation& owner, engine::Handle<engine::render::SpriteRenderer>& renderer) {
    engine::GameObject& object = owner.GetGameObject();
    if (!renderer.Get()) renderer = object.GetComponent<engine::render::SpriteRenderer>();
    _renderer = renderer.Get();
    if (!_renderer) engine::Log::Warning("SpriteRenderer is Null : " + object.Name());
    if (!owner.SpritesData || owner.SpritesData->sprites.empty()) {
        engine::Log::Warning("skillAnimationError : " + object.Name());
        return;
    }
    Show(owner, 0);
    _index = 1;
    _maxIndex = static_cast<int>(owner.SpritesData->sprites.size());
    // playTime covers one pass through the list: 1 second over 4 sprites gives 0.25 each.
    _changeTime = owner.playTime / static_cast<float>(_maxIndex);
    _checkTime = 0.0f;
    if (_renderer) {
        if (owner.IsBackgroundEffect)
            _renderer->SetSortingLayerName(BaseSkillAnimation::BACKGROUND_EFFECT_LAYER_NAME);
        else if (!owner.IsSpawnEntity)
            _renderer->SetSortingLayerName(BaseSkillAnimation::FOREGROUND_EFFECT_LAYER_NAME);
    }
    _isSelfDestroy = false;
}

void SkillAnimationFrames::Step(BaseSkillAnimation& owner, float dt) {
    engine::Scene& scene = owner.GetScene();
    if (_isSelfDestroy) {
        _destroyCheckTime += dt;
        if (_destroyCheckTime >= _destroyTime) {
            scene.Destroy(owner.GetGameObject());
            return;
        }
    }
    if (_maxIndex == 0) return;
    _checkTime += dt;
    // After a one-shot's last frame _index stays at _maxIndex, so a further Step cannot read past
    // the list.
    if (_checkTime < _changeTime || _index >= _maxIndex) return;
    _checkTime -= _changeTime;
    Show(owner, _index);
    ++_index;
    if (_index < _maxIndex) return;
    if (owner.IsLoop)
        _index = 0;
    else
        scene.Destroy(owner.GetGameObject());
}

void SkillAnimationFrames::SetDestroyTime(const BaseSkillAnimation& owner, float destroyTime) {
    _destroyTime = destroyTime;
    _destroyCheckTime = 0.0f;
    _isSelfDestroy = true;
    // A one-shot is spread over the new time, a loop only if that time is shorter than playTime.
    // With 4 sprites and a playTime of 1, a destroyTime of 0.5 gives 0.125 per frame, while a loop
    // given 3 keeps its 0.25.
    if (_maxIndex > 0 && ((destroyTime != owner.playTime && destroyTime < owner.playTime) || !owner.IsLoop))
        _changeTime = destroyTime / static_cast<float>(_maxIndex);
}

void SkillAnimationFrames::Show(const BaseSkillAnimation& owner, int index) {
    if (!_renderer) return;
    _renderer->sprite = nullptr;
    _renderer->spritePath = owner.SpritesData->sprites[static_cast<size_t>(index)];
}
