#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

// The respawn window: shown while the local player lies at health 0; its
// button asks the server to respawn.
class UIRespawn : public engine::Component {
public:
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::ui::Button> respawnButton;

    // "Panel" with the button "Respawn" under the component's object.
    void Build();

protected:
    void Tick() override;
};
