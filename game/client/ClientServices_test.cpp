/*
 * Tests the client's presentation services: damage numbers, system messages, camera shake, health
 * bar, speech bubble and automatic targeting. Each test builds objects by hand in a stepped scene,
 * calls the service as the game would and reads back the popups, labels or fields it changed.
 * Services that are updated by their owner go through Frame, the others run from the scene's steps
 * alone. The targeting tests use a player that records its commands, so the test itself plays the
 * server's part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextLabel.h"
#include "engine/testing/SteppedScene.h"
#include "engine/ui/Label.h"
#include "game/actors/ActorWorld.h"
#include "game/client/ClientAutoSelectTarget.h"
#include "game/client/ClientDamageEffectController.h"
#include "game/client/ClientHealthBar.h"
#include "game/client/ClientShakeCamera.h"
#include "game/client/ClientSpeechBubble.h"
#include "game/client/ClientSystemMessage.h"
#include "game/client/DamagePopup.h"
#include "game/client/SystemMessagePopup.h"
#include "game/content/ContentAsset.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/content/TestMonster.h"
#include "game/testing/content/TestPlayer.h"

namespace {

// A player that records the target commands instead of sending them.
class TargetingPlayer : public TestPlayer {
public:
    std::vector<std::string> commands;
    void CmdSetTarget(engine::net::NetworkIdentity* ni) override {
        // Recording does not change the target. A test that needs the server's confirmation calls
        // SetTarget itself.
        commands.push_back("CmdSetTarget " + ni->GetGameObject().Name());
    }
    void CmdClearTarget() override { commands.push_back("CmdClearTarget"); }
};

// Shared fixture: a fresh scene for each test, with helpers that make monsters and realms and read
// the damage numbers on screen.
class ClientServices : public ActorContentTest {
public:
    engine::testing::SteppedScene world;

    struct Number {
        std::string text;
        float x, y, delay;
        engine::render::Color color;
    };

    // One frame, with the step the owner's tick gives its presentation.
    template <class Service>
    void Frame(Service& service) {
        // The scene steps first, so numbers created in OnUpdate are read at their starting place,
        // before a further step can move them.
        world.Step();
        service.OnUpdate();
    }

    std::vector<Number> Numbers() {
        std::vector<Number> out;
        // The tests index this list by order of appearance, so they rely on the search returning
        // popups in the order they were created.
        for (DamagePopup* popup : world.scene.FindObjectsOfType<DamagePopup>()) {
            engine::Vector3 at = popup->GetTransform().Position();
            out.push_back({popup->Label()->text, at.x, at.y, popup->DelayTime, popup->Label()->style.color});
        }
        return out;
    }

    TestMonster& MonsterAt(const std::string& name, float x, const char* realm = nullptr) {
        engine::GameObject& object = world.scene.CreateObject(name);
        object.GetTransform().SetPosition({x, 0, 0});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        auto& monster = object.AddComponent<TestMonster>();
        monster._health = 10;
        // Without a realm name the monster keeps the realm it was constructed with.
        if (realm) monster.Realm = &Realm(realm);
        return monster;
    }

    // Makes a new asset on each call, even for a name used before: two entities of the same realm
    // share the name but not the pointer.
    const ContentAsset& Realm(const std::string& name) {
        realms.emplace_back(std::make_unique<NamedAsset>());
        realms.back()->name = name;
        return *realms.back();
    }

    struct NamedAsset : ContentAsset {
        void Load(const nlohmann::json&) override {}
    };
    // Entities hold plain pointers to these assets. Owning them through unique_ptr keeps the
    // addresses valid when the vector grows.
    std::vector<std::unique_ptr<NamedAsset>> realms;
};

TEST_F(ClientServices, SplitHitsAlternateSidesOneDelayStepApartAndFixedDamageComesNextFrame) {
    engine::GameObject& object = world.scene.CreateObject("Wolf");
    auto& numbers = object.AddComponent<ClientDamageEffectController>();
    auto& owner = object.AddComponent<engine::net::NetworkIdentity>();
    (void)owner;
    // No skill of that name: no delays beyond the steps of zero.
    numbers.AddDamageEffectInfo(0, 3, "", 100, 0, DamageType::Normal, DamageType::Normal, {-1, 0}, 15);
    // One entry for the split hit and one for the fixed damage of 15; the three parts are not
    // queued separately.
    ASSERT_EQ(numbers.Queue().size(), 2u);
    EXPECT_EQ(numbers.Queue()[1].PysicalDamageType, DamageType::AddDamage);

    Frame(numbers);
    std::vector<Number> first = Numbers();
    ASSERT_EQ(first.size(), 3u);
    // The sides alternate from the right. Each part shows 100 / 3 = 33, and the remainder of 1 is
    // not shown.
    const float xs[] = {0.06f, -0.06f, 0.06f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i].text, "33");
        EXPECT_FLOAT_EQ(first[i].x, xs[i]);
        EXPECT_FLOAT_EQ(first[i].y, 0.3f);
    }
    // One queue entry is shown per frame, so the fixed damage arrives now as a fourth number while
    // the first three are still up.
    Frame(numbers);
    std::vector<Number> second = Numbers();
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[3].text, "15");
    // Fixed damage has its own place, further out and higher than the 0.06 and 0.3 of the split
    // parts.
    EXPECT_FLOAT_EQ(second[3].x, 0.12f);
    EXPECT_FLOAT_EQ(second[3].y, 0.4f);
    EXPECT_EQ(second[3].color.g, 1.0f);
    EXPECT_FLOAT_EQ(second[3].color.r, 0.7f);
}

TEST_F(ClientServices, APhysicalAndMagicalSplitAlternatesPartsAndASkillGivesTheDelays) {
    engine::GameObject& object = world.scene.CreateObject("Wolf");
    auto& numbers = object.AddComponent<ClientDamageEffectController>();
    // The expected delays are read from the loaded skill, so the test holds when the content's
    // timing changes.
    const ScriptableSkill* skill = Entity::FindSkillByName("Strike");
    ASSERT_NE(skill, nullptr);
    numbers.AddDamageEffectInfo(0, 2, "Strike", 40, 20, DamageType::Normal, DamageType::CritX4, {1, 0}, 0);
    Frame(numbers);
    std::vector<Number> shown = Numbers();
    ASSERT_EQ(shown.size(), 4u);
    // Two hits of 40 physical and 20 magical give 20 and 10 per hit, shown physical first: four
    // numbers in all.
    const char* texts[] = {"20", "10", "20", "10"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(shown[k].text, texts[k]);
        EXPECT_FLOAT_EQ(shown[k].x, k % 2 == 0 ? 0.06f : -0.06f);
        // The delay counts numbers, not hits: the magical part of the first hit (k = 1) already
        // waits one hitDivDelay longer than its physical part.
        EXPECT_FLOAT_EQ(shown[k].delay, skill->hitDivBeforeDelay + skill->hitDivDelay * k);
    }
    // The two critical levels share a colour, which is why the CritX4 number below can be compared
    // with CritX2.
    EXPECT_EQ(ClientDamageEffectController::ColorOf(DamageType::CritX4, false).b,
              ClientDamageEffectController::ColorOf(DamageType::CritX2, false).b);
    EXPECT_EQ(shown[1].color.b, ClientDamageEffectController::ColorOf(DamageType::CritX2, false).b);
    // A delayed number stays hidden until its delay has run.
    if (skill->hitDivDelay > 0) {
        // The last popup has the longest delay, three steps beyond the first, so it is the one
        // sure to be hidden still.
        DamagePopup* last = world.scene.FindObjectsOfType<DamagePopup>().back();
        EXPECT_FALSE(last->Label()->Enabled());
    }
}

TEST_F(ClientServices, HealsShowGreenHealthAndCyanManaAndNothingForZero) {
    engine::GameObject& object = world.scene.CreateObject("Priest");
    auto& numbers = object.AddComponent<ClientDamageEffectController>();
    // The first amount is health and the second mana. Health is zero here, so a single number
    // appears, in the mana colour.
    numbers.AddDamageEffectInfo(0, 1, "", 0, 20, DamageType::Heal, DamageType::Heal, {1, 0}, 0);
    Frame(numbers);
    std::vector<Number> shown = Numbers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "20");
    EXPECT_FLOAT_EQ(shown[0].x, 0.06f);
    EXPECT_FLOAT_EQ(shown[0].y, 0.0f);
    EXPECT_EQ(shown[0].color.r, 0.0f);
    EXPECT_EQ(shown[0].color.b, 1.0f);
    // A direct call with an amount of zero must add nothing: the count stays at the one number
    // from before.
    numbers.ShowTHDDamagePopup({0, 2, 0}, true, 0, engine::render::Color::White(), engine::render::Color::Black());
    EXPECT_EQ(Numbers().size(), 1u);
}

TEST_F(ClientServices, ElevenWaitingMessagesAtMostTheOldestDroppedFirstAndTheyEnterOneAtATime) {
    engine::GameObject& object = world.scene.CreateObject("UISystemMessage");
    auto& messages = object.AddComponent<ClientSystemMessage>();
    // No step runs while these are added, so none can leave the queue for the screen and the limit
    // alone decides what remains.
    for (int i = 1; i <= 12; ++i) messages.CreateMessagePopup("m" + std::to_string(i), engine::render::Color::White());
    ASSERT_EQ(messages.Waiting().size(), 11u);
    EXPECT_EQ(messages.Waiting().front().Message, "m2");
    EXPECT_EQ(messages.Waiting().back().Message, "m12");

    world.Step(0.01);  // the manager starts: the oldest enters
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0]->text()->Text(), "m2");
    // 0.1 s after m2 entered, its grow-in still holds back m3; the next step brings it to 0.2 s,
    // past the 0.15 s.
    world.Step(0.1);
    EXPECT_EQ(messages.Shown().size(), 1u);
    world.Step(0.1);  // its grow-in of 0.15 s ended
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1]->text()->Text(), "m3");
}

TEST_F(ClientServices, AShakeGivesWayOnlyToAStrongerOneOrToTheSameLevelNearItsEnd) {
    struct Case {
        float first;
        double after;
        float second;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 0.2, 2.0f, 2.0f},  // stronger: restarts at once
        {1.0f, 0.5, 1.0f, 1.0f},  // same level half-way: ignored (no restart)
        {1.0f, 0.9, 1.0f, 1.0f},  // same level past 0.8 of the time: restarts
        {2.0f, 0.2, 1.0f, 2.0f},  // weaker: ignored
    };
    // A fresh scene per case, so that no earlier shake or elapsed time carries over.
    for (const Case& c : cases) {
        engine::testing::SteppedScene scene;
        auto& shake = scene.scene.CreateObject("Camera").AddComponent<ClientShakeCamera>();
        shake.SetShakeCamera(c.first);
        scene.StepSeconds(c.after);
        shake.SetShakeCamera(c.second);
        EXPECT_EQ(shake.CurrentShakeLevel(), c.expected) << c.first << " then " << c.second << " at " << c.after;
        // A restart runs a full shake time from the request.
        bool restarted = c.second >= c.first && !(c.second == c.first && c.after < 0.8);
        // The level cannot tell a restart from an ignored request of equal strength, but the end
        // can. After 0.95 s a restarted shake of 1 s still runs, while an ignored request leaves
        // the first one at 0.5 + 0.95 = 1.45 s or 0.2 + 0.95 = 1.15 s, so it is over.
        scene.StepSeconds(0.95);
        EXPECT_EQ(shake.IsShaking(), restarted) << c.first << " then " << c.second << " at " << c.after;
    }
    engine::testing::SteppedScene idle;
    auto& shake = idle.scene.CreateObject("Camera").AddComponent<ClientShakeCamera>();
    // An idle camera has level -1, so even a request of level 0 counts as stronger and starts a
    // shake.
    shake.SetShakeCamera(0.0f);
    EXPECT_TRUE(shake.IsShaking());
}

TEST_F(ClientServices, TheHealthBarFillsCurrentOverMaxWithALaggingBarAndAZeroMaximumIsEmpty) {
    engine::GameObject& object = world.scene.CreateObject("Bar");
    engine::GameObject& fill = world.scene.CreateObject("Fill", &object);
    engine::GameObject& lag = world.scene.CreateObject("Lag", &object);
    auto& bar = object.AddComponent<ClientHealthBar>();
    bar.FillTransform = &fill;
    bar.FillAnimationTransform = &lag;
    bar.SetHealthPoint(100, 100);
    EXPECT_FLOAT_EQ(bar.LaggingFill(), 1.0f);
    // The main bar jumps to 50 / 100 at once, while the lagging bar still shows the old value.
    bar.SetHealthPoint(50, 100);
    EXPECT_FLOAT_EQ(bar.Fill(), 0.5f);
    EXPECT_FLOAT_EQ(bar.LaggingFill(), 1.0f);
    // After 0.2 s the lagging bar has come down from 1.0 to 0.8; the longer wait below shows that
    // it stops at the main bar's 0.5.
    world.StepSeconds(0.2);
    EXPECT_NEAR(bar.LaggingFill(), 0.8f, 1e-4f);
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(bar.LaggingFill(), 0.5f);
    // A maximum of zero must not reach the division: the fill is 0 although the current value is
    // 10.
    bar.SetHealthPoint(10, 0);
    EXPECT_EQ(bar.Fill(), 0.0f);
}

TEST_F(ClientServices, ABubbleShowsPlayerTagsAsTextWrapsByGlyphWidthAndHidesAfterTwoSeconds) {
    engine::GameObject& object = world.scene.CreateObject("Bubble");
    engine::GameObject& balloon = world.scene.CreateObject("Balloon", &object);
    auto& text = world.scene.CreateObject("Text", &balloon).AddComponent<engine::render::TextLabel>();
    auto& bubble = object.AddComponent<ClientSpeechBubble>();
    bubble.SpeechBubbleTransform = &balloon;
    bubble.Message = &text;

    // Message text comes from players, so rich text has to be off and the tags appear as plain
    // characters.
    bubble.ShowSpeechBubble("<color=red>(Info)</color>", nullptr);
    EXPECT_FALSE(text.style.richText);
    EXPECT_EQ(text.text, "<color=red>(Info)</color>");
    // Without a font every glyph counts 10: the 26th character starts a line.
    bubble.ShowSpeechBubble(std::string(30, 'a'), nullptr);
    EXPECT_EQ(text.text, std::string(25, 'a') + "\n" + std::string(5, 'a'));
    // Half of 85 + 35 at 0.01 per unit puts the balloon at 0.6.
    EXPECT_FLOAT_EQ(balloon.GetTransform().LocalPosition().y, (85 + 35) * 0.5f * 0.01f);

    // The argument counts frames, not seconds. Frame is needed because the bubble's time advances
    // in its OnUpdate.
    const auto seconds = [&](int frames) {
        for (int i = 0; i < frames; ++i) Frame(bubble);
    };
    seconds(15);
    // Showing a second message restarts the time. The bubble is still up 30 frames after the first
    // message, yet gone 21 frames after this one.
    bubble.ShowSpeechBubble("again", nullptr);
    seconds(15);
    EXPECT_TRUE(bubble.IsShown());
    EXPECT_TRUE(balloon.ActiveSelf());
    seconds(6);
    EXPECT_FALSE(bubble.IsShown());
    EXPECT_FALSE(balloon.ActiveSelf());
}

// Adds a local player of realm Kingdom at the origin, so a monster's x is also its distance from
// the player.
class AutoTarget : public ClientServices {
public:
    TargetingPlayer* player = nullptr;
    ClientAutoSelectTarget* auto_ = nullptr;

    void SetUp() override {
        ClientServices::SetUp();
        engine::physics::PhysicsWorld::Of(world.scene);
        engine::GameObject& object = world.scene.CreateObject("Hero");
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        player = &object.AddComponent<TargetingPlayer>();
        player->Realm = &Realm("Kingdom");
        auto_ = &object.AddComponent<ClientAutoSelectTarget>();
        ActorWorld::Of(world.scene).localPlayer = player;
    }
    // Runs before the scene is destroyed with the fixture, so the actor world is not left pointing
    // at the player.
    void TearDown() override { ActorWorld::Of(world.scene).localPlayer = nullptr; }

    // Steps past one refresh of 0.25 s; the local player's late tick drives the search.
    void Refresh() { world.StepFrames(3); }
};

TEST_F(AutoTarget, TheNearestEnemyIsAskedForOnceAndNoneClearsTheTargetWithinARefresh) {
    MonsterAt("Far", 5, "Rebels");
    TestMonster& near = MonsterAt("Near", 3, "Rebels");
    // The friend is the closest of the three, so choosing by distance alone would pick it.
    MonsterAt("Friend", 1, "Kingdom");
    Refresh();
    EXPECT_EQ(player->commands, (std::vector<std::string>{"CmdSetTarget Near"}));
    player->SetTarget(&near);  // the server's answer
    Refresh();
    // Still one command: a target that is already the best choice is not asked for again.
    EXPECT_EQ(player->commands.size(), 1u);

    // Both enemies move out of reach while the friend stays one unit away, so clearing the target
    // also shows that the friend is not a fallback.
    near.GetGameObject().GetTransform().SetPosition({30, 0, 0});
    // Relies on the search returning Far, the first monster created.
    world.scene.FindObjectOfType<TestMonster>()->GetGameObject().GetTransform().SetPosition({40, 0, 0});
    Refresh();
    EXPECT_EQ(player->commands.back(), "CmdClearTarget");
    // The target is gone locally at once, without waiting for a server's answer as a new target
    // does.
    EXPECT_EQ(player->target(), nullptr);
}

TEST_F(AutoTarget, ALethalHitChoosesTheNextMonsterAtOnceAndOpenPvpTargetsPlayersOnly) {
    TestMonster& dying = MonsterAt("Dying", 2, "Rebels");
    MonsterAt("Next", 6, "Rebels");
    player->SetTarget(&dying);
    // No step has run since the set-up, so the command must come from this call. Dying is nearer,
    // at 2 against 6, and has to be left out.
    auto_->SetDeadAutoTargetMonster(&dying);
    EXPECT_EQ(player->commands, (std::vector<std::string>{"CmdSetTarget Next"}));

    engine::GameObject& other = world.scene.CreateObject("Rival");
    other.GetTransform().SetPosition({8, 0, 0});
    other.AddComponent<engine::net::NetworkIdentity>();
    other.AddComponent<engine::physics::BoxCollider2D>();
    other.AddComponent<TestPlayer>();
    // With both flags set, the rival at 8 wins over Next at 6: monsters no longer count, however
    // near they are.
    player->inAreaOpenPvp = player->PVPUser = true;
    Refresh();
    EXPECT_EQ(player->commands.back(), "CmdSetTarget Rival");
}

}  // namespace
