/*
 * Runs the server side of a monster's behaviour as a state machine. UpdateServer dispatches on the
 * current state, and the chosen function returns the name of the next one. Each function asks its
 * events in a fixed order and the first that holds decides, so death and stun come before
 * everything else and reordering rows changes behaviour. Target, current skill and lastSkill carry
 * the plan from one tick to the next; a fight goes from IDLE, where a skill is picked and started,
 * through MOVING when the target is out of range, to CASTING and back.
 */
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkGuard.h"
#include "engine/physics/Collider.h"
#include "game/actors/Monster.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/content/Extensions.h"
#include "game/content/NetworkClock.h"
#include "game/content/Skill.h"

using engine::net::NetworkGuard;

// ---- Events

bool Monster::CurrentSkillValid() const {
    // An index of -1 means no skill. The sign is tested first, because the cast would turn -1 into
    // a huge number.
    return currentSkill() >= 0 && static_cast<size_t>(currentSkill()) < skills.Count();
}

bool Monster::EventDied() const { return health() == 0; }

// Needs the DEAD state, the respawn switch and a respawnTimeEnd that has been reached.
bool Monster::EventRespawnTimeElapsed() const {
    return state() == "DEAD" && respawn && NetworkClock::Time() >= respawnTimeEnd;
}

bool Monster::EventTargetDisappeared() const { return target() == nullptr; }

bool Monster::EventTargetDied() const { return target() && target()->health() == 0; }

// False without a target or a valid skill, so a chase starts only once a skill, and with it a
// range, has been chosen.
bool Monster::EventTargetTooFarToAttack() {
    if (!target() || !CurrentSkillValid()) return false;
    engine::Vector2 destination;
    return !CastCheckDistance(skills[static_cast<size_t>(currentSkill())], destination);
}

bool Monster::EventTargetTooFarToFollow() const {
    // Measured from the start position and not from the monster, so the leash does not move along
    // with the chase.
    return target() && (TargetClosestPoint() - startPosition).Magnitude() > followDistance;
}

bool Monster::EventTargetEnteredSafeZone() const { return target() && target()->inSafeZone; }

bool Monster::EventAggro() const { return target() && target()->health() > 0 && !IsFrozen(); }

bool Monster::EventSkillRequest() const { return CurrentSkillValid(); }

bool Monster::EventSkillFinished() const {
    return CurrentSkillValid() && skills[static_cast<size_t>(currentSkill())].TotalTimeRemaining() == 0.0f;
}

// Covers the cast part alone, whereas EventSkillFinished waits for the whole skill time.
bool Monster::EventSkillCastFinished() const {
    return CurrentSkillValid() && skills[static_cast<size_t>(currentSkill())].AttackCastTimeRemaining() == 0.0f;
}

bool Monster::EventMoveEnd() const { return state() == "MOVING" && !IsMoving(); }

bool Monster::EventMoveRandomly() const {
    // Scaled by the frame time so that the tick rate does not matter: a moveProbability of 0.1
    // with ticks of 0.05 s gives 0.005 per tick, or about 0.1 per second.
    return !IsFrozen() && engine::Random::Value() <= moveProbability * GetScene().GetTime().DeltaTime();
}

bool Monster::EventStunned() const { return NetworkClock::Time() <= stunTimeEnd; }

// ---- Steps the rows share

engine::Vector2 Monster::TargetClosestPoint() const {
    Entity* current = target();
    const engine::Vector2 here = GetTransform().Position().XY();
    if (current->collider) return Extensions::ClosestPointOnBounds(*current->collider, here);
    return current->GetTransform().Position().XY();
}

void Monster::Stop() {
    if (!agent) return;
    agent->ResetPath();
    agent->SetVelocity({0.0f, 0.0f});
}

void Monster::Chase() {
    if (!agent) return;
    // With a cast range of 2 and a ratio of 0.8 the agent stops at 1.6, inside the range.
    agent->SetStoppingDistance(CurrentCastRange() * attackToMoveRangeRatio);
    agent->SetDestination(TargetClosestPoint());
}

