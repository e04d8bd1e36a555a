#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

// The HUD panel shown while a local player exists; its auto-target button
// asks the local player to target automatically.
class UIPlayerController : public engine::Component {
public:
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::ui::Button> autoTargetButton;

    // "Panel" with the button "AutoTarget" under the component's object.
    void Build();

protected:
    void Tick() override;
};
