#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkServer.h"
#include "game/testing/content/TestEntity.h"
#include "game/testing/content/TestMonster.h"
#include "game/testing/content/TestNpc.h"
#include "game/testing/content/TestPlayer.h"

// A server scene and two client scenes joined over loopback TCP, or a host
// (server and its own client over the in-process channel in one scene) with
// one remote client; every side is stepped by hand:
//
//   NetWorld w;
//   TestPlayer& hero = w.Join(w.a, "Hero");      // ready, add-player, spawned at a start position
//   ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()); }));
//
// The server scene is loaded from Scenes/NetWorld.json (a navigation section
// and the objects tagged "StartPosition"); players come from the template
// Prefabs/TestPlayer, plain actors (with a recording animation controller)
// from Prefabs/TestActor (with a recording damage-number queue), projectiles
// from Prefabs/Effects/Arrow. Players and actors walk on the same navigation
// mesh on every side and carry the proximity checker, so each client sees
// what stands in the grid cells around its player.
class NetWorld {
public:
    static constexpr const char* root = "game/testing/content/Actors";
    static constexpr const char* playerTemplate = "Prefabs/TestPlayer";
    static constexpr const char* actorTemplate = "Prefabs/TestActor";
    // The effect template the clients can spawn.
    static constexpr const char* projectileTemplate = "Prefabs/Effects/Arrow";
    // Real monsters, with their state machine.
    static constexpr const char* monsterTemplate = "Prefabs/TestWolf";
    // A monster as clients show it (frame animation, name, health bar); its
    // components are the client's, which the test registers.
    static constexpr const char* shownMonsterTemplate = "Prefabs/TestHowler";
    // The ground item that loot flies out as.
    static constexpr const char* itemTemplate = "Item";
    // A walking NPC with a recording animation controller.
    static constexpr const char* npcTemplate = "Prefabs/TestNpc";
    // The pet the pet items summon.
    static constexpr const char* petTemplate = "Prefabs/TestPet";

    enum class Form { Dedicated, Host };

    explicit NetWorld(Form form = Form::Dedicated);
    ~NetWorld();
    NetWorld(const NetWorld&) = delete;
    NetWorld& operator=(const NetWorld&) = delete;

private:
    // The clients' preferences live in memory for the world's life, its
    // scenes' included: local players load and save their skill bars.
    struct InMemoryPreferences {
        InMemoryPreferences();
        ~InMemoryPreferences();
        std::unique_ptr<engine::Preferences> previous;
    } preferences;

public:
    engine::ManualClock clock;
    engine::Resources resources;
    engine::Scene serverScene{clock, "server"};
    engine::Scene sceneA{clock, "a"};
    engine::Scene sceneB{clock, "b"};
    engine::net::NetworkServer server;
    // On a host, a is the host's own client and shares the server scene.
    engine::net::NetworkClient a, b;

    // One frame on every side: receive, the scenes' frames, send.
    void Frame(double dt = 0.1);
    // Runs in each frame after the scenes' frames, before the server sends:
    // what the server is about to send can be looked at there.
    std::function<void()> beforeSend;
    // Frames until the condition holds (bounded); false when it never did.
    bool Until(const std::function<bool()>& condition);

    // Connects (when needed), readies the client and asks for a player named
    // name; returns the server's player once the client has its local player.
    TestPlayer& Join(engine::net::NetworkClient& client, const std::string& name);
    // A plain actor spawned on the server at a position.
    TestEntity& SpawnActor(const std::string& name, engine::Vector2 at);
    TestMonster& SpawnMonster(const std::string& name, engine::Vector2 at, const char* path = monsterTemplate);
    // A template made in the server scene at a position, not yet spawned.
    engine::GameObject& Place(const std::string& path, engine::Vector2 at);

    // The client's copy of a spawned object, or none.
    template <class T>
    T* Copy(engine::net::NetworkClient& client, uint32_t netId) const {
        engine::net::NetworkIdentity* identity = client.FindSpawned(netId);
        return identity ? identity->GetGameObject().GetComponent<T>() : nullptr;
    }
    engine::Scene& SceneOf(engine::net::NetworkClient& client);

private:
    engine::GameObject& Make(engine::Scene& scene, const std::string& path, engine::Vector3 at = {});

    Form form;
    std::string nextPlayerName;
    bool boundClock = false;
};
