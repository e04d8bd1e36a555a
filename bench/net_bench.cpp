// Codec and server-frame figures of the networking layer.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/CountingChannel.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/TcpChannel.h"
#include "game/content/SyncLists.h"

namespace {

using engine::net::NetworkReader;
using engine::net::NetworkWriter;

// The fields cycle with different periods so that the slots differ from each other. Ten of the 40
// (i = 0, 4, up to 36) also carry a non-ASCII string, which makes their encoding longer.
SyncListItemSlot MakeInventory() {
    SyncListItemSlot inventory;
    for (int i = 0; i < 40; ++i) {
        ItemSlot slot;
        slot.item.hash = 781547 * (i + 1);
        slot.amount = i % 7;
        slot.enchantStat = i % 3;
        slot.optionBonus = i % 5;
        slot.optionValue = 0.25f * static_cast<float>(i);
        if (i % 4 == 0) slot.skillName = "파이어볼";
        inventory.Add(slot);
    }
    return inventory;
}

void BM_WriteInventoryOf40ItemSlots(benchmark::State& state) {
    SyncListItemSlot inventory = MakeInventory();
    NetworkWriter writer;
    for (auto _ : state) {
        // Resetting at the start of a pass, not at its end, leaves the last payload in the writer,
        // so the size read after the loop is that of one inventory.
        writer.Reset();
        inventory.OnSerializeAll(writer);
        benchmark::DoNotOptimize(writer.Data().data());
    }
    state.counters["bytes"] = static_cast<double>(writer.Size());
}
BENCHMARK(BM_WriteInventoryOf40ItemSlots);

void BM_ReadInventoryOf40ItemSlots(benchmark::State& state) {
    SyncListItemSlot inventory = MakeInventory();
    NetworkWriter writer;
    inventory.OnSerializeAll(writer);
    std::vector<uint8_t> bytes = writer.ToVector();
    SyncListItemSlot copy;
    for (auto _ : state) {
        // A new reader starts at the first byte again. The list is reused, so from the second pass
        // on it is read over the contents of the pass before.
        NetworkReader reader(bytes);
        copy.OnDeserializeAll(reader);
        benchmark::DoNotOptimize(copy.Count());
    }
}
BENCHMARK(BM_ReadInventoryOf40ItemSlots);

// An actor-like component: a few fields, one of which changes every frame.
class BenchActor : public engine::net::NetworkBehaviour {
public:
    int32_t health = 100;
    int32_t mana = 50;
    std::string state = "IDLE";

