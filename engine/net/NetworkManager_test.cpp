/*
 * Drives the manager through real frames in three setups: a server and a client in separate scenes
 * over loopback, a host in one scene, and a host that loads its player from a template file.
 * TestManager records the hooks in order and builds players by hand, and ManagedPlayer carries one
 * synchronised number that shows whether state arrives. Start positions are tested on their own,
 * without a network.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/StableHash.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/testing/PumpUntil.h"
#include "engine/testing/TempFolder.h"

namespace engine::net {
namespace {

using engine::testing::PumpUntil;

// The smallest networked component with state: level travels in full at first and afterwards under
// dirty bit 1.
class ManagedPlayer : public NetworkBehaviour {
public:
    int32_t level = 0;

    static void DeclareFields(FieldTable& f) {
        NetworkBehaviour::DeclareFields(f);
        f.Field("level", &ManagedPlayer::level);
    }

protected:
    // A delta starts with its mask so the reader knows whether level follows; the initial state
    // has no mask and always holds level. The result tells whether level was written.
    bool OnSerialize(NetworkWriter& w, bool initial) override {
        if (!initial) WriteDirtyBits(w);
        if (initial || IsDirtyBit(1)) w.WritePackedInt32(level);
        return initial || IsDirtyBit(1);
    }
    void OnDeserialize(NetworkReader& r, bool initial) override {
        // Initial state carries no mask, so one with bit 1 set stands in for it. Reading a mask
        // there would consume the bytes of level and shift everything after it.
        uint64_t mask = initial ? 1 : ReadDirtyBits(r);
        if (mask & 1) level = r.ReadPackedInt32();
    }
};

constexpr const char* PlayerPath = "Prefabs/Player";

// Has no fields: its arrival alone is the signal that earlier messages were handled.
struct MarkerTestMsg {
    static constexpr std::string_view TypeName = "MarkerTestMsg";
    void Serialize(NetworkWriter&) const {}
    void Deserialize(NetworkReader&) {}
};

// Records the hooks it sees; templates are made by hand.
class TestManager : public NetworkManager {
public:
    std::vector<std::string> calls;

    TestManager() {
        // Port 0 lets the system pick a free port, so tests do not collide with a port in use.
        port = 0;
        bindAddress = "127.0.0.1";
        networkAddress = "127.0.0.1";
        playerTemplate = PlayerPath;
        // The path is also the player template, so the client registers it twice under the same
        // id.
        spawnTemplates = {PlayerPath};
        // Replaces the default set by the base constructor; it builds the server's players as well
        // as the client's copies.
        instantiateTemplate = [](Scene& scene, const std::string& path) -> GameObject& {
            GameObject& object = scene.CreateObject("Player");
            object.SetTemplatePath(path);
            object.AddComponent<NetworkIdentity>();
            object.AddComponent<ManagedPlayer>();
            return object;
        };
    }
    void OnStartServer() override { calls.push_back("StartServer"); }
    void OnStopServer() override { calls.push_back("StopServer"); }
    void OnStartClient() override { calls.push_back("StartClient"); }
    void OnStartHost() override { calls.push_back("StartHost"); }
    void OnServerConnect(NetworkConnection& connection) override {
        calls.push_back("ServerConnect");
        connection.isAuthenticated = true;  // as the game's login would
    }
    void OnServerReady(NetworkConnection&) override { calls.push_back("ServerReady"); }
    void OnServerDisconnect(NetworkConnection& c) override {
        calls.push_back("ServerDisconnect");
        // The override only records, so the base must be called for the player to be destroyed.
        NetworkManager::OnServerDisconnect(c);
    }
    void OnClientConnect(NetworkConnection& c) override {
        calls.push_back("ClientConnect");
        // The base sends ready and the add-player request; without it no player would appear.
        NetworkManager::OnClientConnect(c);
    }
    void OnClientDisconnect(NetworkConnection& c) override {
        calls.push_back("ClientDisconnect");
        NetworkManager::OnClientDisconnect(c);
    }
};

TEST(NetworkManager, StartPositionsInRegistrationOrder) {
    ManualClock clock;
    Scene scene(clock);
    TestManager manager;
    EXPECT_THROW(manager.GetStartPosition(), std::logic_error);
    GameObject& first = scene.CreateObject("first");
    GameObject& second = scene.CreateObject("second");
    manager.RegisterStartPosition(first);
    manager.RegisterStartPosition(second);
    EXPECT_EQ(&manager.GetStartPosition(), &first);
    manager.UnregisterStartPosition(first);
    EXPECT_EQ(&manager.GetStartPosition(), &second);
    EXPECT_EQ(manager.StartPositions().size(), 1u);
}

TEST(NetworkManager, NearestStartPositionIgnoresDepthAndKeepsTheFirstOfATie) {
    ManualClock clock;
    Scene scene(clock);
    TestManager manager;
    EXPECT_THROW(manager.GetNearestStartPosition(Vector2(0, 0)), std::logic_error);
    GameObject& east = scene.CreateObject("east");
    GameObject& west = scene.CreateObject("west");
    GameObject& deep = scene.CreateObject("deep");
    east.GetTransform().SetPosition(Vector3(10, 0, 0));
    west.GetTransform().SetPosition(Vector3(-10, 0, 0));
    // Far away only through its depth, which does not count.
    deep.GetTransform().SetPosition(Vector3(1, 1, 500));
    manager.RegisterStartPosition(east);
    manager.RegisterStartPosition(west);
    manager.RegisterStartPosition(deep);
    // Without depth, deep is about 1.41 away and the others 10; with depth it would be about 500
    // away and lose.
    EXPECT_EQ(&manager.GetNearestStartPosition(Vector2(0, 0)), &deep);
    manager.UnregisterStartPosition(deep);
    // East and west are equally near: east came first.
    EXPECT_EQ(&manager.GetNearestStartPosition(Vector2(0, 0)), &east);
    // West is 5 away (4 across, 3 up) and east about 16.3, so the tie rule plays no part here.
    EXPECT_EQ(&manager.GetNearestStartPosition(Vector2(-6, 3)), &west);
}

TEST(NetworkManager, DedicatedServerAndClientOverLoopback) {
    ManualClock clock;
    Scene serverScene(clock, "server");
    Scene clientScene(clock, "client");
    // Declared after the scenes and so destroyed before them: each manager's destructor still
    // finds the scene it detaches from.
    TestManager serverSide;
    TestManager clientSide;
    serverSide.AttachTo(serverScene);
    clientSide.AttachTo(clientScene);
    GameObject& start = serverScene.CreateObject("start");
    start.GetTransform().SetPosition(Vector3(4.0f, -2.0f));
    serverSide.RegisterStartPosition(start);

    serverSide.Start(true);  // headless: a server by itself
    ASSERT_TRUE(serverSide.IsServerActive());
    // The server was started with port 0, so the client has to be told the port it really got.
    clientSide.port = serverSide.server.Port();
    clientSide.StartClient();
    EXPECT_TRUE(clientSide.IsConnecting());

    // Both scenes share one clock, which moves once per frame: 20 ms pass for both sides together.
    auto frame = [&] {
        clock.Advance(0.02);
        serverScene.RunFrame();
        clientScene.RunFrame();
    };
    ASSERT_TRUE(PumpUntil(frame, [&] { return clientSide.client.LocalPlayer() != nullptr; }));
    EXPECT_FALSE(clientSide.IsConnecting());
    GameObject& player = clientSide.client.LocalPlayer()->GetGameObject();
    // The client registers no start position, so this place can only have come from the server.
    EXPECT_EQ(player.GetTransform().Position(), Vector3(4.0f, -2.0f));
    // Comparing whole lists checks order and count as well. The add-player step is missing because
    // TestManager does not record it.
    EXPECT_EQ(serverSide.calls, (std::vector<std::string>{"StartServer", "ServerConnect", "ServerReady"}));
    EXPECT_EQ(clientSide.calls, (std::vector<std::string>{"StartClient", "ClientConnect"}));

    // Server state reaches the client through the frame's send phase.
    NetworkConnection& connection = *serverSide.server.Connections().begin()->second;
    ManagedPlayer& serverPlayer = *connection.identity->GetGameObject().GetComponent<ManagedPlayer>();
    serverPlayer.level = 12;
    // Bit 1 is the one OnSerialize tests; without it a delta would leave level out.
    serverPlayer.SetDirtyBit(1);
    ManagedPlayer& copy = *player.GetComponent<ManagedPlayer>();
    ASSERT_TRUE(PumpUntil(frame, [&] { return copy.level == 12; }));

    // A client that asks again for ready and a player changes nothing: no
    // second hook, no second player, no object left over on the server.
    bool markerSeen = false;
    serverSide.server.RegisterHandler<MarkerTestMsg>([&](NetworkConnection&, MarkerTestMsg&) { markerSeen = true; });
    // Sent directly, because OnClientSceneChanged skips ready for a client that already is.
    clientSide.client.Connection()->Send(ReadyMessage{});
    clientSide.client.AddPlayer();
    clientSide.client.AddPlayer();
    clientSide.client.Send(MarkerTestMsg{});  // handled after the requests: one ordered channel
    ASSERT_TRUE(PumpUntil(frame, [&] { return markerSeen; }));
    frame();
    EXPECT_EQ(serverSide.calls, (std::vector<std::string>{"StartServer", "ServerConnect", "ServerReady"}));
    EXPECT_EQ(serverSide.server.Spawned().size(), 1u);
    // Counts objects in the scene, so it would also find a refused player that was made but never
    // spawned.
    EXPECT_EQ(serverScene.FindObjectsOfType<ManagedPlayer>().size(), 1u);

    // The client leaves: the server's disconnect hook destroys the player.
    clientSide.StopClient();
    // The server learns of the leaving client while polling, so frames must run before its table
    // is empty.
    ASSERT_TRUE(PumpUntil(frame, [&] { return serverSide.server.Connections().empty(); }));
    EXPECT_EQ(serverSide.calls.back(), "ServerDisconnect");
    EXPECT_TRUE(serverSide.server.Spawned().empty());

    // Stop, then start again in the same process.
    serverSide.StopServer();
    EXPECT_FALSE(serverSide.IsNetworkActive());
    // The manager is still attached, so a restart needs no second AttachTo.
    serverSide.StartServer();
    EXPECT_TRUE(serverSide.IsServerActive());
}

TEST(NetworkManager, HostGetsItsPlayerAsLocalPlayerOfTheSharedObject) {
    ManualClock clock;
    Scene scene(clock);
    TestManager manager;
    manager.AttachTo(scene);
    GameObject& start = scene.CreateObject("start");
    manager.RegisterStartPosition(start);
    manager.StartHost();
    EXPECT_TRUE(manager.IsHost());
    // The channel is in-process and waits on no socket, so a few frames are enough. The loop ends
    // early once the player exists, and the check below catches a run without one.
    for (int i = 0; i < 4 && !manager.client.LocalPlayer(); ++i) {
        clock.Advance(0.02);
        scene.RunFrame();
    }
    NetworkIdentity* player = manager.client.LocalPlayer();
    ASSERT_NE(player, nullptr);
    // Both flags hold on one object: the host's client uses the server's instance.
    EXPECT_TRUE(player->IsServer());
    EXPECT_TRUE(player->IsClient());
    EXPECT_EQ(scene.FindObjectsOfType<ManagedPlayer>().size(), 1u);  // one object per entity
    // Only the first entry is checked: StartHost starts the server before it raises any other
    // hook.
    EXPECT_EQ(manager.calls.front(), "StartServer");
    manager.StopHost();
    EXPECT_FALSE(manager.IsNetworkActive());
}

TEST(NetworkManager, DefaultInstantiationUsesTheTemplateAtTheResourcePath) {
    engine::testing::TempFolder folder;
    folder.Write("Prefabs/Player.json", R"({
      "type": "Template",
      "components": [
        {"type": "NetworkIdentity"},
        {"type": "ManagedPlayer", "syncInterval": 0.5, "level": 3}
      ]
    })");
    // Points the shared resources at the temporary folder, so the player path resolves to the file
    // just written.
    Resources::ResetShared(folder.Path());
    // The template names its components by type, so both names must be registered before it is
    // loaded.
    NetworkIdentity::Register(ComponentRegistry::Global());
    ComponentRegistry::Global().Register<ManagedPlayer>("ManagedPlayer");
    {
        // The inner block ends manager and scene before the shared resources are reset below.
        ManualClock clock;
        Scene scene(clock);
        // The plain base class, so the default instantiation and hooks are what runs.
        NetworkManager manager;
        manager.port = 0;
        manager.bindAddress = "127.0.0.1";
        manager.playerTemplate = PlayerPath;
        manager.AttachTo(scene);
        GameObject& start = scene.CreateObject("start");
        manager.RegisterStartPosition(start);
        manager.StartHost();
        for (int i = 0; i < 4 && !manager.client.LocalPlayer(); ++i) {
            clock.Advance(0.02);
            scene.RunFrame();
        }
        ASSERT_NE(manager.client.LocalPlayer(), nullptr);
        GameObject& player = manager.client.LocalPlayer()->GetGameObject();
        EXPECT_EQ(player.TemplatePath(), PlayerPath);
        EXPECT_EQ(player.GetComponent<ManagedPlayer>()->syncInterval, 0.5f);
        // The member starts at 0, so 3 shows that the template's value was applied.
        EXPECT_EQ(player.GetComponent<ManagedPlayer>()->level, 3);
        // The same hash under which the client registers the path, which is how a spawn finds its
        // template.
        EXPECT_EQ(manager.client.LocalPlayer()->templateId, StableHashUtf8(PlayerPath));
    }
    // Later tests must not load from the temporary folder.
    Resources::ResetShared();
}

}  // namespace
}  // namespace engine::net
