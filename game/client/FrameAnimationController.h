#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/client/services/BaseAnimationController.h"
#include "game/client/services/SubAnimation.h"

class ScriptableSprites;

namespace engine {
class FieldTable;
}
namespace engine::render {
class SpriteRenderer;
}

// The frame core shared by the character and monster controllers: a frame
// table over the combined body and death sprite lists, the frame clock, the
// fade-in, the facing and the drop shadow. The kinds build their table and
// choose the animation from the owner's flags.
class FrameAnimationController : public BaseAnimationController {
public:
    struct AnimationInfo {
        int StartIndex = 0;
        int EndIndex = 0;  // inclusive
        bool IsLoop = true;
    };

    const ScriptableSprites* SpriteData = nullptr;
    const ScriptableSprites* DeathSpriteData = nullptr;
    float _fadeAlphaTime = 1.0f;

    static void DeclareFields(engine::FieldTable& fields);

    void Initialize(Entity& owner) override;
    bool ChangeAnimationPlayTime(int animation, float playTime) override;
    void ChangeDirection(engine::Vector3 angle) override;
    void ChangeAnimation(bool interrupt) override;
    void OnUpdate() override;
    void StartFadeInAnimation() override;

    // The next animation from States.
    virtual void ChangeAnimation() = 0;
    virtual bool IsDeadAnimation() const { return false; }
    virtual bool SetAlpha(float alpha);

    int CurrentAnimation() const { return _animationIndex; }
    // The frame shown last, an index of the combined list.
    int ShownFrame() const { return _shownFrame; }
    float FrameTime(int animation) const { return _spriteChangeTime.at(animation); }
    float PlayTime(int animation) const { return _animationPlayTime.at(animation); }
    bool FadingIn() const { return _fadeAlphaDelta < _fadeAlphaTime; }
    Entity* Owner() const { return _parentEntity; }
    SubAnimation* Shadow() const { return _shadowAnimation.Get(); }

protected:
    // Builds the table, lists and flags of a kind; false when the sprites are missing.
    bool SetUpKind(std::vector<AnimationInfo> table, const std::vector<float>& playTimes, size_t flagCount);
    void SetAnimationIndex(int animationIndex);
    // A kind's frame time for a play time.
    virtual float FrameTimeFor(int animation, float playTime) const = 0;
    // At the end of the fade-in.
    virtual void OnFadeInEnd() {}

    std::vector<AnimationInfo> _animationInfos;
    std::vector<float> _animationPlayTime;
    std::vector<float> _spriteChangeTime;

private:
    void ChangeSprite();
    void ChangeSprite(int spriteIndex);

    bool _isEnable = false;
    bool _ready = false;
    std::vector<std::string> _sprites;
    engine::render::SpriteRenderer* _spriteRender = nullptr;
    // The drop shadow shows the body's frame; its first child is hidden and turned.
    engine::Handle<SubAnimation> _shadowAnimation;
    engine::Handle<engine::GameObject> _shadowTransform;
    // False when the shadow is the controller's child and turns with it.
    bool _shadowTurnsAlone = true;
    int _spriteIndex = 0;
    int _animationIndex = -1;
    int _shownFrame = -1;
    float _spriteChangeTimeCheck = 0.0f;
    bool _isLoopAnimation = true;
    float _fadeAlphaDelta = 1.0f;
    Entity* _parentEntity = nullptr;
};