    BenchActor() { syncInterval = 0.0f; }
    void Hit() {
        // Runs 100, 99, down to 1 and back to 100, so each hit really changes the value and health
        // never reaches 0.
        health = health > 1 ? health - 1 : 100;
        SetDirtyBit(1);
    }

protected:
    bool OnSerialize(NetworkWriter& w, bool initial) override {
        // The first state holds every field and no mask. A delta starts with the mask, then holds
        // the marked fields in fixed order, so a reader can tell which follow. After Hit that is
        // the mask and health alone.
        if (initial) {
            w.WritePackedInt32(health);
            w.WritePackedInt32(mana);
            w.WriteString(state);
            return true;
        }
        WriteDirtyBits(w);
        if (IsDirtyBit(1)) w.WritePackedInt32(health);
        if (IsDirtyBit(2)) w.WritePackedInt32(mana);
        if (IsDirtyBit(4)) w.WriteString(state);
        return DirtyBits() != 0;
    }
};

void BM_ServerFrameDeltasOf1000ObjectsTo100Observers(benchmark::State& state) {
    engine::ManualClock clock;
    engine::Scene scene(clock);
    engine::net::NetworkServer server;
    server.clock = &clock;
    // Connections are handed over below as counting channels, so no socket work enters this
    // figure.
    server.Start(false, 0);
    std::vector<std::shared_ptr<CountingChannel>> channels;
    for (int i = 0; i < 100; ++i) {
        channels.push_back(std::make_shared<CountingChannel>());
        server.SetClientReady(server.AcceptConnection(channels.back()));
    }
    std::vector<BenchActor*> actors;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject& object = scene.CreateObject("actor");
        object.SetTemplatePath("Prefabs/BenchActor");
        object.AddComponent<engine::net::NetworkIdentity>();
        actors.push_back(&object.AddComponent<BenchActor>());
        server.Spawn(object);
    }
    // Taken after the spawns, so their messages stay out of the figure. The first channel stands
    // for all 100 observers.
    size_t before = channels[0]->bytes;
    for (auto _ : state) {
        // The manual clock moves only here, by a tenth of a second a frame, whatever the real
        // time.
        clock.Advance(0.1);
        for (BenchActor* actor : actors) actor->Hit();
        server.Broadcast();
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["bytes_per_observer_per_frame"] = static_cast<double>(channels[0]->bytes - before) / frames;
    // Worked out from the set-up, 100 observers times 1,000 objects, not counted on the channels.
    state.counters["messages_per_frame"] = 100.0 * 1000.0;
}
BENCHMARK(BM_ServerFrameDeltasOf1000ObjectsTo100Observers)->Unit(benchmark::kMillisecond);

// --- A crowded world: 1,000 connections, 2,000 changing objects, each
// connection observing 50 of them.
constexpr int CrowdConnections = 1000;
constexpr int CrowdObjects = 2000;
// 1,000 connections times 50 objects, shared among 2,000 objects, gives 25 observers for each.
constexpr int CrowdObserversPerObject = CrowdConnections * 50 / CrowdObjects;

// Object o is seen by the 25 connections just below o / 2, so connection c
// sees the 50 objects whose o / 2 lies in [c, c + 25).
class CrowdActor : public engine::net::NetworkBehaviour {
public:
    // Shared by all actors and set by Crowd to its own list, so only one Crowd may be alive at a
    // time.
    static inline const std::vector<engine::net::NetworkConnection*>* connections = nullptr;
    int index = 0;
    int32_t health = 100;
    int32_t mana = 50;

    void Hit() {
        health = health > 1 ? health - 1 : 100;
        SetDirtyBit(1);
    }
    bool OnRebuildObservers(std::vector<engine::net::NetworkConnection*>& observers, bool) override {
        int first = index / 2;
        for (int k = 0; k < CrowdObserversPerObject; ++k) {
            // Adding the connection count before the modulo keeps the index from going negative.
            // Object 10 starts at 5, goes down to 0, then wraps to 999 and ends at 981, which
            // makes 25 in all.
            observers.push_back((*connections)[static_cast<size_t>((first - k + CrowdConnections) % CrowdConnections)]);
        }
        return true;
    }

protected:
    bool OnSerialize(NetworkWriter& w, bool initial) override {
        if (initial) {
            w.WritePackedInt32(health);
            w.WritePackedInt32(mana);
            return true;
        }
        WriteDirtyBits(w);
        if (IsDirtyBit(1)) w.WritePackedInt32(health);
        if (IsDirtyBit(2)) w.WritePackedInt32(mana);
        return DirtyBits() != 0;
    }
};

struct Crowd {
    // The clock must be declared before the scene, which is built from it. Members are destroyed
    // in reverse order, so the server goes before the scene and the clock.
    engine::ManualClock clock;
    engine::Scene scene{clock};
    engine::net::NetworkServer server;
    std::vector<engine::net::NetworkConnection*> connections;
    std::vector<CrowdActor*> actors;

    Crowd() {
        server.clock = &clock;
        CrowdActor::connections = &connections;
    }
    ~Crowd() { CrowdActor::connections = nullptr; }

