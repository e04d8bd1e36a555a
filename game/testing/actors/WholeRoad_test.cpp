#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Window.h"
#include "engine/testing/OffscreenWindow.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/loot/ItemDrop.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingSystemMessage.h"

namespace {

using engine::Vector2;
namespace fs = std::filesystem;

Vector2 At(const engine::Component& c) { return c.GetTransform().Position().XY(); }

// A player's whole road through a fight over the network: client A's input
// (clicks through its main camera) drives its local player's control, whose
// commands the server checks and acts on; both clients watch.
class WholeRoad : public ActorContentTest {
protected:
    WholeRoad()
        : root(fs::temp_directory_path() / ("haneul_road_" + std::to_string(getpid()))),
          window(engine::testing::OffscreenWindow()),
          graphics((fs::create_directories(root), window), root.string()) {}
    ~WholeRoad() override { fs::remove_all(root); }

    void SetUp() override {
        ActorContentTest::SetUp();
        w = std::make_unique<NetWorld>();
        engine::render::RenderWorld::Attach(w->sceneA, graphics, false);
        engine::ui::UiSystem::Install(w->sceneA, input);
        messages = &w->sceneA.CreateObject("Messages").AddComponent<RecordingSystemMessage>();
        hero = &w->Join(w->a, "Hero");
        other = &w->Join(w->b, "Other");
        engine::GameObject& cameraObject = w->sceneA.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.GetTransform().SetPosition({At(*hero).x, At(*hero).y, -10.0f});
        camera = &cameraObject.AddComponent<engine::render::Camera>();
        // A's client runs its control once a frame, after its scene's frame,
        // with that frame's input.
        w->beforeSend = [this] {
            input.BeginFrame(++frame, 0.1f);
            if (nextInput) std::exchange(nextInput, nullptr)();
            if (me) me->Player::UpdateClient();
        };
    }
    void TearDown() override {
        w.reset();
        ActorContentTest::TearDown();
    }

    // A press in one frame, the release in the next.
    void Click(Vector2 world) {
        const engine::Vector3 screen = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
        nextInput = [this, screen] {
            input.MoveMouse({screen.x, screen.y});
            input.PressMouse(0);
        };
        w->Frame();
        nextInput = [this] { input.ReleaseMouse(0); };
        w->Frame();
    }
    std::vector<std::string> Popups() const {
        std::vector<std::string> texts;
        for (const auto& popup : messages->popups) texts.push_back(popup.message);
        return texts;
    }

    fs::path root;
    engine::render::Window window;
    engine::render::Graphics graphics;
    engine::input::InputState input;
    int64_t frame = 0;
    std::function<void()> nextInput;
    std::unique_ptr<NetWorld> w;
    engine::render::Camera* camera = nullptr;
    RecordingSystemMessage* messages = nullptr;
    TestPlayer* hero = nullptr;
    TestPlayer* other = nullptr;
    TestPlayer* me = nullptr;
};

TEST_F(WholeRoad, ASelectedMonsterIsWalkedToKilledByCastsAndRewardsItsKillerOnce) {
    Skill thrust(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/Thrust"));
    thrust.level = 1;
    hero->skills.Add(thrust);
    hero->_pysicalDamage = {30, 0};
    hero->levelUpNotice.message = "레벨 업! ";
    // Out of reach at first: A has to walk to it.
    const Vector2 lair = At(*hero) + Vector2{5.0f, 0.0f};
    TestMonster& wolf = w->SpawnMonster("Wolf", lair);
    wolf.moveProbability = 0.0f;
    wolf.agent->Warp(lair);
    wolf.aggroBehaviour = Entity::AggroBehaviour::Pacifistic;
    wolf._level = 2;  // its 36 experience take a player of level 1 to level 2 with 15
    wolf._healthMax = {70, 0};
    wolf.SetHealth(70);
    wolf.healthRecovery = false;
    wolf.dropChances = {{ContentLoader::LoadPath<ScriptableItem>("Designs/Datas/Items/Sword"), 1.0f}};
    ASSERT_TRUE(w->Until([&] {
        me = w->Copy<TestPlayer>(w->a, hero->NetId());
        if (!me || me->skills.Count() != 1) return false;
        for (engine::net::NetworkClient* client : {&w->a, &w->b}) {
            TestMonster* copy = w->Copy<TestMonster>(*client, wolf.NetId());
            if (!copy || Vector2::Distance(At(*copy), lair) > 0.01f) return false;
        }
        return true;
    }));

    Click(lair);
    ASSERT_TRUE(
        w->Until([&] { return hero->target() == &wolf && me->target() && me->target()->NetId() == wolf.NetId(); }));
    EXPECT_FALSE(hero->agent->hasPath());
    Click(lair);
    // The server walks A only where A's reports take it, and casts once in range.
    ASSERT_TRUE(w->Until([&] { return hero->state() == "CASTING"; }));
    EXPECT_LT(Vector2::Distance(At(*hero), lair), 3.0f);
    EXPECT_LT(Vector2::Distance(At(*hero), At(*me)), 0.5f);

    // Each cast ends in "IDLE"; A taps the wolf again until it falls.
    int casts = 1;
    while (wolf.health() > 0 && casts < 10) {
        ASSERT_TRUE(w->Until([&] { return hero->state() == "IDLE" && hero->skills[0].IsReady(); }));
        if (wolf.health() <= 0) break;
        Click(lair);
        ASSERT_TRUE(w->Until([&] { return hero->state() == "CASTING"; }));
        ++casts;
    }
    ASSERT_TRUE(w->Until([&] {
        for (engine::net::NetworkClient* client : {&w->a, &w->b})
            if (w->Copy<TestMonster>(*client, wolf.NetId())->state() != "DEAD") return false;
        return true;
    }));
    EXPECT_GE(hero->SentOf("DealDamageAt").size(), 2u);
    EXPECT_EQ(wolf.health(), 0);

    // The experience came once: a second reward would have made level 3.
    for (int i = 0; i < 30; ++i) w->Frame();
    EXPECT_EQ(hero->level(), 2);
    EXPECT_EQ(hero->experience(), 15);
    EXPECT_EQ(me->level(), 2);
    EXPECT_EQ(me->experience(), 15);
    EXPECT_EQ(Popups(), std::vector<std::string>{"레벨 업! 2"});
    EXPECT_EQ(w->sceneA.FindObjectsWithTag("LevelUpEffect").size(), 1u);
    EXPECT_TRUE(w->sceneB.FindObjectsWithTag("LevelUpEffect").empty());

    // The sword flew out of the corpse and landed on both clients.
    ItemDrop* sword = nullptr;
    for (ItemDrop* drop : w->serverScene.FindObjectsOfType<ItemDrop>())
        if (drop->ItemName == "Sword") sword = drop;
    ASSERT_NE(sword, nullptr);
    EXPECT_GT(Vector2::Distance(sword->endingPoint(), At(wolf)), 0.0f);
    ASSERT_TRUE(w->Until([&] {
        for (engine::net::NetworkClient* client : {&w->a, &w->b}) {
            ItemDrop* copy = w->Copy<ItemDrop>(*client, sword->NetId());
            if (!copy || At(*copy) != sword->endingPoint()) return false;
        }
        return true;
    }));
}

}  // namespace
