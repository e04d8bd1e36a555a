/*
 * Checks ServerSpawner on its own in a NetWorld, then through a real server start in a LobbyWorld.
 * The first fixture's helper adds a spawner to the server scene, and the tests look at its
 * handles, at the objects in the scene and at a client's copy.
 */
#include "game/login/ServerSpawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkIdentity.h"
#include "game/login/LobbyWorld.h"
#include "game/testing/actors/NetWorld.h"

namespace {

class ServerSpawns : public ::testing::Test {
protected:
    ServerSpawner& Spawner(std::vector<ServerSpawner::Entry> entries) {
        auto& spawner = w.serverScene.CreateObject("Spawns").AddComponent<ServerSpawner>();
        spawner.spawns = std::move(entries);
        return spawner;
    }
    NetWorld w;
    const std::vector<std::string> spawnable{NetWorld::monsterTemplate, NetWorld::actorTemplate};
};

TEST_F(ServerSpawns, TheListedObjectsAreMadeAtTheirPlacesSpawnedOnceAndSeenByAClient) {
    ServerSpawner& spawner = Spawner({{NetWorld::monsterTemplate, {3, 3}}, {NetWorld::actorTemplate, {4, 2}}});
    spawner.SpawnAll(w.server, w.resources, spawnable);
    // The second call finds both objects alive and must add nothing.
    spawner.SpawnAll(w.server, w.resources, spawnable);
    ASSERT_EQ(spawner.Spawned().size(), 2u);
    engine::GameObject* wolf = spawner.Spawned()[0].Get();
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->GetTransform().Position(), engine::Vector3(3, 3, 0));
    EXPECT_EQ(w.serverScene.FindObjectsOfType<TestMonster>().size(), 1u);
    const uint32_t netId = wolf->GetComponent<engine::net::NetworkIdentity>()->NetId();
    EXPECT_NE(netId, 0u);

    // The client joins after the spawn, so its copy has to come from what a newcomer is sent.
    w.Join(w.a, "Hero");
    EXPECT_TRUE(w.Until([&] { return w.Copy<TestMonster>(w.a, netId) != nullptr; }));
}

TEST_F(ServerSpawns, ATemplateThatIsMissingOrNotSpawnableIsRefusedByNameBeforeAnythingIsMade) {
    for (const std::string bad : {"Prefabs/Nothing", "Prefabs/TestPlayer"}) {
        ServerSpawner& spawner = Spawner({{NetWorld::monsterTemplate, {3, 3}}, {bad, {1, 1}}});
        std::vector<std::string> allowed = spawnable;
        // Each name fails at a different check: "Prefabs/Nothing" is allowed here so that it gets
        // as far as the failed load, while "Prefabs/TestPlayer" is stopped by the spawnable list.
        if (bad == "Prefabs/Nothing") allowed.push_back(bad);
        try {
            spawner.SpawnAll(w.server, w.resources, allowed);
            ADD_FAILURE() << bad << ": spawned";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
        // The valid monster entry comes first, so a spawner that made objects while still checking
        // would leave one here.
        EXPECT_TRUE(w.serverScene.FindObjectsOfType<TestMonster>().empty()) << bad;
    }
}

class ServerStartSpawns : public LobbyWorld {};

TEST_F(ServerStartSpawns, TheServersStartSpawnsTheScenesLists) {
    ASSERT_NE(instance, nullptr);
    // The spawner is added while the server is stopped, so that the next StartServer finds it in
    // the scene.
    server->StopServer();
    auto& spawner = serverScene->CreateObject("Spawns").AddComponent<ServerSpawner>();
    spawner.spawns = {{warrior, {4, 4}}};
    server->StartServer();
    ASSERT_EQ(spawner.Spawned().size(), 1u);
    ASSERT_NE(spawner.Spawned()[0].Get(), nullptr);
    EXPECT_NE(spawner.Spawned()[0].Get()->GetComponent<engine::net::NetworkIdentity>()->NetId(), 0u);
}

}  // namespace
