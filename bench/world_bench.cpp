// The crowded world the actors make: 1,000 players and 2,000 monsters walking
// on one mesh with obstacles, each with a kinematic body and a unit box, every
// monster with an aggro circle of radius 5, 50 safe zones, a quarter of the
// monsters chasing a player (a new destination every frame), everyone making
// one circle query per frame and ten monsters dying and coming back each
// frame. 30 frames per second, fixed steps of 0.1 s, one core.
//
// Each benchmark iteration is one frame; the counters give the frame's mean,
// p50, p95 and p99 in milliseconds and the mean and p99 of each part:
// nav (path search and steering), step (physics fixed step with triggers),
// query (the circle queries) and removal (the dying monsters leaving physics),
// all in the thread's processor time; and the mean of the frames with a fixed
// step and of the others.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchFrames.h"
#include "bench/BenchLcg.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerListener.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::nav::NavAgent;
using engine::physics::Collider2D;
using engine::physics::PhysicsWorld;

// The counts fix the load: 3,000 actors move and query in each frame, less the ten monsters that
// have just died.
constexpr int kPlayers = 1000;
constexpr int kMonsters = 2000;
constexpr int kChaseEvery = 4;  // every fourth monster chases
constexpr int kSafeZones = 50;
constexpr int kDeathsPerFrame = 10;
constexpr double kFrame = 1.0 / 30.0;
constexpr int kWarmFrames = 30;

constexpr int kPlayerLayer = 8;
constexpr int kMonsterLayer = 9;
constexpr int kAggroLayer = 10;
constexpr int kZoneLayer = 11;
constexpr int kWallLayer = 12;

// A square map of side size, holding pillarsPerSide x pillarsPerSide square pillars of side
// pillar.
struct Map {
    float size;
    int pillarsPerSide;
    float pillar;
};

// Heard by the aggro circles and by the players (safe zones).
class Hearing : public engine::Component, public engine::physics::TriggerListener {
public:
    int64_t heard = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++heard; }
    void OnTriggerExit2D(Collider2D&) override { ++heard; }
};

// Owns the scene, the mesh and the actors. The constructor builds the map, spawns everyone and
// registers the systems; Frame then kills monsters, runs the scene and refills the empty slots.
// The systems capture this and add their times to members, so a World must stay where it was
// constructed.
class World {
public:
    explicit World(const Map& map) : map(map) {
        scene.GetTime().SetFixedDeltaTime(0.1f);
        physics.Layers().SetName(kPlayerLayer, "Player");
        physics.Layers().SetName(kMonsterLayer, "Monster");
        physics.Layers().SetName(kAggroLayer, "Aggro");
        physics.Layers().SetName(kZoneLayer, "SafeZone");
        physics.Layers().SetName(kWallLayer, "Wall");
        // Aggro areas look for players, safe zones hold players.
        for (int layer : {kMonsterLayer, kAggroLayer, kZoneLayer, kWallLayer}) {
            // Of the bench's five layers this leaves only Player to meet aggro circles and zones;
            // otherwise the 2,000 circles would also report monsters, walls and each other.
            physics.Layers().SetLayersCollide(kAggroLayer, layer, false);
            physics.Layers().SetLayersCollide(kZoneLayer, layer, false);
        }
        // The order matters: RandomPoint samples the mesh that BuildMap makes, and a chasing
        // monster is placed beside a player that must already have an agent.
        BuildMap();
        for (int i = 0; i < kPlayers; ++i) players.push_back(Spawn(RandomPoint(), false, false));
        for (int i = 0; i < kMonsters; ++i) monsters.push_back(SpawnMonster(i));
        // Everybody starts with a path; afterwards the budget holds.
        nav.Crowd().SetPathfindingIterationsPerFrame(1 << 30);
        Walk();
        nav.Update(float(kFrame));
        nav.Crowd().SetPathfindingIterationsPerFrame(engine::nav::NavCrowd::kDefaultPathfindingIterationsPerFrame);

        scene.Systems().Add(engine::FramePhase::Tick, "bench navigation", [this](engine::Scene&) {
            const auto start = CpuClock::now();
            Walk();
            nav.Update(float(kFrame));
            // Follow comes after Update, or the objects, and the queries that read their
            // transforms, would lag behind the agents.
            for (Actor& a : players) Follow(a);
            for (Actor& a : monsters) Follow(a);
            navTime += CpuClock::now() - start;
        });
        // The order numbers -1000000 and 1000000 put the two timers around whatever else runs in
        // AfterFixedStep, the physics step among it. A system ordered outside that range would
        // escape the timing.
        scene.Systems().Add(
            engine::FramePhase::AfterFixedStep, "bench step start",
            [this](engine::Scene&) { stepStart = CpuClock::now(); }, -1000000);
        scene.Systems().Add(
            engine::FramePhase::AfterFixedStep, "bench step end",
            [this](engine::Scene&) { stepTime += CpuClock::now() - stepStart; }, 1000000);
        scene.Systems().Add(engine::FramePhase::LateTick, "bench queries", [this](engine::Scene&) { Query(); });
        scene.Systems().Add(
            engine::FramePhase::EndOfFrame, "bench removal start",
            [this](engine::Scene&) { removalStart = CpuClock::now(); }, 1000000);
    }

