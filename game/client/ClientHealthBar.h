#pragma once

#include "engine/core/Handle.h"
#include "game/client/services/HealthPointProgressBar.h"

namespace engine {
class FieldTable;
class GameObject;
}  // namespace engine

// A world-space bar: the fill's x scale is the health fraction; a lagging
// bar behind it shrinks back to the fill at _speed per second.
class ClientHealthBar : public HealthPointProgressBar {
public:
    engine::Handle<engine::GameObject> FillTransform;
    engine::Handle<engine::GameObject> FillAnimationTransform;
    float _speed = 1.0f;

    static void DeclareFields(engine::FieldTable& fields);

    void SetHealthPoint(int current, int max) override;
    float Fill() const;
    float LaggingFill() const;

protected:
    void Tick() override;
};
