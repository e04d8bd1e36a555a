/*
 * Combines the groups on an object and its ancestors into one answer: alphas multiply, while the
 * two flags end the walk at the first group that says no. Nothing is cached, so a query sees the
 * current flags and the opacity that Tick last stepped.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine::ui {
namespace {

// Calls visit for each enabled group from the object upwards until one that
// ignores its parents; visit returns false to stop early.
template <class F>
void WalkGroups(const GameObject& object, F visit) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            // Skipped before its flags are read, so a disabled group does not cut off the groups
            // above it.
            if (!g->Enabled()) continue;
            if (!visit(*g)) return;
            // Tested after the visit, so the group that ignores its parents still counts itself.
            if (g->IgnoreParentGroups()) return;
        }
    }
}

}  // namespace

void CanvasGroup::DeclareFields(FieldTable& f) {
    f.Field("alpha", &CanvasGroup::alpha);
    f.Field("interactable", &CanvasGroup::interactable);
    f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::Tick() {
    // Without the check, a finished or cancelled fade would write its target over a value set
    // since.
    if (fade.Running()) alpha = fade.Step(GetTime().DeltaTime());
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1.0f;
    WalkGroups(object, [&](const CanvasGroup& g) {
        a *= g.Alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    WalkGroups(object, [&](const CanvasGroup& g) {
        blocks = g.BlocksRaycasts();
        return blocks;
    });
    return blocks;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool on = true;
    WalkGroups(object, [&](const CanvasGroup& g) {
        on = g.Interactable();
        return on;
    });
    return on;
}

}  // namespace engine::ui
