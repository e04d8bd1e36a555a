#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine::render {
class TextLabel;
}

// One floating number: hidden until its delay has run, then it rises and is
// removed after its life time.
class DamagePopup : public engine::Component {
public:
    float DelayTime = 0.0f;
    float lifeTime = 1.0f;
    engine::Vector2 velocity{0.0f, 1.0f};

    engine::render::TextLabel* Label() const;
    bool Shown() const { return started_; }

protected:
    void Start() override;
    void Tick() override;

private:
    float deltaTime_ = 0.0f;
    bool started_ = false;
};
