// The player's server state machine: its events, the six state functions and
// the commands that raise the one-shot events.

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkManager.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/actors/movement/NetworkNavMeshAgentRubberbanding2D.h"
#include "game/content/NetworkClock.h"
#include "game/content/Skill.h"

using engine::net::NetworkGuard;

namespace {

const std::string CancelActionEvent = "CancelAction";
const std::string RespawnEvent = "Respawn";

// Stops the player and puts its owner's client back where the server has it.
void ResetMovement(Player& player) {
    if (auto* movement = player.GetGameObject().GetComponent<NetworkNavMeshAgentRubberbanding2D>())
        movement->ResetMovement();
}

// Asking for an event also uses it up. The set holds a name once, so repeated commands between two
// ticks count as one.
bool Consume(std::set<std::string>& events, const std::string& name) { return events.erase(name) > 0; }

}  // namespace

// ---- Events

bool Player::EventDied() const { return health() == 0; }
// The end moment itself still counts as stunned.
bool Player::EventStunned() const { return NetworkClock::Time() <= stunTimeEnd; }
bool Player::EventCancelAction() { return Consume(cmdEvents, CancelActionEvent); }
bool Player::EventRespawn() { return Consume(cmdEvents, RespawnEvent); }

// A trade starts only when both sides have named each other: this player's invitation comes from
// the partner, and the partner's from this player.
bool Player::EventTradeStarted() {
    Player* partner = FindPlayerFromTradeInvitation();
    return partner && partner->tradeRequestFrom() == Name();
}

// TradeCleanup empties the name, so a trading player without one has finished.
bool Player::EventTradeDone() const { return state() == "TRADING" && tradeRequestFrom().empty(); }
bool Player::EventMoveStart() const { return state() != "MOVING" && IsMoving(); }
bool Player::EventMoveEnd() const { return state() == "MOVING" && !IsMoving(); }

// Guards the places that index skills with currentSkill: -1 means no request, and an index past
// the end of the list counts as none too.
bool Player::EventSkillRequest() const {
    return currentSkill() >= 0 && static_cast<size_t>(currentSkill()) < skills.Count();
}

// Looks at the skill's total time, while EventSkillCastFinished looks at the cast time alone. Both
// are false when no valid skill is current.
bool Player::EventSkillFinished() const {
    return EventSkillRequest() && skills[static_cast<size_t>(currentSkill())].TotalTimeRemaining() == 0.0f;
}

bool Player::EventSkillCastFinished() const {
    return EventSkillRequest() && skills[static_cast<size_t>(currentSkill())].AttackCastTimeRemaining() == 0.0f;
}

bool Player::EventTargetDisappeared() const { return target() == nullptr; }
bool Player::EventTargetDied() const { return target() && target()->health() == 0; }

// Gives back the target that was stored when the cast began.
void Player::UseNextTargetIfAny() {
    if (Entity* next = nextTarget()) {
        SetTarget(next);
        SetNextTarget(nullptr);
    }
}

// ---- State functions

std::string Player::UpdateServer() {
    // Remembers how the tick began, because a waiting request is settled only on the tick that
    // leaves the cast.
    const bool wasCasting = state() == "CASTING";
    std::string next = DispatchState(*this, {{"IDLE", &Player::UpdateServer_IDLE},
                                             {"MOVING", &Player::UpdateServer_MOVING},
                                             {"CASTING", &Player::UpdateServer_CASTING},
                                             {"STUNNED", &Player::UpdateServer_STUNNED},
                                             {"TRADING", &Player::UpdateServer_TRADING},
                                             {"DEAD", &Player::UpdateServer_DEAD}});
    // A request made during the cast waits for it; it starts only from "IDLE",
    // so a death, stun or trade drops it.
    if (wasCasting && next != "CASTING" && pendingCastSkill != -1) {
        // This only places the request; UpdateServer_IDLE runs the cast checks on a following
        // tick.
        if (next == "IDLE") SetCurrentSkill(pendingCastSkill);
        pendingCastSkill = -1;
    }
    return next;
}

namespace {

// The cast's three checks in order, with short-circuit.
bool CastChecks(Player& player, const Skill& skill) {
    // The distance check needs somewhere to write its destination; the value is not used here.
    engine::Vector2 destination;
    return player.CastCheckSelf(skill, true) && player.CastCheckTarget(skill) &&
           player.CastCheckDistance(skill, destination);
}

// Clearing lastSkill as well matters: a stale index would make the next cast skip the phase in
// which its skill takes effect.
void CancelCast(Player& player) {
    player.lastSkill = -1;
    player.SetCurrentSkill(-1);
    player.SetCancelSkill(true);
}

}  // namespace

