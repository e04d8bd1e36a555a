#pragma once

#include "engine/core/Component.h"

// A place new characters may start at: it registers itself with the scene's
// network manager at its start, and leaves it when destroyed.
class NetworkStartPosition : public engine::Component {
protected:
    void Start() override;
    void OnDestroy() override;
};