    // Adds one value to each of the five lists, so index i means the same frame in all of them;
    // RunWorld relies on that to split the frame times.
    void Frame(Samples& frame, Samples& navs, Samples& steps, Samples& queries, Samples& removals) {
        // The systems add to these with +=, so they start each frame at zero; stepTime stays zero
        // when no fixed step runs.
        navTime = stepTime = queryTime = {};
        const auto start = CpuClock::now();
        // The dying leave at the end of the frame; their places are taken next frame.
        for (int i = 0; i < kDeathsPerFrame; ++i) {
            // Deaths go round the list in order: slots 0 to 9 in the first frame, 10 to 19 in the
            // next, and back to 0 after 200 frames.
            const size_t k = nextDeath++ % monsters.size();
            scene.Destroy(*monsters[k].object);
            // The agent goes at once, while the object lasts until the frame's end. The null
            // pointer marks the slot as empty, and Walk, Follow and Query skip it; otherwise they
            // would use a destroyed agent.
            nav.Crowd().DestroyAgent(*monsters[k].agent);
            monsters[k].agent = nullptr;
        }
        clock.Advance(kFrame);
        scene.RunFrame();
        // Read before the refill loop, so spawning the replacements is in none of the samples.
        const auto end = CpuClock::now();
        const CpuClock::duration removal = end - removalStart;
        for (Actor& m : monsters) {
            // The slot's index is kept, so the newcomer has the same role and prey as the monster
            // it replaces.
            if (m.agent == nullptr) m = SpawnMonster(int(&m - monsters.data()));
        }
        frame.values.push_back(Ms(end - start));
        navs.values.push_back(Ms(navTime));
        steps.values.push_back(Ms(stepTime));
        queries.values.push_back(Ms(queryTime));
        removals.values.push_back(Ms(removal));
    }

    // Sums the counters of the present actors. A respawned monster brings a new Hearing at zero,
    // so what its predecessor heard is no longer in the sum.
    int64_t Heard() const {
        int64_t sum = 0;
        for (const Actor& a : players) sum += a.hearing->heard;
        for (const Actor& a : monsters) sum += a.hearing->heard;
        return sum;
    }
    int64_t found = 0;
    int64_t waiting = 0;  // agents waiting for a first path, summed over frames

    engine::ManualClock clock;
    engine::Scene scene{clock, "World"};

private:
    // One slot of players or monsters. The pointers do not own: the scene holds object and
    // hearing, the crowd holds agent. prey is an index into players and matters only for chasers.
    struct Actor {
        GameObject* object = nullptr;
        NavAgent* agent = nullptr;
        Hearing* hearing = nullptr;
        bool chaser = false;
        int prey = 0;
    };

