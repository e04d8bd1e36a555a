/*
 * Plays a fixed script with one player, a little on every Tick, and reports the outcome as JSON.
 * Tick gives the current step's command and checks whether the game state shows the step done;
 * Enter then moves on, while Fail ends the run. Both record the step being left, and Summary turns
 * those records into the report. The steps share stepStart_ and lastCommand_, which Enter resets,
 * so each step has its own clock and knows whether it has given its command.
 */
#include "tools/bot/Bot.h"

#include <nlohmann/json.hpp>

#include "app/road/ClientRoad.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/Monster.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/login/NetworkManagerMMO.h"
#include "tools/bot/BotPopup.h"

namespace {
// Close enough to the walk's point; the server's copy follows the reports.
constexpr float kArrived = 0.5f;
// Seconds the bot stays at the point, so that a correction by the server shows.
constexpr double kSettle = 1.0;

engine::Vector2 Position(const engine::Component& c) {
    const engine::Vector3 p = c.GetTransform().Position();
    return {p.x, p.y};
}
}  // namespace

const char* Bot::StepName(Step step) {
    switch (step) {
        case Step::Road: return "road";
        case Step::Walk: return "walk";
        case Step::Target: return "target";
        case Step::Attack: return "attack";
        case Step::Exit: return "exit";
        case Step::Done: return "done";
        case Step::Failed: return "failed";
    }
    return "?";
}

Player* Bot::LocalPlayer() const {
    engine::net::NetworkIdentity* identity = manager ? manager->client.LocalPlayer() : nullptr;
    return identity ? identity->GetGameObject().GetComponent<Player>() : nullptr;
}

// On equal distances the monster found first stays, since only a strictly smaller distance
// replaces it. Null when no living monster is in the scene.
Monster* Bot::NearestMonster(const Player& player) const {
    Monster* nearest = nullptr;
    float best = 0;
    for (Monster* m : GetScene().FindObjectsOfType<Monster>()) {
        if (m->health() <= 0) continue;
        const float d = engine::Vector2::Distance(Position(*m), Position(player));
        if (!nearest || d < best) {
            nearest = m;
            best = d;
        }
    }
    return nearest;
}

// Null both when the handle no longer resolves and when the object has no Monster, so callers
// cover a vanished target with one check.
Monster* Bot::Target() const {
    engine::GameObject* object = target_.Get();
    return object ? object->GetComponent<Monster>() : nullptr;
}

// Runs on each tick with a local player; the set keeps a name once, and players who have left stay
// listed.
void Bot::Observe(const Player& local) {
    for (Player* p : GetScene().FindObjectsOfType<Player>())
        if (p != &local) seen_.insert(p->GetGameObject().Name());
}

// The record is taken before step_ changes, so it names the step that ended. A full run leaves
// five records, road to exit. The far-past lastCommand_ lets the next step act on its first tick,
// whether it tests for a negative value or for elapsed time.
void Bot::Enter(Step next, double now) {
    records_.push_back({StepName(step_), true, now - stepStart_});
    engine::Log::Info(std::string("bot: ") + StepName(step_) + " done");
    step_ = next;
    stepStart_ = now;
    lastCommand_ = -1e9;
}

// step_ becomes Failed last, because the record and the message still need the name of the step
// that failed.
void Bot::Fail(const std::string& why, double now) {
    records_.push_back({StepName(step_), false, now - stepStart_});
    failure_ = std::string(StepName(step_)) + ": " + why;
    engine::Log::Error("bot: " + failure_);
    step_ = Step::Failed;
}

