/*
 * Plays one simulated player that walks and fights in turn, one decision per tick. Tick waits
 * until the road has reached the world, seeds the random source once, then either asks for a
 * respawn or advances the current step. A walk ends on arrival or time-out and leads to a fight if
 * a living monster is in sight, otherwise to another walk; a fight ends when the monster dies,
 * vanishes or takes too long. Fight and respawn commands share one time stamp that spaces them
 * out, and a second stamp times the step. The road and manager must be set before the first tick.
 */
#include "bench/swarm/SwarmBot.h"

#include "app/road/ClientRoad.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/Monster.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/NavMeshHit2D.h"
#include "game/actors/Player.h"
#include "game/actors/movement/NavMesh2D.h"
#include "game/login/NetworkManagerMMO.h"

namespace {
constexpr float kArrived = 0.5f;
// Closer than the skill's reach, so the server's check of the cast passes.
constexpr float kStrikeDistance = 1.2f;
constexpr double kCommandInterval = 0.5;

engine::Vector2 Position(const engine::Component& c) { return c.GetTransform().Position().XY(); }
}  // namespace

Player* SwarmBot::LocalPlayer() const {
    engine::net::NetworkIdentity* identity = manager->client.LocalPlayer();
    return identity ? identity->GetGameObject().GetComponent<Player>() : nullptr;
}

Monster* SwarmBot::NearestMonster(const Player& player) const {
    Monster* nearest = nullptr;
    // Starting at the sight range makes one comparison do both jobs: a monster at exactly that
    // distance is left out, and of two equally near the first found wins.
    float best = options.sight;
    for (Monster* m : GetScene().FindObjectsOfType<Monster>()) {
        if (m->health() <= 0) continue;
        const float d = engine::Vector2::Distance(Position(*m), Position(player));
        if (d < best) {
            nearest = m;
            best = d;
        }
    }
    return nearest;
}

void SwarmBot::StartWalk(Player& player, double now) {
    step = Step::Walk;
    stepStart = now;
    target = {};
    std::uniform_real_distribution<float> offset(-options.roam, options.roam);
    std::uniform_real_distribution<float> spreadX(options.spreadMin.x, options.spreadMax.x);
    std::uniform_real_distribution<float> spreadY(options.spreadMin.y, options.spreadMax.y);
    // The walk count rises at the end of this method, so only the first walk can use the spread
    // box.
    const bool first = counts.walks == 0 && options.spread;
    const engine::Vector2 from = Position(player);
    NavMeshHit2D hit;
    // If all eight tries miss the mesh, the goal stays where the player stands, so the next walk
    // check counts as arrived and looks for a monster at once.
    destination = from;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const engine::Vector2 to = first ? engine::Vector2{spreadX(random), spreadY(random)}
                                         : from + engine::Vector2{offset(random), offset(random)};
        if (NavMesh2D::SamplePosition(GetScene(), to, hit, 2.0f)) {
            destination = hit.position;
            break;
        }
    }
    if (player.agent) player.agent->SetDestination(destination);
    ++counts.walks;
}

void SwarmBot::Fight(Player& player, Monster& monster, double now) {
    if (now - lastCommand < kCommandInterval) return;
    // Stamped before the choice, so approaching, targeting and casting each use up one half-second
    // slot. A cast therefore comes at least one slot after the target was requested.
    lastCommand = now;
    const engine::Vector2 to = Position(monster) - Position(player);
    if (to.Magnitude() > kStrikeDistance) {
        if (player.agent) player.agent->SetDestination(Position(monster));
        return;
    }
    if (player.target() != &monster) {
        player.CmdSetTarget(&monster.Identity());
        return;
    }
    player.CmdUseSkill(0, to.Normalized());
    ++counts.casts;
}

void SwarmBot::Tick() {
    if (!inWorld) {
        if (road->step() != ClientRoad::Step::InWorld) return;
        inWorld = true;
        random.seed(options.seed);
    }
    Player* player = LocalPlayer();
    if (!player) return;
    const double now = GetTime().UnscaledTime();
    if (stepStart < 0) StartWalk(*player, now);
    if (player->health() <= 0) {
        if (now - lastCommand >= 2.0) {
            player->CmdRespawn();
            lastCommand = now;
            ++counts.respawns;
        }
        // Moving the start along while dead keeps that time from counting against the step's
        // limit.
        stepStart = now;
        return;
    }
    switch (step) {
        case Step::Walk: {
            const bool there = engine::Vector2::Distance(Position(*player), destination) <= kArrived;
            // A count of 1 means the first walk is still under way. If it crosses the world it
            // gets four times the limit, 60 seconds instead of 15 by default.
            const double bound = counts.walks == 1 && options.spread ? 4 * options.walkSeconds : options.walkSeconds;
            if (!there && now - stepStart < bound) return;
            Monster* monster = NearestMonster(*player);
            if (!monster) return StartWalk(*player, now);
            step = Step::Fight;
            stepStart = now;
            // A handle and not a pointer, because the monster may be destroyed between ticks; the
            // fight step checks for null.
            target = engine::Handle<engine::GameObject>(&monster->GetGameObject());
            ++counts.fights;
            return;
        }
        case Step::Fight: {
            engine::GameObject* object = target.Get();
            Monster* monster = object ? object->GetComponent<Monster>() : nullptr;
            // Counted once per fight, since the next condition leaves the fight in the same tick.
            if (monster && monster->health() <= 0) ++counts.kills;
            if (!monster || monster->health() <= 0 || now - stepStart > options.fightSeconds)
                return StartWalk(*player, now);
            Fight(*player, *monster, now);
            return;
        }
    }
}
