/*
 * Selects entities around a point, switches an entity's state by name and shoves it away from or
 * towards a caster. The sphere search passes its hits through VOK_SameCheck, which here decides by
 * identity and realm alone. Recoil moves through the nav mesh agent in separate steps.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/Physics3D.h"
#include "game/actors/Entity.h"
#include "game/actors/NavMeshAgent2D.h"

std::vector<Entity*> Entity::VOK_GetCorrectedTargetsInSphere(engine::Transform& origin, float fRadius, bool deadOnly,
                                                             bool affectSelf, bool, bool, bool affectOwnRealm,
                                                             bool reverseTargets) {
    const uint32_t mask = ~engine::physics::LayerTable::MaskOf(2);
    std::vector<Entity*> found;
    for (engine::physics::Collider* hit :
         engine::physics::Physics3D::Of(GetScene()).OverlapSphereAll(origin.Position(), fRadius, mask)) {
        Entity* candidate = hit->GetGameObject().GetComponentInParent<Entity>();
        // One entity can own several colliders, so repeats are dropped after resolving each hit to
        // its parent Entity.
        if (!candidate || std::find(found.begin(), found.end(), candidate) != found.end()) continue;
        if (deadOnly ? candidate->health() > 0 : candidate->health() <= 0) continue;
        // Parties and guilds are players' only.
        if (!VOK_SameCheck(candidate, affectSelf, false, false, affectOwnRealm, reverseTargets)) continue;
        found.push_back(candidate);
    }
    return found;
}

bool Entity::VOK_SameCheck(Entity* candidate, bool bSelf, bool, bool, bool bRealm, bool bReverse) {
    const bool match = (bSelf && candidate == this) || (bRealm && VOK_getAlliedRealms(candidate));
    // The finished match is inverted, so bSelf with bReverse accepts everyone except this entity.
    return bReverse ? !match : match;
}

void Entity::VOK_OverrideState(const std::string& newState) {
    if (!newState.empty()) stateChange(newState);
}

void Entity::VOK_Recoil(Entity& caster, float distance) {
    if (!agent) return;
    const auto here = [this] { return GetTransform().Position().XY(); };
    const engine::Vector2 from = caster.GetTransform().Position().XY();
    if (distance > 0.0f) {
        const engine::Vector2 away = (here() - from).Normalized();
        // The test follows the warp, so a positive distance gives at least one step and fractions
        // round up: 2.5 warps at i = 1, 2 and 3.
        for (int32_t i = 1;; ++i) {
            agent->Warp(here() + away);
            if (!(static_cast<float>(i) < distance)) break;
        }
    } else if (distance < 0.0f && (here() - from).Magnitude() > 5.0f) {
        const engine::Vector2 towards = (from - here()).Normalized();
        // Pulling takes half the distance in steps, rounded up: -6 compares 3 with 0, 1 and 2,
        // giving three warps. The direction stays fixed while here() is read anew.
        for (int32_t i = 1; std::fabs(distance) * 0.5f > static_cast<float>(i - 1); ++i) agent->Warp(here() + towards);
    }
}
