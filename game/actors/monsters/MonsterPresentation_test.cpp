/*
 * Checks what a client shows for a monster: animation flags during a cast, and the name, health
 * bar and death effect. The animation case drives LateTickClient by hand on a single object with a
 * fixed time, while the display cases use a networked copy. Recording components stand in for the
 * controller and the bar, so the tests read back the calls they received.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/TextLabel.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingAnimationController.h"
#include "game/testing/actors/RecordingHealthBar.h"
#include "game/testing/content/ScopedNetworkTime.h"

namespace {

class MonsterPresentation : public ActorContentTest {};

// Returns the indices of the raised flags in ascending order, so one comparison also proves that
// no other flag is up. The entity must have an animation controller.
std::vector<int> FlagsSet(const Entity& entity) {
    std::vector<int> set;
    for (size_t i = 0; i < entity.animationController->States.size(); ++i)
        if (entity.animationController->States[i]) set.push_back(static_cast<int>(i));
    return set;
}

TEST_F(MonsterPresentation, AnAttackCastShowsMagicThenAttackOnceAndAStunnedMonsterStandsIdle) {
    engine::testing::SteppedScene world;
    ScopedNetworkTime time(100.0);
    engine::GameObject& object = world.scene.CreateObject("Wolf");
    object.AddComponent<engine::net::NetworkIdentity>();
    auto& controller = object.AddComponent<RecordingAnimationController>();
    auto& wolf = object.AddComponent<TestMonster>();
    Skill swing(*ContentLoader::LoadPath<ScriptableSkill>("Skills/Presentation/Swing"));
    // With the clock at 100 the cast runs until 101 and the attack until 102, which leaves a
    // separate window for each animation.
    swing.castTimeEnd = 101;
    swing.attackTimeEnd = 102;
    wolf.skills.Add(swing);
    wolf.stateChange("CASTING");
    wolf.playAttackAniamtion = true;

    wolf.LateTickClient();
    EXPECT_EQ(FlagsSet(wolf), (std::vector<int>{3}));
    EXPECT_TRUE(controller.interrupts.back());
    // 101.5 lies between the two end times: the cast is over and the attack is still running.
    time.now = 101.5;
    wolf.LateTickClient();
    EXPECT_EQ(FlagsSet(wolf), (std::vector<int>{1}));
    EXPECT_EQ(controller.playTimes.back(), std::make_pair(1, 0.01f));
    // The time has not moved, so the missing flag shows that the attack is raised for a single
    // tick and not for its whole window.
    wolf.LateTickClient();
    EXPECT_EQ(FlagsSet(wolf), (std::vector<int>{}));

    // 103 is past both end times, so neither the cast nor the attack can supply the flag seen
    // next.
    time.now = 103;
    wolf.stateChange("STUNNED");
    wolf.LateTickClient();
    EXPECT_EQ(FlagsSet(wolf), (std::vector<int>{0}));
    EXPECT_EQ(controller.directions.back(), engine::Vector3(0, 0, 0));
}

// A's client with its copy of a wolf that carries a name and a recording bar.
// The content root holds the effect templates.
class MonsterDisplay : public ActorContentTest {
public:
    NetWorld w;
    TestPlayer* me = nullptr;
    TestMonster* wolf = nullptr;
    TestMonster* copy = nullptr;
    RecordingHealthBar* bar = nullptr;
    engine::render::TextLabel* name = nullptr;

    void SetUp() override {
        ActorContentTest::SetUp();
        TestPlayer& hero = w.Join(w.a, "Hero");
        wolf = &w.SpawnMonster("Wolf", hero.GetTransform().Position().XY() + engine::Vector2{2, 0});
        wolf->moveProbability = 0.0f;
        ASSERT_TRUE(w.Until([&] { return w.Copy<TestMonster>(w.a, wolf->NetId()) != nullptr; }));
        copy = w.Copy<TestMonster>(w.a, wolf->NetId());
        me = w.Copy<TestPlayer>(w.a, hero.NetId());
        engine::Scene& scene = w.SceneOf(w.a);
        bar = &scene.CreateObject("Bar", &copy->GetGameObject()).AddComponent<RecordingHealthBar>();
        name = &scene.CreateObject("Name", &copy->GetGameObject()).AddComponent<engine::render::TextLabel>();
        // The bar and label hang on the client's copy because that is where the display code under
        // test runs.
        copy->MonsterHPBar = bar;
        copy->nameOverlay = name;
    }
    bool Shown() const { return bar->GetGameObject().ActiveSelf() && name->GetGameObject().ActiveSelf(); }
    // Counts by object name in client a's scene, so an effect played twice shows up as 2 while
    // both objects exist.
    int DeadEffects() {
        int count = 0;
        for (engine::GameObject* object : w.SceneOf(w.a).Objects()) count += object->Name() == "MonsterDeadEffect";
        return count;
    }
};

TEST_F(MonsterDisplay, DeselectingShowsNameAndBarAndHidesThemInTheSameFrameOnceTheLastHitIsOlderThan3s) {
    struct Case {
        double sinceHit;
        bool shown;
    };
    // Adding the last short frame, the hit is about 1.01 s old in the first case and 3.51 s in the
    // second, on either side of the 3 s limit.
    for (const Case c : {Case{1.0, true}, Case{3.5, false}}) {
        me->SetTarget(copy);
        w.Frame();
        EXPECT_TRUE(Shown());
        copy->OnDamageReceiveHPBar(me);
        EXPECT_EQ(bar->values.back(), std::make_pair(copy->health(), copy->healthMax()));
        // The small margin keeps a rounding remainder from adding one more half-second step.
        for (double t = 0; t < c.sinceHit - 1e-9; t += 0.5) w.Frame(0.5);
        me->SetTarget(nullptr);
        w.Frame(0.01);
        EXPECT_EQ(Shown(), c.shown) << c.sinceHit;
        bar->GetGameObject().SetActive(false);
        name->GetGameObject().SetActive(false);
        // Four seconds let the hit grow older than the limit, so the next case starts with nothing
        // left over from this one.
        w.Frame(4.0);
    }
}

TEST_F(MonsterDisplay, AtZeroHealthTheBarHidesAndTheDeathEffectPlaysOncePerLife) {
    me->SetTarget(copy);
    w.Frame();
    ASSERT_TRUE(Shown());
    // The server's wolf is killed, and the copy has to learn of it through synchronisation.
    wolf->SetHealth(0);
    ASSERT_TRUE(w.Until([&] { return copy->health() == 0; }));
    w.Frame();
    // A second frame at zero health would reveal an effect that repeats per frame.
    w.Frame();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(DeadEffects(), 1);
    // A late damage notice must neither bring the bar back nor play the effect again.
    copy->OnDamageReceiveHPBar(me);
    w.Frame();
    EXPECT_EQ(DeadEffects(), 1);
    EXPECT_FALSE(Shown());
}

}  // namespace
