/*
 * Plays frame animations by writing sprite paths into the renderer. Initialize finds the renderer
 * and makes the shadow, then a kind calls SetUpKind, which fills the tables and sets _ready;
 * before that OnUpdate runs the fade at most. OnUpdate advances a clock and, when a frame's time
 * is up, calls ChangeSprite, which shows the next frame or, past the end of a one-shot, asks the
 * kind's ChangeAnimation for a new choice. That choice comes back through SetAnimationIndex, which
 * restarts the frame and the clock.
 */
#include "game/client/FrameAnimationController.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/Entity.h"
#include "game/client/SpritesField.h"
#include "game/client/services/SubAnimation.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSprites.h"

void FrameAnimationController::DeclareFields(engine::FieldTable& fields) {
    SpritesField<FrameAnimationController>(fields, "SpriteData", &FrameAnimationController::SpriteData);
    SpritesField<FrameAnimationController>(fields, "DeathSpriteData", &FrameAnimationController::DeathSpriteData);
    fields.Field("_fadeAlphaTime", &FrameAnimationController::_fadeAlphaTime);
}

void FrameAnimationController::Initialize(Entity& owner) {
    _parentEntity = &owner;
    _isEnable = true;
    engine::GameObject& object = GetGameObject();
    _spriteRender = object.GetComponent<engine::render::SpriteRenderer>();
    if (!_spriteRender) engine::Log::Warning("SpriteRenderer is Null : " + object.Name());
    // Without body sprites set-up stops here and no shadow is made; SetUpKind refuses on the same
    // condition.
    if (!SpriteData || SpriteData->sprites.empty()) {
        engine::Log::Warning("skillAnimationError : " + object.Name());
        return;
    }
    if (_spriteRender) {
        _spriteRender->sprite = nullptr;
        _spriteRender->spritePath = SpriteData->sprites.front();
    }
    _spriteChangeTimeCheck = 0.0f;
    _spriteIndex = 0;
    // No animation is current yet, so the first SetAnimationIndex cannot be taken for a repeat of
    // a running loop and does show its first frame.
    _animationIndex = -1;
    _isLoopAnimation = true;
    if (!_shadowAnimation.Get()) {
        if (const engine::Template* shadow = ContentLoader::LoadPath<engine::Template>("CharacterShadow")) {
            // Beside the body under the actor; a controller on the actor's own
            // object keeps it as its child, so that it moves and goes with it.
            engine::GameObject* parent = object.Parent() ? object.Parent() : &object;
            _shadowTurnsAlone = parent != &object;
            engine::GameObject& made = GetScene().Instantiate(*shadow, GetTransform().Position(), {}, parent, true);
            if (SubAnimation* layer = made.GetComponent<SubAnimation>()) {
                _shadowAnimation = layer;
                _shadowTransform = made.ChildCount() > 0 ? &made.Child(0) : &made;
                layer->spritesToAnimate = SpriteData;
            } else {
                GetScene().Destroy(made);
            }
        }
    }
    // Equal values mean that no fade is running; StartFadeInAnimation starts one by setting the
    // delta to zero.
    _fadeAlphaDelta = _fadeAlphaTime;
}

bool FrameAnimationController::SetUpKind(std::vector<AnimationInfo> table, const std::vector<float>& playTimes,
                                         size_t flagCount) {
    if (!SpriteData || SpriteData->sprites.empty()) return false;
    // Taken only while empty, so a repeated set-up keeps the rows it already has.
    if (_animationInfos.empty()) _animationInfos = std::move(table);
    _sprites = SpriteData->sprites;
    // Death frames follow the body frames in one index range: after 12 body sprites the first
    // death sprite is index 12. Table rows count on this order.
    if (DeathSpriteData)
        _sprites.insert(_sprites.end(), DeathSpriteData->sprites.begin(), DeathSpriteData->sprites.end());
    _animationPlayTime.assign(_animationInfos.size(), 0.0f);
    _spriteChangeTime.assign(_animationInfos.size(), 1.0f);
    // Rows without a play time keep the defaults above, one second per frame.
    for (size_t i = 0; i < _animationInfos.size() && i < playTimes.size(); ++i) {
        _animationPlayTime[i] = playTimes[i];
        _spriteChangeTime[i] = FrameTimeFor(static_cast<int>(i), playTimes[i]);
    }
    States.assign(flagCount, false);
    States[0] = true;
    _ready = true;
    SetAnimationIndex(0);
    return true;
}

bool FrameAnimationController::ChangeAnimationPlayTime(int animation, float playTime) {
    if (animation < 0 || static_cast<size_t>(animation) >= _animationPlayTime.size()) return false;
    // False also means "unchanged", not just a bad index.
    if (_animationPlayTime[animation] == playTime) return false;
    _animationPlayTime[animation] = playTime;
    _spriteChangeTime[animation] = FrameTimeFor(animation, playTime);
    return true;
}