    void BuildMap() {
        engine::nav::NavMeshSource source;
        source.AddWalkableArea({{0, 0}, {map.size, 0}, {map.size, map.size}, {0, map.size}});
        // One more than the count, so the outer pillars keep their distance from the border too:
        // 400 / 15 = 26.7 puts the centres at 26.7 to 373.3, and pillars 6 wide leave 20.7 between
        // them.
        const float spacing = map.size / float(map.pillarsPerSide + 1);
        for (int i = 1; i <= map.pillarsPerSide; ++i) {
            for (int j = 1; j <= map.pillarsPerSide; ++j) {
                const float x = spacing * float(i), y = spacing * float(j), h = 0.5f * map.pillar;
                // Each pillar is entered twice, as a mesh obstacle for the agents and as a box for
                // physics. Mesh z becomes physics y.
                source.AddObstacle({{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}});
                GameObject& wall = scene.CreateObject("Wall");
                wall.SetLayer(kWallLayer);
                wall.GetTransform().SetPosition({x, y, 0});
                wall.AddComponent<engine::physics::BoxCollider2D>().size = {map.pillar, map.pillar};
            }
        }
        nav.Build(source);
        for (int i = 0; i < kSafeZones; ++i) {
            const Vector3 at = RandomPoint();
            GameObject& zone = scene.CreateObject("SafeZone");
            zone.SetLayer(kZoneLayer);
            zone.GetTransform().SetPosition({at.x, at.z, 0});
            auto& box = zone.AddComponent<engine::physics::BoxCollider2D>();
            box.size = {12, 12};
            box.isTrigger = true;
        }
    }

    Vector3 RandomPoint() { return Near({map.size * 0.5f, 0, map.size * 0.5f}, map.size * 0.5f); }

    // A mesh point within `reach` of `centre`.
    Vector3 Near(const Vector3& centre, float reach) {
        // Tries points until one lies on the mesh, to within 0.01. The reach holds on each axis,
        // so the area is a square, and the clamp keeps points 1 unit inside the map's edge. The
        // loop ends only if some of that square is walkable.
        for (;;) {
            const float x = std::clamp(centre.x + (rng.Next() * 2 - 1) * reach, 1.0f, map.size - 1.0f);
            const float z = std::clamp(centre.z + (rng.Next() * 2 - 1) * reach, 1.0f, map.size - 1.0f);
            engine::nav::NavMeshHit hit;
            if (nav.Mesh().SamplePosition({x, 0, z}, hit, 0.01f, engine::nav::kAllAreas)) return {x, 0, z};
        }
    }

    Actor Spawn(const Vector3& at, bool monster, bool chaser) {
        Actor a;
        a.object = &scene.CreateObject(monster ? "Monster" : "Player");
        a.object->SetLayer(monster ? kMonsterLayer : kPlayerLayer);
        a.object->GetTransform().SetPosition({at.x, at.z, 0});
        a.object->AddComponent<engine::physics::Body2D>();
        a.object->AddComponent<engine::physics::BoxCollider2D>();
        if (monster) {
            // The circle needs a layer of its own, so it sits on a child object, and Follow has to
            // move only the monster.
            GameObject& aggro = scene.CreateObject("Aggro", a.object);
            aggro.SetLayer(kAggroLayer);
            auto& circle = aggro.AddComponent<engine::physics::CircleCollider2D>();
            circle.radius = 5.0f;
            circle.isTrigger = true;
            a.hearing = &aggro.AddComponent<Hearing>();
        } else {
            a.hearing = &a.object->AddComponent<Hearing>();
        }
        a.agent = &nav.Crowd().CreateAgent(at);
        a.chaser = chaser;
        return a;
    }

    Actor SpawnMonster(int index) {
        const bool chaser = index % kChaseEvery == 0;
        // Index 1004 gives prey 4. The chasers 0, 4, ... 1996 fold onto players 0, 4, ... 996, so
        // 250 players have two chasers each.
        const int prey = index % kPlayers;
        const Vector3 at = chaser ? Near(players[size_t(prey)].agent->Position(), 10.0f) : RandomPoint();
        Actor a = Spawn(at, true, chaser);
        a.prey = prey;
        return a;
    }

    void Walk() {
        for (Actor& a : players) Wander(a, 30.0f);
        for (Actor& a : monsters) {
            if (a.agent == nullptr) continue;  // died this frame
            if (a.chaser)
                a.agent->SetDestination(players[size_t(a.prey)].agent->Position());
            else
                Wander(a, 20.0f);
        }
    }

