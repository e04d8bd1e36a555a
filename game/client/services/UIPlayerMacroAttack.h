/*
 * Finds the scene's panel by type through ServiceSingleton; Instance returns null when the scene
 * has none, so callers must check it.
 */
#pragma once

#include "engine/core/Component.h"
#include "game/client/services/ServiceSingleton.h"

// The anti-macro challenge panel.
class UIPlayerMacroAttack : public engine::Component {
public:
    static UIPlayerMacroAttack* Instance(engine::Scene& scene) {
        return ServiceSingleton::Find<UIPlayerMacroAttack>(scene, "UIPlayerMacroAttack is Null");
    }
    virtual void StartMacroAttack() = 0;
};