void Bot::Tick() {
    if (Finished()) return;
    const double now = GetTime().UnscaledTime();
    // The first step's time counts from the first tick, not from construction.
    if (stepStart_ < 0) stepStart_ = now;
    Player* player = LocalPlayer();
    if (player) {
        character_ = player->GetGameObject().Name();
        Observe(*player);
    }
    const double bound = step_ == Step::Attack ? options.attackSeconds : options.stepSeconds;
    switch (step_) {
        case Step::Road:
            if (road->step() == ClientRoad::Step::Failed) {
                const bool told = popup && !popup->last.empty();
                return Fail(road->failure() + (told ? " (the server said: " + popup->last + ")" : ""), now);
            }
            if (road->step() == ClientRoad::Step::InWorld) return Enter(Step::Walk, now);
            // The road keeps its own bounds.
            return;
        case Step::Walk: {
            if (!player) return Fail("the player left the world", now);
            auto* agent = player->GetGameObject().GetComponent<NavMeshAgent2D>();
            if (!agent) return Fail("the player has no navigation agent", now);
            if (lastCommand_ < 0) {
                agent->SetDestination(options.walkTo);
                lastCommand_ = now;
            }
            // Being near once is not enough: leaving the radius clears arrivedAt_. Arriving at
            // 4.0, pushed out at 4.6 and back at 5.0, the bot finishes at 6.0 at the earliest.
            const bool there = engine::Vector2::Distance(Position(*player), options.walkTo) <= kArrived;
            if (!there) {
                arrivedAt_ = -1;
            } else if (arrivedAt_ < 0) {
                arrivedAt_ = now;
            } else if (now - arrivedAt_ >= kSettle) {
                return Enter(Step::Target, now);
            }
            break;
        }
        case Step::Target: {
            if (!player) return Fail("the player left the world", now);
            Monster* monster = Target();
            // A target that died or vanished before it was confirmed is replaced by the nearest
            // living monster.
            if (!monster || monster->health() <= 0) {
                monster = NearestMonster(*player);
                target_ = monster ? engine::Handle<engine::GameObject>(&monster->GetGameObject())
                                  : engine::Handle<engine::GameObject>();
            }
            // The step ends only once the player itself reports the target; until then the command
            // is repeated at most once a second.
            if (monster && player->target() == monster) return Enter(Step::Attack, now);
            if (monster && now - lastCommand_ >= 1.0) {
                player->CmdSetTarget(&monster->Identity());
                lastCommand_ = now;
            }
            break;
        }
        case Step::Attack: {
            if (!player) return Fail("the player left the world", now);
            Monster* monster = Target();
            // Only a monster still present with no health left counts as killed; losing the object
            // fails the step.
            if (!monster) return Fail("the monster went out of sight", now);
            if (monster->health() <= 0) return Enter(Step::Exit, now);
            // As a player's key press: out of the skill's range it walks closer first.
            if (now - lastCommand_ >= options.attackInterval) {
                player->TryUseSkill(0, false, false);
                lastCommand_ = now;
            }
            break;
        }
        case Step::Exit:
            // Stops the client once, then waits over as many ticks as needed until it is inactive.
            if (lastCommand_ < 0) {
                manager->StopClient();
                lastCommand_ = now;
            }
            if (!manager->client.Active()) return Enter(Step::Done, now);
            break;
        default: break;
    }
    if (!Finished() && now - stepStart_ > bound)
        Fail("not done within " + std::to_string(static_cast<int>(bound)) + " s", now);
}

// Can be called at any time: before the end, "ok" is false and the steps are those recorded so
// far. The "failure" key exists only after Fail.
std::string Bot::Summary(const std::string& user) const {
    nlohmann::json steps = nlohmann::json::array();
    for (const Record& r : records_) steps.push_back({{"step", r.name}, {"ok", r.ok}, {"seconds", r.seconds}});
    nlohmann::json summary = {{"user", user},
                              {"character", character_},
                              {"created", road && road->created()},
                              {"ok", step_ == Step::Done},
                              {"steps", steps},
                              {"observedPlayers", std::vector<std::string>(seen_.begin(), seen_.end())}};
    if (!failure_.empty()) summary["failure"] = failure_;
    return summary.dump();
}
