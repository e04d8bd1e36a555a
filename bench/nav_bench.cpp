// Frame update of 1,000 agents walking on a 200 x 200 unit mesh with pillars.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchLcg.h"
#include "engine/nav/NavWorld.h"

namespace {

using engine::Vector3;
using namespace engine::nav;

constexpr float kWorld = 200.0f;
constexpr int kAgents = 1000;
constexpr float kFrame = 1.0f / 30.0f;

NavMeshSource Layout() {
    NavMeshSource source;
    source.AddWalkableArea({{0, 0}, {kWorld, 0}, {kWorld, kWorld}, {0, kWorld}});
    // 7 x 7 pillars of 6 x 6 units.
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            // Pillars start every 25 units: i = 0 covers 20 to 26 and i = 6 covers 170 to 176.
            // That leaves corridors 19 units wide and a free margin along the edges.
            const float x = 20.0f + 25.0f * float(i), y = 20.0f + 25.0f * float(j);
            source.AddObstacle({{x, y}, {x + 6, y}, {x + 6, y + 6}, {x, y + 6}});
        }
    }
    return source;
}

// A point on the mesh, away from pillars and carvings.
Vector3 RandomPoint(BenchLcg& rng, const NavMesh& mesh) {
    // Draws again until a point lies on the mesh within 0.01 units. The number of tries has no
    // limit, so the mesh must already be built and have open ground in this range.
    for (;;) {
        const Vector3 p{5.0f + rng.Next() * (kWorld - 10.0f), 0.0f, 5.0f + rng.Next() * (kWorld - 10.0f)};
        NavMeshHit hit;
        if (mesh.SamplePosition(p, hit, 0.01f, kAllAreas)) return p;
    }
}

struct Swarm {
    explicit Swarm(ObstacleAvoidanceType avoidance) {
        world.Build(Layout());
        NavAgentParams params;
        params.obstacleAvoidanceType = avoidance;
        for (int i = 0; i < kAgents; ++i) {
            agents.push_back(&world.Crowd().CreateAgent(RandomPoint(rng, world.Mesh()), params));
        }
        // Everybody starts with a path; afterwards new walks share the budget.
        world.Crowd().SetPathfindingIterationsPerFrame(1 << 30);
        // Needs the mesh and all agents in place. The single update that follows works on these
        // first paths under the raised budget, before the default returns for the timed frames.
        Retarget();
        world.Update(kFrame);
        world.Crowd().SetPathfindingIterationsPerFrame(NavCrowd::kDefaultPathfindingIterationsPerFrame);
    }

    // Agents that arrived walk somewhere else.
    int Retarget() {
        int pending = 0;
        for (NavAgent* agent : agents) {
            // A carving box that ran over an agent leaves it off the mesh.
            while (!agent->IsOnNavMesh()) agent->Warp(RandomPoint(rng, world.Mesh()));
            // Only an agent with neither a path nor a pending request gets a new goal, so one
            // still waiting keeps its request however many frames that takes.
            if (!agent->HasPath() && !agent->PathPending()) agent->SetDestination(RandomPoint(rng, world.Mesh()));
            pending += agent->PathPending();
        }
        return pending;
    }

    // The fixed seed gives the same sequence of draws in every run, so runs can be compared.
    BenchLcg rng{12345};
    NavWorld world;
    std::vector<NavAgent*> agents;
};

void RunFrames(benchmark::State& state, ObstacleAvoidanceType avoidance) {
    Swarm swarm(avoidance);
    int64_t pending = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Choosing goals samples the mesh, which would blur the figure, so only the world update
        // is timed.
        state.PauseTiming();
        pending += swarm.Retarget();
        state.ResumeTiming();
        swarm.world.Update(kFrame);
        ++frames;
    }
    state.counters["agents"] = double(swarm.agents.size());
    state.counters["pending"] = double(pending) / double(frames);
}

void BM_Frame1000Agents(benchmark::State& state) { RunFrames(state, ObstacleAvoidanceType::NoObstacleAvoidance); }
BENCHMARK(BM_Frame1000Agents)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Frame1000AgentsAvoiding(benchmark::State& state) {
    RunFrames(state, ObstacleAvoidanceType::LowQualityObstacleAvoidance);
}
BENCHMARK(BM_Frame1000AgentsAvoiding)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Frame1000AgentsOneCarvingBox(benchmark::State& state) {
    Swarm swarm(ObstacleAvoidanceType::NoObstacleAvoidance);
    NavObstacle& box = swarm.world.CreateObstacle();
    box.SetCarving(true);
    float x = 10.0f;
    for (auto _ : state) {
        state.PauseTiming();
        swarm.Retarget();
        state.ResumeTiming();
        // A box crossing the world, moved every frame.
        x = x > 190.0f ? 10.0f : x + 0.2f;
        // At 0.2 units a frame the box needs about 900 frames from 10 to 190, then jumps back. Its
        // line at z = 100 runs through the pillar row from 95 to 101. Moving it is timed along
        // with the update.
        box.SetBox({x, 0, 100}, {4, 1, 4}, 0.0f);
        swarm.world.Update(kFrame);
    }
}
BENCHMARK(BM_Frame1000AgentsOneCarvingBox)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Bake200x200(benchmark::State& state) {
    const NavMeshSource source = Layout();
    for (auto _ : state) {
        // A new mesh for each pass keeps one bake from starting with the result of the last.
        NavMesh mesh;
        benchmark::DoNotOptimize(mesh.Build(source));
    }
}
BENCHMARK(BM_Bake200x200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
