/*
 * Accumulates frame time and, once the refresh interval has passed, looks in a circle around its
 * own player for the nearest actor worth targeting. OnLateUpdate chooses between monsters and
 * players, Search filters and ranks what the physics query returns, and Decide turns the winner,
 * or the lack of one, into a target command. The filters passed to Search dereference _thisPlayer
 * unchecked, so they rely on Search returning early when it is null.
 */
#include "game/client/ClientAutoSelectTarget.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Monster.h"
#include "game/actors/Player.h"
#include "game/client/services/BaseAnimationController.h"
#include "game/content/ContentAsset.h"

namespace {

// A missing realm or ally is shared with nobody.
bool SameName(const ContentAsset* a, const ContentAsset* b) { return a && b && a->name == b->name; }

bool Showable(const Entity& entity) {
    // An actor without a sprite animation has nothing hidden to check.
    return !entity.animationController || entity.animationController->GetGameObject().ActiveInHierarchy();
}

// Both tests must pass: positive health alone is not enough while the state is still "DEAD".
bool Alive(const Entity& entity) { return entity.health() > 0 && entity.state() != "DEAD"; }

}  // namespace

void ClientAutoSelectTarget::Initialize() {
    _thisPlayer = GetGameObject().GetComponent<Player>();
    _thisTransform = &GetTransform();
    _checkRefreshTime = 0.0f;
}

void ClientAutoSelectTarget::OnLateUpdate() {
    if (!_thisTransform) Initialize();
    _checkRefreshTime += GetTime().DeltaTime();
    // The time left over is dropped at each search. With frames of 0.1 s the sum goes 0.1, 0.2,
    // 0.3, so a search runs every 0.3 s.
    if (_checkRefreshTime <= AUTO_SELECT_TARGET_REFRESH_TIME) return;
    _checkRefreshTime = 0.0f;
    if (_thisPlayer && _thisPlayer->inAreaOpenPvp && _thisPlayer->PVPUser)
        SetAutoSelectPlayerTarget(nullptr);
    else
        SetAutoSelectTarget(nullptr);
}

void ClientAutoSelectTarget::SetDeadAutoTargetMonster(Entity* monster) {
    // Restarting the timer gives this choice a full interval before the periodic search, which
    // excludes nobody as dead target, runs again.
    _checkRefreshTime = 0.0f;
    SetAutoSelectTarget(monster);
}

void ClientAutoSelectTarget::SetAutoSelectTarget(Entity* deadTarget) {
    // Sharing either the realm or the ally is enough to rule a monster out. A monster with neither
    // passes.
    Search<Monster>(deadTarget, [this](const Monster& monster) {
        return !SameName(monster.Realm, _thisPlayer->Realm) && !SameName(monster.Ally, _thisPlayer->Ally);
    });
}

void ClientAutoSelectTarget::SetAutoSelectPlayerTarget(Entity* deadTarget) {
    Search<Player>(deadTarget, [this](const Player& player) { return &player != _thisPlayer; });
}

template <class Candidate, class Valid>
void ClientAutoSelectTarget::Search(Entity* deadTarget, Valid valid) {
    // The setters can be called before the first late update, so the set-up is repeated here;
    // _thisTransform doubles as the mark that it has run.
    if (!_thisTransform) Initialize();
    if (!_thisPlayer) return;
    engine::Vector3 at = _thisTransform->Position();
    auto& physics = engine::physics::PhysicsWorld::Of(GetScene());
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (engine::physics::Collider2D* collider :
         physics.OverlapCircleAll({at.x, at.y}, _distance, engine::physics::LayerTable::kAllLayers)) {
        // The collider may sit on a child object of the actor. An actor with several colliders
        // comes up repeatedly, which changes nothing, as its distance is not below its own best.
        auto* candidate = collider->GetGameObject().GetComponentInParent<Candidate>();
        if (!candidate || candidate == deadTarget || !valid(*candidate) || !Alive(*candidate) || !Showable(*candidate))
            continue;
        engine::Vector3 to = candidate->GetTransform().Position();
        float distance = std::hypot(to.x - at.x, to.y - at.y);
        if (!nearest || distance < best) {
            nearest = candidate;
            best = distance;
        }
    }
    Decide(nearest);
}

void ClientAutoSelectTarget::Decide(Entity* candidate) {
    bool local = ActorWorld::Of(GetScene()).localPlayer == _thisPlayer;
    Entity* current = _thisPlayer->target();
    if (candidate) {
        // An unchanged choice sends nothing, so standing beside one monster does not repeat the
        // command at every refresh.
        if (current && &current->Identity() == &candidate->Identity()) return;
        if (local) _thisPlayer->CmdSetTarget(&candidate->Identity());
        return;
    }
    // Clearing is also applied locally at once, whereas a new choice only sends the command.
    if (current && local) {
        _thisPlayer->CmdClearTarget();
        _thisPlayer->SetTarget(nullptr);
    }
}