void FrameAnimationController::ChangeDirection(engine::Vector3 angle) {
    engine::Transform& own = GetTransform();
    if (own.EulerAngles().y != angle.y) own.SetEulerAngles(angle);
    // A child shadow already inherits the body's turn; turning it by 180 degrees as well would add
    // up to 360 and undo the turn.
    engine::GameObject* shadow = _shadowTurnsAlone ? _shadowTransform.Get() : nullptr;
    if (shadow) {
        engine::Transform& t = shadow->GetTransform();
        if (t.LocalEulerAngles().y != angle.y) t.SetLocalEulerAngles(angle);
    }
}

void FrameAnimationController::ChangeAnimation(bool interrupt) {
    if (!_ready) return;
    // A running one-shot is left to finish unless the caller interrupts or the owner is dead. The
    // request is not lost: ChangeSprite chooses again from the flags after the last frame.
    if (IsDeadAnimation() || interrupt || _isLoopAnimation) ChangeAnimation();
}

void FrameAnimationController::StartFadeInAnimation() {
    _fadeAlphaDelta = 0.0f;
    if (engine::GameObject* shadow = _shadowTransform.Get()) shadow->SetActive(false);
    SetAlpha(0.0f);
}

bool FrameAnimationController::SetAlpha(float alpha) {
    if (!_spriteRender || _spriteRender->color.a == alpha) return false;
    _spriteRender->color.a = alpha;
    return true;
}

void FrameAnimationController::OnUpdate() {
    if (!_isEnable) return;
    float dt = GetTime().DeltaTime();
    float alpha = 1.0f;
    // With a fade time of 1 and steps of 0.25 the alpha goes 0.25, 0.5, 0.75, 1. The step that
    // reaches the end clamps the delta, so the shadow's return and OnFadeInEnd happen once per
    // fade.
    if (_fadeAlphaDelta < _fadeAlphaTime) {
        _fadeAlphaDelta += dt;
        if (_fadeAlphaDelta >= _fadeAlphaTime) {
            _fadeAlphaDelta = _fadeAlphaTime;
            if (engine::GameObject* shadow = _shadowTransform.Get()) shadow->SetActive(true);
            OnFadeInEnd();
        }
        alpha = _fadeAlphaTime > 0.0f ? _fadeAlphaDelta / _fadeAlphaTime : 1.0f;
    }
    SetAlpha(alpha);
    if (!_ready || _animationIndex < 0) return;
    _spriteChangeTimeCheck += dt;
    float frameTime = _spriteChangeTime[_animationIndex];
    if (_spriteChangeTimeCheck >= frameTime) {
        // The remainder is kept so that frames do not drift: a clock of 0.40 against 0.33 leaves
        // 0.07. One update advances one frame at most, so a long step is caught up over the
        // following updates.
        _spriteChangeTimeCheck -= frameTime;
        ChangeSprite();
    }
}

void FrameAnimationController::SetAnimationIndex(int animationIndex) {
    if (animationIndex < 0 || static_cast<size_t>(animationIndex) >= _animationInfos.size()) return;
    const AnimationInfo& row = _animationInfos[animationIndex];
    // Asking again for the loop that is running must not restart it; a one-shot asked for again
    // does start over.
    if (animationIndex == _animationIndex && row.IsLoop) return;
    _animationIndex = animationIndex;
    _isLoopAnimation = row.IsLoop;
    _spriteIndex = row.StartIndex;
    ChangeSprite();
    _spriteChangeTimeCheck = 0.0f;
}

void FrameAnimationController::ChangeSprite() {
    const AnimationInfo& row = _animationInfos[_animationIndex];
    // _spriteIndex is the frame to show next. A one-shot over 8 to 11 shows 11 and moves on to 12;
    // only when that last frame's time is up does this test hold and the next animation get
    // chosen.
    if (_spriteIndex > row.EndIndex && !row.IsLoop) {
        ChangeAnimation();
        return;
    }
    ChangeSprite(_spriteIndex);
    ++_spriteIndex;
    if (_spriteIndex > row.EndIndex && row.IsLoop) _spriteIndex = row.StartIndex;
}

void FrameAnimationController::ChangeSprite(int spriteIndex) {
    _shownFrame = spriteIndex;
    if (SubAnimation* shadow = _shadowAnimation.Get()) shadow->ChangeSprite(spriteIndex);
    if (!_spriteRender) return;
    // An index outside the combined list, such as a death frame without death sprites, gives an
    // empty path instead of reading past the end.
    _spriteRender->sprite = nullptr;
    _spriteRender->spritePath =
        spriteIndex >= 0 && static_cast<size_t>(spriteIndex) < _sprites.size() ? _sprites[spriteIndex] : std::string();
}
