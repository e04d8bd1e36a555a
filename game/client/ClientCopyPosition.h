#pragma once

#include "game/client/services/CopyPosition.h"

namespace engine {
class FieldTable;
}

// Copies the chosen axes of its target's position each frame (the minimap camera).
class ClientCopyPosition : public CopyPosition {
public:
    bool x = true;
    bool y = true;
    bool z = false;

    static void DeclareFields(engine::FieldTable& fields);

protected:
    void LateTick() override;
};