// The order of the checks is their priority, and one branch at most acts per tick: death, stun,
// cancel, trade, movement, then a skill request. A lower event waits for a later tick.
std::string Player::UpdateServer_IDLE() {
    if (!NetworkGuard::ServerOnly("System.String Player::UpdateServer_IDLE()")) return "";
    if (EventDied()) {
        OnDeath();
        return "DEAD";
    }
    if (EventStunned()) {
        ResetMovement(*this);
        return "STUNNED";
    }
    if (EventCancelAction()) {
        SetTarget(nullptr);
        return "IDLE";
    }
    if (EventTradeStarted()) {
        SetCurrentSkill(-1);
        // The partner becomes the target, which lets UpdateServer_TRADING notice the partner's
        // death through EventTargetDied.
        SetTarget(FindPlayerFromTradeInvitation());
        return "TRADING";
    }
    if (EventMoveStart()) {
        // Movement wins over a skill request made in the same tick, and the request is lost.
        SetCurrentSkill(-1);
        return "MOVING";
    }
    if (EventSkillRequest()) {
        // Stores the present target, so that UpdateServer_CASTING can restore it through
        // UseNextTargetIfAny if the cast has changed it.
        SetNextTarget(target());
        const Skill& skill = skills[static_cast<size_t>(currentSkill())];
        if (CastChecks(*this, skill)) {
            ResetMovement(*this);
            StartCastSkill(skill);
            return "CASTING";
        }
        // A failed check drops the request here, unlike in UpdateServer_MOVING, and the stored
        // target with it.
        SetCurrentSkill(-1);
        SetNextTarget(nullptr);
        return "IDLE";
    }
    EventSkillFinished();
    EventSkillCastFinished();
    EventMoveEnd();
    EventTradeDone();
    // Reading this event discards a respawn command sent while alive; otherwise it would stay in
    // cmdEvents and revive the player straight after a later death. The neighbouring calls change
    // nothing.
    EventRespawn();
    EventTargetDied();
    EventTargetDisappeared();
    return "IDLE";
}

std::string Player::UpdateServer_MOVING() {
    if (!NetworkGuard::ServerOnly("System.String Player::UpdateServer_MOVING()")) return "";
    if (EventDied()) {
        OnDeath();
        return "DEAD";
    }
    if (EventStunned()) {
        ResetMovement(*this);
        return "STUNNED";
    }
    // Comes before the cancel and the skill request, so on the tick the walk ends both stay
    // pending for UpdateServer_IDLE.
    if (EventMoveEnd()) return "IDLE";
    if (EventCancelAction()) {
        // Only the skill request is dropped. The walk is not stopped here: if it goes on,
        // EventMoveStart leads back to "MOVING" on the next tick.
        SetCurrentSkill(-1);
        return "IDLE";
    }
    if (EventTradeStarted()) {
        SetCurrentSkill(-1);
        // UpdateServer_TRADING expects a player who stands still, so the walk ends before the
        // trade begins.
        ResetMovement(*this);
        SetTarget(FindPlayerFromTradeInvitation());
        return "TRADING";
    }
    if (EventSkillRequest()) {
        SetNextTarget(target());
        const Skill& skill = skills[static_cast<size_t>(currentSkill())];
        // The cast starts without stopping the walk; a failed check keeps the request for the next tick.
        if (CastChecks(*this, skill)) {
            StartCastSkill(skill);
            return "CASTING";
        }
    }
    EventMoveStart();
    EventSkillFinished();
    EventSkillCastFinished();
    EventTradeDone();
    EventRespawn();
    EventTargetDied();
    EventTargetDisappeared();
    return "MOVING";
}

// A cast has two phases, told apart by lastSkill. It is -1 while the cast time runs; once the
// skill has taken effect it holds the skill's index until the total time is over. For skill 2 it
// goes from -1 to 2 and back to -1.
std::string Player::UpdateServer_CASTING() {
    if (!NetworkGuard::ServerOnly("System.String Player::UpdateServer_CASTING()")) return "";
    if (EventDied()) {
        OnDeath();
        UseNextTargetIfAny();
        return "DEAD";
    }
    if (EventStunned()) {
        CancelCast(*this);
        ResetMovement(*this);
        return "STUNNED";
    }
    // While the player keeps moving the cast neither ends nor can be cancelled.
    if (EventMoveStart()) return "CASTING";
    if (EventCancelAction()) {
        CancelCast(*this);
        UseNextTargetIfAny();
        return "IDLE";
    }
    if (EventTradeStarted()) {
        CancelCast(*this);
        ResetMovement(*this);
        SetTarget(FindPlayerFromTradeInvitation());
        SetNextTarget(nullptr);
        return "TRADING";
    }
    // A lost or dead target ends the cast only if the skill's own check fails. TargetHealSkill
    // asks merely for a living caster, so its cast goes on.
    if (EventTargetDisappeared() || EventTargetDied()) {
        if (!EventSkillRequest()) return "IDLE";
        if (!skills[static_cast<size_t>(currentSkill())].CheckTarget(*this)) {
            CancelCast(*this);
            UseNextTargetIfAny();
            return "IDLE";
        }
    }
    if (lastSkill == -1) {
        if (EventSkillCastFinished()) {
            FinishCastSkill(skills[static_cast<size_t>(currentSkill())]);
            // With a living target the player stays in "CASTING" for the rest of the skill's total
            // time. Otherwise the cast is over at once and the target is dropped.
            if (Entity* current = target(); current && current->health() > 0) {
                // Marks the effect as done, so the following ticks do not call FinishCastSkill
                // again.
                lastSkill = currentSkill();
                UseNextTargetIfAny();
                return "CASTING";
            }
            SetTarget(nullptr);
            SetCurrentSkill(-1);
            return "IDLE";
        }
        EventMoveEnd();
        EventTradeDone();
        EventRespawn();
        EventSkillRequest();
        return "CASTING";
    }
    // Second phase: the effect is out and only the remaining time is awaited.
    if (EventSkillFinished()) {
        lastSkill = -1;
        SetCurrentSkill(-1);
        return "IDLE";
    }
    return "CASTING";
}

