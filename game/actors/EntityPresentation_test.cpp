/*
 * Checks what an entity shows on screen: controllers, effects, speech bubble, overlays and cast
 * area. Each test builds an object at a fixed position with recording controllers, then calls the
 * entity or steps the world and reads what the recorders counted. Two tests also start a network
 * server and spawn an entity on it, to show that the same call then makes nothing. State changes
 * are made before a step, because the overlays are checked only after the world has advanced.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkServer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/TextLabel.h"
#include "engine/testing/SteppedScene.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/RecordingAnimationController.h"
#include "game/testing/actors/RecordingDamageEffectController.h"
#include "game/testing/actors/RecordingSkillCastArea.h"
#include "game/testing/actors/RecordingSpeechBubble.h"
#include "game/testing/content/TestEntity.h"

namespace {

class EntityPresentation : public ActorContentTest {
public:
    engine::testing::SteppedScene world;

    TestEntity& WithControllers(const char* name) {
        engine::GameObject& object = world.scene.CreateObject(name);
        // The non-zero position lets the tests tell an offset from the entity apart from a world
        // position.
        object.GetTransform().SetPosition({3, 4, 0});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<RecordingAnimationController>();
        object.AddComponent<RecordingDamageEffectController>();
        // The entity is added last, so the identity and both controllers are already on the object
        // when it is created. The first test expects them to be linked without any step.
        return object.AddComponent<TestEntity>();
    }
};

TEST_F(EntityPresentation, CreationInitialisesTheControllersAndTheTickStepsTheDamageNumbers) {
    TestEntity& entity = WithControllers("Goblin");
    auto* animation = entity.GetGameObject().GetComponent<RecordingAnimationController>();
    auto* damage = entity.GetGameObject().GetComponent<RecordingDamageEffectController>();
    EXPECT_EQ(entity.animationController, animation);
    EXPECT_EQ(animation->owner, &entity);
    EXPECT_EQ(entity.animationControllerTransform, &animation->GetTransform());
    EXPECT_EQ(damage->owner, &entity);
    // Two frames must give exactly two updates, so the damage numbers are stepped once per frame.
    world.StepFrames(2);
    EXPECT_EQ(damage->updates, 2);
}

TEST_F(EntityPresentation, EffectsAreMadeOnlyOffTheServerAndNotForTheDeadWhenAsked) {
    TestEntity& entity = WithControllers("Goblin");
    // The offset is added to the entity's position: (3, 4, 0) + (0, 1, 0) = (3, 5, 0).
    engine::Transform* made = entity.CreateEffect("Prefabs/Effects/Spark", {0, 1, 0}, true, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Position(), engine::Vector3(3, 5, 0));
    EXPECT_EQ(made->GetGameObject().Parent(), &entity.GetGameObject());
    EXPECT_EQ(entity.CreateEffect("Prefabs/Missing", {}, false, false), nullptr);
    entity.stateChange("DEAD");
    // The third argument decides whether death matters: with true a DEAD entity gets no effect,
    // with false it still does.
    EXPECT_EQ(entity.CreateEffect("Prefabs/Effects/Spark", {}, true, false), nullptr);
    EXPECT_NE(entity.CreateEffect("Prefabs/Effects/Spark", {}, false, false), nullptr);

    engine::net::NetworkServer server;
    server.clock = &world.clock;
    server.Start(false, 0);
    server.Spawn(entity.GetGameObject());
    // These are the arguments that succeeded just above, and the entity is still DEAD, so being
    // spawned on the server is the only difference that can give null.
    EXPECT_EQ(entity.CreateEffect("Prefabs/Effects/Spark", {}, false, false), nullptr);
    server.Stop();
}

TEST_F(EntityPresentation, AClientsInstanceGetsOneSpeechBubbleOnTheWorldTextLayer) {
    // The types are registered before the bubble is made, since the cast below succeeds only if
    // the bubble is the recording type.
    engine::render::RegisterRenderComponents(engine::ComponentRegistry::Global());
    engine::ComponentRegistry::Global().Register<RecordingSpeechBubble>("RecordingSpeechBubble");
    TestEntity& entity = WithControllers("Npc");
    entity.InitilizeSpeechBubble({0, 1.5f, 0});
    auto* bubble = dynamic_cast<RecordingSpeechBubble*>(entity.speechBubbleController);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetGameObject().Parent(), &entity.GetGameObject());
    // The entity stands at (3, 4, 0), and the 1.5 offset raises the bubble to 5.5.
    EXPECT_EQ(bubble->GetTransform().Position(), engine::Vector3(3, 5.5f, 0));
    auto* text = bubble->GetGameObject().GetComponentInChildren<engine::render::TextLabel>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->sortingLayer, engine::render::SortingLayer::WorldUI);
    EXPECT_EQ(text->sortingOrder, 1);
    // A repeated call must not add a second bubble; the count over the entity's children stays at
    // 1.
    entity.InitilizeSpeechBubble({0, 1.5f, 0});
    EXPECT_EQ(entity.GetGameObject().GetComponentsInChildren<RecordingSpeechBubble>().size(), 1u);
    world.Step();
    EXPECT_EQ(bubble->updates, 1);

    // The server's instance makes none.
    TestEntity& other = WithControllers("Other");
    engine::net::NetworkServer server;
    server.clock = &world.clock;
    server.Start(false, 0);
    // Spawning comes before the bubble call, because that is what makes this the server's
    // instance. The server borrows the world's clock, so the world has to outlive it.
    server.Spawn(other.GetGameObject());
    other.InitilizeSpeechBubble({0, 1.5f, 0});
    EXPECT_EQ(other.speechBubbleController, nullptr);
    server.Stop();
}

TEST_F(EntityPresentation, OverlaysAndTheCastAreaFollowTheState) {
    TestEntity& entity = WithControllers("Goblin");
    auto& name = world.scene.CreateObject("Name", &entity.GetGameObject()).AddComponent<engine::render::TextLabel>();
    auto& stun = world.scene.CreateObject("Stun", &entity.GetGameObject()).AddComponent<engine::render::TextLabel>();
    // The scene owns this component, so the reference must not be used once the area has been
    // removed further down.
    auto& area = world.scene.CreateObject("Area", &entity.GetGameObject()).AddComponent<RecordingSkillCastArea>();
    entity.nameOverlay = &name;
    entity.stunnedOverlay = &stun;
    entity._skillCastArea = &area;

    // One step in CASTING fills the name label from the object's name, keeps the stun label
    // disabled and updates the area once.
    entity.stateChange("CASTING");
    world.Step();
    EXPECT_EQ(name.text, "Goblin");
    EXPECT_FALSE(stun.Enabled());
    EXPECT_EQ(area.updates, 1);
    // Out of the cast the indicator goes.
    entity.stateChange("STUNNED");
    world.Step();
    EXPECT_TRUE(stun.Enabled());
    // The stun label is checked after one step, but the area only after this second one. By then
    // both the entity's handle and the lookup by name must come back null.
    world.Step();
    EXPECT_EQ(entity._skillCastArea.Get(), nullptr);
    EXPECT_EQ(world.scene.Find("Area"), nullptr);
}

}  // namespace
