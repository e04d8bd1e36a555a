#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Vector2.h"
#include "engine/net/NetworkServer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/testing/SteppedScene.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/ScopedNetworkTime.h"
#include "game/testing/content/TestEntity.h"
#include "game/testing/content/TestPlayer.h"

// The combat, cast and skill tests' world: a server without listeners (so
// nobody observes and no state machine runs by itself), the actors' content,
// network time at 100 s, and actors with a one-unit body spawned where asked:
//
//   TestPlayer& hero = Spawn<TestPlayer>("Hero", {0, 0});
//   TestEntity& wolf = Spawn("Wolf", {3, 0}, 500);
class CombatWorld : public ActorContentTest {
public:
    engine::testing::SteppedScene world;
    engine::net::NetworkServer server;
    ScopedNetworkTime time{100.0};

    template <class T = TestEntity>
    T& Spawn(const std::string& name, engine::Vector2 at, int32_t health = 1000) {
        engine::GameObject& object = world.scene.CreateObject(name);
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        T& actor = object.AddComponent<T>();
        actor._healthMax = {health, 0};
        actor._health = health;
        actor._manaMax = {health, 0};
        actor._mana = health;
        server.Spawn(object);
        return actor;
    }

protected:
    void SetUp() override;
    void TearDown() override;
};
