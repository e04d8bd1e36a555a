#pragma once

#include "engine/core/Component.h"

class ScriptableSprites;

// A self-running frame animation of a skill: cast, hit or area art. It plays
// its sprites over playTime and ends after one pass unless it loops.
class BaseSkillAnimation : public engine::Component {
public:
    static constexpr const char* BACKGROUND_EFFECT_LAYER_NAME = "BackgroundEffect";
    static constexpr const char* FOREGROUND_EFFECT_LAYER_NAME = "ForegroundEffect";

    const ScriptableSprites* SpritesData = nullptr;
    float playTime = 1.0f;
    bool IsLoop = false;
    bool IsBackgroundEffect = false;
    // Keeps its authored sorting layer (an effect that stands in for an entity).
    bool IsSpawnEntity = false;

    // Removes the effect destroyTime seconds from now; a shorter time, or any
    // time for a one-shot effect, fits one pass of the frames into it.
    virtual void SetDestroyTime(float destroyTime) = 0;
};