// The one-shot events are not read here, so a cancel or respawn sent during the stun stays in
// cmdEvents for the state that follows.
std::string Player::UpdateServer_STUNNED() {
    if (!NetworkGuard::ServerOnly("System.String Player::UpdateServer_STUNNED()")) return "";
    // Health comes first: a stunned player that dies is dead.
    if (health() != 0) return EventStunned() ? "STUNNED" : "IDLE";
    OnDeath();
    return "DEAD";
}

// Each way out of this state runs TradeCleanup, so no offer, gold or invitation outlives the
// trade.
std::string Player::UpdateServer_TRADING() {
    if (!NetworkGuard::ServerOnly("System.String Player::UpdateServer_TRADING()")) return "";
    if (EventDied()) {
        OnDeath();
        TradeCleanup();
        return "DEAD";
    }
    if (EventStunned()) {
        SetCurrentSkill(-1);
        ResetMovement(*this);
        TradeCleanup();
        return "STUNNED";
    }
    // A trading player is held in place.
    if (EventMoveStart()) {
        ResetMovement(*this);
        return "TRADING";
    }
    // The target is the partner, set on entering the state. The cancel is asked first and is
    // therefore used up even when another reason holds too.
    if (EventCancelAction() || EventTargetDied() || EventTradeDone()) {
        TradeCleanup();
        return "IDLE";
    }
    EventMoveEnd();
    EventSkillFinished();
    EventSkillCastFinished();
    EventRespawn();
    EventTradeStarted();
    EventSkillRequest();
    return "TRADING";
}

// The respawn command is the only way out of this state.
std::string Player::UpdateServer_DEAD() {
    if (!NetworkGuard::ServerOnly("System.String Player::UpdateServer_DEAD()")) return "";
    if (EventRespawn()) {
        engine::net::NetworkManager* manager = engine::net::NetworkManager::singleton;
        if (!manager) throw std::logic_error("no network manager for the nearest start position");
        engine::Vector2 at =
            manager->GetNearestStartPosition(GetTransform().Position().XY()).GetTransform().Position().XY();
        // The warp must precede ResetMovement, which sends the client to where the server has the
        // player. In the other order the client would be put back at the place of death.
        if (agent) agent->Warp(at);
        ResetMovement(*this);
        // Health must be above 0 before "IDLE" is returned, or the next tick would see EventDied
        // and run OnDeath again.
        Revive(0.5f);
        return "IDLE";
    }
    if (EventMoveStart()) {
        engine::Log::Warning("Player " + Name() + " moved while dead. This should not happen.");
        return "DEAD";
    }
    EventMoveEnd();
    EventSkillFinished();
    EventSkillCastFinished();
    EventDied();
    // Uses up a cancel sent while dead, which would otherwise clear the target after the revival.
    EventCancelAction();
    EventTradeStarted();
    EventTradeDone();
    EventTargetDisappeared();
    EventTargetDied();
    EventSkillRequest();
    return "DEAD";
}

// ---- Commands of the state machine

// A refused request is dropped silently; the client's own checks give the messages.
void Player::OnCmdUseSkill(int32_t skillIndex, engine::Vector2 direction) {
    // The index comes from the client, so both ends are checked before it is used on the list.
    if (skillIndex < 0 || static_cast<size_t>(skillIndex) >= skills.Count()) return;
    if (skills[static_cast<size_t>(skillIndex)].level <= 0 || health() <= 0) return;
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y)) return;
    // A running cast's record is never switched: the request waits for its end.
    if (state() == "CASTING") {
        // There is one waiting place: a later request during the same cast replaces the earlier
        // one.
        pendingCastSkill = skillIndex;
        return;
    }
    SetCurrentSkill(skillIndex);
}

// Only notes the command, in whatever state the player is. UpdateServer_DEAD acts on it at its
// next tick.
void Player::OnCmdRespawn() { cmdEvents.insert(RespawnEvent); }

void Player::OnCmdCancelAction() { cmdEvents.insert(CancelActionEvent); }
