#pragma once

#include "engine/core/Component.h"
#include "game/client/services/ServiceSingleton.h"

// The loot window of a dead monster; it closes itself when none is near.
class UILoot : public engine::Component {
public:
    static UILoot* Instance(engine::Scene& scene) { return ServiceSingleton::Find<UILoot>(scene, "UILoot is Null"); }
    virtual void Show() = 0;
};
