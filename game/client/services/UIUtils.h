#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

// Small questions about the client's interface.
struct UIUtils {
    // True while a text field of the scene's interface has the keyboard focus.
    static bool AnyInputActive(engine::Scene& scene) {
        engine::ui::UiSystem* ui = engine::ui::UiSystem::Of(scene);
        engine::GameObject* selected = ui ? ui->Events().Selected() : nullptr;
        engine::ui::InputField* field = selected ? selected->GetComponent<engine::ui::InputField>() : nullptr;
        return field && field->IsFocused();
    }
};
