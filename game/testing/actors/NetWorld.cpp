/*
 * Builds a small networked game in one process and steps it by hand. The constructor registers
 * components, loads the server scene, starts the server and prepares both clients to create their
 * copies from the same templates. Frame then moves every side forward in a fixed order, and Until
 * repeats it while waiting for a condition. Join and the spawn helpers rest on these two: Join
 * drives the connection handshake through Until, while the helpers create objects on the server
 * that reach clients in later frames. One manual clock times all scenes, the server and the
 * clients.
 */
#include "game/testing/actors/NetWorld.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/StableHash.h"
#include "engine/core/Template.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/net/LocalChannel.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/testing/PumpUntil.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/interest/InterestComponents.h"
#include "game/actors/movement/MovementComponents.h"
#include "game/actors/skills/ActorContentTypes.h"
#include "game/content/ContentLoader.h"
#include "game/content/NetworkClock.h"
#include "game/testing/actors/RecordingAnimationController.h"
#include "game/testing/actors/RecordingDamageEffectController.h"
#include "game/testing/actors/RecordingSpeechBubble.h"
#include "game/testing/content/TestPet.h"

namespace {

// Templates refer to components by these names, so this must run before any scene or template is
// loaded. A name need not match its C++ type: TestEntity is registered as "TestMonster", and
// TestMonster as "TestWolf".
void RegisterComponents() {
    engine::ComponentRegistry& components = engine::ComponentRegistry::Global();
    engine::net::NetworkIdentity::Register(components);
    components.Register<TestPlayer>("TestPlayer");
    components.Register<TestEntity>("TestMonster");
    components.Register<TestMonster>("TestWolf");
    components.Register<TestNpc>("TestNpc");
    components.Register<TestPet>("TestPet");
    components.Register<RecordingAnimationController>("RecordingAnimationController");
    components.Register<RecordingDamageEffectController>("RecordingDamageEffectController");
    // The actors' content root gives client copies a speech bubble of this kind.
    engine::render::RegisterRenderComponents(components);
    components.Register<RecordingSpeechBubble>("RecordingSpeechBubble");
    engine::physics::RegisterPhysicsComponents(components);
    ActorContentTypes::RegisterAll();
    MovementComponents::Register(components);
    InterestComponents::Register(components);
}

// Clients walk their copies on the same mesh as the server.
void LoadNavigation(engine::Scene& scene) {
    std::ifstream file(engine::testing::SourceTree::Path(NetWorld::root) / "Scenes" / "NetWorld.json");
    nlohmann::json sceneFile = nlohmann::json::parse(file);
    // Only the navigation section is taken, so the client scenes get the mesh without the server's
    // start positions. A scene file lacking that section throws here.
    engine::nav::SceneNavigation::LoadSceneSection(scene, sceneFile.at("navigation"));
}

}  // namespace

// SetShared hands back the preferences it replaces; they are kept here and put back by the
// destructor. As this member is declared before the scenes, it is destroyed after them.
NetWorld::InMemoryPreferences::InMemoryPreferences()
    : previous(engine::Preferences::SetShared(engine::Preferences::InMemory())) {}

NetWorld::InMemoryPreferences::~InMemoryPreferences() { engine::Preferences::SetShared(std::move(previous)); }

NetWorld::NetWorld(Form form) : resources(engine::testing::SourceTree::Path(root) / "Resources"), form(form) {
    RegisterComponents();
    // Client copies load their presentation templates ("SpeechBubbleController",
    // effects) from the test content, never from the shipped assets, whose
    // components only a client program registers.
    ContentLoader::SetRoot(engine::testing::SourceTree::Path(root) / "Resources");
    engine::SceneLoader loader(resources, engine::testing::SourceTree::Path(root) / "Scenes");
    // The loader must know the navigation section before it loads the scene file that contains
    // one.
    engine::nav::SceneNavigation::RegisterSceneSection(loader);
    loader.Load(serverScene, "NetWorld");

    server.clock = &clock;
    // The actors' network time is the server's, which runs with the stepped
    // clock, unless the test keeps a time of its own.
    if (!NetworkClock::Bound()) {
        // The binding captures this world, so it must not outlive it. The flag below makes the
        // destructor remove only a binding made here, not one a test already had.
        NetworkClock::Bind([this] { return server.Time(); });
        boundClock = true;
    }
    // Stands in for the login, which decides who is authenticated.
    server.onConnected = [](engine::net::NetworkConnection& connection) { connection.isAuthenticated = true; };
    server.onAddPlayer = [this](engine::net::NetworkConnection& connection, engine::net::AddPlayerMessage&) {
        std::vector<engine::GameObject*> starts = serverScene.FindObjectsWithTag("StartPosition");
        if (starts.empty()) throw std::logic_error("NetWorld: no start position");
        // The start position follows the number of connections: with two starts, a count of 1
        // takes index 1 and a count of 2 wraps round to index 0.
        engine::GameObject& player =
            Make(serverScene, playerTemplate,
                 starts[server.Connections().size() % starts.size()]->GetTransform().Position());
        // Join leaves the name here before it asks for the player. It is set before the player is
        // handed to the connection, so the player is spawned already named.
        player.SetName(nextPlayerName);
        server.AddPlayerForConnection(connection, player);
    };
    // Port 0 lets the system pick a free port, which Join reads back through server.Port().
    server.Start(true, 0, "127.0.0.1");
    // Checked up front, so a broken player or actor template fails here and not in the middle of a
    // test.
    for (const char* path : {playerTemplate, actorTemplate}) {
        const engine::Template* found = resources.LoadPath<engine::Template>(path);
        if (!found) throw std::logic_error(std::string("NetWorld: no template ") + path);
        MovementComponents::CheckOrder(*found, path);
    }
    for (auto [client, scene] : {std::pair{&a, &sceneA}, std::pair{&b, &sceneB}}) {
        LoadNavigation(*scene);
        client->clock = &clock;
        client->scene = scene;
        for (const char* path : {playerTemplate, actorTemplate, projectileTemplate, monsterTemplate, itemTemplate,
                                 npcTemplate, petTemplate, shownMonsterTemplate}) {
            std::string templatePath = path;
            // The template is keyed by the hash of its path. The callback keeps its own copy of
            // the path and makes the object in whichever scene it is given.
            client->RegisterTemplate(
                engine::StableHashUtf8(templatePath), templatePath,
                [this, templatePath](engine::Scene& s) -> engine::GameObject& { return Make(s, templatePath); });
        }
    }
    // Must follow the loop above, which gave client a its own scene; here that is replaced by the
    // server's, and a is connected without TCP.
    if (form == Form::Host) {
        auto [serverEnd, clientEnd] = engine::net::LocalChannel::CreatePair();
        server.AddLocalConnection(serverEnd);
        a.scene = &serverScene;
        a.ConnectLocal(clientEnd, &server);
    }
}

