#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Vector2.h"

// The scene's border of a PVP zone that the player's zone call steps.
class PVPLandDamageEffect : public engine::Component {
public:
    // The scene's one border, or none (then the call shows nothing).
    static PVPLandDamageEffect* singleton(engine::Scene& scene) {
        return scene.FindObjectOfType<PVPLandDamageEffect>();
    }
    virtual void StartPVPLandEffect(engine::Vector2 center, float pvpZoneSize, float range, float tickSec) = 0;
};
