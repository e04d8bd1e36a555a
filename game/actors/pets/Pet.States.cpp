/*
 * Runs the pet's state machine on the server: UpdateServer calls the function for the current
 * state, which returns the name of the next one. Each function tests its events in a fixed order
 * and the first that holds decides, so a missing owner comes before death, and death before a
 * stun. An attack takes several ticks: idle picks a skill, a later idle tick starts it, and
 * casting finishes it and waits out the rest. The target, currentSkill and lastSkill carry the
 * attack from tick to tick.
 */
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkServer.h"
#include "engine/physics/Collider.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Pet.h"
#include "game/actors/Player.h"
#include "game/content/Extensions.h"
#include "game/content/NetworkClock.h"
#include "game/content/Skill.h"

using engine::net::NetworkGuard;

// ---- Events

bool Pet::SkillValid(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < skills.Count(); }

bool Pet::CurrentSkillValid() const { return SkillValid(currentSkill()); }

// Needs an owner. The state functions test for a missing owner first, so the distance events below
// may call this freely.
engine::Vector2 Pet::Place() const { return OwnerPlayer()->petDestination(); }

bool Pet::EventOwnerDisappeared() const { return OwnerPlayer() == nullptr; }

bool Pet::EventDied() const { return health() == 0; }

bool Pet::EventDeathTimeElapsed() const { return state() == "DEAD" && NetworkClock::Time() >= deathTimeEnd; }

bool Pet::EventTargetDisappeared() const { return target() == nullptr; }

// False without a target; that case is an event of its own, which only the casting state tests.
bool Pet::EventTargetDied() const { return target() && target()->health() == 0; }

// Needs a chosen skill, since the range is the skill's. A pet that has a target but no skill yet
// is therefore never too far to attack. The destination is filled by the check and not used here.
bool Pet::EventTargetTooFarToAttack() {
    if (!target() || !CurrentSkillValid()) return false;
    engine::Vector2 destination;
    return !CastCheckDistance(skills[static_cast<size_t>(currentSkill())], destination);
}

// Measured from the pet's place beside its owner, not from the pet, so a chase cannot lead it ever
// further from the owner.
bool Pet::EventTargetTooFarToFollow() const {
    return target() && (TargetClosestPoint() - Place()).Magnitude() > followDistance;
}

bool Pet::EventNeedReturnToOwner() const {
    return (GetTransform().Position().XY() - Place()).Magnitude() > returnDistance;
}

bool Pet::EventNeedTeleportToOwner() const {
    return (GetTransform().Position().XY() - Place()).Magnitude() > teleportDistance;
}

bool Pet::EventAggro() const { return target() && target()->health() > 0; }

bool Pet::EventSkillRequest() const { return CurrentSkillValid(); }

bool Pet::EventSkillFinished() const {
    return CurrentSkillValid() && skills[static_cast<size_t>(currentSkill())].TotalTimeRemaining() == 0.0f;
}

bool Pet::EventSkillCastFinished() const {
    return CurrentSkillValid() && skills[static_cast<size_t>(currentSkill())].AttackCastTimeRemaining() == 0.0f;
}

bool Pet::EventMoveEnd() const { return state() == "MOVING" && !IsMoving(); }

// Inclusive: at exactly stunTimeEnd the pet is still stunned.
bool Pet::EventStunned() const { return NetworkClock::Time() <= stunTimeEnd; }

// ---- Steps the rows share

engine::Vector2 Pet::TargetClosestPoint() const {
    // Needs a target; the callers have tested for one. With a collider the nearest edge counts, so
    // a large target is reached sooner than its centre.
    Entity* current = target();
    const engine::Vector2 here = GetTransform().Position().XY();
    if (current->collider) return Extensions::ClosestPointOnBounds(*current->collider, here);
    return current->GetTransform().Position().XY();
}

void Pet::Stop() {
    if (!agent) return;
    agent->ResetPath();
    agent->SetVelocity({0.0f, 0.0f});
}

void Pet::Chase() {
    if (!agent) return;
    // A ratio below 1 stops the pet inside its range: with range 5 and ratio 0.8 it halts at 4,
    // which leaves room for a target that moves a little.
    agent->SetStoppingDistance(CurrentCastRange() * attackToMoveRangeRatio);
    agent->SetDestination(TargetClosestPoint());
}

void Pet::Return() {
    // Without this the distant target would still be there on the next tick and call the pet away
    // again.
    ClearTargetAndSkill();
    if (!agent) return;
    // A chase leaves a larger stopping distance behind, which would halt the pet short of its
    // place.
    agent->SetStoppingDistance(0.0f);
    agent->SetDestination(Place());
}

void Pet::ClearTargetAndSkill() {
    SetTarget(nullptr);
    // -1 stands for no skill, as SkillValid refuses negative indexes.
    SetCurrentSkill(-1);
}

void Pet::PickNextSkill() {
    // Without skills it logs an error and leaves currentSkill as it is.
    if (skills.Count() > 0)
        SetCurrentSkill(NextSkill());
    else
        engine::Log::Error(GetGameObject().Name() + " has no skills to attack with.");
}

void Pet::Dismiss() {
    if (engine::net::NetworkServer* server = Identity().Server()) server->Destroy(GetGameObject());
}

// The warp, the way back and the chase, in the order the idle and moving
// states share; only an idle pet also walks back when it is merely far.
std::optional<std::string> Pet::PursuitRows(bool idle) {
    // Tested before the walk back, because a pet far enough away to warp may also be far enough to
    // walk. The other way round, an idle pet would walk the whole distance.
    if (EventNeedTeleportToOwner()) {
        if (agent) agent->Warp(Place());
        return "IDLE";
    }
    if ((idle && EventNeedReturnToOwner()) || EventTargetTooFarToFollow()) {
        Return();
        return "MOVING";
    }
    if (EventTargetTooFarToAttack()) {
        Chase();
        return "MOVING";
    }
    // No row applied, so the calling state goes on with its own.
    return std::nullopt;
}

