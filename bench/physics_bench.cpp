// 2D physics: overlap queries over a populated field, and the fixed step with
// trigger tracking.
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using engine::physics::Collider2D;
using engine::physics::PhysicsWorld;

constexpr float kField = 200.0f;  // a 200 x 200 unit map
constexpr int kQueries = 10000;

// Deterministic positions without pulling in the engine's random source.
struct Lcg {
    uint32_t state = 12345u;
    float Next01() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    engine::Vector2 Point() { return {Next01() * kField, Next01() * kField}; }
};

// `actors` kinematic actors with a unit box each, every tenth also carrying an
// aggro circle trigger of radius 3 on a child, plus static trigger zones.
struct Field {
    engine::ManualClock clock;
    engine::Scene scene{clock, "Bench"};
    PhysicsWorld& physics = PhysicsWorld::Of(scene);
    std::vector<engine::GameObject*> movers;

    explicit Field(int actors) {
        Lcg rng;
        for (int i = 0; i < actors; ++i) {
            engine::GameObject& actor = scene.CreateObject("Actor");
            actor.GetTransform().SetPosition(engine::Vector3(rng.Point()));
            actor.AddComponent<engine::physics::Body2D>();
            actor.AddComponent<engine::physics::BoxCollider2D>();
            if (i % 10 == 0) {
                engine::GameObject& aggro = scene.CreateObject("Aggro", &actor);
                auto& area = aggro.AddComponent<engine::physics::CircleCollider2D>();
                area.radius = 3.0f;
                area.isTrigger = true;
            }
            movers.push_back(&actor);
        }
        for (int i = 0; i < actors / 20; ++i) {
            engine::GameObject& zone = scene.CreateObject("Zone");
            zone.GetTransform().SetPosition(engine::Vector3(rng.Point()));
            auto& box = zone.AddComponent<engine::physics::BoxCollider2D>();
            box.size = {8, 8};
            box.isTrigger = true;
        }
        physics.SyncTransforms();
    }
};

// Runs kQueries overlap queries at scattered centres per iteration.
template <size_t Buffer, class Query>
void RunOverlaps(benchmark::State& state, uint32_t seed, Query query) {
    Field field(static_cast<int>(state.range(0)));
    std::array<Collider2D*, Buffer> buffer{};
    std::vector<engine::Vector2> centres;
    Lcg rng{seed};
    for (int i = 0; i < kQueries; ++i) centres.push_back(rng.Point());
    int64_t found = 0;
    for (auto _ : state) {
        for (const engine::Vector2& c : centres) found += query(field.physics, c, std::span<Collider2D*>(buffer));
    }
    state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations() * kQueries);
    state.SetItemsProcessed(state.iterations() * kQueries);
}

constexpr uint32_t kAll = engine::physics::LayerTable::kAllLayers;

// Side 6 into a buffer of 60, like the area skills.
void BM_OverlapBox10k(benchmark::State& state) {
    RunOverlaps<60>(state, 777u, [](PhysicsWorld& p, engine::Vector2 c, std::span<Collider2D*> out) {
        return p.OverlapBox(c, {6, 6}, kAll, out);
    });
}
BENCHMARK(BM_OverlapBox10k)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Radius 4 into a buffer of 28.
void BM_OverlapCircle10k(benchmark::State& state) {
    RunOverlaps<28>(state, 778u, [](PhysicsWorld& p, engine::Vector2 c, std::span<Collider2D*> out) {
        return p.OverlapCircle(c, 4.0f, kAll, out);
    });
}
BENCHMARK(BM_OverlapCircle10k)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One fixed step: every actor moves a little, every collider is synced, every
// trigger re-pairs.
void BM_FixedStepWithTriggers(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    float dx = 0.05f;
    for (auto _ : state) {
        for (engine::GameObject* mover : field.movers) mover->GetTransform().Translate({dx, 0, 0});
        dx = -dx;
        field.physics.Step(0.1f);
    }
    state.counters["pairs"] = static_cast<double>(field.physics.TriggerPairCount());
}
BENCHMARK(BM_FixedStepWithTriggers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
