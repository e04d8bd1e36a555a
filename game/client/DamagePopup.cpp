/*
 * Runs one popup in two phases off a single clock, deltaTime_: it first counts the delay with the
 * label disabled, then counts the visible life while the object moves by velocity.
 */
#include "game/client/DamagePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/TextLabel.h"

engine::render::TextLabel* DamagePopup::Label() const {
    return GetGameObject().GetComponent<engine::render::TextLabel>();
}

void DamagePopup::Start() {
    started_ = DelayTime <= 0.0f;
    if (engine::render::TextLabel* label = Label()) label->SetEnabled(started_);
}

void DamagePopup::Tick() {
    float dt = GetTime().DeltaTime();
    deltaTime_ += dt;
    if (!started_) {
        if (deltaTime_ < DelayTime) return;
        started_ = true;
        // The clock restarts, so lifeTime counts from the moment of showing, not from Start.
        deltaTime_ = 0.0f;
        if (engine::render::TextLabel* label = Label()) label->SetEnabled(true);
        return;
    }
    GetTransform().Translate({velocity.x * dt, velocity.y * dt, 0.0f});
    if (deltaTime_ >= lifeTime) GetScene().Destroy(GetGameObject());
}