// ---- State functions

std::string Pet::UpdateServer() {
    return DispatchState(*this, {{"IDLE", &Pet::UpdateServer_IDLE},
                                 {"MOVING", &Pet::UpdateServer_MOVING},
                                 {"CASTING", &Pet::UpdateServer_CASTING},
                                 {"STUNNED", &Pet::UpdateServer_STUNNED},
                                 {"DEAD", &Pet::UpdateServer_DEAD}});
}

std::string Pet::UpdateServer_IDLE() {
    if (!NetworkGuard::ServerOnly("System.String Pet::UpdateServer_IDLE()")) return "";
    if (EventOwnerDisappeared()) {
        Dismiss();
        return "IDLE";
    }
    if (EventDied()) {
        OnDeath();
        return "DEAD";
    }
    if (EventStunned()) {
        Stop();
        return "STUNNED";
    }
    if (EventTargetDied()) {
        ClearTargetAndSkill();
        return "IDLE";
    }
    if (std::optional<std::string> next = PursuitRows(true)) return *next;
    if (EventSkillRequest()) {
        // A copy, so that both checks and the start see the same values.
        const Skill skill = skills[static_cast<size_t>(currentSkill())];
        if (CastCheckSelf(skill, true) && CastCheckTarget(skill)) {
            StartCastSkill(skill);
            return "CASTING";
        }
        // The target goes too, so the pet does not try the same failing cast on it at the next
        // tick.
        ClearTargetAndSkill();
        return "IDLE";
    }
    // Only picks the skill and stays idle. The next tick can then measure that skill's range and
    // either chase or cast.
    if (EventAggro()) {
        PickNextSkill();
        return "IDLE";
    }
    return "IDLE";
}

std::string Pet::UpdateServer_MOVING() {
    if (!NetworkGuard::ServerOnly("System.String Pet::UpdateServer_MOVING()")) return "";
    if (EventOwnerDisappeared()) {
        Dismiss();
        return "IDLE";
    }
    if (EventDied()) {
        OnDeath();
        Stop();
        return "DEAD";
    }
    if (EventStunned()) {
        Stop();
        return "STUNNED";
    }
    // Comes before the pursuit rows, so a pet that has arrived spends a tick idle and decides
    // afresh from there.
    if (EventMoveEnd()) return "IDLE";
    if (EventTargetDied()) {
        ClearTargetAndSkill();
        Stop();
        return "IDLE";
    }
    if (std::optional<std::string> next = PursuitRows(false)) return *next;
    // Reached when no chase is needed. The pet halts and goes idle, since casts start only from
    // the idle state.
    if (EventAggro()) {
        PickNextSkill();
        Stop();
        return "IDLE";
    }
    return "MOVING";
}

std::string Pet::UpdateServer_CASTING() {
    if (!NetworkGuard::ServerOnly("System.String Pet::UpdateServer_CASTING()")) return "";
    if (EventOwnerDisappeared()) {
        Dismiss();
        return "IDLE";
    }
    if (EventDied()) {
        OnDeath();
        return "DEAD";
    }
    if (EventStunned()) {
        // Forgets the interrupted skill so that a later cast cannot end on its timer. The target
        // is kept, so the pet can attack it again after the stun.
        lastSkill = -1;
        SetCurrentSkill(-1);
        Stop();
        return "STUNNED";
    }
    if (EventTargetDisappeared() || EventTargetDied()) {
        lastSkill = -1;
        ClearTargetAndSkill();
        return "IDLE";
    }
    if (currentSkill() != -1) {
        if (EventSkillCastFinished()) {
            // Taken before the finish, which drops the current skill when its
            // last checks fail: the attack time still runs out from the start.
            const int32_t cast = currentSkill();
            FinishCastSkill(skills[static_cast<size_t>(cast)]);
            // A target killed by this hit is dropped, so the next tick leaves through the
            // missing-target row above and does not wait for the attack time to run out.
            if (Entity* current = target(); current && current->health() == 0) SetTarget(nullptr);
            lastSkill = cast;
            SetCurrentSkill(-1);
        }
        return "CASTING";
    }
    // The second half of the attack. If the cast part takes 0.5 seconds and the whole 1.2, the hit
    // lands at 0.5 and the pet is idle again at 1.2.
    if (SkillValid(lastSkill) && skills[static_cast<size_t>(lastSkill)].TotalTimeRemaining() == 0.0f) return "IDLE";
    return "CASTING";
}

std::string Pet::UpdateServer_STUNNED() {
    if (!NetworkGuard::ServerOnly("System.String Pet::UpdateServer_STUNNED()")) return "";
    if (EventOwnerDisappeared()) {
        Dismiss();
        return "IDLE";
    }
    if (EventDied()) {
        OnDeath();
        return "DEAD";
    }
    // Nothing moves the pet here; its path was dropped when it entered this state.
    if (EventStunned()) return "STUNNED";
    return "IDLE";
}

std::string Pet::UpdateServer_DEAD() {
    if (!NetworkGuard::ServerOnly("System.String Pet::UpdateServer_DEAD()")) return "";
    if (EventOwnerDisappeared()) {
        Dismiss();
        return "IDLE";
    }
    // The body stays until deathTimeEnd, unless the owner disappears first.
    if (EventDeathTimeElapsed()) Dismiss();
    return "DEAD";
}