// The network clock goes first because it reads this world's server, and the clients leave while
// the server is still running.
NetWorld::~NetWorld() {
    if (boundClock) NetworkClock::Unbind();
    a.Disconnect();
    b.Disconnect();
    server.Stop();
}

engine::GameObject& NetWorld::Make(engine::Scene& scene, const std::string& path, engine::Vector3 at) {
    const engine::Template* found = resources.LoadPath<engine::Template>(path);
    if (!found) throw std::logic_error("NetWorld: no template " + path);
    // Placed as it is made: its navigation agent starts there.
    engine::GameObject& object = scene.Instantiate(*found, at, {});
    object.SetTemplatePath(path);
    return object;
}

engine::Scene& NetWorld::SceneOf(engine::net::NetworkClient& client) { return *client.scene; }

// Each side receives before its scene runs and sends afterwards, so what a client flushes in one
// frame reaches the server in the next at the earliest.
void NetWorld::Frame(double dt) {
    clock.Advance(dt);
    server.Poll();
    a.Poll();
    b.Poll();
    serverScene.RunFrame();
    // On a host, client a lives in the server scene, which has already run above; sceneA stays
    // idle.
    if (form == Form::Dedicated) sceneA.RunFrame();
    sceneB.RunFrame();
    if (beforeSend) beforeSend();
    server.Broadcast();
    server.Flush();
    a.Flush();
    b.Flush();
}

// Each try is a full frame of 0.1 s, so waiting also moves game time on: ten frames add one second
// to timers and cooldowns.
bool NetWorld::Until(const std::function<bool()>& condition) {
    return engine::testing::PumpUntil([this] { Frame(); }, condition, 20000);
}

TestPlayer& NetWorld::Join(engine::net::NetworkClient& client, const std::string& name) {
    // The host's own client is already connected by the constructor and skips this step.
    if (!client.Active()) client.Connect("127.0.0.1", server.Port());
    if (!Until([&] { return client.IsConnected(); })) throw std::runtime_error("NetWorld: no connection");
    // There is one slot for the name, so joins must follow one another; waiting for the local
    // player below ensures that the name has been used before Join returns.
    nextPlayerName = name;
    client.Ready();
    client.AddPlayer();
    if (!Until([&] { return client.LocalPlayer() != nullptr; }))
        throw std::runtime_error("NetWorld: no local player for " + name);
    uint32_t netId = client.LocalPlayer()->NetId();
    // Client and server hold separate objects under one net id, except on a host; the id leads
    // from the client's player to the server's.
    engine::net::NetworkIdentity* identity = server.FindSpawned(netId);
    if (!identity) throw std::runtime_error("NetWorld: the server lost " + name);
    return *identity->GetGameObject().GetComponent<TestPlayer>();
}

// The template at this path must carry a TestMonster, since the result is dereferenced without a
// check.
TestMonster& NetWorld::SpawnMonster(const std::string& name, engine::Vector2 at, const char* path) {
    // Placed as it is made: its navigation agent starts there.
    engine::GameObject& object = Make(serverScene, path, {at.x, at.y, 0.0f});
    object.SetName(name);
    server.Spawn(object);
    return *object.GetComponent<TestMonster>();
}

engine::GameObject& NetWorld::Place(const std::string& path, engine::Vector2 at) {
    return Make(serverScene, path, {at.x, at.y, 0.0f});
}

TestEntity& NetWorld::SpawnActor(const std::string& name, engine::Vector2 at) {
    engine::GameObject& object = Make(serverScene, actorTemplate, {at.x, at.y, 0.0f});
    // Named before the spawn, so that the name is in place when the server first announces the
    // object.
    object.SetName(name);
    server.Spawn(object);
    return *object.GetComponent<TestEntity>();
}
