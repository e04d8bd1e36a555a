#pragma once

#include "engine/core/Component.h"
#include "game/client/services/ServiceSingleton.h"

namespace engine {
class GameObject;
}

// The game masters' world-manipulation tools.
class UIManipulationTools : public engine::Component {
public:
    static UIManipulationTools* Instance(engine::Scene& scene) {
        return ServiceSingleton::Find<UIManipulationTools>(scene, "UIManipulationTools is Null");
    }
    // Opens the tools on a picked monster, NPC or environment object.
    virtual void Show(engine::GameObject& picked) = 0;
};