    // Call this only once the connection list holds all 1,000 entries, because the observer
    // rebuild indexes into it.
    void SpawnActors() {
        for (int i = 0; i < CrowdObjects; ++i) {
            engine::GameObject& object = scene.CreateObject("actor");
            object.SetTemplatePath("Prefabs/CrowdActor");
            object.AddComponent<engine::net::NetworkIdentity>();
            CrowdActor& actor = object.AddComponent<CrowdActor>();
            // Set before the spawn, since the index decides who observes the object.
            actor.index = i;
            actors.push_back(&actor);
            server.Spawn(object);
        }
    }
};

// A line in a syscall trace that marks where the timed frames begin and end.
void Marker(std::string_view text) {
    // Writes straight to the descriptor without buffering, so the marker appears in the trace in
    // its true place among the socket writes. A failed write is ignored.
    if (::write(2, text.data(), text.size()) < 0) return;
}

// Takes a copy, so sorting leaves the caller's order alone. With 300 values, 0.50 picks index 150,
// 0.99 picks 297, and 1.0 would give 300 but is held at 299. The list must not be empty, or the
// size minus one would wrap round.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

// The networking share of a server frame over real loopback TCP, with the
// default sync interval at 30 frames a second: receive, the share of the
// observer rebuilds, the send loop, flush.
// Writes per connection: run under `strace -f -e trace=sendto,sendmsg,write`
// and count the socket writes between the two marker lines it writes to stderr.
void BM_ServerFrameOf1000LoopbackConnectionsObserving50Of2000Objects(benchmark::State& state) {
    Crowd crowd;
    // Every bench client comes from the same address.
    crowd.server.limits.maxConnectionsPerAddress = CrowdConnections;
    crowd.server.Start(true, 0, "127.0.0.1");
    // Set before any client connects. There is no login here, so each connection is marked as
    // authenticated at once.
    crowd.server.onConnected = [&](engine::net::NetworkConnection& c) { c.isAuthenticated = true; };
    std::vector<std::shared_ptr<engine::net::TcpChannel>> clients;
    for (int i = 0; i < CrowdConnections; ++i) {
        clients.push_back(
            engine::net::TcpChannel::Connect("127.0.0.1", crowd.server.Port(), 256 * 1024, std::chrono::seconds(30)));
    }
    size_t received = 0;
    std::vector<uint8_t> message;
    // Empties every client and adds four bytes per message to its body size. It runs outside the
    // measured span, so the clients' work is not part of the frame time.
    auto drain = [&] {
        for (auto& client : clients) {
            client->Poll();
            while (client->Receive(message)) received += message.size() + 4;
        }
    };
    // Server and clients share this thread, so both are polled in turn. The limit on rounds turns
    // a failed connection into a reported error instead of an endless loop.
    for (int round = 0; round < 100000 && crowd.server.Connections().size() < CrowdConnections; ++round) {
        crowd.server.Poll();
        drain();
    }
    if (crowd.server.Connections().size() != CrowdConnections) {
        state.SkipWithError("not every connection was accepted");
        return;
    }
    // The order of this walk decides which index a connection gets, and so which objects it sees,
    // but each still observes 50.
    for (auto& [id, connection] : crowd.server.Connections()) {
        crowd.connections.push_back(connection.get());
        crowd.server.SetClientReady(*connection);
    }
    crowd.SpawnActors();
    // Sends out and reads the spawn messages first; otherwise the early timed frames would carry
    // that backlog.
    for (int round = 0; round < 200; ++round) {
        crowd.server.Flush();
        drain();
    }
    received = 0;
    std::vector<double> frames;
    Marker("timed frames begin\n");
    for (auto _ : state) {
        crowd.clock.Advance(1.0 / 30.0);
        for (CrowdActor* actor : crowd.actors) actor->Hit();
        // The clock starts after the hits and is read before the drain, so only the four server
        // calls count. Rebuilding before the broadcast lets the deltas go to the current
        // observers.
        auto start = std::chrono::steady_clock::now();
        crowd.server.Poll();
        crowd.server.RebuildDueObservers();
        crowd.server.Broadcast();
        crowd.server.Flush();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1000.0);
        // Reading in every frame keeps the socket buffers from filling up, which would hold back
        // the server's later writes.
        drain();
    }
    Marker("timed frames end\n");
    state.counters["p50_ms"] = Percentile(frames, 0.50);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = Percentile(frames, 1.0);
    // Total received bytes divided by frames, then by the 1,000 connections.
    state.counters["bytes_per_observer_per_frame"] =
        static_cast<double>(received) / static_cast<double>(frames.size()) / CrowdConnections;
    state.counters["connections_open"] = static_cast<double>(crowd.server.Connections().size());
}
// The fixed 300 iterations keep the library from repeating the costly set-up to find a count, and
// cover ten seconds of simulated time at 30 frames a second.
BENCHMARK(BM_ServerFrameOf1000LoopbackConnectionsObserving50Of2000Objects)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);

