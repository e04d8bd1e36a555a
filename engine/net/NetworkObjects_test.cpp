/*
 * Drives a server and its clients through whole exchanges and compares the server's objects with
 * the clients' copies. A change marks a bit or a list entry on the server's component, a broadcast
 * turns it into a delta, and the client's poll applies it to the copy found under the same net id.
 * Some tests use real loopback sockets, so they pump frames until a condition holds; others use an
 * in-process channel, where one poll is enough. Hand-stepped clocks decide when deltas and
 * observer rebuilds fall due. Objects must be looked up again after a despawn, since the copy and
 * its pointer are gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/StableHash.h"
#include "engine/net/LocalChannel.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkReference.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/SyncListInt.h"
#include "engine/testing/PumpUntil.h"

namespace engine::net {
namespace {

using engine::testing::PumpUntil;

// A component with two fields (bits 0 and 1), an object reference (bit 2),
// one list and a call of each kind.
class TestActor : public NetworkBehaviour {
public:
    // Each bit pairs one field with its place in the delta mask. Setter, OnSerialize and
    // OnDeserialize must use the same bit, or a client reads one field's bytes as another's.
    static constexpr uint64_t HealthBit = 1ull << 0;
    static constexpr uint64_t TitleBit = 1ull << 1;
    static constexpr uint64_t FriendBit = 1ull << 2;

    SyncListInt items;
    int32_t health = 0;
    std::string title;
    NetworkReference friendRef;

    // The fields from here on are never sent. They record what arrived on this instance, so a test
    // can tell a server object from a client's copy.
    uint64_t lastMaskRead = 0;
    int commands = 0;
    int32_t aimedSkill = -1;
    Vector2 aimedDirection;
    NetworkIdentity* aimedAt = nullptr;
    std::vector<std::string> rpcs;
    std::vector<int32_t> targets;
    NetworkConnection* targetConnection = nullptr;
    std::vector<std::tuple<SyncListInt::Operation, size_t, int32_t, int32_t>> listChanges;
    int startedClient = 0;
    int startedLocalPlayer = 0;

    // A zero interval makes a change due at the next broadcast; tests about timing set their own.
    // The list has to be registered to travel with the component, and its callback captures this,
    // so the component must stay where it was built.
    TestActor() {
        syncInterval = 0.0f;
        RegisterSyncObject(items);
        items.callback = [this](SyncListInt::Operation op, size_t i, const int32_t& o, const int32_t& n) {
            listChanges.emplace_back(op, i, o, n);
        };
    }

    void SetHealth(int32_t value) { SetSyncVar(health, value, HealthBit); }
    void SetTitle(const std::string& value) { SetSyncVar(title, value, TitleBit); }
    // The bit is set only when Set returns true, so a call that changes nothing causes no delta.
    void SetFriend(NetworkIdentity* other) {
        if (friendRef.Set(other)) SetDirtyBit(FriendBit);
    }
    // Resolving takes the component as context: the same reference yields the server's object on
    // the server and the client's own copy on a client.
    NetworkIdentity* Friend() const { return friendRef.Get(*this); }

    // Counts executions so that a refused command can be told from one that ran. It writes through
    // SetHealth, so the result goes back to the observers as an ordinary delta.
    void CmdSetHealth(int32_t value) {
        ++commands;
        SetHealth(value);
    }
    void CmdAim(int32_t skill, Vector2 direction, NetworkIdentity* at) {
        aimedSkill = skill;
        aimedDirection = direction;
        aimedAt = at;
    }
    void RpcShout(std::string text) { rpcs.push_back(text); }
    // The connection is not among the values sent: callers of Target pass only the value, and the
    // receiving client fills in its own connection.
    void TargetNote(NetworkConnection* connection, int32_t value) {
        targetConnection = connection;
        targets.push_back(value);
    }

    void OnStartClient() override { ++startedClient; }
    void OnStartLocalPlayer() override { ++startedLocalPlayer; }

protected:
    // The initial state holds all three fields without a mask; a delta starts with the mask and
    // holds only the dirty ones. With just the title dirty, that is mask 2 and then the string.
    // OnDeserialize must read in exactly this order.
    bool OnSerialize(NetworkWriter& w, bool initial) override {
        if (initial) {
            w.WritePackedInt32(health);
            w.WriteString(title);
            friendRef.Write(w);
            return true;
        }
        WriteDirtyBits(w);
        if (IsDirtyBit(HealthBit)) w.WritePackedInt32(health);
        if (IsDirtyBit(TitleBit)) w.WriteString(title);
        if (IsDirtyBit(FriendBit)) friendRef.Write(w);
        // Only the three field bits count for the result, though the mask itself has been written
        // by then.
        return (DirtyBits() & (HealthBit | TitleBit | FriendBit)) != 0;
    }
    void OnDeserialize(NetworkReader& r, bool initial) override {
        // The initial state carries no mask, so all bits are taken as set and one set of tests
        // serves both forms. A copy that has only been spawned therefore has all ones in
        // lastMaskRead.
        uint64_t mask = initial ? ~0ull : ReadDirtyBits(r);
        lastMaskRead = mask;
        if (mask & HealthBit) health = r.ReadPackedInt32();
        if (mask & TitleBit) title = r.ReadString();
        if (mask & FriendBit) friendRef.Read(r);
    }
};

// Runs during static initialisation, so the four calls have their ids before a test sends or looks
// one up. The same registry serves the server and the clients, which live in one process here.
const bool registered = [] {
    RemoteCallRegistry::Register<&TestActor::CmdSetHealth>(RemoteCallKind::Command, "TestActor", "CmdSetHealth");
    RemoteCallRegistry::Register<&TestActor::CmdAim>(RemoteCallKind::Command, "TestActor", "CmdAim");
    RemoteCallRegistry::Register<&TestActor::RpcShout>(RemoteCallKind::ClientRpc, "TestActor", "RpcShout");
    RemoteCallRegistry::Register<&TestActor::TargetNote>(RemoteCallKind::TargetRpc, "TestActor", "TargetNote");
    return true;
}();

constexpr const char* TemplatePath = "Prefabs/TestActor";
// The spawn message carries a number, not the path, so clients must register their factory under
// the hash of the very path that the server's object has.
const int32_t TemplateId = StableHashUtf8(TemplatePath);

// Used for the server's objects and as the clients' factory, which gives both sides the same
// component layout. TestActor is networked component 0; the hand-built messages below rely on
// that.
GameObject& MakeActor(Scene& scene) {
    GameObject& object = scene.CreateObject("TestActor");
    object.SetTemplatePath(TemplatePath);
    object.AddComponent<NetworkIdentity>();
    object.AddComponent<TestActor>();
    return object;
}

// Interest management as the game's checker does it: the hook decides who
// observes, from a set the test chooses.
class PickyVisibility : public NetworkBehaviour {
public:
    // Left empty, the object is shown to nobody.
    std::set<NetworkConnection*> chosen;
    // Returning true makes the chosen set the result. Changing the set does nothing by itself; the
    // server asks again at a spawn or a rebuild.
    bool OnRebuildObservers(std::vector<NetworkConnection*>& observers, bool) override {
        observers.assign(chosen.begin(), chosen.end());
        return true;
    }
    bool OnCheckObserver(NetworkConnection& connection, bool) override { return chosen.count(&connection) != 0; }
    // Keeps each call in order, so a test can also see that no extra call came before the expected
    // one.
    void OnSetHostVisibility(bool visible) override { hostVisibility.push_back(visible); }
    std::vector<bool> hostVisibility;
};

constexpr const char* PickyPath = "Prefabs/PickyActor";

// The visibility component is added after TestActor, which therefore keeps index 0 as in
// MakeActor.
GameObject& MakePicky(Scene& scene) {
    GameObject& object = scene.CreateObject("PickyActor");
    object.SetTemplatePath(PickyPath);
    object.AddComponent<NetworkIdentity>();
    object.AddComponent<TestActor>();
    object.AddComponent<PickyVisibility>();
    return object;
}

// Dereferences without a check: the identity must exist and its object must hold a TestActor.
// Tests wait for FindSpawned to succeed before they call this.
TestActor& ActorOf(NetworkIdentity* identity) { return *identity->GetGameObject().GetComponent<TestActor>(); }

// A server and two clients over loopback TCP, each side with its own scene.
struct World {
    // Declared ahead of the scenes, which take a reference to it. Members are destroyed in
    // reverse, so the clients and the server go before the scenes that hold their objects.
    ManualClock sceneClock;
    Scene serverScene{sceneClock, "server"};
    Scene sceneA{sceneClock, "a"};
    Scene sceneB{sceneClock, "b"};
    NetworkServer server;
    NetworkClient a, b;
    int aId = -1, bId = -1;

    // clock: what the server and the clients read their time from (the system's by default).
    explicit World(Clock* clock = nullptr) {
        if (clock) server.clock = a.clock = b.clock = clock;
        // The game's login would decide this.
        server.onConnected = [](NetworkConnection& c) { c.isAuthenticated = true; };
        // Port 0 lets the system pick a free port, so tests can run side by side; clients then ask
        // the server for the number.
        server.Start(true, 0, "127.0.0.1");
        for (auto [client, scene] : {std::pair{&a, &sceneA}, std::pair{&b, &sceneB}}) {
            // Scene and factory are in place before a client connects, because a spawn message
            // needs both to build its copy.
            client->scene = scene;
            client->RegisterTemplate(TemplateId, TemplatePath, [](Scene& s) -> GameObject& { return MakeActor(s); });
        }
        // Only a connects here. ConnectBoth brings in b once a is accepted, which is what makes
        // their ids distinguishable.
        a.Connect("127.0.0.1", server.Port());
    }
    void Poll() {
        server.Poll();
        a.Poll();
        b.Poll();
        a.Flush();
        b.Flush();
    }
    // Broadcast comes after Poll, so a change made by a command received in this frame already
    // leaves with it. The flush comes last to send what both steps queued.
    void Frame() {
        Poll();
        server.Broadcast();
        server.Flush();
    }
    // Loopback delivery takes an unknown number of frames, so tests wait for a result instead of
    // counting frames. A false return means the condition was not met.
    bool Until(const std::function<bool()>& condition) {
        return PumpUntil([this] { Frame(); }, condition);
    }
    // Connects a, then b, so their ids are known; both ready.
    bool ConnectBoth() {
        if (!Until([&] { return a.IsConnected() && server.Connections().size() == 1; })) return false;
        // With one connection present, the first entry must be a's. Later the last entry is taken
        // as b's, which relies on ids growing with each accepted connection.
        aId = server.Connections().begin()->first;
        b.Connect("127.0.0.1", server.Port());
        if (!Until([&] { return b.IsConnected() && server.Connections().size() == 2; })) return false;
        bId = server.Connections().rbegin()->first;
        a.Ready();
        b.Ready();
        return Until([&] { return server.FindConnection(aId)->isReady && server.FindConnection(bId)->isReady; });
    }
    // Valid only while that client is connected, since the lookup result is dereferenced
    // unchecked.
    NetworkConnection& A() { return *server.FindConnection(aId); }
    NetworkConnection& B() { return *server.FindConnection(bId); }
};

// Follows one world through a whole session, so each section builds on the state left by the one
// before: the player's health stays 77 and its command count 1 once a's command has run.
TEST(NetworkObjects, SpawnStateDeltasListsAndCallsOverLoopback) {
    World w;
    ASSERT_TRUE(w.ConnectBoth());

    // A plain object with fields and a list, and a's player.
    GameObject& npcObject = MakeActor(w.serverScene);
    TestActor& npc = *npcObject.GetComponent<TestActor>();
    // Set before the spawn, so these values reach the clients in the initial state and not as
    // deltas.
    npc.SetHealth(50);
    npc.SetTitle("상인");
    for (int32_t v : {10, 11, 12, 13, 14}) npc.items.Add(v);
    w.server.Spawn(npcObject);
    uint32_t npcId = npcObject.GetComponent<NetworkIdentity>()->NetId();
    EXPECT_NE(npcId, 0u);

    GameObject& playerObject = MakeActor(w.serverScene);
    TestActor& player = *playerObject.GetComponent<TestActor>();
    // The npc is already spawned and has its net id by the time the player's reference to it is
    // written.
    player.SetFriend(npcObject.GetComponent<NetworkIdentity>());
    ASSERT_TRUE(w.server.AddPlayerForConnection(w.A(), playerObject));
    // A connection has at most one player, so a second object is turned down and the first stays.
    EXPECT_FALSE(w.server.AddPlayerForConnection(w.A(), MakeActor(w.serverScene)));
    uint32_t playerId = playerObject.GetComponent<NetworkIdentity>()->NetId();

    ASSERT_TRUE(w.Until([&] {
        return w.a.FindSpawned(npcId) && w.b.FindSpawned(npcId) && w.a.FindSpawned(playerId) &&
               w.b.FindSpawned(playerId);
    }));
    for (NetworkClient* client : {&w.a, &w.b}) {
        TestActor& copy = ActorOf(client->FindSpawned(npcId));
        EXPECT_EQ(copy.health, 50);
        EXPECT_EQ(copy.title, "상인");
        EXPECT_EQ(copy.items.Items(), (std::vector<int32_t>{10, 11, 12, 13, 14}));
        EXPECT_EQ(copy.startedClient, 1);
        TestActor& playerCopy = ActorOf(client->FindSpawned(playerId));
        // The reference must lead to this client's own copy of the npc, not to the server's
        // object, although both live in one process.
        EXPECT_EQ(playerCopy.Friend(), client->FindSpawned(npcId));
    }
    EXPECT_EQ(w.a.LocalPlayer(), w.a.FindSpawned(playerId));
    EXPECT_TRUE(w.a.LocalPlayer()->IsOwned());
    EXPECT_EQ(ActorOf(w.a.LocalPlayer()).startedLocalPlayer, 1);
    EXPECT_EQ(w.b.LocalPlayer(), nullptr);
    EXPECT_FALSE(w.b.FindSpawned(playerId)->IsOwned());
    // Both ready clients observe the npc, as it has no component that decides otherwise.
    EXPECT_EQ(w.server.FindSpawned(npcId)->ObserverCount(), 2u);

    // A delta carries only the dirty field; a list set at index 3 arrives.
    npc.SetTitle("대장장이");
    npc.items.Set(3, 99);
    // Waits for the title alone, yet the list is checked right after: both changes were made
    // between two frames and must arrive in the same delta.
    ASSERT_TRUE(w.Until([&] {
        return ActorOf(w.a.FindSpawned(npcId)).title == "대장장이" &&
               ActorOf(w.b.FindSpawned(npcId)).title == "대장장이";
    }));
    for (NetworkClient* client : {&w.a, &w.b}) {
        TestActor& copy = ActorOf(client->FindSpawned(npcId));
        // The mask is exactly the title's bit, so the unchanged health was not sent again.
        EXPECT_EQ(copy.lastMaskRead, TestActor::TitleBit);
        EXPECT_EQ(copy.items.Items(), (std::vector<int32_t>{10, 11, 12, 99, 14}));
        // The five elements of the initial state did not go through the callback; only the later
        // Set did, with the old value 13 and the new 99.
        ASSERT_EQ(copy.listChanges.size(), 1u);
        EXPECT_EQ(copy.listChanges[0], std::make_tuple(SyncListInt::Operation::Set, size_t{3}, 13, 99));
    }
    // Sending clears the field bits and the list's queue; otherwise the next broadcast would
    // repeat the same changes.
    EXPECT_EQ(npc.DirtyBits(), 0u);
    EXPECT_FALSE(npc.items.IsDirty());

    // The owner's command runs on the server.
    ActorOf(w.a.FindSpawned(playerId)).Command<&TestActor::CmdSetHealth>(77);
    // Watching b's copy covers the full path: a sends the command, the server runs it, and the
    // delta reaches an observer that took no part.
    ASSERT_TRUE(w.Until([&] { return ActorOf(w.b.FindSpawned(playerId)).health == 77; }));
    EXPECT_EQ(player.commands, 1);
    // Arguments arrive in parameter order; an identity resolves on the server.
    ActorOf(w.a.FindSpawned(playerId)).Command<&TestActor::CmdAim>(-3, Vector2(0.5f, -1.0f), w.a.FindSpawned(npcId));
    ASSERT_TRUE(w.Until([&] { return player.aimedSkill == -3; }));
    EXPECT_EQ(player.aimedDirection, Vector2(0.5f, -1.0f));
    // The client passed its own copy of the npc; only the net id can cross, so the server finds
    // its own object.
    EXPECT_EQ(player.aimedAt, npcObject.GetComponent<NetworkIdentity>());

    // A non-owner's command is refused: b's client will not send it, and a
    // forged one is dropped by the server with a log line.
    {
        LogCapture log;
        ActorOf(w.b.FindSpawned(playerId)).Command<&TestActor::CmdSetHealth>(1);
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "does not own"));
        // Sent straight over the connection, so the ownership check in Command is bypassed and the
        // server's own check is what gets tested.
        CommandMessage forged;
        forged.netId = playerId;
        forged.componentIndex = 0;
        forged.callId = RemoteCallRegistry::Of<&TestActor::CmdSetHealth>().id;
        NetworkWriter args;
        // Encoded the way CmdSetHealth's int32 parameter is read, so the refusal cannot be put
        // down to malformed arguments.
        args.WritePackedInt32(1);
        forged.arguments = args.ToVector();
        w.b.Connection()->Send(forged);
        ASSERT_TRUE(w.Until([&] { return log.ContainsFragment(LogLevel::Warning, "refused"); }));
        // The refused command neither ran nor changed the health, and the sender keeps its
        // connection.
        EXPECT_EQ(player.commands, 1);
        EXPECT_EQ(player.health, 77);
        EXPECT_TRUE(w.b.IsConnected());
    }

    // An observer call reaches both; a targeted call only its connection.
    player.Rpc<&TestActor::RpcShout>(std::string("모두"));
    // Without a connection the call goes to the owner, which is a. TargetTo names one, and it may
    // be a client that does not own the object.
    player.Target<&TestActor::TargetNote>(5);
    player.TargetTo<&TestActor::TargetNote>(&w.B(), 6);
    TestActor& onA = ActorOf(w.a.FindSpawned(playerId));
    TestActor& onB = ActorOf(w.b.FindSpawned(playerId));
    ASSERT_TRUE(w.Until([&] { return onA.rpcs.size() == 1 && onB.rpcs.size() == 1 && onB.targets.size() == 1; }));
    EXPECT_EQ(onA.rpcs[0], "모두");
    EXPECT_EQ(onA.targets, std::vector<int32_t>{5});
    EXPECT_EQ(onB.targets, std::vector<int32_t>{6});
    EXPECT_EQ(onA.targetConnection, w.a.Connection());
    EXPECT_EQ(onB.targetConnection, w.b.Connection());

    // Hidden: every client but the owner loses its copy at the rebuild.
    NetworkIdentity& playerIdentity = *playerObject.GetComponent<NetworkIdentity>();
    playerIdentity.forceHidden = true;
    // The false marks this as a later rebuild and not the first one at the spawn.
    w.server.RebuildObservers(playerIdentity, false);
    ASSERT_TRUE(w.Until([&] { return w.b.FindSpawned(playerId) == nullptr; }));
    EXPECT_NE(w.a.FindSpawned(playerId), nullptr);
    // A scene frame runs before the count, so a removal left for the frame has been carried out.
    // The one actor that remains is the npc's copy.
    w.sceneB.RunFrame();
    EXPECT_EQ(w.sceneB.FindObjectsOfType<TestActor>().size(), 1u);

    // Network destroy reaches every observer.
    w.server.Destroy(npcObject);
    ASSERT_TRUE(w.Until([&] { return !w.a.FindSpawned(npcId) && !w.b.FindSpawned(npcId); }));
    EXPECT_EQ(w.server.FindSpawned(npcId), nullptr);
}

// Checks both records of observing after each step: the identity's observers and the connection's
// set of visible ids. They must change together, or despawns and deltas would go to the wrong
// clients.
TEST(NetworkObjects, InterestHookDecidesWhoObservesAndARebuildMovesTheCopy) {
    World w;
    ASSERT_TRUE(w.ConnectBoth());
    // World registers only the plain actor, so both clients need this template too, even the one
    // that at first must not see the object.
    for (NetworkClient* client : {&w.a, &w.b}) {
        client->RegisterTemplate(StableHashUtf8(PickyPath), PickyPath,
                                 [](Scene& s) -> GameObject& { return MakePicky(s); });
    }
    GameObject& object = MakePicky(w.serverScene);
    NetworkIdentity& identity = *object.GetComponent<NetworkIdentity>();
    PickyVisibility& picky = *object.GetComponent<PickyVisibility>();
    // Chosen before Spawn, because the spawn itself asks the hook who observes.
    picky.chosen = {&w.B()};
    w.server.Spawn(object);
    uint32_t id = identity.NetId();
    ASSERT_TRUE(w.Until([&] { return w.b.FindSpawned(id) != nullptr; }));
    EXPECT_FALSE(identity.IsObservedBy(w.A()));
    EXPECT_FALSE(w.A().Observes(id));
    EXPECT_TRUE(w.B().Observes(id));

    // The choice changes: the new observer gets the object with its current
    // state, the old one loses its copy, and both visible sets follow.
    object.GetComponent<TestActor>()->SetHealth(9);
    picky.chosen = {&w.A()};
    // The hook is asked again only here; until then b would stay the observer despite the new
    // choice.
    w.server.RebuildObservers(identity, false);
    ASSERT_TRUE(w.Until([&] { return w.a.FindSpawned(id) && !w.b.FindSpawned(id); }));
    EXPECT_EQ(ActorOf(w.a.FindSpawned(id)).health, 9);
    EXPECT_TRUE(w.A().Observes(id));
    EXPECT_FALSE(w.B().Observes(id));
    EXPECT_EQ(identity.ObserverCount(), 1u);
}

// Walks the clock to 0.4 and then 0.6 seconds around an interval of 0.5. Frames alone must not
// send the change early, and waiting must not lose it.
TEST(NetworkObjects, DeltasWaitForTheSyncIntervalAndKeepTheirChanges) {
    World w;
    w.server.clock = &w.sceneClock;  // the server's time is stepped by hand from here on
    w.server.syncJitter = 0.0;       // the first delta is due one interval after the spawn
    ASSERT_TRUE(w.ConnectBoth());
    GameObject& object = MakeActor(w.serverScene);
    TestActor& actor = *object.GetComponent<TestActor>();
    // Set before the spawn, since the first delta is due one interval after it.
    actor.syncInterval = 0.5f;
    w.server.Spawn(object);
    uint32_t id = object.GetComponent<NetworkIdentity>()->NetId();
    ASSERT_TRUE(w.Until([&] { return w.a.FindSpawned(id) != nullptr; }));
    TestActor& copy = ActorOf(w.a.FindSpawned(id));

    actor.SetHealth(5);
    // 0.4 is still short of 0.5, so ten broadcasts find nothing due and the dirty bit must survive
    // all of them.
    w.sceneClock.Advance(0.4);
    for (int i = 0; i < 10; ++i) w.Frame();
    EXPECT_TRUE(actor.IsDirtyBit(TestActor::HealthBit));
    // A call sent now arrives after any delta of those frames: none came.
    actor.Rpc<&TestActor::RpcShout>(std::string("marker"));
    // Calls ignore the interval and travel on the same ordered connection as deltas. Once the
    // marker is here, a health of 0 proves that no delta was sent before it.
    ASSERT_TRUE(w.Until([&] { return copy.rpcs.size() == 1; }));
    EXPECT_EQ(copy.health, 0);

    // The clock now stands 0.6 past the spawn, beyond the interval of 0.5, so the kept change goes
    // out and its bit is cleared.
    w.sceneClock.Advance(0.2);
    ASSERT_TRUE(w.Until([&] { return copy.health == 5; }));
    EXPECT_FALSE(actor.IsDirtyBit(TestActor::HealthBit));
}

// Unspawn must end networking without destroying the object: clients lose their copies, while the
// server's scene keeps the original for another spawn.
TEST(NetworkObjects, UnspawnTakesTheCopiesAndASecondSpawnShowsTheObjectAnew) {
    World w;
    ASSERT_TRUE(w.ConnectBoth());
    GameObject& object = MakeActor(w.serverScene);
    TestActor& actor = *object.GetComponent<TestActor>();
    NetworkIdentity& identity = *object.GetComponent<NetworkIdentity>();
    actor.items.Add(1);
    w.server.Spawn(object);
    uint32_t first = identity.NetId();
    ASSERT_TRUE(w.Until([&] { return w.a.FindSpawned(first) && w.b.FindSpawned(first); }));

    w.server.Unspawn(object);
    ASSERT_TRUE(w.Until([&] { return !w.a.FindSpawned(first) && !w.b.FindSpawned(first); }));
    EXPECT_EQ(w.server.FindSpawned(first), nullptr);
    // Server state, observers and both visible sets must all be cleared, or the second spawn would
    // take the clients for observers that already hold a copy.
    EXPECT_FALSE(identity.IsServer());
    EXPECT_EQ(identity.ObserverCount(), 0u);
    EXPECT_FALSE(w.A().Observes(first));
    EXPECT_FALSE(w.B().Observes(first));
    EXPECT_EQ(w.serverScene.Find("TestActor"), &object);  // kept on the server

    // Changed while unspawned: nothing is queued, and the next spawn carries it.
    actor.SetHealth(21);
    actor.items.Add(2);
    // With the object unspawned there is nobody to send list changes to. A queued one would be
    // applied again on top of the next initial state.
    EXPECT_FALSE(actor.items.IsDirty());
    w.server.Spawn(object);
    uint32_t second = identity.NetId();
    // A new id keeps late messages about the first life from reaching the second.
    EXPECT_NE(second, first);
    ASSERT_TRUE(w.Until([&] { return w.a.FindSpawned(second) && w.b.FindSpawned(second); }));
    for (NetworkClient* client : {&w.a, &w.b}) {
        TestActor& copy = ActorOf(client->FindSpawned(second));
        EXPECT_EQ(copy.health, 21);
        // A list of 1, 2, 2 here would mean that the second Add came both in the initial state and
        // as a change.
        EXPECT_EQ(copy.items.Items(), (std::vector<int32_t>{1, 2}));
    }
}

// The client's fault ends one connection. The object must survive it, with b as the only observer.
TEST(NetworkObjects, DisconnectDropsTheConnectionAndItsObservingOnly) {
    World w;
    ASSERT_TRUE(w.ConnectBoth());
    GameObject& object = MakeActor(w.serverScene);
    w.server.Spawn(object);
    NetworkIdentity& identity = *object.GetComponent<NetworkIdentity>();
    ASSERT_TRUE(w.Until([&] { return w.a.FindSpawned(identity.NetId()) && w.b.FindSpawned(identity.NetId()); }));
    int dropped = -1;
    w.server.onDisconnected = [&](NetworkConnection& c) { dropped = c.connectionId; };
    // A broken message from a: the server drops a and keeps serving b.
    w.a.Connection()->SendBytes(std::vector<uint8_t>{0x01});
    // A payload starts with a two-byte kind, so a single byte cannot be read as a message.
    ASSERT_TRUE(w.Until([&] { return !w.a.Active(); }));
    EXPECT_EQ(dropped, w.aId);
    EXPECT_EQ(identity.ObserverCount(), 1u);
    // The client gives up its copies too when its connection ends.
    EXPECT_TRUE(w.a.Spawned().empty());
    object.GetComponent<TestActor>()->SetHealth(3);
    ASSERT_TRUE(w.Until([&] { return ActorOf(w.b.FindSpawned(identity.NetId())).health == 3; }));
}

// Random payloads aimed at the layer's own kinds, an existing object and the
// registered calls: nothing escapes but logged drops, and the other client
// keeps being served.
TEST(NetworkObjects, BoundedFuzzOfTheClientDispatch) {
    World w;
    ASSERT_TRUE(w.ConnectBoth());
    GameObject& object = MakeActor(w.serverScene);
    for (int32_t v : {1, 2, 3}) object.GetComponent<TestActor>()->items.Add(v);
    w.server.Spawn(object);
    uint32_t netId = object.GetComponent<NetworkIdentity>()->NetId();
    ASSERT_TRUE(w.Until([&] { return w.a.FindSpawned(netId) && w.b.FindSpawned(netId); }));

    // The draw below uses 6 as the count, so it has to change with this array.
    const uint16_t kinds[] = {MessageKindOf<SpawnMessage>(),       MessageKindOf<ObjectDestroyMessage>(),
                              MessageKindOf<EntityStateMessage>(), MessageKindOf<RpcMessage>(),
                              MessageKindOf<CommandMessage>(),     MessageKindOf<NetworkPongMessage>()};
    const int32_t calls[] = {RemoteCallRegistry::Of<&TestActor::RpcShout>().id,
                             RemoteCallRegistry::Of<&TestActor::TargetNote>().id,
                             RemoteCallRegistry::Of<&TestActor::CmdAim>().id};
    // A fixed start value gives the same payloads in each run, so a failure can be repeated.
    uint32_t state = 4242;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped before
        // the remainders are taken. The unsigned overflow in the step wraps and is well defined.
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        NetworkWriter payload;
        payload.WriteUInt16(kinds[next() % 6]);
        // Each leading field is present about half the time, so some payloads look valid for
        // longer and reach deeper code, while others break at once.
        if (next() % 2) payload.WriteNetId(netId);
        if (next() % 2) payload.WritePackedUInt32(next() % 2);
        // About a third of these carry the known template id, so that a spawn can find its
        // factory; the others carry one of the registered call ids.
        if (next() % 2) payload.WriteInt32(next() % 3 == 0 ? TemplateId : calls[next() % 3]);
        size_t tail = next() % 24;
        for (size_t i = 0; i < tail; ++i) payload.WriteByte(static_cast<uint8_t>(next()));
        // The bytes go straight to the dispatch without a socket, so an exception that escaped it
        // would end the test here.
        w.b.HandleMessage(payload.Data());
    }
    // Lets the scene work through whatever objects the payloads created or removed.
    w.sceneB.RunFrame();
    // Client a and the server are unharmed.
    object.GetComponent<TestActor>()->SetHealth(9);
    ASSERT_TRUE(w.Until([&] { return ActorOf(w.a.FindSpawned(netId)).health == 9; }));
}

TEST(NetworkObjects, ClientTimeConvergesOnTheServersOverLoopback) {
    // Both ends read one manual clock that moves 1 ms before the server's
    // turn and 1 ms before the client's: a ping and its pong each take 1 ms
    // when the kernel delivers at once, and a late delivery (scheduling)
    // only makes one leg longer, which the bound below allows for.
    const double step = 0.001;
    ManualClock clock;
    // Done before the world exists, so the server already reads about 1000 seconds when the client
    // has no sample yet.
    clock.Advance(1000.0);  // the client's time starts far from the server's
    World w(&clock);
    // Replaces World::Frame because the clock must move between the two sides. A ping flushed at
    // time t is read at t + 1 ms and its pong at t + 2 ms, so the shortest round trip is 2 ms.
    auto frame = [&] {
        clock.Advance(step);
        w.server.Poll();
        w.server.Flush();
        clock.Advance(step);
        w.a.Poll();
        w.a.Flush();
    };
    ASSERT_TRUE(PumpUntil(frame, [&] { return w.a.IsConnected(); }));
    w.a.networkTime.pingInterval = 0.0;
    // Lifted along with the client's interval, since one ping per frame would otherwise come
    // faster than the server's limit allows.
    w.server.limits.minPingInterval = 0.0;
    // A ping a frame: many samples come back over these frames.
    int framesSynchronised = 0;
    // The counter stands behind the && and so grows only in frames where the clock is already
    // synchronised: 500 such frames are required.
    ASSERT_TRUE(PumpUntil(frame, [&] { return w.a.networkTime.Synchronised() && ++framesSynchronised >= 500; }));
    // Each sample's offset is wrong by half the difference between its two
    // legs; each leg takes at least one step, so that is at most half the
    // round trip less one step, and the smoothing keeps the bound.
    double difference = w.a.Time() - w.server.Time();
    EXPECT_GE(w.a.Rtt(), 2 * step - 1e-9);
    // With a round trip of 2 ms the bound is 0: both legs took 1 ms. With 4 ms, split into 1 and
    // 3, the offset may be wrong by 1 ms, which is 4 / 2 - 1. The 1e-9 covers rounding.
    EXPECT_LE(std::abs(difference), w.a.Rtt() / 2 - step + 1e-9) << "rtt " << w.a.Rtt();
    // Holds whatever round trip was measured, so a large one cannot excuse a client that never
    // left its starting time.
    EXPECT_LT(std::abs(difference), 1.0);
}

// A host: a server and its own client over the in-process channel, ready.
struct Host {
    Host() {
        server.clock = &sceneClock;
        server.Start(false, 0);
        auto [serverSide, clientSide] = LocalChannel::CreatePair();
        serverEnd = serverSide;
        clientEnd = clientSide;
        // The server must know its end of the channel before the client connects through the other
        // one.
        local = &server.AddLocalConnection(serverEnd);
        // Passing the server is what makes this a host's client, which shares the server's objects
        // and clock instead of building copies.
        client.ConnectLocal(clientEnd, &server);
        // The order matters: the client polls to take up the connection, then declares itself
        // ready, and the server's poll reads that, so local is ready when the constructor ends.
        client.Poll();
        client.Ready();
        server.Poll();
    }
    // The tests unpack this struct by position, so a member added or moved here has to be followed
    // in their bindings.
    ManualClock sceneClock;
    Scene scene{sceneClock};
    NetworkServer server;
    std::shared_ptr<LocalChannel> serverEnd, clientEnd;
    NetworkConnection* local = nullptr;
    NetworkClient client;
};

TEST(NetworkObjects, HostRunsItsOwnCommandDirectlyAndSharesTheObject) {
    Host host;
    auto& [sceneClock, scene, server, serverEnd, clientEnd, localPointer, client] = host;
    NetworkConnection& local = *localPointer;
    EXPECT_TRUE(local.isReady);

    GameObject& playerObject = MakeActor(scene);
    TestActor& player = *playerObject.GetComponent<TestActor>();
    ASSERT_TRUE(server.AddPlayerForConnection(local, playerObject));
    client.Poll();
    // The same pointer, not an equal copy: on a host the client's player is the server's object.
    ASSERT_EQ(client.LocalPlayer(), playerObject.GetComponent<NetworkIdentity>());
    EXPECT_TRUE(player.IsServer());
    EXPECT_TRUE(player.IsClient());
    EXPECT_TRUE(player.IsLocalPlayer());
    EXPECT_EQ(player.startedLocalPlayer, 1);

    player.Command<&TestActor::CmdSetHealth>(42);
    EXPECT_EQ(player.commands, 1);  // at once, nothing sent
    EXPECT_EQ(player.health, 42);
    std::vector<uint8_t> nothing;
    // Both directions are empty, so the command ran as a direct call and not through the channel.
    EXPECT_FALSE(clientEnd->Receive(nothing));
    EXPECT_FALSE(serverEnd->Receive(nothing));

    // An observer call reaches the host's own client through the next receive phase.
    player.Rpc<&TestActor::RpcShout>(std::string("warp"));
    // Unlike the command, the call waits in the channel until the client polls, as it would for a
    // remote client.
    EXPECT_TRUE(player.rpcs.empty());
    client.Poll();
    EXPECT_EQ(player.rpcs, std::vector<std::string>{"warp"});
    // No state goes to the host's own client.
    player.SetHealth(43);
    server.Broadcast();
    // The client already sees the changed object itself, so a delta would only apply the same
    // value again.
    EXPECT_FALSE(clientEnd->Receive(nothing));
    sceneClock.Advance(1.5);
    EXPECT_EQ(client.Time(), 1.5);  // the host's client reads the server's clock
    // The host's client sees the server's own list changes through the callback.
    player.items.Add(8);
    // No message is involved: the callback runs within Add, with index 0, the old value 0 and the
    // new value 8.
    ASSERT_EQ(player.listChanges.size(), 1u);
    EXPECT_EQ(player.listChanges[0], std::make_tuple(SyncListInt::Operation::Add, size_t{0}, 0, 8));
}

// A host has no copy to withhold, so an object its client does not observe is hidden through
// OnSetHostVisibility.
TEST(NetworkObjects, OnAHostAnObjectItsClientDoesNotObserveIsHiddenFromItsSpawnOn) {
    Host host;
    auto& [sceneClock, scene, server, serverEnd, clientEnd, localPointer, client] = host;
    NetworkConnection& local = *localPointer;
    ASSERT_TRUE(local.isReady);

    GameObject& far = MakePicky(scene);
    PickyVisibility& farVisibility = *far.GetComponent<PickyVisibility>();
    server.Spawn(far);
    // The chosen set was empty at the spawn, which gives exactly one call, with false.
    EXPECT_EQ(farVisibility.hostVisibility, std::vector<bool>{false});
    farVisibility.chosen = {&local};
    server.RebuildObservers(*far.GetComponent<NetworkIdentity>(), false);
    EXPECT_EQ(farVisibility.hostVisibility, (std::vector<bool>{false, true}));

    GameObject& near = MakePicky(scene);
    PickyVisibility& nearVisibility = *near.GetComponent<PickyVisibility>();
    nearVisibility.chosen = {&local};
    server.Spawn(near);
    // Observed from the start, so there is a single true and no hiding in between.
    EXPECT_EQ(nearVisibility.hostVisibility, std::vector<bool>{true});
}

// Sends each kind of call in the direction it must not go. The net id stays 0, which no spawned
// object has, so the message must be recognised by its call id alone.
TEST(NetworkObjects, WrongSideCallsLogTheirTexts) {
    World w;
    ASSERT_TRUE(w.ConnectBoth());
    LogCapture log;
    RpcMessage toServer;
    toServer.callId = RemoteCallRegistry::Of<&TestActor::RpcShout>().id;
    w.a.Connection()->Send(toServer);
    RpcMessage targetToServer;
    targetToServer.callId = RemoteCallRegistry::Of<&TestActor::TargetNote>().id;
    w.a.Connection()->Send(targetToServer);
    CommandMessage toClient;
    toClient.callId = RemoteCallRegistry::Of<&TestActor::CmdSetHealth>().id;
    w.B().Send(toClient);
    // The lines come from both ends, the first two from the server and the third from b, so all
    // three are awaited together.
    ASSERT_TRUE(w.Until([&] {
        return log.Contains(LogLevel::Error, "RPC RpcShout called on server.") &&
               log.Contains(LogLevel::Error, "TargetRPC TargetNote called on server.") &&
               log.Contains(LogLevel::Error, "Command CmdSetHealth called on client.");
    }));
}

// The first change has already been applied when the second fails, so the copy no longer matches
// the server. The client therefore leaves instead of carrying on with a wrong list.
TEST(NetworkObjects, ADeltaWhoseListChangesBreakPartWayDisconnectsThatClientOnly) {
    World w;
    ASSERT_TRUE(w.ConnectBoth());
    GameObject& object = MakeActor(w.serverScene);
    w.server.Spawn(object);
    uint32_t id = object.GetComponent<NetworkIdentity>()->NetId();
    ASSERT_TRUE(w.Until([&] { return w.a.FindSpawned(id) && w.b.FindSpawned(id); }));
    LogCapture log;
    // Two list changes announced: the first applies, the second is cut off.
    NetworkWriter component;
    // List changes stand ahead of the component's fields and begin with their count.
    component.WritePackedUInt32(2);
    component.WriteByte(0);  // add
    component.WritePackedInt32(7);
    component.WriteByte(0);  // add, without its element
    NetworkWriter body;
    // A mask of 1 names component 0, the TestActor. Its length and bytes follow, and the length is
    // correct, so the break lies inside the component's own data.
    body.WritePackedUInt64(1);
    body.WritePackedUInt32(static_cast<uint32_t>(component.Size()));
    body.WriteBytes(component.Data());
    w.A().Send(EntityStateMessage{id, body.ToVector()});
    ASSERT_TRUE(w.Until([&] { return !w.a.Active(); }));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "list changes broke part-way"));
    object.GetComponent<TestActor>()->SetHealth(4);
    // The hand-built message went to a alone, so b's copy must still take deltas.
    ASSERT_TRUE(w.Until([&] { return ActorOf(w.b.FindSpawned(id)).health == 4; }));
}

// A spawned object's networked components are addressed by index on every
// client and held in its identity's table: they stay as they were spawned.
TEST(NetworkObjects, NetworkedComponentsOfASpawnedObjectCanBeNeitherAddedNorRemoved) {
    ManualClock clock;
    Scene scene(clock);
    NetworkServer server;
    server.clock = &clock;
    server.Start(false, 0);
    auto [serverEnd, clientEnd] = LocalChannel::CreatePair();
    // No NetworkClient is used here: the raw channel end lets the test see whether a message was
    // sent at all.
    NetworkConnection& viewer = server.AcceptConnection(serverEnd);
    server.SetClientReady(viewer);
    GameObject& object = MakePicky(scene);
    auto* picky = object.GetComponent<PickyVisibility>();
    picky->chosen = {&viewer};
    TestActor& actor = *object.GetComponent<TestActor>();
    // Asked for before the spawn: falls due while the object is spawned.
    scene.Destroy(*picky, 0.5);
    server.Spawn(object);
    LogCapture log;

    // Caught by hand and not with EXPECT_THROW, because the text must also name the object.
    try {
        scene.Destroy(actor);
        ADD_FAILURE() << "removal accepted";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("PickyActor"), std::string::npos);
    }
    EXPECT_THROW(scene.Destroy(*object.GetComponent<NetworkIdentity>()), std::logic_error);
    EXPECT_THROW(object.AddComponent<TestActor>(), std::logic_error);
    // Neither the refused removals nor the refused addition may leave a trace.
    EXPECT_EQ(object.ComponentCount(), 3u);  // identity, actor, visibility
    // Five steps of 0.2 carry the clock to about 1.0, well past the 0.5 at which the delayed
    // removal falls due. It is refused with a log line, as no caller is there to catch an
    // exception.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(0.2);
        scene.RunFrame();
    }
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "refused"));
    ASSERT_EQ(object.GetComponent<PickyVisibility>(), picky);

    // The send loop still reads every component it spawned with.
    std::vector<uint8_t> message;
    // Empties the channel of the spawn message, so that what is received next must be the delta.
    while (clientEnd->Receive(message)) {}
    actor.SetHealth(3);
    server.Broadcast();
    ASSERT_TRUE(clientEnd->Receive(message));

    // Once unspawned the object is the game's to change again.
    server.Unspawn(object);
    scene.Destroy(*picky);
    object.AddComponent<TestActor>();
    clock.Advance(0.1);
    scene.RunFrame();
    EXPECT_EQ(object.GetComponent<PickyVisibility>(), nullptr);
    // The original actor and the one just added; both changes were refused while the object was
    // spawned.
    EXPECT_EQ(object.GetComponents<TestActor>().size(), 2u);
}

// No broadcast runs between the two spawns, so the health of 5 can reach the client only in the
// second initial state.
TEST(NetworkObjects, ASpawnAgainInTheSameFrameCarriesTheChangesMadeMeanwhile) {
    ManualClock clock;
    Scene serverScene(clock, "server");
    Scene clientScene(clock, "client");
    NetworkServer server;
    server.clock = &clock;
    server.Start(false, 0);
    auto [serverEnd, clientEnd] = LocalChannel::CreatePair();
    NetworkConnection& viewer = server.AcceptConnection(serverEnd);
    server.SetClientReady(viewer);
    NetworkClient client;
    client.scene = &clientScene;
    client.RegisterTemplate(TemplateId, TemplatePath, [](Scene& s) -> GameObject& { return MakeActor(s); });
    // Connected without a server pointer, so this client builds its own copies although it uses
    // the in-process channel.
    client.ConnectLocal(clientEnd);

    GameObject& object = MakeActor(serverScene);
    TestActor& actor = *object.GetComponent<TestActor>();
    server.Spawn(object);
    actor.SetHealth(5);
    server.Unspawn(object);
    server.Spawn(object);
    // One poll takes in the first spawn, its removal and the second spawn in the order they were
    // sent. The copy is then looked up by the newest id.
    client.Poll();
    NetworkIdentity* copy = client.FindSpawned(object.GetComponent<NetworkIdentity>()->NetId());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ActorOf(copy).health, 5);
}

// Returns false and so leaves the choice of observers to the server. It serves only to count how
// often the hook is asked after the spawn.
class CountedVisibility : public NetworkBehaviour {
public:
    int rebuilds = 0;
    bool OnRebuildObservers(std::vector<NetworkConnection*>&, bool initial) override {
        if (!initial) ++rebuilds;
        return false;
    }
};

TEST(NetworkObjects, ObserverRebuildsSpreadOverTheirIntervalOncePerObject) {
    ManualClock clock;
    Scene scene(clock);
    NetworkServer server;
    server.clock = &clock;
    server.observerRebuildInterval = 1.0;
    server.Start(false, 0);
    std::vector<CountedVisibility*> hooks;
    for (int i = 0; i < 32; ++i) {
        GameObject& object = scene.CreateObject("Watched");
        object.SetTemplatePath("Prefabs/Watched");
        object.AddComponent<NetworkIdentity>();
        hooks.push_back(&object.AddComponent<CountedVisibility>());
        server.Spawn(object);
    }
    auto total = [&] {
        int sum = 0;
        for (auto* hook : hooks) sum += hook->rebuilds;
        return sum;
    };
    // Called once before the clock moves, so the frames below are measured from a known start.
    server.RebuildDueObservers();
    for (int frame = 0; frame < 8; ++frame) {
        // 0.125 is exact in binary, so eight steps add up to exactly 1.0 and no rounding can shift
        // an object into another frame.
        clock.Advance(0.125);
        int before = total();
        server.RebuildDueObservers();
        EXPECT_EQ(total() - before, 4);
    }
    // The frames add up to 32 rebuilds; this also rules out that one object was rebuilt twice and
    // another left out.
    for (auto* hook : hooks) EXPECT_EQ(hook->rebuilds, 1);
}

}  // namespace
}  // namespace engine::net
