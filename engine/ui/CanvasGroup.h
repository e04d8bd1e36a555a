#pragma once

#include "engine/core/Component.h"
#include "engine/ui/AlphaTween.h"

namespace engine {
class FieldTable;
class GameObject;
}  // namespace engine

namespace engine::ui {

// Opacity and pointer behaviour of a whole subtree: the alphas of nested
// groups multiply; a group that does not block pointers lets them through to
// what lies beneath (a dragged panel, a drag image); a non-interactable group
// disables the selectables under it.
class CanvasGroup : public Component {
public:
    static void DeclareFields(FieldTable& fields);

    float Alpha() const { return alpha; }
    // At once; stops a running fade.
    void SetAlpha(float a) {
        fade.Cancel();
        alpha = a;
    }
    // Animates the opacity from where it stands to alpha over duration
    // seconds of frame time, along the easing curve.
    void FadeAlpha(float to, float duration, Easing easing = Easing::Linear) {
        fade.Start(alpha, to, duration, easing);
    }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }
    // Stops the walk upwards: groups above this one no longer count.
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups = on; }

    // The effect of the enabled groups on an object and its ancestors.
    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);

protected:
    void Tick() override;

private:
    AlphaTween fade;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine::ui
