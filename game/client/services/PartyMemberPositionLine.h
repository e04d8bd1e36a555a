#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {
class Transform;
}

// The local player's direction line towards a party member it does not see.
class PartyMemberPositionLine : public engine::Component {
public:
    virtual void SetPartyMemberPositionLineInfo(engine::Transform* playerTransform,
                                                engine::Vector2 partyMemberosition) = 0;
};
