/*
 * Draws health as two x scales: SetHealthPoint moves the fill at once, and Tick then drains the
 * lagging bar towards it, so a loss stays visible for a moment while a gain shows immediately.
 */
#include "game/client/ClientHealthBar.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

float XScale(const engine::Handle<engine::GameObject>& bar) {
    const engine::GameObject* object = bar.Get();
    return object ? object->GetTransform().LocalScale().x : 0.0f;
}

void SetXScale(const engine::Handle<engine::GameObject>& bar, float x, bool oneY) {
    engine::GameObject* object = bar.Get();
    if (!object) return;
    engine::Vector3 scale = object->GetTransform().LocalScale();
    scale.x = x;
    if (oneY) scale.y = 1.0f;
    object->GetTransform().SetLocalScale(scale);
}

}  // namespace

void ClientHealthBar::DeclareFields(engine::FieldTable& fields) {
    fields.Field("FillTransform", &ClientHealthBar::FillTransform);
    fields.Field("FillAnimationTransform", &ClientHealthBar::FillAnimationTransform);
    fields.Field("_speed", &ClientHealthBar::_speed);
}

float ClientHealthBar::Fill() const { return XScale(FillTransform); }
float ClientHealthBar::LaggingFill() const { return XScale(FillAnimationTransform); }

void ClientHealthBar::SetHealthPoint(int current, int max) {
    // No maximum shows an empty bar rather than a division by zero.
    float fill = max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0.0f;
    SetXScale(FillTransform, fill, true);
    // A gain lifts the lagging bar along with the fill, so it is not left shorter; a loss leaves
    // it for Tick to shrink.
    if (LaggingFill() < fill) SetXScale(FillAnimationTransform, fill, false);
}

void ClientHealthBar::Tick() {
    float fill = Fill();
    float lagging = LaggingFill();
    if (fill >= lagging) return;
    // At speed 1, a drop from 1.0 to 0.4 takes 0.6 seconds; the last step stops at the fill
    // instead of passing it.
    lagging -= _speed * GetTime().DeltaTime();
    SetXScale(FillAnimationTransform, lagging < fill ? fill : lagging, false);
}
