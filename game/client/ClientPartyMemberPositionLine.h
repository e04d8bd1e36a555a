#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "game/client/services/PartyMemberPositionLine.h"

namespace engine {
class FieldTable;
class GameObject;
}  // namespace engine

// Points from the player towards the member's position: turned by the angle
// to it and stretched to its distance (100 line units per world unit), again
// whenever the player has moved.
class ClientPartyMemberPositionLine : public PartyMemberPositionLine {
public:
    engine::Handle<engine::GameObject> _lineTransform;

    static void DeclareFields(engine::FieldTable& fields);

    void SetPartyMemberPositionLineInfo(engine::Transform* playerTransform,
                                        engine::Vector2 partyMemberosition) override;

protected:
    void LateTick() override;

private:
    void SetLine();

    engine::Transform* _playerTransform = nullptr;
    engine::Vector2 _partyMemberosition;
    engine::Vector3 _prevPosition;
};
