#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"

// Marks its object's box trigger as a zone where nobody attacks or is
// attacked; the actors react to it themselves (Entity's trigger reactions).
// The colours only draw the zone in a scene editor.
class SafeZone : public engine::Component {
public:
    engine::render::Color gizmoColor{0.0f, 1.0f, 1.0f, 0.25f};
    engine::render::Color gizmoWireColor{1.0f, 1.0f, 1.0f, 0.8f};
};