void Monster::GoHome() {
    // Without a target none of the pursuit rows can hold, so the walk home is not turned back into
    // a chase by the old target.
    SetTarget(nullptr);
    SetCurrentSkill(-1);
    if (!agent) return;
    // Undoes the distance a chase may have set; otherwise the monster would stop short of its
    // start position.
    agent->SetStoppingDistance(0.0f);
    agent->SetDestination(startPosition);
}

void Monster::ClearTargetAndSkill() {
    SetTarget(nullptr);
    SetCurrentSkill(-1);
}

// Vanishes with health unchanged and no loot; the respawn comes as after a death.
void Monster::SafeZoneDeath() {
    // Calls the base version directly and so passes by the monster's own OnDeath. The respawn time
    // is therefore set here.
    Entity::OnDeath();
    respawnTimeEnd = NetworkClock::Time() + respawnTime;
}

// The leash, the chase and the safe zone, in the order the idle and moving states share.
std::optional<std::string> Monster::PursuitRows() {
    // The leash comes before the chase; the other way round, a target out of range would be
    // followed past followDistance.
    if (EventTargetTooFarToFollow()) {
        GoHome();
        return "MOVING";
    }
    if (EventTargetTooFarToAttack()) {
        Chase();
        return "MOVING";
    }
    if (EventTargetEnteredSafeZone()) {
        SafeZoneDeath();
        return "DEAD";
    }
    // No row applied, and the caller goes on with its own events.
    return std::nullopt;
}

// ---- State functions

std::string Monster::UpdateServer() {
    return DispatchState(*this, {{"IDLE", &Monster::UpdateServer_IDLE},
                                 {"MOVING", &Monster::UpdateServer_MOVING},
                                 {"CASTING", &Monster::UpdateServer_CASTING},
                                 {"STUNNED", &Monster::UpdateServer_STUNNED},
                                 {"DEAD", &Monster::UpdateServer_DEAD}});
}

std::string Monster::UpdateServer_IDLE() {
    if (!NetworkGuard::ServerOnly("System.String Monster::UpdateServer_IDLE()")) return "";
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
    // With a skill already chosen, a target out of range leads to a chase here before the cast
    // below is tried.
    if (std::optional<std::string> next = PursuitRows()) return *next;
    // Stands before the aggro row, so a skill picked on one tick is used on the next and not
    // picked anew.
    if (EventSkillRequest()) {
        const Skill skill = skills[static_cast<size_t>(currentSkill())];
        const bool self = CastCheckSelf(skill, true);
        const bool onTarget = self && CastCheckTarget(skill);
        if (self && onTarget) {
            StartCastSkill(skill);
            return "CASTING";
        }
        // If the monster itself cannot cast, it keeps its target and gives up only the skill. If
        // the target is the reason, both go.
        if (self) SetTarget(nullptr);
        SetCurrentSkill(-1);
        return "IDLE";
    }
    if (EventAggro()) {
        // Only chooses the skill; the request row starts it on a later tick.
        if (skills.Count() > 0) SetCurrentSkill(NextSkill());
        return "IDLE";
    }
    if (EventMoveRandomly()) {
        if (agent) {
            agent->SetStoppingDistance(0.0f);
            // The goal is drawn around the start position, so repeated strolls do not carry the
            // monster away from it.
            agent->SetDestination(startPosition + engine::Random::InsideUnitCircle() * moveDistance);
        }
        return "MOVING";
    }
    return "IDLE";
}