    void Wander(Actor& a, float reach) {
        if (!a.agent->IsOnNavMesh()) a.agent->Warp(RandomPoint());
        // A wanderer keeps its goal until it has neither a path nor a pending search, so it adds
        // no request in the frames between.
        if (!a.agent->HasPath() && !a.agent->PathPending()) a.agent->SetDestination(Near(a.agent->Position(), reach));
    }

    static void Follow(Actor& a) {
        if (a.agent == nullptr) return;
        const Vector3 p = a.agent->Position();
        a.object->GetTransform().SetPosition({p.x, p.z, 0});
    }

    void Query() {
        const auto start = CpuClock::now();
        // Bits 8 and 9, 0x300: walls, zones and aggro circles are left out.
        const uint32_t mask = (1u << kPlayerLayer) | (1u << kMonsterLayer);
        std::array<Collider2D*, 28> buffer{};
        for (const auto* list : {&players, &monsters}) {
            for (const Actor& a : *list) {
                if (a.agent == nullptr) continue;
                const Vector3 p = a.object->GetTransform().Position();
                found += physics.OverlapCircle({p.x, p.y}, 3.0f, mask, buffer);
            }
        }
        // This count runs inside the timed span, so it is part of the query time.
        for (const auto* list : {&players, &monsters}) {
            for (const Actor& a : *list) {
                if (a.agent != nullptr) waiting += a.agent->PathPending() && !a.agent->HasPath();
            }
        }
        queryTime += CpuClock::now() - start;
    }

    Map map;
    BenchLcg rng{4242};
    // Bound from scene, so scene must be declared above it.
    PhysicsWorld& physics = PhysicsWorld::Of(scene);
    engine::nav::NavWorld nav;
    std::vector<Actor> players;
    std::vector<Actor> monsters;
    size_t nextDeath = 0;
    CpuClock::duration navTime{}, stepTime{}, queryTime{};
    CpuClock::time_point stepStart, removalStart;
};

void RunWorld(benchmark::State& state, const Map& map) {
    World world(map);
    Samples frame, navs, steps, queries, removals;
    for (int i = 0; i < kWarmFrames; ++i) world.Frame(frame, navs, steps, queries, removals);
    // Drops the warm-up samples. world.waiting is not reset, which is why its divisor below adds
    // kWarmFrames: 300 + 30 = 330 frames.
    for (Samples* s : {&frame, &navs, &steps, &queries, &removals}) s->values.clear();
    for (auto _ : state) world.Frame(frame, navs, steps, queries, removals);
    // The fixed step comes every third frame: those frames set the high percentiles.
    Samples withStep, withoutStep;
    // The step time is exactly zero in a frame without a fixed step, which tells the two kinds
    // apart.
    for (size_t i = 0; i < frame.values.size(); ++i)
        (steps.values[i] > 0.0 ? withStep : withoutStep).values.push_back(frame.values[i]);
    state.counters["mean"] = frame.Mean();
    state.counters["p50"] = frame.Percentile(0.50);
    state.counters["p95"] = frame.Percentile(0.95);
    state.counters["p99"] = frame.Percentile(0.99);
    for (auto [name, s] : {std::pair{"nav", &navs}, {"step", &steps}, {"query", &queries}, {"removal", &removals}}) {
        state.counters[std::string(name) + "_mean"] = s->Mean();
        state.counters[std::string(name) + "_p99"] = s->Percentile(0.99);
    }
    state.counters["stepframe_mean"] = withStep.Mean();
    state.counters["otherframe_mean"] = withoutStep.Mean();
    state.counters["heard"] = double(world.Heard());
    state.counters["waiting"] = double(world.waiting) / double(state.iterations() + kWarmFrames);
}

void BM_World400(benchmark::State& state) { RunWorld(state, {400.0f, 14, 6.0f}); }
BENCHMARK(BM_World400)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same crowd on a quarter of the area: 3,000 actors on 200 x 200 are 0.075 per square unit
// against 0.019 on 400 x 400, so a circle covers about four times as many.
void BM_WorldDense200(benchmark::State& state) { RunWorld(state, {200.0f, 7, 6.0f}); }
BENCHMARK(BM_WorldDense200)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
