#pragma once

#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "game/client/SpritesField.h"
#include "game/client/services/BaseSkillAnimation.h"

namespace engine::render {
class SpriteRenderer;
}

// The running part of a skill animation, shared by its kinds: the frame
// clock over SpritesData, the one-shot end and the timed self-removal.
class SkillAnimationFrames {
public:
    // The authored fields every kind has, but its renderer.
    static void DeclareFields(engine::FieldTable& fields) {
        SpritesField<BaseSkillAnimation>(fields, "SpritesData", &BaseSkillAnimation::SpritesData);
        fields.Field("playTime", &BaseSkillAnimation::playTime);
        fields.Field("IsLoop", &BaseSkillAnimation::IsLoop);
        fields.Field("IsBackgroundEffect", &BaseSkillAnimation::IsBackgroundEffect);
        fields.Field("IsSpawnEntity", &BaseSkillAnimation::IsSpawnEntity);
    }

    // At creation: the first frame, the frame time and the sorting layer;
    // nothing runs without sprites.
    void Begin(BaseSkillAnimation& owner, engine::Handle<engine::render::SpriteRenderer>& renderer);
    void Step(BaseSkillAnimation& owner, float dt);
    void SetDestroyTime(const BaseSkillAnimation& owner, float destroyTime);

    int MaxIndex() const { return _maxIndex; }
    // The next frame to show.
    int Index() const { return _index; }
    float ChangeTime() const { return _changeTime; }

private:
    void Show(const BaseSkillAnimation& owner, int index);

    engine::render::SpriteRenderer* _renderer = nullptr;
    int _maxIndex = 0;
    int _index = 0;
    float _changeTime = 0.0f;
    float _checkTime = 0.0f;
    float _destroyCheckTime = 0.0f;
    float _destroyTime = 0.0f;
    bool _isSelfDestroy = false;
};