// The game's periodic observer rebuild of every object, nothing changing.
void BM_ObserverRebuildOf2000Objects(benchmark::State& state) {
    Crowd crowd;
    crowd.server.Start(false, 0);
    std::vector<std::shared_ptr<CountingChannel>> channels;
    for (int i = 0; i < CrowdConnections; ++i) {
        channels.push_back(std::make_shared<CountingChannel>());
        // Accept order is list order here, so the index an actor works out matches the connection
        // accepted at that position.
        engine::net::NetworkConnection& connection = crowd.server.AcceptConnection(channels.back());
        connection.isAuthenticated = true;
        crowd.connections.push_back(&connection);
        crowd.server.SetClientReady(connection);
    }
    crowd.SpawnActors();
    for (auto _ : state) {
        for (CrowdActor* actor : crowd.actors) crowd.server.RebuildObservers(actor->Identity(), false);
    }
}
BENCHMARK(BM_ObserverRebuildOf2000Objects)->Unit(benchmark::kMillisecond);

// A component with a running routine and a repeating timer, as actors have.
class ChurnActor : public engine::Component {
public:
    int ticks = 0;

protected:
    void OnCreate() override {
        StartRoutine(Loop());
        // The callback holds a plain pointer to this component, so the timer must not outlive it.
        ScheduleRepeating("regen", 1.0, 1.0, [this] { ++ticks; });
    }

private:
    engine::Routine Loop() {
        // Never finishes by itself: it waits for the next frame each time round, so a destroyed
        // actor still has a suspended routine to clean up.
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
};

// 100 objects destroyed and 100 made each frame in a scene of 3,000 (the
// argument; 0 gives the frame of the same scene without churn).
void BM_DestroyChurnOf100ObjectsAFrameIn3000ObjectScene(benchmark::State& state) {
    const int churn = static_cast<int>(state.range(0));
    engine::ManualClock clock;
    engine::Scene scene(clock);
    std::vector<engine::GameObject*> live;
    for (int i = 0; i < 3000; ++i) {
        engine::GameObject& object = scene.CreateObject("churn");
        object.AddComponent<ChurnActor>();
        live.push_back(&object);
    }
    // One frame before timing, so the first frame of the 3,000 new actors is not measured.
    clock.Advance(1.0 / 30.0);
    scene.RunFrame();
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < churn; ++i) {
            // The cursor goes round the list, so the oldest object is replaced first. At 100 a
            // frame each one lives 30 frames, and its slot is overwritten at once so that no
            // pointer to a destroyed object is used again.
            scene.Destroy(*live[next]);
            engine::GameObject& object = scene.CreateObject("churn");
            object.AddComponent<ChurnActor>();
            live[next] = &object;
            next = (next + 1) % live.size();
        }
        clock.Advance(1.0 / 30.0);
        scene.RunFrame();
    }
}
BENCHMARK(BM_DestroyChurnOf100ObjectsAFrameIn3000ObjectScene)->Arg(100)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
