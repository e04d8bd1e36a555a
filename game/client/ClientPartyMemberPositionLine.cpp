/*
 * Lays a line from the player to a party member's stored position by moving, turning and
 * stretching objects; SetLine does the work, for a new target and from LateTick.
 */
#include "game/client/ClientPartyMemberPositionLine.h"

#include <cmath>
#include <numbers>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void ClientPartyMemberPositionLine::DeclareFields(engine::FieldTable& fields) {
    fields.Field("_lineTransform", &ClientPartyMemberPositionLine::_lineTransform);
}

void ClientPartyMemberPositionLine::SetPartyMemberPositionLineInfo(engine::Transform* playerTransform,
                                                                   engine::Vector2 partyMemberosition) {
    _playerTransform = playerTransform;
    _partyMemberosition = partyMemberosition;
    SetLine();
}

void ClientPartyMemberPositionLine::SetLine() {
    if (!_playerTransform) return;
    engine::Transform& own = GetTransform();
    // Taken before the move: after a SetLine that moved this object, LateTick sees a difference
    // and runs SetLine once more, and it rests when the position stays put.
    _prevPosition = own.Position();
    own.SetPosition(_playerTransform->Position());
    engine::Vector3 at = own.Position();
    float dx = _partyMemberosition.x - at.x;
    float dy = _partyMemberosition.y - at.y;
    // For a member 3 to the right and 4 up, the angle is about 53.13 degrees and the line's x
    // scale 5 * 100 = 500.
    own.SetEulerAngles({0.0f, 0.0f, std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>});
    if (engine::GameObject* line = _lineTransform.Get()) {
        engine::Vector3 scale = line->GetTransform().LocalScale();
        scale.x = std::sqrt(dx * dx + dy * dy) * 100.0f;
        line->GetTransform().SetLocalScale(scale);
    }
}

void ClientPartyMemberPositionLine::LateTick() {
    if (_playerTransform && GetTransform().Position() != _prevPosition) SetLine();
}
