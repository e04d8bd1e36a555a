// Codec and server-frame figures of the networking layer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "game/content/SyncLists.h"

namespace {

using engine::net::NetworkReader;
using engine::net::NetworkWriter;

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
        NetworkReader reader(bytes);
        copy.OnDeserializeAll(reader);
        benchmark::DoNotOptimize(copy.Count());
    }
}
BENCHMARK(BM_ReadInventoryOf40ItemSlots);

// A channel that only counts what it is given, standing in for a socket.
class CountingChannel : public engine::net::MessageChannel {
public:
    size_t bytes = 0;
    size_t messages = 0;
    State GetState() const override { return State::Open; }
    void Poll() override {}
    void Send(std::span<const uint8_t> message) override {
        bytes += message.size() + 4;
        ++messages;
    }
    bool Receive(std::vector<uint8_t>&) override { return false; }
    void Close() override {}
    void Abort(const std::string&) override {}
    std::string Address() const override { return "bench"; }
    std::string CloseReason() const override { return ""; }
};

// An actor-like component: a few fields, one of which changes every frame.
class BenchActor : public engine::net::NetworkBehaviour {
public:
    int32_t health = 100;
    int32_t mana = 50;
    std::string state = "IDLE";

    BenchActor() { syncInterval = 0.0f; }
    void Hit() {
        health = health > 1 ? health - 1 : 100;
        SetDirtyBit(1);
    }

protected:
    bool OnSerialize(NetworkWriter& w, bool initial) override {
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
    size_t before = channels[0]->bytes;
    for (auto _ : state) {
        clock.Advance(0.1);
        for (BenchActor* actor : actors) actor->Hit();
        server.Broadcast();
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["bytes_per_observer_per_frame"] = static_cast<double>(channels[0]->bytes - before) / frames;
    state.counters["messages_per_frame"] = 100.0 * 1000.0;
}
BENCHMARK(BM_ServerFrameDeltasOf1000ObjectsTo100Observers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