std::string Monster::UpdateServer_MOVING() {
    if (!NetworkGuard::ServerOnly("System.String Monster::UpdateServer_MOVING()")) return "";
    if (EventDied()) {
        OnDeath();
        Stop();
        return "DEAD";
    }
    if (EventStunned()) {
        Stop();
        return "STUNNED";
    }
    // Asked before the target rows, so a finished path returns to IDLE first and the target is
    // handled there on the next tick.
    if (EventMoveEnd()) return "IDLE";
    if (EventTargetDied()) {
        ClearTargetAndSkill();
        Stop();
        return "IDLE";
    }
    if (std::optional<std::string> next = PursuitRows()) return *next;
    // Reached only when the pursuit rows found nothing to do. The monster halts with a skill
    // chosen, and IDLE starts the cast or resumes the chase.
    if (EventAggro()) {
        if (skills.Count() > 0)
            SetCurrentSkill(NextSkill());
        else
            engine::Log::Error(GetGameObject().Name() + " has no skills to attack with.");
        Stop();
        return "IDLE";
    }
    return "MOVING";
}

// Works in two phases told apart by lastSkill. While it is -1 the cast is running; when the cast
// time is over the skill takes effect and its index is stored there. From then on the state only
// waits for the rest of the skill time.
std::string Monster::UpdateServer_CASTING() {
    if (!NetworkGuard::ServerOnly("System.String Monster::UpdateServer_CASTING()")) return "";
    if (EventDied()) {
        OnDeath();
        return "DEAD";
    }
    if (EventStunned()) {
        // A stun drops the skill in either phase, so lastSkill is reset as well; a leftover index
        // would make the next cast start in the waiting phase.
        lastSkill = -1;
        SetCurrentSkill(-1);
        SetCancelSkill(true);
        Stop();
        return "STUNNED";
    }
    if (EventTargetDisappeared()) {
        // A skill whose own target check passes without a target may go on.
        const bool keepsCasting = currentSkill() != -1 && CurrentSkillValid() &&
                                  skills[static_cast<size_t>(currentSkill())].CheckTarget(*this);
        if (!keepsCasting) {
            if (currentSkill() != -1) SetCurrentSkill(-1);
            lastSkill = -1;
            SetCancelSkill(true);
            SetTarget(nullptr);
            return "IDLE";
        }
    }
    if (EventTargetDied()) {
        lastSkill = -1;
        SetCurrentSkill(-1);
        SetCancelSkill(true);
        SetTarget(nullptr);
        return "IDLE";
    }
    if (EventTargetEnteredSafeZone()) {
        SafeZoneDeath();
        return "DEAD";
    }
    // The effect has already been applied, so this wait must not run FinishCastSkill a second
    // time.
    if (lastSkill != -1) {
        if (!EventSkillFinished()) return "CASTING";
        lastSkill = -1;
        SetCurrentSkill(-1);
        return "IDLE";
    }
    if (!EventSkillCastFinished()) return "CASTING";
    if (currentSkill() != -1) {
        FinishCastSkill(skills[static_cast<size_t>(currentSkill())]);
        // The skill itself may have killed the target. Then the rest of the skill time is not
        // waited for.
        if (Entity* current = target(); current && current->health() == 0) {
            ClearTargetAndSkill();
            return "IDLE";
        }
        lastSkill = currentSkill();
        return "CASTING";
    }
    lastSkill = -1;
    SetCancelSkill(true);
    SetTarget(nullptr);
    return "IDLE";
}

std::string Monster::UpdateServer_STUNNED() {
    if (!NetworkGuard::ServerOnly("System.String Monster::UpdateServer_STUNNED()")) return "";
    if (EventDied()) {
        OnDeath();
        return "DEAD";
    }
    // A stun extended in the meantime holds the monster here, because the end time is read anew on
    // each tick.
    if (EventStunned()) return "STUNNED";
    return "IDLE";
}

std::string Monster::UpdateServer_DEAD() {
    if (!NetworkGuard::ServerOnly("System.String Monster::UpdateServer_DEAD()")) return "";
    if (EventRespawnTimeElapsed()) {
        // Leftover loot goes before the new life begins. Raising lootLife cuts the link from items
        // still on the ground, so picking one up leaves the new inventory and gold alone.
        SetGold(0);
        inventory.Clear();
        ++lootLife;
        Show();
        // Placed at the start position directly; a path from where it died would have it walk
        // back.
        if (agent) agent->Warp(startPosition);
        Revive(1.0f);
        return "IDLE";
    }
    return "DEAD";
}
