#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

// Sets the scene's path-finding budget (iterations per frame) at creation.
class NavMeshPathfindingIterationsPerFrame : public engine::Component {
public:
    int iterations = 100;

    static void DeclareFields(engine::FieldTable& fields);

protected:
    void OnCreate() override;
};
