#pragma once

#include "engine/core/Component.h"

class ScriptableSprites;

// A sprite layer that shows its body's frame: the drop shadow, a worn item.
class SubAnimation : public engine::Component {
public:
    // The frames it shows; none shows nothing.
    const ScriptableSprites* spritesToAnimate = nullptr;

    // Shows that frame; nothing when the list is missing or the index is outside it.
    virtual void ChangeSprite(int spriteIndex) = 0;
    virtual void SetAlpha(float alpha) = 0;
};
