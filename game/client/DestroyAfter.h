#pragma once

#include "engine/core/Component.h"

namespace engine {
class FieldTable;
}

// Removes its object `time` seconds after its start (short-lived effects).
class DestroyAfter : public engine::Component {
public:
    float time = 1.0f;

    static void DeclareFields(engine::FieldTable& fields);

protected:
    void Start() override;
};
