#pragma once

#include "engine/core/Component.h"
#include "game/client/services/ServiceSingleton.h"

// The NPC dialogue window.
class UINpcDialogue : public engine::Component {
public:
    static UINpcDialogue* Instance(engine::Scene& scene) {
        return ServiceSingleton::Find<UINpcDialogue>(scene, "UINpcDialogue is Null");
    }
    // Opens on the window's next frame when the targeted NPC is in range.
    virtual void Show() = 0;
};
